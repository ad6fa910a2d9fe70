/*
 * Runs two animations, each driven by its own frame clock whose tick callback returns true while
 * steps remain. A flight goes from Start through Run and repeated ticks to Finish, which tells the
 * receiver; DoPaint reads the picture's current rectangle from a static. A view switch goes from
 * Begin through its ticks to OnSwitchEnd, which shows the other view and gives the window back.
 * When a clock cannot start, both go straight to their end step, so the end is still reported.
 */
#include "client/emap/emap_dynamic_ui.h"

#include <cstdlib>
#include <cstring>

#include "client/emap/nc_data_emap_manager_ex.h"
#include "compat/uitk/container.h"
#include "compat/uitk/paint_manager.h"
#include "compat/win32/win32.h"

const float g_afEMapFlightStep[EMAP_FLIGHT_STEPS] = {0.025f, 0.05f,  0.075f, 0.1f,   0.125f,
                                                     0.15f,  0.175f, 0.2f,   0.075f, 0.025f};

CEMapDynamicUI* CEMapDynamicUI::s_pCurrent = nullptr;
RECT CEMapDynamicUI::s_rcPicture{};

// Each edge moves by a fraction of the whole start-to-target distance, not of what is left, cut to
// whole pixels: from 0 to 100, step 0 moves 2 (2.5 cut) and step 7 moves 20. The move is added to
// `now`, so steps build on each other and must be applied in order.
RECT EMapFlightStep(const RECT& now, const RECT& start, const RECT& target, int k) {
    if (k < 0 || k >= EMAP_FLIGHT_STEPS) return target;
    const float f = g_afEMapFlightStep[k];
    const LONG starts[4] = {start.left, start.top, start.right, start.bottom};
    const LONG ends[4] = {target.left, target.top, target.right, target.bottom};
    const LONG at[4] = {now.left, now.top, now.right, now.bottom};
    LONG move[4];
    bool farEnough = false;
    for (int e = 0; e < 4; ++e) {
        move[e] = LONG(float(ends[e] - starts[e]) * f);
        // The picture snaps to the target only when all four edges would pass their ends with this
        // step.
        if (std::labs(ends[e] - at[e]) >= std::labs(move[e])) farEnough = true;
    }
    if (!farEnough) return target;
    return RECT{at[0] + move[0], at[1] + move[1], at[2] + move[2], at[3] + move[3]};
}

// For example 0 to 199 ms give 1 step, 200 ms give 2 and 450 ms give 3.
int EMapFlightStepsFor(DWORD elapsedMs) { return 1 + int(elapsedMs / 200); }

CEMapDynamicUI::~CEMapDynamicUI() {
    m_clock.Stop();
    if (s_pCurrent == this) s_pCurrent = nullptr;
}

LPVOID CEMapDynamicUI::GetInterface(const char* name) {
    if (strcmp(name, "EMapDynamic") == 0) return this;
    return CControlUI::GetInterface(name);
}

int CEMapDynamicUI::Start(uint32_t value, CContainerUI* container, CEmapDynamicEnd* end, const TImageInfo* picture,
                          const RECT& control, const RECT& target, const RECT& start) {
    if (!container) return 0;
    // The old flight goes first, so its receiver has had its end call before the new flight
    // exists.
    Remove();
    auto* flight = new CEMapDynamicUI;
    if (!container->Add(flight)) {
        delete flight;
        return 0;
    }
    // Set before Run, because Run may call the receiver at once, and Current() must already name
    // this flight then.
    s_pCurrent = flight;
    flight->SetVisible(true);
    return flight->Run(value, end, picture, control, target, start);
}

void CEMapDynamicUI::Remove() {
    CEMapDynamicUI* flight = s_pCurrent;
    if (!flight) return;
    // The clock must stop before the control goes, since its tick callback holds this object. The
    // pointer is cleared afterwards, so the receiver's end call still finds the flight as the
    // current one.
    flight->Stop();
    s_pCurrent = nullptr;
    auto* parent = flight->GetParent()
                       ? static_cast<CContainerUI*>(flight->GetParent()->GetInterface(DUI_CTR_CONTAINER))
                       : nullptr;
    if (parent) {
        parent->Remove(flight);
        parent->NeedUpdate();
    } else {
        delete flight;
    }
}

bool CEMapDynamicUI::IsRunning() { return s_pCurrent && s_pCurrent->m_bBusy; }

int CEMapDynamicUI::Run(uint32_t value, CEmapDynamicEnd* end, const TImageInfo* picture, const RECT& control,
                        const RECT& target, const RECT& start) {
    if (m_bBusy) return 0;
    m_pEnd = end;
    m_dwValue = value;
    // Without a manager the flight is animated; with m_bAnimation off, the receiver is called from
    // here and m_bBusy stays 0.
    if (!g_pEMapManager || g_pEMapManager->m_bAnimation) {
        m_pPicture = picture ? std::make_unique<TImageInfo>(*picture) : nullptr;
        ::SetCursor(::LoadCursorA(nullptr, IDC_WAIT));
        SetPos(control);
        m_rcTarget = target, m_rcStart = start;
        s_rcPicture = start;
        m_nStep = 0;
        m_bBusy = 1;
        // The first step runs at once, the later ones at least 10 ms apart.
        if (!m_clock.Start(GetManager(), kStepMs, [this](DWORD elapsed) { return Tick(elapsed); })) Finish();
    } else if (m_pEnd) {
        m_pEnd->OnDynamicEnd(m_dwValue, 0);
    }
    return 1;
}

bool CEMapDynamicUI::Tick(DWORD elapsedMs) {
    // A late tick catches up by running several steps, each from the previous one's result; the
    // loop bound keeps it within the ten.
    const int steps = m_nStep == 0 ? 1 : EMapFlightStepsFor(elapsedMs);
    for (int i = 0; i < steps && m_nStep < EMAP_FLIGHT_STEPS; ++i)
        s_rcPicture = EMapFlightStep(s_rcPicture, m_rcStart, m_rcTarget, m_nStep++);
    Invalidate();
    if (m_nStep < EMAP_FLIGHT_STEPS) return true;
    Finish();
    return false;
}

void CEMapDynamicUI::Finish() {
    CEmapDynamicEnd* end = m_pEnd;
    // Cleared before the call, so a second Finish during that call does not tell the receiver
    // twice.
    m_pEnd = nullptr;
    if (end) end->OnDynamicEnd(m_dwValue, 0);
    // The flight's own handler resets m_bBusy, so IsRunning() still holds while the receiver is
    // being told.
    OnDynamicEnd(m_dwValue, 0);
    ::SetCursor(::LoadCursorA(nullptr, IDC_ARROW));
}

void CEMapDynamicUI::Stop() {
    const bool wasBusy = m_bBusy != 0;
    m_clock.Stop();
    // A flight cut short still tells its receiver that it ended.
    if (wasBusy) Finish();
    m_bBusy = 0;
    m_pPicture.reset();
}

void CEMapDynamicUI::DoPaint(CUiCanvas* dc, const RECT& rcPaint) {
    CControlUI::DoPaint(dc, rcPaint);
    if (m_pPicture && m_pPicture->nX > 0 && m_pPicture->nY > 0)
        CRenderEngine::DrawImage(dc, m_pPicture.get(), s_rcPicture, rcPaint, RECT{0, 0, m_pPicture->nX, m_pPicture->nY},
                                 RECT{});
}

CEMapDynamicSwitchwnd::~CEMapDynamicSwitchwnd() {
    m_clock.Stop();
    // A switcher destroyed in mid-squeeze would otherwise leave the window disabled.
    HoldWindow(false);
}

void CEMapDynamicSwitchwnd::HoldWindow(bool hold) {
    // The window the views lie in takes no clicks or keys while a view is squeezed away.
    if (hold && !m_hHeld && m_pHide && m_pHide->GetManager()) {
        HWND root = ::GetAncestor(m_pHide->GetManager()->GetPaintWindow(), GA_ROOT);
        // A window that is already disabled is not recorded, so the release does not enable what
        // was disabled elsewhere.
        if (root && ::IsWindowEnabled(root)) {
            ::EnableWindow(root, FALSE);
            m_hHeld = root;
        }
    } else if (!hold && m_hHeld) {
        if (::IsWindow(m_hHeld)) ::EnableWindow(m_hHeld, TRUE);
        m_hHeld = nullptr;
    }
}

void CEMapDynamicSwitchwnd::SetViews(CControlUI* first, CControlUI* second) {
    m_pFirst = first, m_pSecond = second;
    if (m_dwState == STATE_NONE && first) Relayout(STATE_FIRST, false);
}

void CEMapDynamicSwitchwnd::SetViewRect(const RECT& rc) {
    m_rcView = rc;
    if (m_pFirst) {
        m_pFirst->SetPos(rc);
        m_pFirst->SetVisible(true);
    }
}

void CEMapDynamicSwitchwnd::Place(CControlUI* shown, CControlUI* hidden) {
    if (shown) {
        shown->SetPos(m_rcView);
        shown->SetVisible(true);
    }
    if (hidden) hidden->SetVisible(false);
}

// Does nothing while a squeeze runs. With `strict`, a squeeze is also refused unless the view it
// hides is the settled one; otherwise it begins from whatever state is set.
void CEMapDynamicSwitchwnd::Relayout(uint32_t state, bool strict) {
    if (m_clock.IsRunning()) return;
    if (strict && ((state == STATE_TO_SECOND && m_dwState != STATE_FIRST) ||
                   (state == STATE_TO_FIRST && m_dwState != STATE_SECOND)))
        return;
    if (state == STATE_FIRST) {
        m_dwState = state;
        Place(m_pFirst, m_pSecond);
    } else if (state == STATE_SECOND) {
        m_dwState = state;
        Place(m_pSecond, m_pFirst);
    } else if (state == STATE_TO_SECOND) {
        Begin(state, m_pFirst, m_pSecond);
    } else if (state == STATE_TO_FIRST) {
        Begin(state, m_pSecond, m_pFirst);
    }
}

void CEMapDynamicSwitchwnd::SwitchToSecond(uint32_t a, uint32_t b) {
    // The values are stored even when no switch begins, so OnBackToFirst receives those of the
    // latest call.
    m_dwA = a, m_dwB = b;
    if (m_dwState == STATE_FIRST && !m_clock.IsRunning()) Begin(STATE_TO_SECOND, m_pFirst, m_pSecond);
}

void CEMapDynamicSwitchwnd::SwitchToFirst(uint32_t a, uint32_t b) {
    m_dwA = a, m_dwB = b;
    if (m_dwState == STATE_SECOND && !m_clock.IsRunning()) Begin(STATE_TO_FIRST, m_pSecond, m_pFirst);
}

// The step doubles on each call, so the squeeze speeds up. With a strip from 0 to 100, threshold
// 20 and step 2, it becomes 2..98, 6..94, 14..86 and 30..70; the next step of 32 would go below
// 20, so the strip is set to 40..60 around the centre and the result is false.
bool CEMapDynamicSwitchwnd::SqueezeStep(RECT* rc, int threshold, int* step) {
    if (rc->right - rc->left <= threshold) return false;
    if (rc->right - 2 * *step - rc->left < threshold) {
        const LONG c = (rc->left + rc->right) / 2;
        rc->left = c - threshold / 2;
        rc->right = c + threshold / 2;
    } else {
        rc->left += *step;
        rc->right -= *step;
    }
    *step *= 2;
    return rc->right - rc->left > threshold;
}

void CEMapDynamicSwitchwnd::Begin(uint32_t state, CControlUI* hide, CControlUI* show) {
    if (!hide || !show) return;
    // The moving state stays set until OnSwitchEnd, which reads from it which view to show.
    m_dwState = state;
    m_pHide = hide, m_pShow = show;
    m_rcSqueeze = m_rcView;
    m_nThreshold = (m_rcView.right - m_rcView.left) / 5;
    m_nStep = 2;
    hide->SetEnabled(false);
    hide->SetPos(m_rcSqueeze);
    hide->SetVisible(true);
    HoldWindow(true);
    if (!m_clock.Start(hide->GetManager(), kSqueezeStepMs, [this](DWORD) { return Tick(); })) OnSwitchEnd(0, 0);
}

bool CEMapDynamicSwitchwnd::Tick() {
    const bool more =
        m_rcView.right - m_rcView.left > m_nThreshold && SqueezeStep(&m_rcSqueeze, m_nThreshold, &m_nStep);
    if (more) {
        m_pHide->SetPos(m_rcSqueeze);
        if (m_pHide->IsVisible()) m_pHide->Invalidate();
        return true;
    }
    // The clock still counts as running during this call, so a switch asked for from OnBackToFirst
    // is ignored here.
    OnSwitchEnd(0, 0);
    return false;
}

void CEMapDynamicSwitchwnd::OnSwitchEnd(uint32_t, uint32_t) {
    HoldWindow(false);
    if (m_pHide) m_pHide->SetEnabled(true);
    m_pHide = m_pShow = nullptr;
    if (m_dwState == STATE_TO_SECOND) {
        m_dwState = STATE_SECOND;
        Place(m_pSecond, m_pFirst);
    } else if (m_dwState == STATE_TO_FIRST) {
        m_dwState = STATE_FIRST;
        Place(m_pFirst, m_pSecond);
        OnBackToFirst(m_dwA, m_dwB);
    }
}
