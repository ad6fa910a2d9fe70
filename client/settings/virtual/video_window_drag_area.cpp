/*
 * Keeps a set of child windows, one per mosaic source, in step with a shared model in both
 * directions. Model notifications are queued by Update and drained on the window's own thread,
 * where they change the scroll ranges, place containers or create new ones. Operator moves and
 * scrolling go the other way, converted to model terms and tagged with this observer's id, so that
 * their echo can be recognised and skipped. Positions on screen are derived from the model's scale
 * less the scroll offsets, which most of the methods share.
 */
#include "client/settings/virtual/video_window_drag_area.h"

#include <algorithm>

#include "client/liveview/mosaic_host_wnds.h"
#include "client/settings/virtual/window_composite.h"
#include "client/uikit/drag_windows.h"
#include "nvrlink/core/debug/nclib_log.h"
#include "nvrlink/core/nclib_wm.h"

namespace {

constexpr UINT kWmModelNotify = WM_USER + 0x2306;  // a notification of the model is waiting
constexpr UINT kWmCreateContainer = 2308;
constexpr int kHPage = CVideoWindowDragArea::kWidth, kVPage = CVideoWindowDragArea::kHeight;
constexpr int kSideLeft = 0, kSideRight = 1, kSideTop = 2, kSideBottom = 3;
constexpr DWORD kLookNormal = 0xFF83868D;
constexpr DWORD kLookSelected = 0xFF2AA1D3;
constexpr int kCompositeWidth = 1200, kCompositeHeight = 850;
// Indexed by the side constants above, so the order of the names must follow their values.
constexpr const char* kBars[4] = {"showleft", "showright", "showup", "showdown"};

// Bar sides by mosaic type and position; a type not listed has its bars on the left.
struct TBarRule {
    int firstType, lastType, firstPos, lastPos, side;
};
constexpr TBarRule kBarRules[] = {
    {2, 6, 1, 255, kSideRight}, {7, 7, 1, 2, kSideTop},     {7, 7, 3, 4, kSideBottom},
    {9, 9, 1, 6, kSideTop},     {9, 9, 7, 12, kSideBottom}, {32, 36, 1, 255, kSideBottom},
};

}  // namespace

// The first matching rule wins. Type 7 at position 3 gives the bottom; type 7 at position 5
// matches no row and falls back to the left.
int ContainerBarSide(int mosaicType, int position) {
    for (const TBarRule& r : kBarRules)
        if (mosaicType >= r.firstType && mosaicType <= r.lastType && position >= r.firstPos && position <= r.lastPos)
            return r.side;
    return kSideLeft;
}

// The side is chosen once, when the container is made, and both placing and move reporting rely on
// it.
struct CVideoWindowDragArea::TContainer {
    uint32_t key = 0;
    int side = kSideLeft;
    std::unique_ptr<CPlayinfoContainerWnd> wnd;
};

CVideoWindowDragArea::CVideoWindowDragArea(CVideoDragPixelMgrSubject* model, CNcLocalDataCenter* center)
    : m_pModel(model), m_pCenter(center) {}

// Windows are destroyed before the objects behind them are freed. The IsWindow tests are needed
// because WM_DESTROY may already have taken the windows down.
CVideoWindowDragArea::~CVideoWindowDragArea() {
    for (auto& c : m_vContainers)
        if (c->wnd && ::IsWindow(c->wnd->GetHWND())) ::DestroyWindow(c->wnd->GetHWND());
    m_vContainers.clear();
    if (m_pComposite && ::IsWindow(m_pComposite->GetHWND())) ::DestroyWindow(m_pComposite->GetHWND());
}

void CVideoWindowDragArea::InitWindow() {
    m_nVPos = m_nHPos = 0;
    m_nVRange = kHPage;
    m_nHRange = kVPage;
    m_dwUiThread = ::GetCurrentThreadId();
    MakeComposite();
}

// Needs m_hWnd as the owner. After a failed Create the pointer stays set, so users of the overlay
// must test its window and not just the pointer.
void CVideoWindowDragArea::MakeComposite() {
    m_pComposite = std::make_unique<CWindowComposite>();
    // An owned top-level window without caption or frame, over the area.
    if (!m_pComposite->Create(m_hWnd, "windowcomposite", WS_POPUP, WS_EX_LAYERED | WS_EX_TOOLWINDOW, 0, 0,
                              kCompositeWidth, kCompositeHeight))
        NcLogError("CVideoWindowDragArea: the crop overlay could not be made\n");
}

HWND CVideoWindowDragArea::ContainerOf(uint32_t key) const {
    for (const auto& c : m_vContainers)
        if (c->key == key && c->wnd) return c->wnd->GetHWND();
    return nullptr;
}

void CVideoWindowDragArea::Update(int id, const TMosaicNotify* notify) {
    m_notices.Push(m_hWnd, kWmModelNotify, id, *notify);
}

// Sets the container's movement limit by scaling the anchor like a position: with scale 0.5, shown
// width 400, full width 1600 and anchor 800 the limit is 100, or 70 when scrolled by 30.
void CVideoWindowDragArea::SetAnchor(const TContainer& c, bool scrolled) {
    TDragWindowInfo w;
    // Zero sizes would divide by zero below; the previous limit then stays in force.
    if (!m_pModel->FindByKey(c.key, &w) || w.nWidth <= 0 || w.nHeight <= 0) return;
    const float s = m_pModel->Scale();
    const int ox = scrolled ? m_nHPos : 0, oy = scrolled ? m_nVPos : 0;
    c.wnd->m_ptLimit =
        POINT{int(s * w.wShowWidth * w.nAnchorX / w.nWidth) - ox, int(s * w.wShowHeight * w.nAnchorY / w.nHeight) - oy};
}

// Scales the model position to area pixels and takes off the scroll. With scale 0.5, shown width
// 400, full width 1600, nX 800 and scroll 30, the video starts at 70 and is 200 wide.
void CVideoWindowDragArea::Place(const TContainer& c) {
    TDragWindowInfo w;
    if (!c.wnd || !m_pModel->FindByKey(c.key, &w) || w.nWidth <= 0 || w.nHeight <= 0) return;
    const float s = m_pModel->Scale();
    const int x = int(float(w.wShowWidth) * w.nX * s / w.nWidth) - m_nHPos;
    const int y = int(float(w.wShowHeight) * w.nY * s / w.nHeight) - m_nVPos;
    int l = x, t = y, cw = int(w.wShowWidth * s), ch = int(w.wShowHeight * s);
    // The bar is added outside the video, which keeps its place and size. In the example a left
    // bar gives a window at 45 that is 225 wide.
    switch (c.side) {
        case kSideLeft: l -= kBar, cw += kBar; break;
        case kSideRight: cw += kBar; break;
        case kSideTop: t -= kBar, ch += kBar; break;
        default: ch += kBar; break;
    }
    HWND h = c.wnd->GetHWND();
    ::SetWindowPos(h, nullptr, l, t, cw, ch, SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    SetAnchor(c, true);
    ::InvalidateRect(h, nullptr, TRUE);
}

void CVideoWindowDragArea::SetLook(const TContainer& c, bool selected) {
    const DWORD colour = selected ? kLookSelected : kLookNormal;
    CPaintManagerUI& pm = c.wnd->m_PaintManager;
    if (CControlUI* bar = pm.FindControl(kBars[c.side])) bar->SetBkColor(colour);
    if (CControlUI* root = pm.GetRoot()) {
        root->SetBorderColor(colour);
        root->SetBorderSize(1);
    }
}

void CVideoWindowDragArea::CreateContainer(uint32_t key) {
    TDragWindowInfo w;
    if (!m_pModel->FindByKey(key, &w)) return;
    auto c = std::make_unique<TContainer>();
    c->key = key;
    c->side = ContainerBarSide(m_pModel->byMosaicType, w.nPosition);
    c->wnd = std::make_unique<CPlayinfoContainerWnd>(uintptr_t(key), m_pCenter);
    c->wnd->m_nBoxId = int(key);
    c->wnd->m_nSide = c->side;
    // The key carries both numbers: 0x00020500 gives instance 2 and device 5.
    c->wnd->m_wIns = uint16_t((key >> 16) & 0xFF);
    c->wnd->m_byDev = uint8_t(key >> 8);
    if (!c->wnd->Create(m_hWnd, "playinfocontainerwnd", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, 0, 0, 0, kWidth,
                        10000))
        return;
    ::ShowWindow(c->wnd->GetHWND(), SW_SHOW);
    m_vContainers.push_back(std::move(c));
    // Placed where the model has it. Asking the model to move it to its own place in area
    // pixels would cut its position to whole pixels of the view and shift the laid-out row.
    const TContainer& made = *m_vContainers.back();
    Place(made);
    SetAnchor(made, false);
    // The newest container becomes the active box, which later window position notices colour as
    // selected.
    g_nActiveBoxId = int(key);
    ::PostMessageA(::GetParent(m_hWnd), WM_BOX_SELECTED, WPARAM(key), 0);
}

// Reverses Place: a box at 45 with a left bar and scroll 30 reports 45 + 30 + 25 = 100. The
// pointer is only compared until a container matches, so an unknown box is ignored.
void CVideoWindowDragArea::OnContainerMoved(CWindowAutomaticCloser* box) {
    for (const auto& c : m_vContainers) {
        if (static_cast<CWindowAutomaticCloser*>(c->wnd.get()) != box) continue;
        // The box's new place in the area: an arrow key tells it before the window follows.
        const RECT r = box->m_rcBox;
        // The video starts after the bar on the left or on top.
        const int x = r.left + m_nHPos + (c->side == kSideLeft ? kBar : 0);
        const int y = r.top + m_nVPos + (c->side == kSideTop ? kBar : 0);
        m_pModel->MoveWindowTo(c->key, ObserverId(), x, y);
        return;
    }
}

// Reports the scroll as a fraction of the range, so 250 of 2000 becomes 0.125; an empty range
// reports 0.
void CVideoWindowDragArea::ReportShowArea() {
    m_pModel->SetShowArea(ObserverId(), m_nHRange > 0 ? float(m_nHPos) / m_nHRange : 0.0f,
                          m_nVRange > 0 ? float(m_nVPos) / m_nVRange : 0.0f);
}

// One switch serves both directions because the horizontal scroll codes have the same values as
// the vertical ones. Codes not listed change nothing and report nothing.
void CVideoWindowDragArea::OnScroll(bool vertical, int code, int track) {
    int& pos = vertical ? m_nVPos : m_nHPos;
    const int range = vertical ? m_nVRange : m_nHRange, page = vertical ? kVPage : kHPage;
    switch (code) {
        case SB_LINEUP: pos -= 1; break;
        case SB_LINEDOWN: pos += 1; break;
        case SB_PAGEUP: pos -= page; break;
        case SB_PAGEDOWN: pos += page; break;
        case SB_THUMBPOSITION: pos = track; break;
        default: return;
    }
    pos = std::clamp(pos, 0, range);
    ReportShowArea();
}

void CVideoWindowDragArea::OnModelNotify(int id, const TMosaicNotify& n) {
    switch (id) {
        case kMosaicScaling: {
            // The factor 10 is divided out again below. A notice of 5000 gives 5, and with a
            // canvas factor of 4 the ranges become 2000 and 1500.
            const float f = n.nParam1 / 10000.0f * 10;
            if (f == 0) {
                NcLogError("window nTimes == 0 \n");
                return;
            }
            const float M = m_pModel->CanvasFactor();
            m_nHRange = int(f * M * kWidth / 10);
            m_nVRange = int(f * M * kHeight / 10);
            // Both ranges grow from the same factor in the ratio of the page sizes, so the width
            // test answers for the height too.
            if (kHPage >= m_nHRange) {
                m_nHPos = m_nVPos = 0;
                m_pModel->SetShowArea(ObserverId(), 0, 0);
            }
            ReportShowArea();
            for (const auto& c : m_vContainers) SetAnchor(*c, true);
            break;
        }
        case kMosaicWindowPos: {
            // A move that this area reported itself is not applied a second time.
            if (n.nParam2 == ObserverId()) break;
            const uint32_t key = uint32_t(n.nParam1);
            // All containers are recoloured, so that the one active before loses its highlight.
            for (const auto& c : m_vContainers) SetLook(*c, uint32_t(g_nActiveBoxId) == c->key);
            for (const auto& c : m_vContainers)
                if (c->key == key) Place(*c);
            break;
        }
        case kMosaicShowArea: {
            if (n.nParam3 == ObserverId()) break;
            // The notice carries ten-thousandths of the range: 1250 of a range of 2000 gives 250.
            // The positions must be set before Place, which subtracts them.
            m_nVPos = std::clamp(int(m_nVRange * (n.nParam2 / 10000.0)), 0, m_nVRange);
            m_nHPos = std::clamp(int(m_nHRange * (n.nParam1 / 10000.0)), 0, m_nHRange);
            for (const auto& c : m_vContainers) Place(*c);
            break;
        }
        // Creation gets a message of its own, so no child window is made while the notice queue is
        // being drained.
        case kMosaicAddSource:
            ::PostMessageA(m_hWnd, kWmCreateContainer, WPARAM(uint32_t(n.nParam1)), n.nParam2);
            break;
        default: break;
    }
}

// An overlay whose window has been destroyed is made anew first. Position and rectangle are
// refreshed when hiding as well; if the model gives no rectangle, the former one is kept.
void CVideoWindowDragArea::ShowComposite(bool show) {
    if (m_pComposite && !::IsWindow(m_pComposite->GetHWND())) {
        m_pComposite.reset();
        MakeComposite();
    }
    if (!m_pComposite || !::IsWindow(m_pComposite->GetHWND())) return;
    // The overlay is a popup and takes screen coordinates, so the area's origin is converted on
    // each call.
    POINT origin{0, 0};
    ::ClientToScreen(m_hWnd, &origin);
    ::SetWindowPos(m_pComposite->GetHWND(), HWND_TOP, origin.x, origin.y, kCompositeWidth, kCompositeHeight,
                   SWP_NOACTIVATE);
    int l = 0, t = 0, r = 0, b = 0;
    if (!m_pModel->GetMosaicOuterRect(true, &l, &t, &r, &b)) {
        NcLogError("获取区域失败 \n");
    } else {
        NcLogDebug("showComposite left %d top %d right=%d bottom %d \n", l, t, r, b);
        m_pComposite->SetCompositeRect(l, t, r, b);
    }
    ::ShowWindow(m_pComposite->GetHWND(), show ? SW_SHOWNOACTIVATE : SW_HIDE);
}

LRESULT CVideoWindowDragArea::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
    switch (uMsg) {
        case kWmModelNotify:
            m_notices.Drain([this](int id, const TMosaicNotify& n) { OnModelNotify(id, n); });
            return 0;
        case kWmCreateContainer: CreateContainer(uint32_t(wParam)); return 0;
        case WM_BOX_MOVED: OnContainerMoved(reinterpret_cast<CWindowAutomaticCloser*>(wParam)); return 0;
        case WM_BOX_PRESSED:
            for (const auto& c : m_vContainers) ::InvalidateRect(c->wnd->GetHWND(), nullptr, TRUE);
            return 0;
        case WM_HSCROLL: OnScroll(false, LOWORD(wParam), short(HIWORD(wParam))); return 0;
        case WM_VSCROLL: OnScroll(true, LOWORD(wParam), short(HIWORD(wParam))); return 0;
        case WM_NCLIB_DISC_OSP_NTY: CloseWith(0); return 0;
        // Only the windows go here; the container objects stay until the destructor, and the base
        // class still gets the message.
        case WM_DESTROY:
            for (auto& c : m_vContainers)
                if (c->wnd && ::IsWindow(c->wnd->GetHWND())) ::DestroyWindow(c->wnd->GetHWND());
            break;
        default: break;
    }
    return CDialogBase::HandleMessage(uMsg, wParam, lParam);
}
