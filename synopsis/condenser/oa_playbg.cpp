// Background ids of the synopsis frames.
#include "oa_playbg.h"

#include <cstring>

namespace condenser {
namespace {

// Index of the first background record whose histogram times (words 2 and 3) hold t, or
// the last record's index when none does.
int32_t BgIdOf(TOAVector* ptBgInfo, int32_t l32Bgs, int64_t t) {
    for (int32_t i = 0; i < l32Bgs; ++i) {
        const auto* pl32 = static_cast<const int32_t*>(OAVectorAt(ptBgInfo, i));
        if (pl32 && pl32[2] <= t && t <= pl32[3]) return i;
    }
    return l32Bgs - 1;
}

}  // namespace

int32_t OAMakePlayBgIds(TOAVector* ptBgInfoVector, TOAVector* ptBgIdsVector, TOAVector* ptActHistVector,
                        int32_t l32HistBinLen, int32_t l32FrameNum) {
    if (!ptBgInfoVector || !ptBgIdsVector || !ptActHistVector || l32FrameNum < 1) return -1;
    if (OAVectorReserve(ptBgIdsVector, l32FrameNum) != 1) return -1;
    const int32_t l32Bgs = OAVectorGetActualSize(ptBgInfoVector);
    const int32_t l32Bins = OAVectorGetActualSize(ptActHistVector);
    int32_t l32Id = 0;
    if (l32Bgs > 1 && l32Bins > 0) {
        float f32Sum = 0;
        for (int32_t c = 0; c < l32Bins; ++c)
            f32Sum += static_cast<float>(*static_cast<uint32_t*>(OAVectorAt(ptActHistVector, c)));
        const float f32Step = f32Sum / static_cast<float>(l32FrameNum);
        const float f32Even = f32Sum / static_cast<float>(l32Bins) * 0.00999999f;
        float f32Run = 0;
        for (int32_t c = 0; c < l32Bins && OAVectorGetActualSize(ptBgIdsVector) < l32FrameNum; ++c) {
            f32Run += f32Even + 0.99f * static_cast<float>(*static_cast<uint32_t*>(OAVectorAt(ptActHistVector, c)));
            // Never more than the frames asked for: with an empty histogram the step is 0 and the
            // running sum would otherwise stay above it for ever.
            while (f32Run >= f32Step && OAVectorGetActualSize(ptBgIdsVector) < l32FrameNum) {
                l32Id = BgIdOf(ptBgInfoVector, l32Bgs, int64_t{l32HistBinLen} * c);
                if (OAVectorPushBack(ptBgIdsVector, &l32Id) != 1) return -1;
                f32Run -= f32Step;
            }
        }
    }
    while (OAVectorGetActualSize(ptBgIdsVector) < l32FrameNum)
        if (OAVectorPushBack(ptBgIdsVector, &l32Id) != 1) return -1;
    return l32FrameNum;
}

}  // namespace condenser
