// Two tiny frames of painted blobs (label maps and 4:2:0 pictures) for the matcher tests.
#pragma once

#include <cstring>
#include <vector>

#include "synopsis/motionscan/vs_match.h"

namespace motionscan_test {

// Builds two 64 x 32 frames by painting rectangles into a picture and a label map, and registers
// each rectangle as a blob for VSMatchObjs. Prev and Cur calls come before Match, and their order
// fixes the blob indices and tracklet ids that tests expect. Where rectangles of one frame
// overlap, the later paint wins.
struct TColour {
    u8 y, u, v;
};
const TColour kRed{82, 90, 240}, kBlue{41, 240, 110}, kGrey{128, 128, 128};

struct TMatchScene {
    static const l32 W = 64, H = 32;
    std::vector<u8> curImg = std::vector<u8>(W * H * 3 / 2, 0), prevImg = std::vector<u8>(W * H * 3 / 2, 0);
    std::vector<u8> curLabel = std::vector<u8>(W * H, 0), prevLabel = std::vector<u8>(W * H, 0);
    std::vector<u8> tmp = std::vector<u8>(1 << 20);
    TObjTrack track;

    // Nothing is clipped, so r must lie inside the 64 x 32 frame. The label is cut to eight bits,
    // and 0 is already the unpainted background.
    static void Paint(std::vector<u8>& img, std::vector<u8>& map, const TVSRect& r, l32 l32Label, TColour c) {
        for (l32 y = r.l32Top; y < r.l32Top + r.l32Height; ++y)
            for (l32 x = r.l32Left; x < r.l32Left + r.l32Width; ++x) {
                map[size_t(y * W + x)] = u8(l32Label);
                img[size_t(y * W + x)] = c.y;
                // Four pixels share one chroma sample, so an odd edge also recolours its unpainted
                // neighbour. Pixel (10, 4) writes U at 2048 + 2 * 32 + 5 = 2117.
                img[size_t(W * H + (y / 2) * (W / 2) + x / 2)] = c.u;
                img[size_t(W * H * 5 / 4 + (y / 2) * (W / 2) + x / 2)] = c.v;
            }
    }
    // A previous blob continuing a new tracklet of 10 sightings 40 ms apart (kept when it ends).
    l32 Prev(const TVSRect& r, l32 l32Label, TColour c = kRed) {
        Paint(prevImg, prevLabel, r, l32Label, c);
        TTracklet t{};
        // The id is also the index in tTracklets, which the tests rely on when they look a
        // tracklet up.
        t.l32TrackletID = l32(track.tTracklets.size());
        t.l32ObjID = 100 + t.l32TrackletID;
        t.l32Group = 1 + t.l32TrackletID;
        for (int k = 0; k < 10; ++k) {
            TTrackInst i{};
            i.s64Time = 40 * k, i.l32FrameNo = k;
            i.l32X = r.l32Left, i.l32Y = r.l32Top, i.l32W = r.l32Width, i.l32H = r.l32Height;
            i.l32Area = r.l32Width * r.l32Height;
            t.vInsts.push_back(i);
        }
        track.tTracklets.push_back(t);
        TVSBlob b;
        b.tRect = r, b.l32Label = l32Label, b.l32TrackletID = b.l32ChainID = t.l32TrackletID;
        b.l32SuccCnt = 7;  // stale counts the matcher must reset
        track.tPrevBlobs.push_back(b);
        return t.l32TrackletID;
    }
    void Cur(const TVSRect& r, l32 l32Label, TColour c = kRed) {
        // An empty rectangle paints nothing but is still queued as a blob, which lets a test offer
        // one that gets rejected.
        if (r.l32Width > 0 && r.l32Height > 0) Paint(curImg, curLabel, r, l32Label, c);
        TVSBlob b;
        b.tRect = r, b.l32Label = l32Label, b.l32PredCnt = 5;
        track.tCurBlobs.push_back(b);
    }
    l32 Match(l32 l32TmpSize = 1 << 20) {
        TVSMatchFrames f{curImg.data(), prevImg.data(), curLabel.data(), prevLabel.data(), W, H,
                         tmp.data(),    l32TmpSize};
        return VSMatchObjs(&track, &f);
    }
};

}  // namespace motionscan_test
