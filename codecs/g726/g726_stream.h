// Conversion streams of the driver: one record per open stream binding one encoder or
// decoder and the memory pool that holds its state.
#pragma once

#include "compat/acm/acm_types.h"

namespace vxg726 {

struct VideoManager;

struct StreamRecord {
    DWORD dwReserved;
    DWORD dwEncode;  // 1 = PCM to G.726, 0 = G.726 to PCM
    void* pvCodec;   // G726Encoder or G726Decoder
    VideoManager* ptPool;
};

constexpr int32_t kEncoderPoolSize = 92504;
constexpr int32_t kDecoderPoolSize = 69944;
constexpr int32_t kEncoderFrameSamples = 240;

LRESULT StreamOpen(ACMDRVSTREAMINSTANCE* padsi);
LRESULT StreamClose(ACMDRVSTREAMINSTANCE* padsi);
LRESULT GetStreamSize(ACMDRVSTREAMINSTANCE* padsi, ACMDRVSTREAMSIZE* padss);
LRESULT StreamConvert(ACMDRVSTREAMINSTANCE* padsi, ACMDRVSTREAMHEADER* padsh);
LRESULT StreamPrepare(ACMDRVSTREAMINSTANCE* padsi);

}  // namespace vxg726
