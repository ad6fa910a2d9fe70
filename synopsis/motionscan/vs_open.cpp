// The handle's buffers, allocated at open.
#include <algorithm>
#include <new>
#include <stdexcept>

#include "synopsis/motionscan/vs_handle.h"
#include "synopsis/motionscan/vs_objtrack.h"

namespace {

const char* const kModule = "vs_extra";

// Sizes a buffer zero-filled; a size the allocator cannot give fails with the text.
template <typename T>
bool Take(std::vector<T>& v, size_t n, const char* pchText) {
    try {
        v.assign(n, T{});
        return true;
    } catch (const std::bad_alloc&) {
    } catch (const std::length_error&) {
    }
    AVPrintf(1, kModule, __LINE__, "MotCutOpen", pchText, int(std::min<size_t>(n, 0x7fffffff / sizeof(T)) * sizeof(T)));
    return false;
}

}  // namespace

u32 VSOpenBuffers(TVSHandle* h) {
    const size_t wa = size_t(h->l32WorkW) * h->l32WorkH, sa = size_t(h->l32SaveW) * h->l32SaveH;
    const size_t fa = size_t(h->l32Width + 1) * size_t(h->l32Height + 1) * 4;
    bool ok =
        Take(h->vUnUsed, h->l32IsSavePicBuf ? size_t(h->l32MaxPicBufSize) : 1, "Malloc pvUnUsedImgBuf[%d] Error\n");
    // the tracker state with its contour finder, light-change filter and label maps
    if (ok && !VSTracker(h)) {
        AVPrintf(1, kModule, __LINE__, "MotCutOpen", "Malloc ptObjTrack[%d] Error\n", int(sizeof(TObjTrack)));
        ok = false;
    }
    for (auto& v : h->avImg) ok = ok && Take(v, wa * 3 / 2, "Malloc pau8Img[%d] Error\n");
    for (auto& v : h->avFG) ok = ok && Take(v, wa, "Malloc pau8FG[%d] Error\n");
    ok = ok && Take(h->vSaveBg, sa * 3 / 2, "Malloc pu8Bg[%d] Error\n");
    ok = ok && Take(h->vBgTemp, sa * 3 / 2, "Malloc pu32BgTemp[%d] Error\n");
    ok = ok && Take(h->vBackupBg, wa * 3 / 2, "Malloc pf32BackupBg[%d] Error\n");
    for (auto& v : h->avSaveImg) ok = ok && Take(v, sa * 3 / 2, "Malloc pauImgForSave[%d] Error\n");
    for (auto& v : h->avBG) ok = ok && Take(v, wa * 3 / 2, "Malloc pau8BG[%d] Error\n");
    ok = ok && Take(h->vTmp, std::max<size_t>({2097152, fa, 13 * wa, 29 * sa}), "Malloc pvTmpBuffer[%d] Error\n");
    ok = ok && Take(h->vGmmFG, wa, "Malloc pu8GmmFG Error\n");
    for (auto& v : h->avUpdateFlag) ok = ok && Take(v, wa, "Malloc apu8UpdateFlag fail!size[%d]\n");
    ok = ok && Take(h->vTreeArea, wa * 3 / 2, "Malloc pu8TreeArea[%d] Error\n");
    if (!ok) return MOTCUT_ERR_MEMORY;
    // the tracker state counts its own buffers, the tree area and the backup background
    h->s64Bytes += s64(wa) * 15 + s64(sa) * 5 + s64(h->vTmp.size()) + s64(sa) * 6 + s64(wa);
    return 0;
}
