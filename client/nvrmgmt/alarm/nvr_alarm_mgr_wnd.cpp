/*
 * Runs the alarm manager window of one NVR: the constructor ties controls to handlers, InitWindow
 * fits the panes to the model, and later events switch panes, fill pages and close the window.
 * Clicks arrive on two paths: handlers registered with On for single controls, and OnNotify, which
 * sorts list rows and check boxes by name. The shown alarm kind, source and day are members that
 * decide which service page is built, and m_bFilling makes the combo handlers ignore changes made
 * while filling. Alarm pages from the NVR are copied into member buffers, from which the lists are
 * redrawn. The object deletes itself in OnFinalMessage, so it must be created with new.
 */
#include "client/nvrmgmt/alarm/nvr_alarm_mgr_wnd.h"

#include <strings.h>

#include <algorithm>
#include <cstring>
#include <iterator>

#include "client/uikit/animate_hor.h"
#include "client/uikit/lang_str.h"
#include "compat/uitk/notify_types.h"

namespace {

constexpr DWORD kErrorColour = 0xFFFF0000, kInfoColour = 0xFF000000;
constexpr char kErrorIcon[] = "nvr_mpu_style_alarminfo_tip.png";
constexpr char kInfoIcon[] = "nvr_mpu_style_commoninfo_tip.png";
constexpr int kTypeDropHeight = 400;

// The five panes and the controls that show with each.
const char* const kPanes[] = {"nvralarmpane_service", "nvralarmpane_system", "nvralarmpane_input",
                              "nvralarmpane_current", "nvralarmpane_history"};
constexpr char kTypeCombo[] = "nvralarmtypecombo";

// The settings sub-panes of the service pane, by alarm kind.
struct TSubPanes {
    // Unused places are null, and ApplySubPanes skips them.
    const char* shown[2];
    const char* hidden[3];
};
const TSubPanes kMdPanes{{"nvralarm_service_detection", nullptr},
                         {"nvralarminputchnsel", "nvralarm_service_alarminput", "nvralarm_service_videoloss"}};
// The alarm-input kind is the one that shows two controls, its settings and the input selector;
// the other two kinds hide both.
const TSubPanes kAiPanes{{"nvralarminputchnsel", "nvralarm_service_alarminput"},
                         {"nvralarm_service_detection", "nvralarm_service_videoloss", nullptr}};
const TSubPanes kVlPanes{{"nvralarm_service_videoloss", nullptr},
                         {"nvralarminputchnsel", "nvralarm_service_detection", "nvralarm_service_alarminput"}};

// The compact tab layout of model set Y: the service tab goes, the others move left.
struct TTabRect {
    const char* tab;
    RECT rc;
};
// Each tab is 100 wide with a gap of 2. The rectangles are relative to the tab bar, as PlaceTab
// expects.
const TTabRect kCompactTabs[] = {{"nvralarmmode_system", {8, 0, 108, 27}},
                                 {"nvralarmmode_input", {110, 0, 210, 27}},
                                 {"nvralarmmode_current", {212, 0, 312, 27}},
                                 {"nvralarmmode_history", {314, 0, 414, 27}}};

// The system-alarm rows, by the word their controls are named with.
const char* const kSysRows[] = {"cameraoffline", "nodisk",  "diskerr", "iperr",    "neterr",
                                "lowband",       "recfull", "macerr",  "snapfull", "zhaiyaonospace"};
// The rows whose LED and client boxes the compact models lack.
const char* const kLedSplitRows[] = {"cameraoffline", "nodisk", "diskerr", "iperr", "recfull", "snapfull"};
const char* const kSnapFullRow[] = {"nvrsysalarm_type_snapfull",         "nvrsysalarm_handle_snapfull",
                                    "nvrsysalarm_snapfull_buzzer_check", "nvrsysalarm_snapfull_led_check",
                                    "nvrsysalarm_snapfull_email_check",  "nvrsysalarm_snapfull_limit",
                                    "nvrsysalarm_snapfull_limit_edit"};
const char* const kCompactHidden[] = {"nvrsysalarm_type_macerr_splitctrl",  "nvrsysalarm_type_macerr_panectrl",
                                      "nvrsysalarm_type_neterr_splitctrl",  "nvrsysalarm_type_neterr_panectrl",
                                      "nvrsysalarm_type_lowband_splitctrl", "nvrsysalarm_type_lowband_label"};

// Places a floating tab at a rectangle of its tab bar.
void PlaceTab(CControlUI* tab, const RECT& rc) {
    // The rectangle goes in as attribute text, such as "110,0,210,27".
    const std::string pos = std::to_string(rc.left) + "," + std::to_string(rc.top) + "," + std::to_string(rc.right) +
                            "," + std::to_string(rc.bottom);
    tab->SetAttribute("pos", pos.c_str());
}

// A tab's rectangle within its tab bar.
RECT TabRect(CControlUI* tab) {
    RECT rc = tab->GetPos();
    if (CControlUI* bar = tab->GetParent()) {
        const RECT b = bar->GetPos();
        // Takes off the bar's origin, because PlaceTab needs positions within the bar: with the
        // bar at 10, a tab at 120 gives 110.
        rc = {rc.left - b.left, rc.top - b.top, rc.right - b.left, rc.bottom - b.top};
    }
    return rc;
}

// The place in this array is the day number handed to OnDayOption, so 0 is Monday and 6 is Sunday.
const char* const kDayOptionNames[] = {"nvralarmschedule_mon", "nvralarmschedule_tue", "nvralarmschedule_wed",
                                       "nvralarmschedule_thu", "nvralarmschedule_fri", "nvralarmschedule_sat",
                                       "nvralarmschedule_sun"};
const char* const kAiSlotNames[] = {"nvralarm_ai_scheduleslot1", "nvralarm_ai_scheduleslot2",
                                    "nvralarm_ai_scheduleslot3", "nvralarm_ai_scheduleslot4"};
const char* const kSlotNames[] = {"nvralarm_md_scheduleslot1", "nvralarm_md_scheduleslot2", "nvralarm_md_scheduleslot3",
                                  "nvralarm_md_scheduleslot4"};

// Row "nodisk" with "led_check" gives "nvrsysalarm_nodisk_led_check".
std::string RowControl(const char* row, const char* what) { return std::string("nvrsysalarm_") + row + "_" + what; }

}  // namespace

// Registers the handlers; a null name leaves the control open, so that handler sorts out the
// sender itself. Handlers that capture this rely on the window outliving its notifications.
CNVRAlarmManagerWnd::CNVRAlarmManagerWnd(TNvrAlarmEnv env) : m_env(std::move(env)) {
    On(uinotify::kPnWindowinit, nullptr, [this](TNotifyUI&) { OnWindowInit(); });
    On(uinotify::kKillfocus, nullptr, [](TNotifyUI&) {});
    On(uinotify::kLenItemactivate, nullptr, [](TNotifyUI&) {});
    On(uinotify::kCtrlnTimer, nullptr, [this](TNotifyUI& msg) { OnTimerNotify(msg); });
    On(uinotify::kCbnItemselect, kTypeCombo, [this](TNotifyUI&) { OnTypeSelected(); });
    On(uinotify::kCbnItemselect, "nvrhisalarm_combo", [this](TNotifyUI&) { OnHisClassSelected(); });
    On(uinotify::kCbnItemselect, "nvrhisalarm_type_combo", [this](TNotifyUI&) { OnHisTypeSelected(); });
    On(uinotify::kBnClick, "nvralarmmanagerclosebtn", [this](TNotifyUI&) { OnCloseBtn(); });
    On(uinotify::kBnClick, "nvralarmmode_service", [this](TNotifyUI&) { ShowServicePane(); });
    On(uinotify::kBnClick, "nvralarmmode_system", [this](TNotifyUI&) {
        ShowSystemPane();
        OnSystemPaneOpen();
    });
    On(uinotify::kBnClick, "nvralarmsys_save_btn", [this](TNotifyUI&) { SaveSystemAlarms(); });
    On(uinotify::kBnClick, "nvralarmmode_input", [this](TNotifyUI&) {
        ShowInputPane();
        OnInputPaneOpen();
    });
    On(uinotify::kBnClick, "nvralarminput_save_btn", [this](TNotifyUI&) { SaveAlarmInputs(); });
    On(uinotify::kBnClick, "nvralarmmode_current", [this](TNotifyUI&) { ShowCurrentPane(); });
    On(uinotify::kBnClick, "nvralarmmode_history", [this](TNotifyUI&) {
        ShowHistoryPane();
        // Filters are filled on the first visit only. The same flag tells OnLanguageChanged
        // whether there are history combos to give new texts.
        if (m_bHisPaneInit) return;
        m_bHisPaneInit = true;
        InitHisAlarmPane();
    });
    const struct {
        const char* name;
        void (CNVRAlarmManagerWnd::*fn)();
    } clicks[] = {{"nvralarmcurstatus_query_btn", &CNVRAlarmManagerWnd::QueryCurAlarms},
                  {"nvrcuralarm_first_page_btn", &CNVRAlarmManagerWnd::CurAlarmFirstPage},
                  {"nvrcuralarm_previous_page_btn", &CNVRAlarmManagerWnd::CurAlarmPrevPage},
                  {"nvrcuralarm_next_page_btn", &CNVRAlarmManagerWnd::CurAlarmNextPage},
                  {"nvrcuralarm_last_page_btn", &CNVRAlarmManagerWnd::CurAlarmLastPage},
                  {"nvrhisalarm_query_btn", &CNVRAlarmManagerWnd::QueryHisAlarms},
                  {"nvrhisalarm_first_page_btn", &CNVRAlarmManagerWnd::HisAlarmFirstPage},
                  {"nvrhisalarm_previous_page_btn", &CNVRAlarmManagerWnd::HisAlarmPrevPage},
                  {"nvrhisalarm_next_page_btn", &CNVRAlarmManagerWnd::HisAlarmNextPage},
                  {"nvrhisalarm_last_page_btn", &CNVRAlarmManagerWnd::HisAlarmLastPage},
                  {"nvralarmmd_md_copybtn", &CNVRAlarmManagerWnd::CopyMdDevActions},
                  {"nvralarmmd_ai_copybtn", &CNVRAlarmManagerWnd::CopyAiDevActions},
                  {"nvralarmmd_vl_copybtn", &CNVRAlarmManagerWnd::CopyVlDevActions},
                  {"nvralarm_md_copytoall_btn", &CNVRAlarmManagerWnd::OnMdCopyToAll},
                  {"nvralarm_ai_copytoall_btn", &CNVRAlarmManagerWnd::OnAiCopyToAll},
                  {"nvralarm_vl_copytoall_btn", &CNVRAlarmManagerWnd::OnVlCopyToAll}};
    // The member pointer is copied into the lambda, since the clicks array is gone once the
    // constructor returns.
    for (const auto& c : clicks) On(uinotify::kBnClick, c.name, [this, fn = c.fn](TNotifyUI&) { (this->*fn)(); });
    On(uinotify::kCbnItemselect, "nvralarmsourcecombo", [this](TNotifyUI& msg) { OnSourceSelected(msg); });
    // The button only brings up the wait display; StartSave is called from OnTimerNotify when the
    // save-wait timer fires.
    On(uinotify::kBnClick, "nvralarmsvr_save_btn", [this](TNotifyUI&) { ShowSaveWait(); });
    On(uinotify::kEnTextchanged, "nvralarmsourceotheredit", [this](TNotifyUI&) { OnAliasChanged(); });
    On(uinotify::kTmctrlTimeChanged, nullptr, [this](TNotifyUI& msg) { OnTimeChanged(msg); });
    On(uinotify::kCbnItemselect, "nvralarminputchncombo", [this](TNotifyUI& msg) { OnInputSelected(msg); });
    On(uinotify::kCbnItemselect, "nvralarm_ai_copyto_source_combo", [this](TNotifyUI&) {
        if (!m_bFilling) FillAiCopyToInputCombo();
    });
    for (const char* link :
         {"nvralarmmd_linkdevice_combo", "nvralarmai_linkdevice_combo", "nvralarmvl_linkdevice_combo"})
        On(uinotify::kCbnItemselect, link, [this](TNotifyUI&) {
            // Filling the combo from code also selects items. Without this test, that would clear
            // the select-all mark and switch the link panel.
            if (m_bFilling) return;
            ClearSelectAll();
            ShowLinkPanel();
        });
    for (const char* kind : {"md", "ai", "vl"})
        for (int slot = 1; slot <= (std::string(kind) == "vl" ? 1 : 4); ++slot) {
            const std::string combo = std::string("nvralarmmd_") + kind + "_tvwall_combo" + std::to_string(slot);
            On(uinotify::kCbnItemselect, combo.c_str(), [this, combo](TNotifyUI&) {
                if (m_bFilling) return;
                ClearSelectAll();
                OnTvWallSelected(combo);
            });
        }
    for (const char* kind : {"md", "ai", "vl"})
        for (int slot = 1; slot <= (std::string(kind) == "vl" ? 1 : 4); ++slot) {
            const std::string edit = std::string("nvralarm_") + kind + "_preset_edit" + std::to_string(slot);
            On(uinotify::kEnTextchanged, edit.c_str(), [this, edit](TNotifyUI&) { OnPresetEdited(edit); });
        }
    for (int day = 0; day < 7; ++day) {
        On(uinotify::kBnClick, kDayOptionNames[day], [this, day](TNotifyUI&) { OnDayOption(day); });
        m_dayNames.push_back(std::string(kDayOptionNames[day]) + "_ai");
    }
    // A separate loop, run after the last push_back: growing the vector can move its strings,
    // which would make pointers from c_str() taken earlier invalid.
    for (int day = 0; day < 7; ++day)
        On(uinotify::kBnClick, m_dayNames[size_t(day)].c_str(), [this, day](TNotifyUI&) { OnDayOption(day); });
    for (int day = 0; day < 7; ++day)
        for (const char* name : {kDayOptionNames[day], m_dayNames[size_t(day)].c_str()})
            On(uinotify::kOpnSelectchanged, name, [this](TNotifyUI&) { OnDaySelectChanged(); });
    for (int slot = 1; slot <= 4; ++slot) {
        // Slots are counted from 1 in control names and handlers, but from 0 in the name arrays.
        On(uinotify::kBnClick, kSlotNames[slot - 1], [this, slot](TNotifyUI&) { OnSlotClick(slot); });
        On(uinotify::kBnClick, kAiSlotNames[slot - 1], [this, slot](TNotifyUI&) { OnSlotClick(slot); });
    }
}

// Handles what cannot be registered under one fixed name. The order of the tests matters: list
// rows, then select-all, then the check boxes, with the NVR's own actions before those of the
// cameras.
void CNVRAlarmManagerWnd::OnNotify(TNotifyUI& msg) {
    if (std::strcmp(msg.sType.GetData(), uinotify::kLlenItemclick) == 0 && msg.pSender) {
        auto* element = dynamic_cast<CListElementUI*>(msg.pSender);
        // The row itself does not say which list it is in, so its owner is cast across to a
        // control to get the list's name.
        auto* list = element ? dynamic_cast<CControlUI*>(element->GetOwner()) : nullptr;
        const std::string owner = list ? list->GetName().GetData() : "";
        if (owner == "nvralarmcurstatuslist" || owner == "nvralarmhisstatuslist")
            OnListRowClick(msg, owner == "nvralarmcurstatuslist");
        return;
    }
    if (std::strcmp(msg.sType.GetData(), uinotify::kBnClick) != 0 || !msg.pSender) return;
    const std::string name = msg.pSender->GetName().GetData();
    if (name == "nvralarm_md_selectall" || name == "nvralarm_ai_selectall" || name == "nvralarm_vl_selectall")
        return OnSelectAll();
    // Changing a single box means the selection is no longer everything, so the select-all mark
    // goes. The prefix keeps out the system-alarm boxes, whose names begin with "nvrsysalarm_".
    if (name.rfind("nvralarm_", 0) == 0 && name.find("_check") != std::string::npos) ClearSelectAll();
    // The output entries match by their first part, so one entry covers the boxes of all numbered
    // outputs.
    for (const char* part : {"nvralarm_md_buzzer_check", "nvralarm_md_nvremail_check", "nvralarm_md_output",
                             "nvralarm_ai_buzzer_check", "nvralarm_ai_nvremail_check", "nvralarm_ai_output",
                             "nvralarm_vl_buzzer_check", "nvralarm_vl_nvremail_check", "nvralarm_vl_output"})
        if (name.find(part) != std::string::npos) return OnNvrActionClick(msg);
    for (const char* part : {"_rec_check", "_snap_check", "_swicthlive_check", "_caption_check", "_preset_check",
                             "_client_check", "_auxiliary_check", "_onescreen_check", "_auxiliary_hdmi_check"})
        if (name.find(part) != std::string::npos && name.rfind("nvralarm_", 0) == 0) return OnCameraActionClick(msg);
}

// The destructor body runs before the members are destroyed, so the save worker is ended while
// they still exist.
CNVRAlarmManagerWnd::~CNVRAlarmManagerWnd() { EndSaveWorker(); }

TAlarmNvrModel CNVRAlarmManagerWnd::Model() const {
    // Ids outside 1..128, or a missing model callback, give a default model, so callers need no
    // test of their own.
    if (m_byNvrInsId < 1 || m_byNvrInsId > 128 || !m_env.model) return {};
    return m_env.model(m_byNvrInsId);
}

// Gives the layout's AnimateEditUI, in upper or lower case, its own class; other names and null go
// to the base class.
CControlUI* CNVRAlarmManagerWnd::CreateControl(const char* pstrClass) {
    if (pstrClass && strcasecmp(pstrClass, "AnimateEditUI") == 0) return new CAnimateHorUI;
    return CDialogBase::CreateControl(pstrClass);
}

void CNVRAlarmManagerWnd::InitWindow() {
    m_alarmReg.Set(this);
    const TAlarmNvrModel model = Model();
    // With the bits at 0, a mask test for actions 9 and 13 can never succeed on models without the
    // auxiliary output.
    if (!HasAuxOutput(model)) m_adwActionBit[9] = m_adwActionBit[13] = 0;
    if (!HasAlarmLed(model)) HideLedChecks();
    m_tSaveTips.error = PrepareResultBalloon(m_PaintManager, "nvralarm_error_tip", "error_tip.png");
    m_tSaveTips.success = PrepareResultBalloon(m_PaintManager, "nvralarm_success_tip", "success_tip.png");
    ShowServicePane();
    ShowMdSettings();
    FillAlarmTypeCombo();
    for (const char* name : {"nvralarm_md_email_name", "nvralarm_ai_email_name", "nvralarm_vl_email_name"})
        if (CControlUI* c = m_PaintManager.FindControl(name)) c->SetVisible(false);
    for (const char* name : {"nvralarmschedule_everyday", "nvralarmschedule_everyday_ai"})
        if (CControlUI* c = m_PaintManager.FindControl(name)) c->SetVisible(false);
    // Has to come after ShowServicePane, because it replaces that choice with the system pane.
    if (IsCompactModel(model)) ArrangeCompactTabs();
}

void CNVRAlarmManagerWnd::ArrangeCompactTabs() {
    if (CControlUI* service = m_PaintManager.FindControl("nvralarmmode_service")) service->SetVisible(false);
    for (const TTabRect& t : kCompactTabs)
        if (CControlUI* tab = m_PaintManager.FindControl(t.tab)) PlaceTab(tab, t.rc);
    if (auto* system = dynamic_cast<COptionUI*>(m_PaintManager.FindControl("nvralarmmode_system")))
        system->Selected(true);
    // Repeats the two calls of the system tab's click handler, since selecting the option from
    // code is not relied on to open the pane.
    ShowSystemPane();
    OnSystemPaneOpen();
}

void CNVRAlarmManagerWnd::OnWindowInit() {
    if (!IsNoAlarmIoModel(Model())) return;
    CControlUI* input = m_PaintManager.FindControl("nvralarmmode_input");
    CControlUI* current = m_PaintManager.FindControl("nvralarmmode_current");
    CControlUI* history = m_PaintManager.FindControl("nvralarmmode_history");
    // All three tabs are needed; if one is missing the layout is left alone, so there is no
    // half-moved tab bar.
    if (!input || !current || !history) return;
    // Both rectangles are read before anything moves: the current tab takes the input tab's place
    // and the history tab the one the current tab had.
    const RECT inputRc = TabRect(input), currentRc = TabRect(current);
    input->SetVisible(false);
    PlaceTab(current, inputRc);
    PlaceTab(history, currentRc);
}

namespace {
// The type combo's items by kind index: the three base kinds, then the further kinds.
constexpr CTextNo kTypeTexts[] = {TextNo(50408), TextNo(50409), TextNo(50410), TextNo(50527),
                                  TextNo(50528), TextNo(50529), TextNo(50530), TextNo(50531),
                                  TextNo(50532), TextNo(50533), TextNo(50534), TextNo(50535),
                                  TextNo(50536), TextNo(50537), TextNo(273),   TextNo(50538)};
// The first three texts exist for every model. The order of the table is the kind number, because
// OnTypeSelected takes the combo index as the kind.
constexpr int kBaseTypeTexts = 3;
constexpr char kTypeImage[] = "nvr_disk_status_err.png";

// The alarm sign and the kind's name; an item whose name the tables lack stays empty.
std::string TypeItemText(int kind) {
    const std::string name = LangStrOf(kTypeTexts[kind]);
    // The icon is added only to a non-empty name, otherwise an item without a text would show a
    // lone sign.
    return name.empty() ? name : AlarmIconText(kTypeImage, name);
}
}  // namespace

void CNVRAlarmManagerWnd::FillAlarmTypeCombo() {
    auto* combo = dynamic_cast<CComboUI*>(m_PaintManager.FindControl(kTypeCombo));
    if (!combo) return;
    combo->RemoveAll();
    // Either all 16 kinds or the first 3. A prefix of the table keeps item index and kind equal in
    // both cases.
    const int count = HasFurtherAlarmTypes(Model()) ? int(std::size(kTypeTexts)) : kBaseTypeTexts;
    for (int i = 0; i < count; ++i) {
        auto* item = new CListLabelElementUI;
        item->SetText(TypeItemText(i).c_str());
        combo->Add(item);
    }
    const SIZE drop = combo->GetDropBoxSize();
    // Keeps the present width of the drop box and sets only its height.
    const std::string size = std::to_string(drop.cx) + "," + std::to_string(kTypeDropHeight);
    combo->SetAttribute("dropboxsize", size.c_str());
    combo->SelectItem(0, false);
}

void CNVRAlarmManagerWnd::OnTypeSelected() {
    auto* combo = dynamic_cast<CComboUI*>(m_PaintManager.FindControl(kTypeCombo));
    if (m_bFilling || !combo || combo->GetCurSel() < 0) return;
    // Leaving the page needs valid time slots. If they fail, the combo is put back to the kind
    // still shown, silently so that this handler is not run again.
    if (!CheckTimeSlots()) {
        if (combo->GetCurSel() != m_nCurAlarmType) SelectComboSilently(kTypeCombo, m_nCurAlarmType);
        return;
    }
    // The select-all mark belongs to the page being left and is cleared before the new one is
    // built.
    ClearSelectAll();
    m_nCurAlarmType = combo->GetCurSel();
    if (m_nCurAlarmType == kAlarmTypeAi) {
        ShowAiSettings();
        BuildAiPage(m_nCurSrcId, m_nCurDay, m_nCurSrcChn, false);
    } else if (m_nCurAlarmType == kAlarmTypeVl) {
        ShowVlSettings();
        // The video-loss page is built from the source alone; the other pages also depend on the
        // day.
        BuildVlPage(m_nCurSrcId);
    } else {
        // Motion detection and all the further kinds share these panes. m_nCurAlarmType is already
        // set, so BuildMdPage can tell them apart.
        ShowMdSettings();
        BuildMdPage(m_nCurSrcId, m_nCurDay);
    }
}

void CNVRAlarmManagerWnd::ShowPane(const char* pane) {
    // Every pane is set on each call, so exactly the named one ends up visible whatever was shown
    // before.
    for (const char* name : kPanes)
        if (CControlUI* c = m_PaintManager.FindControl(name)) c->SetVisible(std::strcmp(name, pane) == 0);
    // This compares pointers, not text, so callers must pass an element of kPanes; an equal
    // literal could fail the test and hide the combo.
    if (CControlUI* combo = m_PaintManager.FindControl(kTypeCombo)) combo->SetVisible(pane == kPanes[0]);
}

void CNVRAlarmManagerWnd::ShowServicePane() { ShowPane(kPanes[0]); }
void CNVRAlarmManagerWnd::ShowSystemPane() {
    ShowPane(kPanes[1]);
    // The model-dependent rows are hidden again each time the pane is opened.
    HideSystemRows();
}
void CNVRAlarmManagerWnd::ShowInputPane() { ShowPane(kPanes[2]); }
void CNVRAlarmManagerWnd::ShowCurrentPane() { ShowPane(kPanes[3]); }
void CNVRAlarmManagerWnd::ShowHistoryPane() { ShowPane(kPanes[4]); }

namespace {
void ApplySubPanes(CPaintManagerUI& pm, const TSubPanes& panes) {
    // Hides first and shows afterwards, so a name listed in both arrays would end up visible.
    for (const char* name : panes.hidden)
        if (CControlUI* c = name ? pm.FindControl(name) : nullptr) c->SetVisible(false);
    for (const char* name : panes.shown)
        if (CControlUI* c = name ? pm.FindControl(name) : nullptr) c->SetVisible(true);
}
}  // namespace

void CNVRAlarmManagerWnd::ShowMdSettings() { ApplySubPanes(m_PaintManager, kMdPanes); }
void CNVRAlarmManagerWnd::ShowAiSettings() { ApplySubPanes(m_PaintManager, kAiPanes); }
void CNVRAlarmManagerWnd::ShowVlSettings() { ApplySubPanes(m_PaintManager, kVlPanes); }

void CNVRAlarmManagerWnd::HideBox(const char* name) {
    CControlUI* box = m_PaintManager.FindControl(name);
    if (!box) return;
    // Hides the container around the box, with whatever else it holds; a box without a parent is
    // hidden itself.
    CControlUI* parent = box->GetParent();
    (parent ? parent : box)->SetVisible(false);
}

void CNVRAlarmManagerWnd::HideLedChecks() {
    // Every row but the synopsis one, whose LED box stays.
    for (const char* row : kSysRows)
        if (std::strcmp(row, "zhaiyaonospace") != 0) HideBox(RowControl(row, "led_check").c_str());
}

// Takes away the rows and boxes the model lacks. It only hides and never shows, so running it at
// each opening of the pane gives the same result.
void CNVRAlarmManagerWnd::HideSystemRows() {
    const TAlarmNvrModel model = Model();
    auto hide = [this](const std::string& name) {
        if (CControlUI* c = m_PaintManager.FindControl(name.c_str())) c->SetVisible(false);
    };
    // Sets A and B are tested first, so a model in one of them skips the set Y branch even if it
    // is in Y as well.
    if (InSet(model, kNvrSet_IsModelSetA) || InSet(model, kNvrSet_IsModelSetB)) {
        if (IsLegacySnapModel(model))
            for (const char* name : kSnapFullRow) hide(name);
    } else if (InSet(model, kNvrSet_IsModelSetY)) {
        for (const char* name : kCompactHidden) hide(name);
        for (const char* row : kLedSplitRows) hide(RowControl(row, "led_split"));
        for (const char* row : kLedSplitRows) HideBox(RowControl(row, "led_check").c_str());
    }
    if (!InSet(model, kNvrSet_IsModelSetX)) hide("nvrsysalarm_type_zhaiyao_nospace");
    // In set Y these six rows lose their LED boxes above; outside it they lose their client boxes
    // instead.
    if (!InSet(model, kNvrSet_IsModelSetY))
        for (const char* row : kLedSplitRows) HideBox(RowControl(row, "linkageclient_check").c_str());
    if (InSet(model, kNvrSet_IsModelSetW))
        for (const char* row : kSysRows) HideBox(RowControl(row, "led_check").c_str());
}

// Shared by both tip lines. A text is shown with its icon and colour and a timer is started; an
// empty text resets the line and starts none.
void CNVRAlarmManagerWnd::ShowTipLine(const char* name, UINT timer, const std::string& text, bool error) {
    auto* tip = dynamic_cast<CLabelUI*>(m_PaintManager.FindControl(name));
    if (!tip) return;
    // Stops the timer of the previous tip, which would otherwise wipe the new text too early.
    m_PaintManager.KillTimer(tip, timer);
    tip->SetText(text.c_str());
    if (text.empty()) {
        tip->SetTextColor(kInfoColour);
        tip->SetBkImage("");
        return;
    }
    tip->SetTextColor(error ? kErrorColour : kInfoColour);
    const std::string icon = std::string("file='") + (error ? kErrorIcon : kInfoIcon) + "' dest='0,4,16,20'";
    tip->SetBkImage(icon.c_str());
    m_PaintManager.SetTimer(tip, timer, kTipMs);
}

void CNVRAlarmManagerWnd::ShowServiceTip(uint8_t insId, const std::string& text, bool error) {
    // Tips for another NVR are dropped, as this window shows just one.
    if (insId != m_byNvrInsId) return;
    ShowTipLine("nvrsrvalarmerrortips", kTimerServiceTip, text, error);
}

void CNVRAlarmManagerWnd::ShowHistoryTip(const std::string& text, bool error) {
    ShowTipLine("nvralarmhisstatustips", kTimerHistoryTip, text, error);
}

// Both the timer id and the sending control must match. The two tip timers end by showing an empty
// text, which also stops them.
void CNVRAlarmManagerWnd::OnTimerNotify(TNotifyUI& msg) {
    const std::string sender = msg.pSender ? msg.pSender->GetName().GetData() : "";
    if (msg.wParam == kTimerServiceTip && sender == "nvrsrvalarmerrortips") {
        ShowServiceTip(m_byNvrInsId, "", false);
    } else if (msg.wParam == kTimerHistoryTip && sender == "nvralarmhisstatustips") {
        ShowHistoryTip("", false);
    } else if (msg.wParam == kTimerSaveWait && sender == "nvralarm_save_wait_wnd") {
        // Stopped before the save starts, so that the wait timer fires once and cannot start a
        // second save.
        m_PaintManager.KillTimer(msg.pSender);
        StartSave();
    }
}

namespace {
// Copies at most one page of alarm records and their aliases; the counts are clamped to the
// page and to what the NVR reported.
template <class Rows, class Aliases>
int CopyPage(Rows& rows, Aliases& aliases, const uint8_t* aliasBlock, uint32_t total, uint32_t n,
             const uint8_t* entries) {
    // The smallest of the three wins: 5 entries announced with a total of 3 copy 3. The size of
    // the buffer keeps an oversized count from writing past it.
    const uint32_t count = std::min<uint32_t>({n, total, uint32_t(rows.size())});
    // Clearing comes before the test for missing entries, so a null answer leaves empty records
    // and not those of the page before.
    for (auto& r : rows) r.fill(0);
    for (auto& a : aliases) a.fill(0);
    if (!entries) return 0;
    for (uint32_t i = 0; i < count; ++i) {
        // Records lie end to end in the block, so entry 2 starts at twice the record size; the
        // caller must supply at least count full records.
        std::memcpy(rows[i].data(), entries + i * rows[i].size(), rows[i].size());
        // Without an alias block the aliases stay zero from the clearing above.
        if (aliasBlock) std::memcpy(aliases[i].data(), aliasBlock + i * aliases[i].size(), aliases[i].size());
    }
    return int(count);
}
}  // namespace

void CNVRAlarmManagerWnd::SetCurrentAlarms(const uint8_t* aliases, uint32_t total, uint32_t n, const uint8_t* entries) {
    m_nCurAlarmTotal = int(total);
    m_nCurAlarmCount = CopyPage(m_atCurAlarm, m_atCurAlarmAlias, aliases, total, n, entries);
    // The data is stored even before the window exists; only the drawing needs it.
    if (m_hWnd) RefreshCurAlarmList();
}

void CNVRAlarmManagerWnd::SetHistoryAlarms(const uint8_t* aliases, uint32_t total, uint32_t n, const uint8_t* entries) {
    m_nHisAlarmTotal = int(total);
    m_nHisAlarmCount = CopyPage(m_atHisAlarm, m_atHisAlarmAlias, aliases, total, n, entries);
    if (!m_hWnd) return;
    // An empty result is announced as information, not as an error. The list is still redrawn so
    // that old rows and the page label go.
    if (m_nHisAlarmCount == 0) ShowHistoryTip(LangStr(50522), false);
    RefreshHisAlarmList();
}

void CNVRAlarmManagerWnd::OnCloseBtn() {
    // The worker is ended before closing starts, as in CloseForNvrStopSave.
    EndSaveWorker();
    CloseForNvr(m_byNvrInsId);
}

void CNVRAlarmManagerWnd::EndAndClose() { CloseWith(1); }

void CNVRAlarmManagerWnd::CloseForNvr(uint8_t insId) {
    // A close request for another NVR is ignored. This path leaves the save worker running until
    // the destructor ends it.
    if (insId != m_byNvrInsId) return;
    EndAndClose();
}

void CNVRAlarmManagerWnd::CloseForNvrStopSave(uint8_t insId) {
    if (insId != m_byNvrInsId) return;
    EndSaveWorker();
    EndAndClose();
}

void CNVRAlarmManagerWnd::OnFinalMessage(HWND hWnd) {
    // A save that never ended (its NVR dropped) leaves no main window disabled behind.
    GiveBackMain();
    // Closing the player may run its closed callback, which sets m_pRecPlayWnd to null. A local
    // copy is used for the call, and the member is tested again before DestroyWindow.
    if (CNVRAlarmRecPlayWnd* play = m_pRecPlayWnd) play->CloseWindow();
    if (m_pRecPlayWnd) ::DestroyWindow(m_pRecPlayWnd->GetHWND());
    m_pRecPlayWnd = nullptr;
    m_alarmReg.Clear();
    // The owner is told while the object is still whole, so it can drop its pointer before the
    // deletion.
    if (m_env.closed) m_env.closed(this);
    CDialogBase::OnFinalMessage(hWnd);
    // Must stay the last statement, because no member may be touched after it.
    delete this;
}

LRESULT CNVRAlarmManagerWnd::OnLanguageChanged(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
    const LRESULT r = CDialogBase::OnLanguageChanged(uMsg, wParam, lParam, bHandled);
    if (auto* combo = dynamic_cast<CComboUI*>(m_PaintManager.FindControl(kTypeCombo))) {
        // Existing items get new texts instead of a refill, which keeps the selection. The second
        // bound stops the index from running past the text table.
        for (int i = 0; i < combo->GetCount() && i < int(std::size(kTypeTexts)); ++i)
            combo->GetItemAt(i)->SetText(TypeItemText(i).c_str());
        combo->Invalidate();
    }
    // The shown service page again on what it shows: its combos, linkage list and copy rows,
    // with the linked device the operator chose.
    const UINT_PTR linked = LinkDeviceTag();
    // A negative source id means no service page has been built yet, so there is nothing to
    // rebuild.
    if (m_nCurSrcId >= 0) {
        if (m_nCurAlarmType == kAlarmTypeAi)
            BuildAiPage(m_nCurSrcId, m_nCurDay, m_nCurSrcChn, false);
        else if (m_nCurAlarmType == kAlarmTypeVl)
            BuildVlPage(m_nCurSrcId);
        else
            BuildMdPage(m_nCurSrcId, m_nCurDay);
        // The page builders fill the combos anew, so the device tag read before them is selected
        // again afterwards.
        SelectLinkDeviceTag(linked);
    }
    if (m_bHisPaneInit) ReTextHisCombos();
    // Type names and sources are turned into text when a row is made, so both lists are rebuilt
    // from the stored records without asking the NVR.
    RefreshCurAlarmList();
    RefreshHisAlarmList();
    return r;
}
