// What the composer itself makes of a synopsis folder, for tests that compare a player with
// it: the number of objects of a pass without filter and the picture OASynopSavePic gives
// for the pass's first object (objects in the composer's first sort order).
#pragma once

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "synopsis/condenser/condenser.h"
#include "testing/support/test_support.h"

namespace condenser_test {

struct TComposerPicture {
    int width = 0, height = 0;
    std::vector<uint8_t> planes[3];  // Y, U, V without row padding
};

inline bool CopyComposerPicture(const TImage& img, TComposerPicture* out) {
    out->width = img.atPlane[0].l32Width;
    out->height = img.atPlane[0].l32Height;
    for (int n = 0; n < 3; ++n) {
        const TImagePlane& p = img.atPlane[n];
        if (!p.pvBuffer || p.l32Width <= 0 || p.l32Height <= 0) return false;
        const size_t row = size_t(p.l32Width), stride = p.l32Stride > 0 ? size_t(p.l32Stride) : row;
        out->planes[n].resize(row * size_t(p.l32Height));
        for (int r = 0; r < p.l32Height; ++r)
            std::memcpy(out->planes[n].data() + r * row, static_cast<const uint8_t*>(p.pvBuffer) + r * stride, row);
    }
    return true;
}

// False when the folder does not open, the pass does not finish within a minute, or the
// first object has no picture.
inline bool ComposerFirstPicture(const std::string& folder, int32_t* objects, TComposerPicture* picture) {
    std::vector<char> dirs(OA_DATA_DIR_LEN, 0);
    std::snprintf(dirs.data(), dirs.size(), "%s", folder.c_str());
    TOASynopOpenIn oin{sizeof oin, 1, dirs.data(), {}};
    void* hd = nullptr;
    if (OASynopOpen(&hd, &oin) != 0) return false;
    struct TPass {
        std::atomic<int> finished{0}, objects{0};
    } pass;
    TOAFilterIn fin{};
    fin.u32StructSize = sizeof fin;
    fin.l32FilterMode = 1;
    fin.tFilterTerms.s64StartTime = fin.tFilterTerms.s64EndTime = -1;
    fin.pfGetObjNumFunc = [](TOAFilterStatus* s, void* c) {
        auto* p = static_cast<TPass*>(c);
        p->objects = s->l32ObjNum;
        p->finished = s->l32Finished;
    };
    fin.pvGetObjNumContext = &pass;
    fin.pfGetDirInfoFunc = [](TOADirReport*, void*) {};
    bool ok = OASynopFilter(hd, &fin) == 0 && corvane_test::WaitUntil([&] { return pass.finished.load() == 1; }, 60000);
    *objects = pass.objects;
    TOAGetFilterObjIn gi{sizeof gi, 0, 1, 0};
    TOAGetFilterObjOut go{sizeof go, 0, nullptr};
    ok = ok && OASynopGetFilterObj(hd, &gi, &go) == 0 && go.l32ObjNum == 1;
    if (ok) {
        const auto* obj = static_cast<const TOASynopFilterObjInfo*>(go.ptObjInfo);
        TOASavePicIn pin{sizeof pin, obj->l32DirNo, obj->l32ObjID};
        TOASavePicOut pout{};
        pout.u32StructSize = sizeof pout;
        ok = OASynopSavePic(hd, &pin, &pout) == 0 && pout.ptPicFrame &&
             CopyComposerPicture(pout.ptPicFrame->tImg, picture);
    }
    OASynopClose(hd);
    return ok;
}

}  // namespace condenser_test
