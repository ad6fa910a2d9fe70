/*
 * Runs one grid cell that turns between a picture side, m_view, and an editing side, m_info, and
 * passes the user's choices on to the data manager. DoInit builds the layout and finds the
 * controls that the rest works on; Notify then routes clicks and name edits. An edit goes from
 * m_info into m_tEdit and reaches the manager only when OnBackToFirst is given 1. Changes come
 * back through Update, which passes them to the view or renews the buttons. Pane and view are
 * attached to the manager separately, so ReleaseManager has to let go of both.
 */
#include "client/emap/emap_body_map_pane.h"

#include <strings.h>

#include <cstring>

#include "client/core/nclib_msg_handle.h"
#include "client/emap/dialog_builder_emap_callback.h"
#include "client/emap/emap_add_map_ui.h"
#include "client/emap/emap_records.h"
#include "client/emap/nc_data_emap_manager_ex.h"
#include "compat/uitk/button.h"
#include "compat/uitk/dialog_builder.h"
#include "compat/uitk/notify_types.h"
#include "compat/uitk/paint_manager.h"

namespace {
// The kinds of a map's change: both, the name only, the picture only.
constexpr uint32_t kChangeBoth = 0, kChangeName = 1, kChangePicture = 2;
constexpr int kTextDeleteQuestion = 41004;
constexpr char kAddName[] = "emap_body_pane_add", kDelName[] = "emap_body_pane_del",
               kEditName[] = "emap_body_pane_edit";
constexpr char kSaveName[] = "emap_body_pane_save", kSelectName[] = "emap_body_pane_select",
               kBackName[] = "emap_body_pane_back", kNameBox[] = "emap_body_pane_name";
constexpr int kEditW = 70;
constexpr char kQuestionCaption[] = "Corvane Desk";
}  // namespace

// Members are built in the order the class declares them, so m_env already holds the moved-in
// hooks when m_info takes m_env.message. Declaring m_info before m_env would break this.
CEMapBodyMapPaneUI::CEMapBodyMapPaneUI(CNCDataEMapManagerEx* manager, TEMapBodyEnv env)
    : m_pManager(manager), m_env(std::move(env)), m_info(manager, m_env.message), m_view(this, manager) {
    if (m_pManager) m_pManager->Attach(this);
}

CEMapBodyMapPaneUI::~CEMapBodyMapPaneUI() { ReleaseManager(); }

// The destructor calls this as well, so it has to bear a second run: the null m_pManager then
// skips the Detach. The view's part can block until its load thread has finished.
void CEMapBodyMapPaneUI::ReleaseManager() {
    m_view.ReleaseManager();
    m_info.ReleaseManager();
    if (m_pManager) m_pManager->Detach(this);
    m_pManager = nullptr;
}

LPVOID CEMapBodyMapPaneUI::GetInterface(const char* name) {
    if (strcmp(name, "EMapBodyMapPane") == 0) return this;
    return CContainerUI::GetInterface(name);
}

void CEMapBodyMapPaneUI::DoInit() {
    CContainerUI::DoInit();
    // m_bBuilt is set only once the layout exists, so a failed Create is tried again at the next
    // DoInit, while a finished layout is not added twice.
    if (m_bBuilt || !GetManager()) return;
    CDialogBuilder builder;
    CDialogBuilderEmapCallback callback(m_pManager, m_env);
    CControlUI* root = builder.Create("EMapBodyMapPane.xml", nullptr, &callback, GetManager(), nullptr);
    if (!root) return;
    Add(root);
    m_bBuilt = true;
    // The casts are unchecked, so the layout has to give these names to buttons. UpdateButtons
    // does nothing unless both add and delete were found; the edit button may be missing.
    m_pAdd = static_cast<CButtonUI*>(GetManager()->FindSubControlByName(root, kAddName));
    m_pDel = static_cast<CButtonUI*>(GetManager()->FindSubControlByName(root, kDelName));
    m_pEdit = static_cast<CButtonUI*>(GetManager()->FindSubControlByName(root, kEditName));
    m_pViewBox = GetManager()->FindSubControlByName(root, "emapbodymappaneview");
    m_pInfoBox = GetManager()->FindSubControlByName(root, "emapbodymappaneinfo");
    m_view.SetWaitImage(GetManager()->FindSubControlByName(root, "emap_body_pane_wait"));
    if (m_pViewBox && m_pInfoBox && m_info.BindControls(GetManager(), m_pInfoBox)) BindViews();
    UpdateButtons();
}

void CEMapBodyMapPaneUI::BindViews() { SetViews(m_pViewBox, m_pInfoBox); }

void CEMapBodyMapPaneUI::SetPos(RECT rc, bool needInvalidate) {
    CContainerUI::SetPos(rc, needInvalidate);
    // The two views are laid out anew only while no squeeze runs; the buttons below are placed in
    // either case.
    if (m_pViewBox && m_pInfoBox && !IsAnimating()) {
        SetViewRect(rc);
        if (State() == STATE_FIRST || State() == STATE_SECOND) Relayout(State(), true);
    }
    // For a pane of 0,0 to 400,300 the add button takes 140,135 to 260,165, delete 324,6 to 394,30
    // and edit 248,6 to 318,30, which leaves one inset between the last two.
    const int cx = (rc.left + rc.right) / 2, cy = (rc.top + rc.bottom) / 2;
    if (m_pAdd) m_pAdd->SetPos(RECT{cx - kAddW / 2, cy - kAddH / 2, cx - kAddW / 2 + kAddW, cy - kAddH / 2 + kAddH});
    if (m_pDel)
        m_pDel->SetPos(RECT{rc.right - kButtonInset - kDelW, rc.top + kButtonInset, rc.right - kButtonInset,
                            rc.top + kButtonInset + kDelH});
    if (m_pEdit)
        m_pEdit->SetPos(RECT{rc.right - 2 * kButtonInset - kDelW - kEditW, rc.top + kButtonInset,
                             rc.right - 2 * kButtonInset - kDelW, rc.top + kButtonInset + kDelH});
}

// A map that is still loading gets neither add nor delete: empty is already false and settled not
// yet true. Nothing polls these conditions, so whatever changes one has to lead here, as SetMapId
// and the load hints in Update do.
void CEMapBodyMapPaneUI::UpdateButtons() {
    if (!m_pAdd || !m_pDel) return;
    const bool empty = m_dwMapId == 0;
    // Deleting is offered only once the whole page has loaded its pictures.
    const bool settled = !empty && !m_view.IsLoading() && !m_view.IsWaiting() && m_nShowIndex <= 8 && m_pManager &&
                         !m_pManager->IsAreaPicPending() && !CEMapDynamicUI::IsRunning();
    m_pAdd->SetVisible(empty);
    m_pDel->SetVisible(settled);
    if (m_pEdit) m_pEdit->SetVisible(settled && m_pInfoBox);
    Invalidate();
}

// The pane's own buttons are told apart by pointer, the controls of the editing panel by name.
// Other notification types are dropped.
void CEMapBodyMapPaneUI::Notify(TNotifyUI& msg) {
    if (!msg.pSender) return;
    const std::string name = msg.pSender->GetName().GetData();
    if (strcmp(msg.sType.GetData(), uinotify::kEnTextchanged) == 0 && name == kNameBox) {
        m_info.OnNameChanged();
        return;
    }
    if (strcmp(msg.sType.GetData(), uinotify::kBnClick) != 0) return;
    if (msg.pSender == m_pAdd) {
        OnAdd();
    } else if (msg.pSender == m_pDel) {
        OnDelete();
    } else if (msg.pSender == m_pEdit) {
        // The id has to be set before Reload, which reads the fields of the map m_info holds.
        m_info.SetMapId(m_dwMapId);
        m_info.Reload();
        SwitchToSecond(0, 0);
    } else if (name == kSaveName) {
        OnSave();
    } else if (name == kSelectName) {
        OnSelectPicture();
    } else if (name == kBackName) {
        SwitchToFirst(0, 0);
    }
}

void CEMapBodyMapPaneUI::OnSave() {
    // A refused save stays on the panel. The 1 tells OnBackToFirst to write m_tEdit; the back
    // button passes 0 and so drops the edit.
    if (m_info.Save(&m_tEdit)) SwitchToFirst(1, 0);
}

void CEMapBodyMapPaneUI::OnSelectPicture() {
    std::string path;
    // The hook, if set, replaces the file dialog. The path only goes into the picture box here and
    // takes effect with a save.
    if (m_env.choosePicture ? m_env.choosePicture(&path)
                            : ChooseEMapPicture(GetManager() ? GetManager()->GetPaintWindow() : nullptr, &path))
        m_info.SetPicture(path);
}

void CEMapBodyMapPaneUI::OnBackToFirst(uint32_t a, uint32_t) {
    UpdateButtons();
    // The id comes from the saved record, not from m_dwMapId, so the change goes to the map that
    // was edited even if the pane was given another one meanwhile.
    if (a == 1 && m_pManager) m_pManager->ModifyMap(m_tEdit.byMapId, m_tEdit);
}

void CEMapBodyMapPaneUI::OnAdd() {
    if (!m_pManager || !GetManager()) return;
    // The new map goes into the area the page shows, its dialog centred on the window.
    const HWND owner = GetManager()->GetPaintWindow();
    RECT wnd{};
    ::GetWindowRect(owner, &wnd);
    const POINT at{(wnd.left + wnd.right) / 2 - CEMapAddMapUI::kWidth / 2,
                   (wnd.top + wnd.bottom) / 2 - CEMapAddMapUI::kHeight / 2};
    if (m_env.addMap)
        m_env.addMap(m_pManager->m_byCurMapId, at, TEMapRect{});
    else
        // The dialog's refusals are its own boxes, over the dialog, not the page's.
        RunEMapAddMapDialog(owner, m_pManager, m_pManager->m_byCurMapId, at, TEMapRect{}, TEMapDlgEnv{});
}

void CEMapBodyMapPaneUI::OnDelete() {
    // Without a confirm hook nothing is deleted, as there is no way to ask.
    if (!m_pManager || !m_dwMapId || !m_env.confirm) return;
    const std::string question = NcFormatLangText(TextNo(kTextDeleteQuestion), {m_view.MapName()});
    if (m_env.confirm(question, kQuestionCaption)) m_pManager->DeleteMap(uint8_t(m_dwMapId));
}

void CEMapBodyMapPaneUI::SetMapId(uint32_t id) {
    // Setting the same id again does nothing, so this is no way to reload a picture; Update calls
    // the view directly for that.
    if (id == m_dwMapId) return;
    m_dwMapId = id;
    m_view.SetMapId(id);
    UpdateButtons();
}

void CEMapBodyMapPaneUI::Update(CObserver*, uint32_t event, uint32_t value, uint32_t) {
    if (event == HINT_EMAP_MAPLIST) {
        SetMapId(0);
        return;
    }
    if (event == HINT_EMAP_LOADPIC_BEGIN || event == HINT_EMAP_LOADPIC_END) {
        UpdateButtons();
        return;
    }
    // The low 16 bits hold the map id, the high 16 the kind: 0x00020005 means that the picture of
    // map 5 changed. The test for an empty pane keeps a value with id 0 from matching it.
    if (event != HINT_EMAP_MODIFY || !m_dwMapId || (value & 0xFFFF) != m_dwMapId) return;
    const uint32_t kind = value >> 16;
    if (kind == kChangeBoth || kind == kChangePicture) m_view.SetMapId(m_dwMapId);
    if (kind == kChangeBoth || kind == kChangeName) m_view.RefreshName(m_dwMapId);
}

void CEMapBodyMapPaneUI::ShowFirstView() {
    if (!IsAnimating()) Relayout(STATE_FIRST, false);
}

void CEMapBodyMapPaneUI::DoEvent(TEventUI& event) {
    // The picture's hover and double click belong to the first view only.
    if (State() == STATE_SECOND || IsAnimating()) {
        CContainerUI::DoEvent(event);
        return;
    }
    if (event.Type == UIEVENT_MOUSEMOVE && IsEnabled()) m_view.OnMouseMove();
    if (event.Type == UIEVENT_MOUSELEAVE && IsEnabled()) m_view.OnMouseLeave();
    // A double click on an enabled pane ends here, while moves and leaves also go on to the
    // container.
    if (event.Type == UIEVENT_DBLCLICK && IsEnabled()) {
        m_view.OnDblClick();
        return;
    }
    CContainerUI::DoEvent(event);
}

void CEMapBodyMapPaneUI::PaintStatusImage(CUiCanvas* dc) {
    // The editing panel covers the picture once the pane has turned to it.
    if (State() == STATE_SECOND) return;
    // The picture is drawn first so that the name, hint and hover frame lie over it.
    m_view.PaintPicture(dc);
    m_view.PaintOverlay(dc);
}
