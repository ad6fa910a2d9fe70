// The TV-wall page's roll windows: the scheme roll window, made once over the main window for
// the wall NVR and re-shown (centred, given the wall NVR again) when it is hidden; and the
// channel roll window of one output, made anew for each output.
#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "client/core/nc_nvr_data.h"
#include "client/tvwall/tv_wall_body.h"
#include "client/tvwall/tv_wall_chn_roll_wnd.h"
#include "client/tvwall/tv_wall_disp.h"
#include "client/tvwall/tv_wall_page.h"
#include "client/tvwall/tv_wall_scheme_roll_wnd.h"
#include "nvrlink/core/dispatch/manager_disp.h"
#include "nvrlink/core/data/nclib_data.h"

namespace {

constexpr DWORD kToolWndStyle = WS_POPUPWINDOW | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_DLGFRAME;

}  // namespace

// Gives the scheme roll window its access to the wall NVR, or a default record when there is none.
// The lookups are tied to the NVR of this moment, not to the member, so a change of wall NVR needs
// a new record through SetNvr. The busy text does follow the page's current NVR.
TSchemeRollNvr CTvWallPage::TvWallRollNvr() {
    TSchemeRollNvr r;
    CNcNvrData* nvr = m_pTvWallNvr;
    if (!nvr) return r;
    r.byInsId = nvr->m_byInsId;
    r.fnTvDisp = [nvr] { return TvDispOf(nvr); };
    r.fnRunState = [nvr] {
        CNCLibData* lib = nvr->GetLibData();
        return lib ? lib->GetTvWallState().dwStyle : 0u;
    };
    r.fnSchemeName = [nvr](int n) {
        CNCLibData* lib = nvr->GetLibData();
        // Scheme numbers run from 1 to 16 and cache entries from 0, so scheme 1 reads entry 0. Any
        // other number gives an empty name.
        TNcTvWallTables* t = lib && n >= 1 && n <= 16 ? lib->GetTvWallStylePtrs(uint32_t(n - 1)) : nullptr;
        if (!t) return std::string();
        const char* name = reinterpret_cast<const char*>(t->abyStyle + 9);
        return std::string(name, strnlen(name, 33));
    };
    r.fnBusyText = [this] { return TvWallBusyText(); };
    return r;
}

void CTvWallPage::ShowTvWallSchemeRollWnd() {
    CDialogBase::ShowOnce(
        m_pTvWallSchemeRollWnd, {m_pFrame->TvWallHostWnd(), "TvWallSchemeRollWnd", kToolWndStyle, true},
        [this] { return new CTvWallSchemeRollWnd(TvWallRollNvr(), [this] { m_pTvWallSchemeRollWnd = nullptr; }); },
        [this](CTvWallSchemeRollWnd* open) { open->SetNvr(TvWallRollNvr()); });
}

void CTvWallPage::ShowTvWallChnRollWnd(int pane) {
    // The old window is destroyed before the pane is checked, so a call with an invalid pane still
    // closes the window of the previous output.
    if (m_pTvWallChnRollWnd && m_pTvWallChnRollWnd->GetHWND()) ::DestroyWindow(m_pTvWallChnRollWnd->GetHWND());
    CNcNvrData* nvr = m_pTvWallNvr;
    CTVWallBodyUI* body = m_pTvWallBody;
    if (!nvr || !body || pane < 0 || pane >= body->PaneCount()) return;
    TChnRollNvr r;
    r.byInsId = nvr->m_byInsId;
    r.fnTvDisp = [nvr] { return TvDispOf(nvr); };
    r.fnRunState = [nvr] {
        CNCLibData* lib = nvr->GetLibData();
        return lib ? lib->GetTvWallState() : TNcTvWallState{};
    };
    // Returns -1 without a data cache, which differs from 0 for a cache with no plans. The
    // caller's array needs room for kMaxChnPlans entries.
    r.fnPlans = [nvr](TTwChnCyclePlan* out) {
        CNCLibData* lib = nvr->GetLibData();
        if (!lib) return -1;
        std::vector<uint8_t> plans(kMaxChnPlans * sizeof(TTwChnCyclePlan));
        uint32_t count = 0;
        lib->GetTwCyclePlans(plans.data(), &count);
        // The count comes from the library, so it is cut to the size of the buffer before it sets
        // the length of the copy.
        count = std::min<uint32_t>(count, kMaxChnPlans);
        std::memcpy(out, plans.data(), count * sizeof(TTwChnCyclePlan));
        return int(count);
    };
    r.fnEncChannels = [nvr] {
        std::vector<std::vector<uint8_t>> out;
        CNCLibData* lib = nvr->GetLibData();
        // A missing cache ends the loop at once through its condition. Indexes that give no record
        // are skipped and do not count towards kMaxPlanChannels.
        for (uint16_t i = 0; lib && i < lib->GetEncChnCount() && out.size() < size_t(kMaxPlanChannels); ++i) {
            std::vector<uint8_t> rec(NCLIB_ENCCHN_ITEM);
            if (lib->GetEncChnInfoByIndex(i, rec.data()) == 1) out.push_back(std::move(rec));
        }
        return out;
    };
    // The library takes the channel before the device, the reverse of this callback's order.
    r.fnEncChnInfo = [nvr](uint8_t dev, uint8_t chn, uint8_t* rec) {
        CNCLibData* lib = nvr->GetLibData();
        return lib && lib->GetEncChnInfo(chn, dev, rec) == 1;
    };
    r.fnSchemeKey = [this] { return GetCurTvWallSchemeKey(); };
    r.fnBusyText = [this] { return TvWallBusyText(); };
    r.fnReloadSchemes = [this] {
        if (m_pTvWallNvr) OnTvWallSchemeLoadNtf();
    };
    auto* w = new CTvWallChnRollWnd(std::move(r), pane, [this] { m_pTvWallChnRollWnd = nullptr; });
    const HWND host = m_pFrame->TvWallHostWnd();
    if (!w->Create(host, "TvWallChnRollWnd", kToolWndStyle, 0, 0, 0, 0, 0)) {
        delete w;
        return;
    }
    m_pTvWallChnRollWnd = w;
    CenterWindowOnOwner(w, host);
    w->ShowWindow(true);
}

// Asks both roll windows to close. The messages are posted, so the windows end later from the
// message loop, and their own callbacks clear the page's pointers.
void CTvWallPage::CloseRollWnds() {
    for (CWindowWnd* w :
         {static_cast<CWindowWnd*>(m_pTvWallSchemeRollWnd), static_cast<CWindowWnd*>(m_pTvWallChnRollWnd)})
        if (w && w->GetHWND()) ::PostMessageA(w->GetHWND(), WM_CLOSE, 1, 0);
}
