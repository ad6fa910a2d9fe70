/*
 * A text edit that draws and handles its own caret, selection, keys and clipboard while focused,
 * in place of a native window. Typed characters, pastes and deletions meet in Insert, which
 * enforces the length and passes the whole new text to OnEditChanged; that method stores it,
 * checks number limits and notifies. Positions are byte offsets into m_sText, so caret steps go
 * through PrevChar and NextChar to keep double-byte characters whole. The selection lies between
 * m_nAnchor and m_nCaret in either order and is empty when they are equal.
 */
#include "compat/uitk/edit.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "compat/uitk/paint_manager.h"
#include "compat/uitk/notify_types.h"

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

// A multi-line edit also asks for the Return key, which it needs for line breaks.
UINT CEditUI::GetControlFlags() const {
    if (!IsEnabled()) return CControlUI::GetControlFlags();
    return UIFLAG_SETCURSOR | UIFLAG_TABSTOP | (m_bMultiLine ? UIFLAG_WANTRETURN : 0);
}

void CEditUI::SetEnabled(bool enable) {
    CControlUI::SetEnabled(enable);
    if (!IsEnabled()) m_uButtonState = 0;
}

// The text is stored and the caret put at its end before the change check runs, so a text that the
// check refuses for its length still stays in the edit.
void CEditUI::SetText(const char* text) {
    m_sText = text ? text : "";
    m_nCaret = m_nAnchor = size_t(m_sText.GetLength());
    Invalidate();
    // The text goes into an open native window, whose change notification runs the change
    // check; a multi-line native window does not report text set this way.
    if (m_bFocused && !m_bMultiLine) {
        // OnEditChanged assigns m_sText while it holds its argument by reference, so it is given a
        // copy.
        std::string shown = m_sText.Str();
        OnEditChanged(shown);
    }
}

void CEditUI::SetNumberOnly(bool b) {
    if (m_bNumberOnly == b) return;
    m_bNumberOnly = b;
    Invalidate();
}

// Works only while focused and returns 0 otherwise. A negative end means the end of the text: in
// "abcdef", SetSel(2, -1) selects "cdef". Values past the end are cut to the length.
int CEditUI::SetSel(long start, long end) {
    if (!m_bFocused) return 0;
    size_t len = size_t(m_sText.GetLength());
    if (start == -1) {
        m_nAnchor = m_nCaret;  // the selection goes, the caret stays
    } else {
        m_nAnchor = start < 0 ? len : std::min(size_t(start), len);
        m_nCaret = end < 0 ? len : std::min(size_t(end), len);
    }
    Invalidate();
    return 1;
}

void CEditUI::GetSel(long* start, long* end) const {
    if (start) *start = long(std::min(m_nAnchor, m_nCaret));
    if (end) *end = long(std::max(m_nAnchor, m_nCaret));
}

// The range excludes the line break itself. In "ab\r\ncd", position 1 gives 0 to 2 and position 4
// gives 4 to 6. Callers that go on to the next line must step over both bytes of "\r\n", or they
// find an empty line between them.
void CEditUI::LineBounds(size_t pos, size_t* begin, size_t* end) const {
    const std::string& s = m_sText.Str();
    pos = std::min(pos, s.size());
    if (!m_bMultiLine) {
        *begin = 0;
        *end = s.size();
        return;
    }
    size_t b = pos;
    while (b > 0 && s[b - 1] != '\n' && s[b - 1] != '\r') --b;
    size_t e = pos;
    while (e < s.size() && s[e] != '\r' && s[e] != '\n') ++e;
    *begin = b;
    *end = e;
}

// With a selection this counts the unselected bytes of the lines it touches: in "hello world" with
// 2 to 5 selected, 2 before and 6 after give 8.
int CEditUI::GetLineLength() const {
    if (!m_bFocused) return 0;
    size_t a = std::min(m_nAnchor, m_nCaret), b = std::max(m_nAnchor, m_nCaret);
    size_t la0 = 0, la1 = 0, lb0 = 0, lb1 = 0;
    LineBounds(a, &la0, &la1);
    if (a == b) return int(la1 - la0);
    LineBounds(b, &lb0, &lb1);
    return int((a - la0) + (lb1 > b ? lb1 - b : 0));
}

// Painting and hit testing both use this rectangle, so they must keep sharing it. A 30 pixel high
// area with a 16 pixel font moves down by 7 and becomes 16 high.
RECT CEditUI::GetNativeRect() const {
    RECT rc = UiDeflateRect(m_rcItem, m_rcTextPadding);
    if (!m_bMultiLine && m_pManager) {
        // A single line is as high as the font's text, centred in a taller inset area.
        const TFontInfo* f = m_pManager->GetFontInfo(m_iFont);
        int h = f ? f->tmHeight : 0;
        if (h > 0 && rc.bottom - rc.top > h) {
            rc.top += (rc.bottom - rc.top - h) / 2;
            rc.bottom = rc.top + h;
        }
    }
    return rc;
}

// The string is looked up as a whole, so it is left out only if it already occurs as one unbroken
// run.
void CEditUI::AddFilterChars(const char* chars) {
    if (!chars || m_sFilterChars.Find(chars) >= 0) return;
    m_sFilterChars += chars;
}

bool CEditUI::IsCharAllowed(BYTE ch) const {
    // strchr would find the terminator for 0, so that value is excluded first.
    bool found = ch != 0 && strchr(m_sFilterChars.GetData(), ch) != nullptr;
    return m_bFilterAllow ? found : !found;
}

// Backspace passes first so that deleting is never blocked. When the character filter is on it
// alone decides, and the line and digit checks below are not reached.
bool CEditUI::FilterChar(BYTE ch) {
    if (ch == 8) return true;
    if (m_bFilter) {
        if (IsCharAllowed(ch)) return true;
        Beep();
        return false;
    }
    if (m_bMultiLine && ch != '.') {
        // Lines are counted by carriage returns. With a limit of 3 and two breaks in the text,
        // letters still pass, but another Enter would make 4 and is refused.
        int lines = 1 + int(std::count(m_sText.Str().begin(), m_sText.Str().end(), '\r')) + (ch == '\r' ? 1 : 0);
        if (lines > m_nMaxLine) {
            Beep();
            return false;
        }
    }
    if (m_bNativeNumber && !(ch >= '0' && ch <= '9')) {
        Beep();
        return false;
    }
    return true;
}

// A high byte is looked up together with the byte after it, so a trail byte that happens to equal
// a letter is not judged as that letter. Refused characters are left out without a beep.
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

// Returns false and leaves the stored text alone when it is too long; Insert relies on this to
// keep the caret where it was. Any accepted text is stored first and corrected afterwards.
bool CEditUI::OnEditChanged(const std::string& newText) {
    size_t total = newText.size();
    if (m_bSharedLength) {
        // Each partner that has text costs its length plus one. With partners "abc" and "de" that
        // is 4 + 3 = 7, so a limit of 20 leaves 13 bytes here.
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
            // A value below the minimum is replaced only on request. With a minimum of 10, the
            // first digit of "15" would otherwise turn into "10" while typing. A value above the
            // maximum is always replaced: 250 with a maximum of 100 becomes "100".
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
                // With the minimum not above the maximum, the second run finds the number in range
                // and goes no deeper. It hides the tip and sends its own notification; the outer
                // run then shows the tip and notifies again.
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
    if (m_pManager) m_pManager->SendNotify(this, uinotify::kEnTextchanged);
    return true;
}

// Returns the start of the character before pos: with a double-byte character at bytes 1 and 2,
// position 3 gives 1.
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

// Expects pos at the start of a character, because the byte there decides whether the step is 1 or
// 2. A lead byte that ends the text counts as one.
size_t CEditUI::NextChar(size_t pos) const {
    const std::string& s = m_sText.Str();
    if (pos >= s.size()) return s.size();
    UINT cp = UINT(CPaintManagerUI::GetCurrentCodePage());
    return std::min(s.size(), pos + ((IsDBCSLeadByteEx(cp, BYTE(s[pos])) && pos + 1 < s.size()) ? 2 : 1));
}

void CEditUI::ReplaceSel(const char* text) { Insert(text ? text : "", false); }

// Replaces the selection, or inserts at the caret when there is none. Deleting is the same
// operation with an empty text.
void CEditUI::Insert(const std::string& text, bool typed) {
    if (m_bReadOnly) return;
    size_t a = std::min(m_nAnchor, m_nCaret), b = std::max(m_nAnchor, m_nCaret);
    std::string s = m_sText.Str();
    a = std::min(a, s.size());
    b = std::min(b, s.size());
    // The native window's own limit comes first: typing beyond it beeps, a paste keeps the
    // part that fits (never half a double-byte character).
    std::string ins = text;
    // The selection is about to go, so its bytes count as free: with a limit of 10, 8 bytes of
    // text and 1 selected, the room is 3.
    size_t kept = s.size() - (b - a);
    size_t room = kept < m_uMaxChar ? m_uMaxChar - kept : 0;
    if (ins.size() > room) {
        if (typed) {
            Beep();
            return;
        }
        UINT cp = UINT(CPaintManagerUI::GetCurrentCodePage());
        size_t cut = 0;
        while (cut < ins.size()) {
            size_t step = (IsDBCSLeadByteEx(cp, BYTE(ins[cut])) && cut + 1 < ins.size()) ? 2 : 1;
            if (cut + step > room) break;
            cut += step;
        }
        ins.resize(cut);
        // With a selection the work goes on even if nothing fits, since the selected text is still
        // removed.
        if (ins.empty() && a == b) return;
    }
    std::string next = s.substr(0, a) + ins + s.substr(b);
    size_t caret = a + ins.size();
    if (OnEditChanged(next)) {
        // The change check may have put another text in place, such as a number cut to its
        // maximum. The computed caret would not fit that text, so it goes to the end.
        if (m_sText.Str() == next)
            m_nCaret = m_nAnchor = caret;
        else
            m_nCaret = m_nAnchor = size_t(m_sText.GetLength());
    }
}

void CEditUI::Paste() {
    if (m_bReadOnly) return;
    if (m_bPasswordMode) {
        // Pasting into a password box clears it.
        if (m_bFocused && !m_bMultiLine)
            SetText("");
        else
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
    // A single-line edit takes only the part before the first line break.
    if (!m_bMultiLine) text = text.substr(0, text.find_first_of("\r\n"));
    // Pasted text passes the same filter as typed text when the filter is on.
    if (m_bFilter) text = FilterText(text);
    // Follows the number style as it was when focus arrived, so "1a2" is pasted as "12".
    if (m_bNativeNumber)
        text.erase(std::remove_if(text.begin(), text.end(), [](char c) { return c < '0' || c > '9'; }), text.end());
    ReplaceSel(text.c_str());
}

// Takes one character with its lead byte in the high half, or 0 there for a single byte. The bytes
// go through DoEvent one at a time, where m_leadByte joins them again, so the lead must be sent
// first.
void CEditUI::ImeChar(WORD code) {
    if (!m_bFocused || m_bReadOnly || !IsEnabled()) return;
    BYTE lead = BYTE(code >> 8), trail = BYTE(code & 0xFF);
    std::string ch = lead ? std::string{char(lead), char(trail)} : std::string(1, char(trail));
    if (m_bFilter) {
        bool found = m_sFilterChars.Find(ch.c_str()) >= 0;
        if (!(m_bFilterAllow ? found : !found)) return;
    }
    for (char b : ch) {
        TEventUI e;
        e.Type = UIEVENT_CHAR;
        e.pSender = this;
        e.chKey = b;
        e.wParam = BYTE(b);
        e.dwTimestamp = DWORD(GetTickCount());
        DoEvent(e);
    }
}

// Cases that return keep the event to the edit; types without a case here go on to the label.
void CEditUI::DoEvent(TEventUI& event) {
    if (!IsMouseEnabled() && event.Type > UIEVENT__FIRST && event.Type < UIEVENT__LAST) {
        CLabelUI::DoEvent(event);
        return;
    }
    switch (event.Type) {
        case UIEVENT_SETFOCUS:
            // The native window is made now, with the number style of this moment.
            m_bFocused = true;
            // Half of a double-byte character left from an earlier focus must not join the next
            // byte typed.
            m_leadByte = 0;
            m_bNativeNumber = m_bNumberOnly;
            m_nScrollX = m_nScrollLine = 0;
            Invalidate();
            return;
        case UIEVENT_KILLFOCUS:
            m_bFocused = false;
            m_bSelecting = false;
            Invalidate();
            return;
        case UIEVENT_BUTTONDOWN:
        case UIEVENT_DBLCLICK:
            if (IsEnabled() && m_bFocused) {
                size_t at = HitTest(event.ptMouse);
                if (event.Type == UIEVENT_DBLCLICK) {
                    // A double click selects the word under the pointer.
                    const std::string& t = m_sText.Str();
                    auto blank = [&](size_t i) { return t[i] == ' ' || t[i] == '\t' || t[i] == '\r' || t[i] == '\n'; };
                    // Both ends move outwards until a blank. In "foo bar", position 5 selects 4 to
                    // 7; position 3, at the blank, selects "foo" before it.
                    size_t b0 = at, b1 = at;
                    while (b0 > 0 && !blank(b0 - 1)) b0 = PrevChar(b0);
                    while (b1 < t.size() && !blank(b1)) b1 = NextChar(b1);
                    m_nAnchor = b0;
                    m_nCaret = b1;
                } else {
                    m_nCaret = at;
                    // A negative key state means Shift is held. The anchor then stays, and the
                    // click extends the selection.
                    if (GetKeyState(VK_SHIFT) >= 0) m_nAnchor = at;
                    m_bSelecting = true;
                }
                Invalidate();
            }
            return;
        case UIEVENT_MOUSEMOVE:
            if (m_bSelecting && m_bFocused) {
                m_nCaret = HitTest(event.ptMouse);
                Invalidate();
            }
            return;
        case UIEVENT_BUTTONUP: m_bSelecting = false; return;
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
            // Moves the caret, and the anchor with it unless Shift is held, so Shift with a
            // movement key stretches the selection.
            auto move = [&](size_t to) {
                m_nCaret = to;
                if (!shift) m_nAnchor = to;
                Invalidate();
            };
            if (vk == VK_RETURN && !GetInterface("RichEdit")) {
                // Enter is announced and not passed on (a multi-line edit still gets its
                // carriage return as a character). The rich edit has no such notification.
                if (m_pManager) m_pManager->SendNotify(this, uinotify::kEnReturn);
                return;
            }
            size_t lineBegin = 0, lineEnd = len;
            LineBounds(m_nCaret, &lineBegin, &lineEnd);
            if (vk == VK_LEFT)
                move(PrevChar(m_nCaret));
            else if (vk == VK_RIGHT)
                move(NextChar(m_nCaret));
            else if (vk == VK_HOME)
                move(ctrl ? 0 : lineBegin);
            else if (vk == VK_END)
                move(ctrl ? len : lineEnd);
            else if ((vk == VK_UP || vk == VK_DOWN) && m_bMultiLine)
                move(LineMove(m_nCaret, vk == VK_DOWN));
            else if (vk == VK_DELETE && !m_bReadOnly) {
                // Without a selection the next character is selected first, so that removing it is
                // an ordinary replacement and takes a double-byte character whole.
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
                        // The clipboard owns the block once it has been accepted, so it is not
                        // freed here.
                        SetClipboardData(CF_TEXT, h);
                    }
                    CloseClipboard();
                }
                // In a read-only edit this acts as a plain copy, since Insert does nothing there.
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
            // This must come before the tests for single characters, because a trail byte can have
            // the value of an ordinary letter.
            if (m_leadByte) {
                // The trail byte of a double-byte (input-method) character.
                char pair[3] = {char(m_leadByte), char(ch), 0};
                m_leadByte = 0;
                if (m_bFilter) {
                    bool found = m_sFilterChars.Find(pair) >= 0;
                    if (!(m_bFilterAllow ? found : !found)) return;
                }
                // A double-byte character is never one of the digits 0 to 9.
                if (m_bNativeNumber) return;
                Insert(pair, true);
                return;
            }
            if (ch >= 0x80 && IsDBCSLeadByteEx(cp, ch)) {
                // Nothing is inserted yet; the byte waits for its partner in the next character
                // event.
                m_leadByte = ch;
                return;
            }
            if (ch == '\r' && !m_bMultiLine) return;
            if (!FilterChar(ch)) return;
            if (ch == 8) {
                // Moving the anchor back one whole character selects it for the replacement below.
                if (m_nAnchor == m_nCaret) m_nAnchor = PrevChar(m_nCaret);
                ReplaceSel("");
                return;
            }
            if (ch < 32 && ch != '\r' && ch != '\t') return;
            // Enter is stored as "\r\n" and so takes two bytes of the allowed length.
            char one[3] = {char(ch), 0, 0};
            if (ch == '\r') one[1] = '\n';
            Insert(one, true);
            return;
        }
        default: break;
    }
    CLabelUI::DoEvent(event);
}

// Names are compared exactly, including the capital in "showTip". A name not listed here goes to
// the label.
void CEditUI::SetAttribute(const char* name, const char* value) {
    std::string n = name;
    if (n == "readonly")
        SetReadOnly(UiParseBool(value));
    else if (n == "password")
        SetPasswordMode(UiParseBool(value));
    else if (n == "charfilter")
        m_bFilter = UiParseBool(value);
    else if (n == "maxchar")
        SetMaxChar(UINT(atoi(value)));
    else if (n == "normalimage")
        m_sNormalImage = value;
    else if (n == "hotimage")
        m_sHotImage = value;
    else if (n == "focusedimage")
        m_sFocusedImage = value;
    else if (n == "disabledimage")
        m_sDisabledImage = value;
    else if (n == "nativebkcolor")
        m_dwEditbkColor = UiParseColor(value);
    else if (n == "number")
        SetNumberOnly(UiParseBool(value));
    else if (n == "minnumber")
        m_nMinNumber = atoi(value);
    else if (n == "maxnumber")
        m_nMaxNumber = atoi(value);
    else if (n == "multiline")
        SetMultiLine(UiParseBool(value));
    else if (n == "tipvalue")
        SetTipValue(value);
    else if (n == "tipvaluecolor")
        m_dwTipValueColor = UiParseColor(value);
    else if (n == "showTip")
        m_bShowTip = UiParseBool(value);
    else
        CLabelUI::SetAttribute(name, value);
}

// Disabled comes before focused, and focused before hot. A missing focused or hot image falls
// through to the next choice, but a disabled edit without its own image draws none.
void CEditUI::PaintStatusImage(CUiCanvas* dc) {
    const CDuiString* img = &m_sNormalImage;
    if (!IsEnabled())
        img = &m_sDisabledImage;
    else if (m_bFocused && !m_sFocusedImage.IsEmpty())
        img = &m_sFocusedImage;
    else if ((m_uButtonState & UISTATE_HOT) && !m_sHotImage.IsEmpty())
        img = &m_sHotImage;
    if (!img->IsEmpty()) DrawImage(dc, *img);
}

// Gives the first bytes of the text as they appear on screen. The count must end between two
// characters, or the last one is cut in half. Measuring and drawing both build on it, so password
// text keeps caret and selection in step with what is shown.
std::u32string CEditUI::Shown(size_t bytes) const {
    const std::string& t = m_sText.Str();
    bytes = std::min(bytes, t.size());
    int cp = CPaintManagerUI::GetCurrentCodePage();
    if (!m_bPasswordMode) return UiToUtf32(t.substr(0, bytes).c_str(), cp);
    // One password character per character (a double-byte character counts once).
    std::u32string p;
    for (size_t i = 0; i < bytes; i = (IsDBCSLeadByteEx(UINT(cp), BYTE(t[i])) ? i + 2 : i + 1))
        p += char32_t(BYTE(m_cPasswordChar));
    return p;
}

// Turns a client point into the byte offset of the nearest character boundary. Without a font
// nothing can be measured, and the end of the text is returned.
size_t CEditUI::HitTest(POINT pt) {
    HFONT font = m_pManager ? m_pManager->GetFont(m_iFont) : nullptr;
    if (!font) return size_t(m_sText.GetLength());
    RECT nr = GetNativeRect();
    size_t begin = 0, end = size_t(m_sText.GetLength());
    if (m_bMultiLine) {
        // The line under the pointer, counted from the first line in view.
        int line = m_nScrollLine + (font->Height() > 0 ? (pt.y - nr.top) / font->Height() : 0);
        LineBounds(0, &begin, &end);
        const std::string& t = m_sText.Str();
        for (int i = 0; i < line && end < t.size(); ++i) {
            size_t next = end + ((t[end] == '\r' && end + 1 < t.size() && t[end + 1] == '\n') ? 2 : 1);
            LineBounds(next, &begin, &end);
        }
    }
    // Adding the sideways scroll turns the pointer's position into a distance from the start of
    // the line.
    return PosAtX(begin, end, pt.x - nr.left + (m_bMultiLine ? 0 : m_nScrollX));
}

// Compares x with the width up to each character boundary and keeps the closest. With boundaries
// at 0, 8 and 16, x = 11 picks 8; so does 12, because on a tie the earlier one stays.
size_t CEditUI::PosAtX(size_t begin, size_t end, int x) {
    HFONT font = m_pManager ? m_pManager->GetFont(m_iFont) : nullptr;
    if (!font) return end;
    int base = font->Measure(Shown(begin));
    size_t best = begin;
    int bestDist = std::abs(x);
    for (size_t i = begin; i < end;) {
        i = NextChar(i);
        int w = font->Measure(Shown(i)) - base;
        if (std::abs(w - x) < bestDist) {
            bestDist = std::abs(w - x);
            best = i;
        }
    }
    return best;
}

// Keeps the horizontal position, not the character count, between lines. It is measured afresh
// from pos on each call, so passing through a short line loses the earlier column. On the first
// line going up, or the last going down, pos comes back unchanged.
size_t CEditUI::LineMove(size_t pos, bool down) {
    const std::string& t = m_sText.Str();
    size_t b = 0, e = 0;
    LineBounds(pos, &b, &e);
    HFONT font = m_pManager ? m_pManager->GetFont(m_iFont) : nullptr;
    int x = font ? font->Measure(Shown(pos)) - font->Measure(Shown(b)) : 0;
    size_t nb = 0, ne = 0;
    if (down) {
        if (e >= t.size()) return pos;
        size_t next = e + ((t[e] == '\r' && e + 1 < t.size() && t[e + 1] == '\n') ? 2 : 1);
        LineBounds(next, &nb, &ne);
        if (next >= t.size()) nb = ne = t.size();
    } else {
        if (b == 0) return pos;
        // Steps back over the whole break: in "ab\r\ncd" the second line starts at 4, prev goes
        // from 3 to 2, and LineBounds then finds 0 to 2.
        size_t prev = b - 1;
        if (prev > 0 && t[prev] == '\n' && t[prev - 1] == '\r') --prev;
        LineBounds(prev, &nb, &ne);
    }
    return PosAtX(nb, ne, x);
}

// Draws the focused edit: background, selection, text and caret. It also updates the scroll
// position that HitTest uses, so a click is matched to the view last painted. PaintText has
// already made sure that there is a manager.
void CEditUI::PaintNative(CUiCanvas* dc, DWORD color) {
    RECT nr = GetNativeRect();
    if (m_dwEditbkColor != 0xFFFFFFFF) CRenderEngine::DrawColor(dc, nr, m_dwEditbkColor);
    HFONT font = m_pManager->GetFont(m_iFont);
    if (!font || nr.right <= nr.left || nr.bottom <= nr.top) return;
    CRenderClip clip(dc, nr);
    const std::string& t = m_sText.Str();
    int width = nr.right - nr.left, lineH = std::max(1, font->Height());
    size_t a = std::min(m_nAnchor, m_nCaret), b = std::max(m_nAnchor, m_nCaret);
    // The lines of the text (one for a single-line edit), as byte ranges.
    std::vector<std::pair<size_t, size_t>> lines;
    for (size_t begin = 0, end = 0;;) {
        LineBounds(begin, &begin, &end);
        lines.emplace_back(begin, end);
        if (!m_bMultiLine || end >= t.size()) break;
        begin = end + ((t[end] == '\r' && end + 1 < t.size() && t[end + 1] == '\n') ? 2 : 1);
        if (begin >= t.size()) {
            // A text that ends in a break still has an empty last line for the caret: "ab\r\n"
            // gives 0 to 2 and 4 to 4.
            lines.emplace_back(t.size(), t.size());
            break;
        }
    }
    size_t caretLine = 0;
    for (size_t i = 0; i < lines.size(); ++i)
        if (m_nCaret >= lines[i].first && m_nCaret <= lines[i].second) caretLine = i;
    auto x_of = [&](size_t line, size_t pos) {
        return font->Measure(Shown(pos)) - font->Measure(Shown(lines[line].first));
    };
    // Scroll so that the caret stays in view: sideways for one line, by lines for several.
    int caretX = x_of(caretLine, m_nCaret);
    if (m_bMultiLine) {
        int visible = std::max(1, (nr.bottom - nr.top) / lineH);
        if (int(caretLine) < m_nScrollLine) m_nScrollLine = int(caretLine);
        if (int(caretLine) >= m_nScrollLine + visible) m_nScrollLine = int(caretLine) - visible + 1;
        m_nScrollX = 0;
    } else {
        int total = x_of(0, lines[0].second);
        // With a width of 100 and the caret at 130, the scroll becomes 31 and the caret lands in
        // the last column, 99.
        if (caretX - m_nScrollX > width - 1) m_nScrollX = caretX - width + 1;
        if (caretX < m_nScrollX) m_nScrollX = caretX;
        // Pulls the text back after it got shorter, so no unused space stays at the right: with a
        // width of 100, a total of 110 and a scroll of 31, the scroll drops to 11.
        if (m_nScrollX > 0 && total - m_nScrollX < width - 1) m_nScrollX = std::max(0, total - width + 1);
    }
    int top = m_bMultiLine ? nr.top : nr.top + (nr.bottom - nr.top - lineH) / 2;
    for (size_t i = size_t(m_nScrollLine); i < lines.size(); ++i) {
        int y = top + int(i - size_t(m_nScrollLine)) * lineH;
        if (y >= nr.bottom) break;
        int x0 = nr.left - m_nScrollX;
        auto [lb, le] = lines[i];
        // The selection can span several lines, so only its overlap with this line is filled. This
        // comes before the text, which is drawn on top.
        if (a != b && b > lb && a < le) {
            int s0 = x_of(i, std::max(a, lb)), s1 = x_of(i, std::min(b, le));
            CRenderEngine::DrawColor(dc, RECT{x0 + s0, y, x0 + s1, y + lineH}, m_pManager->GetDefaultSelectedBkColor());
        }
        std::u32string all = Shown(le), head = Shown(lb);
        // The line is the text up to its end without the part before its start. Cutting by shown
        // characters keeps this right when bytes and characters differ in number.
        font->DrawLine(dc, x0, y, all.substr(head.size()), color);
        if (i == caretLine) CRenderEngine::DrawColor(dc, RECT{x0 + caretX, y, x0 + caretX + 1, y + lineH}, color);
    }
}

void CEditUI::PaintText(CUiCanvas* dc) {
    if (!m_pManager) return;
    // A colour of 0 means not set. The manager's default is taken at the first paint and then
    // kept, so later changes to that default do not reach this edit.
    if (m_dwTextColor == 0) m_dwTextColor = m_pManager->GetDefaultFontColor();
    if (m_dwDisabledTextColor == 0) m_dwDisabledTextColor = m_pManager->GetDefaultDisabledColor();
    DWORD color = IsEnabled() ? m_dwTextColor : m_dwDisabledTextColor;
    if (m_bFocused) {
        // The native window lies over the edit and shows the text itself.
        PaintNative(dc, color | (color >> 24 ? 0 : 0xFF000000));
        return;
    }
    std::string shown = m_sText.Str();
    // The hint is seen only while the edit is empty and not focused, since the focused case has
    // returned above.
    if (shown.empty() && !m_sTipValue.IsEmpty()) {
        RECT rc = UiDeflateRect(m_rcItem, m_rcTextPadding);
        CRenderEngine::DrawText(dc, m_pManager, rc, m_sTipValue.GetData(), m_dwTipValueColor, m_iFont,
                                DT_SINGLELINE | (m_uTextStyle & ~DT_WORDBREAK));
        return;
    }
    if (m_bPasswordMode) {
        // Shown gives one entry per character, so a double-byte character is hidden behind a
        // single sign, as in the focused view.
        std::u32string p = Shown(shown.size());
        shown.assign(p.size(), m_cPasswordChar);
    }
    RECT rc = UiDeflateRect(m_rcItem, m_rcTextPadding);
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
        CRenderEngine::DrawText(dc, m_pManager, rc, shown.c_str(), color, m_iFont,
                                DT_SINGLELINE | (m_uTextStyle & ~DT_WORDBREAK));
    }
}

// Without a fixed height the edit asks for its font height plus 8, or 12 + 8 = 20 when there is no
// font information. The fixed width is passed on as it is, even when it is 0.
SIZE CEditUI::EstimateSize(SIZE available) {
    if (m_cxyFixed.cy == 0 && m_pManager) {
        const TFontInfo* f = m_pManager->GetFontInfo(m_iFont);
        return SIZE{m_cxyFixed.cx, (f ? f->tmHeight : 12) + 8};
    }
    return CControlUI::EstimateSize(available);
}

// DoEvent asks for this name on Enter. Answering it here keeps the rich edit from sending the
// return notification.
LPVOID CRichEditUI::GetInterface(const char* name) {
    if (strcmp(name, "RichEdit") == 0) return this;
    return CEditUI::GetInterface(name);
}
