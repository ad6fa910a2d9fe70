// The e-map's two view animations. `CEMapDynamicUI` flies a picture from a start rectangle
// to a target rectangle inside a container of the page (one instance in the program);
// `CEMapDynamicSwitchwnd` squeezes the shown view of a pane towards its centre line before
// the pane's other view is shown. Both move their controls only on the UI thread, from the
// ticks of their frame clock.
#pragma once

#include <cstdint>
#include <memory>

#include "client/emap/emap_frame_thread.h"
#include "compat/uitk/control.h"
#include "compat/uitk/render_engine.h"

class CContainerUI;

// The receiver of an animation's end: `value` is the caller's value.
class CEmapDynamicEnd {
public:
    virtual ~CEmapDynamicEnd() = default;
    virtual void OnDynamicEnd(uint32_t value, uint32_t second) = 0;
};

// The ten fractions of a flight; they add up to 1.
constexpr int EMAP_FLIGHT_STEPS = 10;
extern const float g_afEMapFlightStep[EMAP_FLIGHT_STEPS];
// Step k (0-based) of a flight from `start` to `target`, from the rectangle `now`.
RECT EMapFlightStep(const RECT& now, const RECT& start, const RECT& target, int k);
// The steps a tick advances after `elapsedMs`: one, and one more for every full 200 ms late.
int EMapFlightStepsFor(DWORD elapsedMs);

class CEMapDynamicUI : public CControlUI, public CEmapDynamicEnd {
public:
    static constexpr DWORD kStepMs = 10;

    CEMapDynamicUI() = default;
    ~CEMapDynamicUI() override;
    const char* GetClass() const override { return "EMapDynamicUI"; }
    LPVOID GetInterface(const char* name) override;
    void DoPaint(CUiCanvas* dc, const RECT& rcPaint) override;
    void OnDynamicEnd(uint32_t, uint32_t) override { m_bBusy = 0; }

    // Replaces the running instance by a new one in `container`; 0 without a container.
    static int Start(uint32_t value, CContainerUI* container, CEmapDynamicEnd* end, const TImageInfo* picture,
                     const RECT& control, const RECT& target, const RECT& start);
    static void Remove();
    static bool IsRunning();
    static CEMapDynamicUI* Current() { return s_pCurrent; }
    static RECT CurrentPictureRect() { return s_rcPicture; }

    int Run(uint32_t value, CEmapDynamicEnd* end, const TImageInfo* picture, const RECT& control, const RECT& target,
            const RECT& start);
    void Stop();

private:
    bool Tick(DWORD elapsedMs);
    void Finish();

    static CEMapDynamicUI* s_pCurrent;
    static RECT s_rcPicture;
    CEMapFrameClock m_clock;
    uint32_t m_dwValue = 0;
    CEmapDynamicEnd* m_pEnd = nullptr;
    std::unique_ptr<TImageInfo> m_pPicture;
    RECT m_rcTarget{}, m_rcStart{};
    int m_nStep = 0;
    uint8_t m_bBusy = 0;
};

// The two views a switcher swaps, each a control of the pane.
class CEMapDynamicSwitchwnd {
public:
    enum EState : uint32_t {
        STATE_NONE = 0,
        STATE_FIRST = 1,
        STATE_SECOND = 2,
        STATE_TO_SECOND = 12,
        STATE_TO_FIRST = 21
    };
    static constexpr DWORD kSqueezeStepMs = 30;

    virtual ~CEMapDynamicSwitchwnd();
    virtual void SwitchToSecond(uint32_t a, uint32_t b);
    virtual void OnSwitchEnd(uint32_t, uint32_t);
    virtual void SwitchToFirst(uint32_t a, uint32_t b);
    // The pane binds its two views (state 1 from then on); nothing to bind in the base.
    virtual void BindViews() {}
    // The second view has been switched back from: it receives the stored values.
    virtual void OnBackToFirst(uint32_t, uint32_t) {}

    void SetViews(CControlUI* first, CControlUI* second);
    void SetViewRect(const RECT& rc);
    void Relayout(uint32_t state, bool strict);
    uint32_t State() const { return m_dwState; }
    bool IsAnimating() const { return m_clock.IsRunning(); }

    // The strip of the view that goes away after one squeeze step of size `step`; false
    // when the squeeze is over.
    static bool SqueezeStep(RECT* rc, int threshold, int* step);

private:
    void Begin(uint32_t state, CControlUI* hide, CControlUI* show);
    // Disables the window of the views for the squeeze (true) or gives it back (false).
    void HoldWindow(bool hold);
    bool Tick();
    void Place(CControlUI* shown, CControlUI* hidden);

    uint32_t m_dwA = 0, m_dwB = 0;
    CControlUI* m_pFirst = nullptr;
    CControlUI* m_pSecond = nullptr;
    RECT m_rcView{};
    uint32_t m_dwState = STATE_NONE;
    CControlUI* m_pHide = nullptr;
    CControlUI* m_pShow = nullptr;
    RECT m_rcSqueeze{};
    int m_nThreshold = 0, m_nStep = 2;
    CEMapFrameClock m_clock;
    HWND m_hHeld = nullptr;  // the window disabled for the squeeze
};
