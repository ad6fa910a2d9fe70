#include "compat/uitk/date_time_ctrl.h"

#include <strings.h>

#include <cstdio>
#include <cstring>
#include <ctime>

#include "compat/uitk/paint_manager.h"
#include "compat/uitk/render_engine.h"
#include "compat/uitk/text_engine.h"
#include "compat/uitk/notify_types.h"

namespace {

struct tm LocalFields(int64_t t) {
    time_t v = time_t(t);
    struct tm f {};
    localtime_r(&v, &f);
    return f;
}

int64_t Build(struct tm f) {
    f.tm_isdst = -1;
    return int64_t(mktime(&f));
}

const int kUnitSeconds[3] = {3600, 60, 1};

}  // namespace

CDuiTimeCtrl::CDuiTimeCtrl() : m_time(int64_t(time(nullptr))), m_pUp(new CButtonUI), m_pDown(new CButtonUI) {}

LPVOID CDuiTimeCtrl::GetInterface(const char* name) {
    if (name && strcmp(name, "duiTimeCtrl") == 0) return this;
    return CContainerUI::GetInterface(name);
}

void CDuiTimeCtrl::SetTime(int64_t t) {
    // A value written back with the time of day shown unchanged (a window echoing what was
    // typed, perhaps on another date) keeps a digit waiting for its second.
    const struct tm was = LocalFields(m_time), now = LocalFields(t);
    if (was.tm_hour != now.tm_hour || was.tm_min != now.tm_min || was.tm_sec != now.tm_sec) m_nFieldDigits = 0;
    m_time = t;
    Invalidate();
}

void CDuiTimeCtrl::DoInit() {
    m_pDown->SetName("bottom");
    m_pUp->SetName("top");
    for (CButtonUI* b : {m_pDown, m_pUp}) {
        b->SetFloat(true);
        b->SetVisible(true);
        // Presses over the buttons belong to the control, which steps the value.
        b->SetMouseEnabled(false);
    }
    if (!m_bButtonsAdded) {
        Add(m_pDown);
        Add(m_pUp);
        m_bButtonsAdded = true;
    }
    UpdateButtonImages();
    if (m_bTimeAuto && m_pManager) {
        m_pManager->KillTimer(this, kClockTimer);
        m_pManager->SetTimer(this, kClockTimer, 1000);
    }
}

void CDuiTimeCtrl::SetAttribute(const char* name, const char* value) {
    CContainerUI::SetAttribute(name, value);
    if (strcasecmp(name, "selectclr") == 0)
        m_dwSelectColor = UiParseColor(value);
    else if (strcasecmp(name, "topnormal") == 0)
        m_sUp[kNormal] = value;
    else if (strcasecmp(name, "toppushed") == 0)
        m_sUp[kPushed] = value;
    else if (strcasecmp(name, "tophot") == 0)
        m_sUp[kHot] = value;
    else if (strcasecmp(name, "bottomnormal") == 0)
        m_sDown[kNormal] = value;
    else if (strcasecmp(name, "bottompushed") == 0)
        m_sDown[kPushed] = value;
    else if (strcasecmp(name, "buttomhot") == 0)
        m_sDown[kHot] = value;
    else if (strcasecmp(name, "timeauto") == 0)
        m_bTimeAuto = strcasecmp(value, "false") != 0;
    else if (strcasecmp(name, "bNeedSec") == 0)
        m_bNeedSec = strcasecmp(value, "false") != 0;
    else if (strcasecmp(name, "font") == 0)
        m_iFont = atoi(value);
    else if (strcmp(name, "textcolor") == 0)
        m_dwTextColor = UiParseColor(value);
    else
        return;
    UpdateButtonImages();
}

void CDuiTimeCtrl::SetPos(RECT rc, bool needInvalidate) {
    int e = 0;
    if (m_pManager) {
        if (HFONT font = m_pManager->GetFont(0)) {
            for (const char* d = "1234567890"; *d; ++d) {
                char s[2] = {*d, 0};
                e = std::max(e, font->Measure(UiToUtf32(s, 0)));
            }
        }
    }
    int x = rc.left;
    int g = (rc.right - x - 10) / (m_bNeedSec ? 4 : 3);
    if (g < 3 * e) rc.right = x + 3 * e;
    m_rcField[0] = RECT{x + 3, rc.top + 1, x + g + 3, rc.bottom - 1};
    m_rcField[1] = RECT{x + g + 8, rc.top + 1, x + 2 * g + 8, rc.bottom - 1};
    m_rcField[2] = m_bNeedSec ? RECT{x + 2 * g + 13, rc.top + 1, x + 3 * g + 13, rc.bottom - 1} : RECT{0, 0, 0, 0};
    m_rcUp = RECT{rc.right - 26, rc.top + 1, rc.right - 3, rc.top + 12};
    m_rcDown = RECT{rc.right - 26, rc.bottom - 12, rc.right - 3, rc.bottom - 1};
    CContainerUI::SetPos(rc, needInvalidate);
    m_pUp->SetPos(m_rcUp, false);
    m_pDown->SetPos(m_rcDown, false);
}

const CDuiString& CDuiTimeCtrl::StateImage(const CDuiString* images, bool over) const {
    auto pick = [&](int i) -> const CDuiString& { return images[i].IsEmpty() ? images[kNormal] : images[i]; };
    if (!IsEnabled()) return pick(kDisabled);
    if (!over) return images[kNormal];
    if (m_uButtonState & UISTATE_PUSHED) return pick(kPushed);
    if (m_uButtonState & UISTATE_HOT) return pick(kHot);
    if (m_uButtonState & UISTATE_FOCUSED) return pick(kFocused);
    return images[kNormal];
}

void CDuiTimeCtrl::UpdateButtonImages() {
    bool overUp = PtInRect(&m_rcUp, m_ptLast), overDown = PtInRect(&m_rcDown, m_ptLast);
    m_pUp->SetNormalImage(StateImage(m_sUp, overUp));
    m_pDown->SetNormalImage(StateImage(m_sDown, overDown));
}

void CDuiTimeCtrl::Step(int direction) {
    m_nFieldDigits = 0;
    m_time += int64_t(direction) * kUnitSeconds[m_nField];
    Invalidate();
    if (m_pManager) m_pManager->SendNotify(this, uinotify::kTmctrlTimeChanged);
}

void CDuiTimeCtrl::TypeDigit(int digit) {
    struct tm f = LocalFields(m_time);
    int* field = m_nField == 0 ? &f.tm_hour : m_nField == 1 ? &f.tm_min : &f.tm_sec;
    int limit = m_nField == 0 ? 23 : 59;
    // The first digit after the field is picked starts it afresh; the second joins it when the
    // two make a valid value. Joining every digit to the old value lost the first digit typed
    // whenever the field already held 1-5 (minutes 03, then "25", gave 05).
    int v = m_nFieldDigits == 1 ? *field * 10 + digit : digit;
    *field = v > limit ? digit : v;
    m_nFieldDigits = m_nFieldDigits == 1 && v <= limit ? 0 : 1;
    int64_t t = Build(f);
    if (t != -1) m_time = t;
    if (m_pManager) m_pManager->SendNotify(this, uinotify::kTmctrlTimeChanged);
    Invalidate();
}

void CDuiTimeCtrl::DoEvent(TEventUI& event) {
    if (event.Type == UIEVENT_TIMER && event.wParam == kClockTimer) {
        if (m_pManager) {
            m_pManager->KillTimer(this, kClockTimer);
            m_pManager->SetTimer(this, kClockTimer, 1000);
        }
        m_time += 1;
        Invalidate();
        return;
    }
    if (!IsEnabled()) {
        CContainerUI::DoEvent(event);
        return;
    }
    switch (event.Type) {
        case UIEVENT_SETFOCUS:
        case UIEVENT_KILLFOCUS:
            m_nFieldDigits = 0;
            CContainerUI::DoEvent(event);
            Invalidate();
            return;
        case UIEVENT_MOUSEENTER:
            m_uButtonState |= UISTATE_HOT;
            m_ptLast = event.ptMouse;
            UpdateButtonImages();
            return;
        case UIEVENT_MOUSELEAVE:
            m_uButtonState &= ~UISTATE_HOT;
            m_ptLast = POINT{-1, -1};
            UpdateButtonImages();
            return;
        case UIEVENT_MOUSEMOVE:
            m_ptLast = event.ptMouse;
            if (m_uButtonState & UISTATE_CAPTURED) {
                if (PtInRect(&m_rcItem, event.ptMouse))
                    m_uButtonState |= UISTATE_PUSHED;
                else
                    m_uButtonState &= ~UISTATE_PUSHED;
            }
            UpdateButtonImages();
            return;
        case UIEVENT_BUTTONDOWN:
        case UIEVENT_DBLCLICK: {
            m_ptLast = event.ptMouse;
            SetFocus();
            for (int i = 0; i < 3; ++i)
                if (PtInRect(&m_rcField[i], event.ptMouse)) m_nField = i;
            m_nFieldDigits = 0;
            m_uButtonState |= UISTATE_PUSHED | UISTATE_CAPTURED;
            if (PtInRect(&m_rcUp, event.ptMouse))
                Step(1);
            else if (PtInRect(&m_rcDown, event.ptMouse))
                Step(-1);
            UpdateButtonImages();
            Invalidate();
            return;
        }
        case UIEVENT_BUTTONUP:
            m_uButtonState &= ~(UISTATE_PUSHED | UISTATE_CAPTURED);
            m_uButtonState |= UISTATE_HOT;
            UpdateButtonImages();
            Invalidate();
            return;
        case UIEVENT_CHAR:
            if (event.chKey >= '0' && event.chKey <= '9') {
                TypeDigit(event.chKey - '0');
                return;
            }
            break;
        case UIEVENT_SCROLLWHEEL:
            if (IsFocused()) {
                Step(short(HIWORD(event.wParam)) > 0 ? 1 : -1);
                return;
            }
            break;
        default: break;
    }
    CContainerUI::DoEvent(event);
}

void CDuiTimeCtrl::PaintStatusImage(CUiCanvas* dc) {
    if (!IsFocused() || !m_dwSelectColor) return;
    RECT rc = m_rcField[m_nField];
    if (m_nField == 0) {
        rc.left += 2;
        rc.right -= 2;
    }
    CRenderEngine::DrawRect(dc, rc, 1, m_dwSelectColor);
}

void CDuiTimeCtrl::PaintText(CUiCanvas* dc) {
    if (!m_pManager) return;
    struct tm f = LocalFields(m_time);
    DWORD color = m_dwTextColor ? m_dwTextColor : m_pManager->GetDefaultFontColor();
    const UINT style = DT_CENTER | DT_VCENTER | DT_SINGLELINE;
    char s[8];
    int values[3] = {f.tm_hour, f.tm_min, f.tm_sec};
    for (int i = 0; i < (m_bNeedSec ? 3 : 2); ++i) {
        RECT rc = m_rcField[i];
        snprintf(s, sizeof s, "%02d", values[i]);
        CRenderEngine::DrawText(dc, m_pManager, rc, s, color, m_iFont, style);
        if (i > 0) {
            RECT colon{m_rcField[i - 1].right, rc.top, rc.left, rc.bottom};
            CRenderEngine::DrawText(dc, m_pManager, colon, ":", color, m_iFont, style);
        }
    }
}
