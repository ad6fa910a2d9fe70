// The record-use view of a disk pane: one switch per partition telling whether the NVR records
// on it. A click checks the partition's state, asks the NVR whether a recording partition is
// busy before taking it away, and sends the changed partition entry; the pane waits for the
// answer and shows the new state when the NVR's partition table changes.
#include <cstdio>
#include <cstring>
#include <strings.h>

#include "client/core/nc_global.h"
#include "client/nvrmgmt/disk/disk_texts.h"
#include "client/nvrmgmt/disk/nvr_disk_manager_wnd.h"
#include "client/nvrmgmt/tip_style.h"
#include "client/uikit/lang_str.h"
#include "compat/uitk/check_button.h"
#include "nvrlink/core/debug/nclib_log.h"
#include "nvrlink/core/dispatch/disp_interfaces.h"

namespace {

constexpr char kFirstWaitFrame[] = "file='playback_download_flag_wait1.png' dest='2,2,18,18'";
constexpr uint16_t kResultOk = 0, kResultTimeout = 1, kResultRefused = 51;
// The partition entry's fields the switch reads and changes.
constexpr size_t kPartDisk = 2, kPartState = 3, kPartRecording = 145;
// The partition states a record-use change is allowed in, and the disk state that refuses it.
constexpr uint8_t kPartStateFree = 3, kPartStateRecordable = 10, kDiskStateDamaged = 3;

// The text of a partition state in the refusal.
struct TPartStateText {
    uint8_t state;
    CTextNo text;
};
constexpr TPartStateText kPartStateTexts[] = {
    {0, TextNo(50894)}, {1, TextNo(50895)}, {2, TextNo(50896)}, {3, TextNo(50897)}, {10, TextNo(50898)}};
constexpr CTextNo kPartStateOther = TextNo(50899);

using disk_text::N;
// Builds the check box name with the partition row first and the pane second: row 2 in pane 1 is
// "nvrdisk_recorduse2_check1". OnRecordUseCheck compares clicked names with the same result, so
// both must use this one helper.
std::string Check(int part, int pane) {
    return "nvrdisk_recorduse" + std::to_string(part) + "_check" + std::to_string(pane);
}

// Searches the table in order, so state 1 gives text 50895; a state that has no row, such as 7,
// falls through to kPartStateOther.
CTextNo GetPartitionStateText(uint8_t state) {
    for (const TPartStateText& t : kPartStateTexts)
        if (t.state == state) return t.text;
    return kPartStateOther;
}

}  // namespace

// Redraws the rows of pane n, which counts from 1, out of m_vParts. The boxes take their check
// from the stored table and not from the last click, so a refused click is undone by drawing
// again.
void CNVRDiskManagerWnd::FillRecordView(int n, const TDiskRec& disk) {
    const std::vector<TPartRec> rows = PaneRows(disk, m_vParts);
    const bool waiting = m_abRecordUseWait[size_t(n - 1)];
    for (int k = 1; k <= kPanePartitions; ++k) {
        auto* box = dynamic_cast<CCheckButtonUI*>(m_PaintManager.FindControl(Check(k, n).c_str()));
        if (!box) continue;
        // Rows beyond the disk's partitions and entries with id 0 count as empty; testing k
        // against the size first keeps the index in range.
        const bool has = k <= int(rows.size()) && rows[size_t(k - 1)].byId;
        // The parent is hidden rather than the box, which takes the whole row away. A pane waiting
        // for an answer keeps its rows hidden even if it is redrawn meanwhile.
        if (CControlUI* row = box->GetParent()) row->SetVisible(has && !waiting);
        if (!has) continue;
        const TPartRec& p = rows[size_t(k - 1)];
        // The tag carries the partition id to OnRecordUseCheck, which has only the control's name
        // to start from.
        box->SetTag(p.byId);
        box->SetText((DriveLetter(p.byId) + ": " + DiskSizeText(p.dwTotalMb)).c_str());
        box->SetCheck(p.byRecording == 1);
    }
}

void CNVRDiskManagerWnd::OnRecordUseCheck(const std::string& name) {
    for (int n = 1; n <= kDiskPanes; ++n)
        for (int k = 1; k <= kPanePartitions; ++k) {
            // The name is matched without regard to case, and the loop indices that produce it
            // give the pane and the row.
            if (strcasecmp(name.c_str(), Check(k, n).c_str()) != 0) continue;
            const uint32_t tag = m_adwPaneTags[size_t(n - 1)];
            CControlUI* box = m_PaintManager.FindControl(Check(k, n).c_str());
            if (TagDisk(tag) && box) SwitchPartitionRecordUse(TagDisk(tag), uint8_t(box->GetTag()), n);
            return;
        }
}

// Checks run from cheap to costly: the partition's state, the disk's state, then the busy query to
// the NVR, which is made only when recording is being switched off. Each refusal redraws the pane
// and sends nothing.
void CNVRDiskManagerWnd::SwitchPartitionRecordUse(uint8_t diskId, uint8_t partId, int pane) {
    if (m_byNvrInsId == 0 || m_byNvrInsId == 255) return;
    INVRDisp* disp = Disp();
    if (!disp) return;
    // Both tables are taken anew before deciding, so the checks don't rest on what the pane last
    // drew; the members are updated too, which lets a later redraw show the same data.
    m_vDisks = ParseDiskTable(m_env.diskTable ? m_env.diskTable(m_byNvrInsId) : std::vector<uint8_t>());
    const std::vector<uint8_t> table =
        m_env.partitionTable ? m_env.partitionTable(m_byNvrInsId) : std::vector<uint8_t>();
    m_vParts = ParsePartitionTable(table);
    const TDiskRec disk = FindDisk(m_vDisks, diskId);
    // The partition's entry as the NVR sent it; the last one that matches counts.
    std::array<uint8_t, kPartRecLen> rec{};
    bool found = false;
    // Byte 0 of the table is the entry count. It is capped at kPartTableRecs, and an empty table
    // counts as 0 so that byte 0 is not read.
    const size_t count = table.empty() ? 0 : std::min<size_t>(table[0], kPartTableRecs);
    // Entries start at byte 2, so entry k covers 2 + k * kPartRecLen up to 2 + (k + 1) *
    // kPartRecLen. An entry cut off by the end of the table ends the search.
    for (size_t k = 0; k < count && 2 + (k + 1) * kPartRecLen <= table.size(); ++k) {
        const uint8_t* e = &table[2 + k * kPartRecLen];
        if (e[0] == partId && e[kPartDisk] == diskId) {
            // The whole entry is copied because the whole entry is sent back: only the recording
            // byte changes and the other fields return as the NVR gave them.
            std::memcpy(rec.data(), e, kPartRecLen);
            found = true;
        }
    }
    if (!found || !disk.byId) return FillPane(pane);
    const uint8_t state = rec[kPartState];
    if (state != kPartStateFree && state != kPartStateRecordable) {
        char text[256];
        std::snprintf(text, sizeof text, LangStr(50890), LangStrOf(GetPartitionStateText(state)));
        ShowRecordUseTip(m_byNvrInsId, text, true, pane);
        return FillPane(pane);
    }
    if (disk.byState == kDiskStateDamaged) {
        ShowRecordUseTip(m_byNvrInsId, std::string(LangStr(50891)), true, pane);
        return FillPane(pane);
    }
    // A value other than 1 counts as off and becomes 1 without a busy query. A value of 1 becomes
    // 0 only after IsPartitionBusy has said no.
    if (rec[kPartRecording] != 1) {
        rec[kPartRecording] = 1;
    } else if (IsPartitionBusy(partId)) {
        ShowRecordUseTip(m_byNvrInsId, std::string(LangStr(50892)), true, pane);
        return FillPane(pane);
    } else {
        rec[kPartRecording] = 0;
    }
    // Set before the request goes out. While it is set, FillRecordView keeps the rows hidden and
    // ShowRecordUseTip leaves the icon alone; OnModifyPartitionRes clears it.
    m_abRecordUseWait[size_t(pane - 1)] = true;
    // All rows of the pane go, not just the clicked one, so no second switch can be clicked there
    // while a change is out.
    for (int k = 1; k <= kPanePartitions; ++k)
        if (CControlUI* box = m_PaintManager.FindControl(Check(k, pane).c_str()))
            if (CControlUI* row = box->GetParent()) row->SetVisible(false);
    if (CControlUI* icon = m_PaintManager.FindControl(N("nvrdisk_recorduse_erricon", pane).c_str())) {
        icon->SetBkImage(kFirstWaitFrame);
        // Tag 1 goes with the first frame's picture, set just above.
        icon->SetTag(1);
        m_PaintManager.SetTimer(icon, kTimerRecordUseWait, kWaitFrameMs);
    }
    if (CControlUI* tip = m_PaintManager.FindControl(N("nvrdisk_recorduse_errtips", pane).c_str())) {
        // Stops the timer an earlier refusal may have started under this id, so that it cannot run
        // out during the wait.
        m_PaintManager.KillTimer(tip, kTimerRecordTipBase + UINT(pane));
        tip->SetText(LangStr(41181));
        tip->SetToolTip(LangStr(41181));
        if (auto* label = dynamic_cast<CLabelUI*>(tip)) label->SetTextColor(nvrtip::kInfoColour);
    }
    NcLogDebug("record use of partition %d on disk %d: %d\n", partId, diskId, rec[kPartRecording]);
    // The pane number travels with the request and comes back in the answer, where it picks the
    // pane to update.
    disp->ModifyPartition(rec.data(), uint16_t(pane));
}

// Asks the NVR directly and reads the result from the out value, where only 1 means busy. A failed
// query is logged and answers false, as does a missing dispatcher.
bool CNVRDiskManagerWnd::IsPartitionBusy(uint8_t partId) {
    INVRDisp* disp = Disp();
    uint32_t busy = 0;
    if (!disp) return false;
    if (disp->GetPtIsBusy(partId, &busy) != 0) {
        NcLogError("query whether partition %d is busy failed\n", partId);
        return false;
    }
    return busy == 1;
}

// Shows or clears the pane's tip. A tip for another NVR or a pane outside 1 to kDiskPanes is
// dropped.
void CNVRDiskManagerWnd::ShowRecordUseTip(uint8_t insId, const std::string& text, bool show, int pane) {
    if (insId != m_byNvrInsId || pane < 1 || pane > kDiskPanes) return;
    CControlUI* tip = m_PaintManager.FindControl(N("nvrdisk_recorduse_errtips", pane).c_str());
    CControlUI* icon = m_PaintManager.FindControl(N("nvrdisk_recorduse_erricon", pane).c_str());
    if (!tip) return;
    // The old timer goes first, so a new text gets its full kFormatTipMs. Adding the pane to the
    // base gives each pane its own timer id.
    m_PaintManager.KillTimer(tip, kTimerRecordTipBase + UINT(pane));
    auto* label = dynamic_cast<CLabelUI*>(tip);
    tip->SetText(show ? text.c_str() : "");
    tip->SetToolTip(show ? text.c_str() : "");
    if (label) label->SetTextColor(show ? nvrtip::kErrorColour : nvrtip::kInfoColour);
    // During a wait the icon carries the animation, so only the text and colour change then.
    if (icon && !m_abRecordUseWait[size_t(pane - 1)]) icon->SetBkImage(show ? nvrtip::kErrorIcon : "");
    if (show) m_PaintManager.SetTimer(tip, kTimerRecordTipBase + UINT(pane), kFormatTipMs);
}

// The low word of wParam is the result and bits 16 to 23 are the NVR: 0x00050033 is result 51 from
// NVR 5.
void CNVRDiskManagerWnd::OnModifyPartitionRes(WPARAM wParam, uint32_t pane, uint32_t code, const uint8_t*) {
    const uint16_t result = uint16_t(wParam & 0xFFFF);
    if (uint8_t(wParam >> 16 & 0xFF) != m_byNvrInsId || pane < 1 || pane > uint32_t(kDiskPanes)) return;
    const int n = int(pane);
    if (!m_PaintManager.FindControl(N("nvrdiskpane", n).c_str())) return;
    // Must come before the tip and the redraw below: with the flag still set, the error icon would
    // be skipped and the rows would stay hidden.
    m_abRecordUseWait[size_t(n - 1)] = false;
    if (CControlUI* icon = m_PaintManager.FindControl(N("nvrdisk_recorduse_erricon", n).c_str())) {
        // The timer stops before the picture is cleared, so no later tick can put a frame back.
        m_PaintManager.KillTimer(icon);
        icon->SetBkImage("");
    }
    SetPaneText(N("nvrdisk_recorduse_errtips", n), "", true);
    if (result == kResultTimeout) ShowRecordUseTip(m_byNvrInsId, std::string(LangStr(50893)), true, n);
    // For a refusal the code is itself the number of the text to show; without the global object
    // its digits are shown instead.
    if (result == kResultRefused)
        ShowRecordUseTip(m_byNvrInsId, g_pNcGlobal ? g_pNcGlobal->GetTxtResource(code) : std::to_string(code), true, n);
    // The check boxes come back; after a success the partition table's notice shows the new
    // state.
    FillPane(n);
}
