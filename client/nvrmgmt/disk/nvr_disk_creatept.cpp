// The create-partition view of a disk pane: how many partitions, their sizes kept within the
// disk, the creation after asking, and its result in the pane.
#include <cstdio>
#include <cstdlib>
#include <strings.h>

#include "client/nvrmgmt/disk/disk_panes.h"
#include "client/nvrmgmt/disk/disk_texts.h"
#include "client/nvrmgmt/disk/nvr_disk_manager_wnd.h"
#include "client/nvrmgmt/tip_style.h"
#include "client/uikit/lang_str.h"
#include "nvrlink/core/debug/nclib_log.h"
#include "nvrlink/core/dispatch/disp_interfaces.h"

namespace {

constexpr char kFirstWaitFrame[] = "file='playback_download_flag_wait1.png' dest='2,2,18,18'";
// MB_YESNO boxes answer with the Win32 codes 6 for yes and 7 for no. 0x2000 below is the
// task-modal flag.
constexpr UINT kYesNoQuestion = MB_YESNO | MB_ICONQUESTION;
constexpr int kAnswerNo = 7;
constexpr UINT kTaskModal = 0x2000;
// No RAID initialisation is running while the progress byte keeps this value.
constexpr uint8_t kNoRaidInit = 200;
constexpr int kCountChoices = 4;

using disk_text::N;
// Builds names that carry two numbers, the partition row first and the pane second: row 2 of pane
// 3 gives nvralarm_creatept2_edit3.
std::string PaneCtl(const char* fmt, int a, int b) {
    char buf[64];
    std::snprintf(buf, sizeof buf, fmt, a, b);
    return buf;
}
using disk_text::Formatted;
// The controls of the create view that take the operator's input; the Create button goes with
// them, so that a running creation is not sent twice.
const char* const kCreateInputs[] = {"nvrdisk_creatept_num", "nvrdisk_creatept_rows", "nvrdisk_creatept_btn"};

}  // namespace

// Looks the disk up in m_vDisks as last parsed, without asking for the table again. The pane
// counts from 1 and must be in range, as it indexes the tags unchecked; OnEditTextChanged takes a
// result of 0 as no usable disk.
uint32_t CNVRDiskManagerWnd::PaneCapacity(int pane) {
    return FindDisk(m_vDisks, TagDisk(m_adwPaneTags[size_t(pane - 1)])).dwCapacityMb;
}

// Returns the pane from 1 to kDiskPanes that shows the disk, or 0 for none. Id 0 is turned away
// first, since it would otherwise match a pane whose tag holds no disk.
int CNVRDiskManagerWnd::PaneOfDisk(uint32_t diskId) {
    if (diskId == 0) return 0;
    for (int n = 1; n <= kDiskPanes; ++n)
        if (TagDisk(m_adwPaneTags[size_t(n - 1)]) == diskId) return n;
    return 0;
}

// Puts the pane's create view back to its first count. The entries are built again only when their
// number is not kCountChoices, so calling this repeatedly adds no duplicates.
void CNVRDiskManagerWnd::FillCreateView(int pane) {
    auto* combo = dynamic_cast<CComboUI*>(m_PaintManager.FindControl(N("nvrdisk_creatept_num_combo", pane).c_str()));
    if (!combo) return;
    if (combo->GetCount() != kCountChoices) {
        combo->RemoveAll();
        for (int k = 1; k <= kCountChoices; ++k) {
            auto* item = new CListLabelElementUI;
            item->SetText(std::to_string(k).c_str());
            combo->Add(item);
        }
    }
    combo->SelectItem(0, false);
    // The remembered index must follow the combo, because OnPartitionCountSelect ignores a pick
    // equal to it. For the same reason the sizes are split here directly and not left to a
    // selection event.
    m_anCountSel[size_t(pane - 1)] = 0;
    SplitPartitionSizes(pane, TagDisk(m_adwPaneTags[size_t(pane - 1)]), 0);
}

// Makes a new plan for the pane from a freshly read disk table and fills the rows from it, so
// sizes typed before are lost. Rows past the plan's count are hidden.
void CNVRDiskManagerWnd::SplitPartitionSizes(int pane, uint8_t diskId, int countIndex) {
    if (pane < 1 || pane > kDiskPanes || !Disp()) return;
    m_vDisks = ParseDiskTable(m_env.diskTable ? m_env.diskTable(m_byNvrInsId) : std::vector<uint8_t>());
    // The leading :: is needed: inside the class the plain name would find this method and not the
    // free function that computes the plan.
    const TPartitionPlan plan = ::SplitPartitionSizes(FindDisk(m_vDisks, diskId).dwCapacityMb, countIndex);
    // The stored plan is what counts from here on: later edits change it and CreatePartitions
    // sends its sizes, not the texts of the edits.
    m_aPlans[size_t(pane - 1)] = plan;
    for (int r = 1; r <= kPlanRows; ++r) {
        const bool used = r <= plan.nCount;
        CControlUI* label = m_PaintManager.FindControl(PaneCtl("nvrdisk_creatept%d_Index%d", r, pane).c_str());
        auto* edit =
            dynamic_cast<CEditUI*>(m_PaintManager.FindControl(PaneCtl("nvralarm_creatept%d_edit%d", r, pane).c_str()));
        if (label) {
            label->SetText((std::string(LangStr(50814)) + " " + std::to_string(r)).c_str());
            label->SetVisible(used);
        }
        if (!edit) continue;
        edit->SetVisible(used);
        if (!used) continue;
        const int64_t mb = plan.sizes[size_t(r - 1)];
        // The last row holds what the other rows leave, so it is read-only and shows the text of
        // PlanSizeText in place of a bare number.
        const bool last = r == plan.nCount;
        edit->SetEnabled(!last);
        edit->SetNumberOnly(!last);
        // Editable rows show whole GB while the tag keeps the MB: 307200 MB shows as 300, and 1500
        // MB shows as 1 with 1500 in the tag.
        edit->SetText(last ? PlanSizeText(mb).c_str() : std::to_string(mb / 1024).c_str());
        edit->SetTag(UINT_PTR(mb > 0 ? mb : 0));
    }
}

// Splits again only when the count really changes. Picking the same entry once more returns early
// and so keeps the sizes already typed.
void CNVRDiskManagerWnd::OnPartitionCountSelect(const std::string& name, CControlUI* sender) {
    const int pane = DiskPaneOfName(name, "nvrdisk_creatept_num_combo");
    auto* combo = dynamic_cast<CComboUI*>(sender);
    if (!pane || !combo) return;
    const int sel = combo->GetCurSel();
    if (sel < 0 || sel == m_anCountSel[size_t(pane - 1)]) return;
    m_anCountSel[size_t(pane - 1)] = sel;
    SplitPartitionSizes(pane, TagDisk(m_adwPaneTags[size_t(pane - 1)]), sel);
}

// Takes the text changes of the quota edits as well as of the partition rows; the two quota names
// are passed on before any pane is looked for. A partition edit is fitted into the plan, and the
// last row is then shown with the new rest.
void CNVRDiskManagerWnd::OnEditTextChanged(const std::string& name, CControlUI* sender) {
    if (name == "nvr_quota_disk_record_edit" || name == "nvr_quota_disk_picture_edit")
        return OnQuotaEditChanged(name, sender);
    int pane = 0, row = 0;
    // Both loops stop once pane is set, so row keeps the value that belongs to the matching name.
    // The comparison ignores case.
    for (int n = 1; n <= kDiskPanes && !pane; ++n)
        for (int r = 1; r <= kPlanRows && !pane; ++r)
            if (strcasecmp(name.c_str(), PaneCtl("nvralarm_creatept%d_edit%d", r, n).c_str()) == 0) pane = n, row = r;
    if (!pane || !Disp()) return;
    const uint32_t capacity = PaneCapacity(pane);
    TPartitionPlan& plan = m_aPlans[size_t(pane - 1)];
    // Only rows before the last can be edited, so a plan of one partition has none. Should setting
    // the last row's text below raise this event again, it ends here, because its row equals
    // nCount.
    if (!capacity || plan.nCount < 2 || row >= plan.nCount) return;
    const int64_t typed = std::atoll(sender->GetText().GetData());
    // SetPlanRow counts rows from 0 and works in the GB the operator typed; its result is the
    // value the plan has kept.
    const int64_t kept = SetPlanRow(plan, capacity, row - 1, typed);
    // An emptied edit reads as 0. If 0 is also what was kept, the numbers agree, and without the
    // IsEmpty test the field would stay blank.
    if (kept != typed || sender->GetText().IsEmpty()) sender->SetText(std::to_string(kept).c_str());
    sender->SetTag(UINT_PTR(plan.sizes[size_t(row - 1)]));
    const int64_t rest = plan.sizes[size_t(plan.nCount - 1)];
    if (CControlUI* last =
            m_PaintManager.FindControl(PaneCtl("nvralarm_creatept%d_edit%d", plan.nCount, pane).c_str())) {
        last->SetText(PlanSizeText(rest).c_str());
        // The tag is unsigned, so a negative rest is stored as 0 and does not wrap to a huge size.
        last->SetTag(UINT_PTR(rest > 0 ? rest : 0));
    }
}

void CNVRDiskManagerWnd::OnCreatePartitionBtn(int pane) {
    if (ShowMessage(LangStr(50931), LangStr(168), kYesNoQuestion) == kAnswerNo) return;
    const uint8_t diskId = TagDisk(m_adwPaneTags[size_t(pane - 1)]);
    if (diskId) CreatePartitions(diskId, pane);
}

// Checks the disk as it stands now, then locks the pane's inputs, then sends the plan. Both
// refusals come before the waiting picture starts, so none is left running after them.
void CNVRDiskManagerWnd::CreatePartitions(uint8_t diskId, int pane) {
    INVRDisp* disp = Disp();
    if (!disp) return;
    m_vDisks = ParseDiskTable(m_env.diskTable ? m_env.diskTable(m_byNvrInsId) : std::vector<uint8_t>());
    const TDiskRec disk = FindDisk(m_vDisks, diskId);
    if (IsRaidState(disk.byState)) {
        uint8_t progress = kNoRaidInit;
        // Creation is held back only when the query succeeds and reports a running initialisation;
        // the tip then shows its progress in the error style.
        if (disp->QueryRaidInit(&progress) == 0 && progress != kNoRaidInit)
            return ShowCreatePartitionTip(m_byNvrInsId, Formatted(LangStr(50886), progress), true, pane, false);
    }
    const TPartitionPlan& plan = m_aPlans[size_t(pane - 1)];
    if (disk.byId) {
        // A plan the NVR cannot make is refused here, also one whose last row the other rows
        // have left with nothing.
        if (const int row = CheckPartitionPlan(plan, disk.dwCapacityMb)) {
            ShowMessage(Formatted(LangStr(41176), row).c_str(), LangStr(168), MB_OK | kTaskModal);
            return;
        }
    }
    for (const char* c : kCreateInputs) ShowCtl(N(c, pane), false);
    if (CControlUI* icon = m_PaintManager.FindControl(N("nvrdisk_icreatept_erricon", pane).c_str())) {
        // The icon's timer runs until OnCreatePartitionRes or a hiding call of
        // ShowCreatePartitionTip kills it.
        icon->SetTag(1);
        icon->SetBkImage(kFirstWaitFrame);
        m_PaintManager.SetTimer(icon, kTimerCreateWait, kWaitFrameMs);
    }
    if (CControlUI* tip = m_PaintManager.FindControl(N("nvrdisk_icreatept_errtips", pane).c_str())) {
        // An earlier result may have left its tip timer running; it must not run out while the
        // waiting text is up.
        m_PaintManager.KillTimer(tip, kTimerCreateTipBase + UINT(pane));
        tip->SetText(LangStr(50887));
        tip->SetToolTip(LangStr(50887));
        tip->SetVisible(true);
        if (auto* label = dynamic_cast<CLabelUI*>(tip)) label->SetTextColor(nvrtip::kInfoColour);
    }
    NcLogDebug("%s\n", LangStr(50887));
    // Sizes go out in MB. The array starts as zeros, so with two partitions the entries after the
    // second are sent as 0.
    uint32_t sizes[kPlanRows] = {};
    for (int r = 0; r < plan.nCount; ++r) sizes[r] = uint32_t(plan.sizes[size_t(r)]);
    disp->CreatePartition(diskId, uint8_t(plan.nCount), sizes);
}

// Ends the waiting state that CreatePartitions began. Results of another NVR are dropped, and a
// result that ContinueInitAfterCreation takes as its own goes no further.
void CNVRDiskManagerWnd::OnCreatePartitionRes(uint8_t insId, const std::string& text, bool success, uint32_t diskId) {
    if (insId != m_byNvrInsId) return;
    if (ContinueInitAfterCreation(text, success, diskId)) return;
    HideNvrDiskMgrWaittingCartoon();
    const int pane = PaneOfDisk(diskId);
    if (!pane) {
        // No pane shows this disk now, so the tips of all panes are cleared, which also stops
        // their waiting pictures and brings their inputs back.
        for (int n = 1; n <= kDiskPanes; ++n) ShowCreatePartitionTip(insId, "", false, n, false);
        return;
    }
    if (CControlUI* icon = m_PaintManager.FindControl(N("nvrdisk_icreatept_erricon", pane).c_str())) {
        // The timer has to stop here, since ShowCreatePartitionTip kills it only when hiding; a
        // further tick could paint a waiting frame over the result icon.
        m_PaintManager.KillTimer(icon, kTimerCreateWait);
        icon->SetBkImage("");
    }
    ShowCreatePartitionTip(insId, text, true, pane, success);
    // Asked for before the message box, which holds this method until the operator answers.
    if (success) RefreshDiskTables();
    ShowMessage(text.c_str(), LangStr(168), MB_OK | kTaskModal);
}

// Shows or clears the pane's result. Tip and inputs exclude each other: showing the text hides the
// inputs and starts the tip timer, and hiding it shows them again. With isInfo the information
// colour and icon are used, otherwise the error ones.
void CNVRDiskManagerWnd::ShowCreatePartitionTip(uint8_t insId, const std::string& text, bool show, int pane,
                                                bool isInfo) {
    if (insId != m_byNvrInsId || pane < 1 || pane > kDiskPanes) return;
    CControlUI* tip = m_PaintManager.FindControl(N("nvrdisk_icreatept_errtips", pane).c_str());
    CControlUI* icon = m_PaintManager.FindControl(N("nvrdisk_icreatept_erricon", pane).c_str());
    if (!tip) return;
    auto* label = dynamic_cast<CLabelUI*>(tip);
    // Killed on every call, so that a new text gets the full kCreateTipMs and a cleared tip has no
    // timer left. The id includes the pane number, which keeps the panes apart.
    m_PaintManager.KillTimer(tip, kTimerCreateTipBase + UINT(pane));
    tip->SetText(show ? text.c_str() : "");
    tip->SetToolTip(show ? text.c_str() : "");
    tip->SetVisible(show);
    if (label) label->SetTextColor(show && !isInfo ? nvrtip::kErrorColour : nvrtip::kInfoColour);
    if (icon) {
        if (!show) m_PaintManager.KillTimer(icon, kTimerCreateWait);
        icon->SetBkImage(show ? (isInfo ? nvrtip::kInfoIcon : nvrtip::kErrorIcon) : "");
    }
    for (const char* c : kCreateInputs) ShowCtl(N(c, pane), !show);
    if (show) m_PaintManager.SetTimer(tip, kTimerCreateTipBase + UINT(pane), kCreateTipMs);
}
