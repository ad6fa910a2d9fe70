// The area plan an NVR keeps as one 562-byte block: up to four unloading areas (entries 0..3,
// one camera each) and up to four refuelling areas (entries 4..7, up to eight cameras each),
// with the edits the area-plan window makes to its copy before it sends the block whole.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

constexpr std::size_t kPlanBlockSize = 562, kPlanEntrySize = 70, kPlanEntries = 8, kPlanSlots = 8, kPlanSlotSize = 8;
constexpr int kPlanFirstRefuel = 4, kPlanAreasPerKind = 4;

class CPlanBlock {
public:
    using TBytes = std::array<uint8_t, kPlanBlockSize>;

    CPlanBlock() { m_bytes.fill(0); }
    // A block as read from the NVR; a shorter answer fills the start, the rest stays zero.
    void Load(const uint8_t* data, size_t size);
    const TBytes& Bytes() const { return m_bytes; }

    bool RefuelFlag() const { return m_bytes[0] != 0; }
    bool UnloadFlag() const { return m_bytes[1] != 0; }
    uint8_t AreaNumber(int entry) const { return Entry(entry)[1]; }
    int32_t Time(int entry) const;
    uint8_t Slot(int entry, int slot) const { return Entry(entry)[6 + slot * kPlanSlotSize]; }
    // The entries of a kind that hold an area, in entry order.
    std::vector<int> UnloadAreas() const;
    std::vector<int> RefuelAreas() const;

    // The first free unloading entry gets the area (number, in-use mark, time). A block read
    // with its unloading flag off may hold numbered entries the window does not show: with all
    // four numbered, entry 0 is taken again.
    int AddUnloadArea(int32_t time);
    // The area of one deleted label: the first unloading area watched by `device` loses its
    // number and its cameras. Other areas of that device (or, for 0, other areas still without
    // a camera) have labels of their own and stay.
    void DeleteUnloadArea(uint8_t device);
    // The first free refuelling entry gets the area number; entry 4 when all four are numbered.
    int AddRefuelArea();
    void DeleteRefuelArea(int entry);
    // A refuelling area's number, time and eight cameras, from the window's slot labels.
    void StoreRefuelArea(int entry, int32_t time, const std::array<uint8_t, kPlanSlots>& devices);
    // The times typed in the window: one for all unloading, one for all refuelling entries.
    void SetUnloadTime(int32_t time);
    void SetRefuelTime(int32_t time);
    // The unloading entries numbered after the window's labels, in order, with their cameras.
    // While the unloading areas are shown, an entry behind the last label holds no area: what
    // it held has moved to a lower entry.
    void RenumberUnloadAreas(const std::vector<uint8_t>& devices);
    // The two flags follow the areas the window shows, not the numbers left in the block.
    void SetFlags(bool unload, bool refuel);
    // Before the block is sent: the in-use mark of every unloading entry.
    void MarkUnloadEntries();

private:
    uint8_t* Entry(int entry) { return m_bytes.data() + 2 + size_t(entry) * kPlanEntrySize; }
    const uint8_t* Entry(int entry) const { return m_bytes.data() + 2 + size_t(entry) * kPlanEntrySize; }
    void SetTime(int entry, int32_t time);
    void ClearArea(int entry);
    TBytes m_bytes;
};
