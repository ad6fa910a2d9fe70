// The resolutions a front-end encoder offers: the items of an encoder type's capability
// block in the order the pages list them, named by the program's resolution table.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

constexpr size_t kDvsResCapLen = 7;
// NVRs up to this version describe resolutions by flag bytes rather than bit sets.
constexpr uint32_t kDvsResFlagBytesVersion = 12812;

struct TDvsResOffer {
    uint8_t tag;
    std::string text;
};

// The items of a capability block: "AUTO" first when offered, then each offered resolution.
// `codeBase` is the hundreds of the code (video format + 10 x device code) naming the
// bit-set items of newer NVRs; `name1080` another name of the old forms' 1080P.
std::vector<TDvsResOffer> OfferedResolutions(const uint8_t cap[kDvsResCapLen], uint32_t nvrVersion, int codeBase,
                                             const char* name1080 = nullptr);
