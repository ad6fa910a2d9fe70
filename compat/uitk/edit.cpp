#include "compat/uitk/edit.h"

#include <algorithm>

#include "compat/uitk/paint_manager.h"

#ifndef VK_A
#define VK_A 0x41
#define VK_C 0x43
#define VK_V 0x56
#define VK_X 0x58
#endif

namespace {
int g_beeps = 0;
}

// The system beep of a refused character; counted so that tests can see it.
void CEditUI::Beep() { ++g_beeps; }
int CEditUI::GetBeepCount() { return g_beeps; }

CEditUI::CEditUI() {
    m_rcTextPadding = RECT{4, 3, 4, 3};
    m_dwBackColor = 0xFFFFFFFF;
    m_uTextStyle = DT_SINGLELINE | DT_VCENTER;
    m_sFilterChars = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    m_sClassChain = CDuiString("CEditUI -> ") + m_sClassChain.GetData();
}

LPVOID CEditUI::GetInterface(const char* name) {
    if (strcmp(name, "Edit") == 0) return this;
    return CLabelUI::GetInterface(name);
}

UINT CEditUI::GetControlFlags() const {
    if (!IsEnabled()) return CControlUI::GetControlFlags();
    return UIFLAG_SETCURSOR | UIFLAG_TABSTOP | (m_bMultiLine ? UIFLAG_WANTRETURN : 0);
}

void CEditUI::SetEnabled(bool enable) {
    CControlUI::SetEnabled(enable);
    if (!IsEnabled()) m_uButtonState = 0;
}

void CEditUI::SetText(const char* text) {
    m_sText = text;
    m_nCaret = m_nAnchor = size_t(m_sText.GetLength());
    Invalidate();
}

void CEditUI::SetNumberOnly(bool b) {
    if (m_bNumberOnly == b) return;
    m_bNumberOnly = b;
    Invalidate();
}

int CEditUI::SetSel(long start, long end) {
    if (!m_bFocused) return 0;
    size_t len = size_t(m_sText.GetLength());
    if (start < 0) start = long(len);
    if (end < 0) end = long(len);
    m_nAnchor = std::min(size_t(start), len);
    m_nCaret = std::min(size_t(end), len);
    Invalidate();
    return 1;
}

void CEditUI::GetSel(long* start, long* end) const {
    if (start) *start = long(std::min(m_nAnchor, m_nCaret));
    if (end) *end = long(std::max(m_nAnchor, m_nCaret));
}

int CEditUI::GetLineLength() const {
    if (!m_bFocused) return 0;
    const std::string& s = m_sText.Str();
    size_t begin = s.rfind('\n', m_nCaret == 0 ? 0 : m_nCaret - 1);
    begin = (begin == std::string::npos || m_nCaret == 0) ? 0 : begin + 1;
    size_t end = s.find('\r', begin);
    size_t nl = s.find('\n', begin);
    end = std::min(end, nl);
    if (end == std::string::npos) end = s.size();
    return int(end - begin);
}

void CEditUI::AddFilterChars(const char* chars) {
    if (!chars || m_sFilterChars.Find(chars) >= 0) return;
    m_sFilterChars += chars;
}

bool CEditUI::IsCharAllowed(BYTE ch) const {
    bool found = ch != 0 && strchr(m_sFilterChars.GetData(), ch) != nullptr;
    return m_bFilterAllow ? found : !found;
}

bool CEditUI::FilterChar(BYTE ch) {
    if (ch == 8) return true;
    if (m_bFilter) {
        if (IsCharAllowed(ch)) return true;
        Beep();
        return false;
    }
    if (m_bMultiLine && ch != '.') {
        int lines = 1 + int(std::count(m_sText.Str().begin(), m_sText.Str().end(), '\r')) + (ch == '\r' ? 1 : 0);
        if (lines > m_nMaxLine) {
            Beep();
            return false;
        }
    }
    if (m_bNumberOnly && !(ch >= '0' && ch <= '9')) {
        Beep();
        return false;
    }
    return true;
}

std::string CEditUI::FilterText(const std::string& text) const {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        BYTE b = BYTE(text[i]);
        if (b > 128 && i + 1 < text.size()) {
            std::string pair = text.substr(i, 2);
            bool found = m_sFilterChars.Find(pair.c_str()) >= 0;
            if (m_bFilterAllow ? found : !found) out += pair;
            ++i;
            continue;
        }
        if (IsCharAllowed(b)) out += char(b);
    }
    return out;
}

bool CEditUI::OnEditChanged(const std::string& newText) {
    size_t total = newText.size();
    if (m_bSharedLength) {
        for (CControlUI* p : {m_pPartner1, m_pPartner2})
            if (p && !p->GetText().IsEmpty()) total += size_t(p->GetText().GetLength()) + 1;
    }
    if (total > m_uMaxChar) return false;
    m_sText = newText;
    Invalidate();
    if (m_bNumberOnly) {
        int v = atoi(newText.c_str());
        if (v >= m_nMinNumber && v <= m_nMaxNumber) {
            HideTip(this);
        } else {
            char buf[32];
            bool clamp = false;
            if (v < m_nMinNumber && m_bClampToMin) {
                snprintf(buf, sizeof buf, "%d", m_nMinNumber);
                clamp = true;
            } else if (v > m_nMaxNumber) {
                snprintf(buf, sizeof buf, "%d", m_nMaxNumber);
                clamp = true;
            }
            if (clamp) {
                // The clamped text runs the change check once more, as the native change
                // notification would, before this one continues.
                std::string clamped = buf;
                m_nCaret = m_nAnchor = clamped.size();
                OnEditChanged(clamped);
            }
            if (m_bShowTip) {
                const char* fmt = CPaintManagerUI::GetLangString(238);
                char tip[100];
                snprintf(tip, sizeof tip, fmt ? fmt : "%d - %d", m_nMinNumber, m_nMaxNumber);
                ShowTip(this, tip);
            } else {
                HideTip(this);
            }
        }
    }
    if (m_pManager) m_pManager->SendNotify(this, "en_textchanged");
    return true;
}

size_t CEditUI::PrevChar(size_t pos) const {
    if (pos == 0) return 0;
    const std::string& s = m_sText.Str();
    // Walk from the start so that trail bytes are never taken for lead bytes.
    size_t i = 0, prev = 0;
    UINT cp = UINT(CPaintManagerUI::GetCurrentCodePage());
    while (i < pos) {
        prev = i;
        i += (IsDBCSLeadByteEx(cp, BYTE(s[i])) && i + 1 < s.size()) ? 2 : 1;
    }
    return prev;
}

size_t CEditUI::NextChar(size_t pos) const {
    const std::string& s = m_sText.Str();
    if (pos >= s.size()) return s.size();
    UINT cp = UINT(CPaintManagerUI::GetCurrentCodePage());
    return std::min(s.size(), pos + ((IsDBCSLeadByteEx(cp, BYTE(s[pos])) && pos + 1 < s.size()) ? 2 : 1));
}

void CEditUI::ReplaceSel(const char* text) {
    if (m_bReadOnly) return;
    size_t a = std::min(m_nAnchor, m_nCaret), b = std::max(m_nAnchor, m_nCaret);
    std::string s = m_sText.Str();
    a = std::min(a, s.size());
    b = std::min(b, s.size());
    std::string ins = text ? text : "";
    std::string next = s.substr(0, a) + ins + s.substr(b);
    size_t caret = a + ins.size();
    if (OnEditChanged(next)) {
        if (m_sText.Str() == next) m_nCaret = m_nAnchor = caret;
        else m_nCaret = m_nAnchor = size_t(m_sText.GetLength());
    }
}

void CEditUI::Paste() {
    if (m_bReadOnly) return;
    if (m_bPasswordMode) {
        // Pasting into a password box clears it.
        m_nAnchor = 0;
        m_nCaret = size_t(m_sText.GetLength());
        OnEditChanged("");
        m_nCaret = m_nAnchor = 0;
        return;
    }
    if (!OpenClipboard(m_pManager ? m_pManager->GetPaintWindow() : nullptr)) return;
    std::string text;
    if (HANDLE h = GetClipboardData(CF_TEXT)) {
        if (const char* p = static_cast<const char*>(GlobalLock(h))) text = p;
        GlobalUnlock(h);
    }
    CloseClipboard();
    if (!m_bMultiLine) text = text.substr(0, text.find_first_of("\r\n"));
    // Pasted text passes the same filter as typed text when the filter is on.
    if (m_bFilter) text = FilterText(text);
    if (m_bNumberOnly) text.erase(std::remove_if(text.begin(), text.end(), [](char c) { return c < '0' || c > '9'; }), text.end());
    ReplaceSel(text.c_str());
}

void CEditUI::DoEvent(TEventUI& event) {
    if (!IsMouseEnabled() && event.Type > UIEVENT__FIRST && event.Type < UIEVENT__LAST) {
        CLabelUI::DoEvent(event);
        return;
    }
    switch (event.Type) {
    case UIEVENT_SETFOCUS:
        m_bFocused = true;
        m_leadByte = 0;
        Invalidate();
        return;
    case UIEVENT_KILLFOCUS:
        m_bFocused = false;
        Invalidate();
        return;
    case UIEVENT_BUTTONDOWN:
    case UIEVENT_DBLCLICK:
        if (IsEnabled()) {
            if (event.Type == UIEVENT_DBLCLICK) {
                m_nAnchor = 0;
                m_nCaret = size_t(m_sText.GetLength());
            } else {
                m_nCaret = m_nAnchor = size_t(m_sText.GetLength());
            }
            Invalidate();
        }
        return;
    case UIEVENT_BUTTONUP:
    case UIEVENT_MOUSEMOVE:
        return;
    case UIEVENT_MOUSEENTER:
        if (IsEnabled()) {
            m_uButtonState |= UISTATE_HOT;
            Invalidate();
        }
        return;
    case UIEVENT_MOUSELEAVE:
        m_uButtonState &= ~UISTATE_HOT;
        Invalidate();
        return;
    case UIEVENT_KEYDOWN: {
        bool shift = GetKeyState(VK_SHIFT) < 0, ctrl = GetKeyState(VK_CONTROL) < 0;
        BYTE vk = BYTE(event.wParam);
        size_t len = size_t(m_sText.GetLength());
        auto move = [&](size_t to) {
            m_nCaret = to;
            if (!shift) m_nAnchor = to;
            Invalidate();
        };
        if (vk == VK_RETURN && !m_bMultiLine) {
            if (m_pManager) m_pManager->SendNotify(this, "en_return");
            return;
        }
        if (vk == VK_LEFT) move(PrevChar(m_nCaret));
        else if (vk == VK_RIGHT) move(NextChar(m_nCaret));
        else if (vk == VK_HOME) move(0);
        else if (vk == VK_END) move(len);
        else if (vk == VK_DELETE && !m_bReadOnly) {
            if (m_nAnchor == m_nCaret) m_nCaret = NextChar(m_nCaret);
            ReplaceSel("");
        } else if (ctrl && vk == VK_A) {
            m_nAnchor = 0;
            m_nCaret = len;
            Invalidate();
        } else if (ctrl && (vk == VK_C || vk == VK_X) && !m_bPasswordMode) {
            long a = 0, b = 0;
            GetSel(&a, &b);
            std::string sel = m_sText.Str().substr(size_t(a), size_t(b - a));
            if (OpenClipboard(m_pManager ? m_pManager->GetPaintWindow() : nullptr)) {
                EmptyClipboard();
                HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, sel.size() + 1);
                if (h) {
                    memcpy(GlobalLock(h), sel.c_str(), sel.size() + 1);
                    GlobalUnlock(h);
                    SetClipboardData(CF_TEXT, h);
                }
                CloseClipboard();
            }
            if (vk == VK_X) ReplaceSel("");
        } else if (ctrl && vk == VK_V) {
            Paste();
        }
        return;
    }
    case UIEVENT_CHAR: {
        if (m_bReadOnly || !IsEnabled()) return;
        BYTE ch = BYTE(event.wParam);
        if (GetKeyState(VK_CONTROL) < 0 && ch < 32) return;  // control combinations are keys, not text
        UINT cp = UINT(CPaintManagerUI::GetCurrentCodePage());
        if (m_leadByte) {
            // The trail byte of a double-byte (input-method) character.
            char pair[3] = {char(m_leadByte), char(ch), 0};
            m_leadByte = 0;
            if (m_bFilter) {
                bool found = m_sFilterChars.Find(pair) >= 0;
                if (!(m_bFilterAllow ? found : !found)) return;
            }
            if (m_bNumberOnly) return;
            ReplaceSel(pair);
            return;
        }
        if (ch >= 0x80 && IsDBCSLeadByteEx(cp, ch)) {
            m_leadByte = ch;
            return;
        }
        if (ch == '\r' && !m_bMultiLine) return;
        if (!FilterChar(ch)) return;
        if (ch == 8) {
            if (m_nAnchor == m_nCaret) m_nAnchor = PrevChar(m_nCaret);
            ReplaceSel("");
            return;
        }
        if (ch < 32 && ch != '\r' && ch != '\t') return;
        char one[3] = {char(ch), 0, 0};
        if (ch == '\r') one[1] = '\n';
        ReplaceSel(one);
        return;
    }
    default:
        break;
    }
    CLabelUI::DoEvent(event);
}

void CEditUI::SetAttribute(const char* name, const char* value) {
    std::string n = name;
    if (n == "readonly") SetReadOnly(UiParseBool(value));
    else if (n == "password") SetPasswordMode(UiParseBool(value));
    else if (n == "charfilter") m_bFilter = UiParseBool(value);
    else if (n == "maxchar") SetMaxChar(UINT(atoi(value)));
    else if (n == "normalimage") m_sNormalImage = value;
    else if (n == "hotimage") m_sHotImage = value;
    else if (n == "focusedimage") m_sFocusedImage = value;
    else if (n == "disabledimage") m_sDisabledImage = value;
    else if (n == "nativebkcolor") m_dwEditbkColor = UiParseColor(value);
    else if (n == "number") SetNumberOnly(UiParseBool(value));
    else if (n == "minnumber") m_nMinNumber = atoi(value);
    else if (n == "maxnumber") m_nMaxNumber = atoi(value);
    else if (n == "multiline") SetMultiLine(UiParseBool(value));
    else if (n == "showTip") m_bShowTip = UiParseBool(value);
    else CLabelUI::SetAttribute(name, value);
}

void CEditUI::PaintStatusImage(CUiCanvas* dc) {
    const CDuiString* img = &m_sNormalImage;
    if (!IsEnabled()) img = &m_sDisabledImage;
    else if (m_bFocused && !m_sFocusedImage.IsEmpty()) img = &m_sFocusedImage;
    else if ((m_uButtonState & UISTATE_HOT) && !m_sHotImage.IsEmpty()) img = &m_sHotImage;
    if (!img->IsEmpty()) DrawImage(dc, *img);
}

void CEditUI::PaintText(CUiCanvas* dc) {
    if (!m_pManager) return;
    if (m_dwTextColor == 0) m_dwTextColor = m_pManager->GetDefaultFontColor();
    if (m_dwDisabledTextColor == 0) m_dwDisabledTextColor = m_pManager->GetDefaultDisabledColor();
    std::string shown = m_sText.Str();
    if (m_bPasswordMode) {
        // One password character per character (a double-byte character counts once).
        std::string p;
        for (size_t i = 0; i < shown.size(); i = (IsDBCSLeadByteEx(UINT(CPaintManagerUI::GetCurrentCodePage()), BYTE(shown[i])) ? i + 2 : i + 1))
            p += m_cPasswordChar;
        shown = p;
    }
    RECT rc = m_rcItem;
    rc.left += m_rcTextPadding.left;
    rc.right -= m_rcTextPadding.right;
    rc.top += m_rcTextPadding.top;
    rc.bottom -= m_rcTextPadding.bottom;
    DWORD color = IsEnabled() ? m_dwTextColor : m_dwDisabledTextColor;
    HFONT font = m_pManager->GetFont(m_iFont);
    int cp = CPaintManagerUI::GetCurrentCodePage();
    if (m_bFocused && !m_bPasswordMode && font && m_nAnchor != m_nCaret && !m_bMultiLine) {
        size_t a = std::min(m_nAnchor, m_nCaret), b = std::max(m_nAnchor, m_nCaret);
        int x0 = font->Measure(UiToUtf32(shown.substr(0, a).c_str(), cp));
        int x1 = font->Measure(UiToUtf32(shown.substr(0, b).c_str(), cp));
        CRenderEngine::DrawColor(dc, RECT{rc.left + x0, rc.top, rc.left + x1, rc.bottom}, m_pManager->GetDefaultSelectedBkColor());
    }
    if (m_bMultiLine) {
        // Each piece cut at a carriage return in its own band: 18 pixels high, 15 apart.
        size_t start = 0;
        int top = rc.top;
        for (;;) {
            size_t cr = shown.find('\r', start);
            std::string piece = shown.substr(start, cr == std::string::npos ? std::string::npos : cr - start);
            piece.erase(std::remove(piece.begin(), piece.end(), '\n'), piece.end());
            RECT band{rc.left, top, rc.right, top + 18};
            CRenderEngine::DrawText(dc, m_pManager, band, piece.c_str(), color, m_iFont, DT_SINGLELINE | DT_VCENTER);
            if (cr == std::string::npos) break;
            start = cr + 1;
            top += 15;
        }
    } else {
        CRenderEngine::DrawText(dc, m_pManager, rc, shown.c_str(), color, m_iFont, DT_SINGLELINE | (m_uTextStyle & ~DT_WORDBREAK));
    }
    if (m_bFocused && font && !m_bMultiLine) {
        size_t caret = std::min(m_nCaret, shown.size());
        int x = rc.left + font->Measure(UiToUtf32(shown.substr(0, caret).c_str(), cp));
        int h = font->Height();
        int y = (rc.top + rc.bottom - h) / 2;
        CRenderEngine::DrawColor(dc, RECT{x, y, x + 1, y + h}, color);
    }
}

SIZE CEditUI::EstimateSize(SIZE available) {
    if (m_cxyFixed.cy == 0 && m_pManager) {
        const TFontInfo* f = m_pManager->GetFontInfo(m_iFont);
        return SIZE{m_cxyFixed.cx, (f ? f->tmHeight : 12) + 8};
    }
    return CControlUI::EstimateSize(available);
}

LPVOID CRichEditUI::GetInterface(const char* name) {
    if (strcmp(name, "RichEdit") == 0) return this;
    return CEditUI::GetInterface(name);
}
