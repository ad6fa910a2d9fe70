/*
 * Drives a window of twelve preset buttons, each able to show a picture of its camera position.
 * InitWindow binds the controls, and UpdateForCamera resets the buttons and loads the pictures
 * listed in the camera's preset file. Notify passes clicks and edits to handlers that send
 * commands through the owner's PTZ control; saving and deleting also update the preset file.
 * FocusCamera resolves and checks the camera for most of these paths. A newly saved picture
 * reaches its button through m_tSaved and a timer message, not from SavePreset directly.
 */
#include "client/liveview/ptz_camera_pos_set.h"

#include <strings.h>

#include <algorithm>
#include <cstdlib>

#include "client/liveview/ptz_preset_file.h"
#include "compat/uitk/render_engine.h"
#include "client/uikit/client_notify.h"

namespace {

constexpr UINT kTimerShowSaved = 1;
constexpr DWORD kHighlight = 0xFFFFFF00;

// The cruise, step, load, save and delete buttons, in the order they are bound.
const char* const kButtons[] = {
    "ptz_btn_cruise_on",  "ptz_btn_pos_cruise_on", "ptz_btn_cruise_off", "ptz_btn_pos_cruise_off", "ptz_btn_reset_up",
    "ptz_btn_reset_down", "ptz_btn_load_cfg",      "ptz_btn_save_cfg",   "ptz_btn_del_cfg",
};

// The n-th control of a class in a control tree (n counts from 1).
CControlUI* NthOfClass(CControlUI* c, const char* cls, int* n) {
    // Searches depth first, a control before its children. The counter is shared through the
    // pointer, so matches in one branch count towards the next.
    if (!c) return nullptr;
    // The class test comes first, so the counter drops only on a match.
    if (strcmp(c->GetClass(), cls) == 0 && --*n == 0) return c;
    auto* box = static_cast<IContainerUI*>(c->GetInterface(DUI_CTR_ICONTAINER));
    for (int i = 0; box && i < box->GetCount(); i++)
        if (CControlUI* hit = NthOfClass(box->GetItemAt(i), cls, n)) return hit;
    return nullptr;
}

}  // namespace

// ---- preset button ----

CPtzButtonUI::CPtzButtonUI() = default;
CPtzButtonUI::~CPtzButtonUI() = default;

LPVOID CPtzButtonUI::GetInterface(const char* name) {
    if (name && strcmp(name, "PtzButton") == 0) return this;
    return CLabelUI::GetInterface(name);
}

bool CPtzButtonUI::Activate() {
    // When the base class refuses activation no notification is sent. Otherwise the index travels
    // in wParam, where Notify picks it up for OnPresetButton.
    if (!CControlUI::Activate()) return false;
    if (m_pManager) m_pManager->SendNotify(this, uinotify::kPtzBnClick, (WPARAM)m_nIndex);
    return true;
}

void CPtzButtonUI::DoEvent(TEventUI& event) {
    const bool mouse =
        event.Type == UIEVENT_MOUSEMOVE || event.Type == UIEVENT_MOUSELEAVE || event.Type == UIEVENT_MOUSEENTER ||
        event.Type == UIEVENT_MOUSEHOVER || event.Type == UIEVENT_BUTTONDOWN || event.Type == UIEVENT_BUTTONUP ||
        event.Type == UIEVENT_DBLCLICK || event.Type == UIEVENT_CONTEXTMENU || event.Type == UIEVENT_SCROLLWHEEL;
    // With the mouse disabled, the parent gets the mouse events and the button neither highlights
    // nor activates.
    if (!IsMouseEnabled() && mouse) {
        if (m_pParent) m_pParent->DoEvent(event);
        return;
    }
    switch (event.Type) {
        case UIEVENT_MOUSEENTER:
            if (IsEnabled()) {
                SetBorderSize(2);
                SetBorderColor(kHighlight);
            }
            break;
        case UIEVENT_MOUSELEAVE:
            // A selected button keeps its border when the mouse leaves, because the border is also
            // its selection mark.
            if (IsEnabled() && !m_bSelected) SetBorderSize(0);
            break;
        case UIEVENT_BUTTONUP:
            // A release outside the button doesn't activate it, so a press can be abandoned by
            // dragging away.
            if (IsEnabled() && PtInRect(&m_rcItem, event.ptMouse)) Activate();
            break;
        case UIEVENT_SETFOCUS:
        case UIEVENT_KILLFOCUS: Invalidate(); break;
        default: break;
    }
}

bool CPtzButtonUI::LoadPicture(const std::string& file) {
    std::unique_ptr<TImageInfo> pic = CRenderEngine::LoadImage(file.c_str());
    // The old picture is replaced only once the new one has loaded with a usable size; a failed
    // load leaves it in place.
    if (!pic || pic->nX <= 0 || pic->nY <= 0) return false;
    m_pPicture = std::move(pic);
    Invalidate();
    return true;
}

void CPtzButtonUI::ClearPicture() {
    m_pPicture.reset();
    Invalidate();
}

void CPtzButtonUI::SetSelected(bool on) {
    m_bSelected = on;
    if (on) {
        SetBorderSize(2);
        SetBorderColor(kHighlight);
    } else {
        SetBorderSize(0);
    }
}

void CPtzButtonUI::PaintStatusImage(CUiCanvas* dc) {
    if (!m_pPicture) return;
    // Fitted into the button keeping its aspect ratio, centred.
    const RECT& r = m_rcItem;
    const int W = r.right - r.left, H = r.bottom - r.top;
    const int pw = m_pPicture->nX, ph = m_pPicture->nY;
    if (W <= 0 || H <= 0) return;
    int w = W, h = H;
    // Compares the aspect ratios by cross-multiplying, in 64 bits so that large pictures don't
    // overflow. A 1920x1080 picture in a 100x100 button gives 192000 > 108000, so the width stays
    // 100, the height becomes 56 and the top margin 22.
    if ((int64_t)pw * H > (int64_t)ph * W)
        h = (int)((int64_t)ph * W / pw);
    else
        w = (int)((int64_t)pw * H / ph);
    const RECT dest{r.left + (W - w) / 2, r.top + (H - h) / 2, r.left + (W - w) / 2 + w, r.top + (H - h) / 2 + h};
    CRenderEngine::DrawImage(dc, m_pPicture.get(), dest, r, RECT{0, 0, pw, ph}, RECT{0, 0, 0, 0});
}

// ---- preset window ----

CControlUI* CPtzCameraPosSetUI::CreateControl(const char* cls) {
    return cls && strcmp(cls, "PtzButton") == 0 ? new CPtzButtonUI : nullptr;
}

bool CPtzCameraPosSetUI::BindControls() {
    if (!m_pOwner) return false;
    for (int i = 1; i <= 12; i++) {
        // Buttons bound by an earlier, incomplete attempt are kept, so binding can be tried again.
        if (m_apButtons[i - 1]) continue;
        // NthOfClass counts its argument down, so it gets a copy and the loop index stays intact
        // for SetIndex.
        int n = i;
        auto* b = static_cast<CPtzButtonUI*>(NthOfClass(m_PaintManager.GetRoot(), "PtzButtonUI", &n));
        if (!b) return false;
        b->SetIndex(i);
        m_apButtons[i - 1] = b;
    }
    if (!(m_pEdit = m_PaintManager.FindControl("ptz_edit_preset"))) return false;
    for (size_t k = 0; k < std::size(kButtons); k++)
        if (!(m_apControls[k] = m_PaintManager.FindControl(kButtons[k]))) return false;
    if (!(m_pCaption = m_PaintManager.FindControl("MonitorPtzCameraCaption"))) return false;
    // Set only after every control was found. Notify and UpdateForCamera test this flag and then
    // use the pointers without null checks.
    m_bBound = true;
    return true;
}

void CPtzCameraPosSetUI::InitWindow() {
    if (!BindControls()) return;
    m_strFolder = m_pOwner->PresetFolder();
    UpdateForCamera(false);
    for (CPtzButtonUI* b : m_apButtons) b->SetEnabled(false);
}

// Takes the camera either from the owner's pane or from the environment's focus pane. It fails for
// an NVR number outside 1 to 254, for device 0 or when the NVR version can't be read. The version
// is needed before the right check, which takes a flag derived from it. On failure focus may
// already have been written, so callers must go by the return value.
bool CPtzCameraPosSetUI::FocusCamera(TPtzFocus* focus, bool checkRight, ECameraOf of) {
    IPtzEnv* env = m_pOwner->PtzEnv();
    uint16_t version = 0;
    const bool found =
        of == CAMERA_OF_PANE ? m_pOwner->PaneFocusCamera(focus) : env && env->GetFocusPanePlayInfo(focus);
    if (!env || !found || focus->wIns < 1 || focus->wIns > 254 || focus->byDev == 0) return false;
    if (!env->GetNvrVersion(focus->wIns, &version)) return false;
    return !checkRight || env->CheckChnRight(focus->wIns, focus->byDev, focus->byChn, version < 5120, true);
}

void CPtzCameraPosSetUI::UpdateForCamera(bool hasCamera) {
    if (!m_bBound) return;
    // Everything of the previous camera is wiped before the lookup, so a failed lookup leaves
    // blank, disabled buttons and no caption.
    for (CPtzButtonUI* b : m_apButtons) {
        b->ClearPicture();
        b->SetSelected(false);
        b->SetEnabled(false);
    }
    for (CControlUI* c : m_apControls) c->SetEnabled(hasCamera);
    m_pEdit->SetEnabled(hasCamera);
    m_pCaption->SetText("");
    TPtzFocus focus;
    if (!hasCamera || !FocusCamera(&focus, false, CAMERA_OF_PANE)) return;
    m_pCaption->SetText(m_pOwner->CameraCaption(focus).c_str());
    LoadPresetFile(PtzPresetFilePath(m_strFolder, PtzCameraKey((uint8_t)focus.wIns, focus.byDev, focus.byChn)));
    for (CPtzButtonUI* b : m_apButtons) b->SetEnabled(true);
}

void CPtzCameraPosSetUI::LoadPresetFile(const std::string& path) {
    CPtzPresetFile file(m_strFolder, path);
    for (int n : file.Presets()) {
        // The file may list presets beyond the twelve buttons; these are skipped, which also keeps
        // the array index in range.
        if (n < 1 || n > 12) continue;
        const std::string picture = file.PicturePath(n);
        if (picture.empty() || !m_apButtons[n - 1]->LoadPicture(picture)) break;  // the pictures before stay
    }
}

// Empty or non-numeric text gives 0, which is below the lowest valid preset number.
int CPtzCameraPosSetUI::EditNumber() const { return m_pEdit ? atoi(m_pEdit->GetText()) : 0; }

void CPtzCameraPosSetUI::SetEditNumber(int n) { m_pEdit->SetText(std::to_string(n).c_str()); }

void CPtzCameraPosSetUI::SendCmd(uint8_t code, int32_t param) {
    if (CPTZCtrl* ptz = m_pOwner->PtzCtrl()) {
        int32_t params[4] = {param, 0, 0, 0};
        ptz->SendPtzCmd(code, params);
    }
}

void CPtzCameraPosSetUI::SavePreset() {
    if (m_pEdit->GetText().IsEmpty()) return;
    TPtzFocus focus;
    if (!FocusCamera(&focus, true, CAMERA_OF_PANE)) return;
    const int n = EditNumber();
    m_nCurrentPreset = n;
    // Sent before the range test below, so a number such as 40 is still stored in the camera,
    // though it has no button, picture or file entry.
    if (CPTZCtrl* ptz = m_pOwner->PtzCtrl()) ptz->SetPreset(n);
    if (n < 1 || n > 12) return;
    const int32_t key = PtzCameraKey((uint8_t)focus.wIns, focus.byDev, focus.byChn);
    const std::string path = PtzPresetFilePath(m_strFolder, key);
    // The snapshot call gets the folder in this string, and what it leaves there is used as the
    // picture's path from then on.
    std::string picture = m_strFolder;
    if (!m_pOwner->SnapshotFocus(&picture)) return;  // the preset is saved in the camera, without a picture
    // Filled in before the timer starts, because the timer message has only this record to tell it
    // which button and picture to use.
    m_tSaved.n = n;
    m_tSaved.key = key;
    m_tSaved.file = path;
    m_tSaved.picture = picture;
    CPtzPresetFile(m_strFolder, path).WriteEntry(key, n, picture);
    ::SetTimer(m_hWnd, kTimerShowSaved, 1, nullptr);
}

void CPtzCameraPosSetUI::DeletePreset() {
    const int n = EditNumber();
    m_nCurrentPreset = n;
    const uint8_t b = (uint8_t)n;
    // The camera is told first; the file entry and the button are touched only for presets 1 to 12
    // with a camera that resolves.
    if (CPTZCtrl* ptz = m_pOwner->PtzCtrl()) ptz->DeletePreset(&b, &b);
    if (b < 1 || b > 12) return;
    TPtzFocus focus;
    if (!FocusCamera(&focus, false, CAMERA_OF_PANE)) return;
    const int32_t key = PtzCameraKey((uint8_t)focus.wIns, focus.byDev, focus.byChn);
    CPtzPresetFile(m_strFolder, PtzPresetFilePath(m_strFolder, key)).DeleteEntry(b);
    CPtzButtonUI* button = m_apButtons[b - 1];
    button->ClearPicture();
    button->SetSelected(false);
}

void CPtzCameraPosSetUI::GotoPreset() {
    if (m_pEdit->GetText().IsEmpty()) return;
    const int n = EditNumber();
    m_nCurrentPreset = n;
    TPtzFocus focus;
    // Command 15 carries the preset number as its parameter, as it does for a click on a preset
    // button. The sign is tested first, so a negative number doesn't start a right check.
    if (n >= 0 && FocusCamera(&focus, true, CAMERA_OF_WINDOW)) SendCmd(15, n);
}

void CPtzCameraPosSetUI::OnPresetButton(int index) {
    TPtzFocus focus;
    IPtzEnv* env = m_pOwner->PtzEnv();
    uint16_t version = 0;
    // Without a usable camera or NVR version nothing changes, not even the selection. A refused
    // right, by contrast, only holds back the command.
    if (!env || !env->GetFocusPanePlayInfo(&focus) || focus.wIns < 1 || focus.wIns > 254 || focus.byDev == 0 ||
        !env->GetNvrVersion(focus.wIns, &version))
        return;
    if (env->CheckChnRight(focus.wIns, focus.byDev, focus.byChn, version < 5120, true)) SendCmd(15, index);
    // Selected whether or not the camera was moved.
    for (CPtzButtonUI* b : m_apButtons) b->SetSelected(b->Index() == index);
    SetEditNumber(index);
}

void CPtzCameraPosSetUI::OnPresetEditChanged() {
    const int n = EditNumber();
    m_nCurrentPreset = n;
    // While the window is hidden the number is noted, but the text isn't corrected and no buttons
    // are enabled.
    if (!IsWindowVisible(m_hWnd)) return;
    const int clamped = std::clamp(n, 1, 255);
    // Written back only when it differs: 0 becomes 1 and 300 becomes 255. If that write raises
    // another change notification, the second pass finds the number in range and writes nothing,
    // so it can't loop.
    if (clamped != n) SetEditNumber(clamped);
    for (const char* name :
         {"ptz_btn_load_cfg", "ptz_btn_save_cfg", "ptz_btn_del_cfg", "ptz_btn_reset_up", "ptz_btn_reset_down"})
        if (CControlUI* c = m_PaintManager.FindControl(name)) c->SetEnabled(true);
}

void CPtzCameraPosSetUI::StepPreset(int d) {
    const int n = EditNumber();
    // A step that would leave 1 to 255 is ignored rather than wrapped, so 255 stays on a step up.
    // An empty field counts as 0 and doesn't step either.
    if (n >= 1 && n + d >= 1 && n + d <= 255) SetEditNumber(n + d);
}

LRESULT CPtzCameraPosSetUI::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
    // Window timers repeat until killed, so the first tick stops the timer and the picture is
    // loaded once per save.
    if (uMsg == WM_TIMER && wParam == kTimerShowSaved) {
        ::KillTimer(m_hWnd, kTimerShowSaved);
        if (m_tSaved.n >= 1 && m_tSaved.n <= 12 && m_apButtons[m_tSaved.n - 1])
            m_apButtons[m_tSaved.n - 1]->LoadPicture(m_tSaved.picture);
        return 0;
    }
    return CWndBase::HandleMessage(uMsg, wParam, lParam);
}

void CPtzCameraPosSetUI::Notify(TNotifyUI& msg) {
    // Notifications that arrive before binding is complete are dropped, as the handlers use the
    // edit field without checking it.
    if (!m_bBound || !msg.pSender) return;
    const CDuiString name = msg.pSender->GetName();
    auto is = [&](const char* n) { return strcasecmp(name, n) == 0; };
    // Preset buttons are told apart by the index in wParam, the other controls by name, ignoring
    // case.
    if (msg.sType == uinotify::kPtzBnClick) {
        OnPresetButton((int)msg.wParam);
    } else if (msg.sType == uinotify::kEnTextchanged) {
        if (is("ptz_edit_preset")) OnPresetEditChanged();
    } else if (msg.sType == uinotify::kBnClick) {
        if (is("ptz_btn_cruise_on"))
            SendCmd(24);
        else if (is("ptz_btn_cruise_off"))
            SendCmd(25);
        else if (is("ptz_btn_pos_cruise_on"))
            SendCmd(26);
        else if (is("ptz_btn_pos_cruise_off"))
            SendCmd(27);
        else if (is("ptz_btn_save_cfg"))
            SavePreset();
        else if (is("ptz_btn_del_cfg"))
            DeletePreset();
        else if (is("ptz_btn_load_cfg"))
            GotoPreset();
        else if (is("ptz_btn_reset_up"))
            StepPreset(1);
        else if (is("ptz_btn_reset_down"))
            StepPreset(-1);
        else if (is("closebtn"))
            ShowWindow(false);
    }
}
