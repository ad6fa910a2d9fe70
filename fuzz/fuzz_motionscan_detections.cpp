// Fuzz target: the guided mode's per-frame detection buffer. The first byte picks the
// configured version (0 or 5); the rest is the buffer. Parsed detections then go through
// the object bookkeeping and the attribute step on small masks, and their boxes through the
// blob data's rectangle at the saving size.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "synopsis/motionscan/vs_blobdata.h"
#include "synopsis/motionscan/vs_guided.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > (1 << 16)) return 0;
    const l32 version = (data[0] & 1) ? 5 : 0;
    std::vector<s8> buf(data + 1, data + size);
    TVSDetections d;
    if (AnalyzeProcessIn(buf.data(), l32(buf.size()), version, d) != 0) return 0;
    static TVSGuidedTrack track;
    if (track.tTracklets.size() > 10000) track = TVSGuidedTrack{};
    std::vector<u8> prev(64 * 48, 1), cur(64 * 48, 1);
    TVSGuidedFrame f;
    f.l32Width = 352;
    f.l32Height = 288;
    f.l32ProcessWidth = 64;
    f.l32ProcessHeight = 48;
    f.pu8CurLabel = prev.data();
    f.pu8NewLabel = cur.data();
    // The blob data's rectangle of any box stays inside the saving picture.
    for (const TVSBlob& b : d.vBlobs) {
        const TVSRect s = VSRectToSaving(b.tRect, 352, 288, 176, 144, true);
        if (s.l32Left < 0 || s.l32Top < 0 || s.l32Width < 0 || s.l32Height < 0 || s.l32Left + s.l32Width > 176 ||
            s.l32Top + s.l32Height > 144)
            __builtin_trap();
    }
    track.tCurBlobs = d.vBlobs;
    VSGuidedObjManage(track, f);
    VSApplyDetAttrs(track, d);
    return 0;
}
