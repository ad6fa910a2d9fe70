// Initialising disks: the selected disks one after the other, or one whole disk from its
// pane's confirm bar. Each disk gets one partition of its whole capacity, which is then
// formatted; a RAID disk still being built is left alone. Also the RAID recovery and the
// window-wide wait overlay these long operations show.
#include <cstdio>
#include <cstdlib>

#include "client/core/nc_global.h"
#include "client/nvrmgmt/disk/disk_models.h"
#include "client/nvrmgmt/disk/disk_panes.h"
#include "client/nvrmgmt/disk/disk_texts.h"
#include "client/nvrmgmt/disk/nvr_disk_manager_wnd.h"
#include "client/nvrmgmt/tip_style.h"
#include "client/uikit/lang_str.h"
#include "compat/uitk/check_button.h"
#include "nvrlink/core/debug/nclib_log.h"
#include "nvrlink/core/dispatch/disp_interfaces.h"

namespace {

constexpr UINT kYesNoQuestion = MB_YESNO | MB_ICONQUESTION;
constexpr int kAnswerNo = 7;
constexpr UINT kTaskModal = 0x2000;
constexpr uint8_t kNoRaidInit = 200, kFsStandard = 6;
constexpr uint16_t kResultOk = 0, kResultTimeout = 1, kResultRefused = 51;
constexpr char kOverlay[] = "nvrdisk_waitting_wnd";
constexpr char kOverlayText[] = "nvrdiskmgr_waitting_textinfo";
constexpr char kOverlayCartoon[] = "nvrdiskmgr_waitting_cartoon";
constexpr char kOverlayFrame[] = "file='nvrdiskmgr_wait%d.png'";
constexpr char kSelectAll[] = "nvrdisk_select_all";
constexpr char kInitBtn[] = "nvrdiskinitialize_btn";
constexpr char kRaidBtn[] = "nvrdiskraidrecover_btn";
// A pane's user data while the selected disks are initialised: "1" once its disk is done.
constexpr char kPaneDone[] = "1";

using disk_text::Formatted;
using disk_text::N;
// The disk states a whole-disk format partitions anew.
bool IsInitialisable(uint8_t state) { return state == 1 || state == 2 || state == 10 || IsRaidState(state); }

}  // namespace

void CNVRDiskManagerWnd::OnSelectFlag() {
    auto* all = dynamic_cast<CCheckButtonUI*>(m_PaintManager.FindControl(kSelectAll));
    if (!all) return;
    int checked = 0, shown = 0;
    for (int n = 1; n <= kDiskPanes; ++n) {
        auto* box = dynamic_cast<CCheckButtonUI*>(m_PaintManager.FindControl(N("nvrdisk_select_flag", n).c_str()));
        if (!box || !box->IsVisible()) continue;
        ++shown;
        if (box->GetCheck()) ++checked;
    }
    const bool everyOne = shown > 0 && checked == shown;
    if (all->GetCheck() != everyOne) all->SetCheck(everyOne);
    if (CControlUI* init = m_PaintManager.FindControl(kInitBtn)) init->SetEnabled(checked > 0);
}

void CNVRDiskManagerWnd::OnSelectAll() {
    auto* all = dynamic_cast<CCheckButtonUI*>(m_PaintManager.FindControl(kSelectAll));
    if (!all) return;
    for (int n = 1; n <= kDiskPanes; ++n)
        if (auto* box = dynamic_cast<CCheckButtonUI*>(m_PaintManager.FindControl(N("nvrdisk_select_flag", n).c_str())))
            box->SetCheck(all->GetCheck());
    if (CControlUI* init = m_PaintManager.FindControl(kInitBtn)) init->SetEnabled(all->GetCheck());
}

void CNVRDiskManagerWnd::ClearDiskSelection() {
    auto untick = [this](const std::string& name) {
        if (auto* box = dynamic_cast<CCheckButtonUI*>(m_PaintManager.FindControl(name.c_str())); box && box->GetCheck())
            box->SetCheck(false);
    };
    for (int n = 1; n <= kDiskPanes; ++n) untick(N("nvrdisk_select_flag", n));
    untick(kSelectAll);
    if (CControlUI* init = m_PaintManager.FindControl(kInitBtn)) init->SetEnabled(false);
}

void CNVRDiskManagerWnd::OnInitializeBtn() {
    if (ShowMessage(LangStr(50931), LangStr(168), kYesNoQuestion) == kAnswerNo) return;
    for (int n = 1; n <= kDiskPanes; ++n)
        if (CControlUI* p = m_PaintManager.FindControl(N("nvrdiskpane", n).c_str())) p->SetUserData("0");
    NcLogDebug("%s\n", LangStr(50903));
    ShowNvrDiskMgrWaittingCartoon(TextNo(50903));
    m_bSerialInit = true;
    InitialiseNextDisk();
}

int CNVRDiskManagerWnd::FindNextSelectedDisk() {
    for (int n = 1; n <= kDiskPanes; ++n) {
        auto* box = dynamic_cast<CCheckButtonUI*>(m_PaintManager.FindControl(N("nvrdisk_select_flag", n).c_str()));
        CControlUI* pane = m_PaintManager.FindControl(N("nvrdiskpane", n).c_str());
        if (!box || !pane || !box->IsVisible() || !box->GetCheck()) continue;
        if (std::atoi(pane->GetUserData().GetData()) == 0) return n;
    }
    return 0;
}

void CNVRDiskManagerWnd::EndSerialInit(const std::string& text) {
    m_bSerialInit = false;
    HideNvrDiskMgrWaittingCartoon();
    ShowMessage(text.c_str(), LangStr(168), MB_OK | kTaskModal);
}

void CNVRDiskManagerWnd::InitialiseNextDisk() {
    INVRDisp* disp = Disp();
    const int pane = FindNextSelectedDisk();
    if (!pane || !disp) return EndSerialInit(std::string(LangStr(50929)));
    const std::vector<uint8_t> table = m_env.diskTable ? m_env.diskTable(m_byNvrInsId) : std::vector<uint8_t>();
    m_vDisks = ParseDiskTable(table);
    const uint8_t diskId = TagDisk(m_adwPaneTags[size_t(pane - 1)]);
    m_tInitDisk = DiskRecordBytes(table, diskId);
    const TDiskRec disk = FindDisk(m_vDisks, diskId);
    const uint8_t progress = QueryRaidInitProgress(true, disk.byState);
    if (progress != kNoRaidInit) return EndSerialInit(Formatted(LangStr(50886), progress));
    NcLogDebug("initialise disk %d of pane %d\n", diskId, pane);
    const uint32_t whole = disk.dwCapacityMb;
    if (!disk.byId || disp->CreatePartition(diskId, 1, &whole) != 0) EndSerialInit(std::string(LangStr(50930)));
}

uint8_t CNVRDiskManagerWnd::QueryRaidInitProgress(bool ask, uint8_t diskState) {
    INVRDisp* disp = Disp();
    if (!ask || !disp || !IsRaidState(diskState)) return kNoRaidInit;
    uint8_t progress = kNoRaidInit;
    if (disp->QueryRaidInit(&progress) != 0) return kNoRaidInit;
    return progress;
}

void CNVRDiskManagerWnd::ShowDiskFormatConfirm(int pane) {
    ShowConfirmBar(pane, TextNo(50901), kTipWholeDiskFormat, kActionDiskFormat);
}

void CNVRDiskManagerWnd::StartDiskFormat(int pane) {
    INVRDisp* disp = Disp();
    ShowNvrDiskMgrWaittingCartoon(TextNo(50903));
    for (const char* b : {"nvrdisk_system_ok", "nvrdisk_system_cancel"}) ShowCtl(N(b, pane), false);
    const uint8_t diskId = TagDisk(m_adwPaneTags[size_t(pane - 1)]);
    m_vDisks = ParseDiskTable(m_env.diskTable ? m_env.diskTable(m_byNvrInsId) : std::vector<uint8_t>());
    const TDiskRec disk = FindDisk(m_vDisks, diskId);
    if (!disp || !disk.byId) return;
    const uint8_t progress = QueryRaidInitProgress(true, disk.byState);
    CControlUI* icon = m_PaintManager.FindControl(N("nvrdisk_system_info_icon", pane).c_str());
    if (progress != kNoRaidInit) {
        if (icon) {
            m_PaintManager.KillTimer(icon);
            icon->SetBkImage(nvrtip::kErrorIcon);
        }
        HideNvrDiskMgrWaittingCartoon();
        if (CControlUI* tip = m_PaintManager.FindControl(N("nvrdisk_system_info_tips", pane).c_str())) {
            const std::string text = Formatted(LangStr(50886), progress);
            tip->SetText(text.c_str());
            tip->SetToolTip(text.c_str());
            if (auto* label = dynamic_cast<CLabelUI*>(tip)) label->SetTextColor(nvrtip::kErrorColour);
            m_PaintManager.SetTimer(tip, kTimerFormatTipBase + UINT(pane), kFormatTipMs);
        }
        return;
    }
    // A disk in a state that cannot be partitioned gets nothing sent, and the pane comes back
    // rather than leaving the overlay up.
    if (!IsInitialisable(disk.byState)) {
        HideNvrDiskMgrWaittingCartoon();
        return RestoreDiskPane(pane);
    }
    const uint32_t whole = disk.dwCapacityMb;
    NcLogDebug("format the whole disk %d of pane %d\n", diskId, pane);
    if (disp->CreatePartition(diskId, 1, &whole) != 0) {
        HideNvrDiskMgrWaittingCartoon();
        RestoreDiskPane(pane);
        ShowMessage(LangStr(50930), LangStr(168), MB_OK | kTaskModal);
    }
}

bool CNVRDiskManagerWnd::IsRaidRecoverAllowed() {
    if (!m_env.typeCode || !OffersRaidRecovery(m_env.typeCode(m_byNvrInsId))) return false;
    for (const TDiskRec& d : ParseDiskTable(m_env.diskTable ? m_env.diskTable(m_byNvrInsId) : std::vector<uint8_t>()))
        if (d.byState == 8 || IsRaidState(d.byState)) return false;
    return true;
}

void CNVRDiskManagerWnd::OnRaidRecoverBtn() {
    INVRDisp* disp = Disp();
    if (!disp || !IsRaidRecoverAllowed()) return;
    if (disp->RaidRecover() != 0) return;
    ShowNvrDiskMgrWaittingCartoon(TextNo(41181));
}

void CNVRDiskManagerWnd::OnRaidRecoverRes(WPARAM wParam, LPARAM lParam) {
    if (uint8_t(wParam >> 16 & 0xFF) != m_byNvrInsId) return;
    HideNvrDiskMgrWaittingCartoon();
    const uint16_t result = uint16_t(wParam & 0xFFFF);
    std::string text;
    if (result == kResultOk) text = std::string(LangStr(41184));
    if (result == kResultTimeout) text = std::string(LangStr(41185));
    if (result == kResultRefused) {
        const std::string why = g_pNcGlobal ? g_pNcGlobal->GetTxtResource(uint32_t(lParam)) : std::to_string(lParam);
        char buf[512];
        std::snprintf(buf, sizeof buf, LangStr(41183), why.c_str());
        text = buf;
    }
    if (!text.empty()) ShowMessage(text.c_str(), LangStr(168), MB_OK | kTaskModal);
}

void CNVRDiskManagerWnd::RelabelWaitOverlay() {
    CControlUI* text = m_PaintManager.FindControl(kOverlayText);
    if (text && m_tWaitText && IsShown(kOverlay)) text->SetText(LangStrOf(m_tWaitText));
}

void CNVRDiskManagerWnd::ShowNvrDiskMgrWaittingCartoon(CTextNo shown) {
    CControlUI* overlay = m_PaintManager.FindControl(kOverlay);
    if (!overlay) return;
    if (CControlUI* back = m_PaintManager.FindControl("_Skin_Bk_Control_")) {
        const RECT b = back->GetPos();
        overlay->SetFloat(true);
        overlay->SetPos(RECT{b.left + 8, b.top + 30, b.right - 8, b.bottom - 8});
    }
    overlay->SetVisible(true);
    if (CControlUI* text = m_PaintManager.FindControl(kOverlayText)) {
        m_tWaitText = shown;
        text->SetText(LangStrOf(shown));
    }
    if (CControlUI* cartoon = m_PaintManager.FindControl(kOverlayCartoon)) {
        cartoon->SetBkImage("nvrdiskmgr_wait1.png");
        cartoon->SetTag(1);
        m_PaintManager.SetTimer(cartoon, kTimerOverlay, kOverlayFrameMs);
    }
}

void CNVRDiskManagerWnd::HideNvrDiskMgrWaittingCartoon() {
    CControlUI* overlay = m_PaintManager.FindControl(kOverlay);
    if (!overlay) return;
    SetPaneText(kOverlayText, "");
    if (CControlUI* cartoon = m_PaintManager.FindControl(kOverlayCartoon)) {
        cartoon->SetBkImage("nvrdiskmgr_wait1.png");
        cartoon->SetTag(1);
        m_PaintManager.KillTimer(cartoon);
    }
    overlay->SetVisible(false);
}

void CNVRDiskManagerWnd::StepOverlay(CControlUI* cartoon) {
    int frame = int(cartoon->GetTag()) + 1;
    if (frame < 1 || frame > kOverlayFrames) frame = 1;
    cartoon->SetTag(UINT_PTR(frame));
    char image[64];
    std::snprintf(image, sizeof image, kOverlayFrame, frame);
    cartoon->SetBkImage(image);
}

// A creation the initialisation started has ended: a made partition is formatted next, a
// refusal ends the run.
bool CNVRDiskManagerWnd::ContinueInitAfterCreation(const std::string& text, bool success, uint32_t diskId) {
    INVRDisp* disp = Disp();
    int pane = PaneOfDisk(diskId);
    const bool wholeDisk = pane && IsShown(N("nvrdisk_system_info_wnd", pane)) && [&] {
        CControlUI* tip = m_PaintManager.FindControl(N("nvrdisk_system_info_tips", pane).c_str());
        return tip && tip->GetTag() == kTipWholeDiskFormat;
    }();
    if (!m_bSerialInit && !wholeDisk) return false;
    if (!success) {
        if (m_bSerialInit) {
            EndSerialInit(text);
        } else {
            HideNvrDiskMgrWaittingCartoon();
            EndNvrDiskUninstall(m_byNvrInsId, text, false, int(diskId));
        }
        return true;
    }
    m_vParts = ParsePartitionTable(m_env.partitionTable ? m_env.partitionTable(m_byNvrInsId) : std::vector<uint8_t>());
    uint8_t first = 0;
    for (const TPartRec& p : m_vParts)
        if (p.byDiskId == diskId && p.byId) {
            first = p.byId;
            break;
        }
    if (!disp || !first) {
        const std::string failed = std::string(LangStr(50930));
        if (m_bSerialInit) return EndSerialInit(failed), true;
        HideNvrDiskMgrWaittingCartoon();
        EndNvrDiskUninstall(m_byNvrInsId, failed, false, int(diskId));
        return true;
    }
    if (!m_bSerialInit) {
        NcLogDebug("%s\n", LangStr(50903));
        ShowNvrDiskMgrWaittingCartoon(TextNo(50903));
    }
    const uint16_t value = m_bSerialInit ? uint16_t(diskId) : TagBay(m_adwPaneTags[size_t(pane - 1)]);
    disp->FdiskPartition(first, kFsStandard, value);
    return true;
}

// The end of a format during the initialisation of the selected disks: the pane is done and
// the next selected disk follows, or a failure ends the run.
bool CNVRDiskManagerWnd::ContinueInitAfterFormat(const std::string& text, bool success) {
    if (!m_bSerialInit) return false;
    if (!success) return EndSerialInit(text), true;
    if (const int pane = FindNextSelectedDisk())
        if (CControlUI* p = m_PaintManager.FindControl(N("nvrdiskpane", pane).c_str())) p->SetUserData(kPaneDone);
    InitialiseNextDisk();
    return true;
}
