// The advanced page of the disk manager: how the NVR spreads recording over its disks. In
// disk-group mode the page edits which cameras record into each of 16 groups; in quota mode
// each camera's recording quota. Both tables are read from the NVR, edited in working copies
// and written back on apply; a write that fails or is declined puts back the copy last
// accepted. A change of mode restarts the NVR after the operator agrees. The per-disk panel
// moves one disk into a group.
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "client/core/nc_global.h"
#include "client/nvrmgmt/disk/disk_models.h"
#include "client/nvrmgmt/disk/disk_texts.h"
#include "client/nvrmgmt/disk/nvr_disk_manager_wnd.h"
#include "client/uikit/lang_str.h"
#include "compat/uitk/check_button.h"
#include "compat/uitk/notify_types.h"
#include "nvrlink/core/data/nclib_data.h"
#include "nvrlink/core/debug/nclib_log.h"
#include "nvrlink/core/dispatch/disp_interfaces.h"

namespace {

// The NVR versions that keep disk groups, and those of the set I and J models.
constexpr uint16_t kVerDiskGroups = 12818, kVerGroupsIJ = 12829, kVerAdvancedC = 12828;
constexpr int kGroupText = 50914, kModeQuestion = 50924, kCaption = 168;
constexpr UINT kQuestionFlags = MB_YESNO | MB_ICONQUESTION | 0x2000;
// The Win32 code for yes; ConfirmModeChange treats every other answer as a refusal.
constexpr int kAnswerYes = 6;
// Longest error text in bytes, and also the limit for the mode question.
constexpr size_t kErrorTextMax = 1024;
// The channel record of the cache: device, channel byte, name and display number.
constexpr size_t kChnDevAt = 0, kChnByteAt = 5, kChnNameAt = 26, kChnNameLen = 33, kChnDisplayAt = 62;
constexpr uint32_t kDeviceTagKind = 6;
// The largest signed 32-bit number, the same limit that ShowDeviceQuota gives the edits as
// maxnumber.
constexpr uint32_t kMaxQuotaGb = 2147483647u;

constexpr char kGroupCombo[] = "nvr_diskgroup_index_combo", kDeviceList[] = "nvrdisk_diskgroup_ipc_list",
               kCheckAll[] = "nvrdisk_diskgroup_ipc_list_checkall", kQuotaCombo[] = "nvr_quota_ipc_combo",
               kRecordEdit[] = "nvr_quota_disk_record_edit", kPictureEdit[] = "nvr_quota_disk_picture_edit",
               kAdvancedTip[] = "nvrdiskadvancedinfo_tips", kPanel[] = "nvrdisk_creategroup_wnd",
               kPanelTips[] = "nvrdisk_creategroup_tips";
// ShowStorageMode hides these labels whenever it shows the quota mode.
const char* const kPictureLabels[] = {"nvr_quota_disk_picused_name_ctrl", "nvr_quota_disk_picused_name_split",
                                      "nvr_quota_disk_picture_name_ctrl", "nvr_quota_disk_picture_name_split"};

// Falls back to the bare code in decimal when the global text source is not set up, so the
// operator still sees something.
std::string ErrorText(int code) {
    const std::string text = g_pNcGlobal ? g_pNcGlobal->GetTxtResource(uint32_t(code)) : std::to_string(code);
    return text.substr(0, kErrorTextMax);
}
// The two helpers undo the tag packing of DeviceItems: 0x06020503 gives device 5 and channel 3.
int TagDevice(UINT_PTR tag) { return int((tag >> 8) & 0xFF); }
uint8_t TagChannel(UINT_PTR tag) { return uint8_t(tag & 0xFF); }

}  // namespace

// Builds one entry per channel the NVR's cache knows, for both the group list and the quota combo.
// The list is made anew on each call, so the online pictures are as current as the cache; without
// a cache it is empty.
std::vector<CNVRDiskManagerWnd::TDeviceItem> CNVRDiskManagerWnd::DeviceItems() {
    std::vector<TDeviceItem> out;
    CNCLibData* lib = m_env.lib ? m_env.lib(m_byNvrInsId) : nullptr;
    if (!lib) return out;
    const int count = lib->GetMaxChnNum();
    // The channel number is passed as one byte, so the loop ends at 256; beyond that the numbers
    // would wrap and repeat the first channels.
    for (int no = 0; no < count && no < 256; ++no) {
        uint8_t rec[NCLIB_ENCCHN_ITEM] = {};
        // Only a result of 1 means the record was filled; other channel numbers are skipped, so
        // the position in the list is not the channel number.
        if (lib->GetEncChnByNo(uint8_t(no), rec) != 1) continue;
        // Starts as offline, which is what shows if the query leaves the value alone.
        uint32_t online = 0;
        lib->GetDvsOnline(rec[kChnDevAt], &online);
        char label[96], text[192];
        // The name field need not end in a zero byte, so its length is limited to kChnNameLen.
        // Display number 7 with the name Gate becomes "07 Gate".
        std::snprintf(label, sizeof label, "%.2d %s", rec[kChnDisplayAt],
                      std::string(reinterpret_cast<const char*>(rec + kChnNameAt),
                                  strnlen(reinterpret_cast<const char*>(rec + kChnNameAt), kChnNameLen))
                          .c_str());
        std::snprintf(text, sizeof text, "{x %d}{i %s}{x %d} %s", 0,
                      online ? "playback_camera_online.png" : "playback_camera_offline.png", 0, label);
        // One byte each, from the top: kind, NVR, device, channel. Kind 6, NVR 2, device 5 and
        // channel 3 give 0x06020503.
        const UINT_PTR tag = UINT_PTR(kDeviceTagKind) << 24 | UINT_PTR(m_byNvrInsId) << 16 |
                             UINT_PTR(rec[kChnDevAt]) << 8 | rec[kChnByteAt];
        out.push_back({text, tag});
    }
    return out;
}

// Hides the advanced tab button and the grouping buttons of the panes on NVRs that do not offer
// the page. It does not show them again for one that does.
void CNVRDiskManagerWnd::UpdateAdvancedAvailability() {
    CNCLibData* lib = m_env.lib ? m_env.lib(m_byNvrInsId) : nullptr;
    if (!lib) return;
    const uint16_t ver = lib->GetNvrVersion();
    const int32_t type = m_env.typeCode ? m_env.typeCode(m_byNvrInsId) : -1;
    const bool registerKind16 = lib->IsRegisterKind16();
    // Models of the sets A and B keep disk groups only when they are of set C too.
    const bool setC = InNvrModelSet(kNvrSet_IsModelSetC, type);
    const bool setAB = InNvrModelSet(kNvrSet_IsModelSetA, type) || InNvrModelSet(kNvrSet_IsModelSetB, type);
    // Two ways lead to the page: version 12818 or later without register kind 16, or set C from
    // 12829 on. A set A model at 12820 passes the first way, yet the next line still hides the
    // page unless the model is in set C too.
    const bool offered = (ver >= kVerDiskGroups && !registerKind16) || (setC && ver > kVerAdvancedC);
    if (offered && (!setAB || setC)) return;
    ShowCtl("nvrdiskmode_advanced", false);
    for (int n = 1; n <= kDiskPanes; ++n) ShowCtl("nvrdisk_creategrouping_pane" + std::to_string(n), false);
}

// Decides whether the tables may be asked for at all, by a rule of its own beside the one for the
// buttons.
bool CNVRDiskManagerWnd::KeepsDiskGroups() {
    CNCLibData* lib = m_env.lib ? m_env.lib(m_byNvrInsId) : nullptr;
    if (!lib || lib->GetNvrVersion() < kVerDiskGroups) return false;
    const int32_t type = m_env.typeCode ? m_env.typeCode(m_byNvrInsId) : -1;
    const bool setIJ = InNvrModelSet(kNvrSet_IsModelSetJ, type) || InNvrModelSet(kNvrSet_IsModelSetI, type);
    return !(setIJ && (lib->GetNvrVersion() < kVerGroupsIJ || !InNvrModelSet(kNvrSet_IsModelSetC, type)));
}

// Fetches both tables and then runs the given step. The step also runs when nothing can be read or
// a read fails, so it must cope with the tables as they were.
void CNVRDiskManagerWnd::ReadDiskGroupTables(std::function<void()> then) {
    INVRDisp* disp = Disp();
    if (!disp || !KeepsDiskGroups()) {
        if (then) then();
        return;
    }
    struct TRead {
        TNvrDiskGroupTable groups;
        TNvrDiskQuotaTable quotas;
        int groupsRc = 0, quotasRc = 0;
    };
    // Shared by the two lambdas below, so it lives until the answer has run, even if this method
    // has returned by then.
    auto r = std::make_shared<TRead>(TRead{m_tDiskGroupTb, m_tDiskQuotaTb});
    // Touches just the dispatcher and the shared buffers; members and controls are left to the
    // answer step.
    auto read = [disp, r] {
        r->groupsRc = disp->GetNvrDiskGroupTable(r->groups.data());
        r->quotasRc = disp->GetNvrDiskQuotaTable(r->quotas.data());
    };
    auto answer = [this, r, then] {
        --m_nGroupReads;
        ShowGroupReadState();
        // The tables are judged separately: if one fails, its error is shown and its old copy
        // stays, while the other is still taken. Taking a table sets the working and the saved
        // copy together, which drops edits not yet applied.
        if (r->groupsRc)
            ShowStatusTip(m_byNvrInsId, ErrorText(r->groupsRc), true);
        else
            m_tDiskGroupTb = m_tDiskGroupTbSaved = r->groups;
        if (r->quotasRc)
            ShowStatusTip(m_byNvrInsId, ErrorText(r->quotasRc), true);
        else
            m_tDiskQuotaTb = m_tDiskQuotaTbSaved = r->quotas;
        if (then) then();
    };
    ++m_nGroupReads;
    ShowGroupReadState();
    AskOrRunHere(read, answer);
}

// Brings the page in line with the requests under way. It must follow each change of the read and
// write counters, as the sign and the locking are worked out anew from them.
void CNVRDiskManagerWnd::ShowGroupReadState() {
    const bool busy = AsksDiskGroups();
    if (CControlUI* sign = m_PaintManager.FindControl("nvrdiskadvanced_busy"))
        sign->SetText(m_nGroupWrites ? LangStr(65450) : LangStr(65100));
    ShowCtl("nvrdiskadvanced_busy", busy);
    for (const char* name : {"nvrdiskadvanced_diskgroup_mode", "nvrdiskadvanced_quota_mode",
                             "nvrdisk_diskgroup_mode_pane", "nvrdisk_quota_mode_pane", kPanel})
        if (CControlUI* c = m_PaintManager.FindControl(name)) {
            c->SetEnabled(!busy);
            // Disabling a container does not by itself keep the mouse from its children, so they
            // are blocked separately.
            if (auto* box = static_cast<CContainerUI*>(c->GetInterface(DUI_CTR_CONTAINER)))
                box->SetMouseChildEnabled(!busy);
        }
}

// Switches the panes at once but fills them only after the tables have been read. A successful
// read replaces the working copies, so opening the tab again discards edits that were not applied.
void CNVRDiskManagerWnd::ShowAdvancedTab() {
    SetShown("nvrdiskpane_advanced", true);
    SetShown("nvrdiskpane_diskgroup", false);
    SetShown("nvrdiskpane_ipsan", false);
    HideDiskPageBar();
    ShowCtl("nvrdisk_format", false);
    ShowCtl(kPanel, false);
    SetPaneText(kAdvancedTip, "");
    // Check-all starts off: a tick from an earlier visit says nothing of the group shown now.
    if (auto* all = dynamic_cast<CCheckButtonUI*>(m_PaintManager.FindControl(kCheckAll))) all->SetCheck(false);
    ReadDiskGroupTables([this] { ShowStorageMode(); });
}

// Writes only the texts anew, from the tags, so the entries and the selection stay. Tag 0 becomes
// the group text followed by 1.
void CNVRDiskManagerWnd::RelabelGroupCombo() {
    auto* combo = dynamic_cast<CComboUI*>(m_PaintManager.FindControl(kGroupCombo));
    if (!combo) return;
    for (int i = 0; i < combo->GetCount(); ++i)
        if (CControlUI* item = combo->GetItemAt(i))
            item->SetText((std::string(LangStr(kGroupText)) + " " + std::to_string(item->GetTag() + 1)).c_str());
    combo->Invalidate();
}

// Shows the page for the mode in the working group table, which may not have been applied yet. Any
// mode other than the two known ones leaves both panes hidden.
void CNVRDiskManagerWnd::ShowStorageMode() {
    const uint32_t mode = GroupStorageMode(m_tDiskGroupTb);
    ShowCtl("nvrdisk_diskgroup_mode_pane", mode == kModeDiskGroups);
    ShowCtl("nvrdisk_quota_mode_pane", mode == kModeQuotas);
    auto select = [this](const char* name) {
        // If selecting the radio raises its own click, OnStorageModeRadio finds the mode unchanged
        // and returns, so this does not loop.
        if (auto* r = dynamic_cast<COptionUI*>(m_PaintManager.FindControl(name))) r->Selected(true);
    };
    if (mode == kModeDiskGroups) {
        select("nvrdiskadvanced_diskgroup_mode");
        ShowCtl("nvr_diskgroup_coverage_box", false);
        if (auto* combo = dynamic_cast<CComboUI*>(m_PaintManager.FindControl(kGroupCombo))) {
            combo->RemoveAll();
            for (int n = 1; n <= int(kDiskGroups); ++n) {
                auto* item = new CListLabelElementUI;
                item->SetText((std::string(LangStr(kGroupText)) + " " + std::to_string(n)).c_str());
                // Tags count groups from 0 and labels from 1; SelectedGroup adds the 1 back.
                item->SetTag(UINT_PTR(n - 1));
                combo->Add(item);
            }
            combo->SelectItem(0, false);
        }
        ShowDiskGroup(0);
    } else if (mode == kModeQuotas) {
        select("nvrdiskadvanced_quota_mode");
        for (const char* c : kPictureLabels) ShowCtl(c, false);
        auto* combo = dynamic_cast<CComboUI*>(m_PaintManager.FindControl(kQuotaCombo));
        if (!combo) return;
        combo->RemoveAll();
        for (const TDeviceItem& d : DeviceItems()) {
            auto* item = new CListLabelElementUI;
            item->SetText(d.text.c_str());
            item->SetTag(d.tag);
            combo->Add(item);
        }
        // With no channels there is no first entry to read a tag from, and the quota fields keep
        // what they show.
        if (combo->GetCount() > 0) {
            combo->SelectItem(0, false);
            ShowDeviceQuota(TagDevice(combo->GetItemAt(0)->GetTag()));
        }
    }
}

// Takes the group counted from 0, while the table functions count from 1: index 15 is group 16,
// and -1 is refused. Everything comes from the working table, so ticks not yet applied survive a
// change of group.
void CNVRDiskManagerWnd::ShowDiskGroup(int index) {
    const int g = index + 1;
    if (g < 1 || g > int(kDiskGroups)) return;
    if (auto* list = dynamic_cast<CListUI*>(m_PaintManager.FindControl(kDeviceList))) {
        list->RemoveAll();
        for (const TDeviceItem& d : DeviceItems()) {
            auto* row = new CListTextElementUI;
            // In DuiLib a text row takes its column texts only once a list owns it, so it is added
            // before it is filled.
            list->Add(row);
            row->SetText(0, d.text.c_str());
            row->SetTag(d.tag);
            row->SetChecked(GroupMember(m_tDiskGroupTb, g, TagDevice(d.tag)) != 0);
        }
    }
    const uint8_t policy = GroupPolicy(m_tDiskGroupTb, g);
    // Policy 0 selects the overwrite radio and 1 the stop radio; for a higher value neither is
    // touched.
    if (policy <= 1)
        if (auto* r = dynamic_cast<COptionUI*>(
                m_PaintManager.FindControl(policy ? "nvr_diskgroup_coverage_stop" : "nvr_diskgroup_coverage_oldrec")))
            r->Selected(true);
    SetPaneText("nvr_diskgroup_total_size", GroupSizeText(GroupTotalMb(m_tDiskGroupTb, g)));
    SetPaneText("nvr_diskgroup_remain_size", GroupSizeText(GroupFreeMb(m_tDiskGroupTb, g)));
    SetPaneText("nvr_diskgroup_slot_index", GroupDiskNumbers(GroupDiskMask(m_tDiskGroupTb, g)));
}

// Returns the group from 1, or 0 for none. A hidden combo counts as none, so in quota mode the
// handlers for ticks and coverage do nothing.
int CNVRDiskManagerWnd::SelectedGroup() {
    auto* combo = dynamic_cast<CComboUI*>(m_PaintManager.FindControl(kGroupCombo));
    if (!combo || !combo->IsVisible() || combo->GetCurSel() < 0) return 0;
    return int(combo->GetItemAt(combo->GetCurSel())->GetTag()) + 1;
}

// Rebuilds the list only for a group other than the one last shown, while check-all is cleared in
// either case, as it speaks for one group only.
void CNVRDiskManagerWnd::OnDiskGroupIndexSelect() {
    const int g = SelectedGroup();
    if (g && g != m_nShownGroup) ShowDiskGroup(g - 1);
    m_nShownGroup = g;
    if (auto* all = dynamic_cast<CCheckButtonUI*>(m_PaintManager.FindControl(kCheckAll))) all->SetCheck(false);
}

// Changes the working table only; the NVR hears of it when OnApplyDiskGroup sends the whole table.
void CNVRDiskManagerWnd::ApplyMembership(UINT_PTR tag, bool member, int group) {
    if (member)
        MoveDeviceToGroup(m_tDiskGroupTb, group, TagDevice(tag), TagChannel(tag));
    else
        RemoveDeviceFromGroup(m_tDiskGroupTb, TagDevice(tag), group);
}

// Relies on the row having taken its new tick already, since that state is what gets stored.
// Check-all is cleared, as one row has now been set by itself.
void CNVRDiskManagerWnd::OnDiskGroupDeviceClick(CControlUI* row) {
    auto* item = dynamic_cast<CListTextElementUI*>(row);
    const int g = SelectedGroup();
    if (!item || !g) return;
    ApplyMembership(item->GetTag(), item->IsChecked(), g);
    if (auto* all = dynamic_cast<CCheckButtonUI*>(m_PaintManager.FindControl(kCheckAll))) all->SetCheck(false);
}

// Gives each row the state of the box, in the list and in the table alike, so clearing the box
// takes all listed devices out of the group.
void CNVRDiskManagerWnd::OnDiskGroupCheckAll() {
    auto* all = dynamic_cast<CCheckButtonUI*>(m_PaintManager.FindControl(kCheckAll));
    auto* list = dynamic_cast<CListUI*>(m_PaintManager.FindControl(kDeviceList));
    const int g = SelectedGroup();
    if (!all || !list || !g) return;
    for (int i = 0; i < list->GetCount(); ++i)
        if (auto* row = dynamic_cast<CListTextElementUI*>(list->GetItemAt(i))) {
            row->SetChecked(all->GetCheck());
            ApplyMembership(row->GetTag(), all->GetCheck(), g);
        }
}

// Writes only a real change, so a radio that ShowDiskGroup selects to show the stored policy
// alters nothing.
void CNVRDiskManagerWnd::OnCoverage(uint8_t policy) {
    const int g = SelectedGroup();
    if (g && GroupPolicy(m_tDiskGroupTb, g) != policy) SetGroupPolicy(m_tDiskGroupTb, g, policy);
}

// Changes the mode in both working tables, because each apply button writes just one of them and
// compares modes within it. Nothing is sent yet.
void CNVRDiskManagerWnd::OnStorageModeRadio(uint32_t mode) {
    if (mode == GroupStorageMode(m_tDiskGroupTb)) return;
    SetGroupStorageMode(m_tDiskGroupTb, mode);
    SetQuotaStorageMode(m_tDiskQuotaTb, mode);
    ShowStorageMode();
}

bool CNVRDiskManagerWnd::ConfirmModeChange() {
    char text[kErrorTextMax + 1];
    std::snprintf(text, sizeof text, "%s", LangStr(kModeQuestion));
    return ShowMessage(text, LangStr(kCaption), kQuestionFlags) == kAnswerYes;
}

// Runs the write through AskOrRunHere and hands its result to the given step, which must not be
// empty. Without a dispatcher it returns and the step does not run, so callers test Disp() first.
void CNVRDiskManagerWnd::WriteDiskTable(std::function<int(INVRDisp*)> write, bool reboot,
                                        std::function<void(int rc)> then) {
    INVRDisp* disp = Disp();
    if (!disp) return;
    auto rc = std::make_shared<int>(0);
    auto ask = [disp, write, reboot, rc] {
        *rc = write(disp);
        // The restart follows only a write that succeeded. If the restart itself fails, that is
        // logged and the result stays 0, since the NVR has accepted the table.
        if (*rc == 0 && reboot)
            if (const int r = disp->Reboot())
                NcLogError("Reboot after the storage mode change failed, eCode = %d\n", r);
    };
    auto answer = [this, rc, then] {
        --m_nGroupWrites;
        ShowGroupReadState();
        if (*rc == 0) ShowStatusTip(m_byNvrInsId, LangStr(29112), true, true);
        then(*rc);
    };
    ++m_nGroupWrites;
    ShowGroupReadState();
    AskOrRunHere(ask, answer);
}

// Sends the working group table, asking first if the mode differs from the one last accepted. It
// does nothing while another read or write is under way.
void CNVRDiskManagerWnd::OnApplyDiskGroup() {
    if (!Disp() || AsksDiskGroups()) return;
    const bool modeChanged = GroupStorageMode(m_tDiskGroupTbSaved) != GroupStorageMode(m_tDiskGroupTb);
    // Puts back the whole group table but only the mode of the quota table, so quota edits not yet
    // applied are kept.
    auto restore = [this] {
        m_tDiskGroupTb = m_tDiskGroupTbSaved;
        SetQuotaStorageMode(m_tDiskQuotaTb, GroupStorageMode(m_tDiskGroupTb));
    };
    if (modeChanged && !ConfirmModeChange()) {
        restore();
        return ShowStorageMode();
    }
    // A copy of what is sent. On success this copy becomes the saved table, so the saved table
    // matches what the NVR took even if the working one has changed since.
    auto table = std::make_shared<TNvrDiskGroupTable>(m_tDiskGroupTb);
    WriteDiskTable([table](INVRDisp* disp) { return disp->SetNvrDiskGroupTable(table->data()); }, modeChanged,
                   [this, table, modeChanged, restore](int rc) {
                       if (rc) {
                           SetPaneText(kAdvancedTip, ErrorText(rc));
                           restore();
                           // After a failure the page is drawn again from the restored table: the
                           // whole page if the mode had changed, otherwise the selected group, or
                           // the first if none is selected.
                           const int g = SelectedGroup();
                           if (modeChanged) return ShowStorageMode();
                           return ShowDiskGroup(g ? g - 1 : 0);
                       }
                       SetPaneText(kAdvancedTip, "");
                       m_tDiskGroupTbSaved = *table;
                       // The accepted mode goes into the saved quota table too; otherwise
                       // OnApplyQuota would see a mode change that has already been made and ask
                       // for another restart.
                       SetQuotaStorageMode(m_tDiskQuotaTbSaved, GroupStorageMode(*table));
                       if (modeChanged) ShowStorageMode();
                   });
}

// Returns the device number from the selected entry's tag, or 0 when nothing is selected.
int CNVRDiskManagerWnd::SelectedQuotaDevice() {
    auto* combo = dynamic_cast<CComboUI*>(m_PaintManager.FindControl(kQuotaCombo));
    if (!combo || combo->GetCurSel() < 0) return 0;
    return TagDevice(combo->GetItemAt(combo->GetCurSel())->GetTag());
}

void CNVRDiskManagerWnd::OnQuotaDeviceSelect() {
    const int d = SelectedQuotaDevice();
    if (d && d != m_nShownQuotaDevice) ShowDeviceQuota(d);
}

// Shows the quota of one device. Devices count from 1 and table entries from 0, so device 5 reads
// entry 4; a number outside the table, such as 0 for no selection, changes nothing.
void CNVRDiskManagerWnd::ShowDeviceQuota(int device) {
    if (device < 1 || device > int(kQuotaEntries)) return;
    m_nShownQuotaDevice = device;
    const TQuotaEntry e = QuotaEntry(m_tDiskQuotaTb, device - 1);
    SetPaneText("nvr_quota_disk_total_size", GroupSizeText(QuotaTotalMb(m_tDiskQuotaTb)));
    SetPaneText("nvr_quota_disk_recused_size", GroupSizeText(e.recordUsedMb));
    SetPaneText("nvr_quota_disk_picused_size", GroupSizeText(e.pictureUsedMb));
    // Keeps OnQuotaEditChanged from taking these texts as input. A quota of 1500 MB shows as 1 GB
    // and would otherwise be written back as 1024 MB.
    m_bQuotaFilling = true;
    for (const auto& [name, mb] : {std::pair{kRecordEdit, e.recordMb}, std::pair{kPictureEdit, e.pictureMb}})
        if (auto* edit = dynamic_cast<CEditUI*>(m_PaintManager.FindControl(name))) {
            edit->SetNumberOnly(true);
            edit->SetAttribute("minnumber", "0");
            edit->SetAttribute("maxnumber", "2147483647");
            edit->SetText(std::to_string(mb / 1024).c_str());
        }
    m_bQuotaFilling = false;
    for (const char* unit : {"nvr_quota_disk_record_size", "nvr_quota_disk_picture_size"}) SetPaneText(unit, "GB");
    UpdateQuotaFreeTip();
}

void CNVRDiskManagerWnd::UpdateQuotaFreeTip() {
    SetPaneText("nvr_quota_disk_size_tips", QuotaFreeText(m_tDiskQuotaTb));
}

// Turns the typed GB into a quota that fits and stores it in the working table in MB. Texts set by
// the code itself are ignored through m_bQuotaFilling.
void CNVRDiskManagerWnd::OnQuotaEditChanged(const std::string& name, CControlUI* sender) {
    if (m_bQuotaFilling) return;
    auto* edit = dynamic_cast<CEditUI*>(sender);
    const int d = SelectedQuotaDevice();
    if (!edit || d < 1 || d > int(kQuotaEntries)) return;
    const bool picture = name == kPictureEdit;
    const std::string typed = edit->GetText().GetData();
    uint64_t gb = 0;
    for (char c : typed)
        if (c >= '0' && c <= '9' && gb <= kMaxQuotaGb) gb = gb * 10 + uint64_t(c - '0');
    if (gb > kMaxQuotaGb) gb = kMaxQuotaGb;
    const uint32_t kept = FitQuotaGb(m_tDiskQuotaTb, d, picture, gb);
    // The edit is rewritten only if the value had to give way. The new number is selected whole,
    // so the next key replaces it.
    if (kept != gb) {
        m_bQuotaFilling = true;
        edit->SetText(std::to_string(kept).c_str());
        edit->SetSel(0, -1);
        m_bQuotaFilling = false;
    }
    SetDeviceQuota(m_tDiskQuotaTb, d, picture, kept * 1024u);
    UpdateQuotaFreeTip();
}

// The counterpart of OnApplyDiskGroup for the quota table, with the same question before a mode
// change and the same restart after it.
void CNVRDiskManagerWnd::OnApplyQuota() {
    if (!Disp() || AsksDiskGroups()) return;
    const bool modeChanged = QuotaStorageMode(m_tDiskQuotaTbSaved) != QuotaStorageMode(m_tDiskQuotaTb);
    // The reverse of the restore in OnApplyDiskGroup: the quota edits of all devices go, while the
    // group table loses only its mode change.
    auto restore = [this] {
        m_tDiskQuotaTb = m_tDiskQuotaTbSaved;
        SetGroupStorageMode(m_tDiskGroupTb, QuotaStorageMode(m_tDiskQuotaTb));
    };
    if (modeChanged && !ConfirmModeChange()) {
        restore();
        return ShowStorageMode();
    }
    // What goes to the NVR is the normalised table, not the working one, which stays as typed
    // until the write succeeds.
    auto written = std::make_shared<TNvrDiskQuotaTable>(NormaliseQuotas(m_tDiskQuotaTb));
    WriteDiskTable([written](INVRDisp* disp) { return disp->SetNvrDiskQuotaTable(written->data()); }, modeChanged,
                   [this, written, modeChanged, restore](int rc) {
                       if (rc) {
                           SetPaneText(kAdvancedTip, ErrorText(rc));
                           restore();
                           if (modeChanged) return ShowStorageMode();
                           return ShowDeviceQuota(SelectedQuotaDevice());
                       }
                       SetPaneText(kAdvancedTip, "");
                       // The working table takes the normalised values before the fields are drawn
                       // again, so the operator sees what was sent.
                       m_tDiskQuotaTb = *written;
                       ShowDeviceQuota(SelectedQuotaDevice());
                       m_tDiskQuotaTbSaved = m_tDiskQuotaTb;
                       // Tells the saved group table of the accepted mode, so that
                       // OnApplyDiskGroup does not take it for a new change.
                       SetGroupStorageMode(m_tDiskGroupTbSaved, QuotaStorageMode(m_tDiskQuotaTb));
                   });
}

void CNVRDiskManagerWnd::ShowCreateGroupPanel(int pane) {
    if (pane < 1 || pane > kDiskPanes) return;
    // The panel offers the disk's group as the NVR keeps it: it shows once the tables came.
    const uint32_t tag = m_adwPaneTags[size_t(pane - 1)];
    ReadDiskGroupTables([this, tag] {
        CControlUI* panel = m_PaintManager.FindControl(kPanel);
        if (!panel) return;
        PreselectCreateGroup(TagDisk(tag));
        const bool quotas = GroupStorageMode(m_tDiskGroupTb) == kModeQuotas;
        // In quota mode a disk has no group to choose, so the two error tips take the place of the
        // group choices.
        for (const char* c : {"nvrdisk_creategroup_group1", "nvrdisk_creategroup_group2"}) ShowCtl(c, !quotas);
        for (const char* c : {"nvrdisk_creategroup_errortip", "nvrdisk_creategroup_errortip2"}) ShowCtl(c, quotas);
        // The panel floats at its place in the middle of the window's body, over the panes.
        panel->SetVisible(true);
    });
}

void CNVRDiskManagerWnd::PreselectCreateGroup(int disk) {
    const int g = GroupOfDisk(m_tDiskGroupTb, disk);
    // The disk number travels in the tag of the tips control; OnCreateGroupOk reads it from there
    // as the disk to move.
    if (CControlUI* tips = m_PaintManager.FindControl(kPanelTips)) tips->SetTag(UINT_PTR(disk));
    if (auto* opt = dynamic_cast<COptionUI*>(
            m_PaintManager.FindControl(("nvrdisk_creategroup_index" + std::to_string(g)).c_str())))
        opt->Selected(true);
}

// Moves the panel's disk into the chosen group and writes the group table. Outside disk-group mode
// it just closes the panel.
void CNVRDiskManagerWnd::OnCreateGroupOk() {
    CControlUI* tips = m_PaintManager.FindControl(kPanelTips);
    if (!tips || !IsShown(kPanelTips)) return;
    if (GroupStorageMode(m_tDiskGroupTb) != kModeDiskGroups) return HideCreateGroupPanel();
    // Group 1 stands if no option is selected; otherwise the first selected one counts.
    int group = 1;
    for (int n = 1; n <= int(kDiskGroups); ++n)
        if (auto* opt = dynamic_cast<COptionUI*>(
                m_PaintManager.FindControl(("nvrdisk_creategroup_index" + std::to_string(n)).c_str()));
            opt && opt->IsSelected()) {
            group = n;
            break;
        }
    if (!Disp() || AsksDiskGroups()) return;
    // A result of false ends it here: nothing is written and the panel stays open.
    if (!MoveDiskToGroup(m_tDiskGroupTb, int(tips->GetTag()), group)) return;
    auto table = std::make_shared<TNvrDiskGroupTable>(m_tDiskGroupTb);
    // The mode is not changed here, so no restart is asked for.
    WriteDiskTable([table](INVRDisp* disp) { return disp->SetNvrDiskGroupTable(table->data()); }, false,
                   [this, table](int rc) {
                       // After an error the panel stays open, so the operator can try again or
                       // cancel.
                       if (rc) return ShowStatusTip(m_byNvrInsId, ErrorText(rc), true);
                       m_tDiskGroupTbSaved = *table;
                       HideCreateGroupPanel();
                   });
}

void CNVRDiskManagerWnd::HideCreateGroupPanel() { ShowCtl(kPanel, false); }

// Tells the caller whether the click belonged to this page. Names without arguments go through the
// table; the rest pass a mode, a policy or a pane number. The comma in the returns runs the
// handler first and then yields true.
bool CNVRDiskManagerWnd::OnDiskGroupClick(const std::string& name) {
    static const TClickRow kClicks[] = {
        {"nvrdiskmode_advanced", &CNVRDiskManagerWnd::ShowAdvancedTab},
        {"nvr_diskgroup_setting_apply", &CNVRDiskManagerWnd::OnApplyDiskGroup},
        {"nvr_diskquota_setting_apply", &CNVRDiskManagerWnd::OnApplyQuota},
        {"nvrdisk_diskgroup_ipc_list_checkall", &CNVRDiskManagerWnd::OnDiskGroupCheckAll},
        {"nvrdisk_creategroup_ok_btn", &CNVRDiskManagerWnd::OnCreateGroupOk},
        {"nvrdisk_creategroup_cancel_btn", &CNVRDiskManagerWnd::HideCreateGroupPanel},
        {"nvrdisk_creategroup_close", &CNVRDiskManagerWnd::HideCreateGroupPanel},
    };
    if (RunClickRow(kClicks, name)) return true;
    if (name == "nvrdiskadvanced_diskgroup_mode") return OnStorageModeRadio(kModeDiskGroups), true;
    if (name == "nvrdiskadvanced_quota_mode") return OnStorageModeRadio(kModeQuotas), true;
    if (name == "nvr_diskgroup_coverage_oldrec") return OnCoverage(0), true;
    if (name == "nvr_diskgroup_coverage_stop") return OnCoverage(1), true;
    // The pane number is part of the button's name; 0 means the name is not one of these buttons,
    // and the click is reported as not handled.
    if (const int pane = DiskPaneOfName(name, "nvrdisk_creategrouping")) return ShowCreateGroupPanel(pane), true;
    return false;
}
