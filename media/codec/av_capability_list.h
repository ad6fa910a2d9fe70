// Whether this machine can play and capture sound, and whether the installed video
// decompressors and audio codec drivers decode a media type.
#pragma once

#include <cstdint>

#include "compat/win32/win32_types.h"
#include "media/transport/medianet_types.h"  // BOOL32

class CAVCapabilityList {
public:
    CAVCapabilityList() = default;
    virtual ~CAVCapabilityList() = default;

    // bInput: the capture side, else the playing side. 1 when the sound device opens with
    // 8000 Hz 16-bit mono PCM.
    int32_t HasAudInOutCap(BOOL32 bInput);
    // 1 when a codec driver converts the media type's coded format to PCM.
    int32_t HasAudEncDecCap(uint32_t dwMediaType);
    // 1 when a video decompressor opens for the media type's FourCC in the mode.
    int32_t HasVideoDecCap(uint32_t dwMediaType, UINT uMode);
};

struct CAVCapCheck {
    CAVCapCheck();
    ~CAVCapCheck();
    CAVCapCheck(const CAVCapCheck&) = delete;
    CAVCapCheck& operator=(const CAVCapCheck&) = delete;

    int32_t CheckAudioIn();
    int32_t CheckAudioOut();
    int32_t CheckAudioDec(uint32_t dwMediaType);
    int32_t CheckVideoDec(uint32_t dwMediaType);

    CAVCapabilityList* m_pcList;
};
