/*
 * Turns the mosaic editor's control events into calls on the model and the model's notifications
 * into changes of the overview map, its view box, markers and labels. Update runs on the model's
 * worker thread and only queues a notice; kWmModelNotify then drains the queue on the window's own
 * thread. InitWindow starts the worker and attaches the observers, a timer set at the first show
 * hands over the sources, and OnDestroy stops the worker. Apply computes the areas and sends them
 * to the NVR; Preview applies first and stops if they were refused.
 */
#include "client/settings/virtual/video_pixel_mosaic.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <numeric>

#include "client/liveview/mosaic_host_wnds.h"
#include "client/settings/virtual/video_drag_area.h"
#include "client/settings/virtual/video_window_drag_area.h"
#include "client/uikit/drag_windows.h"
#include "client/uikit/client_notify.h"
#include "client/uikit/lang_str.h"
#include "nvrlink/core/debug/nclib_log.h"
#include "nvrlink/core/nclib_wm.h"

namespace {

constexpr UINT kWmModelNotify = WM_USER + 0x2305;  // a notification of the model is waiting
// Carries the key of the chosen source in wParam.
constexpr UINT kWmSourceSelected = 1058;
constexpr int kCaption = 10732;
constexpr int kTextPreviewOff = 11736;
constexpr DWORD kMarkerNormal = 0xFF83868D;
constexpr DWORD kMarkerSelected = 0xFF2AA1D3;
constexpr int kMarkerSize = 10;
// The highest slider position, so the slider has five stops, 0 to 4.
constexpr int kScaleSlots = 4;
constexpr DWORD kPopupStyle = WS_POPUP | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_DLGFRAME;

struct TFillOption {
    const char* name;
    uint8_t mode;
};
constexpr TFillOption kFillOptions[] = {
    {"Radio_AutoCutting", kFillAutoCut}, {"Radio_Scaling", kFillScaling}, {"Radio_CoverFullScreen", kFillCover}};

struct TArrow {
    const char* name;
    UINT key;
    int dx, dy;
};
// Serves both ways: OnKeyDown goes from key to direction, and Step finds the key again from the
// direction.
constexpr TArrow kArrows[] = {
    {"BTN_UP", VK_UP, 0, -1}, {"BTN_DOWN", VK_DOWN, 0, 1}, {"BTN_LEFT", VK_LEFT, -1, 0}, {"BTN_RIGHT", VK_RIGHT, 1, 0}};

// PlaceMarker recognises markers by the nine characters of this prefix, so the two must change
// together.
std::string MarkerName(int position) { return "DragCtrl_" + std::to_string(position); }

}  // namespace

CVideoPixelMosaic::CVideoPixelMosaic(uint16_t targetWidth, uint16_t targetHeight, TMosaicEditorEnv env)
    : m_env(std::move(env)), m_pModel(std::make_unique<CVideoDragPixelMgrSubject>(targetWidth, targetHeight)) {
    using namespace uinotify;
    On(kBnClick, "btnclose", [this](TNotifyUI&) { CloseWith(2); });
    On(kBnClick, "BUTTON_MOSAIC", [this](TNotifyUI&) { Apply(); });
    // The value is held at the slider's maximum, and the step is applied here without relying on a
    // value-changed event.
    On(kBnClick, "BUTTON_RESOLUTION_ADD", [this](TNotifyUI&) {
        if (auto* s = Ctl<CSliderUI>("Slider_ChangeResolution"))
            s->SetValue(std::min(s->GetValue() + 1, s->GetMaxValue()));
        ApplyResolutionStep();
    });
    On(kBnClick, "BUTTON_RESOLUTION_SUB", [this](TNotifyUI&) {
        if (auto* s = Ctl<CSliderUI>("Slider_ChangeResolution"))
            s->SetValue(std::max(s->GetValue() - 1, s->GetMinValue()));
        ApplyResolutionStep();
    });
    for (const TArrow& a : kArrows) {
        const int dx = a.dx, dy = a.dy;
        On(kBnClick, a.name, [this, dx, dy](TNotifyUI&) { Step(dx, dy); });
    }
    // The areas are computed again before the composite appears, so it shows the places as they
    // are now.
    On(kBnClick, "BTN_Cropped_picture", [this](TNotifyUI&) {
        m_pModel->CalcMosaicAreas(m_env.devInfo, m_env.connected);
        m_bCropShown = true;
        if (m_pDragWnd) m_pDragWnd->ShowComposite(true);
    });
    On(kBnClick, "BTN_Cropped_picture_Close", [this](TNotifyUI&) {
        m_bCropShown = false;
        if (m_pDragWnd) m_pDragWnd->ShowComposite(false);
    });
    On(kBnClick, "BTN_PREVIEW", [this](TNotifyUI&) { Preview(); });
    for (const TFillOption& f : kFillOptions) {
        const uint8_t mode = f.mode;
        On(kBnClick, f.name, [this, mode](TNotifyUI&) { m_pModel->byFillMode = mode; });
        // An option chosen by the keyboard or by its text selects without a click.
        On(kOpnSelectchanged, f.name, [this, mode](TNotifyUI& m) {
            if (auto* o = dynamic_cast<COptionUI*>(m.pSender); o && o->IsSelected()) m_pModel->byFillMode = mode;
        });
    }
    // The position is an index into the model's scale steps. Positions beyond the end of that list
    // do nothing.
    On(kSnValuechanged, "Slider_Windowscaling", [this](TNotifyUI& m) {
        auto* s = dynamic_cast<CSliderUI*>(m.pSender);
        const std::vector<float> steps = m_pModel->ScaleSteps();
        if (s && s->GetValue() >= 0 && size_t(s->GetValue()) < steps.size())
            m_pModel->SetScale(ObserverId(), steps[size_t(s->GetValue())]);
    });
    On(kSnValuechanged, "Slider_ChangeResolution", [this](TNotifyUI&) { ApplyResolutionStep(); });
    // The event brings the view box's offset in map pixels, and the model takes fractions: 50 on a
    // map 200 wide becomes 0.25. The lower bound of 1 prevents a division by zero on a map without
    // size. Passing the observer id lets OnModelNotify recognise the echo of this change.
    On(kDragareaevent, "NavDragSubArea_name", [this](TNotifyUI& m) {
        CControlUI* map = m_PaintManager.FindControl("Ver_NavArea");
        if (!map) return;
        const RECT r = map->GetPos();
        const int w = std::max(1, int(r.right - r.left)), h = std::max(1, int(r.bottom - r.top));
        m_pModel->SetShowArea(ObserverId(), float(int(m.wParam)) / w, float(int(m.lParam)) / h);
    });
}

// The worker has to end before the members go, since Update pushes into m_notices from that
// thread. OnDestroy stops it as well, so StopThread must bear a second call.
CVideoPixelMosaic::~CVideoPixelMosaic() { m_pModel->StopThread(); }

CControlUI* CVideoPixelMosaic::CreateControl(const char* cls) {
    // Only the first letter of the class name decides. The drag area is remembered because
    // InitWindow later gives it the window to host.
    if (cls && cls[0] == 'V') {
        m_pDragArea = new CVideoDragAreaCtrl;
        return m_pDragArea;
    }
    if (cls && cls[0] == 'N') return new CDragAreaUI;
    return CDialogBase::CreateControl(cls);
}

void CVideoPixelMosaic::InitWindow() {
    const uint8_t ins = m_env.byNvrIndex;
    // With an instance outside 1 to 128, or an NVR out of reach, none of the setup below happens:
    // no registration, drag window or worker.
    if (ins < 1 || ins > 128 || !m_env.connected || !m_env.connected()) return;
    if (m_env.registerWnd) {
        m_env.registerWnd(m_hWnd, true);
        m_bRegistered = true;
    }
    if (auto* box = dynamic_cast<CDragAreaUI*>(m_PaintManager.FindControl("NavDragSubArea_name"))) box->SetOwner(this);
    m_pDragWnd = std::make_unique<CVideoWindowDragArea>(m_pModel.get(), m_env.center);
    if (!m_pDragWnd->Create(m_hWnd, "VideoWindowDragArea", WS_CHILD | WS_VISIBLE | WS_HSCROLL | WS_VSCROLL, 0, 0, 0,
                            CVideoWindowDragArea::kWidth, CVideoWindowDragArea::kHeight)) {
        // Dropping the failed window leaves the pointer null, which is what the other methods test
        // before using it.
        m_pDragWnd.reset();
    } else if (m_pDragArea) {
        m_pDragArea->SetHostedWnd(m_pDragWnd->GetHWND());
        // Setting the present position again runs the control's placement once more, now that it
        // has a window to host.
        m_pDragArea->SetPos(m_pDragArea->GetPos());
    }
    if (auto* s = Ctl<CSliderUI>("Slider_Windowscaling")) {
        s->SetMinValue(0);
        s->SetMaxValue(kScaleSlots);
        s->SetValue(0);
    }
    // The observers are attached before the hand-over timer adds any source, so they hear of each
    // one. A failed start is only logged and the setup goes on.
    if (!m_pModel->StartThread()) NcLogError("初始化 SubJect 失败  请重新打开  \n");
    m_pModel->AttachObserver(this);
    if (m_pDragWnd) m_pModel->AttachObserver(m_pDragWnd.get());
    m_pModel->byNvrIndex = ins;
    if (auto* o = Ctl<COptionUI>("Radio_Scaling")) o->Selected(true);
    m_pModel->byFillMode = kFillScaling;
}

LRESULT CVideoPixelMosaic::OnShowWindow(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
    // Only the first show sets the timer, so hiding and showing the window doesn't add the sources
    // again.
    if (wParam && m_bFirstShow) {
        m_bFirstShow = false;
        ::SetTimer(m_hWnd, kTimerHandOver, kHandOverMs, nullptr);
    }
    return CDialogBase::OnShowWindow(uMsg, wParam, lParam, bHandled);
}

LRESULT CVideoPixelMosaic::OnTimer(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
    if (wParam != kTimerHandOver) {
        bHandled = FALSE;
        return CDialogBase::OnTimer(uMsg, wParam, lParam, bHandled);
    }
    ::KillTimer(m_hWnd, kTimerHandOver);
    // The timer was stopped just above because Windows timers repeat; left running, it would hand
    // the sources over at each tick. The type is stored before the sources that are laid out by
    // it.
    m_pModel->byMosaicType = m_byMosaicType;
    m_pModel->AddSources(m_byMosaicType, m_vSources);
    return 0;
}

LRESULT CVideoPixelMosaic::OnKeyDown(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
    for (const TArrow& a : kArrows)
        if (wParam == a.key) {
            Step(a.dx, a.dy);
            return 0;
        }
    return CDialogBase::OnKeyDown(uMsg, wParam, lParam, bHandled);
}

LRESULT CVideoPixelMosaic::OnDestroy(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
    ::KillTimer(m_hWnd, kTimerHandOver);
    // The worker ends first, so no further notice is posted to a window that is being destroyed.
    m_pModel->StopThread();
    if (m_bRegistered && m_env.registerWnd) m_env.registerWnd(m_hWnd, false);
    m_bRegistered = false;
    return CDialogBase::OnDestroy(uMsg, wParam, lParam, bHandled);
}

LRESULT CVideoPixelMosaic::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
    switch (uMsg) {
        case kWmModelNotify:
            // One drain may take several queued notices; the messages posted for the later ones
            // then find an empty queue and do nothing.
            m_notices.Drain([this](int id, const TMosaicNotify& n) { OnModelNotify(id, n); });
            return 0;
        case kWmSourceSelected: Select(uint32_t(wParam)); return 0;
        case WM_NCLIB_DISC_OSP_NTY:
            // Bits 16 to 23 of wParam hold the NVR instance, and the loss of another NVR leaves
            // the editor open.
            if (uint8_t(wParam >> 16) == m_env.byNvrIndex) CloseWith(2);
            break;
        case WM_CLOSE:
            if (m_pDragWnd && ::IsWindow(m_pDragWnd->GetHWND())) ::PostMessageA(m_pDragWnd->GetHWND(), WM_CLOSE, 0, 0);
            // A show message that arrives during the closing must not start the hand-over.
            m_bFirstShow = false;
            break;
        case WM_LBUTTONDBLCLK: SetShown("mask_video", false); break;
        case WM_RBUTTONUP: SetShown("mask_video", true); break;
        default: break;
    }
    return CDialogBase::HandleMessage(uMsg, wParam, lParam);
}

// The queue keeps its own copy of the values, so the notice need only live as long as this call.
void CVideoPixelMosaic::Update(int id, const TMosaicNotify* notify) {
    m_notices.Push(m_hWnd, kWmModelNotify, id, *notify);
}

void CVideoPixelMosaic::OnModelNotify(int id, const TMosaicNotify& n) {
    switch (id) {
        case kMosaicScaling: {
            // Fractions travel as integers multiplied by 10000: 2500 is a scale of 0.25 and is
            // shown as 25%.
            const float s = n.nParam1 / 10000.0f;
            SizeViewportBox(s);
            char text[16];
            std::snprintf(text, sizeof(text), "%d%%", int(s * 100));
            SetTextOf("LABEL_SHOWSCALING_DRAGAREA", text);
            break;
        }
        case kMosaicWindowPos: {
            PlaceMarker(uint32_t(n.nParam1));
            // The arrow buttons become usable with the first position notice.
            for (const TArrow& a : kArrows)
                if (CControlUI* b = m_PaintManager.FindControl(a.name)) b->SetEnabled(true);
            break;
        }
        case kMosaicShowArea:
            // When the change came from this window, the box is already where the user dragged it,
            // so the echo is ignored.
            if (n.nParam3 != ObserverId()) MoveViewportBox(n.nParam1 / 10000.0f, n.nParam2 / 10000.0f);
            break;
        case kMosaicAddSource: {
            auto* map = dynamic_cast<CContainerUI*>(m_PaintManager.FindControl("Ver_NavArea"));
            if (map) {
                auto* marker = new CLabelUI;
                marker->SetName(MarkerName(n.nParam2).c_str());
                marker->SetText("...");
                // The key passes through uint32_t so that a set top bit isn't sign-extended in a
                // 64-bit tag, which would make the comparison in PlaceMarker fail.
                marker->SetTag(UINT_PTR(uint32_t(n.nParam1)));
                marker->SetFloat(true);
                marker->SetBkColor(kMarkerNormal);
                marker->SetBorderColor(kMarkerNormal);
                const RECT r = map->GetPos();
                map->AddAt(marker, 0);
                marker->SetFixedWidth(kMarkerSize);
                marker->SetFixedHeight(kMarkerSize);
                marker->SetPos(RECT{r.left, r.top, r.left + kMarkerSize, r.top + kMarkerSize});
                PlaceMarker(uint32_t(n.nParam1));
            }
            // Refreshes the plus and minus buttons and, if a source is selected, sends its step to
            // the model again.
            ApplyResolutionStep();
            break;
        }
        default: break;
    }
}

void CVideoPixelMosaic::SizeViewportBox(float s) {
    CControlUI* map = m_PaintManager.FindControl("Ver_NavArea");
    CControlUI* box = m_PaintManager.FindControl("NavDragSubArea_name");
    int w, h, sw, sh;
    if (!map || !box || s <= 0 || !m_pModel->GetFirstSource(&w, &h, &sw, &sh) || w <= 0 || h <= 0) return;
    const RECT m = map->GetPos();
    const float f = m_pModel->CanvasFactor();
    const int mw = m.right - m.left, mh = m.bottom - m.top;
    // The box covers the shown share of the canvas, which shrinks as the scale grows. With a
    // source at its own width, a canvas factor of 10 and a scale of 0.25, a map 200 wide gives 200
    // / 2.5 = 80. The result never exceeds the map.
    const int bw = std::min(mw, int(mw * (float(sw) / w) / (f * s)));
    const int bh = std::min(mh, int(mh * (float(sh) / h) / (f * s)));
    const RECT b = box->GetPos();
    box->SetPos(RECT{b.left, b.top, b.left + bw, b.top + bh});
}

void CVideoPixelMosaic::MoveViewportBox(float fx, float fy) {
    CControlUI* map = m_PaintManager.FindControl("Ver_NavArea");
    CControlUI* box = m_PaintManager.FindControl("NavDragSubArea_name");
    if (!map || !box) return;
    const RECT m = map->GetPos(), b = box->GetPos();
    const int bw = b.right - b.left, bh = b.bottom - b.top;
    // The far edges are limited and the near ones derived from them, so the box keeps its size at
    // the border. On a map from 0 to 200, a box 80 wide at 0.75 would end at 230; it ends at 200
    // and starts at 120.
    const int right = std::min(int(m.right), int(m.left + (m.right - m.left) * fx) + bw);
    const int bottom = std::min(int(m.bottom), int(m.top + (m.bottom - m.top) * fy) + bh);
    box->SetPos(RECT{right - bw, bottom - bh, right, bottom});
}

void CVideoPixelMosaic::PlaceMarker(uint32_t key) {
    auto* map = dynamic_cast<CContainerUI*>(m_PaintManager.FindControl("Ver_NavArea"));
    TDragWindowInfo w;
    // The source's own size is a divisor below, so a source without one gets no place.
    if (!map || !m_pModel->FindByKey(key, &w) || w.nWidth <= 0 || w.nHeight <= 0) return;
    const RECT m = map->GetPos();
    const int W = m_pModel->CanvasWidth(), H = m_pModel->CanvasHeight();
    const int mw = m.right - m.left, mh = m.bottom - m.top;
    for (int i = 0; i < map->GetCount(); ++i) {
        CControlUI* c = map->GetItemAt(i);
        // The map has other children too, such as the view box; only markers are touched.
        if (std::strncmp(c->GetName().GetData(), "DragCtrl_", 9) != 0) continue;
        // Each marker is recoloured, which also removes the highlight from the one selected
        // before, but only the marker with this key is moved.
        const bool mine = c->GetTag() == key;
        c->SetBkColor(mine ? kMarkerSelected : kMarkerNormal);
        c->SetBorderColor(mine ? kMarkerSelected : kMarkerNormal);
        if (!mine) continue;
        // The offset is first scaled by shown size over own size and then by map over canvas. With
        // a map 200 wide, nX 1000, own width 2000, shown width 1800 and canvas 10000, x is 18. The
        // product is formed in 64 bits because it can exceed an int.
        const int x = int(int64_t(mw) * w.nX * w.wShowWidth / w.nWidth / W);
        const int y = int(int64_t(mh) * w.nY * w.wShowHeight / w.nHeight / H);
        // A source too small for the map still gets a marker of one pixel.
        const int cw = std::max(1, mw * w.wShowWidth / W), ch = std::max(1, mh * w.wShowHeight / H);
        // Kept as the marker's fixed place too: the map lays its floating children out again
        // from that whenever it is laid out itself.
        c->SetFixedXY(SIZE{x, y});
        c->SetFixedWidth(cw);
        c->SetFixedHeight(ch);
        c->SetPos(RECT{m.left + x, m.top + y, m.left + x + cw, m.top + y + ch});
    }
}

void CVideoPixelMosaic::Select(uint32_t key) {
    // Stored first, because SetUpResolutionSlider looks the source up by this member.
    m_dwSelected = key;
    SetUpResolutionSlider();
    PlaceMarker(key);
}

void CVideoPixelMosaic::SetUpResolutionSlider() {
    auto* s = Ctl<CSliderUI>("Slider_ChangeResolution");
    TDragWindowInfo w;
    if (!s || !m_pModel->FindByKey(m_dwSelected, &w) || w.nWidth <= 0 || w.nHeight <= 0) return;
    // One step changes the size by the smallest whole-pixel unit that keeps the aspect ratio, and
    // k is how many such units fit in 10 percent. For 1920 x 1080 the gcd is 120, the unit is 16 x
    // 9 and k is min(192 / 16, 108 / 9) = 12.
    const int g = std::gcd(w.nWidth, w.nHeight), uw = w.nWidth / g, uh = w.nHeight / g;
    const int k = std::min((w.nWidth * 10 / 100) / uw, (w.nHeight * 10 / 100) / uh);
    s->SetMinValue(0);
    s->SetMaxValue(2 * k + 1);
    // Position k stands for the source's own size: 12 in the example, while a shown width of 1936
    // gives 13.
    s->SetValue(k + (w.wShowWidth - w.nWidth) / uw);
    if (CControlUI* sub = m_PaintManager.FindControl("BUTTON_RESOLUTION_SUB")) sub->SetEnabled(s->GetValue() > 0);
    if (CControlUI* add = m_PaintManager.FindControl("BUTTON_RESOLUTION_ADD"))
        add->SetEnabled(s->GetValue() < s->GetMaxValue());
}

void CVideoPixelMosaic::ApplyResolutionStep() {
    auto* s = Ctl<CSliderUI>("Slider_ChangeResolution");
    if (!s) return;
    const int m = s->GetMinValue(), M = s->GetMaxValue(), v = s->GetValue();
    if (CControlUI* sub = m_PaintManager.FindControl("BUTTON_RESOLUTION_SUB")) sub->SetEnabled(m < v);
    if (CControlUI* add = m_PaintManager.FindControl("BUTTON_RESOLUTION_ADD")) add->SetEnabled(v < M);
    // Halving the odd range gives k back: 25 / 2 = 12, so position 12 means step 0 and position 14
    // means step 2. A selected key of 0 means that no source is chosen.
    if (m_dwSelected) m_pModel->ChangeResolution(m_dwSelected, v - (M - m) / 2);
}

void CVideoPixelMosaic::Step(int dx, int dy) {
    // The selected source's container moves itself by one pixel and tells the drag area.
    for (const TArrow& a : kArrows) {
        if (a.dx != dx || a.dy != dy) continue;
        HWND box = m_pDragWnd ? m_pDragWnd->ContainerOf(m_dwSelected) : nullptr;
        // With no drag window, or no container for the selected key, the step is dropped.
        if (!box) return;
        ::PostMessageA(box, WM_KEYDOWN, a.key, 0);
        ::PostMessageA(box, WM_KEYUP, a.key, 0);
        return;
    }
}

// Returns false only when the NVR refuses the records. Without a connection or a sender nothing is
// sent, and the result is true with m_bApplied left set.
bool CVideoPixelMosaic::Apply() {
    m_bApplied = true;
    m_pModel->CalcMosaicAreas(m_env.devInfo, m_env.connected);
    // The records are built from the areas computed just before, so this order matters.
    const std::vector<TVideoMosaicArea> records = m_pModel->BuildAreaRecords();
    if (!m_env.connected || !m_env.connected() || !m_env.setVideoArea) return true;
    // The length is in bytes, not records, and 0 means accepted.
    const int rc = m_env.setVideoArea(records.data(), uint32_t(records.size() * sizeof(TVideoMosaicArea)));
    if (rc == 0) return true;
    m_bApplied = false;
    // Without a text source the bare number is shown.
    const std::string text = m_env.errorText ? m_env.errorText(rc) : std::to_string(rc);
    if (m_env.messageBox)
        m_env.messageBox(m_hWnd, text.c_str(), LangStr(kCaption), 0);
    else
        ShowMessage(text.c_str(), LangStr(kCaption), 0);
    return false;
}

void CVideoPixelMosaic::Preview() {
    // While the preview is switched off, the user gets a message and nothing is applied.
    if (!m_bPreview) {
        if (m_env.messageBox)
            m_env.messageBox(m_hWnd, LangStr(kTextPreviewOff), LangStr(kCaption), 0);
        else
            ShowMessage(LangStr(kTextPreviewOff), LangStr(kCaption), 0);
        return;
    }
    Apply();
    // A refusal has already been reported by Apply, so no second message is needed.
    if (!m_bApplied) return;
    const uint8_t dev = m_env.virtualDevice ? m_env.virtualDevice() : 0;
    if (dev == 0) return;
    // Same layout as a source key, with channel 0: instance 1 and device 5 give 0x010500.
    const uintptr_t key = uintptr_t(m_env.byNvrIndex) << 16 | uintptr_t(dev) << 8;
    // Assigning here destroys the preview window object of an earlier run.
    m_pPreview = std::make_unique<CPreViewMosaicWnd>(key, m_env.center);
    m_pPreview->m_wIns = m_env.byNvrIndex;
    // A supplied runner takes over completely; creating, centring and the modal loop below are
    // then skipped.
    if (m_env.runPreview) {
        m_env.runPreview(*m_pPreview, key, m_hWnd);
        return;
    }
    if (!m_pPreview->Create(m_hWnd, "PreViewMosaicWnd", kPopupStyle, 0, 0, 0, 0, 0)) return;
    CenterWindowOnOwner(m_pPreview.get(), m_hWnd);
    m_pPreview->ShowModal();
}
