/*
 * Connects one window to its tree of controls. Messages enter through MessageHandler, pass the
 * filters and become events for the control under the pointer, the pressed one or the focused one.
 * The manager holds raw pointers to those controls, so ReapObjects or AddDelayedCleanup must let
 * them go before a control is deleted. Layout is put off until the next paint, which draws the
 * whole tree into the window's surface. Queued notifications and put-off deletions wait for a
 * posted message. Images and default attributes not found here are looked up in the parent
 * resource managers.
 */
#include "compat/uitk/paint_manager.h"

#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <map>

#include "compat/uitk/control.h"
#include "compat/uitk/edit.h"
#include "compat/uitk/resource_reader.h"
#include "compat/uitk/tooltip_wnd.h"
#include "compat/win32/win32_automation.h"
#include "compat/uitk/notify_types.h"

namespace {

// The sizing edge or corner of a point by the sides of the size box it lies in; 0 for none.
LRESULT SizeBoxHit(bool top, bool bottom, bool left, bool right) {
    // In a window smaller than its size box opposite sides can both be true; top then wins over
    // bottom and left over right.
    if (top) return left ? HTTOPLEFT : right ? HTTOPRIGHT : HTTOP;
    if (bottom) return left ? HTBOTTOMLEFT : right ? HTBOTTOMRIGHT : HTBOTTOM;
    if (left) return HTLEFT;
    if (right) return HTRIGHT;
    return 0;
}

// Set while a wheel is handed to the window under the pointer: what that window leaves
// unhandled climbs back through its parents, whose own controls then take it.
thread_local bool t_passingWheel = false;

HINSTANCE g_instance = nullptr;
// While this is null, GetResourceDll gives g_instance instead.
HINSTANCE g_resourceInstance = nullptr;
CDuiString g_resourcePath;
CDuiString g_resourceZip;
bool g_cachedZip = false;
std::vector<CPaintManagerUI*> g_preMessages;  // managers whose pre-translation runs in the loop
// The window of each top-level window that last took the keyboard (itself or a page inside it).
std::map<HWND, HWND> g_keysIn;

// Asks the system for WM_MOUSEHOVER after the hover time, or cancels the request.
bool TrackHover(HWND hwnd, bool cancel) {
    // Hover and leave tracking are separate requests to the system. Naming only TME_HOVER in a
    // cancel leaves the leave request made in WM_MOUSEMOVE in force.
    TRACKMOUSEEVENT tme{sizeof(TRACKMOUSEEVENT), DWORD(TME_HOVER | (cancel ? TME_CANCEL : 0)), hwnd,
                        CPaintManagerUI::kHoverTime};
    return TrackMouseEvent(&tme) != FALSE;
}

// True while a window this one owns (a dialog opened over it) is the active one, or while a
// modal one keeps it disabled: a tip of this window would then stand over the dialog in use.
bool CoveredByOwnedWindow(HWND hwnd) {
    HWND root = GetAncestor(hwnd, GA_ROOT);
    if (!root) return false;
    if (!IsWindowEnabled(root)) return true;
    HWND active = GetActiveWindow();
    if (!active || active == root) return false;
    // Climbs from the active window through its owners, so a dialog opened from another dialog of
    // this window counts as well.
    for (HWND w = GetWindow(active, GW_OWNER); w; w = GetWindow(w, GW_OWNER))
        if (w == root) return true;
    return false;
}

// A wake-up call without data: what is to be done lies in the manager's own lists. When several
// are posted, the first drains the lists and the rest find nothing left.
UINT AsyncMessage() {
    static UINT msg = RegisterWindowMessageA("CorvaneUiAsyncNotify");
    return msg;
}

// The default font of every code page, made once for the process.
std::map<int, std::unique_ptr<TFontInfo>>& DefaultFonts() {
    static std::map<int, std::unique_ptr<TFontInfo>> fonts;
    return fonts;
}

std::unique_ptr<TFontInfo> MakeFont(const char* face, int size, bool bold, bool underline, bool italic, int codePage) {
    // Face names are cut to 31 bytes, the room a Windows LOGFONT has beside its terminator. A null
    // face becomes an empty name.
    std::string f = face ? std::string(face).substr(0, 31) : std::string();
    auto font = CUiFont::Create(f, size, bold, underline, italic);
    if (!font) return nullptr;
    auto info = std::make_unique<TFontInfo>();
    info->sFontName = f;
    info->iSize = size;
    info->bBold = bold;
    info->bUnderline = underline;
    info->bItalic = italic;
    info->codePage = codePage;
    info->tmHeight = font->Height();
    info->font = std::move(font);
    // The handle is the address of the font object held by this same record, so it is valid only
    // as long as the TFontInfo lives.
    info->hFont = info->font.get();
    return info;
}

// The four callbacks below go with CControlUI::FindControl: a returned control ends the search,
// null lets it go on.
CControlUI* CALLBACK FindByName(CControlUI* c, LPVOID data) {
    return c->GetName() == static_cast<const char*>(data) ? c : nullptr;
}
// Accepts whatever it is offered; the point itself is tested by the search through UIFIND_HITTEST.
CControlUI* CALLBACK FindByPoint(CControlUI* c, LPVOID data) {
    (void)data;
    return c;
}
// Returns null for named controls too, so that the search visits the whole tree and fills the map.
CControlUI* CALLBACK CollectNames(CControlUI* c, LPVOID data) {
    auto* map = static_cast<CDuiStringPtrMap*>(data);
    if (!c->GetName().IsEmpty()) map->Insert(c->GetName(), c);
    return nullptr;
}
CControlUI* CALLBACK CollectTabStops(CControlUI* c, LPVOID data) {
    auto* v = static_cast<std::vector<CControlUI*>*>(data);
    if ((c->GetControlFlags() & UIFLAG_TABSTOP) && c->IsVisible() && c->IsEnabled() && c->IsKeyboardEnabled())
        v->push_back(c);
    return nullptr;
}

}  // namespace

// Code page 936 has no entry here. Code that goes through all pages adds it separately, and
// GetFont keeps the caller's face for it.
const std::map<int, std::string>& CPaintManagerUI::CodePageFaces() {
    static const std::map<int, std::string> faces = {{950, "Arial"},
                                                     {1255, "Arial Unicode MS"},
                                                     {949, "Dotum"},
                                                     {1254, "Arial Unicode MS"},
                                                     {874, "Arial Unicode MS"},
                                                     {0, "Arial Unicode MS"},
                                                     {1250, "Arial Unicode MS"},
                                                     {1251, "Arial Unicode MS"},
                                                     {863, "Arial Unicode MS"}};
    return faces;
}

CPaintManagerUI::CPaintManagerUI() {
    // Indexing makes an empty font list for the page, so a later lookup finds the page and falls
    // back to the default font when the index is out of range.
    m_fonts[936];
    for (auto& [cp, face] : CodePageFaces()) m_fonts[cp];
}

CPaintManagerUI::~CPaintManagerUI() {
    // A MessageHandler call still on the stack holds its own reference to this record. The flag
    // tells it to touch no member of the manager after its handler returns.
    m_pDispatch->gone = true;
    RemoveAllTimers();
    if (m_bHoverArmed && m_hWndPaint && IsWindow(m_hWndPaint)) TrackHover(m_hWndPaint, true);
    g_preMessages.erase(std::remove(g_preMessages.begin(), g_preMessages.end(), this), g_preMessages.end());
    // Drops entries that name this window as the top-level window or as the one with the keyboard.
    // Otherwise a later window given the same handle value could inherit them.
    for (auto it = g_keysIn.begin(); it != g_keysIn.end();)
        it = it->first == m_hWndPaint || it->second == m_hWndPaint ? g_keysIn.erase(it) : std::next(it);
    for (CControlUI* c : m_aDelayedCleanup) delete c;
    m_aDelayedCleanup.clear();
    delete m_pRoot;
    m_pRoot = nullptr;
    RemoveAllFonts();
}

// May be called again: the manager is listed once, and the window handle is simply replaced.
void CPaintManagerUI::Init(HWND hWnd) {
    m_hWndPaint = hWnd;
    InitLangDefaultFont(nullptr);
    if (std::find(g_preMessages.begin(), g_preMessages.end(), this) == g_preMessages.end())
        g_preMessages.push_back(this);
}

void CPaintManagerUI::InitLangDefaultFont(CUiCanvas* dc) {
    (void)dc;  // metrics come from the font itself
    auto& fonts = DefaultFonts();
    // The default fonts serve the whole process, so later managers leave here at once. If the 936
    // font fails, the map stays empty and the next Init tries again.
    if (!fonts.empty()) return;
    auto simsun = MakeFont("\xcb\xce\xcc\xe5", 12, false, false, false, 936);
    if (!simsun) return;
    fonts[936] = std::move(simsun);
    for (auto& [cp, face] : CodePageFaces()) {
        auto f = MakeFont(face.c_str(), 12, false, false, false, cp);
        if (!f) return;
        fonts[cp] = std::move(f);
    }
}

bool CPaintManagerUI::AttachDialog(CControlUI* root) {
    if (!root) return false;
    // Focus, hover and click may point into the old tree, so they are let go before it is deleted.
    // The old focus control still gets its kill-focus event.
    SetFocus(nullptr);
    m_pEventHover = m_pEventClick = nullptr;
    // Attaching the root that is already attached must not delete it; it is only initialised and
    // laid out again.
    if (m_pRoot && m_pRoot != root) {
        for (CControlUI* c : m_aDelayedCleanup) delete c;
        m_aDelayedCleanup.clear();
        delete m_pRoot;
    }
    m_pRoot = root;
    m_bUpdateNeeded = true;
    // Makes the next paint send the first-layout and window-init notifications for this root, also
    // when it replaces an earlier one.
    m_bFirstLayout = true;
    return InitControls(root);
}

bool CPaintManagerUI::InitControls(CControlUI* control, CControlUI* parent) {
    if (!control) return false;
    // Without a parent argument the control keeps the parent it has.
    control->SetManager(this, parent ? parent : control->GetParent(), true);
    control->FindControl(CollectNames, &m_mNameHash, UIFIND_ALL);
    return true;
}

// Forgets a control that is about to go. Each raw pointer is compared with this one control, so
// the children of a container need calls of their own.
void CPaintManagerUI::ReapObjects(CControlUI* control) {
    if (!control) return;
    // A tip of a control that goes would stay over whatever takes its place.
    if (control == m_pEventHover) {
        m_pEventHover = nullptr;
        HideToolTip();
    }
    if (control == m_pEventClick) m_pEventClick = nullptr;
    if (control == m_pFocus) m_pFocus = nullptr;
    KillTimer(control);
    const CDuiString name = control->GetName();
    // With two controls of the same name the hash may hold the other one, whose entry must stay.
    if (!name.IsEmpty() && m_mNameHash.Find(name) == control) m_mNameHash.Remove(name);
    // Queued messages are kept but lose their sender; DrainAsyncNotify skips those.
    for (auto& n : m_aAsyncNotify)
        if (n.pSender == control) n.pSender = nullptr;
}

void CPaintManagerUI::AddDelayedCleanup(CControlUI* control) {
    // The control leaves the window now and is deleted later: the hover, click and focus
    // controls inside it are let go at once, so that no mouse or key event reaches a control
    // whose owner has already given up the data it shows.
    auto inside = [control](CControlUI* c) {
        for (; c; c = c->GetParent())
            if (c == control) return true;
        return false;
    };
    if (inside(m_pEventHover)) {
        m_pEventHover = nullptr;
        HideToolTip();
    }
    if (inside(m_pEventClick)) m_pEventClick = nullptr;
    if (inside(m_pFocus)) m_pFocus = nullptr;
    control->SetManager(this, nullptr, false);
    // The deletion happens in DrainAsyncNotify. Without a window no message is posted, and the
    // control waits until another root is attached or the manager is destroyed.
    m_aDelayedCleanup.push_back(control);
    if (m_hWndPaint) ::PostMessageA(m_hWndPaint, AsyncMessage(), 0, 0);
}

// Gives the topmost visible control at a point in client coordinates, or null.
CControlUI* CPaintManagerUI::FindControl(POINT pt) const {
    return m_pRoot ? m_pRoot->FindControl(FindByPoint, &pt, UIFIND_VISIBLE | UIFIND_HITTEST | UIFIND_TOP_FIRST)
                   : nullptr;
}

CControlUI* CPaintManagerUI::FindControl(const char* name) const {
    if (!name || !m_pRoot) return nullptr;
    if (auto* c = static_cast<CControlUI*>(m_mNameHash.Find(name))) return c;
    // Controls named after they were attached are not in the hash.
    return m_pRoot->FindControl(FindByName, const_cast<char*>(name), UIFIND_ALL);
}

// A null parent searches the whole tree, here and in the search by name.
CControlUI* CPaintManagerUI::FindSubControlByPoint(CControlUI* parent, POINT pt) const {
    if (!parent) parent = m_pRoot;
    return parent ? parent->FindControl(FindByPoint, &pt, UIFIND_VISIBLE | UIFIND_HITTEST | UIFIND_TOP_FIRST) : nullptr;
}

CControlUI* CPaintManagerUI::FindSubControlByName(CControlUI* parent, const char* name) const {
    if (!parent) parent = m_pRoot;
    return parent && name ? parent->FindControl(FindByName, const_cast<char*>(name), UIFIND_ALL) : nullptr;
}

void CPaintManagerUI::SetFocus(CControlUI* control) {
    // The window takes the system focus only when a control is to have it; clearing the focus with
    // null does not pull the keyboard to this window.
    if (m_hWndPaint && ::GetFocus() != m_hWndPaint && control) ::SetFocus(m_hWndPaint);
    if (control == m_pFocus) return;
    if (m_pFocus) {
        CControlUI* old = m_pFocus;
        TEventUI e;
        e.Type = UIEVENT_KILLFOCUS;
        e.pSender = control;
        e.dwTimestamp = DWORD(GetTickCount());
        // Cleared before the old control is told, so a handler that calls SetFocus again does not
        // make it lose the focus twice. The event's sender is the control that comes next, which
        // may be null.
        m_pFocus = nullptr;
        old->Event(e);
        SendNotify(old, uinotify::kKillfocus);
    }
    // A hidden or disabled control, or one of another manager, is refused. The old control has
    // lost the focus by then, so none holds it.
    if (control && control->GetManager() == this && control->IsVisible() && control->IsEnabled()) {
        m_pFocus = control;
        TEventUI e;
        e.Type = UIEVENT_SETFOCUS;
        e.pSender = control;
        e.dwTimestamp = DWORD(GetTickCount());
        control->Event(e);
        SendNotify(control, uinotify::kSetfocus);
    }
}

void CPaintManagerUI::SetNextTabControl(bool forward) {
    if (!m_pRoot) return;
    std::vector<CControlUI*> stops;
    m_pRoot->FindControl(CollectTabStops, &stops, UIFIND_VISIBLE | UIFIND_ENABLED);
    if (stops.empty()) return;
    // A focused part of a tab stop (a list's row) moves on from the stop that holds it.
    auto it = stops.end();
    for (CControlUI* c = m_pFocus; c && it == stops.end(); c = c->GetParent())
        it = std::find(stops.begin(), stops.end(), c);
    // Minus one makes a forward step start at the first stop, and zero makes a backward step start
    // at the last. With four stops and no focus, backward gives ((0 - 1) % 4 + 4) % 4 = 3; forward
    // from stop 3 wraps to 0.
    int i = it == stops.end() ? (forward ? -1 : 0) : int(it - stops.begin());
    int n = int(stops.size());
    SetFocus(stops[size_t(((forward ? i + 1 : i - 1) % n + n) % n)]);
    // Moving by Tab turns the focus frame on; a left or right press turns it off again.
    SetFocusCues(true);
}

// The nearest window with a manager decides. When a child window without one has the focus, its
// keys count for the manager above it; when the child has its own manager, the parent's gives
// false.
bool CPaintManagerUI::TakesKeys() const {
    if (!m_hWndPaint) return false;
    for (HWND h = ::GetFocus(); h; h = GetParent(h))
        if (CPaintManagerUI* pm = FromWindow(h)) return pm == this;
    return false;
}

void CPaintManagerUI::SetFocusCues(bool on) {
    if (on == m_bFocusCues) return;
    m_bFocusCues = on;
    if (m_pFocus) m_pFocus->Invalidate();
}

// The rectangle is ignored because PaintNow clears and redraws the whole surface each time.
void CPaintManagerUI::Invalidate(RECT& rcItem) {
    (void)rcItem;
    if (m_hWndPaint) InvalidateRect(m_hWndPaint, nullptr, FALSE);
}

void CPaintManagerUI::Invalidate() {
    if (m_hWndPaint) InvalidateRect(m_hWndPaint, nullptr, FALSE);
}

void CPaintManagerUI::SetCapture() {
    if (m_hWndPaint) ::SetCapture(m_hWndPaint);
    m_bMouseCapture = true;
}

void CPaintManagerUI::ReleaseCapture() {
    // Released only when this manager took the capture, so that another window's capture is left
    // alone.
    if (m_bMouseCapture) ::ReleaseCapture();
    m_bMouseCapture = false;
}

bool CPaintManagerUI::AddNotifier(INotifyUI* n) {
    // Null and a notifier already listed are refused, which keeps each one to a single call per
    // notification.
    if (!n || std::find(m_aNotifiers.begin(), m_aNotifiers.end(), n) != m_aNotifiers.end()) return false;
    m_aNotifiers.push_back(n);
    return true;
}

bool CPaintManagerUI::RemoveNotifier(INotifyUI* n) {
    auto it = std::find(m_aNotifiers.begin(), m_aNotifiers.end(), n);
    if (it == m_aNotifiers.end()) return false;
    m_aNotifiers.erase(it);
    return true;
}

void CPaintManagerUI::SendNotify(CControlUI* control, const char* message, WPARAM wParam, LPARAM lParam, bool async) {
    TNotifyUI msg;
    msg.pSender = control;
    msg.sType = message;
    msg.wParam = wParam;
    msg.lParam = lParam;
    SendNotify(msg, async);
}

void CPaintManagerUI::SendNotify(TNotifyUI& msg, bool async) {
    msg.ptMouse = m_ptLastMouse;
    msg.dwTimestamp = DWORD(GetTickCount());
    // An asynchronous message is queued with the pointer position and time of now, not of its
    // delivery. Without a window it stays queued until something drains the list.
    if (async) {
        m_aAsyncNotify.push_back(msg);
        if (m_hWndPaint) ::PostMessageA(m_hWndPaint, AsyncMessage(), 0, 0);
        return;
    }
    // A notifier may remove itself or others while being told.
    std::vector<INotifyUI*> notifiers = m_aNotifiers;
    for (INotifyUI* n : notifiers)
        if (std::find(m_aNotifiers.begin(), m_aNotifiers.end(), n) != m_aNotifiers.end()) n->Notify(msg);
}

void CPaintManagerUI::DrainAsyncNotify() {
    // A control taken out while one of this window's handlers still runs (a click that opened
    // a modal box, whose loop brings this message) may be the one that handler belongs to:
    // it is deleted only once the outermost handler has returned.
    if (m_pDispatch->depth <= 1) {
        std::vector<CControlUI*> cleanup;
        // The list is taken over before deleting, because a deletion may put further controls
        // aside. It also comes before the queue is taken, so a ReapObjects call made meanwhile
        // still finds the queued messages and clears their senders.
        cleanup.swap(m_aDelayedCleanup);
        for (CControlUI* c : cleanup) delete c;
    }
    std::vector<TNotifyUI> pending;
    // Notifications queued by the handlers below go into the emptied list and wait for the next
    // message.
    pending.swap(m_aAsyncNotify);
    for (auto& msg : pending) {
        if (!msg.pSender) continue;
        std::vector<INotifyUI*> notifiers = m_aNotifiers;
        for (INotifyUI* n : notifiers) n->Notify(msg);
    }
}

// Null and duplicates give false, so a filter or accelerator is asked once per message.
template <typename T>
static bool AddUnique(std::vector<T*>& v, T* p) {
    if (!p || std::find(v.begin(), v.end(), p) != v.end()) return false;
    v.push_back(p);
    return true;
}
template <typename T>
static bool RemoveOne(std::vector<T*>& v, T* p) {
    auto it = std::find(v.begin(), v.end(), p);
    if (it == v.end()) return false;
    v.erase(it);
    return true;
}

bool CPaintManagerUI::AddMessageFilter(IMessageFilterUI* f) { return AddUnique(m_aMessageFilters, f); }
bool CPaintManagerUI::RemoveMessageFilter(IMessageFilterUI* f) { return RemoveOne(m_aMessageFilters, f); }
bool CPaintManagerUI::AddPreMessageFilter(IMessageFilterUI* f) { return AddUnique(m_aPreMessageFilters, f); }
bool CPaintManagerUI::RemovePreMessageFilter(IMessageFilterUI* f) { return RemoveOne(m_aPreMessageFilters, f); }
bool CPaintManagerUI::AddTranslateAccelerator(ITranslateAccelerator* a) {
    return AddUnique(m_aTranslateAccelerators, a);
}
bool CPaintManagerUI::RemoveTranslateAccelerator(ITranslateAccelerator* a) {
    return RemoveOne(m_aTranslateAccelerators, a);
}

// Asked in the order of adding; the first that returns S_OK takes the message and the others do
// not see it.
bool CPaintManagerUI::TranslateAccelerator(MSG* msg) {
    for (ITranslateAccelerator* a : m_aTranslateAccelerators)
        if (a->TranslateAccelerator(msg) == S_OK) return true;
    return false;
}

// Timer ids are local to a control, so two controls may both use id 1. Each pair of control and id
// gets its own window timer id, which WM_TIMER maps back. Setting a running timer again restarts
// it under the same window id.
bool CPaintManagerUI::SetTimer(CControlUI* control, UINT timerId, UINT elapse) {
    if (!control || !m_hWndPaint) return false;
    for (auto& t : m_aTimers) {
        if (t.control == control && t.localId == timerId) {
            ::KillTimer(m_hWndPaint, t.winId);
            return ::SetTimer(m_hWndPaint, t.winId, elapse, nullptr) != 0;
        }
    }
    Timer t{control, timerId, ++m_nextTimerId};
    // The record is stored only when the system timer runs, so the list holds no timer that failed
    // to start.
    if (!::SetTimer(m_hWndPaint, t.winId, elapse, nullptr)) return false;
    m_aTimers.push_back(t);
    return true;
}

bool CPaintManagerUI::KillTimer(CControlUI* control, UINT timerId) {
    for (size_t i = 0; i < m_aTimers.size(); ++i) {
        if (m_aTimers[i].control == control && m_aTimers[i].localId == timerId) {
            if (m_hWndPaint) ::KillTimer(m_hWndPaint, m_aTimers[i].winId);
            m_aTimers.erase(m_aTimers.begin() + long(i));
            return true;
        }
    }
    return false;
}

void CPaintManagerUI::KillTimer(CControlUI* control) {
    // Erasing moves the next entry into place i, so the index advances only when nothing was
    // removed.
    for (size_t i = 0; i < m_aTimers.size();) {
        if (m_aTimers[i].control == control) {
            if (m_hWndPaint) ::KillTimer(m_hWndPaint, m_aTimers[i].winId);
            m_aTimers.erase(m_aTimers.begin() + long(i));
        } else {
            ++i;
        }
    }
}

void CPaintManagerUI::RemoveAllTimers() {
    for (auto& t : m_aTimers)
        if (m_hWndPaint) ::KillTimer(m_hWndPaint, t.winId);
    m_aTimers.clear();
}

void CPaintManagerUI::SetTransparent(int alpha) {
    if (!m_hWndPaint) return;
    LONG ex = GetWindowLongA(m_hWndPaint, GWL_EXSTYLE);
    // The layered style has to be set first, as the alpha applies only to layered windows. Alpha
    // is held to 0 to 255, so 300 counts as 255.
    SetWindowLongA(m_hWndPaint, GWL_EXSTYLE, ex | WS_EX_LAYERED);
    SetLayeredWindowAttributes(m_hWndPaint, 0, BYTE(std::clamp(alpha, 0, 255)), LWA_ALPHA);
}

// Applies one attribute of the skin's window element. A size or rectangle that does not parse
// leaves the setting as it was, and an unknown name is ignored.
void CPaintManagerUI::SetWindowAttribute(const char* name, const char* value) {
    std::string n = name;
    SIZE sz{};
    RECT rc{};
    if (n == "size") {
        if (UiParseSize(value, &sz)) {
            SetInitSize(sz.cx, sz.cy);
            // The skin's size is the window's initial size.
            if (m_hWndPaint && IsWindow(m_hWndPaint))
                SetWindowPos(m_hWndPaint, nullptr, 0, 0, sz.cx, sz.cy, SWP_NOZORDER | SWP_NOMOVE | SWP_NOACTIVATE);
        }
    } else if (n == "sizebox") {
        if (UiParseRect(value, &rc)) SetSizeBox(rc);
    } else if (n == "caption") {
        if (UiParseRect(value, &rc)) SetCaptionRect(rc);
    } else if (n == "roundcorner") {
        if (UiParseSize(value, &sz)) SetRoundCorner(sz.cx, sz.cy);
    } else if (n == "mininfo") {
        if (UiParseSize(value, &sz)) SetMinInfo(sz.cx, sz.cy);
    } else if (n == "maxinfo") {
        if (UiParseSize(value, &sz)) SetMaxInfo(sz.cx, sz.cy);
    } else if (n == "alpha")
        SetTransparent(atoi(value));
    else if (n == "bktrans")
        SetBackgroundTransparent(UiParseBool(value));
    else if (n == "disabledfontcolor")
        m_dwDefaultDisabledColor = UiParseColor(value);
    else if (n == "defaultfontcolor")
        m_dwDefaultFontColor = UiParseColor(value);
    else if (n == "linkfontcolor")
        m_dwDefaultLinkFontColor = UiParseColor(value);
    else if (n == "selectedcolor")
        m_dwDefaultSelectedBkColor = UiParseColor(value);
}

HFONT CPaintManagerUI::AddFont(const char* face, int size, bool bold, bool underline, bool italic, int codePage) {
    // These two pages use smaller glyphs: a requested 12 is stored as 10. GetFont by face and size
    // subtracts the same 2, so callers go on asking for 12.
    if (codePage == 1251 || codePage == 863) size -= 2;
    auto info = MakeFont(face, size, bold, underline, italic, codePage);
    if (!info) return nullptr;
    HFONT h = info->hFont;
    m_fonts[codePage].push_back(std::move(info));
    return h;
}

// Adds one font to every page, so that an index names the corresponding font whichever language is
// in use. The given face serves page 936 alone; the others take theirs from the table.
void CPaintManagerUI::AddFontAllCodePages(const char* face, int size, bool bold, bool underline, bool italic) {
    AddFont(face, size, bold, underline, italic, 936);
    for (auto& [cp, f] : CodePageFaces()) AddFont(f.c_str(), size, bold, underline, italic, cp);
}

HFONT CPaintManagerUI::GetFont(int index) {
    const TFontInfo* f = GetFontInfo(index);
    return f ? f->hFont : nullptr;
}

// An index out of range falls back to the default font, which callers such as ShowToolTip use by
// passing -1.
const TFontInfo* CPaintManagerUI::GetFontInfo(int index) {
    auto it = m_fonts.find(GetLangCodePage());
    if (it != m_fonts.end() && index >= 0 && index < int(it->second.size())) return it->second[size_t(index)].get();
    return GetDefaultFontInfo();
}

const TFontInfo* CPaintManagerUI::GetFontInfo(HFONT font) {
    // Searches all code pages and the parent managers, because a handle says neither which page
    // nor which manager it came from.
    for (CPaintManagerUI* pm = this; pm; pm = pm->m_pParentResourcePM)
        for (auto& [cp, list] : pm->m_fonts)
            for (auto& f : list)
                if (f->hFont == font) return f.get();
    return GetDefaultFontInfo();
}

const TFontInfo* CPaintManagerUI::GetDefaultFontInfo() {
    auto it = DefaultFonts().find(GetLangCodePage());
    // Null when no default font was made for the current page.
    return it == DefaultFonts().end() ? nullptr : it->second.get();
}

HFONT CPaintManagerUI::GetFont(const char* face, int size, bool bold, bool underline, bool italic) {
    int cp = GetLangCodePage();
    std::string f = face ? face : "";
    // Outside page 936 the face asked for gives way to the page's own, the one AddFontAllCodePages
    // stored. A page missing from the table keeps the given face.
    if (cp != 936) {
        auto it = CodePageFaces().find(cp);
        if (it != CodePageFaces().end()) f = it->second;
    }
    if (cp == 1251 || cp == 863) size -= 2;
    for (CPaintManagerUI* pm = this; pm; pm = pm->m_pParentResourcePM) {
        auto it = pm->m_fonts.find(cp);
        if (it == pm->m_fonts.end()) continue;
        for (auto& info : it->second)
            if (info->sFontName == f.c_str() && info->iSize == size && info->bBold == bold &&
                info->bUnderline == underline && info->bItalic == italic)
                return info->hFont;
    }
    // Nothing is created here; a font must have been added with the same size and style before.
    return nullptr;
}

int CPaintManagerUI::GetFontCount(int codePage) const {
    auto it = m_fonts.find(codePage);
    return it == m_fonts.end() ? 0 : int(it->second.size());
}

// Empties the lists but keeps the code pages. Font handles from these lists are invalid
// afterwards.
void CPaintManagerUI::RemoveAllFonts() {
    for (auto& [cp, list] : m_fonts) list.clear();
}

namespace {
// Images are kept by name; a resource number given from code is kept as its decimal text,
// the form that image attributes write ("res='511'").
std::string ImageKey(const char* bitmap) {
    if (!bitmap) return {};
    return IS_INTRESOURCE(bitmap) ? std::to_string(ULONG_PTR(bitmap)) : std::string(bitmap);
}
}  // namespace

const TImageInfo* CPaintManagerUI::GetImage(const char* bitmap) {
    // A resource number is turned into its text key and looked up once more, so 511 and "511" find
    // the same image.
    if (bitmap && IS_INTRESOURCE(bitmap)) return GetImage(ImageKey(bitmap).c_str());
    for (CPaintManagerUI* pm = this; pm; pm = pm->m_pParentResourcePM) {
        auto it = pm->m_images.find(bitmap ? bitmap : "");
        if (it != pm->m_images.end()) return it->second.get();
    }
    return nullptr;
}

const TImageInfo* CPaintManagerUI::GetImageEx(const char* bitmap, const char* type, DWORD mask) {
    // An image held by a parent manager is used from there and not loaded a second time.
    if (const TImageInfo* img = GetImage(bitmap)) return img;
    return AddImage(bitmap, type, mask);
}

const TImageInfo* CPaintManagerUI::AddImage(const char* bitmap, const char* type, DWORD mask) {
    if (bitmap && IS_INTRESOURCE(bitmap)) return AddImage(ImageKey(bitmap).c_str(), type, mask);
    if (!bitmap || !*bitmap) return nullptr;
    auto it = m_images.find(bitmap);
    // The name alone decides: an image already kept is returned even when type or mask differ from
    // the first request.
    if (it != m_images.end()) return it->second.get();
    auto img = CRenderEngine::LoadImage(bitmap, type, mask);
    if (!img) return nullptr;  // a missing image is asked for again later, not cached as missing
    return m_images.emplace(bitmap, std::move(img)).first->second.get();
}

// Pointers handed out for the image are invalid after this, since the map owns it.
bool CPaintManagerUI::RemoveImage(const char* bitmap) { return m_images.erase(ImageKey(bitmap)) > 0; }
void CPaintManagerUI::RemoveAllImages() { m_images.clear(); }

void CPaintManagerUI::AddDefaultAttributeList(const char* name, const char* list) {
    if (name && list) m_defaultAttrs[name] = list;
}

const char* CPaintManagerUI::GetDefaultAttributeList(const char* name) const {
    // The manager's own list comes before the parents'. The text belongs to the map, so the
    // pointer holds until the entry is replaced or removed.
    for (const CPaintManagerUI* pm = this; pm; pm = pm->m_pParentResourcePM) {
        auto it = pm->m_defaultAttrs.find(name ? name : "");
        if (it != pm->m_defaultAttrs.end()) return it->second.c_str();
    }
    return nullptr;
}

void CPaintManagerUI::RemoveAllDefaultAttributeList() { m_defaultAttrs.clear(); }

void CPaintManagerUI::ShowToolTip(const char* text, const RECT& rc) {
    if (!text || !m_hWndPaint) return;
    // The tooltip takes UTF-16 only, so the language's script shows whatever the system's
    // own code page is. A text that measures to nothing shows nothing.
    UINT cp = UINT(GetCurrentCodePage());
    int len = int(strlen(text));
    // The first call only counts. As the length is given, no terminator is included, and wlen is
    // the exact number of UTF-16 units for the string.
    int wlen = len > 0 ? MultiByteToWideChar(cp, 0, text, len, nullptr, 0) : 0;
    if (wlen <= 0) return;
    std::u16string wide(size_t(wlen), u'\0');
    if (MultiByteToWideChar(cp, 0, text, len, wide.data(), wlen) <= 0) return;
    // The tooltip window object is made on first use and kept for later tips.
    if (!m_pToolTip) m_pToolTip = std::make_unique<CToolTipWnd>();
    if (!m_pToolTip->Create(m_hWndPaint)) return;
    m_sToolTip = text;
    m_pToolTip->SetToolInfo(wide, rc);
    POINT pointer = m_ptLastMouse;
    m_pToolTip->TrackActivate(true, GetFont(-1), &pointer);
}

void CPaintManagerUI::OnControlHidden(CControlUI* control) {
    // Hiding a container hides what it holds, whether or not it passes the change on to its
    // items (a tree keeps its rows' own visibility).
    CControlUI* hover = m_pEventHover;
    CControlUI* up = hover;
    while (up && up != control) up = up->GetParent();
    if (!control || !up) return;
    // Cleared before the leave event, so a handler that changes the hover again does not send this
    // control a second one.
    m_pEventHover = nullptr;
    if (hover == m_pTipPressed) m_pTipPressed = nullptr;
    HideToolTip();
    // The pointer has left it as far as the control can tell: it drops its hot look, so that
    // it is drawn plain when it is shown again.
    TEventUI e;
    e.Type = UIEVENT_MOUSELEAVE;
    e.pSender = hover;
    e.ptMouse = m_ptLastMouse;
    e.dwTimestamp = DWORD(GetTickCount());
    hover->Event(e);
}

void CPaintManagerUI::HideToolTip() {
    m_sToolTip.Empty();
    if (m_pToolTip) m_pToolTip->TrackActivate(false);
}

void CPaintManagerUI::OnMouseHover(POINT pt) {
    // A hover that the pointer has left behind (moved on, or out of the window) is stale.
    if (!m_bMouseTracking || pt.x != m_ptLastMouse.x || pt.y != m_ptLastMouse.y) return;
    // The control under the pointer may have come in under it since its last move (a row
    // rebuilt in place): it becomes the hover control first, so that its tip goes with it.
    UpdateHover(pt);
    // Read only after UpdateHover, which may have put another control or none in its place.
    CControlUI* c = m_pEventHover;
    if (!c) return;
    TEventUI e;
    e.Type = UIEVENT_MOUSEHOVER;
    e.pSender = c;
    e.ptMouse = pt;
    e.dwTimestamp = DWORD(GetTickCount());
    c->Event(e);
    // The control that was pressed shows no tip until the pointer has moved onto another one.
    if (c == m_pTipPressed) return;
    // The control may name its tooltip by the place of the pointer, so it is asked now.
    CDuiString tip = c->GetToolTip();
    if (tip.IsEmpty() || CoveredByOwnedWindow(m_hWndPaint)) {
        HideToolTip();
        return;
    }
    ShowToolTip(tip, c->GetPos());
}

bool CPaintManagerUI::PassWheelToWindowUnder(WPARAM wParam, LPARAM lParam) {
    // An unhandled wheel climbs from the child back to this window. Without this check it would be
    // handed down again, and so on without end.
    if (t_passingWheel) return false;
    // Wheel messages carry screen coordinates, unlike the button messages, so the point can go to
    // WindowFromPoint as it is.
    const POINT screen{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    HWND under = WindowFromPoint(screen);
    // The wheel is handed on only to an enabled child window of this one on the same thread. The
    // flag is kept per thread, so a window of another thread would not see it.
    if (!under || under == m_hWndPaint || !IsChild(m_hWndPaint, under) || !IsWindowEnabled(under) ||
        GetWindowThreadProcessId(under, nullptr) != GetCurrentThreadId())
        return false;
    t_passingWheel = true;
    SendMessageA(under, WM_MOUSEWHEEL, wParam, lParam);
    t_passingWheel = false;
    return true;
}

// Only compares of m_pTipPressed follow in this code; it is not used to reach the control. It must
// be set before the press is dispatched, because the handler may open a window at once.
void CPaintManagerUI::EndTipOnPress(LPARAM lParam) {
    // What the press opens (a menu, a drop-down list) lies where the tip was.
    m_pTipPressed = FindControl(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
    HideToolTip();
}

HWND CPaintManagerUI::GetTooltipWindow() const { return m_pToolTip ? m_pToolTip->GetHWND() : nullptr; }

void CPaintManagerUI::UpdateHover(POINT pt) {
    CControlUI* c = FindControl(pt);
    // A control that belongs to another manager counts as no control, so its events are not sent
    // from here.
    if (c && c->GetManager() != this) c = nullptr;
    if (c == m_pEventHover) return;
    TEventUI e;
    e.ptMouse = pt;
    e.dwTimestamp = DWORD(GetTickCount());
    if (m_pEventHover) {
        e.Type = UIEVENT_MOUSELEAVE;
        e.pSender = m_pEventHover;
        CControlUI* old = m_pEventHover;
        // The old control leaves before the new one is entered, and the pointer is already clear
        // while its handler runs.
        m_pEventHover = nullptr;
        old->Event(e);
    }
    m_pEventHover = c;
    // Coming back onto the pressed control from what the press opened is not leaving it.
    if (c != m_pTipPressed) m_pTipPressed = nullptr;
    if (c) {
        e.Type = UIEVENT_MOUSEENTER;
        e.pSender = c;
        c->Event(e);
    }
    // A tip belongs to the control it was shown for.
    if (m_pToolTip && m_pToolTip->IsShown()) HideToolTip();
}

// Turns a button message into one event. Only the four types tested below may be passed; with any
// other the target would stay null.
void CPaintManagerUI::DispatchMouse(int type, WPARAM wParam, LPARAM lParam) {
    POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    m_ptLastMouse = pt;
    TEventUI e;
    e.Type = type;
    e.ptMouse = pt;
    e.wParam = wParam;
    e.lParam = lParam;
    e.wKeyState = WORD(wParam);
    e.dwTimestamp = DWORD(GetTickCount());
    CControlUI* target = nullptr;
    if (type == UIEVENT_BUTTONDOWN || type == UIEVENT_DBLCLICK || type == UIEVENT_CONTEXTMENU) {
        target = FindControl(pt);
        if (!target || target->GetManager() != this) return;
        // A context menu event neither takes the focus nor captures the mouse; the right press has
        // already set the focus.
        if (type != UIEVENT_CONTEXTMENU) {
            m_pEventClick = target;
            target->SetFocus();
            // With the capture the button-up arrives even when the pointer has left the window.
            SetCapture();
        }
    } else if (type == UIEVENT_BUTTONUP) {
        // Capture and pressed control are given up before the event, because a click handler may
        // open a modal box whose loop needs the mouse. The event goes to the control that was
        // pressed, wherever the pointer is now.
        ReleaseCapture();
        target = m_pEventClick;
        m_pEventClick = nullptr;
        if (!target) return;
    }
    e.pSender = target;
    target->Event(e);
}

bool CPaintManagerUI::PreMessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT& lRes) {
    // Copied, as a filter may remove itself while it is being asked.
    std::vector<IMessageFilterUI*> filters = m_aPreMessageFilters;
    for (IMessageFilterUI* f : filters) {
        bool handled = false;
        LRESULT r = f->MessageHandler(uMsg, wParam, lParam, handled);
        if (handled) {
            lRes = r;
            return true;
        }
    }
    // With no control focused yet, Tab starts at the window's first tab stop. A control that
    // takes Return (a list's row) still leaves Tab to the window.
    if (uMsg == WM_KEYDOWN && wParam == VK_TAB) {
        // GetKeyState is negative while Shift is held, so a plain Tab goes forward and Shift+Tab
        // backward.
        SetNextTabControl(GetKeyState(VK_SHIFT) >= 0);
        return true;
    }
    return false;
}

bool CPaintManagerUI::MessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT& lRes) {
    if (!m_hWndPaint) return false;
    // A handler may destroy this manager. The shared record and the local copy of the window
    // handle are what can still be used afterwards.
    std::shared_ptr<TDispatchDepth> dispatch = m_pDispatch;
    HWND hWnd = m_hWndPaint;
    // Counts nested calls, for example those from a modal loop run by a handler, so that controls
    // are deleted only when no outer handler is active.
    ++dispatch->depth;
    const bool handled = HandleMessage(uMsg, wParam, lParam, lRes);
    // The controls left for later while handlers ran go now that the last of them is done.
    if (--dispatch->depth == 0 && !dispatch->gone && !m_aDelayedCleanup.empty())
        ::PostMessageA(hWnd, AsyncMessage(), 0, 0);
    return handled;
}

// True means the message is finished with lRes as its result. False lets the window go on with its
// own handling, even when a control has been told about the message.
bool CPaintManagerUI::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT& lRes) {
    {
        std::vector<IMessageFilterUI*> filters = m_aMessageFilters;
        for (IMessageFilterUI* f : filters) {
            bool handled = false;
            LRESULT r = f->MessageHandler(uMsg, wParam, lParam, handled);
            if (handled) {
                lRes = r;
                return true;
            }
        }
    }
    if (uMsg == AsyncMessage()) {
        DrainAsyncNotify();
        return true;
    }
    switch (uMsg) {
        case WM_PAINT: {
            PAINTSTRUCT ps{};
            // BeginPaint also marks the window as painted; without it the system would keep
            // sending WM_PAINT.
            BeginPaint(m_hWndPaint, &ps);
            PaintNow();
            EndPaint(m_hWndPaint, &ps);
            lRes = 0;
            return true;
        }
        // Reported as erased without drawing, since PaintNow clears the whole surface itself.
        case WM_ERASEBKGND: lRes = 1; return true;
        case WM_SIZE:
            // Nothing is laid out here; both marks make the next paint do it once, however many
            // size messages came before.
            if (m_pRoot) m_pRoot->NeedUpdate();
            m_bUpdateNeeded = true;
            Invalidate();
            return false;
        case WM_TIMER:
            // This id serves the animations alone. A false result from Prune stops the timer, and
            // the repaint after it draws the window once more in its final state.
            if (wParam == kAnimTimerId) {
                if (!m_anim.Prune(GetTickCount())) ::KillTimer(m_hWndPaint, kAnimTimerId);
                Invalidate();
                return true;
            }
            for (auto t : m_aTimers) {
                if (t.winId == wParam) {
                    TEventUI e;
                    e.Type = UIEVENT_TIMER;
                    e.pSender = t.control;
                    e.wParam = t.localId;
                    e.lParam = lParam;
                    e.dwTimestamp = DWORD(GetTickCount());
                    // The loop works on a copy of the entry and returns right after the event,
                    // because the handler may kill or add timers and so change the list.
                    t.control->Event(e);
                    return true;
                }
            }
            return false;
        case WM_GETMINMAXINFO: {
            auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
            // Limits of 0 leave the system's values in place.
            if (m_szMinWindow.cx > 0) info->ptMinTrackSize.x = m_szMinWindow.cx;
            if (m_szMinWindow.cy > 0) info->ptMinTrackSize.y = m_szMinWindow.cy;
            if (m_szMaxWindow.cx > 0) info->ptMaxTrackSize.x = m_szMaxWindow.cx;
            if (m_szMaxWindow.cy > 0) info->ptMaxTrackSize.y = m_szMaxWindow.cy;
            return false;
        }
        case WM_NCHITTEST: {
            POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            ScreenToClient(m_hWndPaint, &pt);
            RECT rc{};
            GetClientRect(m_hWndPaint, &rc);
            // A maximised window offers no sizing edges.
            if (!IsZoomed(m_hWndPaint)) {
                const RECT& sb = m_rcSizeBox;
                // The size box gives the width of each edge inside the client area: with a right
                // edge of 4 and a client width of 400, x from 396 on is the sizing edge.
                bool top = pt.y < rc.top + sb.top, bottom = pt.y >= rc.bottom - sb.bottom;
                bool left = pt.x < rc.left + sb.left, right = pt.x >= rc.right - sb.right;
                if (LRESULT hit = SizeBoxHit(top, bottom, left, right)) {
                    lRes = hit;
                    return true;
                }
            }
            const RECT& cap = m_rcCaption;
            // Left and right of the caption rectangle are margins from the window's sides, while
            // top and bottom are plain heights. With 0,0,100,30 and a width of 400 the caption
            // covers x 0 to 299 and y 0 to 29.
            if (pt.x >= rc.left + cap.left && pt.x < rc.right - cap.right && pt.y >= cap.top && pt.y < cap.bottom) {
                CControlUI* c = FindControl(pt);
                // Controls of these classes keep their clicks inside the caption. Any other
                // control there, such as a label, lets the user drag the window.
                static const char* kActive[] = {"ButtonUI", "OptionUI",   "EditUI", "SliderUI",
                                                "ComboUI",  "RichEditUI", "TextUI"};
                bool active = false;
                if (c)
                    for (const char* k : kActive) active = active || strcmp(c->GetClass(), k) == 0;
                if (!active) {
                    lRes = HTCAPTION;
                    return true;
                }
            }
            lRes = HTCLIENT;
            return true;
        }
        case WM_MOUSEMOVE: {
            POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            m_ptLastMouse = pt;
            // The system's leave request serves once, so it is made again on the first move after
            // each WM_MOUSELEAVE.
            if (!m_bMouseTracking) {
                TRACKMOUSEEVENT tme{sizeof(TRACKMOUSEEVENT), TME_LEAVE, m_hWndPaint, 0};
                TrackMouseEvent(&tme);
                m_bMouseTracking = true;
            }
            // While a control is pressed the hover does not change; moves go to the pressed
            // control until the button is released.
            if (!m_pEventClick) UpdateHover(pt);
            // The system can send a move without any change of place. Restarting the wait for
            // those would put off the hover message, so only a new position or an ended request
            // arms it.
            if (pt.x != m_ptHover.x || pt.y != m_ptHover.y || !m_bHoverArmed) {
                m_ptHover = pt;
                m_bHoverArmed = TrackHover(m_hWndPaint, false);  // asked again, the wait starts again
            }
            CControlUI* target = m_pEventClick ? m_pEventClick : m_pEventHover;
            if (target) {
                TEventUI e;
                e.Type = UIEVENT_MOUSEMOVE;
                e.pSender = target;
                e.ptMouse = pt;
                e.wKeyState = WORD(wParam);
                e.wParam = wParam;
                e.lParam = lParam;
                e.dwTimestamp = DWORD(GetTickCount());
                target->Event(e);
            }
            return false;
        }
        case WM_SETCURSOR: {
            // The control under the pointer sets the shape when it asks for it; otherwise the
            // window's default applies.
            if (LOWORD(lParam) != HTCLIENT || m_pEventClick) return false;
            // WM_SETCURSOR brings no position, so the pointer is asked for and converted to client
            // coordinates.
            POINT pt{};
            GetCursorPos(&pt);
            ScreenToClient(m_hWndPaint, &pt);
            CControlUI* control = FindControl(pt);
            if (!control || !(control->GetControlFlags() & UIFLAG_SETCURSOR)) return false;
            TEventUI e;
            e.Type = UIEVENT_SETCURSOR;
            e.pSender = control;
            e.ptMouse = pt;
            e.wParam = wParam;
            e.lParam = lParam;
            e.dwTimestamp = DWORD(GetTickCount());
            control->Event(e);
            lRes = TRUE;
            return true;
        }
        case WM_MOUSELEAVE:
            // This also makes OnMouseHover ignore a hover message that arrives after the pointer
            // has gone.
            m_bMouseTracking = false;
            if (m_pEventHover && !m_pEventClick) {
                TEventUI e;
                e.Type = UIEVENT_MOUSELEAVE;
                e.pSender = m_pEventHover;
                e.ptMouse = m_ptLastMouse;
                CControlUI* old = m_pEventHover;
                m_pEventHover = nullptr;
                old->Event(e);
            }
            if (m_bHoverArmed) TrackHover(m_hWndPaint, true);
            m_bHoverArmed = false;
            HideToolTip();
            return false;
        case WM_MOUSEHOVER:
            m_bHoverArmed = false;  // the system's hover tracking ends with its message
            OnMouseHover(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
            return false;
        case WM_LBUTTONDOWN:
            ::SetFocus(m_hWndPaint);
            SetFocusCues(false);
            EndTipOnPress(lParam);
            DispatchMouse(UIEVENT_BUTTONDOWN, wParam, lParam);
            return false;
        // The second press of a double click comes as this message instead of a button-down, so
        // DispatchMouse has to capture and note the pressed control here as well.
        case WM_LBUTTONDBLCLK:
            EndTipOnPress(lParam);
            DispatchMouse(UIEVENT_DBLCLICK, wParam, lParam);
            return false;
        case WM_LBUTTONUP: DispatchMouse(UIEVENT_BUTTONUP, wParam, lParam); return false;
        case WM_RBUTTONDOWN: {
            SetFocusCues(false);
            EndTipOnPress(lParam);
            POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            if (CControlUI* c = FindControl(pt)) c->SetFocus();
            return false;
        }
        case WM_RBUTTONUP: DispatchMouse(UIEVENT_CONTEXTMENU, wParam, lParam); return false;
        case WM_MOUSEWHEEL: {
            if (PassWheelToWindowUnder(wParam, lParam)) return true;
            POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            ScreenToClient(m_hWndPaint, &pt);
            // Stored after the conversion, as m_ptLastMouse holds client coordinates for later
            // notifications.
            m_ptLastMouse = pt;
            CControlUI* c = FindControl(pt);
            if (!c) return false;
            TEventUI e;
            e.Type = UIEVENT_SCROLLWHEEL;
            e.pSender = c;
            e.ptMouse = pt;
            e.wParam = wParam;
            e.lParam = lParam;
            e.dwTimestamp = DWORD(GetTickCount());
            c->Event(e);
            return true;
        }
        case WM_KEYDOWN:
        case WM_KEYUP:
        case WM_CHAR: {
            // Without a focused control the key is left to the window's own handling, as it also
            // is after the event below.
            if (!m_pFocus) return false;
            TEventUI e;
            e.Type = uMsg == WM_KEYDOWN ? UIEVENT_KEYDOWN : uMsg == WM_KEYUP ? UIEVENT_KEYUP : UIEVENT_CHAR;
            e.pSender = m_pFocus;
            e.chKey = char(wParam);
            e.wParam = wParam;
            e.lParam = lParam;
            e.ptMouse = m_ptLastMouse;
            e.dwTimestamp = DWORD(GetTickCount());
            m_pFocus->Event(e);
            return false;
        }
        case WM_IME_CHAR:
            // The native edit window takes input-method characters itself.
            if (m_pFocus)
                if (auto* edit = static_cast<CEditUI*>(m_pFocus->GetInterface("Edit"))) {
                    edit->ImeChar(WORD(wParam));
                    return true;
                }
            return false;
        case WM_SETFOCUS:
        case WM_KILLFOCUS:
            // Noted when the focus comes and not removed when it goes, so KeysWindowIn can later
            // tell which page had the keyboard.
            if (uMsg == WM_SETFOCUS)
                if (HWND top = GetAncestor(m_hWndPaint, GA_ROOT)) g_keysIn[top] = m_hWndPaint;
            // The focus frame comes and goes with the keyboard.
            if (m_pFocus && m_bFocusCues) m_pFocus->Invalidate();
            return false;
        // A tip belongs to a window in use: one opened over it or a modal one that disables it
        // takes the tip away, whether or not the pointer moved.
        case WM_ACTIVATE:
            if (LOWORD(wParam) == WA_INACTIVE) HideToolTip();
            return false;
        case WM_ENABLE:
            if (!wParam) HideToolTip();
            return false;
        case WM_CLOSE: {
            // The closing window still delivers the pending button-up and mouse-leave.
            TEventUI e;
            e.ptMouse = m_ptLastMouse;
            e.dwTimestamp = DWORD(GetTickCount());
            if (CControlUI* click = m_pEventClick) {
                // Both pointers are cleared before their events, so a second WM_CLOSE raised by a
                // handler does not repeat them.
                m_pEventClick = nullptr;
                e.Type = UIEVENT_BUTTONUP;
                e.pSender = click;
                click->Event(e);
            }
            if (CControlUI* hover = m_pEventHover) {
                m_pEventHover = nullptr;
                e.Type = UIEVENT_MOUSELEAVE;
                e.pSender = hover;
                hover->Event(e);
            }
            // The focused control hears of the loss while the window and its controls still exist.
            SetFocus(nullptr);
            return false;
        }
        default: break;
    }
    return false;
}

bool CPaintManagerUI::AddAnimJob(const TAnimJobUI& job) {
    if (!m_hWndPaint || !::IsWindow(m_hWndPaint)) return false;
    // Read before the job is added: only the first job starts the timer, and later ones share it.
    const bool idle = m_anim.IsEmpty();
    m_anim.Add(job, GetTickCount());
    if (idle) ::SetTimer(m_hWndPaint, kAnimTimerId, kAnimFrameMs, nullptr);
    Invalidate();
    return true;
}

void CPaintManagerUI::PaintNow() {
    if (!m_pRoot || !m_hWndPaint) return;
    RECT client{};
    GetClientRect(m_hWndPaint, &client);
    // Sent at once, so that notifiers can still change the controls before they are laid out for
    // the first time.
    if (m_bFirstLayout) SendNotify(m_pRoot, uinotify::kPnPrefirstlayout);
    if (m_bUpdateNeeded || m_pRoot->IsUpdateNeeded()) {
        // Cleared before the layout, so an update asked for during it is not lost.
        m_bUpdateNeeded = false;
        m_pRoot->SetPos(client, false);
    }
    if (m_bFirstLayout) {
        m_bFirstLayout = false;
        // Queued rather than sent: its handler runs from a later message, after this paint has
        // finished.
        SendNotify(m_pRoot, uinotify::kPnWindowinit, 0, 0, true);
    }
    corvane::win32::SurfaceLock lock;
    // Taken after layout and notifications, so their handlers run without the lock. From here the
    // code must reach the unlock at the end without returning.
    if (!corvane::win32::LockWindowSurface(m_hWndPaint, &lock)) return;
    CUiCanvas canvas;
    canvas.pixels = lock.pixels;
    canvas.width = lock.width;
    canvas.height = lock.height;
    // The pitch counts pixels, not bytes: rows are found at pixels + y * pitch.
    canvas.pitch = lock.pitch;
    canvas.clip = RECT{0, 0, lock.width, lock.height};
    // Cleared a row at a time by memset: a sanitizer build checks each row at once, not each pixel.
    // A surface without pixels (a window of no width) has no rows to clear.
    for (int y = 0; lock.pixels && y < lock.height; ++y)
        std::memset(lock.pixels + size_t(y) * size_t(lock.pitch), 0, size_t(lock.width) * sizeof(uint32_t));
    m_pRoot->DoPaint(&canvas, canvas.clip);
    // Drawn after the tree, so animations lie over the controls.
    m_anim.Render(&canvas, GetTickCount());
    // Round corners: the pixels outside the rounded outline become transparent.
    if (m_szRoundCorner.cx > 1 && m_szRoundCorner.cy > 1 && !IsZoomed(m_hWndPaint)) {
        // The test above asks for more than 1, which keeps both radii at 1 or more and the
        // divisions below valid.
        int rx = m_szRoundCorner.cx / 2, ry = m_szRoundCorner.cy / 2;
        for (int dy = 0; dy < ry && dy < lock.height; ++dy) {
            for (int dx = 0; dx < rx && dx < lock.width; ++dx) {
                // Measures from the pixel's centre to the centre of the corner ellipse. With a
                // round corner of 10,10 the radius is 5: pixel 0,0 gives 0.81 + 0.81 = 1.62 and is
                // cleared, pixel 1,1 gives 0.49 + 0.49 = 0.98 and stays.
                double fx = double(rx - dx) - 0.5, fy = double(ry - dy) - 0.5;
                if (fx * fx / (rx * rx) + fy * fy / (ry * ry) <= 1.0) continue;
                // Only the top left corner is computed; each cleared pixel is mirrored to the
                // other three.
                int xs[2] = {dx, lock.width - 1 - dx}, ys[2] = {dy, lock.height - 1 - dy};
                for (int yy : ys)
                    for (int xx : xs) lock.pixels[size_t(yy) * size_t(lock.pitch) + size_t(xx)] = 0;
            }
        }
    }
    corvane::win32::UnlockWindowSurface(m_hWndPaint, true);
}

HWND CPaintManagerUI::KeysWindowIn(HWND hwnd) {
    HWND top = hwnd ? GetAncestor(hwnd, GA_ROOT) : nullptr;
    auto it = top ? g_keysIn.find(top) : g_keysIn.end();
    if (it == g_keysIn.end() || !IsWindow(it->second)) return hwnd;
    // The remembered window counts only when it is hwnd itself or lies inside it. In every other
    // case, also with no record or a window that is gone, hwnd comes back unchanged.
    return it->second == hwnd || IsChild(hwnd, it->second) ? it->second : hwnd;
}

CPaintManagerUI* CPaintManagerUI::FromWindow(HWND hwnd) {
    // The test of hwnd keeps a null handle from matching a manager that has no window.
    for (CPaintManagerUI* pm : g_preMessages)
        if (pm->GetPaintWindow() == hwnd && hwnd) return pm;
    return nullptr;
}

HINSTANCE CPaintManagerUI::GetInstance() { return g_instance; }
void CPaintManagerUI::SetInstance(HINSTANCE instance) { g_instance = instance; }
HINSTANCE CPaintManagerUI::GetResourceDll() { return g_resourceInstance ? g_resourceInstance : g_instance; }
void CPaintManagerUI::SetResourceDll(HINSTANCE instance) { g_resourceInstance = instance; }

CDuiString CPaintManagerUI::GetInstancePath() {
    // The folder of the module given as the instance (a library a host program loaded has its
    // own), else of the program.
    char buf[PATH_MAX] = {0};
    const DWORD n = GetModuleFileNameA(g_instance, buf, sizeof buf - 1);
    // A name that fills the buffer may have been cut, so it is treated like a failure and gives
    // the current folder.
    std::string p = n > 0 && n < sizeof buf - 1 ? std::string(buf, size_t(n)) : std::string("./");
    // The final slash is kept, so a file name can be appended directly: "/opt/app/main" gives
    // "/opt/app/".
    return p.substr(0, p.rfind('/') + 1);
}

void CPaintManagerUI::SetResourcePath(const char* path) {
    std::string p = path ? path : "";
    // A separator is added when there is none, so "skin" becomes "skin\"; an empty path stays
    // empty.
    if (!p.empty() && p.back() != '\\' && p.back() != '/') p += '\\';
    g_resourcePath = p;
    // Closes the archive opened for the former setting, so the next read starts from the new one.
    UiCloseResourceZip();
}
const CDuiString& CPaintManagerUI::GetResourcePath() { return g_resourcePath; }
void CPaintManagerUI::SetResourceZip(const char* zip, bool cached) {
    g_resourceZip = zip ? zip : "";
    g_cachedZip = cached;
    UiCloseResourceZip();
}
const CDuiString& CPaintManagerUI::GetResourceZip() { return g_resourceZip; }
bool CPaintManagerUI::IsCachedResourceZip() { return g_cachedZip; }

bool CPaintManagerUI::TranslateMessage(const MSG* msg) {
    // Pre-translation goes to the manager of the message's window or, for a window without
    // one, of its nearest parent that has one. Only that manager sees it: a key that a
    // dialog's filter looked at must not also reach the filters of its owner.
    for (HWND h = msg->hwnd; h; h = GetParent(h)) {
        // Copied because a filter or accelerator may create or destroy managers while the loop
        // runs.
        std::vector<CPaintManagerUI*> managers = g_preMessages;
        bool found = false;
        for (CPaintManagerUI* pm : managers) {
            if (pm->GetPaintWindow() != h) continue;
            found = true;
            if (pm->TranslateAccelerator(const_cast<MSG*>(msg))) return true;
            LRESULT res = 0;
            if (pm->PreMessageHandler(msg->message, msg->wParam, msg->lParam, res)) return true;
        }
        // Ends the climb at the first window that has a manager, even though that manager did not
        // take the message.
        if (found) return false;
    }
    return false;
}

void CPaintManagerUI::MessageLoop() {
    MSG msg{};
    while (GetMessageA(&msg, nullptr, 0, 0)) {
        // A message taken here is neither translated nor dispatched, so a Tab that moved the focus
        // produces no character for the control.
        if (!TranslateMessage(&msg)) {
            ::TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
    }
}

void CPaintManagerUI::Term() {
    UiCloseResourceZip();
    FreeLangStrings();
}
