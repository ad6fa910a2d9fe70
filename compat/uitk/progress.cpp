/*
 * Shows a value as a filled bar and lets the user set it with a press, a drag or the wheel.
 * FilledRect turns the value into pixels for the bar and, through GetThumbRect, for the slider's
 * thumb; ValueAt goes the other way, from a mouse point to a value. Attributes and mouse input
 * both store the value through SetValue, which applies the limits and asks for a repaint. The
 * scroll bar stands apart, with a range and position of its own.
 */
#include "compat/uitk/progress.h"

#include <algorithm>

#include "compat/uitk/paint_manager.h"
#include "compat/uitk/notify_types.h"

LPVOID CProgressUI::GetInterface(const char* name) {
    if (strcmp(name, "Progress") == 0) return this;
    return CLabelUI::GetInterface(name);
}

void CProgressUI::SetValue(int v) {
    // The limits are sorted first because std::clamp needs its low bound not above its high one: a
    // min of 200 with a max of 100 still allows 100 to 200. The limits in force at the call count,
    // so a skin gives min and max before value; 150 set ahead of a max of 200 is cut to the
    // default 100.
    m_nValue = std::clamp(v, std::min(m_nMin, m_nMax), std::max(m_nMin, m_nMax));
    Invalidate();
}

void CProgressUI::SetAttribute(const char* name, const char* value) {
    std::string n = name;
    if (n == "hor")
        SetHorizontal(UiParseBool(value));
    else if (n == "min")
        SetMinValue(atoi(value));
    else if (n == "max")
        SetMaxValue(atoi(value));
    else if (n == "value")
        SetValue(atoi(value));
    else if (n == "foreimage")
        m_sForeImage = value;
    else if (n == "forecolor")
        m_dwForeColor = UiParseColor(value);
    else
        CLabelUI::SetAttribute(name, value);
}

RECT CProgressUI::FilledRect() const {
    RECT rc = m_rcItem;
    // Equal limits would divide by zero, hence a span of at least 1, and the products are taken in
    // 64 bits. With limits 0 to 100, a value of 25 on a bar 200 wide fills 50 pixels from the
    // left; a vertical bar fills from the bottom.
    int span = std::max(1, m_nMax - m_nMin);
    if (m_bHorizontal)
        rc.right = rc.left + int(int64_t(m_nValue - m_nMin) * (m_rcItem.right - m_rcItem.left) / span);
    else
        rc.top = rc.bottom - int(int64_t(m_nValue - m_nMin) * (m_rcItem.bottom - m_rcItem.top) / span);
    return rc;
}

void CProgressUI::PaintStatusImage(CUiCanvas* dc) {
    RECT fill = FilledRect();
    if (!m_sForeImage.IsEmpty()) {
        // The image is clipped to the filled part, not scaled to it, so a rising value uncovers
        // more of it.
        CRenderClip clip(dc, fill);
        DrawImage(dc, m_sForeImage);
    } else if (m_dwForeColor) {
        CRenderEngine::DrawColor(dc, fill, m_dwForeColor);
    }
}

LPVOID CSliderUI::GetInterface(const char* name) {
    if (strcmp(name, "Slider") == 0) return this;
    return CProgressUI::GetInterface(name);
}

void CSliderUI::SetEnabled(bool enable) {
    CControlUI::SetEnabled(enable);
    // Ends a drag in progress, so that later moves change nothing and the release sends no
    // notification.
    if (!enable) m_uButtonState = 0;
}

RECT CSliderUI::GetThumbRect() const {
    RECT f = FilledRect();
    if (m_bHorizontal) {
        // The thumb is centred on the end of the fill: a fill ending at 50 puts a thumb 10 wide at
        // 45 to 55, and at either limit half of it lies past the control's edge.
        int x = f.right - m_szThumb.cx / 2;
        int y = (m_rcItem.top + m_rcItem.bottom - m_szThumb.cy) / 2;
        return RECT{x, y, x + m_szThumb.cx, y + m_szThumb.cy};
    }
    int y = f.top - m_szThumb.cy / 2;
    int x = (m_rcItem.left + m_rcItem.right - m_szThumb.cx) / 2;
    return RECT{x, y, x + m_szThumb.cx, y + m_szThumb.cy};
}

int CSliderUI::ValueAt(POINT pt) const {
    int span = m_nMax - m_nMin;
    int v;
    if (m_bHorizontal) {
        int w = std::max<int>(1, m_rcItem.right - m_rcItem.left);
        v = m_nMin + int(int64_t(pt.x - m_rcItem.left) * span / w);
    } else {
        int h = std::max<int>(1, m_rcItem.bottom - m_rcItem.top);
        v = m_nMin + int(int64_t(m_rcItem.bottom - pt.y) * span / h);
    }
    // Rounds to the nearest step counted from the minimum: with step 10, 47 becomes (47 + 5) / 10
    // * 10 = 50. The clamp must come after, as rounding can pass the maximum.
    if (m_nStep > 1) v = m_nMin + (v - m_nMin + m_nStep / 2) / m_nStep * m_nStep;
    return std::clamp(v, m_nMin, m_nMax);
}

void CSliderUI::DoEvent(TEventUI& event) {
    if (!IsMouseEnabled() && event.Type > UIEVENT__FIRST && event.Type < UIEVENT__LAST) {
        CProgressUI::DoEvent(event);
        return;
    }
    switch (event.Type) {
        case UIEVENT_BUTTONDOWN:
        case UIEVENT_DBLCLICK:
            if (IsEnabled()) {
                // This state marks a drag from press to release, and moves act only while it is
                // set. Each new value sends the changing notification; the release sends the
                // changed one even if the value stayed the same.
                m_uButtonState |= UISTATE_CAPTURED;
                int v = ValueAt(event.ptMouse);
                if (v != m_nValue) {
                    SetValue(v);
                    if (m_pManager) m_pManager->SendNotify(this, uinotify::kSnValuechanging);
                }
            }
            return;
        case UIEVENT_MOUSEMOVE:
            if (m_uButtonState & UISTATE_CAPTURED) {
                int v = ValueAt(event.ptMouse);
                if (v != m_nValue) {
                    SetValue(v);
                    if (m_pManager) m_pManager->SendNotify(this, uinotify::kSnValuechanging);
                }
            }
            return;
        case UIEVENT_BUTTONUP:
            if (m_uButtonState & UISTATE_CAPTURED) {
                m_uButtonState &= ~UISTATE_CAPTURED;
                SetValue(ValueAt(event.ptMouse));
                if (m_pManager) m_pManager->SendNotify(this, uinotify::kSnValuechanged);
            }
            return;
        case UIEVENT_SCROLLWHEEL:
            if (IsEnabled()) {
                // The wheel delta is the signed high word; without the cast to short a downward
                // turn would read as a large positive number. SetValue stops the step at the
                // limits.
                SetValue(m_nValue + (short(HIWORD(event.wParam)) > 0 ? m_nStep : -m_nStep));
                if (m_pManager) m_pManager->SendNotify(this, uinotify::kSnValuechanged);
            }
            return;
        default: break;
    }
    CProgressUI::DoEvent(event);
}

void CSliderUI::SetAttribute(const char* name, const char* value) {
    std::string n = name;
    SIZE sz{};
    if (n == "thumbimage")
        m_sThumbImage = value;
    else if (n == "thumbsize") {
        if (UiParseSize(value, &sz)) SetThumbSize(sz);
    } else if (n == "step")
        SetChangeStep(atoi(value));
    else
        CProgressUI::SetAttribute(name, value);
}

void CSliderUI::PaintStatusImage(CUiCanvas* dc) {
    CProgressUI::PaintStatusImage(dc);
    RECT thumb = GetThumbRect();
    if (!m_sThumbImage.IsEmpty()) {
        // The dest attribute counts from the control's corner: a thumb at 145 to 155 in a control
        // starting at 100 gives 45 to 55.
        RECT rel{thumb.left - m_rcItem.left, thumb.top - m_rcItem.top, thumb.right - m_rcItem.left,
                 thumb.bottom - m_rcItem.top};
        char modify[64];
        snprintf(modify, sizeof modify, "dest='%ld,%ld,%ld,%ld'", long(rel.left), long(rel.top), long(rel.right),
                 long(rel.bottom));
        DrawImage(dc, m_sThumbImage, modify);
    } else {
        CRenderEngine::DrawColor(dc, thumb, 0xFF606060);
    }
}

LPVOID CScrollBarUI::GetInterface(const char* name) {
    if (strcmp(name, "ScrollBar") == 0) return this;
    return CControlUI::GetInterface(name);
}

void CScrollBarUI::SetScrollPos(int pos) {
    m_nPos = std::clamp(pos, 0, m_nRange);
    Invalidate();
}

void CScrollBarUI::SetAttribute(const char* name, const char* value) {
    std::string n = name;
    if (n == "hor")
        m_bHorizontal = UiParseBool(value);
    else if (n == "range")
        SetScrollRange(atoi(value));
    else if (n == "value")
        SetScrollPos(atoi(value));
    else
        CControlUI::SetAttribute(name, value);
}

void CScrollBarUI::PaintStatusImage(CUiCanvas* dc) {
    int len = m_bHorizontal ? GetWidth() : GetHeight();
    int thumb = std::max(8, len / 4);
    // The thumb travels over the length it leaves free: length 100, range 100 and position 50 give
    // a thumb of 25 at 75 * 50 / 100 = 37. A zero range keeps it at the start.
    int off = m_nRange > 0 ? (len - thumb) * m_nPos / m_nRange : 0;
    RECT r = m_bHorizontal ? RECT{m_rcItem.left + off, m_rcItem.top, m_rcItem.left + off + thumb, m_rcItem.bottom}
                           : RECT{m_rcItem.left, m_rcItem.top + off, m_rcItem.right, m_rcItem.top + off + thumb};
    CRenderEngine::DrawColor(dc, r, 0xFFB0B0B0);
}
