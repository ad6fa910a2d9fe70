#include "client/intelligent/plan/plan_block.h"

#include <algorithm>
#include <cstring>

#include "base/byte_order.h"

void CPlanBlock::Load(const uint8_t* data, size_t size) {
    m_bytes.fill(0);
    if (data) std::memcpy(m_bytes.data(), data, std::min(size, kPlanBlockSize));
}

int32_t CPlanBlock::Time(int entry) const {
    const uint8_t* e = Entry(entry) + 2;
    return int32_t(LoadLe32(e));
}

void CPlanBlock::SetTime(int entry, int32_t time) {
    uint8_t* e = Entry(entry) + 2;
    StoreLe32(e, uint32_t(time));
}

void CPlanBlock::ClearArea(int entry) {
    Entry(entry)[1] = 0;
    std::memset(Entry(entry) + 6, 0, kPlanSlots * kPlanSlotSize);
}

std::vector<int> CPlanBlock::UnloadAreas() const {
    std::vector<int> out;
    for (int i = 0; i < kPlanFirstRefuel; ++i)
        if (AreaNumber(i)) out.push_back(i);
    return out;
}

std::vector<int> CPlanBlock::RefuelAreas() const {
    std::vector<int> out;
    for (int i = kPlanFirstRefuel; i < int(kPlanEntries); ++i)
        if (AreaNumber(i)) out.push_back(i);
    return out;
}

int CPlanBlock::AddUnloadArea(int32_t time) {
    m_bytes[1] = 1;
    int entry = 0;
    while (entry < kPlanFirstRefuel && AreaNumber(entry)) ++entry;
    if (entry == kPlanFirstRefuel) entry = 0;
    Entry(entry)[0] = 1;
    Entry(entry)[1] = uint8_t(entry + 1);
    SetTime(entry, time);
    return entry;
}

void CPlanBlock::DeleteUnloadArea(uint8_t device) {
    for (int i = 0; i < kPlanFirstRefuel; ++i)
        if (AreaNumber(i) && Slot(i, 0) == device) {
            ClearArea(i);
            return;
        }
}

int CPlanBlock::AddRefuelArea() {
    m_bytes[0] = 1;
    int entry = kPlanFirstRefuel;
    while (entry < int(kPlanEntries) && AreaNumber(entry)) ++entry;
    if (entry == int(kPlanEntries)) entry = kPlanFirstRefuel;
    Entry(entry)[1] = uint8_t(entry + 1);
    return entry;
}

void CPlanBlock::DeleteRefuelArea(int entry) {
    if (entry < kPlanFirstRefuel || entry >= int(kPlanEntries)) return;
    ClearArea(entry);
}

void CPlanBlock::StoreRefuelArea(int entry, int32_t time, const std::array<uint8_t, kPlanSlots>& devices) {
    if (entry < kPlanFirstRefuel || entry >= int(kPlanEntries)) return;
    Entry(entry)[1] = uint8_t(entry + 1);
    SetTime(entry, time);
    for (size_t s = 0; s < kPlanSlots; ++s) Entry(entry)[6 + s * kPlanSlotSize] = devices[s];
}

void CPlanBlock::SetUnloadTime(int32_t time) {
    for (int i = 0; i < kPlanFirstRefuel; ++i) SetTime(i, time);
}

void CPlanBlock::SetRefuelTime(int32_t time) {
    for (int i = kPlanFirstRefuel; i < int(kPlanEntries); ++i) SetTime(i, time);
}

void CPlanBlock::RenumberUnloadAreas(const std::vector<uint8_t>& devices) {
    for (size_t i = 0; i < devices.size() && i < size_t(kPlanFirstRefuel); ++i) {
        Entry(int(i))[1] = uint8_t(i + 1);
        Entry(int(i))[6] = devices[i];
    }
    if (!UnloadFlag()) return;
    for (int i = int(devices.size()); i < kPlanFirstRefuel; ++i)
        if (AreaNumber(i)) ClearArea(i);
}

void CPlanBlock::SetFlags(bool unload, bool refuel) {
    m_bytes[0] = refuel ? 1 : 0;
    m_bytes[1] = unload ? 1 : 0;
}

void CPlanBlock::MarkUnloadEntries() {
    for (int i = 0; i < kPlanFirstRefuel; ++i) Entry(i)[0] = 1;
}
