/*
 * Holds the shared text formatter and the short handlers for camera, TV-wall and user messages.
 * Each handler checks that the window it feeds exists and then forwards the message, with little
 * work of its own. The logout notice is the exception: it looks up the NVR's data to build a tip
 * with its name and address.
 */
#include "client/core/nclib_msg_handle.h"

#include "client/core/nc_global.h"
#include "client/core/nc_local_data_center.h"
#include "nvrlink/core/nclib_wm.h"

namespace {

uint16_t InsOf(WPARAM wParam) { return static_cast<uint16_t>((wParam >> 16) & 0xFF); }

}  // namespace

// Values are taken in order, and %s and %d are treated alike because the values are already
// strings. A place without a value disappears and surplus values are ignored: "Step %d, %d%%" with
// the single value 5 gives "Step 5, %".
std::string NcFormatLangText(CTextNo text, std::initializer_list<std::string> values) {
    const char* format = LangStrOf(text);
    std::string out;
    auto next = values.begin();
    for (const char* p = format; *p; ++p) {
        if (p[0] == '%' && (p[1] == 's' || p[1] == 'd')) {
            if (next != values.end()) out += *next++;
            ++p;
        } else if (p[0] == '%' && p[1] == '%') {
            out += '%';
            ++p;
        } else {
            // Any other use of a percent sign, even one at the end of the text, is copied as it
            // stands.
            out += *p;
        }
    }
    return out;
}

int CNclibMsgCameraHandle::Handle(HWND, UINT msg, WPARAM, LPARAM lParam) {
    if (!m_pMainFrame) return 0;
    if (msg == WM_NCLIB_CAM_COM_RES) OnCamComRes(lParam);
    return 0;
}

// The main window's PTZ control tells the refusal in the information tip, or hides the tip.
int CNclibMsgCameraHandle::OnCamComRes(LPARAM code) {
    m_pMainFrame->PtzOnCamComResult(uint32_t(code));
    return 1;
}

int CNclibMsgTVHandle::Handle(HWND, UINT msg, WPARAM wParam, LPARAM lParam) {
    // A missing main window and a missing TV-wall page both end in null, so one test covers them.
    INcTvWallSink* tv = m_pMainFrame ? NcTvWallSinkSlot::Get() : nullptr;
    if (!tv) return 0;
    switch (msg) {
        case WM_NCLIB_TV_PRO_SAV_NTY: tv->OnTvWallSchemeSavedNty(lParam); break;
        case WM_NCLIB40_SAVE_TWSCHEME_RES:
            if (tv->HasTvWallBody()) tv->TvWallOnSaveSchemeRes(wParam, lParam);
            break;
        case WM_NCLIB40_STOP_TWSCHEME_NTY:
            // A stop notice is ignored while the current scheme is -1.
            if (tv->CurrentTvWallScheme() != -1) tv->OnTvWallSchemeStopNtf();
            break;
        case WM_NCLIB40_LOAD_TWSCHEME_NTY: tv->OnTvWallSchemeLoadNtf(); break;
        case WM_NCLIB40_ONDS_LOGIN_AUTHORIZED_STATUS_NTY:
            if (tv->HasTvWallBody()) tv->TvWallOnLoginAuthorizedNty(wParam, lParam);
            break;
        default: break;
    }
    return 0;
}

int CNclibMsgUserHandle::Handle(HWND, UINT msg, WPARAM wParam, LPARAM) {
    if (!m_pMainFrame) return 0;
    if (msg == WM_NCLIB_NVR_LOGOUT_NTY) {
        OnNvrLogoutNty(wParam);
    } else if (msg == WM_NCLIB_USERBASEINFO_CHANGED_NTY) {
        m_pMainFrame->QueueEncListRefresh(WM_NCLIB_USERBASEINFO_CHANGED_NTY, wParam);
        m_pMainFrame->MonitorWndsOnUserInfoChanged(wParam);
        if (INcLiveSink* live = NcLiveSinkSlot::Get()) live->MonitorWndsOnUserRightsChanged(wParam);
    }
    return 0;
}

void CNclibMsgUserHandle::OnNvrLogoutNty(WPARAM wParam) {
    CNcLocalDataCenter* dc = m_pMainFrame->DataCenter();
    const uint16_t ins = InsOf(wParam);
    // The mask in InsOf lets through up to 255, so the range 1 to 128 is checked before the
    // lookup.
    CNcNvrData* nvr = dc && ins >= 1 && ins <= 128 ? dc->GetNvrData(ins) : nullptr;
    if (!nvr) return;
    const char* addr = nvr->DefaultLoginMode == 0 ? nvr->NvrAddr : nvr->NvrAddrRemote;
    m_pMainFrame->ShowInfoTips(NcFormatLangText(TextNo(10338), {nvr->NvrName, addr}), true);
}
