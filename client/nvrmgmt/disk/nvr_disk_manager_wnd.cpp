/*
 * Shows the disks of one NVR in a fixed row of panes and lets the user view, format, unmount and
 * group them. Each pane is described by one packed tag in m_adwPaneTags that names its disk, bay
 * and current view. RebuildDiskPanes parses the NVR's tables into m_vDisks and m_vParts and plans
 * those tags, and FillPane then draws a pane from them, so the rebuild has to come first. OnNotify
 * routes clicks, selections and timers by control name. Requests that wait for the NVR run through
 * the asker, and the closure they return updates the controls back on the window side.
 */
#include "client/nvrmgmt/disk/nvr_disk_manager_wnd.h"
#include "client/nvrmgmt/disk/disk_texts.h"

#include "base/byte_order.h"
#include "client/core/nc_global.h"
#include "client/nvrmgmt/disk/disk_models.h"
#include "client/nvrmgmt/picture/nvr_pic_shared.h"
#include "client/nvrmgmt/tip_style.h"
#include "nvrlink/core/data/nclib_data.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <strings.h>

#include "client/uikit/lang_str.h"
#include "compat/uitk/notify_types.h"
#include "nvrlink/core/debug/nclib_log.h"
#include "nvrlink/core/dispatch/disp_interfaces.h"

namespace {

constexpr char kIconNormal[] = "file='nvr_disk_status_nor.png' dest='2,2,18,18'";
constexpr char kIconNoDisk[] = "file='nvr_disk_status_nodisk.png' dest='2,2,18,18'";
// The number put in here runs from 1 to kWaitFrames; StepWait keeps it in that range.
constexpr char kWaitFrame[] = "file='playback_download_flag_wait%d.png' dest='2,2,18,18'";
constexpr int kWaitFrames = 8;
constexpr UINT kYesNoQuestion = MB_YESNO | MB_ICONQUESTION;
// Equal to IDNO, the answer a Win32 message box gives for its No button.
constexpr int kAnswerNo = 7;
constexpr UINT kTaskModal = 0x2000;
constexpr char kFormatPanel[] = "nvrdisk_format";
constexpr char kFsCombo[] = "nvrdiskformatcomboxfilesys";
constexpr char kFormatTipIcon[] = "nvrdisk_ptformat_erricon";
constexpr char kFormatTip[] = "nvrdisk_ptformat_errtips";
constexpr char kLargeSizeFmt[] = "%s: %s";
// The left size of a disk the NVR overwrites when full, and the record rules that say so: the
// second 32-bit word of their nine bytes is 1.
constexpr int kOverwriteWhenFullText = 41180;
constexpr uint32_t kRecordRulesLen = 9, kOverwriteAt = 4;
// The panes of the bays a chassis lacks: grey, without status icon and line.
constexpr DWORD kAbsentBayColour = 0xFF6E6E6E;

// Without the global text resources the bare number is shown, so code 5 reads "5" and a failure
// still leaves something on the screen.
std::string NvrErrorText(int code) {
    return g_pNcGlobal ? g_pNcGlobal->GetTxtResource(uint32_t(code)) : std::to_string(code);
}

// The pane's view containers and toolbar buttons, by view.
const char* const kViewCtls[] = {"nvr_disk_ctrl_info", "nvr_disk_ctrl_smart", "nvr_disk_ctrl_creatept",
                                 "nvr_disk_ctrl_format", "nvr_disk_ctrl_record"};
// The order must match kViewCtls: SwitchPaneView indexes both arrays with the same view number,
// and OnClick passes the index found here on as the view.
const char* const kToolbarBtns[] = {"nvrdisk_toolbar_info", "nvrdisk_toolbar_smart", "nvrdisk_toolbar_creatept",
                                    "nvrdisk_toolbar_format", "nvrdisk_toolbar_record"};
// What a pane hides without a disk.
const char* const kDiskOnlyCtls[] = {"nvrdisk_ptformat", "nvrdisk_select_flag", "nvrdisk_uninstall",
                                     "nvrdisk_creategrouping"};

using disk_text::N;
// Row(2, 5) gives "nvrdisk_pt2_status5": the row comes first, then the pane, and both count from
// 1.
std::string Row(int row, int pane) { return "nvrdisk_pt" + std::to_string(row) + "_status" + std::to_string(pane); }
// FormatBtn(3, 1) gives "nvrdisk_format3_btn1", the button of the third partition in pane 1.
// FillPartitionRows, PaneOfPartition and OnFormatBtn build the name here, so the three stay in
// step.
std::string FormatBtn(int part, int pane) {
    return "nvrdisk_format" + std::to_string(part) + "_btn" + std::to_string(pane);
}
// The format must take exactly two strings. A result longer than 255 characters is cut off, not
// overrun, because snprintf is given the buffer's size.
std::string Printf(const char* fmt, const std::string& a, const std::string& b) {
    char buf[256];
    std::snprintf(buf, sizeof buf, fmt, a.c_str(), b.c_str());
    return buf;
}

// A floating tab moved to the place another tab of its bar holds in the layout.
void TakeTabPlace(CControlUI* tab, const CControlUI* place) {
    // A layout that lacks one of the two tabs is left as it is.
    if (!tab || !place) return;
    tab->SetFixedXY(place->GetFixedXY());
    tab->SetFixedWidth(place->GetFixedWidth());
    tab->SetFixedHeight(place->GetFixedHeight());
}

}  // namespace

// Returns the pane number, counted from 1, or 0 when the name fits no pane, so callers can use the
// result as a condition. The whole name has to match, though not its case: with the prefix
// "nvrdisk_uninstall" and an empty suffix, "nvrdisk_uninstall3" gives 3 and "nvrdisk_uninstall3x"
// gives 0.
int DiskPaneOfName(const std::string& name, const char* prefix, const char* suffix) {
    for (int n = 1; n <= kDiskPanes; ++n)
        if (strcasecmp(name.c_str(), (prefix + std::to_string(n) + suffix).c_str()) == 0) return n;
    return 0;
}

CNVRDiskManagerWnd::CNVRDiskManagerWnd(TNvrDiskEnv env) : m_env(std::move(env)) {}

// Ends a running download before m_tFtpTask goes away, also when the window did not close through
// OnCloseBtn.
CNVRDiskManagerWnd::~CNVRDiskManagerWnd() { StopFtpDownload(&m_tFtpTask); }

// The asker is created at first use and takes the NVR's id at that moment, so m_byNvrInsId must be
// set before the first request.
CNvrAsker& CNVRDiskManagerWnd::Runtimes() {
    if (!m_pRuntimes) m_pRuntimes = std::make_unique<CNvrAsker>(int(m_byNvrInsId));
    return *m_pRuntimes;
}

// Splits a job in two: work may block on the NVR and runs on the asker's thread, answer is handed
// back to be run afterwards. Both are captured by copy because the closure outlives this call.
// When the asker takes no job, both run here in the same order, and the caller waits for them.
void CNVRDiskManagerWnd::AskOrRunHere(std::function<void()> work, CNvrAsker::Answer answer) {
    if (Runtimes().Ask([work, answer]() -> CNvrAsker::Answer {
            work();
            return answer;
        }))
        return;
    // No hand-over window: the work is done here.
    work();
    answer();
}

// May return null, when the environment offers no dispatcher or has none for this NVR, so callers
// test the result before use.
INVRDisp* CNVRDiskManagerWnd::Disp() { return m_env.nvrDisp ? m_env.nvrDisp(m_byNvrInsId) : nullptr; }

// Prepares the window from what is already known locally and queues the slower questions. The
// administrator flag has to be settled before the panes are built, because FillPane reads it to
// choose the controls it offers.
void CNVRDiskManagerWnd::InitWindow() {
    m_diskReg.Set(this);
    m_picturesReg.Set(this);
    // The NVRs that switch their FTP service on for this window listen on their own port.
    m_wFtpPort = m_env.wDefaultFtpPort;
    CNCLibData* lib = m_env.lib ? m_env.lib(m_byNvrInsId) : nullptr;
    // The version must be strictly above the constant; a device exactly at it keeps the default
    // port.
    if (lib && lib->GetNvrVersion() > nvrpic::kVerFtpPort2221 && nvrpic::InModelSetAB(lib)) {
        m_wFtpPort = kFtpPortAB;
        nvrpic::AskPicWndParam(Runtimes(), lib, Disp(), nvrpic::kPicWndOpen);
    }
    // The port is held twice, in m_wFtpPort and in the download task, and both are changed
    // together, here and in the NAT answer below.
    m_tFtpTask.wFtpPort = m_wFtpPort;
    // Through NAT the NVR names the port its FTP service is reached on; until it has, and
    // when it does not, the port above stands.
    if (INVRDisp* disp = Disp(); disp && lib && lib->GetThroughNat() && nvrpic::NatFtpPortNeeded(lib))
        nvrpic::AskNatFtpPort(Runtimes(), disp, [this](uint16_t port) {
            if (port) m_tFtpTask.wFtpPort = m_wFtpPort = port;
        });
    // Without an administrator check in the environment the user counts as an administrator.
    m_bNvrAdmin = !m_env.nvrAdmin || m_env.nvrAdmin(m_byNvrInsId);
    if (!m_bNvrAdmin)
        for (const char* tab : {"nvrdiskmode_ipsan", "nvrdiskmode_advanced"}) ShowCtl(tab, false);
    // IP SAN storage is offered by the NVR's model and version; unknown NVRs keep the tab.
    // Without it the advanced tab takes the IP SAN tab's place, so that no gap stands between the
    // disk tab and the advanced one.
    if (lib && m_env.typeCode && !OffersIpSan(m_env.typeCode(m_byNvrInsId), lib->GetNvrVersion())) {
        ShowCtl("nvrdiskmode_ipsan", false);
        // The place is copied from the layout's fixed values, so it does not matter that the IP
        // SAN tab has just been hidden.
        TakeTabPlace(m_PaintManager.FindControl("nvrdiskmode_advanced"),
                     m_PaintManager.FindControl("nvrdiskmode_ipsan"));
    }
    ReadFtpInfo();
    ShowCtl(kFormatPanel, false);
    if (CControlUI* init = m_PaintManager.FindControl("nvrdiskinitialize_btn")) init->SetEnabled(false);
    if (CControlUI* raid = m_PaintManager.FindControl("nvrdiskraidrecover_btn")) {
        const int32_t type = m_env.typeCode ? m_env.typeCode(m_byNvrInsId) : -1;
        // The button needs both conditions: the permission and a model of the ZR set. Models of
        // the ZC set lose the button and its caption altogether.
        raid->SetEnabled(IsRaidRecoverAllowed() && InNvrModelSet(kNvrSet_IsModelSetZR, type));
        if (InNvrModelSet(kNvrSet_IsModelSetZC, type)) {
            raid->SetVisible(false);
            ShowCtl("nvrdiskVerraidrecover", false);
        }
    }
    HideNvrDiskMgrWaittingCartoon();
    ShowStatusTip(m_byNvrInsId, "", false);
    ShowDiskGroupTab();
    UpdateAdvancedAvailability();
    ReadDiskGroupTables();
    ShowCtl("nvrdisk_creategroup_wnd", false);
    SetIpSanWaiting(false);
    // The first drawing uses the tables the environment already holds. The absent bays are marked
    // after it, and the requests below follow once the window has something to show.
    RebuildDiskPanes(m_byNvrInsId, false);
    MarkAbsentBays();
    if (INVRDisp* disp = Disp()) disp->GetPartitionTb();
    ReadHddSleep();
    // Its answer may redraw the panes, so their tags must have been planned by then.
    ReadOverwriteRule();
}

// Whether the NVR overwrites its records when full changes what the panes call free: read
// away from the window thread, the panes filled again with the answer.
void CNVRDiskManagerWnd::ReadOverwriteRule() {
    // Without a record dispatcher m_bOverwriteWhenFull simply keeps its value.
    INVRRecord* rec = m_env.recordDisp ? m_env.recordDisp(m_byNvrInsId) : nullptr;
    if (!rec) return;
    // This part runs off the window thread, so it works on its own locals and touches no control.
    // The member is written and the panes are drawn in the closure it returns.
    Runtimes().Ask([this, rec]() -> CNvrAsker::Answer {
        uint8_t rules[kRecordRulesLen] = {};
        // The word is little-endian and takes bytes 4 to 7: 01 00 00 00 there means overwrite. A
        // failed read counts as not overwriting.
        const bool overwrite = rec->GetRecordParam(rules, kRecordRulesLen) == 0 && LoadLe32(rules + kOverwriteAt) == 1;
        return [this, overwrite] {
            // An unchanged answer ends here, which spares a redraw of all panes.
            if (overwrite == m_bOverwriteWhenFull) return;
            m_bOverwriteWhenFull = overwrite;
            BuildDiskPanes();
        };
    });
}

// The bays the chassis does not have: the four-bay models lack panes 3, 4, 7 and 8; of the
// small models, the one-bay ones have pane 1 alone and the two-bay ones panes 1 and 5.
void CNVRDiskManagerWnd::MarkAbsentBays() {
    // FillPane and FillEmptyPane later write the text and image of the status controls but do not
    // change their visibility, so what is hidden here stays hidden across redraws.
    const int32_t type = m_env.typeCode ? m_env.typeCode(m_byNvrInsId) : -1;
    std::vector<int> grey, unlabelled;
    if (InNvrModelSet(kNvrSet_IsModelSetZD, type) || InNvrModelSet(kNvrSet_IsModelSetZO, type)) {
        grey = unlabelled = {3, 4, 7, 8};
    } else if (InNvrModelSet(kNvrSet_IsModelSetI, type) || InNvrModelSet(kNvrSet_IsModelSetZQ, type)) {
        static const int32_t kOneBayCodes[] = {194, 195, 196, 200, 201, 202};
        // Either the ZJ set or this list makes a model a one-bay one. Type 195 is in the list, so
        // panes 2 to 8 turn grey; a type of these sets that meets neither test keeps pane 5 as
        // well.
        const bool oneBay = InNvrModelSet(kNvrSet_IsModelSetZJ, type) ||
                            std::find(std::begin(kOneBayCodes), std::end(kOneBayCodes), type) != std::end(kOneBayCodes);
        grey = oneBay ? std::vector<int>{2, 3, 4, 5, 6, 7, 8} : std::vector<int>{2, 3, 4, 6, 7, 8};
        unlabelled = grey;
    }
    for (int n : grey)
        if (CControlUI* p = m_PaintManager.FindControl(N("nvrdiskpane", n).c_str())) p->SetBkColor(kAbsentBayColour);
    for (int n : unlabelled)
        for (const char* c : {"nvrdisk_status_flag", "nvrdisk_status_info"}) ShowCtl(N(c, n), false);
}

// One press of Escape hides one panel, the front one that is showing, and the base class does not
// see that key. With no panel open the key goes to the base class. Hiding is all that happens: a
// format already sent to the NVR goes on.
LRESULT CNVRDiskManagerWnd::ResponseDefaultKeyEvent(WPARAM wParam) {
    // The panels that stand over the pages, the front ones first.
    static const char* const kPanels[] = {"nvripsan_target_login_wnd", "nvripsan_portal_add_wnd", "nvripsan_detail_wnd",
                                          "nvrdisk_creategroup_wnd", kFormatPanel};
    if (wParam == VK_ESCAPE)
        for (const char* panel : kPanels)
            if (IsShown(panel)) {
                ShowCtl(panel, false);
                return 1;
            }
    return CDialogBase::ResponseDefaultKeyEvent(wParam);
}

// The last message of the window, after which the object deletes itself. It must therefore be
// created with new, and nothing may touch it after this call. The registrations are cleared and
// the closed callback runs while the object is still whole.
void CNVRDiskManagerWnd::OnFinalMessage(HWND hWnd) {
    m_diskReg.Clear();
    m_picturesReg.Clear();
    if (m_env.closed) m_env.closed(this);
    CDialogBase::OnFinalMessage(hWnd);
    delete this;
}

// The closing notice waits for the NVR: it goes out on the asker's thread, and the window
// closes with its answer; the close button takes no second press meanwhile.
void CNVRDiskManagerWnd::OnCloseBtn() {
    if (m_bClosing) return;
    // Set before anything else, so that a second click returns above instead of sending another
    // closing notice.
    m_bClosing = true;
    StopFtpDownload(&m_tFtpTask);
    // The wait icons stop here because the window stays open until the NVR has answered, and their
    // timers would go on turning them.
    for (int n = 1; n <= kDiskPanes; ++n)
        for (const char* wait : {"nvrdisk_smart_wait", "nvrdisk_recorduse_erricon"})
            if (CControlUI* c = m_PaintManager.FindControl(N(wait, n).c_str())) m_PaintManager.KillTimer(c);
    if (CControlUI* close = m_PaintManager.FindControl("nvrdiskmanagerclosebtn")) close->SetEnabled(false);
    CNCLibData* lib = m_env.lib ? m_env.lib(m_byNvrInsId) : nullptr;
    nvrpic::AskPicWndParam(Runtimes(), lib, Disp(), nvrpic::kPicWndClose, [this] { CloseForNvr(m_byNvrInsId); });
}

// A call for another NVR is ignored, so callers may pass on an id without knowing which NVR this
// window belongs to.
void CNVRDiskManagerWnd::CloseForNvr(uint8_t insId) {
    if (insId != m_byNvrInsId) return;
    CloseWith(1);
}

// Control names compare exactly for the whole-window buttons and by containment for the
// pane buttons, in this order; the first row that matches takes the click.
void CNVRDiskManagerWnd::OnNotify(TNotifyUI& msg) {
    const std::string type = msg.sType.GetData();
    // Timers go first: OnTimer makes its own test of the sender and splits the work by timer id
    // and name.
    if (type == uinotify::kCtrlnTimer) return OnTimer(msg);
    if (!msg.pSender) return;
    const std::string name = msg.pSender->GetName().GetData();
    if (type == uinotify::kCbnItemselect) {
        if (name == "nvr_diskgroup_index_combo") return OnDiskGroupIndexSelect();
        if (name == "nvr_quota_ipc_combo") return OnQuotaDeviceSelect();
        // A combo box that is neither of the two above is taken for a pane's partition count; the
        // handler gets the name to find out which.
        return OnPartitionCountSelect(name, msg.pSender);
    }
    if (type == uinotify::kEnTextchanged) {
        // The first test looks anywhere in the name, the second at its beginning only.
        if (name.find("nvralarm_creatept") != std::string::npos || name.find("nvr_quota_disk_") == 0)
            OnEditTextChanged(name, msg.pSender);
        return;
    }
    if (type == uinotify::kLlenItemclick) {
        // A clicked list item lies two levels below its list, within the list's body, hence the
        // two steps up.
        CControlUI* list = msg.pSender->GetParent() ? msg.pSender->GetParent()->GetParent() : nullptr;
        if (list && list->GetName() == "nvrdisk_diskgroup_ipc_list") OnDiskGroupDeviceClick(msg.pSender);
        return;
    }
    if (type != uinotify::kBnClick) return;
    OnClick(name, msg.pSender);
}

// The order of the tests carries meaning, because several match any name that contains a text. A
// new button whose name contains one of these texts must be tested above that line, or the earlier
// handler takes its click.
void CNVRDiskManagerWnd::OnClick(const std::string& name, CControlUI* sender) {
    auto has = [&name](const char* part) { return name.find(part) != std::string::npos; };
    if (name == "nvrdiskmanagerclosebtn") return OnCloseBtn();
    if (name == "nvrdiskmode_group") return ShowDiskGroupTab();
    if (name == "nvrdiskmode_ipsan") return ShowIpSanTab();
    // These two handlers return true when the click was theirs; otherwise the search goes on
    // below.
    if (OnDiskGroupClick(name)) return;
    if (OnIpSanClick(name)) return;
    // Tested before the loop, whose table also contains this button; behind it the click would end
    // in the plain view switch of OnToolbar.
    if (const int pane = DiskPaneOfName(name, "nvrdisk_toolbar_smart")) return OnToolbarSmart(pane);
    for (uint8_t v = 0; v < 5; ++v)
        if (has(kToolbarBtns[v])) return OnToolbar(name, kToolbarBtns[v], v);
    if (const int pane = DiskPaneOfName(name, "nvrdisk_smart_download")) return OnSmartDownload(pane);
    if (has("nvrdisk_recorduse")) return OnRecordUseCheck(name);
    if (has("nvrdisk_format")) return OnFormatBtn(name, sender);
    if (const int pane = DiskPaneOfName(name, "nvrdisk_creatept_btn")) return OnCreatePartitionBtn(pane);
    if (const int pane = DiskPaneOfName(name, "nvrdisk_uninstall")) {
        // Unmounting and formatting a whole disk share one confirm bar per pane. The bar is opened
        // first, then the confirm function for the chosen action follows.
        ShowSystemInfoPanel(pane);
        return ShowUnmountConfirm(pane);
    }
    if (const int pane = DiskPaneOfName(name, "nvrdisk_system_ok")) return OnSystemInfoOk(pane, sender);
    if (const int pane = DiskPaneOfName(name, "nvrdisk_system_cancel")) return RestoreDiskPane(pane);
    if (const int pane = DiskPaneOfName(name, "nvrdisk_ptformat")) {
        ShowSystemInfoPanel(pane);
        return ShowDiskFormatConfirm(pane);
    }
    if (has("nvrdiskraidrecover_btn")) return OnRaidRecoverBtn();
    if (has("nvrdiskinitialize_btn")) return OnInitializeBtn();
    if (has("nvrdisk_select_flag")) return OnSelectFlag();
    if (name == "nvrdisk_select_all") return OnSelectAll();
    if (name == "nvrdisk_sleep") return OnHddSleepCheck();
    if (name == "nvrdiskmgr_first_page_btn") return ShowPage(1);
    // The last page is a fixed 2, and ShowPage ignores it when the chassis fills a single page.
    if (name == "nvrdiskmgr_last_page_btn") return ShowPage(2);
}

void CNVRDiskManagerWnd::OnToolbar(const std::string& name, const char* prefix, uint8_t view) {
    const int pane = DiskPaneOfName(name, prefix);
    if (!pane) return;
    // Taken by reference, so that the new view is written straight into the stored tag. The pane
    // control carries a copy of the tag and is updated along with it.
    uint32_t& tag = m_adwPaneTags[size_t(pane - 1)];
    if (TagView(tag) == view) return;
    tag = WithView(tag, view);
    if (CControlUI* p = m_PaintManager.FindControl(N("nvrdiskpane", pane).c_str())) p->SetTag(tag);
    // The tables are read again but the panes are not planned again: each pane keeps its disk, and
    // only the figures may be newer.
    m_vDisks = ParseDiskTable(m_env.diskTable ? m_env.diskTable(m_byNvrInsId) : std::vector<uint8_t>());
    m_vParts = ParsePartitionTable(m_env.partitionTable ? m_env.partitionTable(m_byNvrInsId) : std::vector<uint8_t>());
    FillPane(pane);
    if (view == kViewCreatePt) FillCreateView(pane);
}

// A page change ends every pane's confirm bar first: its OK would act on the disk the pane
// shows on the new page.
void CNVRDiskManagerWnd::ShowPage(uint32_t page) {
    if (page == m_dwCurPage || page > m_dwPageCount) return;
    HideAllSystemInfoPanels();
    m_dwCurPage = page;
    // RebuildDiskPanes reads this flag and resets it, so it has to be set before that call.
    m_bClearSelection = true;
    RebuildDiskPanes(m_byNvrInsId, true);
}

// Sends the two requests and returns; nothing is redrawn here.
void CNVRDiskManagerWnd::RefreshDiskTables() {
    if (INVRDisp* disp = Disp()) {
        disp->GetHdStatus();
        disp->GetPartitionTb();
    }
}

void CNVRDiskManagerWnd::RebuildDiskPanes(uint8_t insId, bool reset) {
    // The ids 0 and 255 stand for no NVR. An id other than this window's is ignored too.
    if (insId != m_byNvrInsId || insId == 0 || insId == 255) return;
    m_vDisks = ParseDiskTable(m_env.diskTable ? m_env.diskTable(insId) : std::vector<uint8_t>());
    m_vParts = ParsePartitionTable(m_env.partitionTable ? m_env.partitionTable(insId) : std::vector<uint8_t>());
    const bool large = m_env.largeChassis && m_env.largeChassis(insId);
    const TPanePlan plan = PlanDiskPanes(m_vDisks, large, m_dwCurPage, m_adwPaneTags, reset, insId);
    // The plan may settle on another page than the one passed in, so count and page are both taken
    // back from it.
    m_dwPageCount = plan.dwPageCount;
    m_dwCurPage = plan.dwCurPage;
    // The joined text is a temporary that lives to the end of this statement, so its pointer is
    // valid during the call but must not be kept. Page 2 of 2 reads "2 / 2"; any count other than
    // 2 reads "1 / 1".
    SetTextOf("nvrdiskmgr_page_num", m_dwPageCount == 2
                                         ? (std::to_string(m_dwCurPage) + " / " + std::to_string(m_dwPageCount)).c_str()
                                         : "1 / 1");
    // Stored before BuildDiskPanes, because FillPane finds its disk through this array. The array
    // counts from 0, the control names from 1.
    m_adwPaneTags = plan.adwTags;
    for (int h = 0; h < kDiskPanes; ++h) {
        if (CControlUI* p = m_PaintManager.FindControl(N("nvrdiskpane", h + 1).c_str())) {
            p->SetTag(plan.adwTags[size_t(h)]);
            p->SetVisible(plan.abVisible[size_t(h)]);
        }
    }
    // Clears the selection once after a page change; an ordinary refresh leaves the user's
    // selection alone.
    if (m_bClearSelection) {
        ClearDiskSelection();
        m_bClearSelection = false;
    }
    BuildDiskPanes();
}

// Draws from the tags and tables already held, without reading the NVR's tables again.
void CNVRDiskManagerWnd::BuildDiskPanes() {
    for (int n = 1; n <= kDiskPanes; ++n) FillPane(n);
}

// A control the layout lacks is skipped. With tooltip false an earlier tooltip stays as it was.
void CNVRDiskManagerWnd::SetPaneText(const std::string& name, const std::string& text, bool tooltip) {
    CControlUI* c = m_PaintManager.FindControl(name.c_str());
    if (!c) return;
    c->SetText(text.c_str());
    if (tooltip) c->SetToolTip(text.c_str());
}

// A missing control counts as not shown.
bool CNVRDiskManagerWnd::IsShown(const std::string& name) {
    CControlUI* c = m_PaintManager.FindControl(name.c_str());
    return c && c->IsVisible();
}

void CNVRDiskManagerWnd::ShowCtl(const std::string& name, bool shown) {
    if (CControlUI* c = m_PaintManager.FindControl(name.c_str())) c->SetVisible(shown);
}

// Leaves an empty bay with nothing but its label and icon. The tag still holds the bay number
// although its disk id is 0, so the label can name the bay.
void CNVRDiskManagerWnd::FillEmptyPane(int n) {
    const uint32_t tag = m_adwPaneTags[size_t(n - 1)];
    SetPaneText(N("nvrdisk_status_info", n),
                std::string(LangStr(50803)) + std::to_string(TagBay(tag)) + " " + std::string(LangStr(50864)), true);
    if (CControlUI* flag = m_PaintManager.FindControl(N("nvrdisk_status_flag", n).c_str()))
        flag->SetBkImage(kIconNoDisk);
    for (const char* c : kDiskOnlyCtls) ShowCtl(N(c, n), false);
    for (const char* c : kToolbarBtns) ShowCtl(N(c, n), false);
    for (const char* c : kViewCtls) ShowCtl(N(c, n), false);
}

// Draws one pane, counted from 1, entirely from its tag and the parsed tables. It also decides
// which actions are offered, so it has to run again whenever a disk's state, the confirm bar or
// the administrator flag changes.
void CNVRDiskManagerWnd::FillPane(int n) {
    const uint32_t tag = m_adwPaneTags[size_t(n - 1)];
    if (TagDisk(tag) == 0) return FillEmptyPane(n);
    const TDiskRec disk = FindDisk(m_vDisks, TagDisk(tag));
    const TDiskStateLook look = DiskStateLook(disk.byState);
    if (CControlUI* flag = m_PaintManager.FindControl(N("nvrdisk_status_flag", n).c_str()))
        flag->SetBkImage(look.icon ? look.icon : kIconNormal);
    const char* fs = "";
    // The file system named in the label is that of the disk's first partition in table order.
    for (const TPartRec& p : m_vParts)
        if (p.byDiskId == disk.byId) {
            fs = FsTypeText(p.byFsType);
            break;
        }
    const std::string state = look.text ? LangStrOf(look.text) : look.literal;
    // A disk that reports no capacity gets the same wording as an empty bay.
    std::string info = std::string(LangStr(50803)) + std::to_string(TagBay(tag)) + " " +
                       (disk.dwCapacityMb ? LangStr(50865) : LangStr(50864));
    // Empty parts are skipped, so the label gets no doubled blanks.
    for (const std::string& part : {std::string(fs), state})
        if (!part.empty()) info += " " + part;
    SetPaneText(N("nvrdisk_status_info", n), info, true);

    // States 8 and 9 mark a broken disk; it loses the actions that change it but keeps its
    // information view.
    const bool broken = disk.byState == 8 || disk.byState == 9;
    // What changes a disk is offered only to an administrator of the NVR, and not for a
    // broken disk; the pane's own controls stay away while its confirm bar shows.
    const bool admin = m_bNvrAdmin, bar = IsShown(N("nvrdisk_system_info_wnd", n));
    ShowCtl(N("nvrdisk_toolbar_info", n), true);
    // The broken flag is not part of this test; whether the disk may be unmounted is left to
    // CanUnmountDisk, which sees the whole tables.
    ShowCtl(N("nvrdisk_uninstall", n), admin && !bar && CanUnmountDisk(m_vDisks, m_vParts, disk.byId));
    // NVRs of register kind 16 partition and format their disks themselves.
    CNCLibData* lib = m_env.lib ? m_env.lib(m_byNvrInsId) : nullptr;
    const bool kind16 = lib && lib->IsRegisterKind16();
    for (const char* c : {"nvrdisk_toolbar_creatept", "nvrdisk_toolbar_format"})
        ShowCtl(N(c, n), admin && !broken && !kind16);
    ShowCtl(N("nvrdisk_toolbar_record", n), admin && !broken);
    for (const char* c : {"nvrdisk_ptformat", "nvrdisk_select_flag"}) ShowCtl(N(c, n), admin && !broken && !bar);
    // Disks are grouped by an administrator, on the models that keep disk groups.
    const int32_t type = m_env.typeCode ? m_env.typeCode(m_byNvrInsId) : -1;
    const bool setAB = InNvrModelSet(kNvrSet_IsModelSetA, type) || InNvrModelSet(kNvrSet_IsModelSetB, type);
    // A model of set A or B keeps the button only if it is also in set C; a model outside A and B
    // keeps it in any case.
    ShowCtl(N("nvrdisk_creategrouping", n), admin && !bar && !(setAB && !InNvrModelSet(kNvrSet_IsModelSetC, type)));
    const uint8_t s = disk.byState;
    // SMART is not offered in states 7 to 9 and 11 to 15; state 10 keeps it.
    ShowCtl(N("nvrdisk_toolbar_smart", n), !(s == 7 || s == 8 || s == 9 || (s >= 11 && s <= 15)));
    SetPaneText(N("nvrdisk_size_info", n),
                Printf(kLargeSizeFmt, std::string(LangStr(50876)), DiskCapacityText(disk.dwCapacityMb, kind16)));
    uint32_t free = 0;
    // Partitions with file system type 7 do not count as free space: with 500 MB free on one of
    // them and 200 MB on another type, the pane shows 200 MB.
    for (const TPartRec& p : m_vParts)
        if (p.byDiskId == disk.byId && p.byFsType != 7) free += p.dwFreeMb;
    // Nothing left is no shortage when the NVR overwrites its records when full.
    SetPaneText(N("nvrdisk_left_size_info", n),
                free                   ? Printf(kLargeSizeFmt, std::string(LangStr(50877)), DiskSizeText(free))
                : m_bOverwriteWhenFull ? std::string(LangStr(kOverwriteWhenFullText))
                                       : std::string(LangStr(50875)));
    FillRuntime(n, disk.byId);
    FillPartitionRows(n, disk);
    FillRecordView(n, disk);
    // SwitchPaneView counts panes from 0, unlike this method, hence the minus one.
    SwitchPaneView(n - 1, TagView(tag));
}

// Asks for the use time once per pane and disk. FillPane runs often, and without the remembered
// tag each redraw would send another request.
void CNVRDiskManagerWnd::FillRuntime(int n, uint8_t diskId) {
    const std::string name = N("nvrdisk_runtime_info", n);
    CControlUI* c = m_PaintManager.FindControl(name.c_str());
    // The top byte of the tag is left out, so tags that differ only there need no new request.
    const uint32_t tag = m_adwPaneTags[size_t(n - 1)] & 0x00FFFFFFu;
    if (!c || m_adwRuntimeTags[size_t(n - 1)] == tag) return;
    INVRDisp* disp = Disp();
    if (!disp) return;
    // The use time waits for the NVR: it is asked on the asker's thread and shown when it
    // comes, if the pane still shows that disk.
    m_adwRuntimeTags[size_t(n - 1)] = tag;
    Runtimes().Ask([this, disp, diskId, n, tag]() -> CNvrAsker::Answer {
        uint32_t hours = 0;
        const int rc = disp->GetNvrDiskUseTime(diskId, &hours);
        return [this, n, tag, rc, hours]() {
            // The user may have turned the page during the wait. An answer for a disk the pane no
            // longer shows is dropped; otherwise it would stand beside the wrong disk.
            if ((m_adwPaneTags[size_t(n - 1)] & 0x00FFFFFFu) != tag) return;
            CControlUI* c = m_PaintManager.FindControl(N("nvrdisk_runtime_info", n).c_str());
            if (!c) return;
            // A refused read shows the NVR's reason; like an answer it is not asked again at
            // the next fill of the pane.
            if (rc != 0) return c->SetText(NvrErrorText(rc).c_str());
            // The NVR answers in hours and whole days are shown: 50 hours give 2 days, 5 hours
            // give 0 days. An answer of 0 hours is shown as "--".
            c->SetText(
                hours ? (std::string(LangStr(50878)) + ": " + std::to_string(hours / 24) + std::string(LangStr(50879)))
                            .c_str()
                      : (std::string(LangStr(50878)) + ": --").c_str());
        };
    });
}

// Writes the partition rows of a pane and then the buttons of its format view, both from the same
// list, so that row 2 and button 2 mean the same partition.
void CNVRDiskManagerWnd::FillPartitionRows(int n, const TDiskRec& disk) {
    const std::vector<TPartRec> rows = PaneRows(disk, m_vParts);
    for (int r = 1; r <= kPaneRows; ++r) {
        CControlUI* c = m_PaintManager.FindControl(Row(r, n).c_str());
        if (!c) continue;
        std::string text;
        DWORD colour = 0xFF0065BF;
        // In these three states a single message in row 1 replaces the partitions; the other rows
        // get an empty text and are hidden further down.
        if (disk.byState == 10 || disk.byState == 8 || disk.byState == 9) {
            text = r == 1 ? (disk.byState == 10  ? LangStr(50869)
                             : disk.byState == 8 ? LangStr(50868)
                                                 : LangStr(50908))
                          : "";
            colour = 0xFF09B7AE;
        } else if (r <= int(rows.size())) {
            const TPartRec& p = rows[size_t(r - 1)];
            const TPartLook look = PartLook(p);
            colour = look.dwColour;
            // A row with partition id 0 has no drive letter, and for the same reason it gets no
            // format button below.
            const std::string letter = p.byId ? DriveLetter(p.byId) + ": " : "";
            text = letter + (look.text ? std::string(LangStrOf(look.text)) + " " : "") +
                   PartSizeText(PartShownFree(p, m_bOverwriteWhenFull), p.dwTotalMb);
        }
        c->SetText(text.c_str());
        c->SetToolTip(text.c_str());
        if (auto* label = dynamic_cast<CLabelUI*>(c)) label->SetTextColor(colour);
        c->SetVisible(!text.empty());
    }
    // The format view: one button per partition, tagged with its partition number.
    for (int k = 1; k <= kPanePartitions; ++k) {
        CControlUI* b = m_PaintManager.FindControl(FormatBtn(k, n).c_str());
        if (!b) continue;
        const bool has = k <= int(rows.size()) && rows[size_t(k - 1)].byId;
        b->SetVisible(has);
        if (!has) continue;
        const TPartRec& p = rows[size_t(k - 1)];
        // OnFormatBtn takes the partition to format from this tag, and PaneOfPartition uses it to
        // find the pane when the result arrives.
        b->SetTag(p.byId);
        b->SetText((DriveLetter(p.byId) + ": " + DiskSizeText(p.dwTotalMb)).c_str());
    }
}

// Shows one view and hides the others, marking its toolbar button with colour and border. The pane
// index counts from 0 here. A view number beyond the last one changes nothing.
void CNVRDiskManagerWnd::SwitchPaneView(int i, uint8_t view) {
    if (view > kViewRecord) return;
    for (uint8_t v = 0; v <= kViewRecord; ++v) {
        ShowCtl(N(kViewCtls[v], i + 1), v == view);
        if (CControlUI* b = m_PaintManager.FindControl(N(kToolbarBtns[v], i + 1).c_str())) {
            b->SetBkColor(v == view ? 0xFF1DB2E3 : 0);
            b->SetBorderColor(v == view ? 0xFF308DFF : 0);
            b->SetBorderSize(v == view ? 2 : 0);
        }
    }
}

// Finds the pane through the tags FillPartitionRows put on the format buttons. Returns 0 when no
// button carries the id.
int CNVRDiskManagerWnd::PaneOfPartition(uint8_t partId) {
    for (int n = 1; n <= kDiskPanes; ++n)
        for (int k = 1; k <= kPanePartitions; ++k)
            if (CControlUI* b = m_PaintManager.FindControl(FormatBtn(k, n).c_str()))
                if (b->GetTag() == partId) return n;
    return 0;
}

// One format panel serves all partitions. A partition's button opens it and stores the partition
// id in the panel's tag; the OK button reads the id back from there.
void CNVRDiskManagerWnd::OnFormatBtn(const std::string& name, CControlUI* sender) {
    CControlUI* panel = m_PaintManager.FindControl(kFormatPanel);
    if (!panel) return;
    if (name == "nvrdisk_format_close" || name == "nvrdisk_format_cancel_btn") return panel->SetVisible(false);
    if (name == "nvrdisk_format_ok_btn") {
        if (ShowMessage(LangStr(50931), LangStr(168), kYesNoQuestion) == kAnswerNo) return;
        return StartPartitionFormat(uint8_t(panel->GetTag()));
    }
    int pane = 0, part = 0;
    // The pane doubles as the stop condition of both loops: "nvrdisk_format2_btn3" ends them with
    // part 2 and pane 3. If it stays 0 the button belongs to no partition.
    for (int n = 1; n <= kDiskPanes && !pane; ++n)
        for (int k = 1; k <= kPanePartitions && !pane; ++k)
            if (strcasecmp(name.c_str(), FormatBtn(k, n).c_str()) == 0) pane = n, part = k;
    if (!pane) return;
    const uint8_t partId = uint8_t(sender->GetTag());
    panel->SetTag(partId);
    if (CControlUI* back = m_PaintManager.FindControl("_Skin_Bk_Control_")) {
        const RECT b = back->GetPos();
        const SIZE sz = {panel->GetFixedWidth(), panel->GetFixedHeight()};
        // Centres the panel over the background: 800 wide behind a panel of 300 leaves 250 on each
        // side.
        const int x = (b.right - b.left - sz.cx) / 2, y = (b.bottom - b.top - sz.cy) / 2;
        panel->SetFloat(true);
        panel->SetPos(RECT{b.left + x, b.top + y, b.left + x + sz.cx, b.top + y + sz.cy});
    }
    panel->SetVisible(true);
    ShowFormatTarget(partId);
    // Clears the result of an earlier format, which would otherwise seem to belong to this
    // partition.
    ShowFormatResultTip(m_byNvrInsId, "", false, pane, false);
    (void)part;
}

// The format panel's file systems and its partition's letter, size and file system.
void CNVRDiskManagerWnd::ShowFormatTarget(uint8_t partId) {
    // The combo box is refilled on each call, so its texts follow the language, and the first file
    // system is selected again. Each item's tag holds the code that StartPartitionFormat sends.
    if (auto* combo = dynamic_cast<CComboUI*>(m_PaintManager.FindControl(kFsCombo))) {
        combo->RemoveAll();
        for (auto [text, code] :
             {std::pair<CTextNo, uint8_t>{TextNo(60081), kFsStandard}, {TextNo(60082), kFsPicture}}) {
            auto* item = new CListLabelElementUI;
            item->SetText(LangStrOf(text));
            item->SetTag(code);
            combo->Add(item);
        }
        combo->SelectItem(0, false);
    }
    // If the id is not in the table, the sizes shown come from a default record.
    TPartRec shown;
    for (const TPartRec& p : m_vParts)
        if (p.byId == partId) shown = p;
    SetPaneText("nvrdisk_format_tips", std::string(LangStr(50814)) + " (" + DriveLetter(partId) + ":)");
    SetPaneText("nvrdiskformatlabelroom", DiskSizeText(shown.dwTotalMb));
    SetPaneText("nvrdiskformatlabelfilesys", FsTypeText(shown.byFsType));
}

// A new language: the texts the window wrote itself are written again in it.
LRESULT CNVRDiskManagerWnd::OnLanguageChanged(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
    const LRESULT r = CDialogBase::OnLanguageChanged(uMsg, wParam, lParam, bHandled);
    RebuildDiskPanes(m_byNvrInsId, false);
    RelabelGroupCombo();
    if (IsShown(kFormatPanel))
        if (CControlUI* panel = m_PaintManager.FindControl(kFormatPanel)) ShowFormatTarget(uint8_t(panel->GetTag()));
    RelabelWaitOverlay();
    return r;
}

void CNVRDiskManagerWnd::StartPartitionFormat(uint8_t partId) {
    if (m_byNvrInsId == 0 || m_byNvrInsId == 255) return;
    INVRDisp* disp = Disp();
    auto* combo = dynamic_cast<CComboUI*>(m_PaintManager.FindControl(kFsCombo));
    // Nothing is sent unless a file system is selected, since its code comes from the selected
    // item.
    if (!disp || !combo || combo->GetCurSel() < 0) return;
    CControlUI* item = combo->GetItemAt(combo->GetCurSel());
    if (!item) return;
    // The caller value is the disk slot of the pane, so that a refusal finds its pane.
    const int pane = PaneOfPartition(partId);
    const uint16_t slot = pane ? TagBay(m_adwPaneTags[size_t(pane - 1)]) : 0;
    if (CControlUI* icon = m_PaintManager.FindControl(kFormatTipIcon)) {
        // The tag is the frame counter of StepWait and starts with the image set here.
        icon->SetTag(1);
        icon->SetBkImage("file='playback_download_flag_wait1.png' dest='2,2,18,18'");
        m_PaintManager.SetTimer(icon, kTimerFormatWait, kWaitFrameMs);
    }
    if (CControlUI* tip = m_PaintManager.FindControl(kFormatTip)) {
        // The tip is shared by all panes. A timer left over from an earlier result would wipe the
        // waiting text, so each possible one is stopped.
        for (int n = 1; n <= kDiskPanes; ++n) m_PaintManager.KillTimer(tip, kTimerFormatTipBase + n);
        tip->SetText(LangStr(50889));
        if (auto* label = dynamic_cast<CLabelUI*>(tip)) label->SetTextColor(nvrtip::kInfoColour);
    }
    NcLogDebug("format partition %d of the disk in slot %d\n", partId, slot);
    // The outcome is shown elsewhere: EndDiskFormatWaitPageByPtId finds the pane by the partition,
    // OnFormatRequestFailed by the slot passed here.
    disp->FdiskPartition(partId, uint8_t(item->GetTag()), slot);
}

void CNVRDiskManagerWnd::EndDiskFormatWaitPageByPtId(uint8_t insId, const std::string& text, bool success,
                                                     uint8_t partId) {
    NcLogDebug("EndDiskFormatWaitPageByPtId byInsId = %d, m_byNvrInsId= %d\n", insId, m_byNvrInsId);
    if (insId != m_byNvrInsId) return;
    // While the disks are being initialised, the result belongs to that sequence, which takes it
    // and goes on by itself.
    if (ContinueInitAfterFormat(text, success)) return;
    HideNvrDiskMgrWaittingCartoon();
    // Without a pane for the partition no result is shown, but the bars below are still cleared.
    if (const int pane = PaneOfPartition(partId)) {
        if (CControlUI* icon = m_PaintManager.FindControl(kFormatTipIcon)) {
            m_PaintManager.KillTimer(icon);
            icon->SetBkImage("");
        }
        SetPaneText(kFormatTip, "");
        // A whole-disk format was started from the pane's confirm bar and reports there; a single
        // partition reports in the format panel.
        if (IsWholeDiskFormat(pane))
            EndNvrDiskUninstall(insId, text, success, TagDisk(m_adwPaneTags[size_t(pane - 1)]));
        else
            ShowFormatResultTip(insId, text, true, pane, success);
    }
    // Stops the wait icon of each pane and restores it, not just the pane that held the partition.
    for (int n = 1; n <= kDiskPanes; ++n) {
        if (CControlUI* icon = m_PaintManager.FindControl(N("nvrdisk_system_info_icon", n).c_str()))
            m_PaintManager.KillTimer(icon);
        RestoreDiskPane(n);
    }
}

void CNVRDiskManagerWnd::OnFormatRequestFailed(uint8_t insId, const std::string& text, int diskSlot) {
    if (insId != m_byNvrInsId) return;
    // During a serial initialisation a refusal ends the whole sequence, so no single pane is
    // looked for.
    if (m_bSerialInit) return EndSerialInit(text);
    HideNvrDiskMgrWaittingCartoon();
    for (int n = 1; n <= kDiskPanes; ++n) {
        // The slot is the bay number that StartPartitionFormat sent along; the first pane with
        // that bay gets the message.
        if (TagBay(m_adwPaneTags[size_t(n - 1)]) != diskSlot) continue;
        if (CControlUI* icon = m_PaintManager.FindControl(kFormatTipIcon)) {
            m_PaintManager.KillTimer(icon);
            icon->SetBkImage("");
        }
        if (IsWholeDiskFormat(n))
            EndNvrDiskUninstall(insId, text, false, TagDisk(m_adwPaneTags[size_t(n - 1)]));
        else
            ShowFormatResultTip(insId, text, true, n, false);
        return;
    }
}

// The bar also serves unmounting, so its being visible is not enough; the tag of its text tells
// the two apart.
bool CNVRDiskManagerWnd::IsWholeDiskFormat(int pane) {
    CControlUI* tip = m_PaintManager.FindControl(N("nvrdisk_system_info_tips", pane).c_str());
    return IsShown(N("nvrdisk_system_info_wnd", pane)) && tip && tip->GetTag() == kTipWholeDiskFormat;
}

// Shows or clears the one result line of the format panel. When clearing, the pane number is not
// used, because the timers of all panes are stopped either way.
void CNVRDiskManagerWnd::ShowFormatResultTip(uint8_t insId, const std::string& text, bool show, int pane,
                                             bool success) {
    if (insId != m_byNvrInsId) return;
    CControlUI* tip = m_PaintManager.FindControl(kFormatTip);
    CControlUI* icon = m_PaintManager.FindControl(kFormatTipIcon);
    if (!tip) return;
    for (int n = 1; n <= kDiskPanes; ++n) m_PaintManager.KillTimer(tip, kTimerFormatTipBase + n);
    auto* label = dynamic_cast<CLabelUI*>(tip);
    if (!show) {
        tip->SetText("");
        if (label) label->SetTextColor(nvrtip::kInfoColour);
        if (icon) icon->SetBkImage("");
        return;
    }
    tip->SetText(text.c_str());
    if (label) label->SetTextColor(success ? nvrtip::kInfoColour : nvrtip::kErrorColour);
    if (icon) icon->SetBkImage(success ? nvrtip::kInfoIcon : nvrtip::kErrorIcon);
    if (success) {
        // The panel is hidden after the message box returns, so it stays in view behind the
        // message until the user confirms.
        ShowMessage(text.c_str(), LangStr(168), MB_OK | kTaskModal);
        ShowCtl(kFormatPanel, false);
    }
    // The pane is part of the timer id, which is why the loops above stop a whole range of ids.
    // When it fires, OnTimer clears the line.
    m_PaintManager.SetTimer(tip, kTimerFormatTipBase + UINT(pane), kFormatTipMs);
}

void CNVRDiskManagerWnd::ShowStatusTip(uint8_t insId, const std::string& text, bool show, bool info) {
    if (insId != m_byNvrInsId) return;
    CControlUI* tip = m_PaintManager.FindControl("nvrdiskmgrstatustips");
    CControlUI* icon = m_PaintManager.FindControl("nvrdiskmgrstatusicon");
    if (!tip) return;
    auto* label = dynamic_cast<CLabelUI*>(tip);
    // Stopping the old timer first gives a new message its full time instead of what was left of
    // the previous one.
    m_PaintManager.KillTimer(tip, kTimerStatusTip);
    tip->SetText(show ? text.c_str() : "");
    if (label) label->SetTextColor(show && !info ? nvrtip::kErrorColour : nvrtip::kInfoColour);
    if (icon) icon->SetBkImage(!show ? "" : info ? nvrtip::kInfoIcon : nvrtip::kErrorIcon);
    if (show) m_PaintManager.SetTimer(tip, kTimerStatusTip, kStatusTipMs);
}

// Turns a wait icon by one frame, with the control's tag as counter: 3 becomes 4, and 8 becomes 9,
// which is out of range and starts again at 1. An unset tag of 0 also leads to frame 1.
void CNVRDiskManagerWnd::StepWait(CControlUI* icon) {
    int frame = int(icon->GetTag()) + 1;
    if (frame < 1 || frame > kWaitFrames) frame = 1;
    icon->SetTag(UINT_PTR(frame));
    char image[96];
    std::snprintf(image, sizeof image, kWaitFrame, frame);
    if (icon->GetBkImage() != image) icon->SetBkImage(image);
    icon->Invalidate();
}

// Waiting icons are recognised by timer id and control name together, and their timers run on
// until the operation ends. The tips further down are cleared by calling their own show function
// with show set to false.
void CNVRDiskManagerWnd::OnTimer(TNotifyUI& msg) {
    if (!msg.pSender) return;
    const std::string name = msg.pSender->GetName().GetData();
    const UINT id = UINT(msg.wParam);
    if (id == kTimerFormatWait && name == kFormatTipIcon) return StepWait(msg.pSender);
    if (id == kTimerCreateWait && DiskPaneOfName(name, "nvrdisk_icreatept_erricon")) return StepWait(msg.pSender);
    if (id == kTimerUnmountWait && DiskPaneOfName(name, "nvrdisk_system_info_icon")) return StepWait(msg.pSender);
    if (id == kTimerSmartWait && DiskPaneOfName(name, "nvrdisk_smart_wait")) return StepWait(msg.pSender);
    if (id == kTimerRecordUseWait && DiskPaneOfName(name, "nvrdisk_recorduse_erricon")) return StepWait(msg.pSender);
    if (id == kTimerOverlay && name == "nvrdiskmgr_waitting_cartoon") return StepOverlay(msg.pSender);
    if (id == kTimerIpSanWait && name == "nvripsan_wait_btn") return StepIpSanWait(msg.pSender);
    if (name == "nvrdiskipsan_tips") return ShowIpSanTipOf(name.c_str(), "nvrdiskipsan_icon", id, "", false);
    if (name == "nvrdiskipsan_login_checktips")
        return ShowIpSanTipOf(name.c_str(), "nvrdiskipsan_login_checkicon", id, "", false);
    if (name == "nvrdiskipsan_portal_add_checktips")
        return ShowIpSanTipOf(name.c_str(), "nvrdiskipsan_portal_add_checkicon", id, "", false);
    if (const int pane = DiskPaneOfName(name, "nvrdisk_recorduse_errtips"))
        return ShowRecordUseTip(m_byNvrInsId, "", false, pane);
    if (const int pane = DiskPaneOfName(name, "nvrdisk_system_info_tips")) {
        // The timer would fire again, so it is stopped before the pane returns from its confirm
        // bar to its normal controls.
        m_PaintManager.KillTimer(msg.pSender);
        return RestoreDiskPane(pane);
    }
    if (const int pane = DiskPaneOfName(name, "nvrdisk_icreatept_errtips"))
        return ShowCreatePartitionTip(m_byNvrInsId, "", false, pane, false);
    if (name == kFormatTip) return ShowFormatResultTip(m_byNvrInsId, "", false, int(id) - 1000, false);
    if (id == kTimerStatusTip && name == "nvrdiskmgrstatustips") return ShowStatusTip(m_byNvrInsId, "", false);
}
