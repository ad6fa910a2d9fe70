// CNvrSnapShotPicCtrlUI: one picture file shown inside the control, fitted with its aspect
// ratio kept, on a black ground inside a thin frame. The drawn picture is kept in a cached
// surface so that repaints do not read the file again; users write `m_szPicFile` and then
// call Refresh, and a change of position drops the cache too.
#pragma once

#include <cstdint>
#include <vector>

#include "compat/uitk/container.h"

class CNvrSnapShotPicCtrlUI : public CContainerUI {
public:
    static constexpr DWORD kGround = 0xFF000000, kFrame = 0xFF1B4876;

    ~CNvrSnapShotPicCtrlUI() override = default;
    const char* GetClass() const override { return "SnapShotPicCtrlUI"; }
    LPVOID GetInterface(const char* name) override;
    void SetPos(RECT rc, bool needInvalidate = true) override;
    void DoPaint(CUiCanvas* dc, const RECT& rcPaint) override;

    // Drops the cached picture and repaints.
    void Refresh();
    bool HasCache() const { return !m_cache.empty(); }

    // Where a picture of w by h lands inside `inner`: the full width and a centred height when
    // the picture is relatively wider, else the full height and a centred width.
    static RECT FitRect(const RECT& inner, int w, int h);

    char m_szPicFile[260] = {};

private:
    void BuildCache(int width, int height);
    std::vector<uint32_t> m_cache;
    int m_nCacheW = 0, m_nCacheH = 0;
};
