// One page of a record search as the client library hands it to the SDK, and its
// conversion into the NVR's result lists. The page comes from the NVR, so every length in it
// is checked against the bytes that arrived.
#pragma once

#include <cstddef>
#include <cstdint>

namespace recsdk {

class CNvrData;

enum EQueryList : int { QUERY_LIST_RECORDS = 0, QUERY_LIST_ALARMS = 1, QUERY_LIST_TAGS = 2 };

// Page layout: u32 item count, the 15-byte echo of the request (device, channel, kinds,
// start, end, u16 first index at 11 of the echo, u16 count), u32 total at 19, the items
// from 23 (42 bytes per record, 18 per alarm, 39 per tag), the caller's u16 value.
constexpr size_t kQueryEcho = 15;
constexpr size_t kQueryItemsAt = 23;

struct TQueryPage {
    uint32_t dwCount = 0;
    uint8_t abyEcho[kQueryEcho] = {};
    uint16_t wBeginIndex = 0;
    uint32_t dwTotal = 0;
    const uint8_t* pItems = nullptr;
};

size_t QueryItemLength(EQueryList list);

// Reads the head of a page; false when the page is shorter than its head or than the items
// its count announces.
bool ParseQueryPage(EQueryList list, const uint8_t* data, size_t len, TQueryPage* out);

// Converts the page's items into the entries at first index + i of the NVR's list (growing
// it as needed; entries beyond 65,535 are not kept, as the first index is 16-bit).
void StoreQueryPage(EQueryList list, const TQueryPage& page, CNvrData* nvr);

// The size the SDK reports for the NVR's size word: twice its low 28 bits, times 1.1.
uint32_t RecordSizeFromNvr(uint32_t word);

}  // namespace recsdk
