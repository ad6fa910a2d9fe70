// The form in which a device parameter block travels to the NVR: the channel address of the
// page's device and the write body (address, type, length, data, zero filling).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

constexpr size_t kDvsChnAddrLen = 8;
constexpr size_t kDvsCfgHeadLen = 11;
constexpr size_t kDvsCfgBodyLen = 1024;
constexpr size_t kDvsCfgBufLen = 10240;
constexpr size_t kDvsCfgMaxData = kDvsCfgBufLen - kDvsCfgHeadLen;
// NVR versions up to this one take the old encoder and audio records.
constexpr uint32_t kDvsOldRecordVersion = 12821;
constexpr size_t kDvsOldEncoderLen = 66;
constexpr size_t kDvsPackedAudioLen = 15;

enum DvsParamType : uint8_t {
    DVS_CONFIG_BASE = 0,
    DVS_CONFIG_NETWORK = 2,
    DVS_CONFIG_SERIAL = 3,
    DVS_CONFIG_VIDEOENC = 8,
    DVS_CONFIG_SECVIDEOENC = 10,
    DVS_CONFIG_AUDIOENC = 11,
    DVS_CONFIG_OSD = 13,
    DVS_CONFIG_IMAGESHADE = 17,
    DVS_CONFIG_MOTIONDETECT = 20,
    DVS_CONFIG_ALARM = 22,
    DVS_CONFIG_CAMERA = 23,
    DVS_CONFIG_SMOOTH = 28,
    DVS_CONFIG_BASE_EXT = 29,
    DVS_CONFIG_CAMERA_EXT = 30,
    DVS_CONFIG_IMAGE_RESET = 31,
    DVS_CONFIG_VIDEOENC_HV = 33,
    DVS_CONFIG_SECVIDEOENC_HV = 34,
    DVS_CONFIG_DNS = 35,
    DVS_CONFIG_NTP = 36,
};

// The page context: NVR instance << 16 | channel << 8 | device.
struct TDvsPageContext {
    uint8_t dvsId = 0;
    uint8_t chnId = 0;
    uint8_t insId = 0;
    static TDvsPageContext Of(uint32_t context) {
        return {uint8_t(context), uint8_t(context >> 8), uint8_t(context >> 16)};
    }
};

// The 8-byte channel address of a request for a parameter block.
void BuildDvsChnAddr(const TDvsPageContext& ctx, uint8_t type, uint8_t out[kDvsChnAddrLen]);

// The write body of a block for an NVR of the version given; empty when the block does not
// fit the body.
std::vector<uint8_t> BuildDvsCfgBody(const TDvsPageContext& ctx, uint8_t type, const void* data, uint16_t len,
                                     uint32_t nvrVersion);
