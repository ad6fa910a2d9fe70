// The video encoding record of a front-end encoder stream and its resolution list, as the
// main and second stream pages read, show and send them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "base/byte_order.h"
#include "client/devicecfg/dvs_video_res.h"

constexpr int kDvsVideoEncLen = 70;
constexpr int kDvsCameraExtLen = 12;
constexpr int kDvsResListLen = 3000;
constexpr int kDvsResItemLen = 10;

// Fields of the encoding record.
namespace dvsvideo {
enum : size_t {
    kEncType = 0,
    kBitRate = 1,
    kMaxKeyFrame = 3,
    kMaxQuant = 5,
    kMinQuant = 6,
    kFrameRate = 7,
    kImageQuality = 8,
    kResolution = 9,
    kBitRateType = 11,
    kBrightness = 13,
    kContrast = 14,
    kSaturation = 15,
    kQuant = 17,
    kEncSupport = 19,
    kResCaps = 23,
    kSharpness = 58,
    kMaxFrameRate = 59,
    kMaxBitRateAt = 60,
    kMinBitRateAt = 64,
};
// The NVR versions that change what the pages read and show.
constexpr uint32_t kListModeVersion = 12820;        // above: the resolution list and its encoder bits
constexpr uint32_t kCameraExtVersion = 12812;       // above: the camera extension block
constexpr uint32_t kRangeLabelVersion = 12824;      // from: the device's bit-rate range
constexpr uint32_t kBitRateCtrlVersion = 12833;     // from: the bit-rate control of every device
constexpr uint32_t kOnvifRateCheckVersion = 12811;  // from: ONVIF devices check the bit rate alone
constexpr uint32_t kExternBase2Version = 12832;     // above: the NVR says whether the bit-rate control is offered
constexpr int kLowestBitRate = 64, kBitRateCeiling = 32768;
// The NVR's block of extended settings and its byte offering the bit-rate control (2).
constexpr uint32_t kNvrExternBase2 = 54;
constexpr size_t kNvrExternBase2Len = 1042, kBitRateCtrlAt = 17;
constexpr uint8_t kBitRateCtrlOffered = 2;

// The device's highest and lowest bit rates, most significant byte first; 0 when not given.
inline uint32_t MaxBitRate(const uint8_t* enc) { return LoadBe32(enc + kMaxBitRateAt); }
inline int MinBitRate(const uint8_t* enc) { return LoadBe16(enc + kMinBitRateAt); }
// The hundreds of a resolution code: the camera extension's video format + 10 x its device code.
inline int ResCodeBase(const uint8_t* ext) { return int(ext[0] + 10 * LoadLe32(ext + 1)); }
// The capability block of an encoder type: 1, 2, 3 and 6, 4, 5; -1 for another type.
int ResCapIndex(int type);
}  // namespace dvsvideo

// The resolution list of one encoder: the items the device answered (item 0 its current
// setting) and the setting chosen, sent back whole.
struct TDvsResList {
    uint8_t count = 0;
    std::array<std::array<uint8_t, kDvsResItemLen>, 255> items{};
    std::array<uint8_t, kDvsResItemLen> selected{};

    // Read from the answer: its count (no more items than it holds), its items, item 0 chosen.
    void Take(const std::vector<uint8_t>& answer);
    // The encoder-type bits of every item together.
    uint16_t EncBits() const;
    // The items usable by the encoder bit, tagged by their index, as "%d * %d"; the main
    // stream names an item of 0 by 0 as 1920 * 1200 and adds the custom item.
    std::vector<TDvsResOffer> Offers(uint16_t bit, bool mainStream) const;
    // The last offer whose size is the chosen setting's; -1 when none is.
    int ChosenOffer(const std::vector<TDvsResOffer>& offers) const;
    // The item of that index chosen: its size and extra word, the setting's encoder bits kept;
    // false for an index past the list.
    bool Choose(size_t index);
};

// The encoder types of the support bytes (MPEG4, MJPEG, H263, H264) and of the list's bits.
struct TDvsEncName {
    const char* name;
    uint8_t tag;
};
inline constexpr TDvsEncName kDvsSupportTypes[] = {{"MPEG4", 2}, {"MJPEG", 6}, {"H263", 4}, {"H264", 5}};
inline constexpr TDvsEncName kDvsListTypes[] = {{"SN4", 1},  {"MPEG4", 2}, {"MJPEG", 4},
                                                {"H263", 8}, {"H264", 16}, {"H265", 64}};
