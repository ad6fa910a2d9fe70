// The date field of the skins: CCMonthUI.
#include <cstdio>
#include <cstring>

#include "client/uikit/calendar.h"
#include "client/uikit/local_time.h"
#include "compat/uitk/text_engine.h"
#include "client/uikit/client_notify.h"

namespace {

// What follows the year, the month and the day by language: the units of simplified Chinese
// (GBK) and traditional Chinese (Big5); in the other languages a date reads 2027-01-01.
const char* const kUnitsGbk[3] = {"\xC4\xEA", "\xD4\xC2", "\xC8\xD5"};
const char* const kUnitsBig5[3] = {"\xA6\x7E", "\xA4\xEB", "\xA4\xE9"};
// The empty last unit keeps a separator from following the day.
const char* const kUnitsLatin[3] = {"-", "-", ""};

const char* const* UnitsOf(int language) {
    return language == 1 ? kUnitsGbk : language == 2 ? kUnitsBig5 : kUnitsLatin;
}

// The field's text starts past a padding at its left; its drop button fills the right edge.
constexpr int kTextPadding = 5;
// Also the button's height limit in SetPos, where 20 is written out.
constexpr int kButtonWidth = 20;

// Asks about the 1st, a day that exists in any month, so a typed day that is too large cannot
// shift the answer to the next month.
int DaysOf(int year, int month) { return DaysInMonth64(MakeTime64(year, month, 1, 12, 0, 0)); }

// Width of a text in a font, a double-byte character counting as one fixed wide glyph.
int TextWidth(HFONT font, const char* text) {
    // With no font the result is 0, and the layout in SetPos collapses instead of failing.
    if (!font || !text) return 0;
    int w = 0;
    for (const char* p = text; *p; ++p) {
        // Skips the trail byte, which can look like ASCII: in the Big5 year unit A6 7E the second
        // byte would otherwise be measured as "~". The test of p[1] keeps a lone lead byte at the
        // end from moving p past the terminator.
        if ((unsigned char)*p >= 0x80 && p[1]) {
            w += font->Measure(UiToUtf32("\xD6\xD7", 936));
            ++p;
        } else {
            char s[2] = {*p, 0};
            w += font->Measure(UiToUtf32(s, 0));
        }
    }
    return w;
}

}  // namespace

CCMonthUI::CCMonthUI() { SetUnitTexts(); }

// The pointer is cleared first, so that CCMonthWnd::OnFinalMessage no longer recognises this
// control and does not write to it. The window deletes itself there, hence no delete here.
CCMonthUI::~CCMonthUI() {
    if (m_pWindow) {
        CCMonthWnd* w = m_pWindow;
        m_pWindow = nullptr;
        if (IsWindow(w->GetHWND())) DestroyWindow(w->GetHWND());
    }
}

LPVOID CCMonthUI::GetInterface(const char* name) {
    if (name && strcmp(name, "CMonth") == 0) return this;
    return CContainerUI::GetInterface(name);
}

void CCMonthUI::SetUnitTexts() {
    const char* const* u = UnitsOf(CPaintManagerUI::GetLanguage());
    for (int i = 0; i < 3; ++i) m_sUnit[i] = u[i];
}

// Sets the time and the three shown fields together without a notification. DoInit uses it for the
// starting date, and SetTime adds the notification.
void CCMonthUI::SetTimeSilent(int64_t t) {
    m_tTime = t;
    m_wYear = uint16_t(TimeGetYear(t));
    m_wMonth = uint16_t(TimeGetMonth(t));
    m_wDay = uint16_t(TimeGetDay(t));
    // A date set from outside counts as a valid year too: a 0 typed over it shows that year
    // again, where remembering only typed years would show 1990 and commit it on leaving.
    if (m_wYear > 1990) m_wLastValidYear = m_wYear;
    Invalidate();
}

// Notifies after the fields are updated, so a listener that reads the date gets the new one.
void CCMonthUI::SetTime(int64_t t) {
    SetTimeSilent(t);
    if (m_pManager) m_pManager->SendNotify(this, uinotify::kMthDateChanged);
}

// Rebuilds the time from the shown fields with the clock at 23:59 and stores it, so the time of
// day passed to SetTime is not returned. Digits still being typed are included; call Commit first
// where a valid date is needed.
int64_t CCMonthUI::GetTime() {
    m_tTime = MakeTime64(m_wYear, m_wMonth, m_wDay, 23, 59, 0);
    return m_tTime;
}

void CCMonthUI::DoInit() {
    SetTimeSilent(GetCurrentTime64());
    SetUnitTexts();
}

// Joins the same numbers and units that PaintText draws, for example 2027-01-01 in the languages
// without units of their own. Eight bytes are enough because a 16-bit value has at most five
// digits.
std::string CCMonthUI::GetShownText() const {
    char s[8];
    std::string shown;
    const int values[3] = {m_wYear, m_wMonth, m_wDay};
    for (int i = 0; i < 3; ++i) {
        snprintf(s, sizeof s, i == 0 ? "%04d" : "%02d", values[i]);
        shown += s;
        shown += m_sUnit[i].GetData();
    }
    return shown;
}

void CCMonthUI::ReloadLangText() {
    CContainerUI::ReloadLangText();
    SetUnitTexts();
    // The unit texts enter the box widths computed in SetPos, so the layout must run again after a
    // language change.
    NeedUpdate();
}

void CCMonthUI::SetAttribute(const char* name, const char* value) {
    // The positions match m_sRight: normal, hot, pushed, focused, disabled. The focused image has
    // no attribute name, hence the null, which must be skipped before strcmp.
    static const char* const kRight[] = {"rightnormal", "righthot", "rightpushed", nullptr, "rightdis"};
    for (int i = 0; i < 5; ++i)
        if (kRight[i] && strcmp(name, kRight[i]) == 0) {
            m_sRight[i] = value;
            return;
        }
    if (strcmp(name, "font") == 0)
        m_iFont = atoi(value);
    else if (strcmp(name, "textcolor") == 0)
        m_dwTextColor = UiParseColor(value);
    else if (!CalendarSetImageAttribute(name, value))
        CContainerUI::SetAttribute(name, value);
}

// Lays out year, month, day and button from the width d of the widest digit. With left = 0, d = 6
// and units 12 wide, the year covers 5 to 35, the month 53 to 71 and the day 89 to 107. The boxes
// are one digit wider than their text.
void CCMonthUI::SetPos(RECT rc, bool needInvalidate) {
    CContainerUI::SetPos(rc, needInvalidate);
    HFONT font = m_pManager ? m_pManager->GetFont(0) : nullptr;
    int d = 0;
    if (CPaintManagerUI::GetLanguage() == 2) {
        d = 6;
    } else if (font) {
        for (const char* p = "1234567890"; *p; ++p) {
            char s[2] = {*p, 0};
            d = std::max(d, font->Measure(UiToUtf32(s, 0)));
        }
    }
    int uY = TextWidth(font, m_sUnit[0]), uM = TextWidth(font, m_sUnit[1]);
    m_nDayUnitWidth = TextWidth(font, m_sUnit[2]) + d;
    int x = rc.left;
    m_rcField[0] = RECT{x + kTextPadding, rc.top, x + kTextPadding + 5 * d, rc.bottom};
    int ml = m_rcField[0].right + uY + d;
    m_rcField[1] = RECT{ml, rc.top, ml + 3 * d, rc.bottom};
    int dl = m_rcField[1].right + uM + d;
    m_rcField[2] = RECT{dl, rc.top, dl + 3 * d, rc.bottom};
    // The button sits at the right edge unless the day needs the room. In the example above it
    // starts no further left than 107 + 24 = 131, even if the control ends sooner.
    int bl = std::max<int>(rc.right - kButtonWidth, m_rcField[2].right + 2 * uM);
    m_rcButton = RECT{bl, rc.top, bl + kButtonWidth, rc.bottom};
    // In a taller control the button stays 20 high and centred: a height of 30 puts it 5 below the
    // top.
    if (rc.bottom - rc.top > 20) {
        int top = rc.top + (rc.bottom - rc.top - 20) / 2;
        m_rcButton.top = top;
        m_rcButton.bottom = top + 20;
    }
}

// The order of the tests is the priority: disabled beats pushed, pushed beats hot, hot beats
// focused. A missing focused image falls back to the hot one, and an empty choice to the normal
// one.
void CCMonthUI::PaintStatusImage(CUiCanvas* dc) {
    DrawImage(dc, "month_i.png");
    const CDuiString* image = &m_sRight[0];
    if (!IsEnabled())
        image = &m_sRight[4];
    else if (m_uButtonState & UISTATE_PUSHED)
        image = &m_sRight[2];
    else if (m_uButtonState & UISTATE_HOT)
        image = &m_sRight[1];
    else if (m_uButtonState & UISTATE_FOCUSED)
        image = m_sRight[3].IsEmpty() ? &m_sRight[1] : &m_sRight[3];
    if (image->IsEmpty()) image = &m_sRight[0];
    if (!image->IsEmpty()) {
        // The dest rectangle is relative to the control, so its corner is subtracted from the
        // button's position.
        char modify[64];
        snprintf(modify, sizeof modify, "dest='%d,%d,%d,%d'", int(m_rcButton.left - m_rcItem.left),
                 int(m_rcButton.top - m_rcItem.top), int(m_rcButton.right - m_rcItem.left),
                 int(m_rcButton.bottom - m_rcItem.top));
        // An image that cannot be drawn has its name emptied, so later paints do not try it again
        // and fall back to the normal image.
        if (!DrawImage(dc, *image, modify)) const_cast<CDuiString*>(image)->Empty();
    }
    if (IsFocused()) CRenderEngine::DrawRect(dc, m_rcField[m_nField], 1, 0xFF3AA9FF);
}

// Shared by PaintText and GetTextRight, so that measured and drawn text agree. A unit fills the
// gap up to the next field; the day's unit has none after it and uses the width saved in SetPos.
void CCMonthUI::PartBoxes(RECT digits[3], RECT units[3]) const {
    for (int i = 0; i < 3; ++i) {
        digits[i] = RECT{m_rcField[i].left, m_rcItem.top + 2, m_rcField[i].right, m_rcItem.bottom - 2};
        const int unitRight = i < 2 ? m_rcField[i + 1].left : m_rcField[2].right + m_nDayUnitWidth;
        units[i] = RECT{m_rcField[i].right, m_rcItem.top + 2, unitRight, m_rcItem.bottom - 2};
    }
}

void CCMonthUI::PaintText(CUiCanvas* dc) {
    if (!m_pManager) return;
    // A colour of 0 counts as not set.
    DWORD color = m_dwTextColor ? m_dwTextColor : m_pManager->GetDefaultFontColor();
    const UINT style = DT_CENTER | DT_SINGLELINE | DT_VCENTER;
    char s[8];
    int values[3] = {m_wYear, m_wMonth, m_wDay};
    RECT digits[3], units[3];
    PartBoxes(digits, units);
    for (int i = 0; i < 3; ++i) {
        snprintf(s, sizeof s, i == 0 ? "%04d" : "%02d", values[i]);
        CRenderEngine::DrawText(dc, m_pManager, digits[i], s, color, m_iFont, style);
        CRenderEngine::DrawText(dc, m_pManager, units[i], m_sUnit[i], color, m_iFont, style);
    }
}

RECT CCMonthUI::GetTextArea() const {
    return RECT{m_rcItem.left + kTextPadding, m_rcItem.top, m_rcItem.right - kButtonWidth, m_rcItem.bottom};
}

// Finds how far right the given date would reach if drawn in the current layout, without changing
// the shown date. Without a manager nothing can be measured, and the left edge is returned.
int CCMonthUI::GetTextRight(int year, int month, int day) const {
    if (!m_pManager) return m_rcItem.left;
    RECT digits[3], units[3];
    PartBoxes(digits, units);
    const int values[3] = {year, month, day};
    int right = m_rcItem.left;
    char s[8];
    // Each part is centred in its box, as PaintText draws it.
    auto reach = [&](const RECT& box, const char* text) {
        // An 18 wide box starting at 89 with a text 12 wide gives 89 + 3 + 12 = 104. Empty texts,
        // such as the last unit of most languages, do not count.
        const int w = CRenderEngine::GetTextSize(m_pManager, text, m_iFont, DT_SINGLELINE).cx;
        if (w > 0) right = std::max(right, int(box.left + (box.right - box.left - w) / 2 + w));
    };
    for (int i = 0; i < 3; ++i) {
        snprintf(s, sizeof s, i == 0 ? "%04d" : "%02d", values[i]);
        reach(digits[i], s);
        reach(units[i], m_sUnit[i]);
    }
    return right;
}

// Year and day digits change only the shown fields and wait for Commit; a month digit is sent at
// once through SetTime.
void CCMonthUI::TypeDigit(int digit) {
    if (m_nField == 0) {
        // A complete year starts over: typing 1995 over 2027 shows 1, 19, 199 and 1995. Since the
        // value is below 1000 before the multiplication, it cannot exceed 9999. A 0 typed first
        // brings back the last valid year.
        if (m_wYear >= 1000) m_wYear = 0;
        m_wYear = uint16_t(m_wYear * 10 + digit);
        if (m_wYear > 1990) m_wLastValidYear = m_wYear;
        if (m_wYear == 0) m_wYear = m_wLastValidYear;
    } else if (m_nField == 1) {
        // Only a shown 1 can take a second digit: 1 then 2 gives 12, while 1 then 5 gives 15 and
        // is cut to 12. After 10 to 12 the digit starts a new month, and 0 becomes 1.
        int m = m_wMonth > 9 ? digit : m_wMonth == 1 ? 10 + digit : digit;
        if (m_wYear < 1990) m_wYear = m_wLastValidYear;
        m_wMonth = uint16_t(std::min(12, std::max(1, m)));
        SetTime(MakeTime64(m_wYear, m_wMonth, m_wDay, 23, 0, 0));
    } else {
        // The length of February depends on the year, so a half-typed year is replaced before the
        // days are counted.
        if (m_wYear < 1990) m_wYear = m_wLastValidYear;
        int dim = DaysOf(m_wYear, m_wMonth);
        int d = m_wDay * 10 + digit;
        // A second digit that would pass the end of the month starts the day again: in a month of
        // 30 days, 3 then 5 gives 5 and not 35.
        if (d > dim) d = digit;
        m_wDay = uint16_t(std::min(dim, std::max(1, d)));
    }
    Invalidate();
}

// Makes the typed fields a valid date and reports it if it changed. The year is limited first
// because the month's length depends on it: 29 February with the year changed to 2027 becomes the
// 28th. Only the date is compared, so a different hour alone sends nothing.
void CCMonthUI::Commit(int hour, int minute) {
    m_wYear = uint16_t(std::min(2999, std::max(1990, int(m_wYear))));
    int dim = DaysOf(m_wYear, m_wMonth);
    m_wDay = uint16_t(std::min(dim, std::max(1, int(m_wDay))));
    if (m_wYear != TimeGetYear(m_tTime) || m_wMonth != TimeGetMonth(m_tTime) || m_wDay != TimeGetDay(m_tTime))
        SetTime(MakeTime64(m_wYear, m_wMonth, m_wDay, hour, minute, 0));
}

void CCMonthUI::DoEvent(TEventUI& event) {
    if (!IsEnabled()) {
        CContainerUI::DoEvent(event);
        return;
    }
    switch (event.Type) {
        case UIEVENT_SETFOCUS:
            CContainerUI::DoEvent(event);
            Invalidate();
            return;
        case UIEVENT_KILLFOCUS:
            CContainerUI::DoEvent(event);
            Commit(23, 0);
            Invalidate();
            return;
        case UIEVENT_MOUSELEAVE:
            m_uButtonState &= ~UISTATE_HOT;
            // Moving the mouse away also completes typed digits, without waiting for the focus to
            // leave.
            if (IsFocused()) Commit(23, 0);
            Invalidate();
            return;
        case UIEVENT_MOUSEMOVE:
        case UIEVENT_MOUSEENTER:
            m_ptLast = event.ptMouse;
            // The high bit of GetKeyState means the key is down; the button does not turn hot
            // while the mouse is dragged over it.
            if (PtInRect(&m_rcButton, event.ptMouse) && !(GetKeyState(VK_LBUTTON) & 0x8000))
                m_uButtonState |= UISTATE_HOT;
            else
                m_uButtonState &= ~UISTATE_HOT;
            Invalidate();
            return;
        case UIEVENT_BUTTONDOWN:
        case UIEVENT_DBLCLICK:
            m_ptLast = event.ptMouse;
            if (!IsFocused()) SetFocus();
            if (PtInRect(&m_rcButton, event.ptMouse)) {
                // Must come before Activate, because CCMonthWnd::Init takes its starting date from
                // the fields through GetTime.
                Commit(23, 59);
                m_uButtonState |= UISTATE_PUSHED;
                Activate();
                return;
            }
            // A click outside the three fields leaves the current one active.
            for (int i = 0; i < 3; ++i)
                if (PtInRect(&m_rcField[i], event.ptMouse)) m_nField = i;
            Invalidate();
            return;
        case UIEVENT_BUTTONUP: Invalidate(); return;
        case UIEVENT_CHAR:
            if (IsFocused() && event.chKey >= '0' && event.chKey <= '9') {
                TypeDigit(event.chKey - '0');
                return;
            }
            break;
        case UIEVENT_SCROLLWHEEL:
            if (IsFocused()) {
                // The wheel changes the field under the pointer, which need not be the active one.
                // Outside the fields the event goes to the container.
                int field = -1;
                for (int i = 0; i < 3; ++i)
                    if (PtInRect(&m_rcField[i], event.ptMouse)) field = i;
                if (field < 0) break;
                // The wheel distance is signed and sits in the high word, so the cast to short is
                // needed to see a negative turn. Positive turns go back in time.
                bool back = short(HIWORD(event.wParam)) > 0;
                // Starts from m_tTime and not from the fields, so digits that have not reached it
                // yet are replaced by the new date.
                int64_t t = m_tTime;
                if (field == 0)
                    back ? PrevYear64(t) : NextYear64(t);
                else if (field == 1)
                    back ? PrevMonth64(t) : NextMonth64(t);
                else
                    t += back ? -86400 : 86400;
                SetTime(t);
                return;
            }
            break;
        default: break;
    }
    CContainerUI::DoEvent(event);
}

// Returns true if the drop-down is open afterwards, including when it already was; a second window
// is not created.
bool CCMonthUI::Activate() {
    if (!IsVisible() || !IsEnabled()) return false;
    if (m_pWindow) return true;
    if (!m_pManager) return false;
    HWND owner = m_pManager->GetPaintWindow();
    RECT rc = m_rcItem;
    MapWindowPoints(owner, nullptr, reinterpret_cast<POINT*>(&rc), 2);
    // The window is 300 wide and lines up with the field's right edge. An edge at 250 would give
    // -50, so it is placed at 2 instead.
    int left = rc.right - 300;
    if (left < 0) left = 2;
    int top = rc.bottom + 2;
    RECT desk{};
    GetWindowRect(GetDesktopWindow(), &desk);
    // 163 is the window's height of 161 plus the gap of 2. With a desktop ending at 1080 and a
    // field ending at 930, 1093 is too low, and the window opens above the field.
    if (rc.bottom + 163 > desk.bottom) top = rc.top - 163;
    // The pointer is set before Create, whose WM_CREATE handling already builds the cells from
    // what Init stored. If Create fails, the window is deleted here and the pointer reset, so a
    // later call can try again.
    m_pWindow = new CCMonthWnd(this);
    m_pWindow->Init();
    if (!m_pWindow->Create(owner, nullptr, WS_POPUP, WS_EX_TOOLWINDOW, left, top, 300, 161)) {
        delete m_pWindow;
        m_pWindow = nullptr;
        return false;
    }
    ::ShowWindow(m_pWindow->GetHWND(), SW_SHOW);
    ::SendMessageA(GetAncestor(owner, GA_ROOT), WM_NCACTIVATE, TRUE, 0);
    m_pManager->SendNotify(this, uinotify::kDropdown);
    Invalidate();
    return true;
}
