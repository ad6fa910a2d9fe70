#include "client/nvrmgmt/picture/nvr_pic_snapshot_wnd.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>

#include "client/core/nc_global.h"
#include "client/nvrmgmt/picture/nvr_pic_shared.h"
#include "client/nvrmgmt/picture/snap_shot_pic_ctrl.h"
#include "client/nvrmgmt/tip_style.h"
#include "client/uikit/lang_str.h"
#include "compat/uitk/check_button.h"
#include "compat/uitk/edit.h"
#include "compat/uitk/label.h"
#include "compat/uitk/notify_types.h"
#include "compat/uitk/render_engine.h"
#include "nvrlink/core/data/nclib_data.h"
#include "nvrlink/core/debug/nclib_log.h"
#include "nvrlink/core/dispatch/disp_interfaces.h"

namespace {

using namespace nvrpic;

constexpr DWORD kTipRed = 0xFFFF0000, kTipBlack = 0xFF000000;
constexpr char kTempName[] = "nvrgrabpic.jpeg";

// The three tags: check box and edit of each.
struct TTagRow {
    const char* check;
    const char* edit;
};
constexpr TTagRow kTags[kTagCount] = {
    {"nvr_snapshot_tag1", "nvr_snapshot_tag_edit1"},
    {"nvr_snapshot_tag2", "nvr_snapshot_tag_edit2"},
    {"nvr_snapshot_tag3", "nvr_snapshot_tag_edit3"},
};

}  // namespace

CNVRPicSnapShotWnd::CNVRPicSnapShotWnd(TNvrPicSnapEnv env) : m_env(std::move(env)) {
    On(uinotify::kBnClick, "nvrsnapshot_ok_btn", [this](TNotifyUI&) {
        if (!CheckTags()) return;
        SaveTags();
        OnCloseButton();
    });
    On(uinotify::kBnClick, "nvrsnapshot_cancel_btn", [this](TNotifyUI&) { OnCancel(); });
    On(uinotify::kBnClick, "nvrsnapshotclosebtn", [this](TNotifyUI&) { OnCloseButton(); });
    On(uinotify::kCtrlnTimer, nullptr, [this](TNotifyUI& msg) { OnTimerNotify(msg); });
}

CNVRPicSnapShotWnd::~CNVRPicSnapShotWnd() {
    StopFtpDownload(&m_tFtpTask);
    RemovePrivateFolder(m_strPrivateFolder);
}

bool CNVRPicSnapShotWnd::NvrKnown() const {
    return m_byNvrInsId >= 1 && m_byNvrInsId <= 128 && m_env.lib && m_env.lib(m_byNvrInsId);
}

IPicDisp* CNVRPicSnapShotWnd::PicDisp() const {
    return NvrKnown() && m_env.picDisp ? m_env.picDisp(m_byNvrInsId) : nullptr;
}

void CNVRPicSnapShotWnd::InitWindow() {
    m_snapReg.Set(this);
    m_wFtpPort = m_env.wDefaultFtpPort;
    CNCLibData* lib = NvrKnown() ? m_env.lib(m_byNvrInsId) : nullptr;
    m_pAsker = std::make_unique<CNvrAsker>(int(m_byNvrInsId));
    if (lib) {
        m_pNvrDisp = m_env.nvrDisp ? m_env.nvrDisp(m_byNvrInsId) : nullptr;
        if (lib->GetNvrVersion() > kVerFtpPort2221 && InModelSetAB(lib)) {
            m_wFtpPort = kFtpPortAB;
            AskPicWndParam(*m_pAsker, lib, m_pNvrDisp, kPicWndOpen);
        }
    }
    m_tFtpTask.wFtpPort = m_wFtpPort;
    EnableTags(false);
    SetWaiting(true);
    if (m_pNvrDisp && lib && lib->GetThroughNat() && NatFtpPortNeeded(lib)) {
        // The picture is fetched on the port the NVR names: the snapshot starts once it has
        // (or has not) named it.
        AskNatFtpPort(*m_pAsker, m_pNvrDisp, [this](uint16_t port) {
            if (m_bClosing) return;  // closed before the port came: no snapshot is taken
            if (port) m_tFtpTask.wFtpPort = m_wFtpPort = port;
            StartSnapshot();
        });
        return;
    }
    StartSnapshot();
}

void CNVRPicSnapShotWnd::StartSnapshot() {
    CNCLibData* lib = NvrKnown() ? m_env.lib(m_byNvrInsId) : nullptr;
    if (!lib) return;
    m_tPicInfo = TNvrGrabPicInfo{};
    m_tPicInfo.abyData[kConnAt] = lib->GetConnByte();
    m_tPicInfo.abyData[kDevAt] = m_byDevId;
    m_tPicInfo.abyData[kChnAt] = m_byChnId;
    m_tPicInfo.abyData[kTypeAt] = kTypeManualSnapshot;
    IPicDisp* pic = PicDisp();
    if (pic) pic->StartGrabPic(m_tPicInfo);
    if (CControlUI* limit = m_PaintManager.FindControl("nvrsnapshot_resolution_name"))
        m_PaintManager.SetTimer(limit, kTimerSnapLimit, kSnapLimitMs);
    if (pic) pic->GetGrabPicTagContent20(m_tTagContent);
}

void CNVRPicSnapShotWnd::StorePicInfo(const uint8_t* rec) {
    if (rec) std::memcpy(m_tPicInfo.abyData, rec, kPicLen);
}

void CNVRPicSnapShotWnd::RefreshResolutionLabel() {
    if (CControlUI* limit = m_PaintManager.FindControl("nvrsnapshot_resolution_name")) m_PaintManager.KillTimer(limit);
}

void CNVRPicSnapShotWnd::SetPicTags(LPARAM rec) {
    if (rec) std::memcpy(m_tTagContent, reinterpret_cast<const void*>(rec), kTagLen);
}

void CNVRPicSnapShotWnd::QueryFtpInfo() {
    std::memset(m_tFtpInfo, 0, sizeof m_tFtpInfo);
    if (IPicDisp* pic = PicDisp()) pic->GetFtpInfo(m_tFtpInfo);
}

void CNVRPicSnapShotWnd::StartDownload(const uint8_t* account) {
    if (!account) return;
    std::memcpy(m_tFtpInfo, account, kFtpInfoLen);
    if (!m_env.tempFolder && m_strPrivateFolder.empty()) m_strPrivateFolder = MakePrivateFolder("corvane_snap");
    const std::string folder = m_env.tempFolder ? m_env.tempFolder() : m_strPrivateFolder;
    if (folder.empty()) {
        NcLogInfo("CNVRPicSnapShotWnd: no private temporary folder\n");
        SetWaiting(false);
        return;
    }
    std::snprintf(m_szTempFile, sizeof m_szTempFile, "%s%s", folder.c_str(), kTempName);
    CNCLibData* lib = NvrKnown() ? m_env.lib(m_byNvrInsId) : nullptr;
    if (!lib) return;
    if (PathByVerC(lib)) {
        TNvrGrabPicInfo copy = m_tPicInfo;
        if (IPicDisp* pic = PicDisp(); pic && pic->GetGrapPicPathByVerC(copy) == 0) m_tPicInfo = copy;
    }
    if (m_tFtpTask.hTask.load()) return;  // a transfer that still runs is not restarted
    const std::string remote = RemotePathOf(m_tPicInfo);
    const TNvrFtpAccount login = FtpAccountOf(m_tFtpInfo);
    StartFtpDownload(login.user.c_str(), &m_tFtpTask, lib->GetNvrIp(), login.password.c_str(), remote.c_str(),
                     m_szTempFile, this);
}

void CNVRPicSnapShotWnd::OnFtpReport(WPARAM kind, LPARAM value) {
    StopFtpDownload(&m_tFtpTask);
    SetWaiting(false);
    if (kind == FTP_MSG_FAILED) {
        if (const CTextNo text = FtpFailureText(value)) ShowErrorTip(m_byNvrInsId, LangStrOf(text), true, text, false);
    } else if (kind == FTP_MSG_PROGRESS && value == FTP_PROGRESS_DONE) {
        ShowPicture();
    }
}

void CNVRPicSnapShotWnd::ShowPicture() {
    if (auto* view = Ctl<CNvrSnapShotPicCtrlUI>("nvrpicsnapshotbackground")) {
        std::snprintf(view->m_szPicFile, sizeof view->m_szPicFile, "%s", m_szTempFile);
        view->Refresh();
    }
    SetTextOf("nvrsnapshot_resolution_value", PicSizeText(m_szTempFile).c_str());
    EnableTags(true);
    const auto names = TagNamesOf(m_tTagContent);
    for (size_t i = 0; i < kTagCount; ++i) {
        if (auto* box = Ctl<CCheckButtonUI>(kTags[i].check)) box->SetCheck((m_tPicInfo.abyData[kTagsAt] >> i) & 1);
        SetTextOf(kTags[i].edit, names[i].c_str());
    }
}

void CNVRPicSnapShotWnd::EnableTags(bool enable) {
    for (const TTagRow& row : kTags) {
        if (CControlUI* box = m_PaintManager.FindControl(row.check)) box->SetEnabled(enable);
        if (CControlUI* edit = m_PaintManager.FindControl(row.edit)) edit->SetEnabled(enable);
    }
}

bool CNVRPicSnapShotWnd::CheckTags() {
    for (const TTagRow& row : kTags) {
        auto* box = Ctl<CCheckButtonUI>(row.check);
        if (box && box->GetCheck() && TextOf(row.edit).empty()) {
            ShowErrorTip(m_byNvrInsId, LangStr(50639), true, TextNo(50639), false);
            return false;
        }
    }
    return true;
}

void CNVRPicSnapShotWnd::SaveTags() {
    CControlUI* first = m_PaintManager.FindControl(kTags[0].check);
    if (!first || !first->IsEnabled() || m_byNvrInsId < 1 || m_byNvrInsId > 254 || !NvrKnown()) return;
    IPicDisp* pic = PicDisp();
    if (!pic) return;
    uint8_t names[kTagLen] = {};
    uint8_t marks = 0;
    for (size_t i = 0; i < kTagCount; ++i) {
        const std::string text = TextOf(kTags[i].edit);
        std::memcpy(names + i * kTagNameLen, text.data(),
                    text.size() < kTagNameLen - 1 ? text.size() : kTagNameLen - 1);
        if (auto* box = Ctl<CCheckButtonUI>(kTags[i].check); box && box->GetCheck()) marks |= uint8_t(1u << i);
    }
    if (std::memcmp(names, m_tTagContent, kTagLen) != 0) pic->SetGrabPicTagContent20(names);
    if (marks != m_tPicInfo.abyData[kTagsAt]) {
        uint8_t rec[kPicLen + 4] = {};
        std::memcpy(rec, m_tPicInfo.abyData, kPicLen);
        rec[kTagsAt] = marks;
        rec[kPicLen] = marks;  // the marks again, as a little-endian 32-bit word
        pic->SetPicTag20(rec, sizeof rec);
    }
}

void CNVRPicSnapShotWnd::OnCancel() {
    if (m_bPicTaken && m_byNvrInsId >= 1 && m_byNvrInsId <= 254 && NvrKnown())
        if (IPicDisp* pic = PicDisp()) pic->DelGrabPic(&m_tPicInfo, 1, false);
    OnCloseButton();
}

void CNVRPicSnapShotWnd::StopTimers() {
    if (CControlUI* wait = m_PaintManager.FindControl("nvrisnapshot_wait_btn")) m_PaintManager.KillTimer(wait);
    if (CControlUI* limit = m_PaintManager.FindControl("nvrsnapshot_resolution_name")) m_PaintManager.KillTimer(limit);
}

void CNVRPicSnapShotWnd::OnCloseButton() {
    if (m_bClosing) return;
    StopFtpDownload(&m_tFtpTask);
    StopTimers();
    CloseAfterNotice();
}

void CNVRPicSnapShotWnd::CloseForNvr() {
    if (m_bClosing) return;
    CloseAfterNotice();
}

// The NVR is told that the window closes; the notice waits for the NVR, so it goes out on the
// asker's thread while the window shows that it waits, and the window closes with its answer.
void CNVRPicSnapShotWnd::CloseAfterNotice() {
    m_bClosing = true;
    CNCLibData* lib = NvrKnown() ? m_env.lib(m_byNvrInsId) : nullptr;
    INVRDisp* disp = lib && m_env.nvrDisp ? m_env.nvrDisp(m_byNvrInsId) : nullptr;
    if (!m_pAsker || !lib || !disp) return CloseWith(1);
    EnableTags(false);
    SetWaiting(true);
    if (CControlUI* close = m_PaintManager.FindControl("nvrsnapshotclosebtn")) close->SetEnabled(false);
    AskPicWndParam(*m_pAsker, lib, disp, kPicWndClose, [this] { CloseWith(1); });
}

void CNVRPicSnapShotWnd::OnFinalMessage(HWND hWnd) {
    m_snapReg.Clear();
    if (m_env.closed) m_env.closed(this);
    CDialogBase::OnFinalMessage(hWnd);
    delete this;
}

void CNVRPicSnapShotWnd::ShowErrorTip(uint8_t insId, const std::string& text, bool show, CTextNo number,
                                      bool isNvrError) {
    if (insId != m_byNvrInsId) return;
    m_tTipText = number;
    m_bTipIsNvrError = isNvrError ? 1 : 0;
    auto* tip = Ctl<CLabelUI>("nvrpicsnapshot_errtips");
    CControlUI* icon = m_PaintManager.FindControl("nvrpicsnapshot_erricon");
    if (!tip) return;
    m_PaintManager.KillTimer(tip);
    if (show) {
        tip->SetText(text.c_str());
        tip->SetTextColor(kTipRed);
        if (icon) icon->SetBkImage(nvrtip::kErrorIcon);
        m_PaintManager.SetTimer(tip, kTimerTip, kTipMs);
    } else {
        tip->SetText("");
        tip->SetTextColor(kTipBlack);
        if (icon) icon->SetBkImage("");
    }
}

LRESULT CNVRPicSnapShotWnd::OnLanguageChanged(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
    LRESULT r = CDialogBase::OnLanguageChanged(uMsg, wParam, lParam, bHandled);  // the skin's texts
    if (m_tTipText) {
        const std::string text = m_bTipIsNvrError && g_pNcGlobal
                                     ? g_pNcGlobal->GetTxtResource(uint32_t(m_tTipText.Number()))
                                     : std::string(LangStrOf(m_tTipText));
        ShowErrorTip(m_byNvrInsId, text, true, m_tTipText, m_bTipIsNvrError != 0);
    }
    return r;
}

void CNVRPicSnapShotWnd::PlaceWaitIcon() {
    CControlUI* wait = m_PaintManager.FindControl("nvrisnapshot_wait_btn");
    CControlUI* view = m_PaintManager.FindControl("nvrpicsnapshotbackground");
    if (!wait || !view) return;
    const RECT rc = view->GetPos();
    const RECT parent = wait->GetParent() ? wait->GetParent()->GetPos() : RECT{};
    const int x = rc.left + (rc.right - rc.left - kWaitSize) / 2, y = rc.top + (rc.bottom - rc.top - kWaitSize) / 2;
    wait->SetFloat(true);
    wait->SetFixedXY(SIZE{x - parent.left, y - parent.top});
    wait->SetFixedWidth(kWaitSize);
    wait->SetFixedHeight(kWaitSize);
    wait->SetPos(RECT{x, y, x + kWaitSize, y + kWaitSize});
}

void CNVRPicSnapShotWnd::SetWaiting(bool on) {
    CControlUI* wait = m_PaintManager.FindControl("nvrisnapshot_wait_btn");
    if (wait) {
        m_PaintManager.KillTimer(wait);
        if (on) {
            PlaceWaitIcon();
            wait->SetBkImage("corvanedesk_wait1.png");
            wait->SetTag(1);
            wait->SetVisible(true);
            m_PaintManager.SetTimer(wait, kTimerWait, kWaitFrameMs);
        } else {
            wait->SetVisible(false);
        }
    }
    if (CControlUI* ok = m_PaintManager.FindControl("nvrsnapshot_ok_btn")) ok->SetEnabled(!on);
    if (CControlUI* cancel = m_PaintManager.FindControl("nvrsnapshot_cancel_btn")) cancel->SetEnabled(!on);
}

void CNVRPicSnapShotWnd::OnTimerNotify(TNotifyUI& msg) {
    const std::string name = msg.pSender ? msg.pSender->GetName().GetData() : "";
    const UINT id = UINT(msg.wParam);
    if (id == kTimerTip && name == "nvrpicsnapshot_errtips") {
        ShowErrorTip(m_byNvrInsId, "", false, CTextNo(), false);
    } else if (id == kTimerSnapLimit && name == "nvrsnapshot_resolution_name") {
        m_PaintManager.KillTimer(msg.pSender);
        ShowErrorTip(m_byNvrInsId, LangStr(50606), true, TextNo(50606), false);
        SetWaiting(false);
    } else if (id == kTimerWait && name == "nvrisnapshot_wait_btn") {
        PlaceWaitIcon();
        const UINT_PTR frame = msg.pSender->GetTag() >= kWaitFrames ? 1 : msg.pSender->GetTag() + 1;
        msg.pSender->SetTag(frame);
        char image[40];
        std::snprintf(image, sizeof image, "corvanedesk_wait%d.png", int(frame));
        msg.pSender->SetBkImage(image);
    }
}
