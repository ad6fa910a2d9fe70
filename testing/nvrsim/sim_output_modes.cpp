#include "testing/nvrsim/sim_output_modes.h"

#include <cstring>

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

constexpr size_t kMainRec = 26, kAuxRec = 6, kCap = 10, kModes = 32;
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

}  // namespace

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
        std::memcpy(b.data(), cur.data(), cur.size() < kMainRec ? cur.size() : kMainRec);
        size_t i = 0;
        for (const TMode& m : kMainModes) {
            PutMode(&b[kMainRec + i * kMainRec + 20], m);
            PutCap(&b[kMainCaps + i * kCap], m);
            ++i;
        }
        return b;
    }
    std::vector<uint8_t> b(kAuxCaps + kModes * kCap, 0);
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
