/*
 * Builds the little-endian blocks that describe monitor outputs, from fixed mode tables plus state
 * that can change. The output-mode notices read the current mode through SimItem on each call, so
 * a changed item shows up in the next notice. The display parameter block is instead kept here as
 * one global buffer under a mutex, with the seeded block standing in while it is empty.
 */
#include "testing/nvrsim/sim_output_modes.h"

#include <algorithm>
#include <cstring>
#include <mutex>

#include "nvrlink/core/nvr_events.h"
#include "testing/nvrsim/replies_nvr.h"

namespace nvrsim {

namespace {

struct TMode {
    uint16_t x, y, rate;
    bool supported;
};
const TMode kMainModes[] = {{1024, 768, 60, true},  {1280, 720, 50, true},  {1280, 720, 60, true},
                            {1280, 1024, 60, true}, {1920, 1080, 50, true}, {1920, 1080, 60, true},
                            {3840, 2160, 30, false}};
const TMode kMinorModes[] = {
    {800, 600, 60, true}, {1024, 768, 60, true}, {1280, 720, 60, true}, {1920, 1080, 60, false}};

// Lists have room for 32 entries; unused ones stay zero, and a mode table longer than that would
// overrun its list.
constexpr size_t kMainRec = 26, kAuxRec = 6, kCap = 10, kModes = 32;
// Offsets where the capability list starts: 26 + 32 * 26 + 1 = 859 and 6 + 32 * 6 = 198. Adding 32
// * 10 bytes gives the full notice.
constexpr size_t kMainCaps = kMainRec + kModes * kMainRec + 1, kAuxCaps = kAuxRec + kModes * kAuxRec;

void Put16(uint8_t* p, uint16_t v) {
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}
void PutMode(uint8_t* p, const TMode& m) {
    Put16(p, m.x);
    Put16(p + 2, m.y);
    Put16(p + 4, m.rate);
}
void PutCap(uint8_t* p, const TMode& m) {
    PutMode(p, m);
    p[6] = m.supported ? 1 : 0;
}

// An interface record is 8 bytes of number and current mode, then 32 capabilities of 10 bytes:
// 328.
constexpr size_t kDisplayInfo = 70, kInterface = 328, kDisplayParam = kDisplayInfo + 3 * kInterface;

std::mutex g_displayMutex;
std::vector<uint8_t> g_display;  // empty: the seeded block

std::vector<uint8_t> SeededDisplayParam() {
    std::vector<uint8_t> b(kDisplayParam, 0);
    Put16(&b[0], 2);
    // Must run before the loop below, which overwrites the first two entries.
    for (size_t i = 0; i < 16; ++i) Put16(&b[2 + 4 * i], 16);  // unused map entries
    const uint16_t map[2][2] = {{0, 0}, {1, 1}};
    for (size_t i = 0; i < 2; ++i) {
        Put16(&b[2 + 4 * i], map[i][0]);
        Put16(&b[4 + 4 * i], map[i][1]);
    }
    const TMode current[3] = {{1920, 1080, 60, true}, {1280, 720, 60, true}, {1280, 720, 60, true}};
    for (size_t n = 0; n < 3; ++n) {
        uint8_t* rec = &b[kDisplayInfo + n * kInterface];
        Put16(rec, uint16_t(n));
        PutMode(rec + 2, current[n]);
        size_t i = 0;
        for (const TMode& m : kMainModes) PutCap(rec + 8 + kCap * i++, m);
    }
    return b;
}

}  // namespace

std::vector<uint8_t> SimDisplayParam() {
    std::lock_guard<std::mutex> g(g_displayMutex);
    return g_display.empty() ? SeededDisplayParam() : g_display;
}

void SimSetDisplayParam(const std::vector<uint8_t>& body) {
    std::lock_guard<std::mutex> g(g_displayMutex);
    // Cuts the extra trailing byte of a set. A short body is zero-filled, so even an empty one
    // leaves a non-empty block that replaces the seeded one.
    g_display.assign(body.begin(), body.begin() + std::min(body.size(), kDisplayParam));
    g_display.resize(kDisplayParam, 0);
}

void ResetSimDisplayParam() {
    std::lock_guard<std::mutex> g(g_displayMutex);
    g_display.clear();
}

std::vector<uint8_t> SimOutputItemSeed(uint8_t type) {
    if (type == 4) {
        std::vector<uint8_t> b(kMainRec, 0);
        PutMode(&b[20], {1920, 1080, 60, true});
        return b;
    }
    if (type == 16 || type == 42) {
        std::vector<uint8_t> b(kAuxRec, 0);
        PutMode(b.data(), {1280, 720, 60, true});
        return b;
    }
    return {};
}

std::vector<uint8_t> SimOutputModes(uint16_t notice) {
    if (notice == NVR30_NC_OUTPUTMODE_INFO_NTY) {
        std::vector<uint8_t> b(kMainCaps + kModes * kCap, 0);
        const std::vector<uint8_t> cur = SimItem(4);
        // Copies at most one record, so an item of another length cannot spill into the mode list;
        // a shorter one leaves zeros.
        std::memcpy(b.data(), cur.data(), cur.size() < kMainRec ? cur.size() : kMainRec);
        size_t i = 0;
        for (const TMode& m : kMainModes) {
            // The mode sits at byte 20 of a main record, as in SimOutputItemSeed.
            PutMode(&b[kMainRec + i * kMainRec + 20], m);
            PutCap(&b[kMainCaps + i * kCap], m);
            ++i;
        }
        return b;
    }
    std::vector<uint8_t> b(kAuxCaps + kModes * kCap, 0);
    // Any notice other than the main and second ones is answered from item 42.
    const std::vector<uint8_t> cur = SimItem(notice == NVR30_NC_SECOUTPUTMODE_INFO_NTY ? 16 : 42);
    std::memcpy(b.data(), cur.data(), cur.size() < kAuxRec ? cur.size() : kAuxRec);
    size_t i = 0;
    for (const TMode& m : kMinorModes) {
        PutMode(&b[kAuxRec + i * kAuxRec], m);
        PutCap(&b[kAuxCaps + i * kCap], m);
        ++i;
    }
    return b;
}

uint16_t SimOutputNoticeOf(uint8_t type) {
    switch (type) {
        case 4: return NVR30_NC_OUTPUTMODE_INFO_NTY;
        case 16: return NVR30_NC_SECOUTPUTMODE_INFO_NTY;
        case 42: return NVR30_NC_THIRDOUTPUTMODE_INFO_NTY;
        default: return 0;
    }
}

}  // namespace nvrsim
