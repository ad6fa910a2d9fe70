// The PTZ panel's camera functions: which buttons the focus camera's NVR and device allow,
// the current setting of each function from the device's notifications, and the cruise paths.
#include <algorithm>
#include <cstring>

#include "base/byte_order.h"
#include "client/liveview/ptz_cam_addr.h"
#include "client/liveview/ptz_panel.h"
#include "compat/uitk/combo.h"
#include "compat/uitk/list.h"
#include "compat/uitk/paint_manager.h"
#include "compat/win32/win32_window.h"
#include "nvrlink/core/debug/nclib_log.h"

namespace {

// Types 58 and 32 are asked for through AskConfiguration; 59 is the one SetCruisePath writes.
constexpr uint8_t kCfgCruisePaths = 58;
constexpr uint8_t kCfgCruiseCommand = 59;
constexpr uint8_t kCfgFunctionStates = 32;
constexpr uint16_t kFunctionStatesLen = 30;
// Size of one path entry in bytes. ParseCruisePaths reads the first four: the path number and a
// word that is nonzero when the path exists.
constexpr uint16_t kCruiseEntry = 260;
// From this version on, the state report is a list of pairs; before it, the report is read as a
// single day-mode value.
constexpr uint16_t kFunctionListVersion = 12821;
// Below this version the functions are enabled at once; from it on, they wait for the camera's
// state report, ONVIF focus excepted.
constexpr uint16_t kAllFunctionsVersion = 12819;
constexpr uint16_t kValidTimeVersion = 12812;

// The function buttons with their lists.
struct TFunction {
    const char* button;
    const char* combo;
};
const TFunction kFocus{"monitor_ptz_btn_focus_set", "monitor_ptz_combox_focus"};
const TFunction kDayMode{"monitor_ptz_daymode_set", "monitor_ptz_combox_daymode"};
const TFunction kCruise{"monitor_ptz_btn_patrol_set", "monitor_ptz_combox_patrol"};
const TFunction kOthers[] = {
    {"monitor_ptz_btn_pos_set", "monitor_ptz_combox_pos"},
    {"monitor_ptz_btn_zoomspeed_set", "monitor_ptz_combox_zoomspeed"},
    {"monitor_ptz_btn_ir_set", "monitor_ptz_combox_ir"},
    {"monitor_ptz_btn_bglight_set", "monitor_ptz_combox_bglight"},
    {"monitor_ptz_btn_wiper_set", "monitor_ptz_combox_wiper"},
    {"monitor_ptz_btn_reverse_set", "monitor_ptz_combox_reverse"},
};

// A function of the device's state list: its controls and the list index of states 1, 3
// and 4 (-1: the state changes nothing; -2: index 0 for any state other than 0 and 4).
struct TFunctionState {
    int32_t function;
    TFunction controls;
    int onState1, onState3, onState4;
};
// The columns are list positions, not tags. For function 50, state 3 selects the second item and
// state 4 the third; for function 42, state 4 selects the second item and other nonzero states the
// first.
const TFunctionState kFunctionStates[] = {
    {6, {"monitor_ptz_btn_bglight_set", "monitor_ptz_combox_bglight"}, -1, 0, 1},
    {7, {"monitor_ptz_daymode_set", "monitor_ptz_combox_daymode"}, 2, 0, 1},
    {11, {"monitor_ptz_btn_focus_set", "monitor_ptz_combox_focus"}, 0, 1, 2},
    {12, {"monitor_ptz_btn_zoomspeed_set", "monitor_ptz_combox_zoomspeed"}, -1, 0, 1},
    {22, {"monitor_ptz_btn_pos_set", "monitor_ptz_combox_pos"}, -1, 0, 1},
    {42, {"monitor_ptz_btn_reverse_set", "monitor_ptz_combox_reverse"}, -2, 0, 1},
    {50, {"monitor_ptz_btn_ir_set", "monitor_ptz_combox_ir"}, -1, 1, 2},
    {54, {"monitor_ptz_btn_wiper_set", "monitor_ptz_combox_wiper"}, -2, 0, 1},
};

// One list for all panels, built on first use, so it can be set before any panel exists and
// regardless of the order in which static objects are initialised.
std::vector<std::string>& HighNibbleModels() {
    static std::vector<std::string> models;
    return models;
}

}  // namespace

void CMonitorPtz::SetHighNibbleModels(std::vector<std::string> models) { HighNibbleModels() = std::move(models); }

// A select of -1 or beyond the end of the list leaves the selection alone, so callers can enable a
// function without changing what it shows.
void CMonitorPtz::EnableFunction(const char* button, const char* combo, bool on, int select) {
    if (CControlUI* b = Ctl(button)) b->SetEnabled(on);
    auto* c = static_cast<CComboUI*>(Ctl(combo));
    if (!c) return;
    c->SetEnabled(on);
    if (select >= 0 && select < c->GetCount()) c->SelectItem(select);
}

void CMonitorPtz::EnableForCamera(bool h) {
    if (!m_bBound) return;
    for (const char* n : {"monitor_btn_ptz_setpos", "monitor_ptz_zoomctrl_bk", "monitor_ptz_slider_step"})
        Ctl(n)->SetEnabled(h);
    if (h) {
        HWND wnd = m_pManager ? m_pManager->GetPaintWindow() : nullptr;
        // Keyboard focus is moved only when this window is already in the foreground, so a camera
        // change in the background does not disturb the window the user is working in.
        if (wnd && GetForegroundWindow() == wnd) {
            Ctl("monitor_ptz_zoomctrl_bk")->SetFocus();
            SetFocus();
        }
        AskImageParams();
    }
    for (const char* n : {"monitor_ptz_edit_valid_time", "monitor_ptz_text_valid_time", "monitor_ptz_reset"})
        Ctl(n)->SetEnabled(h);
    Ctl("monitor_ptz_reset")->SetVisible(false);
    // The functions are all switched off first, so nothing allowed for the previous camera
    // survives; the code below switches on what this one supports.
    EnableFunction(kFocus.button, kFocus.combo, false);
    for (const TFunction& f : kOthers) EnableFunction(f.button, f.combo, false);
    EnableFunction(kCruise.button, kCruise.combo, false);
    EnableFunction(kDayMode.button, kDayMode.combo, false);
    auto showValidTime = [this](bool on) {
        Ctl("monitor_ptz_edit_valid_time")->SetVisible(on);
        Ctl("monitor_ptz_text_valid_time")->SetVisible(on);
    };
    if (!h) {
        EnableImageSliders(false);
        showValidTime(false);
        ClearImageValues();
    }
    TPtzFocus f;
    uint16_t version = 0;
    IPtzEnv* env = m_pOwner->PtzEnv();
    const bool camera =
        env && env->GetFocusPanePlayInfo(&f) && f.wIns >= 1 && f.wIns <= 128 && env->GetNvrVersion(f.wIns, &version);
    if (camera) {
        // No state report is needed here to unlock the buttons. The report is still requested
        // further down and may change them when it arrives.
        if (version < kAllFunctionsVersion) {
            EnableFunction(kFocus.button, kFocus.combo, true);
            for (const TFunction& fn : kOthers) EnableFunction(fn.button, fn.combo, true);
            EnableFunction(kDayMode.button, kDayMode.combo, true);
            EnableImageSliders(true);
            showValidTime(false);
        }
        const std::string type = env->DeviceTypeText(f.wIns, f.byDev);
        // An ONVIF device gets its focus controls without waiting for a state report, while its
        // reset button stays disabled.
        if (type == "ONVIF") {
            showValidTime(version >= kValidTimeVersion);
            Ctl("monitor_ptz_reset")->SetEnabled(false);
            EnableFunction(kFocus.button, kFocus.combo, true);
        } else if (IsOlderImageModel(type)) {
            Ctl("monitor_ptz_slider_Contrast")->SetEnabled(false);
            Ctl("monitor_ptz_label_Contrast")->SetEnabled(false);
        } else {
            showValidTime(false);
        }
        RequestFunctionStates();
        if (m_pOwner->DeviceHasCruise(f.wIns, f.byDev)) {
            EnableFunction(kCruise.button, kCruise.combo, true);
            if (!m_pOwner->DeviceReachable(f.wIns, f.byDev)) return;
            // The button is usable before the answer comes. The list itself is filled later, when
            // OnDeviceConfig receives the report of type 58.
            AskConfiguration(f.wIns, PtzCamAddr(f.byDev, f.byChn), kCfgCruisePaths, 0,
                             "CMonitorPtz: getting the camera's cruise paths failed\n");
        }
    }
    if (m_preset.IsBound()) m_preset.UpdateForCamera(h);
}

void CMonitorPtz::RequestFunctionStates() {
    TPtzFocus f;
    IPtzEnv* env = m_pOwner->PtzEnv();
    if (!env || !env->GetFocusPanePlayInfo(&f) || f.wIns < 1 || f.wIns > 254 || f.byDev == 0) return;
    if (!m_pOwner->DeviceReachable(f.wIns, f.byDev)) return;
    uint8_t chn = f.byChn;
    const std::string type = env->DeviceTypeText(f.wIns, f.byDev);
    for (const std::string& m : HighNibbleModels())
        if (m == type && (chn & 0x0F) == 0) chn >>= 4;
    AskConfiguration(f.wIns, PtzCamAddr(f.byDev, chn), kCfgFunctionStates, kFunctionStatesLen,
                     "CMonitorPtz: getting the camera's function states failed\n");
}

void CMonitorPtz::AskConfiguration(uint16_t ins, const TNcCamAddr& cam, uint8_t type, uint16_t len,
                                   const char* failure) {
    // The window may close while the NVR has yet to answer: the question goes through the
    // owner's reads, which hold nothing of it.
    auto ask = [read = m_pOwner->NvrReads().config, ins, cam, type, len, failure] {
        // The buffer is needed for the call but its content is dropped; the settings are taken
        // from the report that reaches OnDeviceConfig. A length of 0 passes a null buffer.
        std::vector<uint8_t> buf(len);
        if (!read || read(ins, cam, type, len ? buf.data() : nullptr, len) != 0) NcLogError("%s", failure);
    };
    // The answer is left empty because nothing remains to be done with the result.
    const bool asked = AskAway(ins, [ask]() -> CNvrAsker::Answer {
        ask();
        return {};
    });
    // In this case the read runs on the calling thread and holds it until it returns.
    if (!asked) ask();  // no hand-over window: asked here
}

bool CMonitorPtz::AskAway(uint16_t ins, CNvrAsker::Question question) {
    // The asker belongs to one NVR. Questions for the same instance reuse it; another instance
    // replaces it, and m_wAskerIns must change along with it.
    if (!m_pAsker || m_wAskerIns != ins) {
        m_pAsker = std::make_unique<CNvrAsker>(ins);
        m_wAskerIns = ins;
    }
    return m_pAsker->Ask(std::move(question));
}

// On success, out->data points into rec and is valid only as long as the record is.
bool ParseDevConfig(const uint8_t* rec, size_t len, TDevConfig* out) {
    if (!rec || len < 11) return false;
    out->type = rec[8];
    out->data = rec + 11;
    // The data must lie inside the record.
    out->len = std::min<size_t>(LoadLe16(rec + 9), len - 11);
    return true;
}

bool ParseCruisePaths(const uint8_t* data, size_t len, std::vector<uint16_t>* paths) {
    // Cleared before any check, so a failed parse leaves an empty list, not old paths.
    paths->clear();
    if (len < 2) return false;
    const uint16_t n = LoadLe16(data);
    // The division rounds down, so up to 259 trailing bytes are accepted: 522 bytes hold two
    // entries, and so do 530. The match also keeps every entry read below inside the data.
    if ((len - 2) / kCruiseEntry != n) return false;
    for (uint16_t i = 0; i < n; i++) {
        const uint8_t* e = data + 2 + (size_t)i * kCruiseEntry;
        if (LoadLe16(e + 2) != 0) paths->push_back(LoadLe16(e));
    }
    return true;
}

std::vector<int32_t> ParseFunctionStates(const uint8_t* data, size_t len) {
    // Rounds down to whole pairs, so each function has its state: 30 bytes give three pairs, and
    // the last 6 bytes are ignored.
    std::vector<int32_t> pairs((len / 8) * 2);
    for (size_t i = 0; i < pairs.size(); i++) pairs[i] = static_cast<int32_t>(LoadLe32(data + 4 * i));
    return pairs;
}

void CMonitorPtz::OnDeviceConfig(const uint8_t* rec, size_t len, uint32_t wParam) {
    // This runs before the report is examined, so a pending restore is followed up even when the
    // report itself is then ignored.
    if (m_bRestorePending) ReloadAfterRestore();
    TDevConfig cfg;
    // The mask binds tighter than the ||, so a report is dropped when bits 8 to 15 of wParam are
    // not all zero or when the record is too short.
    if ((wParam >> 8) & 0xFF || !ParseDevConfig(rec, len, &cfg)) return;
    TPtzFocus f;
    uint16_t version = 0;
    IPtzEnv* env = m_pOwner->PtzEnv();
    if (!env || !env->GetFocusPanePlayInfo(&f) || !env->GetNvrVersion(f.wIns, &version)) return;
    if (cfg.type == kCfgCruisePaths) {
        std::vector<uint16_t> paths;
        if (!ParseCruisePaths(cfg.data, cfg.len, &paths)) {
            NcLogError("巡航路径个数不匹配\n");
            return;
        }
        // The flag comes from the record's count, which includes entries marked as not existing.
        // FillCruiseList therefore checks the list length too before selecting.
        FillCruiseList(paths, cfg.len >= 2 && LoadLe16(cfg.data) > 0);
        return;
    }
    if (version < kFunctionListVersion) {
        if (cfg.len >= 4) ApplyDayModeState(static_cast<int32_t>(LoadLe32(cfg.data)));
        return;
    }
    const std::vector<int32_t> pairs = ParseFunctionStates(cfg.data, cfg.len);
    ApplyFunctionStates(pairs.data(), (int)(pairs.size() / 2));
}

void CMonitorPtz::FillCruiseList(const std::vector<uint16_t>& paths, bool any) {
    auto* list = static_cast<CComboUI*>(Ctl(kCruise.combo));
    if (!list) return;
    list->RemoveAll();
    auto add = [list](const char* text, int tag) {
        auto* item = new CListLabelElementUI;
        item->SetText(text);
        item->SetTag((UINT_PTR)tag);
        list->Add(item);
    };
    // The item with tag 0 must stay first: SetCruisePath takes tag 0 as stop, and index 1 below
    // counts on being the first real path. Paths 3 and 7 give the tags 0, 3 and 7, with path 3
    // selected.
    add("StrNum='11703'", 0);
    for (uint16_t path : paths) add(std::to_string(path).c_str(), path);
    if (any && list->GetCount() > 1) list->SelectItem(1);
}

void CMonitorPtz::ApplyDayModeState(int32_t state) {
    // Indexed by the state: 1 selects the third item, 2 the first, 3 the second. The numbering
    // differs from the pair list, where states 3 and 4 stand for the first and second items, so
    // the two tables cannot be merged.
    static const int kIndex[] = {-1, 2, 0, 1};
    if (state == 0)
        EnableFunction(kDayMode.button, kDayMode.combo, false);
    else if (state >= 1 && state <= 3)
        EnableFunction(kDayMode.button, kDayMode.combo, true, kIndex[state]);
    // The single value concerns day mode alone, so the other functions are enabled whatever it
    // says, even for a state outside 0 to 3.
    EnableFunction(kFocus.button, kFocus.combo, true);
    for (const TFunction& fn : kOthers) EnableFunction(fn.button, fn.combo, true);
}

void CMonitorPtz::ApplyFunctionStates(const int32_t* pairs, int count) {
    std::vector<int32_t> off;  // functions reported with state 0
    for (int i = 0; i < count; i++) {
        const int32_t fn = pairs[2 * i], state = pairs[2 * i + 1];
        for (const TFunctionState& t : kFunctionStates) {
            if (t.function != fn) continue;
            if (state == 0) {
                EnableFunction(t.controls.button, t.controls.combo, false);
                off.push_back(fn);
                break;
            }
            // A state without a column, such as 2, gives -1 and selects nothing; the -2 rows are
            // corrected on the next line. The pair (7, 3) selects day-mode item 0, and (50, 4)
            // infrared item 2.
            int index = state == 1 ? t.onState1 : state == 3 ? t.onState3 : state == 4 ? t.onState4 : -1;
            if (t.onState1 == -2 && state != 4) index = 0;
            if (index >= 0) EnableFunction(t.controls.button, t.controls.combo, true, index);
            break;
        }
    }
    // Functions the camera did not mention are enabled too; just an explicit state 0 keeps one
    // off. An empty report thus enables every function in the table, leaving the selections as
    // they are.
    for (const TFunctionState& t : kFunctionStates)
        if (std::find(off.begin(), off.end(), t.function) == off.end())
            EnableFunction(t.controls.button, t.controls.combo, true);
}

void CMonitorPtz::SetCruisePath() {
    auto* list = static_cast<CComboUI*>(Ctl(kCruise.combo));
    if (!list || list->GetCurSel() < 0) return;
    TPtzFocus f;
    IPtzEnv* env = m_pOwner->PtzEnv();
    if (!env || !env->GetFocusPanePlayInfo(&f) || !m_pOwner->DeviceReachable(f.wIns, f.byDev)) return;
    const int tag = (int)list->GetItemAt(list->GetCurSel())->GetTag();
    // Path number, start flag, then a zero. The stop item has tag 0 and so sends three zeros.
    const uint16_t rec[3] = {(uint16_t)tag, (uint16_t)(tag ? 1 : 0), 0};
    uint8_t bytes[6];
    // The bytes are split by hand so that the low byte comes first on any host: path 300 is sent
    // as 2C 01 01 00 00 00.
    for (int i = 0; i < 3; i++) {
        bytes[2 * i] = (uint8_t)(rec[i] & 0xFF);
        bytes[2 * i + 1] = (uint8_t)(rec[i] >> 8);
    }
    // Unlike the reads, this call is made directly on the calling thread, so its error code is at
    // hand for the message box below.
    const int e = m_pOwner->SetDvsConfiguration(f.wIns, PtzCamAddr(f.byDev, f.byChn), kCfgCruiseCommand, bytes, 6);
    if (e != 0) env->ShowBox(env->LangText(TextNo(168)), env->ErrorText((uint32_t)e), 0x2000);
}
