#include "client/devicecfg/dvs_video_res.h"

#include <algorithm>
#include <cstdio>

#include "client/devicecfg/dvs_video_rec.h"
#include "client/uikit/data_exchange.h"

namespace {

// The flag bytes of the older NVRs: a byte of 1 offers its resolution, byte 6 is a bit set.
struct TFlagOffer {
    uint8_t byte;
    int8_t bit;  // -1: the whole byte equals 1
    uint8_t tag;
    const char* name;
};
constexpr TFlagOffer kFlagOffers[] = {{6, 0, 6, "QQCIF"}, {1, -1, 2, "QCIF"}, {6, 3, 8, "QVGA"},
                                      {2, -1, 3, "CIF"},  {3, -1, 4, "2CIF"}, {5, -1, 7, "VGA"},
                                      {4, -1, 5, "D1"},   {6, 1, 9, "720P"},  {6, 2, 10, "1080P"}};

// The bit sets of newer NVRs, in list order: byte, bit, tag.
struct TBitOffer {
    uint8_t byte, bit, tag;
};
constexpr TBitOffer kBitOffers[] = {{6, 0, 6},  {2, 7, 100}, {1, 1, 93}, {1, 0, 2},  {2, 3, 73}, {6, 3, 8},  {2, 2, 94},
                                    {2, 0, 3},  {2, 1, 95},  {2, 4, 74}, {3, 0, 4},  {3, 1, 96}, {5, 0, 7},  {4, 0, 5},
                                    {4, 1, 97}, {4, 2, 75},  {4, 3, 76}, {5, 3, 77}, {6, 6, 13}, {5, 4, 78}, {6, 5, 12},
                                    {5, 5, 79}, {6, 1, 9},   {3, 3, 80}, {3, 4, 81}, {1, 4, 82}, {5, 1, 99}, {1, 3, 83},
                                    {3, 5, 84}, {3, 6, 85},  {1, 5, 86}, {5, 2, 98}, {2, 5, 87}, {6, 2, 10}, {2, 6, 88},
                                    {1, 6, 89}, {6, 4, 11},  {1, 2, 90}, {3, 2, 91}, {1, 7, 92}};

}  // namespace

std::vector<TDvsResOffer> OfferedResolutions(const uint8_t cap[kDvsResCapLen], uint32_t nvrVersion, int codeBase,
                                             const char* name1080) {
    std::vector<TDvsResOffer> out;
    if (cap[0] == 1) out.push_back({1, "AUTO"});
    if (nvrVersion <= kDvsResFlagBytesVersion) {
        for (const TFlagOffer& f : kFlagOffers)
            if (f.bit < 0 ? cap[f.byte] == 1 : (cap[f.byte] >> f.bit & 1))
                out.push_back({f.tag, f.tag == 10 && name1080 ? name1080 : f.name});
        return out;
    }
    for (const TBitOffer& b : kBitOffers)
        if (cap[b.byte] >> b.bit & 1) out.push_back({b.tag, GetResolutionText(codeBase * 100 + b.tag)});
    return out;
}

namespace dvsvideo {

int ResCapIndex(int type) {
    constexpr int kBlocks[] = {-1, 0, 1, 2, 3, 4, 2};
    return type >= 1 && type <= 6 ? kBlocks[type] : -1;
}

}  // namespace dvsvideo

void TDvsResList::Take(const std::vector<uint8_t>& answer) {
    const size_t room = answer.size() > 2 ? (answer.size() - 2) / kDvsResItemLen : 0;
    count = uint8_t(std::min<size_t>({size_t(answer.empty() ? 0 : answer[0]), room, items.size()}));
    for (size_t k = 0; k < count; ++k)
        std::copy_n(answer.begin() + long(2 + k * kDvsResItemLen), kDvsResItemLen, items[k].begin());
    selected = items[0];
}

uint16_t TDvsResList::EncBits() const {
    uint16_t bits = 0;
    for (size_t k = 0; k < count; ++k) bits |= LoadLe16(items[k].data() + 4);
    return bits;
}

std::vector<TDvsResOffer> TDvsResList::Offers(uint16_t bit, bool mainStream) const {
    std::vector<TDvsResOffer> out;
    // The device's free size (an item of 0 x 0) is offered once more as "Custom".
    int custom = -1;
    for (size_t k = 1; k < count; ++k) {
        const uint8_t* item = items[k].data();
        if (!(LoadLe16(item + 4) & bit)) continue;
        int w = LoadLe16(item), h = LoadLe16(item + 2);
        if (mainStream && w == 0 && h == 0) {
            w = 1920;
            h = 1200;
            custom = int(k);
        }
        char text[32];
        std::snprintf(text, sizeof text, "%d * %d", w, h);
        out.push_back({uint8_t(k), text});
    }
    if (custom >= 0) out.push_back({uint8_t(custom), "StrNum='50088'"});
    return out;
}

int TDvsResList::ChosenOffer(const std::vector<TDvsResOffer>& offers) const {
    int at = -1;
    for (size_t i = 0; i < offers.size(); ++i)
        if (offers[i].tag < count && std::equal(selected.begin(), selected.begin() + 4, items[offers[i].tag].begin()))
            at = int(i);
    return at;
}

bool TDvsResList::Choose(size_t index) {
    if (index >= count) return false;
    std::copy_n(items[index].begin(), 4, selected.begin());
    std::copy_n(items[index].begin() + 6, 4, selected.begin() + 6);
    return true;
}
