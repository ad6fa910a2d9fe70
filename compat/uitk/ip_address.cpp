/*
 * Edits and draws an IPv4 address as four number fields packed into one DWORD. Layout computes the
 * field rectangles, which mouse hits, the highlight and the text drawing then share. Keyboard and
 * wheel input changes the current field through SetField and notifies the manager, while setting
 * the address from code only repaints.
 */
#include "compat/uitk/ip_address.h"

#include <arpa/inet.h>

#include <algorithm>
#include <cstdio>

#include "compat/uitk/paint_manager.h"
#include "compat/uitk/toolkit_draw.h"
#include "compat/uitk/notify_types.h"

LPVOID CDuiIPAddress::GetInterface(const char* name) {
    if (strcmp(name, "DuiIpAddress") == 0 || strcmp(name, DUI_CTR_CONTROL) == 0) return this;
    return nullptr;
}

void CDuiIPAddress::SetIP(BYTE a, BYTE b, BYTE c, BYTE d) {
    m_dwIP = (DWORD(a) << 24) | (DWORD(b) << 16) | (DWORD(c) << 8) | DWORD(d);
    Invalidate();
}

void CDuiIPAddress::SetIPText(const char* text) {
    in_addr_t v = inet_addr(text ? text : "");
    memcpy(&m_dwIP, &v, sizeof m_dwIP);
    Invalidate();
}

CDuiString CDuiIPAddress::GetIPText() const {
    if (m_dwIP == 0) return "0.0.0.0";
    char buf[32];
    snprintf(buf, sizeof buf, "%u.%u.%u.%u", unsigned(Field(0)), unsigned(Field(1)), unsigned(Field(2)),
             unsigned(Field(3)));
    return buf;
}

void CDuiIPAddress::SetField(int i, int v) {
    // Field 0 is the top byte, so field 1 shifts by 16. The mask clears that byte alone, and v is
    // cut to 8 bits so it cannot spill into a neighbour.
    int shift = 24 - 8 * i;
    m_dwIP = (m_dwIP & ~(DWORD(0xFF) << shift)) | (DWORD(v & 0xFF) << shift);
}

void CDuiIPAddress::SetPos(RECT rc, bool needInvalidate) {
    CControlUI::SetPos(rc, needInvalidate);
    int d = 0;
    if (m_pManager)
        if (HFONT f = m_pManager->GetFont(0))
            for (char32_t c : std::u32string(U"1234567890")) d = std::max(d, f->Measure(std::u32string(1, c)));
    LONG L = m_rcItem.left, T = m_rcItem.top, R = m_rcItem.right, B = m_rcItem.bottom;
    // For a control 120 wide, e is 25: the fields start at offsets 2, 32, 62 and 92, leaving gaps
    // of 5 between them for the dots.
    LONG e = (R - L - 20) / 4;
    m_rcField[0] = RECT{L + 2, T + 2, L + 2 + e, B - 2};
    m_rcField[1] = RECT{L + e + 7, T + 2, L + 2 * e + 7, B - 2};
    m_rcField[2] = RECT{L + 2 * e + 12, T + 2, L + 3 * e + 12, B - 2};
    m_rcField[3] = RECT{L + 3 * e + 17, T + 2, 3 * d > e ? L + 4 * d + 18 : R - 2, B - 2};
}

void CDuiIPAddress::DoEvent(TEventUI& event) {
    // The base class handles the event first; the focus test further down relies on the state
    // after that.
    CControlUI::DoEvent(event);
    if (event.Type == UIEVENT_SETFOCUS) {
        m_nCurField = 0;
        Invalidate();
        return;
    }
    if (!IsEnabled() || !IsFocused()) return;
    switch (event.Type) {
        case UIEVENT_BUTTONDOWN:
            // A click that hits none of the rectangles selects the first field.
            m_nCurField = 0;
            for (int i = 0; i < 4; ++i)
                if (PtInRect(&m_rcField[i], event.ptMouse)) {
                    m_nCurField = i;
                    break;
                }
            // Makes the next digit replace the field's value instead of being appended to it.
            m_bNewNumber = true;
            Invalidate();
            break;
        case UIEVENT_CHAR: {
            char ch = char(event.wParam);
            if (ch >= '0' && ch <= '9') {
                int old = m_bNewNumber ? 0 : Field(m_nCurField);
                m_bNewNumber = false;
                int v = old * 10 + (ch - '0');
                // A digit that would push the value past 255 starts the number again: after 25,
                // typing 5 gives 255, but typing 6 gives 6.
                SetField(m_nCurField, v < 256 ? v : ch - '0');
                if (m_pManager) m_pManager->SendNotify(this, uinotify::kIpFiledChanged);
            } else if (ch == '.') {
                m_nCurField = (m_nCurField + 1) % 4;
                m_bNewNumber = true;
            } else if (ch == 8) {
                int v = Field(m_nCurField);
                // Backspace removes the last digit, 192 becoming 19, then 1, then 0. On a field
                // already at 0 it steps back to the previous field without changing it, and the
                // notification is still sent.
                if (v == 0 && m_nCurField > 0)
                    --m_nCurField;
                else
                    SetField(m_nCurField, v / 10);
                if (m_pManager) m_pManager->SendNotify(this, uinotify::kIpFiledChanged);
            }
            Invalidate();
            break;
        }
        case UIEVENT_SCROLLWHEEL: {
            SetFocus();
            int v = Field(m_nCurField) + (short(HIWORD(event.wParam)) > 0 ? 1 : -1);
            // Adding 256 before the remainder keeps it non-negative, so the wheel wraps both ways:
            // 255 up gives 0, and 0 down gives 255.
            SetField(m_nCurField, (v + 256) % 256);
            if (m_pManager) m_pManager->SendNotify(this, uinotify::kIpFiledChanged);
            Invalidate();
            break;
        }
        default: break;
    }
}

void CDuiIPAddress::SetAttribute(const char* name, const char* value) {
    CControlUI::SetAttribute(name, value);
    if (strcmp(name, "selectclr") == 0) {
        m_dwSelectColor = UiParseColor(value);
        // Records that a colour was given; without the attribute the current field gets no
        // highlight.
        m_bSelectColor = true;
    } else if (strcmp(name, "font") == 0)
        m_iFont = atoi(value);
}

void CDuiIPAddress::PaintStatusImage(CUiCanvas* dc) {
    if (IsFocused() && m_bSelectColor) FillSolidColor(m_dwSelectColor, dc, m_rcField[m_nCurField]);
}

void CDuiIPAddress::PaintText(CUiCanvas* dc) {
    if (!m_pManager) return;
    DWORD color = IsEnabled() ? m_pManager->GetDefaultFontColor() : m_pManager->GetDefaultDisabledColor();
    UINT style = DT_CENTER | DT_VCENTER | DT_SINGLELINE;
    for (int i = 0; i < 4; ++i) {
        char buf[8];
        snprintf(buf, sizeof buf, "%u", unsigned(Field(i)));
        RECT rc = m_rcField[i];
        CRenderEngine::DrawText(dc, m_pManager, rc, buf, color, m_iFont, style);
        if (i < 3) {
            // The dot is centred in the space between two neighbouring fields, so the last field,
            // having no right neighbour, must be left out.
            RECT gap{m_rcField[i].right, m_rcField[i].top, m_rcField[i + 1].left, m_rcField[i].bottom};
            CRenderEngine::DrawText(dc, m_pManager, gap, ".", color, m_iFont, style);
        }
    }
}
