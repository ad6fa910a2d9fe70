/*
 * Implements an ActiveX control that shows a grid of video windows inside its container and
 * reports recorder events through a connection point. DoVerb activates it: CreateControlWindow
 * makes the window, joins the notifications and lays out the grid, and DestroyControlWindow takes
 * all of that down. Window messages enter at CtrlProc and go through HandleMessage to the On...
 * handlers, which may stop streams and then fire an event carrying a number or JSON text. Layout,
 * Zoom and Paint share each window's cell rectangle and the selected window, a plain pointer into
 * the vector that owns the windows.
 */
#include "webctl/webctl_ctrl.h"

#include <algorithm>
#include <ctime>

#include "compat/win32/win32_automation.h"
#include "webctl/webctl_ids.h"
#include "webctl/webctl_log.h"
#include "webctl/webctl_notify.h"
#include "webctl/webctl_typelib.h"

namespace webctl {
namespace {

using namespace NORV_RECSDK;

const char kCtrlClass[] = "WebctlCtrlWnd";
// Opaque ARGB values, written straight into the 32-bit surface by Paint.
constexpr uint32_t kGrey = 0xFF808080u, kYellow = 0xFFFFFF00u;
constexpr DWORD kMiscStatus = 0x20191;
constexpr DWORD kSafetySupported = INTERFACESAFE_FOR_UNTRUSTED_CALLER | INTERFACESAFE_FOR_UNTRUSTED_DATA;
// Goes up in the constructor and down in the destructor, so it counts objects, with or without a
// window.
std::atomic<int> g_liveControls{0};

LRESULT CALLBACK CtrlProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    CWebctlCtrl* c = WindowOwner<CWebctlCtrl>(hwnd, msg, lp);
    // FALSE here would make CreateWindowExA fail, so the answer is TRUE whether or not an owner
    // was found.
    if (msg == WM_NCCREATE) return TRUE;
    return c ? c->HandleMessage(msg, wp, lp) : DefWindowProcA(hwnd, msg, wp, lp);
}

bool RegisterCtrlClass() {
    // The static runs the registration once per process and keeps its result, so a failed first
    // try is not repeated.
    static const bool ok = [] {
        WNDCLASSEXA wc{};
        wc.cbSize = sizeof wc;
        wc.lpfnWndProc = CtrlProc;
        wc.lpszClassName = kCtrlClass;
        return RegisterClassExA(&wc) != 0;
    }();
    return ok;
}

void FillRect32(corvane::win32::SurfaceLock& s, const RECT& r, uint32_t argb) {
    // The rectangle is clipped to the surface, so strips that lie partly outside are harmless.
    // Right and bottom are exclusive, and pitch counts pixels, not bytes, because it indexes the
    // 32-bit array.
    for (int y = std::max<int>(r.top, 0); y < std::min<int>(r.bottom, s.height); y++)
        for (int x = std::max<int>(r.left, 0); x < std::min<int>(r.right, s.width); x++)
            s.pixels[static_cast<size_t>(y) * s.pitch + x] = argb;
}

// The four one-pixel strips around a cell.
void Strips(const RECT& c, RECT out[4]) {
    // Left, top, right, bottom; the strips overlap at the corners. A cell {1, 1, 99, 99} gives {0,
    // 0, 1, 100}, {0, 0, 100, 1}, {99, 0, 100, 100} and {0, 99, 100, 100}, which is why cells keep
    // one pixel free on each side.
    out[0] = {c.left - 1, c.top - 1, c.left, c.bottom + 1};
    out[1] = {c.left - 1, c.top - 1, c.right + 1, c.top};
    out[2] = {c.right, c.top - 1, c.right + 1, c.bottom + 1};
    out[3] = {c.left - 1, c.bottom, c.right + 1, c.bottom + 1};
}

std::string LocalTimeText(uint32_t seconds) {
    const time_t t = static_cast<time_t>(seconds);
    // localtime_r fills this local struct instead of a shared static one. Years count from 1900
    // and months from 0, hence the two additions below.
    struct tm tm {};
    localtime_r(&t, &tm);
    return Format("%04d-%02d-%02d %02d:%02d:%02d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min,
                  tm.tm_sec);
}

// A download state of the SDK and what the event says of it: fixed values, the progress from
// the second word, or the end of one record, which is the download's end when the second word
// says all of it is done (the SDK's 100 after the last record).
enum EDownloadValue { DL_FIXED, DL_PROGRESS_WORD, DL_RECORD_DONE };
struct TDownloadState {
    // The state is the key OnDownload looks up; the other three are sent as they stand unless the
    // value kind replaces them.
    int state, status, progress, errcode;
    EDownloadValue value;
};
constexpr int kStatusRunning = 2, kStatusFinished = 3, kStatusFailed = 4;
constexpr int kAllDone = 100;
// 1 started, 7 progress, 11 a record done, 12, 15 and 2, 3, 9 failed. Any other state, 0 (the
// download the user stopped) among them, makes no event.
constexpr TDownloadState kDownloadStates[] = {{1, 1, 0, 0, DL_FIXED},
                                              {7, kStatusRunning, 0, 0, DL_PROGRESS_WORD},
                                              {11, kStatusFinished, kAllDone, 0, DL_RECORD_DONE},
                                              {12, kStatusFailed, 0, 1, DL_FIXED},
                                              {15, kStatusFailed, 0, 2, DL_FIXED},
                                              {2, kStatusFailed, 0, 3, DL_FIXED},
                                              {3, kStatusFailed, 0, 3, DL_FIXED},
                                              {9, kStatusFailed, 0, 3, DL_FIXED}};

}  // namespace

int LiveControls() { return g_liveControls.load(); }

CWebctlCtrl::CWebctlCtrl() : m_events(this, kDispWebctlEvents) {
    g_liveControls++;
    AddMembers();
}

// The property page and the window both refer back to this object, so they go first; the site is
// released after them.
CWebctlCtrl::~CWebctlCtrl() {
    // The page clears its slot, a member of this control, as its window goes.
    if (m_pPropPage) DestroyWindow(m_pPropPage->GetHWND());
    DestroyControlWindow();
    if (m_pSite) m_pSite->Release();
    g_liveControls--;
}

HRESULT CWebctlCtrl::QueryInterface(REFIID riid, void** object) {
    if (!object) return E_POINTER;
    *object = nullptr;
    // IUnknown must give the same pointer on every query, since COM compares it for identity, so
    // it shares the IDispatch branch. Each other interface needs its own cast because the base
    // classes lie at different addresses in the object.
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IDispatch) || IsEqualIID(riid, kDispWebctl))
        *object = static_cast<IDispatch*>(this);
    else if (IsEqualIID(riid, IID_IConnectionPointContainer))
        *object = static_cast<IConnectionPointContainer*>(this);
    else if (IsEqualIID(riid, IID_IOleObject))
        *object = static_cast<IOleObject*>(this);
    else if (IsEqualIID(riid, IID_IOleInPlaceObject) || IsEqualIID(riid, IID_IOleWindow))
        *object = static_cast<IOleInPlaceObject*>(this);
    else if (IsEqualIID(riid, IID_IObjectSafety))
        *object = static_cast<IObjectSafety*>(this);
    else if (IsEqualIID(riid, IID_ISpecifyPropertyPages))
        *object = static_cast<ISpecifyPropertyPages*>(this);
    else
        return E_NOINTERFACE;
    // The pointer handed out carries a reference that the caller must release.
    AddRef();
    return S_OK;
}

ULONG CWebctlCtrl::Release() {
    // The count is kept in a local because the member is gone once the object has deleted itself.
    const ULONG r = --m_refs;
    if (r == 0) delete this;
    return r;
}

HRESULT CWebctlCtrl::GetTypeInfoCount(UINT* count) {
    if (!count) return E_POINTER;
    *count = 1;
    return S_OK;
}

// The dispatch interface's description from the control's own type library.
HRESULT CWebctlCtrl::GetTypeInfo(UINT index, LCID, ITypeInfo** info) {
    if (!info) return E_POINTER;
    *info = nullptr;
    // GetTypeInfoCount reports one description, so index 0 is the only valid one.
    if (index != 0) return DISP_E_BADINDEX;
    ITypeLib* lib = nullptr;
    if (FAILED(CreateTypeLibOf(&WebctlTypeLibrary(), &lib))) return E_FAIL;
    // On success the caller owns the type info; the release below gives up only the library
    // reference taken here.
    const HRESULT hr = lib->GetTypeInfoOfGuid(kDispWebctl, info);
    lib->Release();
    return hr;
}

HRESULT CWebctlCtrl::GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID, DISPID* ids) {
    return m_table.GetIDsOfNames(riid, names, count, ids);
}

HRESULT CWebctlCtrl::Invoke(DISPID id, REFIID riid, LCID, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO*,
                            UINT* argErr) {
    return m_table.Invoke(id, riid, flags, params, result, argErr);
}

HRESULT CWebctlCtrl::EnumConnectionPoints(IEnumConnectionPoints** points) {
    return corvane::com::CreateConnectionPointEnum(this, {&m_events}, points);
}

HRESULT CWebctlCtrl::FindConnectionPoint(REFIID riid, IConnectionPoint** point) {
    if (!point) return E_POINTER;
    *point = nullptr;
    // There is a single outgoing interface, so other ids are refused with the out pointer already
    // null.
    if (!IsEqualIID(riid, kDispWebctlEvents)) return CONNECT_E_NOCONNECTION;
    m_events.AddRef();
    *point = &m_events;
    return S_OK;
}

HRESULT CWebctlCtrl::SetClientSite(IOleClientSite* site) {
    // The new site is referenced before the old one is released: if both are the same object, the
    // reverse order could free it in between. A null site just detaches.
    if (site) site->AddRef();
    if (m_pSite) m_pSite->Release();
    m_pSite = site;
    return S_OK;
}

HRESULT CWebctlCtrl::GetClientSite(IOleClientSite** site) {
    if (!site) return E_POINTER;
    *site = m_pSite;
    if (m_pSite) m_pSite->AddRef();
    return S_OK;
}

HRESULT CWebctlCtrl::Close(DWORD) {
    DestroyControlWindow();
    return S_OK;
}

// Properties and hide work on whatever exists, while the show and activate verbs share one path
// that creates the window if needed and then shows it. Repeating one of those reuses the window
// and ignores the new parent and position.
HRESULT CWebctlCtrl::DoVerb(LONG verb, IOleClientSite* site, HWND parent, const RECT* pos) {
    if (verb == OLEIVERB_PROPERTIES) {
        HWND owner = m_hWnd ? GetAncestor(m_hWnd, GA_ROOT) : parent;
        return ShowPropPage(owner, m_pPropPage) ? S_OK : E_FAIL;
    }
    if (verb == OLEIVERB_HIDE) {
        // Hiding leaves the window, its streams and its notifications in place; Close and
        // InPlaceDeactivate are what end them.
        if (m_hWnd) ShowWindow(m_hWnd, SW_HIDE);
        return S_OK;
    }
    if (verb != OLEIVERB_PRIMARY && verb != OLEIVERB_SHOW && verb != OLEIVERB_INPLACEACTIVATE &&
        verb != OLEIVERB_UIACTIVATE && verb != OLEIVERB_OPEN)
        return OLEOBJ_E_INVALIDVERB;
    if (site && site != m_pSite) SetClientSite(site);
    if (!m_hWnd) {
        IOleInPlaceSite* inplace = nullptr;
        // Without a position and without an in-place site the rectangle stays empty, and
        // CreateControlWindow raises it to one pixel by one.
        RECT rc = pos ? *pos : RECT{0, 0, 0, 0};
        if (m_pSite && SUCCEEDED(m_pSite->QueryInterface(IID_IOleInPlaceSite, reinterpret_cast<void**>(&inplace)))) {
            HWND siteWnd = nullptr;
            // The caller's parent and position win; the site is asked only for the one that is
            // absent.
            if (!parent) inplace->GetWindow(&siteWnd);
            RECT clip{};
            if (!pos) inplace->GetWindowContext(&rc, &clip);
            if (!parent) parent = siteWnd;
            inplace->OnInPlaceActivate();
            inplace->Release();
        }
        if (!parent || !CreateControlWindow(parent, rc)) return E_FAIL;
    }
    ShowWindow(m_hWnd, SW_SHOW);
    return S_OK;
}

HRESULT CWebctlCtrl::GetExtent(DWORD, SIZE* size) {
    if (!size) return E_POINTER;
    RECT rc{};
    if (m_hWnd) GetClientRect(m_hWnd, &rc);
    size->cx = rc.right;
    size->cy = rc.bottom;
    return S_OK;
}

HRESULT CWebctlCtrl::GetMiscStatus(DWORD, DWORD* status) {
    if (!status) return E_POINTER;
    *status = kMiscStatus;
    return S_OK;
}

HRESULT CWebctlCtrl::GetWindow(HWND* hwnd) {
    if (!hwnd) return E_POINTER;
    *hwnd = m_hWnd;
    return m_hWnd ? S_OK : E_FAIL;
}

HRESULT CWebctlCtrl::InPlaceDeactivate() {
    DestroyControlWindow();
    return S_OK;
}

// The control takes the whole position rectangle, not clipped.
HRESULT CWebctlCtrl::SetObjectRects(const RECT* pos, const RECT*) {
    if (!pos) return E_POINTER;
    if (!m_hWnd) return OLE_E_NOT_INPLACEACTIVE;
    // In full screen the container's rectangle is ignored but still answered with S_OK, so a
    // layout pass of the page does not shrink the window back.
    if (!m_bFullScreen) MoveWindow(m_hWnd, pos->left, pos->top, pos->right - pos->left, pos->bottom - pos->top, TRUE);
    return S_OK;
}

// A page scripts the control through its dispatch: safe for scripting there. What a page
// can reach is what the methods allow (files only inside the user's folders). The control
// keeps no properties that a page could initialise it from, so it exposes none of the
// persistence interfaces and no interface is safe for initialisation.
HRESULT CWebctlCtrl::GetInterfaceSafetyOptions(REFIID riid, DWORD* supported, DWORD* enabled) {
    if (!supported || !enabled) return E_POINTER;
    *supported = kSafetySupported;
    *enabled = 0;
    if (!IsEqualIID(riid, IID_IDispatch)) return E_NOINTERFACE;
    *enabled = INTERFACESAFE_FOR_UNTRUSTED_CALLER;
    return S_OK;
}

HRESULT CWebctlCtrl::SetInterfaceSafetyOptions(REFIID riid, DWORD mask, DWORD enabled) {
    // A request that touches no option succeeds for any interface. Otherwise mask and value must
    // both be exactly the caller bit, on IDispatch: adding the data bit to either one gives
    // E_FAIL.
    if (mask == 0 && enabled == 0) return S_OK;
    const bool scripting = mask == INTERFACESAFE_FOR_UNTRUSTED_CALLER && enabled == INTERFACESAFE_FOR_UNTRUSTED_CALLER;
    return scripting && IsEqualIID(riid, IID_IDispatch) ? S_OK : E_FAIL;
}

HRESULT CWebctlCtrl::GetPages(CAUUID* pages) {
    if (!pages) return E_POINTER;
    *pages = CAUUID{0, nullptr};
    // The caller frees the page array with the COM task allocator, so it must come from there and
    // not from new. The result stays at zero pages and null until the allocation has succeeded.
    IMalloc* m = nullptr;
    if (FAILED(CoGetMalloc(1, &m))) return E_OUTOFMEMORY;
    auto* ids = static_cast<GUID*>(m->Alloc(sizeof(GUID)));
    m->Release();
    if (!ids) return E_OUTOFMEMORY;
    ids[0] = kWebctlPropPageClsid;
    *pages = CAUUID{1, ids};
    return S_OK;
}

bool CWebctlCtrl::CreateControlWindow(HWND parent, const RECT& pos) {
    if (!RegisterCtrlClass()) return false;
    // Messages sent during this call arrive while m_hWnd is still null, so a WM_SIZE among them
    // makes Layout just store the grid size. The real layout is the explicit call below.
    m_hWnd = CreateWindowExA(0, kCtrlClass, "", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, pos.left, pos.top,
                             std::max<LONG>(pos.right - pos.left, 1), std::max<LONG>(pos.bottom - pos.top, 1), parent,
                             nullptr, nullptr, this);
    if (!m_hWnd) return false;
    // A failed join does not fail the creation: the grid still appears, and the flag tells
    // DestroyControlWindow that there is nothing to leave.
    m_bSdkReady = JoinNotifications(this);
    Layout(m_nRows, m_nCols);
    return true;
}

// Close, InPlaceDeactivate and the destructor all come here, so a second call must do nothing; the
// null handle ensures that. It has to run on the thread that created the window, as PeekMessageA
// and DestroyWindow work only for that thread's windows.
void CWebctlCtrl::DestroyControlWindow() {
    if (!m_hWnd) return;
    if (m_bSdkReady) {
        // The video windows let their streams go while the SDK still runs.
        for (auto& w : m_vecMonitorWnd) w->StopPlay();
        LeaveNotifications(this);
        m_bSdkReady = false;
    }
    // m_pSelWnd points at an element of this vector, so it is reset together with it.
    m_vecMonitorWnd.clear();
    m_pSelWnd = nullptr;
    // Messages still queued for the window carry copies: they are freed with their entries.
    MSG msg;
    // This drain follows LeaveNotifications, because a copy queued after the loops would have no
    // one to free it. Messages that were dispatched normally are freed by their handlers instead,
    // as in OnAlarm.
    while (PeekMessageA(&msg, m_hWnd, WM_WEBCTL_ALARM, WM_WEBCTL_ALARM, PM_REMOVE))
        delete reinterpret_cast<TSDK_NVRAlarmData*>(msg.lParam);
    while (PeekMessageA(&msg, m_hWnd, WM_WEBCTL_GPS, WM_WEBCTL_GPS, PM_REMOVE))
        delete reinterpret_cast<TSDK_DevGpsParams*>(msg.lParam);
    // Detaches the object first, so that messages sent during destruction do not reach a control
    // that is being taken down.
    SetWindowLongPtrA(m_hWnd, GWLP_USERDATA, 0);
    // If the parent was destroyed first, it took this child window with it and the handle is
    // already dead.
    if (IsWindow(m_hWnd)) DestroyWindow(m_hWnd);
    m_hWnd = nullptr;
}

bool CWebctlCtrl::OwnsNvr(int nvrId) const {
    // The id list is read under its mutex, so code that changes the list has to hold the same
    // lock.
    std::lock_guard<std::mutex> g(m_csNvrIds);
    return std::find(m_vecNvrIds.begin(), m_vecNvrIds.end(), nvrId) != m_vecNvrIds.end();
}

// Numbers start at 1, as Layout assigns them, which leaves 0 free to mean no particular window. An
// unknown number gives null.
CMonitorWnd* CWebctlCtrl::Window(int number) const {
    for (const auto& w : m_vecMonitorWnd)
        if (w->Index() == number) return w.get();
    return nullptr;
}

CMonitorWnd* CWebctlCtrl::Choose(int wndId) const {
    CMonitorWnd* w = wndId ? Window(wndId) : nullptr;
    // Both 0 and a number without a window fall back to the selected window, which is itself null
    // before the first layout, so callers must check the result.
    return w ? w : m_pSelWnd;
}

CMonitorWnd* CWebctlCtrl::Choose(const CWebctlParam& p) const {
    int id = 0;
    // A missing or unreadable nWndID counts as 0 and so picks the selected window.
    return Choose(p.Int("nWndID", &id) ? id : 0);
}

// Sets the grid, creating windows as it grows and hiding the surplus as it shrinks. Before the
// control window exists it only remembers the numbers, as given; they are clamped when
// CreateControlWindow calls it again.
void CWebctlCtrl::Layout(int rows, int cols) {
    if (!m_hWnd) {
        m_nRows = rows;
        m_nCols = cols;
        return;
    }
    // A grid below one row or column is none.
    rows = std::max(rows, 1);
    cols = std::max(cols, 1);
    RECT client{};
    GetClientRect(m_hWnd, &client);
    // Integer division: pixels left over at the right and bottom belong to no cell and stay grey.
    const int w = client.right / cols, h = client.bottom / rows;
    const size_t cells = static_cast<size_t>(rows) * static_cast<size_t>(cols);
    // Windows are added but never removed here, so a smaller grid keeps the extra ones with their
    // numbers for later. Going from 2x2 to 1x1 hides windows 2 to 4.
    while (m_vecMonitorWnd.size() < cells) {
        auto wnd = std::make_unique<CMonitorWnd>(static_cast<int>(m_vecMonitorWnd.size()) + 1, m_hWnd);
        // A window that could not be created ends the growth; the loops below go by the vector's
        // real size, so the missing cells stay empty.
        if (!wnd->IsCreated()) break;
        m_vecMonitorWnd.push_back(std::move(wnd));
    }
    for (size_t i = 0; i < m_vecMonitorWnd.size(); i++) {
        CMonitorWnd* m = m_vecMonitorWnd[i].get();
        if (i >= cells) {
            ShowWindow(m->GetHwnd(), SW_HIDE);
            continue;
        }
        const int r = static_cast<int>(i) / cols, c = static_cast<int>(i) % cols;
        // Each cell is inset by one pixel to leave room for the selection frame. With a 640x480
        // client and a 2x2 grid, w is 320 and h is 240; index 3 falls in row 1, column 1 and gets
        // {321, 241, 639, 479}, a window of 318 by 238.
        m->m_rcCell = {c * w + 1, r * h + 1, (c + 1) * w - 1, (r + 1) * h - 1};
        MoveWindow(m->GetHwnd(), m->m_rcCell.left, m->m_rcCell.top, m->m_rcCell.right - m->m_rcCell.left,
                   m->m_rcCell.bottom - m->m_rcCell.top, TRUE);
        ShowWindow(m->GetHwnd(), SW_SHOW);
    }
    // The selection may have been hidden by the loop above, so it moves to the first window; the
    // frame would otherwise surround a cell that is no longer shown.
    if ((!m_pSelWnd || !IsWindowVisible(m_pSelWnd->GetHwnd())) && !m_vecMonitorWnd.empty())
        m_pSelWnd = m_vecMonitorWnd[0].get();
    m_nRows = rows;
    m_nCols = cols;
    // The grid is back in place, so any zoom is over. WM_SIZE comes through here too, which means
    // a resize also ends a zoom.
    m_bZoomed = false;
    InvalidateRect(m_hWnd, nullptr, FALSE);
}

// Zooming in enlarges one window and hides the rest without touching the stored rows and columns;
// zooming out lets Layout restore every cell from them.
void CWebctlCtrl::Zoom(CMonitorWnd* wnd, bool on) {
    if (!wnd || !m_hWnd) return;
    if (on) {
        m_pSelWnd = wnd;
        RECT client{};
        GetClientRect(m_hWnd, &client);
        // The cell rectangle follows the window so that the frame is drawn along the client's
        // edge. A 640x480 client gives {1, 1, 639, 479}.
        wnd->m_rcCell = {1, 1, client.right - 1, client.bottom - 1};
        MoveWindow(wnd->GetHwnd(), 1, 1, client.right - 2, client.bottom - 2, TRUE);
        for (auto& w : m_vecMonitorWnd) ShowWindow(w->GetHwnd(), w.get() == wnd ? SW_SHOW : SW_HIDE);
        InvalidateRect(m_hWnd, nullptr, FALSE);
    } else {
        Layout(m_nRows, m_nCols);
    }
    // Set last, because Layout clears the flag on the way out of a zoom.
    m_bZoomed = on;
}

void CWebctlCtrl::InvalidateFrame(CMonitorWnd* wnd) {
    if (!wnd || !m_hWnd) return;
    RECT strips[4];
    Strips(wnd->m_rcCell, strips);
    // Only the frame is marked for repainting, without erasing.
    for (const RECT& r : strips) InvalidateRect(m_hWnd, &r, FALSE);
}

void CWebctlCtrl::Paint() {
    corvane::win32::SurfaceLock s;
    if (!corvane::win32::LockWindowSurface(m_hWnd, &s)) return;
    // The whole surface is refilled each time, which also wipes the frame of a former selection;
    // the yellow must therefore come after the grey.
    FillRect32(s, {0, 0, s.width, s.height}, kGrey);
    if (m_pSelWnd) {
        RECT strips[4];
        Strips(m_pSelWnd->m_rcCell, strips);
        for (const RECT& r : strips) FillRect32(s, r, kYellow);
    }
    corvane::win32::UnlockWindowSurface(m_hWnd, true);
}

void CWebctlCtrl::OnDisconnect(int nvrId) {
    WriteLog("NVR断链 m_nNvrID=%d\n", nvrId);
    // The streams of that recorder stop before the event fires, so a page handler that starts
    // playback again is not undone by this loop.
    for (auto& w : m_vecMonitorWnd)
        if (w->NvrId() == nvrId) w->StopPlay();
    m_events.Fire(DISPID_NVR_ONDISCONNECTNTY, {corvane::com::CVariant(LONG(nvrId))});
}

void CWebctlCtrl::OnAlarm(int nvrId, void* record) {
    // Takes ownership of the record posted with the message, so it is freed on every way out,
    // including an exception.
    std::unique_ptr<TSDK_NVRAlarmData> a(static_cast<TSDK_NVRAlarmData*>(record));
    if (!a) return;
    constexpr uint32_t kDeviceOffline = 4;
    if (a->dwAlarmType == kDeviceOffline) {
        for (auto& w : m_vecMonitorWnd) {
            // Both ids must match, since the same front-end number can occur on different
            // recorders. The loop goes on after a hit because several windows may show the same
            // device.
            if (w->NvrId() != nvrId || w->DvsId() != a->byAlarmOrigin) continue;
            WriteLog("前端掉线 窗口索引 = %d m_nNvrID=%d m_nDvsID=%d\n", w->Index(), nvrId, w->DvsId());
            w->StopPlay();
        }
    }
    // The JSON is put together by hand without escaping, which works because the values are
    // integers and times made of digits and separators.
    const std::string text = Format(
        "{\"NvrID\":%d,\"bAlarmEnd\":%d,\"AlarmType\":%d,\"AlarmOrigin\":%d,\"OriginDetail\":%d,\"starttime\":\"%s\", "
        "\"endtime\":\"%s\"}",
        nvrId, a->byAlarmEnd, static_cast<int>(a->dwAlarmType), a->byAlarmOrigin, a->byOriginDetail,
        LocalTimeText(a->dwStartTime).c_str(), LocalTimeText(a->dwEndTime).c_str());
    m_events.Fire(DISPID_NVR_ONALARMNTY, {corvane::com::CVariant(text)});
}

void CWebctlCtrl::OnDownload(WPARAM wp, LPARAM lp) {
    // The recorder id sits above the low 16 bits of wp and the state within them: 0x00030007 means
    // recorder 3, state 7.
    const int nvrId = static_cast<int>(wp >> 16), state = static_cast<int>(wp & 0xFFFF);
    for (const TDownloadState& s : kDownloadStates) {
        if (s.state != state) continue;
        int status = s.status, progress = s.progress;
        if (s.value == DL_PROGRESS_WORD) progress = static_cast<int>(lp);
        // A finished record ends the download only at 100. State 11 with 40 is sent as status 2,
        // progress 40; with 100 it keeps the table's status 3, progress 100.
        if (s.value == DL_RECORD_DONE && static_cast<int>(lp) < kAllDone) {
            status = kStatusRunning;
            progress = static_cast<int>(lp);
        }
        const int errcode = s.errcode;
        const std::string text =
            Format("{\"NvrID\":%d,\"status\":%d,\"progress\":%d,\"errcode\":%d}", nvrId, status, progress, errcode);
        m_events.Fire(DISPID_NVR_ONDOWNLOADPROGRESSNTY, {corvane::com::CVariant(text)});
        // The first matching row ends the search, so one message makes at most one event, and an
        // unlisted state falls through the loop silently.
        return;
    }
}

LRESULT CWebctlCtrl::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
        case WM_PAINT: {
            PAINTSTRUCT ps;
            BeginPaint(m_hWnd, &ps);
            Paint();
            EndPaint(m_hWnd, &ps);
            return 0;
        }
        case WM_SIZE: Layout(m_nRows, m_nCols); return 0;
        case WM_KEYDOWN:
            if (wp == VK_ESCAPE && m_bFullScreen) NVR_FullScreen(0);
            return 0;
        case WM_MONITOR_SELECT: {
            auto* w = reinterpret_cast<CMonitorWnd*>(wp);
            // The old frame is invalidated while m_pSelWnd still points to it, then the new one;
            // leaving out either call would leave a stale or missing frame.
            InvalidateFrame(m_pSelWnd);
            m_pSelWnd = w;
            InvalidateFrame(m_pSelWnd);
            return 0;
        }
        case WM_MONITOR_ZOOM: Zoom(reinterpret_cast<CMonitorWnd*>(wp), !m_bZoomed); return 0;
        case WM_MONITOR_FULLSCREEN: {
            const bool full = !m_bFullScreen;
            // The switch comes before the zoom: Zoom measures the client area, and a WM_SIZE
            // caused by the switch runs Layout, which would undo a zoom made earlier. The new
            // state is worked out beforehand so that both calls use the same value.
            NVR_FullScreen(full ? 1 : 0);
            Zoom(reinterpret_cast<CMonitorWnd*>(wp), full);
            return 0;
        }
        case WM_WEBCTL_DISCONNECT: OnDisconnect(static_cast<int>(wp)); return 0;
        // The record in lp passes to OnAlarm, which frees it; it must not be used after this call.
        case WM_WEBCTL_ALARM: OnAlarm(static_cast<int>(wp), reinterpret_cast<void*>(lp)); return 0;
        case WM_WEBCTL_PLAYBACK_PROGRESS: return 0;
        case WM_WEBCTL_DOWNLOAD: OnDownload(wp, lp); return 0;
        case WM_WEBCTL_GPS: OnGps(static_cast<int>(wp), reinterpret_cast<void*>(lp)); return 0;
        default: return DefWindowProcA(m_hWnd, msg, wp, lp);
    }
}

}  // namespace webctl
