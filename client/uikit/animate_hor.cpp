#include "client/uikit/animate_hor.h"

#include <strings.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "client/uikit/uikit_host.h"
#include "compat/uitk/paint_manager.h"
#include "compat/uitk/text_engine.h"
#include "compat/win32/win32_codepage.h"
#include "compat/win32/win32_window.h"

namespace {

constexpr DWORD kBlinkA = 0xFFFF0000;
constexpr DWORD kBlinkB = 0xFF00FFFF;
constexpr UINT kStepMs = 10, kFocusMs = 200, kHideMs = 1000, kBlinkMs = 1000;
constexpr int kGrowPerStep = 30;
constexpr int kRoomBelow = 101;  // the least room under the anchor for the balloon to go there
constexpr int kCodePageChinese = 936;

// Keeps [lo, hi) inside [min, max): moved in first, keeping its size, then cut.
void KeepInside(LONG* lo, LONG* hi, LONG min, LONG max) {
    if (*lo < min) {
        *hi += min - *lo;
        *lo = min;
    }
    if (*hi > max) {
        *lo -= *hi - max;
        *hi = max;
    }
    *lo = std::max(*lo, min);
    *hi = std::min(*hi, max);
}

}  // namespace

CAnimateHorUI::CAnimateHorUI() : m_pLabel(new CErrorLabel) { Add(m_pLabel); }

CAnimateHorUI::~CAnimateHorUI() { WatchInput(false); }

LRESULT CAnimateHorUI::TInputWatch::MessageHandler(UINT uMsg, WPARAM, LPARAM, bool&) {
    static constexpr UINT kInput[] = {WM_LBUTTONDOWN, WM_LBUTTONDBLCLK, WM_RBUTTONDOWN,
                                      WM_MBUTTONDOWN, WM_KEYDOWN,       WM_SYSKEYDOWN};
    if (std::find(std::begin(kInput), std::end(kInput), uMsg) != std::end(kInput)) seen = true;
    return 0;
}

void CAnimateHorUI::WatchInput(bool on) {
    if (m_tInput.manager) m_tInput.manager->RemovePreMessageFilter(&m_tInput);
    m_tInput.manager = on ? m_pManager : nullptr;
    m_tInput.seen = false;
    if (m_tInput.manager) m_tInput.manager->AddPreMessageFilter(&m_tInput);
}

LPVOID CAnimateHorUI::GetInterface(const char* name) {
    if (!name) return nullptr;
    if (strcasecmp(name, "AnimateEdit") == 0 || strcmp(name, "Control") == 0) return this;
    return nullptr;
}

void CAnimateHorUI::SetText(const char* text) {
    CContainerUI::SetText(text);
    m_pLabel->SetText("");  // it gets the text once the balloon has unrolled
}

void CAnimateHorUI::SetTipText(const char* icon, bool showIcon) {
    m_sIcon = icon ? icon : "";
    m_bShowIcon = showIcon;
    const std::string text = "{i " + m_sIcon + "}" + m_sText.Str();
    CContainerUI::SetText(text.c_str());
    m_pLabel->SetAttribute("showhtml", "true");
    Invalidate();
}

void CAnimateHorUI::InitTipColors() {
    m_dwStyle |= BlinkColours;
    m_vBlink = {kBlinkA, kBlinkB};
}

namespace {

// The bytes of the character that starts at `i`: two for a lead byte of a double-byte code
// page, a sequence's length in UTF-8, else one (a letter of a single-byte code page).
size_t CharBytes(int cp, const std::string& s, size_t i, bool* doubleByte) {
    const auto c = static_cast<unsigned char>(s[i]);
    *doubleByte = false;
    if (c < 0x80) return 1;
    if (cp == CP_UTF8) {
        size_t n = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
        while (n > 1 && i + n > s.size()) --n;
        return n;
    }
    if (IsDBCSLeadByteEx(UINT(cp), c) && i + 1 < s.size()) {
        *doubleByte = true;
        return 2;
    }
    return 1;
}

}  // namespace

CAnimateHorUI::TMeasure CAnimateHorUI::MeasureText() const {
    TMeasure m;
    const std::string& text = m_sText.Str();
    CPaintManagerUI* pm = m_pManager;
    HFONT font = pm ? pm->GetFont(m_pLabel->GetFont()) : nullptr;
    const TFontInfo* info = pm ? pm->GetFontInfo(m_pLabel->GetFont()) : nullptr;
    if (!font || !info || text.empty()) return {0, 0, text};
    const int cp = CPaintManagerUI::GetCurrentCodePage();
    const int wide = font->Measure(UiToUtf32("\xD6\xD7", kCodePageChinese));
    // Lines break after spaces: the line feed goes after the space before the word that would
    // pass the wrap width, so no word, number or address is split, no mark stands alone, and
    // the text without its line feeds is the text given. A word wider than the wrap width
    // keeps a line of its own. Double-byte text (which has no spaces) may break after any of
    // its characters, but never before a closing mark: a full stop or a comma after the last
    // character that fits stays on its line, and the line breaks after it.
    const bool wrap = (m_dwStyle & WrapText) != 0;
    const auto closingMark = [&](size_t at) {
        return at < text.size() && text[at] && std::strchr(".,;:!?)]}%", text[at]);
    };
    bool breakAfterMarks = false;  // a double-byte line full at a closing mark
    std::string out;               // grows with the inserted line feeds: no text is cut
    out.reserve(text.size() + text.size() / 8 + 1);
    int line = 0, widest = 0, lines = 1;
    size_t breakAt = std::string::npos;   // in `out`, just after the last space of the line
    int beforeSpace = 0, afterSpace = 0;  // the line's width before that space, and after it
    const auto newLine = [&](int width) {
        widest = std::max(widest, width);
        ++lines;
        breakAt = std::string::npos;
        breakAfterMarks = false;
    };
    for (size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '\n') {
            out += '\n';
            newLine(line);
            line = afterSpace = 0;
            continue;
        }
        bool doubleByte = false;
        const size_t bytes = CharBytes(cp, text, i, &doubleByte);
        if (doubleByte) {
            out.append(text, i, 2);  // a whole double-byte character, never half of one
            ++i;
            line += wide;
            afterSpace += wide;
            if (wrap && line >= m_nWrapWidth && i + 1 < text.size() && text[i + 1] != '\n' && text[i + 1] != ' ') {
                if (closingMark(i + 1)) {
                    breakAfterMarks = true;
                    continue;
                }
                out += '\n';
                newLine(line);
                line = afterSpace = 0;
            }
            continue;
        }
        const std::string one = text.substr(i, bytes);
        const int w = font->Measure(UiToUtf32(one.c_str(), cp));
        out += one;
        i += bytes - 1;
        if (c == ' ') {
            if (wrap && line > 0 && line + w > m_nWrapWidth && i + 1 < text.size() && text[i + 1] != '\n') {
                out += '\n';  // the space itself would pass the width: the line ends with it
                newLine(line);
                line = afterSpace = 0;
                continue;
            }
            breakAt = out.size();
            beforeSpace = line;
            line += w;
            afterSpace = 0;
            continue;
        }
        line += w;
        afterSpace += w;
        if (breakAfterMarks && !closingMark(i + 1)) {
            if (i + 1 < text.size() && text[i + 1] != '\n' && text[i + 1] != ' ') {
                out += '\n';
                newLine(line);
                line = afterSpace = 0;
            }
            breakAfterMarks = false;
            continue;
        }
        if (wrap && line > m_nWrapWidth && breakAt != std::string::npos) {
            out.insert(breakAt, 1, '\n');
            newLine(beforeSpace);
            line = afterSpace;
        }
    }
    widest = std::max(widest, line);
    m.text = m_bShowIcon ? "{x 1}{i " + m_sIcon + "}{x 1} " + out : out;
    m.width = widest + 34 + (m_bShowIcon ? 30 : 0);
    m.height = lines * std::abs(-info->iSize - 4) + 23;
    return m;
}

RECT CAnimateHorUI::Place(const RECT& anchor, SIZE size, const RECT& client) {
    const LONG w = size.cx, h = size.cy;
    RECT rc{};
    rc.left = anchor.left - w / 2;
    rc.right = rc.left + w;
    if (anchor.top - client.top >= h + 1) {  // above the anchor, centred on its left edge
        rc.top = anchor.top - h - 1;
        rc.bottom = anchor.top - 1;
    } else if (client.bottom - anchor.bottom > kRoomBelow) {  // below it
        rc.top = anchor.bottom + 1;
        rc.bottom = rc.top + h;
    } else {  // beside it, left when there is room there, else right
        rc.top = (anchor.top + anchor.bottom) / 2 - h / 2;
        rc.bottom = rc.top + h;
        if (anchor.left - client.left > w) {
            rc.right = anchor.left - 1;
            rc.left = rc.right - w;
        } else {
            rc.left = anchor.right;
            rc.right = rc.left + w;
        }
    }
    KeepInside(&rc.top, &rc.bottom, client.top, client.bottom);
    KeepInside(&rc.left, &rc.right, client.left, client.right);
    return rc;
}

void CAnimateHorUI::ShowBeside(CControlUI* anchor, CAnimateHorUI*) {
    if (!anchor || !anchor->IsVisible() || !m_pManager) return;
    const HWND wnd = m_pManager->GetPaintWindow();
    const RECT& a = anchor->GetPos();
    if (a.right - a.left == 0 || a.bottom - a.top == 0) UpdateWindow(wnd);
    m_bFocusToggle = false;
    m_pAnchor = anchor;
    SetAttribute("inset", "2,2,2,2");
    SetAttribute("float", "true");
    SetAttribute("showhtml", "true");
    SetAttribute("corner", "2, 2, 4, 6");
    SetAttribute("bkimage", "file='tip_left.png' corner='6,8,12,16'");
    const TMeasure m = MeasureText();
    CContainerUI::SetText(m.text.c_str());
    m_nWidth = m.width;
    m_nHeight = m.height + 20;
    RECT client{};
    GetClientRect(wnd, &client);
    if (client.right - client.left < m_nWidth) m_nWidth = client.right - client.left - 2;
    m_rcTarget = Place(anchor->GetPos(), SIZE{m_nWidth, m_nHeight}, client);
    SetPos(RECT{0, 0, 0, 0});
}

void CAnimateHorUI::SetVisible(bool visible) {
    if (!visible) {
        WatchInput(false);
        CContainerUI::SetVisible(false);
        Invalidate();
        return;
    }
    m_bRestart = true;
    m_bFinished = true;
    m_pFocusBefore = m_pManager ? m_pManager->GetFocus() : nullptr;
    m_bFocusLeft = false;
    WatchInput(true);
    if (m_pManager) {
        m_pManager->SetTimer(this, kTimerStep, kStepMs);
        m_pManager->SetTimer(this, kTimerFocus, kFocusMs);
    }
    CContainerUI::SetVisible(true);
}

void CAnimateHorUI::Hide() {
    if (m_dwStyle & BlinkColours) {
        if (m_pManager) m_pManager->KillTimer(this, kTimerBlink);
        m_pLabel->SetTextColor(0);
        m_nBlink = 0;
    }
    constexpr bool kShown = false;
    UikitLogInfo("SetHide == %d \n", int(kShown));
    SetVisible(kShown);
}

bool CAnimateHorUI::AnimateStep() {
    if (m_bRestart) {
        m_rcCurrent = RECT{m_rcTarget.left, m_rcTarget.top, m_rcTarget.left + 1, m_rcTarget.bottom};
        m_bRestart = false;
        m_bFinished = false;
        // With no click or key since the show, a focus moved meanwhile was the window's own
        // (its refused field focused after the message): the balloon takes it from there.
        if (m_tInput.manager && !m_tInput.seen && m_pManager) m_pFocusBefore = m_pManager->GetFocus();
        WatchInput(false);
    } else {
        m_rcCurrent.right += kGrowPerStep;
        if (m_rcCurrent.right >= m_rcTarget.right) {
            m_rcCurrent.right = m_rcTarget.right;
            m_bFinished = true;
        }
    }
    SetPos(m_rcCurrent);
    m_pLabel->SetPos(RECT{m_rcCurrent.left + 15, m_rcCurrent.top + 8, m_rcCurrent.right - 15, m_rcCurrent.bottom - 6});
    TakeFocus();
    return m_bFinished;
}

// A user quick to click into the refused field keeps it: the balloon takes the focus only
// from what had it when the balloon showed (or when it first stepped, with no input
// between), and a focus moved on elsewhere before the balloon had it counts as the focus
// lost.
void CAnimateHorUI::TakeFocus() {
    if (m_bFocusLeft || !m_pManager) return;
    CControlUI* focus = m_pManager->GetFocus();
    if (focus == this) return;
    if (focus != m_pFocusBefore) {
        m_bFocusLeft = true;
        if (m_dwStyle & HideOnKillFocus) FocusToggleStep("UIEVENT_KILLFOCUS \n");
        return;
    }
    SetFocus();
}

void CAnimateHorUI::FocusToggleStep(const char* log) {
    if (!m_bFocusToggle) {
        m_bFocusToggle = true;
        return;
    }
    m_bFocusToggle = false;
    if (log) UikitLogInfo("%s", log);
    Hide();
}

void CAnimateHorUI::DoEvent(TEventUI& event) {
    if (event.Type == UIEVENT_KILLFOCUS) m_bFocusLeft = true;
    if (event.Type == UIEVENT_KILLFOCUS && (m_dwStyle & HideOnKillFocus)) {
        FocusToggleStep("UIEVENT_KILLFOCUS \n");
    } else if (event.Type == UIEVENT_TIMER && m_pManager) {
        switch (event.wParam) {
            case kTimerStep:
                if (AnimateStep()) {
                    m_pManager->KillTimer(this, kTimerStep);
                    m_pManager->SetTimer(this, kTimerHide, kHideMs);
                    m_pLabel->SetText(m_sText);
                    if (m_dwStyle & BlinkColours) m_pManager->SetTimer(this, kTimerBlink, kBlinkMs);
                }
                break;
            case kTimerBlink:
                if (!m_vBlink.empty()) {
                    m_pLabel->SetTextColor(m_vBlink[m_nBlink]);
                    m_nBlink = (m_nBlink + 1) % m_vBlink.size();
                    m_pLabel->Invalidate();
                }
                break;
            case kTimerHide:
                m_pManager->KillTimer(this, kTimerHide);
                FocusToggleStep("0x22 TIMEID  \n");
                break;
            case kTimerFocus:
                TakeFocus();
                m_pManager->KillTimer(this, kTimerFocus);
                break;
            default: break;
        }
    }
    CContainerUI::DoEvent(event);
}

CAnimateHorUI* PrepareResultBalloon(CPaintManagerUI& pm, const char* name, const char* icon) {
    constexpr int kWrap = 150;
    CControlUI* c = pm.FindControl(name);
    auto* tip = c ? static_cast<CAnimateHorUI*>(c->GetInterface("AnimateEdit")) : nullptr;
    if (!tip) return nullptr;
    tip->SetStyle(tip->GetStyle() | CAnimateHorUI::WrapText | CAnimateHorUI::HideOnKillFocus);
    tip->SetWrapWidth(kWrap);
    tip->SetTipText(icon, true);
    tip->InitTipColors();
    return tip;
}
