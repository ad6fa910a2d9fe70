/*
 * Builds the e-map page from its skin and shows the view that fits the current map: root, area or
 * map body. DoInit creates the controls and attaches to the data manager, then BindViews finds the
 * views and makes the tree menu, device list and mode bar. Setting m_bReady there opens the page
 * to the other methods. Manager events lead to ApplyView, and RouteNotify passes a notification to
 * the part under the pointer. Two one-shot timers delay work that should not run inside the
 * triggering call.
 */
#include "client/emap/emap_ui.h"

#include "client/emap/emap_body_area.h"

#include "client/emap/dialog_builder_emap_callback.h"
#include "client/emap/emap_body_root.h"
#include "client/emap/emap_single_ui.h"
#include "client/emap/nc_data_emap_manager_ex.h"
#include "client/uikit/lang_str.h"
#include "compat/uitk/edit.h"
#include "compat/uitk/notify_types.h"
#include "compat/uitk/paint_manager.h"
#include "compat/win32/win32.h"

namespace {

constexpr char kSearchButton[] = "emapex_search_tip_btn";
constexpr char kSearchEdit[] = "emapex_search_edit";
constexpr uint8_t kRootEntry = 0;
constexpr int kTextSearchHint = 40012;

// A control below the parent by name, shown or hidden.
CControlUI* FindByName(CControlUI* parent, const char* name) {
    if (!parent) return nullptr;
    // Depth first, with the parent tested before its children, so the first match in skin order
    // wins. A control that is not a container gives null and ends its branch.
    if (parent->GetName() == name) return parent;
    auto* container = static_cast<IContainerUI*>(parent->GetInterface(DUI_CTR_ICONTAINER));
    for (int i = 0; container && i < container->GetCount(); ++i)
        if (CControlUI* found = FindByName(container->GetItemAt(i), name)) return found;
    return nullptr;
}

}  // namespace

// The point is changed in the caller's message, so later tests use the same position. PtInRect
// leaves out the right and bottom edges: a view from 0 to 100 takes x = 99 but not 100.
bool EMapUI::TakesPoint(CControlUI* view, POINT& pt) {
    if (!view || !view->IsVisible() || !view->IsEnabled()) return false;
    // A notification raised without a pointer (keys, code) carries a negative point: the
    // cursor stands in for it.
    if ((pt.x < 0 || pt.y < 0) && view->GetManager()) {
        ::GetCursorPos(&pt);
        ::ScreenToClient(view->GetManager()->GetPaintWindow(), &pt);
    }
    const RECT r = view->GetPos();
    return ::PtInRect(&r, pt) != FALSE;
}

EMapUI::EMapUI(CNCDataEMapManagerEx* manager, TEMapBodyEnv env) : m_pManager(manager), m_env(std::move(env)) {}

EMapUI::~EMapUI() {
    // The mode bar goes first because its level function holds a plain pointer to the tree menu.
    // All three were given the manager, so they go before the page detaches.
    m_pPaneMode.reset();
    m_pDeviceList.reset();
    m_pTreeMenu.reset();
    if (m_bBuilt && m_pManager) m_pManager->Detach(this);
    if (GetManager()) GetManager()->KillTimer(this);
}

void EMapUI::DoInit() {
    CContainerUI::DoInit();
    // A repeated call must not build the controls or attach a second time.
    if (m_bBuilt || !GetManager()) return;
    CDialogBuilder builder;
    CDialogBuilderEmapCallback callback(m_pManager, m_env);
    if (CControlUI* root = builder.Create("EMap.xml", nullptr, &callback, GetManager(), nullptr)) {
        Add(root);
        m_bBuilt = true;
        if (m_pManager) m_pManager->Attach(this);
    }
    // If a required view is missing, BindViews returns 0, m_bReady stays 0 and no view is applied.
    if (m_pManager && BindViews()) ApplyView(m_pManager->m_byCurMapId);
}

void EMapUI::ReleaseManager() {
    // The page lives on after this call, so the views that stay in its control tree must drop the
    // manager too. Clearing m_pManager and m_bReady at the end makes later calls such as OnTimer,
    // RouteNotify and OnPageShown return at once.
    if (m_pBody) m_pBody->ReleaseManager();
    if (m_pArea) m_pArea->ReleaseManager();
    m_pPaneMode.reset();
    m_pDeviceList.reset();
    m_pTreeMenu.reset();
    if (m_bBuilt && m_pManager) m_pManager->Detach(this);
    if (GetManager()) GetManager()->KillTimer(this);
    m_pManager = nullptr;
    m_bReady = 0;
}

int EMapUI::BindViews() {
    if (!GetManager()) return 0;
    m_pBody = dynamic_cast<CEMapBodyUI*>(FindByName(this, "emapbody"));
    m_pRoot = dynamic_cast<CEMapBodyRootUI*>(FindByName(this, "emapbodyroot"));
    m_pArea = dynamic_cast<CEMapBodyAreaUI*>(FindByName(this, "emapbodyarea"));
    CControlUI* mode = FindByName(this, "emappanemode");
    // Body, root view and mode bar are required. The area view, tree and device list may be
    // absent, so their pointers are tested wherever they are used.
    if (!m_pBody || !m_pRoot || !mode) return 0;
    CControlUI* tree = FindByName(this, "emappanetree");
    if (tree && !m_pTreeMenu) {
        TEMapTreeEnv env;
        env.message = m_env.message;
        env.confirm = m_env.confirm;
        // Wrapped only when set: a wrapper around an empty hook would itself count as set, and
        // CEMapTreeUI::RunDialog would call it, which throws, instead of opening its own dialog.
        if (m_env.entryDialog)
            env.dialog = [hook = m_env.entryDialog](EEMapEntryDialog kind, uint8_t id, POINT at, TEMapAddInfo* out) {
                return hook(kind, id, at, out);
            };
        m_pTreeMenu = std::make_unique<CEMapTreeUI>(GetManager(), tree, m_pManager, std::move(env));
        m_pTreeMenu->Init();
    }
    CControlUI* devices = FindByName(this, "emapdevicelist");
    if (devices && !m_pDeviceList) {
        m_pDeviceList =
            std::make_unique<CEMapPaneEncoderUI>(GetManager(), devices, m_pManager, m_env.dataCenter, m_env.listNvr);
        m_pDeviceList->Init();
    }
    if (!m_pPaneMode) {
        std::function<int()> level;
        // The tree menu must exist before this and outlive the mode bar, since the function
        // borrows its pointer. Without a menu the function stays empty.
        if (m_pTreeMenu) level = [menu = m_pTreeMenu.get()] { return menu->SelectedLevel(); };
        m_pPaneMode = std::make_unique<CEMapPaneModeUI>(GetManager(), mode, m_pManager, std::move(level));
        m_pPaneMode->Init();
        // Capturing `this` works because the page owns the mode bar. The manager, window and
        // device list are read when the window is opened, not now.
        m_pPaneMode->SetOpenSingle([this] {
            CEMapSingleUI::OpenSingleWindow(m_pManager, m_env, GetManager() ? GetManager()->GetPaintWindow() : nullptr,
                                            m_pDeviceList.get());
        });
    }
    m_bReady = 1;
    ShowSearchHint();
    return 1;
}

void EMapUI::ShowSearchHint() {
    // The hint shows while the box is empty and has no focus: leaving the box emptied puts it
    // back.
    if (auto* edit = dynamic_cast<CEditUI*>(FindByName(this, kSearchEdit))) edit->SetTipValue(LangStr(kTextSearchHint));
}

void EMapUI::ApplyView(uint8_t id) {
    // m_bReady also vouches for the manager, body and root pointers, which are used below without
    // tests.
    if (!m_bReady) return;
    TEMapInfo map;
    // An id without a record falls back to the root view, and this path does not call
    // NotifyViewType.
    if (!m_pManager->GetEMapInfo(id, &map)) {
        if (m_pRoot->IsVisible()) return;
        m_pBody->SetVisible(false);
        if (m_pArea) m_pArea->SetVisible(false);
        m_pRoot->SetVisible(false);
        m_pRoot->SetVisible(true);
        return;
    }
    // The root entry shows the root view, an area the area view, a picture map and any
    // other kind the map body.
    if (map.Type == kRootEntry) {
        // Each branch returns if its view already shows, so NotifyViewType is reached only on a
        // real switch. Update calls this method again on a view-type event, and that call then
        // ends here.
        if (m_pRoot->IsVisible()) return;
        m_pRoot->SetVisible(true);
        m_pBody->SetVisible(false);
        if (m_pArea) m_pArea->SetVisible(false);
    } else if (map.Type == EMAP_TYPE_AREA) {
        // Without an area view the root view stands in, and must then not be hidden two lines
        // further down.
        CControlUI* view = m_pArea ? static_cast<CControlUI*>(m_pArea) : m_pRoot;
        if (view->IsVisible()) return;
        view->SetVisible(true);
        if (view != m_pRoot) m_pRoot->SetVisible(false);
        m_pBody->SetVisible(false);
        // The view comes from another kind of map: it lists the area now current.
        if (m_pArea) m_pArea->ReloadCurrentArea();
    } else {
        if (m_pBody->IsVisible()) return;
        m_pBody->SetVisible(true);
        m_pRoot->SetVisible(false);
        if (m_pArea) m_pArea->SetVisible(false);
    }
    m_pManager->NotifyViewType();
}

void EMapUI::Update(CObserver*, uint32_t event, uint32_t, uint32_t) {
    if (event == HINT_EMAP_RELEASE) {
        ApplyView(m_pManager->m_byCurMapId);
    } else if (event == HINT_EMAP_VIEWTYPE_CHANGE) {
        ApplyView(m_pManager->m_byCurMapId);
        if (m_pBody && m_pBody->IsVisible()) m_pBody->Invalidate();
        // The current map is announced from OnTimer 100 ms later, not from inside this event.
        if (GetManager()) GetManager()->SetTimer(this, kTimerTreeSync, 100);
    }
}

void EMapUI::OnPageShown() {
    if (!m_bReady) return;
    ApplyView(m_pManager->m_byCurMapId);
    // ApplyView does not reload an area view that was already showing, so it is listed afresh
    // here.
    if (m_pArea && m_pArea->IsVisible() && !m_pBody->IsVisible()) m_pArea->ReloadCurrentArea();
    // A pending start map is opened after 500 ms, once the page is up.
    if (m_pManager->m_byStartMapId && GetManager()) GetManager()->SetTimer(this, kTimerStartMap, 500);
}

void EMapUI::RefreshLanguage() {
    if (!m_bReady) return;
    if (m_pTreeMenu) m_pTreeMenu->RefreshLanguage();
    if (m_pArea) m_pArea->Invalidate();
    ShowSearchHint();
}

void EMapUI::OnOwnWindow(bool open) {
    if (m_pPaneMode && m_pPaneMode->Root()) m_pPaneMode->Root()->SetVisible(!open);
    // The main window's views get no events while the separate window holds the observers, so a
    // visible area is reloaded after it closes.
    if (!open && m_pArea && m_pArea->IsVisible()) m_pArea->ReloadCurrentArea();
}

void EMapUI::OnTimer(UINT id) {
    if (!GetManager() || !m_pManager) return;
    if (id == kTimerStartMap) {
        GetManager()->KillTimer(this, kTimerStartMap);
        // Tested again because the id may have been cleared during the wait. It is reset before
        // SelectMap, so the jump happens once, even if the page is shown again.
        if (m_pManager->m_byStartMapId) {
            const uint8_t start = m_pManager->m_byStartMapId;
            m_pManager->m_byStartMapId = 0;
            m_pManager->SelectMap(start);
        }
    } else if (id == kTimerTreeSync) {
        GetManager()->KillTimer(this, kTimerTreeSync);
        m_pManager->NotifyCurrentMap();
    }
}

void EMapUI::OnKeyDown(int key) {
    // Return starts a search only while the search box has the focus, and is used up either way.
    // Escape goes to the parent map while the body shows.
    if (key == VK_RETURN && m_pDeviceList && GetManager()) {
        CControlUI* edit = GetManager()->FindControl(CEMapPaneEncoderUI::kSearchEdit);
        if (edit && GetManager()->GetFocus() == edit) m_pDeviceList->Search();
        return;
    }
    if (key == VK_ESCAPE && m_pBody && m_pBody->IsVisible() && m_pBody->IsEnabled()) m_pBody->GoToParentMap();
}

bool EMapUI::RouteNotify(TNotifyUI& msg) {
    // Testing m_pPaneMode here allows its Root() to be used without a check below.
    if (!m_bReady || !m_pPaneMode || !IsVisible() || !IsEnabled()) return false;
    // The map tree's own list speaks for itself (a key moves its selection wherever the
    // pointer rests).
    if (m_pTreeMenu && msg.pSender && msg.pSender == m_pTreeMenu->Tree()->List() && m_pTreeMenu->Root()->IsVisible())
        return m_pTreeMenu->Notify(msg);
    // This first test also replaces a negative point with the cursor's, so the tests that follow
    // all compare the same position.
    if (!TakesPoint(this, msg.ptMouse)) return false;
    // A view hears the page's notifications only while it shows and the point lies on it: a
    // hidden view's last rectangle covers the controls of the page shown in its place.
    if (TakesPoint(m_pBody, msg.ptMouse)) return m_pBody->Notify(msg);
    // The area view takes whatever lies on it, whatever its Notify did. The body's own answer is
    // passed on, so a false there lets the window try its caption buttons.
    if (TakesPoint(m_pArea, msg.ptMouse)) {
        m_pArea->Notify(msg);
        return true;
    }
    if (TakesPoint(m_pPaneMode->Root(), msg.ptMouse)) return m_pPaneMode->Notify(msg);
    if (m_pTreeMenu && TakesPoint(m_pTreeMenu->Root(), msg.ptMouse)) return m_pTreeMenu->Notify(msg);
    // The search button, then the device list for what lies over it.
    if (msg.sType == uinotify::kBnClick && msg.pSender && msg.pSender->GetName() == kSearchButton && m_pDeviceList)
        m_pDeviceList->Search();
    // The list takes only its own rows' clicks.
    return m_pDeviceList && m_pDeviceList->Notify(msg);
}

void EMapUI::DoEvent(TEventUI& event) {
    if (event.Type == UIEVENT_TIMER) {
        // A timer event still goes on to the base class, whereas a key press ends here.
        OnTimer(UINT(event.wParam));
    } else if (event.Type == UIEVENT_KEYDOWN) {
        OnKeyDown(event.chKey);
        return;
    }
    CContainerUI::DoEvent(event);
}
