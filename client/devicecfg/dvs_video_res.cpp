#include "client/devicecfg/dvs_video_res.h"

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

std::vector<TDvsResOffer> OfferedResolutions(const uint8_t cap[kDvsResCapLen], uint32_t nvrVersion, int codeBase) {
    std::vector<TDvsResOffer> out;
    if (cap[0] == 1) out.push_back({1, "AUTO"});
    if (nvrVersion <= kDvsResFlagBytesVersion) {
        for (const TFlagOffer& f : kFlagOffers)
            if (f.bit < 0 ? cap[f.byte] == 1 : (cap[f.byte] >> f.bit & 1)) out.push_back({f.tag, f.name});
        return out;
    }
    for (const TBitOffer& b : kBitOffers)
        if (cap[b.byte] >> b.bit & 1) out.push_back({b.tag, GetResolutionText(codeBase * 100 + b.tag)});
    return out;
}
