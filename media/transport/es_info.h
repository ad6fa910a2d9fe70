// Key-frame flag and picture size from the elementary-stream data of one video frame.
#pragma once

#include "media/transport/medianet_types.h"

struct TEsInfo {
    u32 bKeyFrame;
    u32 dwWidth;
    u32 dwHeight;
};

// Each returns 0, or -1 when the stream uses a layout it does not accept.
s32 GetH264Info(const u8* pbyData, u32 dwLen, TEsInfo* ptInfo);
s32 GetH265Info(const u8* pbyData, u32 dwLen, TEsInfo* ptInfo);
s32 GetSvacInfo(const u8* pbyData, u32 dwLen, TEsInfo* ptInfo);
s32 GetMp4Info(const u8* pbyData, u32 dwLen, TEsInfo* ptInfo);
