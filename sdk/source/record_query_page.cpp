#include "base/byte_order.h"
#include "sdk/source/record_query_page.h"

#include <cstring>

#include "sdk/nvr_data.h"
#include "sdk/nvr_time.h"

namespace recsdk {
namespace {

constexpr size_t kItemLength[] = {42, 18, 39};

template <class T>
T& Slot(std::vector<T>& list, size_t index) {
    if (list.size() <= index) list.resize(index + 1);
    return list[index];
}

void StoreRecord(const uint8_t* item, size_t index, CNvrData* nvr) {
    NORV_RECSDK::TSDK_NVRRecordItemInfo& e = Slot(nvr->m_vecRecordItems, index);
    e.byDvsId = item[4];
    e.byChnId = item[5];
    e.byRecType = item[6];
    e.byReserved = 0;
    NvrTimeFromTime32(LoadLe32(item + 12), &e.tStartTime);
    NvrTimeFromTime32(LoadLe32(item + 16), &e.tEndTime);
    e.dwSize = RecordSizeFromNvr(LoadLe32(item + 20));
    Slot(nvr->m_vecRecordIds, index) = LoadLe32(item + 8);
}

void StoreAlarm(const uint8_t* item, size_t index, CNvrData* nvr) {
    NORV_RECSDK::TSDK_NVRRecordAlarmInfo& e = Slot(nvr->m_vecRecordAlarms, index);
    e.byDvsId = item[0];
    e.byChnId = item[1];
    e.byAlarmType = item[2];
    e.byReserved = 0;
    NvrTimeFromTime32(LoadLe32(item + 6), &e.tStartTime);
    NvrTimeFromTime32(LoadLe32(item + 10), &e.tEndTime);
}

void StoreTag(const uint8_t* item, size_t index, CNvrData* nvr) {
    NORV_RECSDK::TSDK_NVRRecordTag& e = Slot(nvr->m_vecRecordTags, index);
    e.byDvsId = item[0];
    e.byReserved = item[1];
    NvrTimeFromTime32(LoadLe32(item + 2), &e.tTagTime);
    std::memcpy(e.achTagName, item + 6, 32);
    e.achTagName[32] = 0;
}

}  // namespace

size_t QueryItemLength(EQueryList list) { return kItemLength[list]; }

uint32_t RecordSizeFromNvr(uint32_t word) { return static_cast<uint32_t>(2.0 * (word & 0x0FFFFFFFu) * 1.1); }

bool ParseQueryPage(EQueryList list, const uint8_t* data, size_t len, TQueryPage* out) {
    if (!data || len < kQueryItemsAt) return false;
    TQueryPage page;
    page.dwCount = LoadLe32(data);
    std::memcpy(page.abyEcho, data + 4, kQueryEcho);
    page.wBeginIndex = static_cast<uint16_t>(page.abyEcho[11] | page.abyEcho[12] << 8);
    page.dwTotal = LoadLe32(data + 19);
    const size_t room = (len - kQueryItemsAt) / QueryItemLength(list);
    if (page.dwCount > room) return false;
    page.pItems = data + kQueryItemsAt;
    *out = page;
    return true;
}

void StoreQueryPage(EQueryList list, const TQueryPage& page, CNvrData* nvr) {
    static void (*const kStore[])(const uint8_t*, size_t, CNvrData*) = {StoreRecord, StoreAlarm, StoreTag};
    const size_t step = QueryItemLength(list);
    for (uint32_t i = 0; i < page.dwCount; i++) {
        const size_t index = static_cast<size_t>(page.wBeginIndex) + i;
        if (index > 0xFFFF) break;
        kStore[list](page.pItems + i * step, index, nvr);
    }
}

}  // namespace recsdk
