// Unmounting a disk from its pane: the confirm bar takes the place of the pane's title and
// toolbar, OK sends the unmount and waits, and the NVR's answer ends the wait.
#include "client/nvrmgmt/disk/disk_texts.h"
#include "client/nvrmgmt/disk/nvr_disk_manager_wnd.h"
#include "client/uikit/lang_str.h"
#include "nvrlink/core/debug/nclib_log.h"
#include "nvrlink/core/dispatch/disp_interfaces.h"

namespace {

constexpr DWORD kInfoColour = 0xFF000000;
constexpr char kConfirmIcon[] = "playback_toolbar_detail.png";
constexpr char kFirstWaitFrame[] = "file='playback_download_flag_wait1.png' dest='2,2,18,18'";
constexpr UINT kTaskModal = 0x2000;
// What the confirm bar hides of the pane while it shows.
const char* const kPaneHeadCtls[] = {"nvrdisk_base_info_wnd", "nvrdisk_toolbar_wnd", "nvrdisk_ptformat",
                                     "nvrdisk_select_flag",   "nvrdisk_uninstall",   "nvrdisk_creategrouping"};
const char* const kConfirmBtns[] = {"nvrdisk_system_ok", "nvrdisk_system_cancel"};

using disk_text::N;

}  // namespace

// Only swaps visibility: the bar's texts and buttons come from ShowConfirmBar, and RestoreDiskPane
// undoes the swap.
void CNVRDiskManagerWnd::ShowSystemInfoPanel(int pane) {
    ShowCtl(N("nvrdisk_system_info_wnd", pane), true);
    for (const char* c : kPaneHeadCtls) ShowCtl(N(c, pane), false);
}

void CNVRDiskManagerWnd::ShowUnmountConfirm(int pane) { ShowConfirmBar(pane, TextNo(50900), 0, kActionUnmount); }

// Fills the bar but does not show its window; ShowSystemInfoPanel does that. The pane must be 1 to
// kDiskPanes, since pane - 1 indexes m_adwPaneTags.
void CNVRDiskManagerWnd::ShowConfirmBar(int pane, CTextNo question, UINT_PTR tipTag, uint8_t action) {
    if (CControlUI* icon = m_PaintManager.FindControl(N("nvrdisk_system_info_icon", pane).c_str())) {
        icon->SetVisible(true);
        icon->SetBkImage(kConfirmIcon);
    }
    if (CControlUI* tip = m_PaintManager.FindControl(N("nvrdisk_system_info_tips", pane).c_str())) {
        tip->SetVisible(true);
        tip->SetText(LangStrOf(question));
        tip->SetToolTip(LangStrOf(question));
        tip->SetTag(tipTag);
        if (auto* label = dynamic_cast<CLabelUI*>(tip)) label->SetTextColor(kInfoColour);
    }
    // The bar keeps the disk it was opened for: its OK acts only while the pane still shows it.
    const UINT_PTR tag = UINT_PTR(action) << 24 | UINT_PTR(m_byNvrInsId) << 16 | UINT_PTR(pane) << 8 |
                         TagDisk(m_adwPaneTags[size_t(pane - 1)]);
    // Both buttons carry the action in bits 24 to 31, the NVR instance in 16 to 23, the pane in 8
    // to 15 and the disk in the low byte. Disk 3 in pane 2 on instance 1 gives 0x010203 below the
    // action.
    for (const char* b : kConfirmBtns)
        if (CControlUI* c = m_PaintManager.FindControl(N(b, pane).c_str())) {
            c->SetVisible(true);
            c->SetTag(tag);
        }
}

void CNVRDiskManagerWnd::HideAllSystemInfoPanels() {
    for (int n = 1; n <= kDiskPanes; ++n) {
        if (!IsShown(N("nvrdisk_system_info_wnd", n))) continue;
        // RestoreDiskPane leaves the timer alone, so a wait animation started by StartDiskUnmount
        // is stopped here first.
        if (CControlUI* icon = m_PaintManager.FindControl(N("nvrdisk_system_info_icon", n).c_str()))
            m_PaintManager.KillTimer(icon);
        RestoreDiskPane(n);
    }
}

// Of the six head controls that ShowSystemInfoPanel hides, two return unconditionally; the other
// four are left to FillPane.
void CNVRDiskManagerWnd::RestoreDiskPane(int pane) {
    ShowCtl(N("nvrdisk_system_info_wnd", pane), false);
    ShowCtl(N("nvrdisk_base_info_wnd", pane), true);
    ShowCtl(N("nvrdisk_toolbar_wnd", pane), true);
    // The pane's disk controls come back as the disk and the user's rights allow.
    if (pane >= 1 && pane <= kDiskPanes) FillPane(pane);
}

void CNVRDiskManagerWnd::OnSystemInfoOk(int pane, CControlUI* sender) {
    const uint8_t action = uint8_t(sender->GetTag() >> 24);
    // If the pane changed from disk 3 to disk 20 while the bar was open, 3 differs from 20 and the
    // bar closes with nothing sent.
    if (uint8_t(sender->GetTag()) != TagDisk(m_adwPaneTags[size_t(pane - 1)])) return RestoreDiskPane(pane);
    if (action == kActionUnmount) StartDiskUnmount(pane);
    if (action == kActionDiskFormat) StartDiskFormat(pane);
}

void CNVRDiskManagerWnd::StartDiskUnmount(int pane) {
    INVRDisp* disp = Disp();
    const uint32_t tag = m_adwPaneTags[size_t(pane - 1)];
    // Leaving before any control changes keeps the question and its buttons on screen when there
    // is no dispatcher or no disk.
    if (!disp || TagDisk(tag) == 0) return;
    if (CControlUI* icon = m_PaintManager.FindControl(N("nvrdisk_system_info_icon", pane).c_str())) {
        icon->SetTag(1);
        icon->SetBkImage(kFirstWaitFrame);
        m_PaintManager.SetTimer(icon, kTimerUnmountWait, kWaitFrameMs);
    }
    if (CControlUI* tip = m_PaintManager.FindControl(N("nvrdisk_system_info_tips", pane).c_str())) {
        tip->SetVisible(true);
        tip->SetText(LangStr(50902));
        tip->SetToolTip(LangStr(50902));
        if (auto* label = dynamic_cast<CLabelUI*>(tip)) label->SetTextColor(kInfoColour);
    }
    // With OK hidden, the operator cannot send the request a second time during the wait.
    for (const char* b : kConfirmBtns) ShowCtl(N(b, pane), false);
    // The record is looked up when OK is pressed, so it comes from the disk table as it is then,
    // not as it was when the bar opened.
    const auto rec =
        DiskRecordBytes(m_env.diskTable ? m_env.diskTable(m_byNvrInsId) : std::vector<uint8_t>(), TagDisk(tag));
    NcLogDebug("unmount the disk %d in slot %d\n", TagDisk(tag), TagBay(tag));
    disp->UnmountDisk(rec.data(), TagBay(tag));
}

void CNVRDiskManagerWnd::EndNvrDiskUninstall(uint8_t insId, const std::string& text, bool success, int disk) {
    NcLogDebug("EndNvrDiskUninstall  byDiskId = %d success = %d\n", disk, int(success));
    // Another NVR's answer must not touch these panes, because its disk numbers may be the same.
    if (insId != m_byNvrInsId) return;
    int pane = 0;
    // Empty panes hold disk 0, so without the first test an answer for disk 0 would match one of
    // them. The search ends at the first match.
    for (int n = 1; n <= kDiskPanes && !pane; ++n)
        if (TagDisk(m_adwPaneTags[size_t(n - 1)]) != 0 && TagDisk(m_adwPaneTags[size_t(n - 1)]) == disk) pane = n;
    if (!pane) {
        for (int n = 1; n <= kDiskPanes; ++n) RestoreDiskPane(n);
        return;
    }
    if (CControlUI* icon = m_PaintManager.FindControl(N("nvrdisk_system_info_icon", pane).c_str())) {
        m_PaintManager.KillTimer(icon);
        icon->SetBkImage("");
    }
    // The pane comes back after a refusal too, so that the operator can try again.
    RestoreDiskPane(pane);
    if (success) RefreshDiskTables();
    // The caller's text is used for a refusal only; a success has its own message.
    ShowMessage(success ? LangStr(50929) : text.c_str(), LangStr(168), MB_OK | kTaskModal);
}
