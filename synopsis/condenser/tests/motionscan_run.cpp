/*
 * Feeds a raw I420 clip to the extraction engine: open once, hand over whole frames in order,
 * drain the objects still open, then close. The object count grows in both loops, so it is
 * complete only after the drain. The result is 1 when opening fails, 2 after a failed frame and 3
 * after a failed drain, which replaces an earlier 2.
 */
#include "synopsis/condenser/tests/motionscan_run.h"

#include <cstdio>
#include <fstream>
#include <vector>

#include "synopsis/motionscan/motcut.h"

namespace condenser_test {

int RunMotionScan(const std::string& clip, const std::string& dataDir, int w, int h, int frames, int msPerFrame,
                  int* objects) {
    std::ifstream f(clip, std::ios::binary);
    const size_t frameBytes = size_t(w) * h * 3 / 2;
    std::vector<u8> buf(frameBytes);
    TOAExtraParam p{};
    p.u32StructSize = sizeof p;
    std::snprintf(p.as8DataDir, sizeof p.as8DataDir, "%s", dataDir.c_str());
    std::snprintf(p.as8FilePrefix, sizeof p.as8FilePrefix, "clip");
    p.l32Width = w;
    p.l32Height = h;
    void* hd = nullptr;
    if (MotCutOpen(&hd, &p) != 0) return 1;
    *objects = 0;
    int rc = 0;
    for (int i = 0; i < frames && f.read(reinterpret_cast<char*>(buf.data()), std::streamsize(frameBytes)); ++i) {
        TAlgFrame fr{};
        fr.s64TimeStamp = s64(i) * msPerFrame;
        // The chroma planes follow the luma in the same buffer: for 352 x 288 they begin at bytes
        // 101376 and 126720 of 152064.
        UtiSetTImage(&fr.tImg, 0, UTI_FMT_I420, w, h, buf.data(), buf.data() + w * h, buf.data() + w * h * 5 / 4,
                     nullptr, 0, 0, 0, 0);
        TOAExtraIn in{sizeof in, &fr, nullptr};
        TOAExtraOut out{};
        out.u32StructSize = sizeof out;
        if (MotCutProcess(hd, &in, &out) != 0) rc = 2;
        *objects += out.l32ObjNum;
    }
    // The objects still open come out over as many calls as it takes.
    for (int call = 0;; ++call) {
        TOAExtraRemainsOut rem{};
        rem.u32StructSize = sizeof rem;
        rem.tExtraOut.u32StructSize = sizeof(TOAExtraOut);
        // The limit of 1000 calls stops the loop if the engine never reports its end.
        if (call == 1000 || MotCutGetRemainsRst(hd, &rem) != 0) {
            rc = 3;
            break;
        }
        *objects += rem.tExtraOut.l32ObjNum;
        if (rem.l32RemainsEnd) break;
    }
    MotCutClose(hd);
    return rc;
}

}  // namespace condenser_test
