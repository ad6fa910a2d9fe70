// Replies of the picture dispatcher: snapshots, picture searches, tags and FTP information,
// delivered to the snapshot, picture query and disk windows.
#include <cstring>
#include "client/core/nc_global.h"
#include "client/core/nclib_msg_handle.h"
#include "compat/win32/win32_window.h"
#include "nvrlink/core/nclib_wm.h"

namespace {

constexpr uint16_t kOk = 0;
constexpr uint16_t kTimeout = 1;
constexpr uint16_t kRefused = 51;
constexpr int kSuccessFlagAt = 521;

bool Open(INcPictureWnd* w) { return w && IsWindow(w->Hwnd()); }
bool OpenFor(INcPictureWnd* w, uint16_t ins) { return Open(w) && w->InsId() == ins; }

std::string ErrorText(LPARAM code) {
    return g_pNcGlobal ? g_pNcGlobal->GetTxtResource(static_cast<uint32_t>(code)) : std::string();
}

// The text of a failed reply: the NVR's error text, or the time-out text.
std::string FailText(uint16_t r, LPARAM lParam) {
    return r == kRefused ? ErrorText(lParam) : NcFormatLangText(TextNo(50606), {});
}

}  // namespace

int CNclibMsgPictureHandle::Handle(HWND, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (!m_pMainFrame) return 0;
    const uint16_t r = static_cast<uint16_t>(wParam & 0xFFFF);
    const uint16_t ins = static_cast<uint16_t>((wParam >> 16) & 0xFF);
    const bool failed = r == kRefused || r == kTimeout;
    INcPictureWnd* snap = m_pMgmtWnds->PicSnapShotWnd();
    INcPictureWnd* query = m_pMgmtWnds->PicQueryWnd();
    auto snapFail = [&] {
        if (!Open(snap)) return;
        snap->ShowErrorTip(FailText(r, lParam));
        snap->SetWaiting(false);
    };
    switch (msg) {
        case WM_NCLIB_BEG_SNA_PIC_RES:
        case WM_NCLIB_ADD_PICINFO_RES:
            if (failed) {
                snapFail();
            } else if (r == kOk && OpenFor(snap, ins)) {
                if (msg == WM_NCLIB_BEG_SNA_PIC_RES)
                    snap->OnSnapStarted(reinterpret_cast<const uint8_t*>(lParam));
                else
                    snap->OnPicInfoAdded();
            }
            break;
        case WM_NCLIB_FIN_SNA_PIC_RES: {
            const auto* rec = reinterpret_cast<const uint8_t*>(lParam);
            if (!rec || r != kOk || !Open(snap)) break;
            if (snap->InsId() == ins) snap->SetLastSnapshot(rec);
            snap->RefreshResolutionLabel();
            if (rec[kSuccessFlagAt] == 0) {
                snap->ShowErrorTip(NcFormatLangText(TextNo(50607), {}));
                snap->SetWaiting(false);
            } else if (snap->InsId() == ins) {
                snap->MarkDone();
            }
            break;
        }
        case WM_NCLIB_GRAB_PICNUM_NTY:
            // lParam points to the notice's 32-bit picture count.
            if (r == kOk && lParam && Open(snap)) {
                uint32_t count = 0;
                std::memcpy(&count, reinterpret_cast<const void*>(lParam), sizeof count);
                snap->ShowErrorTip(NcFormatLangText(TextNo(50608), {std::to_string(count)}));
            }
            break;
        case WM_NCLIB_GET_FTP_INFO_RES: {
            INcPictureWnd* disk = m_pMgmtWnds->DiskManagerWnd();
            INcPictureWnd* disk2 = m_pMgmtWnds->DiskWnd2();
            if (failed) {
                std::string text = FailText(r, lParam);
                snapFail();
                if (Open(query)) query->ShowErrorTip(text);
                if (Open(disk)) disk->ShowErrorTip(text);
            } else if (r == kOk && lParam) {
                const auto* rec = reinterpret_cast<const uint8_t*>(lParam);
                for (INcPictureWnd* w : {snap, query, disk, disk2})
                    if (OpenFor(w, ins)) w->SetFtpInfo(rec);
            }
            break;
        }
        case WM_NCLIB_GET_PIC_TAG_RES:
            if (failed) {
                std::string text = FailText(r, lParam);
                if (Open(snap)) snap->ShowErrorTip(text);
                if (Open(query)) query->ShowErrorTip(text);
            } else if (r == kOk) {
                // The snapshot window shows and compares the tag names as the query window does.
                for (INcPictureWnd* w : {snap, query})
                    if (OpenFor(w, ins)) w->SetPicTags(lParam);
            }
            break;
        case WM_NCLIB_ENQ_PIC_RES:
        case WM_NCLIB_DEL_PIC_RES:
            if (r == kOk || lParam == 0 || !failed) break;
            if (Open(query)) query->ShowErrorTip(ErrorText(lParam));
            if (msg == WM_NCLIB_ENQ_PIC_RES && OpenFor(query, ins)) query->OnQueryResult(0);
            break;
        case WM_NCLIB_REC_ENQ_PIC_NTY:
            if (OpenFor(query, ins)) query->OnQueryResult(lParam);
            break;
        default: break;
    }
    return 0;
}
