// The TV-wall page's scheme roll window: made once over the main window for the wall NVR,
// re-shown (centred, given the wall NVR again) when it is hidden.
#include <cstring>
#include <string>

#include "client/app/main_frame.h"
#include "client/core/nc_nvr_data.h"
#include "client/tvwall/tv_wall_scheme_roll_wnd.h"
#include "nvrlink/core/dispatch/manager_disp.h"
#include "nvrlink/core/data/nclib_data.h"

namespace {

constexpr DWORD kToolWndStyle = WS_POPUPWINDOW | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_DLGFRAME;

}  // namespace

// The callbacks capture the NVR pointer current at this moment, not m_pTvWallNvr, so they keep
// answering for that NVR after the member changes. A shown-again window therefore needs a newly
// built set. With no wall NVR the result is returned with no callback set here.
TSchemeRollNvr CMainFrame::TvWallRollNvr() {
    TSchemeRollNvr r;
    CNcNvrData* nvr = m_pTvWallNvr;
    if (!nvr) return r;
    r.byInsId = nvr->m_byInsId;
    r.fnTvDisp = [nvr] {
        IManagerDisp* m = nvr->GetManagerDisp();
        return m ? m->GetTVDisp() : nullptr;
    };
    r.fnRunState = [nvr] {
        CNCLibData* lib = nvr->GetLibData();
        return lib ? lib->GetTvWallState().dwStyle : 0u;
    };
    r.fnSchemeName = [nvr](int n) {
        CNCLibData* lib = nvr->GetLibData();
        // Scheme numbers start at 1 and the table index at 0, so n = 1 reads entry 0 and n = 16
        // reads entry 15; anything outside gives an empty name.
        TNcTvWallTables* t = lib && n >= 1 && n <= 16 ? lib->GetTvWallStylePtrs(uint32_t(n - 1)) : nullptr;
        if (!t) return std::string();
        const char* name = reinterpret_cast<const char*>(t->abyStyle + 9);
        // The length is capped at 33 bytes, so a name that fills its field without a terminator is
        // not read past it.
        return std::string(name, strnlen(name, 33));
    };
    r.fnBusyText = [this] { return TvWallBusyText(); };
    return r;
}

void CMainFrame::ShowTvWallSchemeRollWnd() {
    if (!m_pTvWallSchemeRollWnd) {
        // The callback clears the member, so the next call makes a new window instead of using the
        // old pointer.
        m_pTvWallSchemeRollWnd =
            new CTvWallSchemeRollWnd(TvWallRollNvr(), [this] { m_pTvWallSchemeRollWnd = nullptr; });
        if (!m_pTvWallSchemeRollWnd->Create(m_hWnd, "TvWallSchemeRollWnd", kToolWndStyle, 0, 0, 0, 0, 0)) {
            delete m_pTvWallSchemeRollWnd;
            m_pTvWallSchemeRollWnd = nullptr;
            return;
        }
    } else if (IsWindowVisible(m_pTvWallSchemeRollWnd->GetHWND())) {
        return;
    } else {
        m_pTvWallSchemeRollWnd->SetNvr(TvWallRollNvr());
    }
    CenterWindowOnOwner(m_pTvWallSchemeRollWnd, m_hWnd);
    m_pTvWallSchemeRollWnd->ShowWindow(true);
}
