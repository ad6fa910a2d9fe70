/*
 * Keeps the sources, scale and visible area of the mosaic editor and tells observers about changes
 * from a worker thread. Public calls change the state under m_mutex and post a message; Run takes
 * messages in order and Dispatch turns them into Update calls. m_qMutex guards the queue and the
 * observer list. Neither lock is held during Update, so an observer may call back into the model.
 * AddSources starts the chain: OnLayout places the windows, then each source is announced on its
 * own.
 */
#include "client/settings/virtual/video_drag_model.h"

#include <algorithm>
#include <atomic>
#include <numeric>
#include <string>

#include "compat/win32/win32_window.h"
#include "nvrlink/core/debug/nclib_log.h"

namespace {

// Atomic, so observers constructed on different threads still draw different numbers.
std::atomic<int> g_observerCounter{0};

struct TGridRow {
    int type;
    TMosaicGrid grid;
};
constexpr TGridRow kGrids[] = {
    {2, {1, 2}},  {3, {1, 3}},  {4, {1, 4}},  {5, {1, 5}},  {6, {1, 6}},  {7, {2, 2}},  {8, {2, 3}},  {9, {6, 2}},
    {32, {2, 1}}, {33, {3, 1}}, {34, {4, 1}}, {35, {5, 1}}, {36, {6, 1}}, {37, {3, 2}}, {38, {1, 8}},
};

// The scale steps and canvas factor the layout step chooses by mosaic type.
struct TStepRow {
    std::initializer_list<int> types;
    float first;
    float factor;
};
// Types without a row here, such as 4 or 37, keep the scale steps already in place.
const TStepRow kStepRows[] = {
    {{2, 7, 32}, 0.25f, 4}, {{3, 33}, 0.15f, 6}, {{9}, 0.1f, 4}, {{34, 35}, 0.1f, 10}, {{36}, 0.1f, 13},
};
constexpr float kCommonSteps[] = {0.4f, 0.5f, 0.8f, 1.0f};
// The first row of windows starts this far down the canvas, not at its top edge.
constexpr int kCanvasTop = 500;
constexpr float kWideCanvasFactor = 13.0f;

int ToInt10000(float v) { return int(v * 10000.0f); }

}  // namespace

// Ids repeat after 1000 observers: the 1000th gets 0 and the 1001st gets 1 again.
CVideoDragPixelMgrObserver::CVideoDragPixelMgrObserver() : m_nObserverId(++g_observerCounter % 1000) {}

CVideoDragPixelMgrSubject::CVideoDragPixelMgrSubject(uint16_t targetWidth, uint16_t targetHeight)
    : wTargetWidth(targetWidth), wTargetHeight(targetHeight) {
    // The list begins with 0.1, which OnLayout takes as the first scale for a type without a row
    // in kStepRows.
    for (int i = 0; i < 5; ++i) {
        m_vScaleSteps.push_back(0.1f);
        m_vScaleSteps.insert(m_vScaleSteps.end(), std::begin(kCommonSteps), std::end(kCommonSteps));
    }
}

// The worker uses the members of this object, and destroying a std::thread that is still joinable
// ends the program, so it is joined first.
CVideoDragPixelMgrSubject::~CVideoDragPixelMgrSubject() { StopThread(); }

// A second call while the worker exists starts nothing and returns true; false means the system
// could not create the thread. Messages posted before the start wait in the queue.
bool CVideoDragPixelMgrSubject::StartThread() {
    if (m_thread.joinable()) return true;
    try {
        m_thread = std::thread([this] { Run(); });
    } catch (...) {
        return false;
    }
    return true;
}

// The quit message joins the end of the queue, so everything posted before it is still dispatched.
// An observer must not call this from Update, because the worker cannot join itself.
void CVideoDragPixelMgrSubject::StopThread() {
    if (!m_thread.joinable()) return;
    {
        std::lock_guard<std::mutex> g(m_qMutex);
        m_queue.push_back({0, 0, 0, true});
    }
    m_qCond.notify_one();
    m_thread.join();
}

// The list stores the bare pointer, so the observer must stay alive for as long as the worker may
// notify it.
void CVideoDragPixelMgrSubject::AttachObserver(CVideoDragPixelMgrObserver* observer) {
    std::lock_guard<std::mutex> g(m_qMutex);
    m_vObservers.push_back(observer);
    Attach(observer);
}

void CVideoDragPixelMgrSubject::Post(int id, int wp, int lp) {
    {
        std::lock_guard<std::mutex> g(m_qMutex);
        m_queue.push_back({id, wp, lp, false});
    }
    m_qCond.notify_one();
}

void CVideoDragPixelMgrSubject::Run() {
    NcLogDebug("s_VideoDragMsgHander In \n");
    for (;;) {
        TMsg m;
        {
            std::unique_lock<std::mutex> l(m_qMutex);
            // The predicate covers spurious wakeups and messages posted before the wait began.
            m_qCond.wait(l, [this] { return !m_queue.empty(); });
            m = m_queue.front();
            m_queue.pop_front();
        }
        if (m.quit) break;
        Dispatch(m);
    }
    NcLogDebug("S_VideoDragMsgHander out \n");
}

void CVideoDragPixelMgrSubject::NotifyAll(int id, int p1, int p2, int p3) {
    // Working on a copy lets an observer post or attach others during its Update; one attached
    // meanwhile gets the next notice. The notice lives on this stack frame, so an observer that
    // needs it later must copy it, as CMosaicNoticeQueue does.
    std::vector<CVideoDragPixelMgrObserver*> observers;
    {
        std::lock_guard<std::mutex> g(m_qMutex);
        observers = m_vObservers;
    }
    TMosaicNotify n{p1, p2, p3};
    for (CVideoDragPixelMgrObserver* o : observers) o->Update(id, &n);
}

void CVideoDragPixelMgrSubject::Dispatch(const TMsg& m) {
    switch (m.id) {
        case kMosaicScaling:
            NcLogDebug("OnScalingChange wp = %d  lp = %d \n", m.wp, m.lp);
            NotifyAll(kMosaicScaling, m.wp, m.lp, 0);
            break;
        case kMosaicWindowPos:
            NcLogDebug("OnWindowPosChange wp = %d lp = %d \n", m.wp, m.lp);
            NotifyAll(kMosaicWindowPos, m.wp, m.lp, 0);
            break;
        // The position is read when the message is handled, not when it was posted, so several
        // queued moves all report the latest one. The sender travels in wp and becomes the third
        // value of the notice.
        case kMosaicShowArea: {
            NcLogDebug("OnWindowShowAreaChange wp = %d lp = %d\n", m.wp, m.lp);
            float x, y;
            {
                std::lock_guard<std::mutex> g(m_mutex);
                x = m_fShowX, y = m_fShowY;
            }
            NotifyAll(kMosaicShowArea, ToInt10000(x), ToInt10000(y), m.wp);
            break;
        }
        case kMosaicAddSource: OnAddVideoSource(uint32_t(m.wp)); break;
        case kMosaicLayout: OnLayout(m.wp); break;
        default: break;
    }
}

void CVideoDragPixelMgrSubject::SetScale(int sender, float scale) {
    float y;
    {
        std::lock_guard<std::mutex> g(m_mutex);
        m_fScale = scale;
        y = m_fShowY;
    }
    // The scaling message has the value in wp and the sender in lp, while the area message has
    // them the other way round. The area follows so that observers apply it at the new scale.
    Post(kMosaicScaling, ToInt10000(scale), sender);
    Post(kMosaicShowArea, sender, ToInt10000(y));
}

void CVideoDragPixelMgrSubject::SetShowArea(int sender, float fx, float fy) {
    // The whole call is dropped, not clamped: (1.2, 0.5) changes neither coordinate and posts
    // nothing.
    if (fx > 1.0f || fy > 1.0f) return;
    {
        std::lock_guard<std::mutex> g(m_mutex);
        m_fShowX = fx;
        m_fShowY = fy;
    }
    Post(kMosaicShowArea, sender, ToInt10000(fy));
}

// Sources are appended, so those of an earlier call still count when OnLayout compares their
// number with the grid. The top byte of the key is the position: 0x02010200 goes to position 2.
// The first source gets z-order 1, the front.
void CVideoDragPixelMgrSubject::AddSources(uint8_t type, const std::vector<TMosaicSource>& sources) {
    {
        std::lock_guard<std::mutex> g(m_mutex);
        byMosaicType = type;
        for (size_t i = 0; i < sources.size(); ++i) {
            TDragWindowInfo w;
            w.wShowWidth = sources[i].wWidth;
            w.nWidth = sources[i].wWidth;
            w.wShowHeight = sources[i].wHeight;
            w.nHeight = sources[i].wHeight;
            w.dwKey = sources[i].dwKey;
            w.nPosition = int(sources[i].dwKey >> 24);
            w.nZOrder = int(i) + 1;
            m_vSources.push_back(w);
        }
    }
    Post(kMosaicLayout, type, 0);
}

// The caller must hold m_mutex and drop the pointer before releasing it, since adding a source can
// move the vector's elements.
TDragWindowInfo* CVideoDragPixelMgrSubject::Find(uint32_t key) {
    for (TDragWindowInfo& w : m_vSources)
        if (w.dwKey == key) return &w;
    return nullptr;
}

// Runs on the worker. Every cell is as large as the widest and the tallest source, so smaller ones
// leave gaps. With four 704 x 576 sources in a 2 x 2 grid, position 3 is column 0, row 1: its
// corner is (0, 1076) and its anchor (352, 1364).
void CVideoDragPixelMgrSubject::OnLayout(int type) {
    std::vector<uint32_t> keys;
    float first;
    {
        std::lock_guard<std::mutex> g(m_mutex);
        int maxW = 0, maxH = 0;
        for (const TDragWindowInfo& w : m_vSources) {
            maxW = std::max<int>(maxW, w.wShowWidth);
            maxH = std::max<int>(maxH, w.wShowHeight);
        }
        NcLogDebug("最大分辨率 (%d, %d) \n", maxW, maxH);
        const TMosaicGrid grid = GetGrid(type);
        const int n = int(m_vSources.size());
        if (grid.cols * grid.rows != n) {
            NcLogError("选择视频源的个数 和 选择的拼接类型不匹配 \n");
            return;
        }
        TDragWindowInfo* last = nullptr;
        // There are as many positions as sources, so two sources sharing one leave another empty,
        // and the layout ends without telling the observers.
        for (int p = 1; p <= n; ++p) {
            TDragWindowInfo* w = nullptr;
            for (TDragWindowInfo& s : m_vSources)
                if (s.nPosition == p) {
                    w = &s;
                    break;
                }
            if (!w) {
                NcLogError("ptDragWindowInfo == NULL \n");
                return;
            }
            const int col = (p - 1) % grid.cols, row = (p - 1) / grid.cols;
            w->nX = col * maxW;
            w->nY = row * maxH + kCanvasTop;
            w->nAnchorX = w->nX + maxW / 2;
            w->nAnchorY = w->nY + maxH / 2;
            last = w;
        }
        // The last position is the bottom right cell, so it shows how far the layout reaches. The
        // factor set here lasts only for types without a row in kStepRows; the loop below
        // overwrites it for the others.
        if (last && ((last->nX + last->nWidth) / 10 >= kBaseWidth || (last->nY + last->nHeight) / 10 >= kBaseHeight))
            m_fCanvasFactor = kWideCanvasFactor;
        for (const TStepRow& r : kStepRows)
            if (std::find(r.types.begin(), r.types.end(), type) != r.types.end()) {
                m_vScaleSteps.assign(1, r.first);
                m_vScaleSteps.insert(m_vScaleSteps.end(), std::begin(kCommonSteps), std::end(kCommonSteps));
                m_fCanvasFactor = r.factor;
            }
        m_fScale = m_vScaleSteps.front();
        first = m_fScale;
        for (const TDragWindowInfo& w : m_vSources) keys.push_back(w.dwKey);
    }
    // The lock is released by now, because observers that ask for the scale or a source would
    // otherwise block on it. They hear of the scale, then of the layout, and the posted sources
    // follow once this call has returned.
    NotifyAll(kMosaicScaling, ToInt10000(first), 0, 0);
    // A layout of no type is a fault of the stored mosaic, told once for every observer.
    if (type == 0) NcLogError("数据有误，请重新设置 \n %s  line %s", __FILE__, std::to_string(__LINE__).c_str());
    NotifyAll(kMosaicLayout, type, 0, 0);
    for (uint32_t k : keys) Post(kMosaicAddSource, int(k), int(k >> 24));
}

// The source is looked up by key again, as the list may have changed while the message was queued.
// The shown size becomes the base size from which ChangeResolution counts.
void CVideoDragPixelMgrSubject::OnAddVideoSource(uint32_t key) {
    NcLogDebug("OnAddVideoSource in\n");
    int position;
    {
        std::lock_guard<std::mutex> g(m_mutex);
        TDragWindowInfo* w = Find(key);
        if (!w) {
            NcLogError("OnAddVideoSource !ptDragWindowInfo\n");
            return;
        }
        w->nWidth = w->wShowWidth;
        w->nHeight = w->wShowHeight;
        position = w->nPosition;
    }
    NotifyAll(kMosaicAddSource, int(key), position, 0);
}

// Turns a point on the scaled canvas into canvas coordinates, then into those of the base size. At
// scale 0.5, ax 100 is about 200 on the canvas; if the window is shown at twice its base width, nX
// becomes about 100. The 64-bit product avoids overflow, and the lower bound of 1 avoids a
// division by zero.
void CVideoDragPixelMgrSubject::MoveWindowTo(uint32_t key, int sender, int ax, int ay) {
    {
        std::lock_guard<std::mutex> g(m_mutex);
        TDragWindowInfo* w = Find(key);
        if (!w || w->wShowWidth == 0 || w->wShowHeight == 0) return;
        const int W = int(kBaseWidth * m_fCanvasFactor), H = int(kBaseHeight * m_fCanvasFactor);
        const int sw = std::max(1, int(W * m_fScale)), sh = std::max(1, int(H * m_fScale));
        w->nY = int((int64_t(H) * ay / sh) * w->nHeight / w->wShowHeight);
        w->nX = int((int64_t(W) * ax / sw) * w->nWidth / w->wShowWidth);
    }
    // BringToFront takes m_mutex itself, so it has to come after the block above; std::mutex
    // cannot be locked twice by one thread.
    BringToFront(key);
    Post(kMosaicWindowPos, int(key), sender);
}

void CVideoDragPixelMgrSubject::BringToFront(uint32_t key) {
    std::lock_guard<std::mutex> g(m_mutex);
    TDragWindowInfo* w = Find(key);
    if (!w || w->nZOrder == 1) return;
    const int r = std::min<int>(w->nZOrder, int(m_vSources.size()));
    // Going down from the old place moves each window once into a number just vacated. Raising the
    // third of four turns 2 into 3 and 1 into 2, then the raised window takes 1 and the fourth
    // stays 4. Counting upwards would meet the same window again.
    for (int k = r - 1; k >= 1; --k)
        for (TDragWindowInfo& s : m_vSources)
            if (s.nZOrder == k && &s != w) {
                s.nZOrder = k + 1;
                break;
            }
    w->nZOrder = 1;
}

void CVideoDragPixelMgrSubject::ChangeResolution(uint32_t key, int step) {
    std::vector<uint32_t> keys;
    float scale;
    {
        std::lock_guard<std::mutex> g(m_mutex);
        TDragWindowInfo* w = Find(key);
        if (!w || w->nWidth <= 0 || w->nHeight <= 0) return;
        // Steps are multiples of the reduced ratio, so the proportions stay exact: 704 x 576 has
        // the divisor 64 and the ratio 11 to 9, and step 2 gives 726 x 594. They count from the
        // base size, so repeating a step does not add up.
        const int g2 = std::gcd(w->nWidth, w->nHeight);
        w->wShowWidth = uint16_t(w->nWidth + step * (w->nWidth / g2));
        w->wShowHeight = uint16_t(w->nHeight + step * (w->nHeight / g2));
        for (const TDragWindowInfo& s : m_vSources) keys.push_back(s.dwKey);
        scale = m_fScale;
    }
    for (uint32_t k : keys) Post(kMosaicWindowPos, int(k), 0);
    // The scale is unchanged; setting it again makes observers refresh scaling and visible area
    // after the window positions.
    SetScale(0, scale);
}

// Hands out a copy, which stays valid after the lock is released. A null out just asks whether the
// key exists, and on false out is left as it was.
bool CVideoDragPixelMgrSubject::FindByKey(uint32_t key, TDragWindowInfo* out) const {
    std::lock_guard<std::mutex> g(m_mutex);
    for (const TDragWindowInfo& w : m_vSources)
        if (w.dwKey == key) {
            if (out) *out = w;
            return true;
        }
    return false;
}

bool CVideoDragPixelMgrSubject::FindByPosition(int position, TDragWindowInfo* out) const {
    std::lock_guard<std::mutex> g(m_mutex);
    for (const TDragWindowInfo& w : m_vSources)
        if (w.nPosition == position) {
            if (out) *out = w;
            return true;
        }
    return false;
}

std::vector<TDragWindowInfo> CVideoDragPixelMgrSubject::Sources() const {
    std::lock_guard<std::mutex> g(m_mutex);
    return m_vSources;
}

// An unknown type, 0 included, counts as a single cell, so OnLayout accepts it with exactly one
// source.
TMosaicGrid CVideoDragPixelMgrSubject::GetGrid(int type) {
    for (const TGridRow& r : kGrids)
        if (r.type == type) return r.grid;
    return {1, 1};
}

// This is the source added first, whatever its position. The four pointers must not be null, and
// they are written only when true is returned.
bool CVideoDragPixelMgrSubject::GetFirstSource(int* w, int* h, int* showW, int* showH) const {
    std::lock_guard<std::mutex> g(m_mutex);
    if (m_vSources.empty()) return false;
    const TDragWindowInfo& s = m_vSources.front();
    *w = s.nWidth, *h = s.nHeight, *showW = s.wShowWidth, *showH = s.wShowHeight;
    return true;
}

float CVideoDragPixelMgrSubject::Scale() const { return Locked(m_fScale); }
float CVideoDragPixelMgrSubject::ShowX() const { return Locked(m_fShowX); }
float CVideoDragPixelMgrSubject::ShowY() const { return Locked(m_fShowY); }
float CVideoDragPixelMgrSubject::CanvasFactor() const { return Locked(m_fCanvasFactor); }
// The steps are returned as a copy, so a caller's list does not change when OnLayout replaces
// them.
std::vector<float> CVideoDragPixelMgrSubject::ScaleSteps() const { return Locked(m_vScaleSteps); }

void CMosaicNoticeQueue::Push(HWND wnd, UINT msg, int id, const TMosaicNotify& notice) {
    {
        std::lock_guard<std::mutex> g(m_mutex);
        // The notice is stored before the message is posted, so the window finds it when the
        // message arrives. The message itself carries no data, and a notice for a window that no
        // longer exists stays in the queue.
        m_pending.emplace_back(id, notice);
    }
    if (::IsWindow(wnd)) ::PostMessageA(wnd, msg, 0, 0);
}
