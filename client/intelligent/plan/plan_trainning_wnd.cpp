/*
 * Edits a local copy of a plan block through a skinned window. InitWindow binds the skin's
 * controls, reads the block and fills the lists from it; Notify then routes clicks, row
 * selections, double clicks and typed times into that copy, and only Save hands the block to the
 * environment. All refuelling areas share one set of camera slot labels, so what the labels show
 * must be stored in the plan before another area is loaded into them. Which label is selected is
 * one id kept for the whole program, while list rows and labels carry their plan entry or device
 * number as their tag.
 */
#include "client/intelligent/plan/plan_trainning_wnd.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "client/uikit/lang_str.h"
#include "compat/uitk/button.h"
#include "compat/uitk/container.h"
#include "compat/uitk/edit.h"
#include "compat/uitk/list.h"
#include "compat/uitk/notify_types.h"
#include "compat/uitk/render_engine.h"
#include "nvrlink/core/debug/nclib_log.h"
#include "nvrlink/core/nclib_wm.h"

namespace {

constexpr DWORD kSelectedColour = 0xFF2AA1D3, kPlainColour = 0xFF83868D;
constexpr int kLabelSize = 100;
// This limit has eight digits, hence the eight-character edits; 99999999 also fits in eight, so
// TypedNumber clamps the value once more.
constexpr int kTimeMax = 10000000;
// The text under this id is a printf format, to which AddRefuelRow passes exactly one int.
constexpr int kTextAreaCaption = 383;
constexpr char kNotifyChanged[] = "NotifyChanged";
constexpr int kCloseCode = 2;

// Picks the events that a label with its mouse disabled passes to its parent; other kinds still
// reach the label's own handling.
bool IsMouseEvent(int type) {
    switch (type) {
        case UIEVENT_MOUSEMOVE:
        case UIEVENT_MOUSELEAVE:
        case UIEVENT_MOUSEENTER:
        case UIEVENT_MOUSEHOVER:
        case UIEVENT_BUTTONDOWN:
        case UIEVENT_BUTTONUP:
        case UIEVENT_DBLCLICK:
        case UIEVENT_CONTEXTMENU:
        case UIEVENT_SCROLLWHEEL: return true;
        default: return false;
    }
}

// Starts at 1 so that no label gets the 0 that means no selection.
int g_nNextLabelId = 1;
// An id is kept rather than a pointer: once the selected label is destroyed, the id simply matches
// no label, and nothing dangles.
int g_nSelectedLabel = 0;  // none

}  // namespace

CPlanTraninningUI::CPlanTraninningUI(int kind) : m_nLabelId(g_nNextLabelId++), m_nKind(kind) {
    SetFixedWidth(kLabelSize);
    SetFixedHeight(kLabelSize);
    SetAttribute("align", "center");
}

bool CPlanTraninningUI::Selected() const { return g_nSelectedLabel == m_nLabelId; }
int CPlanTraninningUI::SelectedId() { return g_nSelectedLabel; }
void CPlanTraninningUI::ClearSelection() { g_nSelectedLabel = 0; }

// A button release selects the label and tells the window; it does not reach CLabelUI. Enter and
// leave events are swallowed as well, so the base class never reacts to hovering.
void CPlanTraninningUI::DoEvent(TEventUI& event) {
    if (!IsMouseEnabled() && IsMouseEvent(event.Type)) {
        if (m_pParent) m_pParent->DoEvent(event);
        return;
    }
    if (event.Type == UIEVENT_MOUSEENTER || event.Type == UIEVENT_MOUSELEAVE) return;
    if (event.Type == UIEVENT_BUTTONUP) {
        g_nSelectedLabel = m_nLabelId;
        Invalidate();
        // The label selected before still shows its old colour; the window answers this
        // notification by repainting every label row.
        if (m_pManager) m_pManager->SendNotify(this, kNotifyChanged);
        return;
    }
    CLabelUI::DoEvent(event);
}

// The colour is chosen on each paint because a selection made on another label changes this one's
// state without calling it.
void CPlanTraninningUI::PaintText(CUiCanvas* dc) {
    SetTextColor(Selected() ? kSelectedColour : kPlainColour);
    CLabelUI::PaintText(dc);
}

void CPlanTraninningUI::PaintBorder(CUiCanvas* dc) {
    CRenderEngine::DrawRect(dc, m_rcItem, 1, Selected() ? kSelectedColour : kPlainColour);
}

void CPlanTrainningWnd::InitWindow() {
    BindControls();
    if (m_env.attach) m_env.attach(m_hWnd, true);
    // The buffer is zeroed and Load gets the count really read, so a short answer is not taken for
    // a full block. When nothing is read, m_plan stays as constructed.
    std::vector<uint8_t> buf(kPlanBlockSize, 0);
    const int got = m_env.read ? m_env.read(buf.data(), buf.size()) : 0;
    if (got > 0) m_plan.Load(buf.data(), size_t(got));
    BuildFromPlan();
}

// The window frees itself here, so it must have been created with new, and nothing may touch it
// after this call. The closed callback runs first, while the object is still whole.
void CPlanTrainningWnd::OnFinalMessage(HWND hWnd) {
    if (m_env.closed) m_env.closed();
    CDialogBase::OnFinalMessage(hWnd);
    delete this;
}

LRESULT CPlanTrainningWnd::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
    // Undoes the attach made in InitWindow while the window handle still exists; the message then
    // goes on to the base class.
    if (uMsg == WM_DESTROY && m_env.attach) m_env.attach(m_hWnd, false);
    if (uMsg == WM_NCLIB_DISC_OSP_NTY) {
        // A lost connection closes the window without saving, so edits made since the last Save
        // are dropped.
        CloseWith(0);
        return 0;
    }
    return CDialogBase::HandleMessage(uMsg, wParam, lParam);
}

// A control missing from the skin stays null, and users of these pointers test for that. The
// static_casts check nothing, so each name must stay on a control of the type it is cast to.
void CPlanTrainningWnd::BindControls() {
    auto find = [this](const char* name) { return m_PaintManager.FindControl(name); };
    m_pAddUnload = static_cast<CButtonUI*>(find("BTN_ADD_OILAREA"));
    m_pDelUnload = static_cast<CButtonUI*>(find("BTN_DEL_OILAREA"));
    m_pAddRefuel = static_cast<CButtonUI*>(find("BTN_ADD_ADDOILAREA"));
    m_pDelRefuel = static_cast<CButtonUI*>(find("BTN_DEL_ADDOILAREA"));
    m_pUnloadLayout = static_cast<CHorizontalLayoutUI*>(find("HOR_OILAREA_LAYOUT_MGR"));
    m_pSlotsFirst = static_cast<CHorizontalLayoutUI*>(find("HOR_ADDOILAREA_LAYOUT_FIRST"));
    m_pSlotsSecond = static_cast<CHorizontalLayoutUI*>(find("HOR_ADDOILAREA_LAYOUT_SECOND"));
    m_pRefuelList = static_cast<CListUI*>(find("List_AddAreaPlanTrainning"));
    m_pDeviceList = static_cast<CListUI*>(find("List_DeviceList"));
    m_pUnloadTime = static_cast<CEditUI*>(find("edit_unload_time"));
    m_pRefuelTime = static_cast<CEditUI*>(find("edit_addlio_time"));
    for (CEditUI* edit : {m_pUnloadTime, m_pRefuelTime})
        if (edit) {
            edit->SetNumberOnly(true);
            edit->SetAttribute("maxnumber", std::to_string(kTimeMax).c_str());
            edit->SetMaxChar(8);
        }
    // Builds the camera slots, 0 to 3 in the first row and 4 to 7 in the second. This must happen
    // before BuildFromPlan, which fills them.
    for (CHorizontalLayoutUI* row : {m_pSlotsFirst, m_pSlotsSecond})
        if (row)
            for (int i = 0; i < 4; ++i) row->Add(new CPlanTraninningUI(CPlanTraninningUI::kCameraSlot));
}

// Device 0 stands for an area without a camera yet: the label is added without a name.
CPlanTraninningUI* CPlanTrainningWnd::NewUnloadLabel(uint8_t device) {
    auto* label = new CPlanTraninningUI(CPlanTraninningUI::kUnloadArea);
    label->SetTag(device);
    if (device && m_env.deviceName) label->SetText(m_env.deviceName(device).c_str());
    if (m_pUnloadLayout) m_pUnloadLayout->Add(label);
    return label;
}

void CPlanTrainningWnd::AddRefuelRow(int entry) {
    if (!m_pRefuelList) return;
    char caption[128];
    std::snprintf(caption, sizeof caption, LangStr(kTextAreaCaption), int(m_plan.AreaNumber(entry)));
    auto* row = new CListLabelElementUI;
    row->SetText(caption);
    // The tag is the plan entry, not the row's position. After a deletion the two can differ, so
    // other methods go from row to entry through the tag.
    row->SetTag(UINT_PTR(entry));
    m_pRefuelList->Add(row);
}

// Fills the controls from the plan. Areas of a kind whose flag is clear are not listed, even if
// entries for them exist; an unloading area's camera is taken from slot 0.
void CPlanTrainningWnd::BuildFromPlan() {
    if (m_plan.UnloadFlag())
        for (int entry : m_plan.UnloadAreas()) NewUnloadLabel(m_plan.Slot(entry, 0));
    if (m_plan.RefuelFlag()) {
        for (int entry : m_plan.RefuelAreas()) AddRefuelRow(entry);
    }
    if (m_pDeviceList && m_env.channels) {
        for (const TPlanEnv::TChannel& c : m_env.channels()) {
            auto* row = new CListTextElementUI;
            m_pDeviceList->Add(row);
            row->SetText(0, c.name.c_str());
            row->SetTag(c.devNo);
        }
        if (m_pDeviceList->GetCount() > 0) m_pDeviceList->SelectItem(0);
    }
    if (m_pRefuelList && m_pRefuelList->GetCount() > 0) m_pRefuelList->SelectItem(0);
    // The -1 makes StoreShownSlots return at once, so the slots are loaded without first writing
    // the still blank labels into the plan.
    SwitchRefuelArea(-1);
    UpdateButtons();
    // The refuelling time shown is that of the refuelling area shown first, else of the first
    // refuelling entry; every entry shares it once typed here. The time shown is what saving
    // stores into the chosen area, so showing the time of an entry left free (a fixed entry
    // often is in a plan written elsewhere) would overwrite the area's own on a save the
    // operator made without touching the time.
    char text[16];
    std::snprintf(text, sizeof text, "%d", m_plan.Time(0));
    if (m_pUnloadTime) m_pUnloadTime->SetText(text);
    const int shown = m_pRefuelList && m_pRefuelList->GetCurSel() >= 0
                          ? int(m_pRefuelList->GetItemAt(m_pRefuelList->GetCurSel())->GetTag())
                          : kPlanFirstRefuel;
    std::snprintf(text, sizeof text, "%d", m_plan.Time(shown));
    if (m_pRefuelTime) m_pRefuelTime->SetText(text);
}

// Limits follow the number of labels and rows on screen, so this has to run after each addition or
// removal. A missing container counts as empty.
void CPlanTrainningWnd::UpdateButtons() {
    const int unload = m_pUnloadLayout ? m_pUnloadLayout->GetCount() : 0;
    const int refuel = m_pRefuelList ? m_pRefuelList->GetCount() : 0;
    if (m_pAddUnload) m_pAddUnload->SetEnabled(unload < kPlanAreasPerKind);
    if (m_pDelUnload) m_pDelUnload->SetEnabled(unload > 0);
    if (m_pAddRefuel) m_pAddRefuel->SetEnabled(refuel < kPlanAreasPerKind);
    if (m_pDelRefuel) m_pDelRefuel->SetEnabled(refuel > 0);
}

// Empty or non-numeric text gives 0, negative numbers become 0, and 99999999 comes back as
// 10000000.
int32_t CPlanTrainningWnd::TypedNumber(CEditUI* edit) const {
    if (!edit) return 0;
    const long v = std::strtol(edit->GetText().GetData(), nullptr, 10);
    return int32_t(v < 0 ? 0 : v > kTimeMax ? kTimeMax : v);
}

// Searches this window's rows for the program-wide id. The result is null when nothing is selected
// or when the id belongs to a label outside these rows.
CPlanTraninningUI* CPlanTrainningWnd::SelectedLabel() const {
    const int id = CPlanTraninningUI::SelectedId();
    if (!id) return nullptr;
    for (CHorizontalLayoutUI* layout : {m_pUnloadLayout, m_pSlotsFirst, m_pSlotsSecond}) {
        if (!layout) continue;
        for (int i = 0; i < layout->GetCount(); ++i) {
            // The cast holds only as long as these three layouts contain nothing but
            // CPlanTraninningUI controls.
            auto* label = static_cast<CPlanTraninningUI*>(layout->GetItemAt(i));
            if (label->LabelId() == id) return label;
        }
    }
    return nullptr;
}

// The position in the result is the slot number in the plan; storing and loading both rely on this
// same order.
std::vector<CPlanTraninningUI*> CPlanTrainningWnd::SlotLabels() const {
    std::vector<CPlanTraninningUI*> labels;
    for (CHorizontalLayoutUI* row : {m_pSlotsFirst, m_pSlotsSecond})
        if (row)
            for (int i = 0; i < row->GetCount(); ++i)
                labels.push_back(static_cast<CPlanTraninningUI*>(row->GetItemAt(i)));
    return labels;
}

void CPlanTrainningWnd::AddUnloadArea() {
    if (m_pUnloadLayout && m_pUnloadLayout->GetCount() >= kPlanAreasPerKind) return;
    m_plan.AddUnloadArea(TypedNumber(m_pUnloadTime));
    NewUnloadLabel(0);
    UpdateButtons();
}

// Acts only when the selected label is an unloading area; a selected camera slot leaves everything
// as it is. The plan is told the device number, not the label's position.
void CPlanTrainningWnd::DeleteUnloadArea() {
    CPlanTraninningUI* label = SelectedLabel();
    if (!label || label->Kind() != CPlanTraninningUI::kUnloadArea || !m_pUnloadLayout) return;
    m_plan.DeleteUnloadArea(uint8_t(label->GetTag()));
    CPlanTraninningUI::ClearSelection();
    m_pUnloadLayout->Remove(label);
    // Removing the last label clears the unloading flag, while the refuelling flag is passed back
    // unchanged.
    m_plan.SetFlags(m_pUnloadLayout->GetCount() > 0, m_plan.RefuelFlag());
    UpdateButtons();
}

void CPlanTrainningWnd::AddRefuelArea() {
    if (m_pRefuelList && m_pRefuelList->GetCount() >= kPlanAreasPerKind) return;
    const int entry = m_plan.AddRefuelArea();
    NcLogDebug("ret nUseTAG = %d \n", entry);
    AddRefuelRow(entry);
    UpdateButtons();
}

void CPlanTrainningWnd::DeleteRefuelArea() {
    if (!m_pRefuelList || m_pRefuelList->GetCount() == 0) return;
    const int sel = m_pRefuelList->GetCurSel();
    if (sel < 0) return;
    CControlUI* row = m_pRefuelList->GetItemAt(sel);
    // The entry is taken from the row before RemoveAt drops that row.
    m_plan.DeleteRefuelArea(int(row->GetTag()));
    m_pRefuelList->RemoveAt(sel);
    UpdateButtons();
    m_plan.SetFlags(m_plan.UnloadFlag(), m_pRefuelList->GetCount() > 0);
    if (m_pRefuelList->GetCount() == 0)
        for (CPlanTraninningUI* label : SlotLabels()) label->SetText("");
}

// Copies the shown slots and the typed time into the entry behind a list row. A row of -1, or one
// past the end after a deletion, is ignored.
void CPlanTrainningWnd::StoreShownSlots(int row) {
    if (!m_pRefuelList || row < 0 || row >= m_pRefuelList->GetCount()) return;
    const std::vector<CPlanTraninningUI*> labels = SlotLabels();
    std::array<uint8_t, kPlanSlots> devices{};
    bool any = false;
    for (size_t i = 0; i < labels.size() && i < kPlanSlots; ++i) {
        devices[i] = uint8_t(labels[i]->GetTag());
        any = any || devices[i] != 0;
    }
    // With no camera in any slot the entry keeps its former content. Tags 5, 0, 7 do get stored,
    // with the gap preserved as {5, 0, 7, 0, ...}.
    if (!any) return;
    m_plan.StoreRefuelArea(int(m_pRefuelList->GetItemAt(row)->GetTag()), TypedNumber(m_pRefuelTime), devices);
}

// Here previous is the list position whose cameras the labels still show. It is stored first
// because the loop below overwrites those labels.
void CPlanTrainningWnd::SwitchRefuelArea(int previous) {
    StoreShownSlots(previous);
    const int sel = m_pRefuelList ? m_pRefuelList->GetCurSel() : -1;
    if (sel < 0) return;
    const int entry = int(m_pRefuelList->GetItemAt(sel)->GetTag());
    const std::vector<CPlanTraninningUI*> labels = SlotLabels();
    for (size_t i = 0; i < labels.size() && i < kPlanSlots; ++i) {
        const uint8_t device = m_plan.Slot(entry, int(i));
        labels[i]->SetTag(device);
        // The name is a temporary string that lives until this statement ends, so its c_str() must
        // not be kept in a variable first.
        labels[i]->SetText(device && m_env.deviceName ? m_env.deviceName(device).c_str() : "");
    }
}

void CPlanTrainningWnd::OnDeviceDblClick(TNotifyUI& msg) {
    // The sender may be the list itself or one of its rows, so both are accepted.
    const bool fromDevices =
        m_pDeviceList && (msg.pSender == m_pDeviceList || m_pDeviceList->GetItemIndex(msg.pSender) >= 0);
    if (fromDevices) {
        CPlanTraninningUI* label = SelectedLabel();
        const int sel = m_pDeviceList->GetCurSel();
        if (label && sel >= 0) {
            auto* row = static_cast<CListTextElementUI*>(m_pDeviceList->GetItemAt(sel));
            // Only the label changes here. For a camera slot the plan learns of it in
            // StoreShownSlots, on the next switch or save.
            label->SetTag(row->GetTag());
            label->SetText(row->GetText(0));
        }
    }
    // Rebuilds the unloading areas' devices from all labels in screen order, keeping the low byte
    // of each tag.
    std::vector<uint8_t> devices;
    if (m_pUnloadLayout)
        for (int i = 0; i < m_pUnloadLayout->GetCount(); ++i)
            devices.push_back(uint8_t(m_pUnloadLayout->GetItemAt(i)->GetTag() & 0xFF));
    m_plan.RenumberUnloadAreas(devices);
}

void CPlanTrainningWnd::Save() {
    const int sel = m_pRefuelList ? m_pRefuelList->GetCurSel() : -1;
    // Naming the current row as the previous one stores its slots and typed time, then reloads the
    // same row; without this, the latest camera choices would be missing from the saved block.
    SwitchRefuelArea(sel);
    m_plan.MarkUnloadEntries();
    if (m_env.save) m_env.save(m_plan.Bytes().data(), kPlanBlockSize);
}

void CPlanTrainningWnd::Notify(TNotifyUI& msg) {
    if (!msg.pSender) return;
    const CDuiString name = msg.pSender->GetName();
    if (msg.sType == uinotify::kBnClick) {
        if (name == "BTN_ADD_OILAREA")
            AddUnloadArea();
        else if (name == "BTN_DEL_OILAREA")
            DeleteUnloadArea();
        else if (name == "BTN_ADD_ADDOILAREA")
            AddRefuelArea();
        else if (name == "BTN_DEL_ADDOILAREA")
            DeleteRefuelArea();
        else if (name == "BTN_Sava")
            Save();
        else if (name == "btnclose")
            CloseWith(kCloseCode);
        return;
    }
    if (msg.sType == uinotify::kLnItemselect && msg.pSender == m_pRefuelList) {
        // The notification's lParam is taken as the row selected before, whose slots are still on
        // the labels.
        SwitchRefuelArea(int(msg.lParam));
        return;
    }
    if (msg.sType == uinotify::kLlenItemdbclick) {
        OnDeviceDblClick(msg);
        return;
    }
    if (msg.sType == kNotifyChanged) {
        for (CHorizontalLayoutUI* layout : {m_pUnloadLayout, m_pSlotsFirst, m_pSlotsSecond})
            if (layout) layout->Invalidate();
        return;
    }
    // A typed time goes into the plan at once, already clamped by TypedNumber.
    if (msg.sType == uinotify::kEnTextchanged) {
        if (msg.pSender == m_pUnloadTime) m_plan.SetUnloadTime(TypedNumber(m_pUnloadTime));
        if (msg.pSender == m_pRefuelTime) m_plan.SetRefuelTime(TypedNumber(m_pRefuelTime));
    }
}
