// The view's skin, lists, forms and requests.
#include "client/intelligent/tracking/it_tracking.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <functional>
#include <string>

#include "client/intelligent/tracking/it_image_select.h"
#include "client/intelligent/tracking/it_playback_panes.h"
#include "client/uikit/calendar.h"
#include "client/uikit/lang_str.h"
#include "client/uikit/local_time.h"
#include "compat/uitk/button.h"
#include "compat/uitk/check_button.h"
#include "compat/uitk/combo.h"
#include "compat/uitk/date_time_ctrl.h"
#include "compat/uitk/dialog_builder.h"
#include "compat/uitk/edit.h"
#include "compat/uitk/list.h"
#include "compat/uitk/progress.h"
#include "compat/uitk/notify_types.h"
#include "compat/uitk/paint_manager.h"
#include "compat/win32/win32_resource.h"
#include "nvrlink/core/debug/nclib_log.h"

namespace {

// Lowest NVR version that Listable accepts; an NVR at exactly this version is listed.
constexpr uint32_t kListVersion = 12834;
// The licence plate row needs a version above this one, so an NVR at exactly 12838 does not get
// it.
constexpr uint32_t kPlateVersion = 12838;
constexpr int kTitleInfo = 168, kTextNoCamera = 618, kTextNoRight = 172, kTextOffline = 10549;
constexpr int kTextLive = 60125, kTextPaused = 60124, kTextNoPictures = 625;
constexpr int kTextFirstPage = 620, kTextLastPage = 619;
constexpr int kTextVehicle = 60129, kTextColour = 60130;
constexpr int kWaitContentArea = 3;

struct TModelRange {
    int first, last;
};
// Both ends of a range belong to it: codes 86, 87 and 88 match the first, 89 matches none.
constexpr TModelRange kTrackingModels[] = {{86, 88}, {115, 117}, {131, 134}};

// The filter groups: option names without their form's prefix and the bits they set.
const char* const kColourNames[] = {"red_btn",    "yellow_btn", "cyan_btn", "magenta_btn", "white_btn",
                                    "orange_btn", "green_btn",  "blue_btn", "black_btn",   "gray_btn"};
// Paired with the names by position, not sorted by value: "red_btn" is first and sets 0x8,
// "black_btn" is ninth and sets 0x1. A new option needs an entry at the same place in both arrays
// and a higher count in ReadFilters.
constexpr uint32_t kColourBits[] = {0x8, 0x20, 0x80, 0x200, 0x2, 0x10, 0x40, 0x100, 0x1, 0x4};
const char* const kDirectionNames[] = {"up_btn", "down_btn", "left_btn", "right_btn"};
constexpr uint32_t kDirectionBits[] = {0x1, 0x2, 0x4, 0x8};
const char* const kObjectNames[] = {"people_btn", "car_btn", "object_btn"};
constexpr uint32_t kObjectBits[] = {0x1, 0x2, 0x4};
const char* const kSpeedNames[] = {"speed_slow", "speed_fast"};
constexpr uint32_t kSpeedBits[] = {0x1, 0x2};
const char* const kHumanNames[] = {"human_head_shoulder", "human_all_body"};
constexpr uint32_t kHumanBits[] = {0x1, 0x2};
const char* const kRegionNames[] = {"IntelligentTrackReginFirst", "IntelligentTrackRegionSecond",
                                    "IntelligentTrackReginThird"};
constexpr uint32_t kRegionBits[] = {0x1, 0x2, 0x4};

// The human-feature options: one narrow look for the Chinese texts, wider ones for the rest.
struct TFeatureLook {
    int headWidth, bodyWidth;
    const char *hot, *pushed, *selected;
};
constexpr TFeatureLook kFeatureLookChinese = {42, 42, "res='530' restype='png' corner='4,4,4,4'",
                                              "res='564' restype='png' corner='4,4,4,4'",
                                              "res='565' restype='png' corner='4,4,4,4'"};
constexpr TFeatureLook kFeatureLookOther = {112, 82, "res='672' restype='png' corner='4,4,4,4'",
                                            "res='673' restype='png' corner='4,4,4,4'",
                                            "res='671' restype='png' corner='4,4,4,4'"};

// Widths of the select-all check box by language number.
int SelAllWidth(int lang) {
    switch (lang) {
        case 3:
        case 5:
        case 7:
        case 8: return 90;
        case 4: return 80;
        case 6: return 105;
        case 1:
        case 2: return 55;
        case 10: return 126;  // the French text with its check image
        default: return 110;  // the Russian text is the longest after it
    }
}

// Accepts the result of FindSubControl unchecked: a null pointer fails both casts and counts as
// not selected, as does a control of any other type.
bool Selected(CControlUI* c) {
    if (auto* o = dynamic_cast<COptionUI*>(c)) return o->IsSelected();
    if (auto* k = dynamic_cast<CCheckButtonUI*>(c)) return k->GetCheck();
    return false;
}

struct TCallback : IDialogBuilderCallback {
    CControlUI* CreateControl(const char* cls) override { return CUIIntelligentTracking::CreateTrackingControl(cls); }
};

}  // namespace

// Matches the class names used in the skin against each type's kTag, which differs from what its
// GetClass returns. A name that is not one of these gives null. A new control type of this view
// needs its own branch here before the skin can use it.
CControlUI* CUIIntelligentTracking::CreateTrackingControl(const char* cls) {
    if (std::strcmp(cls, CUIITContentArea::kTag) == 0) return new CUIITContentArea;
    if (std::strcmp(cls, CUIITImageBrowseControlContainer::kTag) == 0) return new CUIITImageBrowseControlContainer;
    if (std::strcmp(cls, CUIITImageBrowseControl::kTag) == 0) return new CUIITImageBrowseControl;
    if (std::strcmp(cls, CUIITImageSelectBody::kTag) == 0) return new CUIITImageSelectBody;
    if (std::strcmp(cls, CUIITImageSelectPane::kTag) == 0) return new CUIITImageSelectPane;
    if (std::strcmp(cls, CUIITPlaybackBody::kTag) == 0) return new CUIITPlaybackBody;
    if (std::strcmp(cls, CUIITPlaybackPane::kTag) == 0) return new CUIITPlaybackPane;
    return nullptr;
}

CUIIntelligentTracking::CUIIntelligentTracking(TITEnv env, CPaintManagerUI* manager) : m_env(std::move(env)) {
    CDialogBuilder builder;
    TCallback callback;
    // The callback lives on the stack and serves only during Create. If the skin cannot be built
    // the view stays without children, which is why the other methods check each control they look
    // up.
    if (CControlUI* root = builder.Create(MAKEINTRESOURCEA(kSkinRes), "XML", &callback, manager)) Add(root);
}

void CUIIntelligentTracking::SetDayRange() {
    // The flag becomes true only once the skin's control is found. Init calls this method until
    // then and not afterwards, so times the user has chosen are not overwritten by a later Init.
    m_bDayRangeSet = FindSubControl("NM_IntelligentTrackStartTime") != nullptr;
    // Both forms run from the first second of their start day (the day before, set by the main
    // window as it starts) to the last of their end day: the time controls alone would give the
    // same moment for both ends.
    const int64_t now = GetCurrentTime64();
    const int y = TimeGetYear(now), m = TimeGetMonth(now), d = TimeGetDay(now);
    // Both values carry today's date, but ReadTime takes only hour, minute and second from these
    // controls; the day comes from the separate date controls.
    const int64_t first = MakeTime64(y, m, d, 0, 0, 0), last = MakeTime64(y, m, d, 23, 59, 59);
    for (const char* form : {"NM_", "TF_"}) {
        const std::string prefix = form;
        if (auto* t = SubCtl<CDuiTimeCtrl>(this, (prefix + "IntelligentTrackStartTime").c_str())) t->SetTime(first);
        if (auto* t = SubCtl<CDuiTimeCtrl>(this, (prefix + "IntelligentTrackEndTime").c_str())) t->SetTime(last);
    }
}

// The load thread works on the grid's queues, so it has to be idle before the base class
// destructor takes the controls away.
CUIIntelligentTracking::~CUIIntelligentTracking() { ITWaitLoadIdle(); }

LPVOID CUIIntelligentTracking::GetInterface(const char* name) {
    if (name && std::strcmp(name, kTag) == 0) return this;
    return CContainerUI::GetInterface(name);
}

void CUIIntelligentTracking::Show(const char* name, bool show) {
    if (CControlUI* c = FindSubControl(name)) c->SetVisible(show);
}

void CUIIntelligentTracking::SetText(const char* name, const std::string& text) {
    if (CControlUI* c = FindSubControl(name)) c->SetText(text.c_str());
}

// The looks of the two human-feature options in the current language: their widths and
// their hot (also selected-hot), pushed and selected images.
void CUIIntelligentTracking::ApplyFeatureLooks() {
    const int lang = CPaintManagerUI::GetLanguage();
    const bool chinese = lang == 1 || lang == 2;
    const TFeatureLook& look = chinese ? kFeatureLookChinese : kFeatureLookOther;
    const struct {
        const char* name;
        int width;
    } options[] = {{"IT_filter_human_head_shoulder", look.headWidth}, {"IT_filter_human_all_body", look.bodyWidth}};
    for (const auto& o : options) {
        CControlUI* c = FindSubControl(o.name);
        if (!c) continue;
        c->SetFixedWidth(o.width);
        c->SetAttribute("hotimage", look.hot);
        c->SetAttribute("selectedhotimage", look.hot);
        c->SetAttribute("pushedimage", look.pushed);
        c->SetAttribute("selectedimage", look.selected);
    }
}

void CUIIntelligentTracking::Init() {
    CContainerUI::Init();
    // Runs only while the time controls have not been found yet; see SetDayRange.
    if (!m_bDayRangeSet) SetDayRange();
    ApplyFeatureLooks();
    ApplySelAllWidth();
    if (auto* all = SubCtl<CCheckButtonUI>(this, "SelAllCheck")) all->SetCheck(false);
}

// The select-all box and its row as wide as its text in the current language: the language
// may have changed from the menu since the view was built.
void CUIIntelligentTracking::ApplySelAllWidth() {
    const int width = SelAllWidth(CPaintManagerUI::GetLanguage());
    if (CControlUI* all = FindSubControl("SelAllCheck")) {
        all->SetFixedWidth(width);
        if (all->GetParent()) all->GetParent()->SetFixedWidth(width);
    }
}

void CUIIntelligentTracking::BindImageControls() {
    // These pointers are borrowed from the control tree and stay null when the skin lacks the
    // control. The big picture is looked up before BindPanes, because the grid receives it there
    // as the target for its panes.
    m_pGrid = SubCtl<CUIITImageSelectBody>(this, "ImageSelectBody");
    m_pBig = SubCtl<CUIITImageBrowseControl>(this, "ITImageBody");
    if (m_pBig) m_pBig->m_pView = this;
    if (m_pGrid) m_pGrid->BindPanes(m_pBig, this);
    ApplyFeatureLooks();
}

// ---- lists ----

bool CUIIntelligentTracking::Listable(int nvr) const {
    // Accepts NVR numbers 1 to 128. A hook that is not set counts as a refusal here and on the
    // next line, so an environment without hooks lists nothing.
    if (nvr < 1 || nvr > 128 || !m_env.nvrExists || !m_env.nvrExists(nvr)) return false;
    if (!m_env.nvrVersion || m_env.nvrVersion(nvr) < kListVersion || !m_env.nvrModelCode) return false;
    const int code = m_env.nvrModelCode(nvr);
    for (const TModelRange& r : kTrackingModels)
        if (code >= r.first && code <= r.last) return true;
    return false;
}

int CUIIntelligentTracking::SelectedData(const char* name) const {
    auto* combo = SubCtl<CComboUI>(this, name);
    // Gives -1 when the combo is absent or has no selection, so callers test for a negative value.
    // Zero is a valid result for a camera: device 0, channel 0.
    CControlUI* item = combo && combo->GetCurSel() >= 0 ? combo->GetItemAt(combo->GetCurSel()) : nullptr;
    return item ? std::atoi(item->GetUserData().GetData()) : -1;
}

std::string CUIIntelligentTracking::SelectedModel(int nvr, const char* cameraCombo) const {
    const int data = SelectedData(cameraCombo);
    if (data < 0 || !m_env.cameraModel) return std::string();
    // The camera's user data holds the device in its upper part, and the model is asked for by
    // device alone. An empty string means no camera is selected or the hook is not set, and the
    // filter methods read it as group 0.
    return m_env.cameraModel(nvr, data >> 16);
}

void CUIIntelligentTracking::AddNvr(int nvr) {
    if (!Listable(nvr)) return;
    const std::string name = m_env.nvrName ? m_env.nvrName(nvr) : std::string();
    const char* const combos[] = {"IntelligentTrackNVRCombox", "ITMonitorNVRCombox"};
    for (const char* comboName : combos) {
        auto* combo = SubCtl<CComboUI>(this, comboName);
        if (!combo) continue;
        // Removes an earlier row of the same NVR first, so adding it again refreshes its name
        // without a duplicate. Counting down keeps the remaining indexes right while rows are
        // removed.
        for (int i = combo->GetCount() - 1; i >= 0; --i)
            if (std::atoi(combo->GetItemAt(i)->GetUserData().GetData()) == nvr) combo->RemoveAt(i);
        auto* item = new CListLabelElementUI;
        item->SetText(name.c_str());
        item->SetUserData(std::to_string(nvr).c_str());
        combo->Add(item);
        // Only a combo without a selection gets one, so adding an NVR leaves the user's choice
        // alone. The cameras are filled from row 0, which need not be the NVR just added when
        // other rows were there already.
        if (combo->GetCurSel() < 0) {
            combo->SelectItem(0);
            FillCameraList(std::atoi(combo->GetItemAt(0)->GetUserData().GetData()),
                           std::strcmp(comboName, "IntelligentTrackNVRCombox") == 0);
        }
    }
}

bool CUIIntelligentTracking::ListsNvr(int nvr) const {
    // Looks at the query list only; AddNvr and RemoveNvr both treat the query and monitor lists
    // alike, so one stands for both.
    auto* combo = SubCtl<CComboUI>(this, "IntelligentTrackNVRCombox");
    for (int i = 0; combo && i < combo->GetCount(); ++i)
        if (std::atoi(combo->GetItemAt(i)->GetUserData().GetData()) == nvr) return true;
    return false;
}

void CUIIntelligentTracking::UpdateNvrNames() {
    if (!m_env.nvrName) return;
    for (const char* comboName : {"IntelligentTrackNVRCombox", "ITMonitorNVRCombox"}) {
        auto* combo = SubCtl<CComboUI>(this, comboName);
        for (int i = 0; combo && i < combo->GetCount(); ++i) {
            CControlUI* item = combo->GetItemAt(i);
            const std::string name = m_env.nvrName(std::atoi(item->GetUserData().GetData()));
            // An unchanged name is skipped, so a combo is redrawn only when one of its rows really
            // changed.
            if (name == item->GetText().GetData()) continue;
            item->SetText(name.c_str());
            combo->Invalidate();
        }
    }
}

void CUIIntelligentTracking::RemoveNvr(int nvr) {
    if (nvr < 1 || nvr > 254) return;
    const char* const combos[][2] = {{"IntelligentTrackNVRCombox", "IntelligentTrackCameraCombox"},
                                     {"ITMonitorNVRCombox", "ITMonitorCameraCombox"}};
    for (const auto& pair : combos) {
        auto* combo = SubCtl<CComboUI>(this, pair[0]);
        if (!combo) continue;
        // Has to be read before the rows are removed, since the selection can no longer tell
        // afterwards whether this NVR was the selected one.
        const bool wasSelected = SelectedData(pair[0]) == nvr;
        for (int i = combo->GetCount() - 1; i >= 0; --i)
            if (std::atoi(combo->GetItemAt(i)->GetUserData().GetData()) == nvr) combo->RemoveAt(i);
        if (wasSelected)
            if (auto* cams = SubCtl<CComboUI>(this, pair[1])) cams->RemoveAll();
    }
    // The query list may have a different selection by now, so its cameras and filters are loaded
    // for whichever NVR is selected. With none selected SelectedData gives -1 and the camera list
    // is emptied.
    const int now = SelectedData("IntelligentTrackNVRCombox");
    if (now > 0)
        FillCameraList(now, true);
    else if (auto* cams = SubCtl<CComboUI>(this, "IntelligentTrackCameraCombox"))
        cams->RemoveAll();
    // The shown results came from this NVR. With -1 stored, PlayImageRecord refuses to ask it for
    // a picture's details.
    if (nvr == m_nQueryNvr) {
        m_nQueryNvr = -1;
        m_nCurPage = 0;
    }
}

namespace {

// One row per camera, its user data the device and channel ((device << 16) | channel).
void AddCameraItems(CComboUI* combo, const std::vector<TITCamera>& cameras) {
    for (const TITCamera& cam : cameras) {
        auto* item = new CListLabelElementUI;
        item->SetText(cam.name.c_str());
        // Device 3, channel 1 gives 3 * 65536 + 1 = 196609. Readers shift right by 16 to get the
        // device back: 196609 >> 16 = 3.
        item->SetUserData(std::to_string((uint32_t(cam.device) << 16) | cam.channel).c_str());
        combo->Add(item);
    }
}

}  // namespace

void CUIIntelligentTracking::FillCameraList(int nvr, bool forQuery) {
    // An invalid number, such as the -1 of an empty NVR list, returns before the camera list is
    // touched.
    if (nvr < 1 || nvr > 128 || !m_env.nvrExists || !m_env.nvrExists(nvr)) return;
    const char* name = forQuery ? "IntelligentTrackCameraCombox" : "ITMonitorCameraCombox";
    auto* combo = SubCtl<CComboUI>(this, name);
    if (!combo) return;
    // The old cameras go even when the new NVR has none or the camera hook is not set, so the list
    // does not show another NVR's cameras. The first camera is then selected, and the filters
    // follow its model; with no camera the model is empty.
    combo->RemoveAll();
    AddCameraItems(combo, m_env.cameras ? m_env.cameras(nvr) : std::vector<TITCamera>{});
    if (combo->GetCount() > 0) combo->SelectItem(0);
    const std::string model = SelectedModel(nvr, name);
    if (forQuery)
        ApplyQueryFilters(nvr, model);
    else
        ApplyMonitorFilters(model);
}

void CUIIntelligentTracking::RefreshCameraList(int nvr) { ReloadCameraList(nvr, true); }

void CUIIntelligentTracking::ReloadCameraList(int nvr, bool forQuery) {
    const char* name = forQuery ? "IntelligentTrackCameraCombox" : "ITMonitorCameraCombox";
    auto* combo = SubCtl<CComboUI>(this, name);
    if (!combo || nvr < 1 || nvr > 128 || !m_env.nvrExists || !m_env.nvrExists(nvr)) return;
    // The selection is kept by row, not by camera. With row 2 selected and three or more cameras
    // returned, row 2 is selected again; with only two returned, the first row is taken.
    // FillCameraList, meant for a change of NVR, starts at the first row instead.
    const int keep = combo->GetCurSel();
    combo->RemoveAll();
    AddCameraItems(combo, m_env.cameras ? m_env.cameras(nvr) : std::vector<TITCamera>{});
    if (combo->GetCount() > 0) combo->SelectItem(keep >= 0 && keep < combo->GetCount() ? keep : 0);
    const std::string model = SelectedModel(nvr, name);
    if (forQuery)
        ApplyQueryFilters(nvr, model);
    else
        ApplyMonitorFilters(model);
}

void CUIIntelligentTracking::RefreshIfCurrentNvr(int nvr) {
    // The test for a positive number matters because SelectedData gives -1 for no selection, which
    // would otherwise equal an nvr of -1.
    if (nvr > 0 && SelectedData("IntelligentTrackNVRCombox") == nvr) RefreshCameraList(nvr);
}

void CUIIntelligentTracking::OnSyncEnd(int nvr) {
    // The login notice may have come before the NVR's model and version, and the page may have
    // listed the NVR before its cameras came: the lists take it now and both camera lists follow.
    if (!ListsNvr(nvr)) AddNvr(nvr);
    RefreshIfCurrentNvr(nvr);
    if (nvr > 0 && SelectedData("ITMonitorNVRCombox") == nvr) ReloadCameraList(nvr, false);
}

void CUIIntelligentTracking::ApplyQueryFilters(int nvr, const std::string& model) {
    // An empty model or an unset hook gives group 0. The human-feature row is then hidden, and the
    // early return below leaves the other rows as the last known model set them.
    const int group = model.empty() || !m_env.modelGroup ? 0 : m_env.modelGroup(model);
    Show("param_human_feature", group == 2);
    const char* const needed[] = {"param_color", "param_direction", "param_object",
                                  "param_speed", "param_regin",     "horHistoryCarLicense"};
    // The rows are switched as a set: if the skin lacks one of them, none of these is changed.
    for (const char* n : needed)
        if (!FindSubControl(n)) return;
    if (model.empty() || !m_env.nvrExists || !m_env.nvrExists(nvr) || group == 0) return;
    const bool plate = m_env.nvrVersion && m_env.nvrVersion(nvr) > kPlateVersion;
    const bool g2 = group == 2;
    Show("param_color", !g2);
    // Group 2 keeps the direction row but loses its left and right options, so up and down remain.
    Show("param_direction", true);
    Show("IT_filter_left_btn", !g2);
    Show("IT_filter_right_btn", !g2);
    Show("param_object", !g2);
    Show("param_speed", true);
    Show("param_regin", group == 1);
    // Two conditions meet here: the model must not be in group 2 and the NVR's version must be
    // above kPlateVersion.
    Show("horHistoryCarLicense", !g2 && plate);
}

void CUIIntelligentTracking::ApplyMonitorFilters(const std::string& model) {
    // Follows the same groups as the query form, with the human-feature rows for group 2 and most
    // of the others hidden there. Group 0 hides the human-feature rows and leaves the rest
    // unchanged.
    const int group = model.empty() || !m_env.modelGroup ? 0 : m_env.modelGroup(model);
    Show("horMonitorHumanFeature", group == 2);
    Show("horMonitorSplitHumanFeature", group == 2);
    if (group == 0) return;
    const char* const hiddenInTwo[] = {
        "horMonitorColorFirst",       "horMonitorColorSec",   "horMonitorObject",     "ITMonitor_filter_left_btn",
        "ITMonitor_filter_right_btn", "horMonitorSplitColor", "horMonitorSplitObject"};
    for (const char* n : hiddenInTwo) Show(n, group != 2);
    Show("horMonitorDirection", true);
    Show("horMonitorSpeed", true);
}

// ---- forms ----

bool CUIIntelligentTracking::ReadGroup(const char* const* names, const uint32_t* bits, size_t count,
                                       uint32_t* mask) const {
    // The group counts once at least one selected option is visible, and hidden selected options
    // then add their bits too. With 0x8 visible and 0x100 hidden, both selected, the mask is
    // 0x108. With only hidden ones selected it is 0 and the result false, so a row hidden for the
    // camera's model does not filter.
    bool counted = false;
    uint32_t m = 0;
    for (size_t i = 0; i < count; ++i) {
        CControlUI* c = const_cast<CUIIntelligentTracking*>(this)->FindSubControl(names[i]);
        if (!c || !Selected(c)) continue;
        m |= bits[i];
        counted |= c->IsVisible();
    }
    *mask = counted ? m : 0;
    return counted;
}

void CUIIntelligentTracking::ReadFilters(const char* prefix, TITQueryParam* p, bool withRegion) const {
    auto group = [&](const char* const* names, const uint32_t* bits, size_t count, uint32_t flag, uint32_t* mask) {
        std::vector<std::string> full;
        std::vector<const char*> ptrs;
        for (size_t i = 0; i < count; ++i) full.push_back(std::string(prefix) + names[i]);
        // A separate loop, because the pointers are valid only once the vector of names has
        // stopped growing: push_back may move the strings, and short ones keep their characters
        // inside the object.
        for (const std::string& f : full) ptrs.push_back(f.c_str());
        // Sets the flag and the mask together: the record's reader is told of a mask only when
        // ReadGroup counted the group.
        if (ReadGroup(ptrs.data(), bits, count, mask)) p->flags |= flag;
    };
    group(kColourNames, kColourBits, 10, kITFlagColour, &p->colourMask);
    group(kDirectionNames, kDirectionBits, 4, kITFlagDirection, &p->directionMask);
    group(kObjectNames, kObjectBits, 3, kITFlagObject, &p->objectMask);
    group(kSpeedNames, kSpeedBits, 2, kITFlagSpeed, &p->speedMask);
    group(kHumanNames, kHumanBits, 2, kITFlagHuman, &p->humanMask);
    // The region options have fixed names without a form prefix. The monitor form passes false,
    // since otherwise it would take over what was chosen in the query form.
    if (withRegion && ReadGroup(kRegionNames, kRegionBits, 3, &p->regionMask)) p->flags |= kITFlagRegion;
}

TITTime CUIIntelligentTracking::ReadTime(const char* dateName, const char* timeName) const {
    // Joins the day of one control with the clock time of another. A control that is not found
    // leaves its fields at zero.
    TITTime t;
    if (auto* date = SubCtl<CCMonthUI>(this, dateName)) {
        const int64_t d = date->GetTime();
        t.year = TimeGetYear(d);
        t.month = TimeGetMonth(d);
        t.day = TimeGetDay(d);
    }
    if (auto* clock = SubCtl<CDuiTimeCtrl>(this, timeName)) {
        const int64_t c = clock->GetTime();
        t.hour = TimeGetHour(c);
        t.minute = TimeGetMinute(c);
        t.second = TimeGetSecond(c);
    }
    return t;
}

void CUIIntelligentTracking::EnableSearch(bool enable) {
    if (CControlUI* b = FindSubControl("IntelligentTrackSearchBtn")) b->SetEnabled(enable);
}

void CUIIntelligentTracking::StartQuery() {
    auto* cams = SubCtl<CComboUI>(this, "IntelligentTrackCameraCombox");
    // An empty camera list gets a message. A skin without the combo passes this test, but
    // SelectedData then gives -1 and the method ends silently below.
    if (cams && cams->GetCount() == 0) {
        if (m_env.message) m_env.message(LangStr(kTextNoCamera));
        return;
    }
    const int camera = SelectedData("IntelligentTrackCameraCombox");
    if (camera < 0) return;
    QuitSelectMode();
    TITQueryParam p;
    // The query flag makes ITPackRecord write the two times; the monitor form leaves it out.
    p.flags = kITFlagBase | kITFlagQuery;
    auto checked = [this](const char* n) { return Selected(FindSubControl(n)); };
    if (checked("TimeAsc")) p.flags |= kITFlagTimeAsc;
    const bool segment = checked("TimeSegment");
    if (segment) p.flags |= kITFlagTimeSegment;
    if (checked("ClarityFirst")) p.flags |= kITFlagClarity;
    // Each mode has its own set of date and time controls: "TF_" when the time segment is chosen,
    // "NM_" otherwise. Both ends must come from the same set.
    p.start = segment ? ReadTime("TF_IntelligentTrackStartDate", "TF_IntelligentTrackStartTime")
                      : ReadTime("NM_IntelligentTrackStartDate", "NM_IntelligentTrackStartTime");
    p.end = segment ? ReadTime("TF_IntelligentTrackEndDate", "TF_IntelligentTrackEndTime")
                    : ReadTime("NM_IntelligentTrackEndDate", "NM_IntelligentTrackEndTime");
    const int nvr = SelectedData("IntelligentTrackNVRCombox");
    if (nvr > 0 && m_env.nvrExists && m_env.nvrExists(nvr)) {
        // An unset rights hook allows the query; a set one that says no ends it with a message,
        // before the earlier results are cleared.
        if (m_env.hasRight && !m_env.hasRight(nvr)) {
            if (m_env.message) m_env.message(LangStr(kTextNoRight));
            return;
        }
        // The upper 16 bits of the camera's user data: 196609 gives device 3.
        p.device = uint32_t(camera) >> 16;
    }
    ReadFilters("IT_filter_", &p, true);
    const std::string plate =
        FindSubControl("EditCarLicense") ? FindSubControl("EditCarLicense")->GetText().GetData() : "";
    int result = 0;
    // The request leaves inside this condition: the range and hook checks run first, and && keeps
    // the query from being called when one fails. In that case result is still 0, which the
    // failure branch uses to tell the cases apart.
    const bool sent = nvr >= 1 && nvr <= 128 && m_env.nvrExists && m_env.nvrExists(nvr) && m_env.query &&
                      m_env.query(nvr, ITPackRecord(p), ITPlateField(plate), &result);
    // Stored for a failed query too, together with clearing the results, so that the old pictures
    // are not left beside the new choice. PlayImageRecord later asks this NVR for a picture's
    // details.
    m_nQueryNvr = nvr;
    m_nCurPage = 0;
    ClearResults();
    if (!sent || result != 0) {
        // Refused before it left: no answer will come, so the view does not wait for one.
        NcLogInfo("IntelligentTrackingQuery Failed, Ret = %d\n", result);
        // The error text is looked up only for a nonzero result. If the request was not sent, or
        // the lookup gives nothing, the no-camera text is shown instead.
        const std::string text = m_env.errorText && result != 0 ? m_env.errorText(uint32_t(result)) : std::string();
        if (m_env.message) m_env.message(text.empty() ? LangStr(kTextNoCamera) : text);
        return;
    }
    // Reached only by an accepted query. The search button is disabled here, after the failure
    // return, so a refused query can be repeated at once.
    EnableSearch(false);
    if (m_env.wait) m_env.wait(true);
    m_bQuerying = true;
}

void CUIIntelligentTracking::StartMonitor() {
    auto* cams = SubCtl<CComboUI>(this, "ITMonitorCameraCombox");
    if (!cams || cams->GetCount() == 0) {
        if (m_env.message) m_env.message(LangStr(kTextNoCamera));
        return;
    }
    const int camera = SelectedData("ITMonitorCameraCombox");
    const int nvr = SelectedData("ITMonitorNVRCombox");
    if (camera < 0) return;
    const int dev = camera >> 16;
    // Unlike the rights check, an unset online hook counts as a refusal: without it the camera is
    // taken as offline.
    if (!m_env.deviceOnline || !m_env.deviceOnline(nvr, dev)) {
        if (m_env.message) m_env.message(LangStr(kTextOffline));
        return;
    }
    QuitSelectMode();
    // Sets the button's text and tag and the grid back to live, so a pause from the previous
    // monitoring does not carry over.
    SetLivePaused(false);
    if (m_pGrid) m_pGrid->ClearMonitorPanes();
    m_nPeopleCount = m_nCarCount = 0;
    SetText("LabelPeopleFlow", " ");
    SetText("LabelCarFlow", " ");
    SetText("LabelCarLicense", " ");
    TITQueryParam p;
    // No query flag, so the record goes out without times and only the filters below limit it.
    p.flags = kITFlagBase;
    if (Selected(FindSubControl("ITMonitorBtnClearness"))) p.flags |= kITFlagClarity;
    if (m_env.hasRight && !m_env.hasRight(nvr)) {
        if (m_env.message) m_env.message(LangStr(kTextNoRight));
        return;
    }
    p.device = uint32_t(dev);
    ReadFilters("ITMonitor_filter_", &p, false);
    int result = 0;
    // -1 means that no camera has been monitored yet. Otherwise the stop record for the previous
    // device goes out before the new start, with 0 as the stop mark against the 1 used below.
    if (m_nMonitorDvs != -1 && m_env.monitor) m_env.monitor(nvr, ITStopRecord(uint32_t(m_nMonitorDvs)), 0, &result);
    if (m_env.monitor && m_env.monitor(nvr, ITPackRecord(p), 1, &result) && result != 0)
        NcLogInfo("IntelligentTrackingMonitor Failed, Ret = %d\n", result);
    m_nMonitorDvs = dev;
    m_nQueryNvr = nvr;
    m_nCurPage = 0;
    ClearResults();
    if (m_env.wait) m_env.wait(true);
    m_bQuerying = true;
}

void CUIIntelligentTracking::StopMonitor(int nvr) {
    // Sends a stop only for the NVR selected in the monitor list, and only after a monitoring was
    // started.
    if (nvr < 1 || nvr > 128 || SelectedData("ITMonitorNVRCombox") != nvr || m_nMonitorDvs == -1) return;
    int result = 0;
    if (m_env.monitor) m_env.monitor(nvr, ITStopRecord(uint32_t(m_nMonitorDvs)), 0, &result);
}

void CUIIntelligentTracking::SetLivePaused(bool paused) {
    if (CControlUI* b = FindSubControl("BtnMonitorScorllImageStatus")) {
        b->SetText(paused ? LangStr(kTextPaused) : LangStr(kTextLive));
        // The tag holds the state, 1 for paused and 0 for live. Notify reads it on a click and
        // asks for the opposite, so the text, the tag and the grid's flag must change together
        // here.
        b->SetTag(paused ? 1 : 0);
    }
    if (m_pGrid) m_pGrid->m_bLive = !paused;
}

void CUIIntelligentTracking::SetContentMode(int mode, bool updateOptions) {
    // Mode 0 shows the pictures, mode 1 the playback. Asking for the current mode does nothing,
    // not even to the option buttons.
    if (mode == m_nContentMode) return;
    m_nContentMode = mode;
    Show("IntelligentTrackingPlayback", mode == 1);
    Show("IntelligentTrackingBrowseImage", mode == 0);
    // A click on a mode option passes false, because the option itself is what changed. Code that
    // switches the mode passes true so that the two options follow.
    if (!updateOptions) return;
    if (auto* o = SubCtl<COptionUI>(this, "IT_ImageMode")) o->Selected(mode == 0);
    if (auto* o = SubCtl<COptionUI>(this, "IT_PlaybackMode")) o->Selected(mode == 1);
}

void CUIIntelligentTracking::ShowQueryToolbar(bool show) {
    const char* const query[] = {"IT_rec_play_btn",       "IT_rec_stop_btn", "horDownloadPic",
                                 "IT_Image_Download_All", "horChoosePic",    "horStatisticsPage"};
    // The query tools and the live statistics take turns: showing one set hides the other.
    for (const char* n : query) Show(n, show);
    Show("horStatisticsPeopleFlow", !show);
    Show("horCarLicense", !show);
}

void CUIIntelligentTracking::OnBigPictureDoubleClick(const std::string& path) {
    if (path.empty()) return;
    CControlUI* playbackMode = FindSubControl("IT_PlaybackMode");
    // The playback option's visibility decides whether playback is offered; while it is hidden a
    // double click changes nothing.
    if (!playbackMode || !playbackMode->IsVisible()) return;
    // The playback area is brought up before the record is requested, so its panes are already
    // laid out in view when playing starts.
    SetContentMode(1, true);
    PlayImageRecord(path);
}

void CUIIntelligentTracking::PlayImageRecord(const std::string& path) {
    if (path.empty() || m_nQueryNvr < 1 || m_nQueryNvr > 128 || !m_env.nvrExists || !m_env.nvrExists(m_nQueryNvr))
        return;
    uint32_t key = 0;
    std::string folder;
    // Goes from path to record key and folder, then to the NVR's detail reply, then to the
    // sighting that playSighting receives. A path of another form ends here without a request.
    if (!ITRecordKeyAndFolder(path, &key, &folder) || !m_env.imageDetail) return;
    uint8_t reply[kITImageDetailSize] = {};
    int result = 0;
    // A false return means the request itself did not succeed and ends silently; a nonzero result
    // is the answer's own error and is logged below.
    if (!m_env.imageDetail(m_nQueryNvr, key, folder, reply, &result)) return;
    TITSighting sighting;
    if (result != 0 || !ITSightingOfReply(reply, sizeof reply, &sighting)) {
        NcLogInfo("IntelligentTrackingQueryImageDetail Failed, Ret = %d\n", result);
        return;
    }
    const std::string model = SelectedModel(m_nQueryNvr, "IntelligentTrackCameraCombox");
    const int group = m_env.modelGroup ? m_env.modelGroup(model) : 0;
    if (m_env.playSighting) m_env.playSighting(m_nQueryNvr, sighting, group == 2 || group == 3);
}

// ---- notifications ----

bool CUIIntelligentTracking::Notify(TNotifyUI& msg) {
    if (!msg.pSender) return false;
    bool mine = false;
    // Climbs from the sender through its parents until it meets this view. For a control outside
    // the view the method returns false, which leaves the message to other handlers; true means it
    // was dealt with here.
    for (CControlUI* c = msg.pSender; c && !mine; c = c->GetParent()) mine = c == this;
    if (!mine) return false;
    const std::string name = msg.pSender->GetName().GetData();
    if (msg.sType == uinotify::kCbnItemselect) {
        OnComboSelect(msg.pSender);
        return true;
    }
    // The comma form calls the handler and then returns true, as the click branches below do too.
    if (msg.sType == uinotify::kCtrlnTimer) return OnTimer(UINT(msg.wParam), msg.pSender), true;
    if (name == "playprogressslider" && msg.sType == uinotify::kSnValuechanging) {
        // Marks the slider as being dragged while its value is changing; the mark is taken back
        // when the change is complete.
        if (m_env.recSliderDragging) m_env.recSliderDragging(true);
        return true;
    }
    if (name == "playprogressslider" && msg.sType == uinotify::kSnValuechanged) {
        // The drag ends first, then the seek follows. The value is raised to at least 0 before the
        // cast, since -1 would become 4294967295.
        if (m_env.recSliderDragging) m_env.recSliderDragging(false);
        if (auto* slider = dynamic_cast<CSliderUI*>(msg.pSender); slider && m_env.recSeek)
            m_env.recSeek(uint32_t(std::max(0, slider->GetValue())));
        return true;
    }
    // From here on only clicks are handled; any other message is left to other handlers.
    if (msg.sType != uinotify::kBnClick) return false;
    // The record controls of the playback panes.
    const struct {
        const char* name;
        // Each row names a button and the TITEnv member it calls. The button's click is consumed
        // even when that hook is not set.
        std::function<void()> TITEnv::*hook;
    } recButtons[] = {{"IT_rec_play_btn", &TITEnv::recPlayPause},
                      {"IT_rec_stop_btn", &TITEnv::recStop},
                      {"IT_rec_download_btn", &TITEnv::recDownload}};
    for (const auto& b : recButtons)
        if (name == b.name) {
            if (m_env.*b.hook) (m_env.*b.hook)();
            return true;
        }
    if (name == "IT_Image_Download_All") return OnBtnDownloadAll(), true;
    if (name == "IT_Image_Download") return OnBtnDownloadSelected(), true;
    if (name == "IT_Image_Canecl_Download") return OnBtnCancelDownload(), true;
    if (name == "IT_Image_AddTo_FeatureLib") return OnBtnAddToFeatureLib(), true;
    if (name == "IT_ImageMode") return SetContentMode(0, false), true;
    if (name == "IT_PlaybackMode") return SetContentMode(1, false), true;
    if (name == "IT_Histoty" || name == "IT_Monitor") {
        const bool history = name == "IT_Histoty";
        Show("verHistory", history);
        Show("verMonitor", !history);
        ShowQueryToolbar(history);
        return true;
    }
    if (name == "SearchAreaExpandBtn") {
        // Flipped first, so the images and the pane follow the new state: a pane now shown gets
        // the collapse images, a hidden one the expand images.
        m_bSearchPaneShown = !m_bSearchPaneShown;
        const std::string kind = m_bSearchPaneShown ? "summary_pane_collapse_" : "summary_pane_expand_";
        if (auto* b = dynamic_cast<CButtonUI*>(msg.pSender)) {
            b->SetNormalImage(("file='" + kind + "nor.png'").c_str());
            b->SetHotImage(("file='" + kind + "hover.png'").c_str());
            b->SetPushedImage(("file='" + kind + "push.png'").c_str());
            b->SetDisabledImage(("file='" + kind + "nor.png'").c_str());
        }
        Show("SearchPane", m_bSearchPaneShown);
        return true;
    }
    if (name == "IntelligentTrackSearchBtn") return StartQuery(), true;
    if (name == "ITMonitorBtn") return StartMonitor(), true;
    if (name == "TimeSegment") {
        // Shows the form that StartQuery will read: the "TF_" controls while the segment is
        // chosen, the normal ones otherwise. Both places test the same control.
        const bool segment = Selected(msg.pSender);
        Show("NormalMode", !segment);
        Show("TimeSegmentFirstMode", segment);
        return true;
    }
    // Tag 0 means live, so the click asks for a pause; tag 1 asks for live again.
    if (name == "BtnMonitorScorllImageStatus") return SetLivePaused(msg.pSender->GetTag() == 0), true;
    if (name == "IT_Image_sel_prior_page") return ShowPriorPage(), true;
    if (name == "IT_Image_sel_next_page") return ShowNextPage(), true;
    if (name == "IT_Image_sel_goto") return GotoPage(), true;
    if (name == "IT_Image_SelMode") return EnterSelectMode(), true;
    if (name == "IT_Image_SelMode_Quit") return QuitSelectMode(), true;
    if (name == "SelAllCheck") {
        if (m_pGrid && m_pGrid->HasImages())
            m_pGrid->CheckAll(Selected(msg.pSender));
        else if (m_env.message)
            m_env.message(LangStr(kTextNoPictures));
        return true;
    }
    // Without a grid these two names fall through to the final false.
    if (name == "IT_Image_Prior" && m_pGrid) return m_pGrid->MoveSelectionBack(1), true;
    if (name == "IT_Image_Next" && m_pGrid) return m_pGrid->MoveSelectionForward(1), true;
    return false;
}

void CUIIntelligentTracking::OnComboSelect(CControlUI* sender) {
    const std::string name = sender->GetName().GetData();
    // A new NVR reloads its own camera list, which also sets the filters. A new camera, handled
    // below, only needs the filters for its model.
    if (name == "IntelligentTrackNVRCombox") FillCameraList(SelectedData(name.c_str()), true);
    if (name == "ITMonitorNVRCombox") FillCameraList(SelectedData(name.c_str()), false);
    if (name == "IntelligentTrackCameraCombox") {
        const int nvr = SelectedData("IntelligentTrackNVRCombox");
        ApplyQueryFilters(nvr, SelectedModel(nvr, name.c_str()));
    }
    if (name == "ITMonitorCameraCombox")
        ApplyMonitorFilters(SelectedModel(SelectedData("ITMonitorNVRCombox"), name.c_str()));
}

bool CUIIntelligentTracking::OnKeyDown(UINT key) {
    if (!m_pGrid) return false;
    switch (key) {
        case VK_PRIOR: ShowPriorPage(); return true;
        case VK_NEXT: ShowNextPage(); return true;
        case VK_LEFT: m_pGrid->MoveSelectionBack(1); return true;
        // Six is the grid's number of panes per row, so up and down move by one row within the
        // same column. It has to follow CUIITImageSelectBody::kPanesPerRow if that changes.
        case VK_UP: m_pGrid->MoveSelectionBack(6); return true;
        case VK_RIGHT: m_pGrid->MoveSelectionForward(1); return true;
        case VK_DOWN: m_pGrid->MoveSelectionForward(6); return true;
        default: return false;
    }
}
