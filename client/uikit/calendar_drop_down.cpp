// The calendar's drop-down window (CCMonthWnd) and its cells (CDateMonthBtn).
#include <cstdio>
#include <cstring>
#include <string>

#include "client/uikit/calendar.h"
#include "client/uikit/local_time.h"
#include "client/uikit/lang_str.h"
#include "compat/uitk/notify_types.h"

namespace {

// The values index the second dimension of g_images, and kStates is its size, so a new state goes
// in before kStates.
enum { kNormal, kHot, kPushed, kFocused, kDisabled, kStates };

// One image name per cell kind and state, written by the skin attributes of any calendar.
CDuiString g_images[10][kStates];
// The one cell drawn as selected, shared by the drop-downs of every calendar. It does not own the
// cell, so OnFinalMessage clears it when a window goes away.
CDateMonthBtn* g_pSelected = nullptr;
// Refreshed when a drop-down is built and not while it stays open. PaintStatusImage compares cell
// dates with it.
int64_t g_tToday = 0;

const struct {
    const char* prefix;
    int kind;
} kImagePrefixes[] = {{"day_", CDateMonthBtn::kDay},
                      {"header_", CDateMonthBtn::kHeader},
                      {"ymd_", CDateMonthBtn::kTitle},
                      {"next_", CDateMonthBtn::kNext},
                      {"pre_", CDateMonthBtn::kPrev}};
// A state of -1 marks a suffix that is recognised as a calendar attribute but has no image stored
// for it.
const struct {
    const char* suffix;
    int state;
} kImageSuffixes[] = {{"normal", kNormal}, {"hot", kHot}, {"push", kPushed}, {"focus", kFocused}, {"disable", -1}};

// Compares the calendar date alone, since cell times and g_tToday carry different times of day.
bool SameDate(int64_t a, int64_t b) {
    return TimeGetYear(a) == TimeGetYear(b) && TimeGetMonth(a) == TimeGetMonth(b) && TimeGetDay(a) == TimeGetDay(b);
}

// Texts of the current language: simplified Chinese (GBK), traditional Chinese (Big5) or
// Latin.
const char* const kWeekGbk[7] = {"\xC8\xD5", "\xD2\xBB", "\xB6\xFE", "\xC8\xFD", "\xCB\xC4", "\xCE\xE5", "\xC1\xF9"};
const char* const kWeekBig5[7] = {"\xA4\xE9", "\xA4\x40", "\xA4\x47", "\xA4\x54", "\xA5\x7C", "\xA4\xAD", "\xA4\xBB"};

// Index 0 is Sunday, matching the column order of the day grid. The other languages get three
// bytes: for i = 2 the offset is 6, which gives "TUE".
std::string WeekdayText(int i) {
    int lang = CPaintManagerUI::GetLanguage();
    if (lang == 1) return kWeekGbk[i];
    if (lang == 2) return kWeekBig5[i];
    if (lang == 8 || lang == 9) {
        return std::string(LangStrOf(TextNoIn(50014, 50020, i))).substr(0, 3);
    }
    return std::string("SUNMONTUEWEDTHUFRISAT").substr(size_t(i) * 3, 3);
}

// Both numbers are passed whichever format is chosen; a format with a single %d leaves b unused.
// Output longer than 63 bytes is cut.
std::string Format(const char* gbk, const char* big5, const char* latin, int a, int b = 0) {
    int lang = CPaintManagerUI::GetLanguage();
    char s[64];
    snprintf(s, sizeof s, lang == 1 ? gbk : lang == 2 ? big5 : latin, a, b);
    return s;
}

}  // namespace

// Splits a name into prefix and suffix: "day_hot" stores its value in g_images[kDay][kHot]. The
// result tells CCMonthUI::SetAttribute whether the name was consumed; on false it goes on to the
// container. The images are shared, so the last calendar to set one decides it for all.
bool CalendarSetImageAttribute(const char* name, const char* value) {
    for (auto& p : kImagePrefixes) {
        size_t n = strlen(p.prefix);
        if (strncmp(name, p.prefix, n) != 0) continue;
        for (auto& s : kImageSuffixes)
            if (strcmp(name + n, s.suffix) == 0) {
                if (s.state >= 0) g_images[p.kind][s.state] = value;
                return true;
            }
    }
    return false;
}

CDateMonthBtn::CDateMonthBtn() : m_tTime(GetCurrentTime64()) {}

// Returns the pointer as a CDateMonthBtn before it becomes void*, which is what makes the
// static_cast in Notify valid.
LPVOID CDateMonthBtn::GetInterface(const char* name) {
    if (name && strcmp(name, "DateMonthBtn") == 0) return this;
    return CButtonUI::GetInterface(name);
}

void CDateMonthBtn::SetPos(RECT rc, bool needInvalidate) {
    // The container's layout gives every child a position starting at 1; the fixed
    // positions given when the drop-down is built stay.
    if (rc.left == 1) return;
    CButtonUI::SetPos(rc, needInvalidate);
}

// Copies the shared images into the button, so an image attribute set later shows only after
// SetStyle runs again. BuildDays runs it for the 42 day cells on each page, as their place inside
// or outside the month changes.
void CDateMonthBtn::SetStyle(int kind, int inMonth) {
    m_nKind = kind;
    m_nInMonth = inMonth;
    // Days of the adjoining months keep the normal image and grey text in every state, so they do
    // not light up under the mouse. They still react to a click, see Notify.
    bool neighbour = kind == kDay && inMonth == 0 && m_nCellKind == kDayCell;
    const CDuiString* img = g_images[kind];
    m_sNormalImage = img[kNormal];
    m_sHotImage = neighbour ? img[kNormal] : img[kHot];
    m_sPushedImage = neighbour ? img[kNormal] : img[kPushed];
    m_sFocusedImage = neighbour ? img[kNormal] : img[kFocused];
    m_sDisabledImage = neighbour ? img[kNormal] : img[kDisabled];
    if (kind == kHeader) {
        m_dwTextColor = m_dwHotTextColor = m_dwPushedTextColor = m_dwFocusedTextColor = 0xFF808080;
    } else {
        m_dwTextColor = inMonth ? 0xFF000000 : 0xFF808080;
        m_dwHotTextColor = m_dwPushedTextColor = m_dwFocusedTextColor = inMonth ? 0xFF3AA9FF : 0xFF808080;
    }
    Invalidate();
}

void CDateMonthBtn::SetSelected(bool selected) {
    if (selected) {
        // Keeps at most one cell selected. The nested call takes the other branch and sets
        // g_pSelected to null, so the new cell has to be stored after it.
        if (g_pSelected && g_pSelected != this) g_pSelected->SetSelected(false);
        g_pSelected = this;
    } else if (g_pSelected == this) {
        g_pSelected = nullptr;
    }
    m_bSelected = selected;
    Invalidate();
}

void CDateMonthBtn::PaintStatusImage(CUiCanvas* dc) {
    // The title and the arrows lie on the plain day background; their own image is then drawn over
    // it.
    if (m_nKind == kTitle || m_nKind == kNext || m_nKind == kPrev) DrawImage(dc, g_images[kDay][kNormal]);
    CButtonUI::PaintStatusImage(dc);
    // The cells of the month and year views also have the kind kDay, so the cell kind is needed to
    // keep today's red frame to real day cells. It is drawn last to stay on top of the image.
    if (m_nKind == kDay && m_nCellKind == kDayCell && SameDate(m_tTime, g_tToday))
        CRenderEngine::DrawRect(dc, m_rcItem, 1, 0xFFFF0000);
}

void CDateMonthBtn::PaintText(CUiCanvas* dc) {
    DWORD normal = m_dwTextColor;
    // The base class picks the colour from the member, so the selected colour is swapped in for
    // this one call and the normal one put back afterwards.
    if (m_bSelected) m_dwTextColor = m_dwFocusedTextColor;
    CButtonUI::PaintText(dc);
    m_dwTextColor = normal;
}

CCMonthWnd::CCMonthWnd(CCMonthUI* owner) : m_pOwner(owner) {}

// Has to run before Create: the WM_CREATE handler already builds the first page from m_tCur and
// m_nView.
void CCMonthWnd::Init() {
    m_tStart = m_tCur = m_pOwner->GetTime();
    m_nView = 0;
}

// Creates the cells of all three views once. Changing the view only hides, shows and relabels
// them, so the day cells and the twelve month cells may cover the same area. No left edge used
// here may be 1, because CDateMonthBtn::SetPos ignores such a position.
void CCMonthWnd::Build() {
    g_tToday = GetCurrentTime64();
    auto* root = new CContainerUI;
    root->SetInset(RECT{1, 1, 1, 1});
    root->SetBorderSize(1);
    root->SetBorderColor(0xFF1B4876);
    root->SetBkColor(0xFFFFFFFF);
    root->SetChildPadding(0);
    auto add = [&](int kind, RECT pos, int cellKind = 0) {
        auto* b = new CDateMonthBtn;
        b->m_nCellKind = cellKind;
        b->SetFloat(false);
        root->Add(b);
        b->SetPos(pos, false);
        b->SetStyle(kind, 1);
        b->SetTextStyle(DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        return b;
    };
    // In language 8 the headers are 58 wide instead of 42 and overlap by 16. They keep the same
    // centres, so the names stay above their columns: the first spans -8 to 50, centred on 21.
    bool czech = CPaintManagerUI::GetLanguage() == 8;
    for (int i = 0; i < 7; ++i) {
        RECT r = czech ? RECT{42 * i - 8, 32, 42 * i + 50, 48} : RECT{42 * i, 32, 42 * i + 42, 48};
        m_pHeaders[i] = add(CDateMonthBtn::kHeader, r);
        m_pHeaders[i]->SetText(WeekdayText(i).c_str());
    }
    for (int i = 0; i < 42; ++i) {
        // Row 3 puts the first week at y = 48, directly under the headers. The last cell, i = 41,
        // has column 6 and row 8 and covers 252 to 294 by 128 to 144.
        int c = i % 7, row = i / 7 + 3;
        m_pDays[i] = add(CDateMonthBtn::kDay, RECT{42 * c, 16 * row, 42 * c + 42, 16 * row + 16});
    }
    m_pPrev = add(CDateMonthBtn::kPrev, RECT{10, 8, 24, 31});
    m_pNext = add(CDateMonthBtn::kNext, RECT{276, 8, 290, 31});
    m_pTitle = add(CDateMonthBtn::kTitle, RECT{108, 8, 192, 24});
    // Three columns of four rows serve both months and years; the vertical arrow keys move by
    // three to match.
    for (int i = 0; i < 12; ++i) {
        int c = i % 3, row = i / 3;
        m_pMonths[i] = add(CDateMonthBtn::kDay, RECT{98 * c, 32 * row + 34, 98 * c + 98, 32 * row + 71},
                           CDateMonthBtn::kMonthCell);
    }
    m_pm.AttachDialog(root);
    m_pm.AddNotifier(this);
}

// View 0 shows days, 1 months and 2 the years of a decade. Callers follow it with FocusCell,
// because the cell that stands for m_tCur may have changed.
void CCMonthWnd::RebuildView() {
    if (m_nView == 0)
        BuildDays();
    else if (m_nView == 1)
        BuildMonths();
    else
        BuildYears();
}

void CCMonthWnd::BuildDays() {
    for (auto* c : m_pMonths) c->SetVisible(false);
    for (auto* c : m_pHeaders) c->SetVisible(true);
    int n = DaysInMonth64(m_tCur);
    // Goes back whole days from m_tCur and keeps its time of day. The cell at w + day - 1
    // therefore holds exactly m_tCur, which the equality test in CellOfCurrentTime depends on.
    int64_t first = m_tCur - int64_t(TimeGetDay(m_tCur) - 1) * 86400;
    int w = TimeGetDayOfWeek(first);
    // A month that starts on a Sunday begins in the second row, so at least one day of the
    // previous month is shown. The highest index used is 7 + 31 - 1 = 37, which fits the 42 cells.
    // If the 1st is a Wednesday, w is 3, and a month of 30 days takes cells 3 to 32.
    if (w == 0) w = 7;
    for (int i = 0; i < 42; ++i) {
        CDateMonthBtn* c = m_pDays[i];
        c->m_tTime = first + int64_t(i - w) * 86400;
        c->SetStyle(CDateMonthBtn::kDay, i >= w && i < w + n ? 1 : 0);
        char s[8];
        snprintf(s, sizeof s, "%02d", TimeGetDay(c->m_tTime));
        c->SetText(s);
        c->SetVisible(true);
    }
    m_pTitle->SetText(Format("%d\xC4\xEA%2d\xD4\xC2", "%d \xA6\x7E %2d \xA4\xEB", "%d-%02d", TimeGetYear(m_tCur),
                             TimeGetMonth(m_tCur))
                          .c_str());
}

void CCMonthWnd::BuildMonths() {
    for (auto* c : m_pDays) c->SetVisible(false);
    for (auto* c : m_pHeaders) c->SetVisible(false);
    for (int i = 0; i < 12; ++i) {
        CDateMonthBtn* c = m_pMonths[i];
        // BuildYears uses the same twelve buttons, so the kind must be set back for Notify to
        // treat a click as a month.
        c->m_nCellKind = CDateMonthBtn::kMonthCell;
        c->SetText(Format("%d\xD4\xC2", "%d \xA4\xEB", "%02d", i + 1).c_str());
        // Undoes the disabling that BuildYears may have left on the first or last button.
        c->SetEnabled(true);
        c->SetVisible(true);
    }
    m_pTitle->SetText(Format("%d\xC4\xEA", "%d \xA6\x7E", "%d", TimeGetYear(m_tCur)).c_str());
}

void CCMonthWnd::BuildYears() {
    for (auto* c : m_pDays) c->SetVisible(false);
    for (auto* c : m_pHeaders) c->SetVisible(false);
    // The page runs from the year before the decade to the year after it: 2027 gives s = 2020 and
    // cells for 2019 to 2030.
    int s = TimeGetYear(m_tCur) / 10 * 10;
    for (int i = 0; i < 12; ++i) {
        CDateMonthBtn* c = m_pMonths[i];
        c->m_nCellKind = CDateMonthBtn::kYearCell;
        c->SetText(Format("%d\xC4\xEA", "%d \xA6\x7E", "%d", s - 1 + i).c_str());
        c->SetVisible(true);
        c->SetEnabled(true);
    }
    // Years outside 1990 to 2999 cannot be picked: the page of 1990 would offer 1989 in its first
    // cell and the page of 2990 would offer 3000 in its last.
    if (s < 2000) m_pMonths[0]->SetEnabled(false);
    if (s >= 2990) m_pMonths[11]->SetEnabled(false);
    char title[32];
    snprintf(title, sizeof title, "%d-%d", s, s + 10);
    m_pTitle->SetText(title);
}

// Must match the layout made by the Build methods. May return null in the day view, which
// FocusCell accepts.
CDateMonthBtn* CCMonthWnd::CellOfCurrentTime() {
    if (m_nView == 0) {
        for (auto* c : m_pDays)
            if (c->m_tTime == m_tCur) return c;
        return nullptr;
    }
    if (m_nView == 1) return m_pMonths[TimeGetMonth(m_tCur) - 1];
    // Cell 0 is the year before the decade, hence the + 1: 2027 gives index 8, and BuildYears
    // wrote 2020 - 1 + 8 = 2027 there.
    return m_pMonths[TimeGetYear(m_tCur) % 10 + 1];
}

void CCMonthWnd::FocusCell(CDateMonthBtn* cell) {
    if (!cell) return;
    cell->SetSelected(true);
    cell->SetFocus();
}

// Moves by a month, a year or a decade depending on the view and passes the new date to the owner
// at once, so the field follows while the drop-down stays open. A step out of the years 1990 to
// 2999 is dropped.
void CCMonthWnd::OnArrow(bool next) {
    int64_t t = m_tCur;
    int year = TimeGetYear(t), month = TimeGetMonth(t);
    if (m_nView == 0) {
        if (next && year == 2999 && month == 12) return;
        if (!next && year == 1990 && month == 1) return;
        next ? NextMonth64(t) : PrevMonth64(t);
    } else if (m_nView == 1) {
        if (!next && year - 1 < 1990) return;
        next ? NextYear64(t) : PrevYear64(t);
    } else {
        // Judges the decade, not the year: from 1995 s is 1990 and there is no way back. Going
        // forward the year itself counts, so 2995 stops because it would become 3005.
        int s = year / 10 * 10;
        if (!next && s < 2000) return;
        struct tm f = TimeGetLocalTm(t);
        f.tm_year += next ? 10 : -10;
        if (f.tm_year + 1900 >= 3000) return;
        // The daylight saving flag belongs to the old date; -1 leaves it to be worked out for the
        // new one.
        f.tm_isdst = -1;
        int64_t r = MakeTime64FromTm(f);
        if (r == -1) return;
        t = r;
    }
    if (t == m_tCur) return;
    bool monthChanged = TimeGetMonth(t) != month || TimeGetYear(t) != year;
    m_tCur = t;
    m_pOwner->SetTime(t);
    if (m_nView != 0 || monthChanged) RebuildView();
    FocusCell(CellOfCurrentTime());
}

// Moves the cursor cell only: unlike OnArrow it does not call the owner's SetTime. Up and down go
// one grid row, which is 7 days, 3 months or 3 years.
void CCMonthWnd::OnKey(WPARAM key) {
    int64_t t = m_tCur;
    int year = TimeGetYear(t), month = TimeGetMonth(t);
    bool back = key == VK_LEFT || key == VK_UP;
    bool big = key == VK_UP || key == VK_DOWN;
    if (m_nView == 0) {
        t += (back ? -1 : 1) * (big ? 7 : 1) * int64_t(86400);
    } else {
        for (int i = 0; i < (big ? 3 : 1); ++i) {
            if (m_nView == 1)
                back ? PrevMonth64(t) : NextMonth64(t);
            else
                back ? PrevYear64(t) : NextYear64(t);
        }
    }
    m_tCur = t;
    // The page is rebuilt only when the date leaves it. Moving from 2029 to 2030 counts as
    // leaving, although 2030 is already visible as the extra last cell, so the page becomes 2029
    // to 2040.
    bool rebuild = m_nView == 0   ? (TimeGetMonth(t) != month || TimeGetYear(t) != year)
                   : m_nView == 1 ? TimeGetYear(t) != year
                                  : TimeGetYear(t) / 10 != year / 10;
    if (rebuild) RebuildView();
    FocusCell(CellOfCurrentTime());
}

// Turns clicks into navigation or a choice. The title leads from days to months to years and then
// stays there. Picking a month or a year changes m_tCur alone; the field gets a date from a day
// click or from the arrows.
void CCMonthWnd::Notify(TNotifyUI& msg) {
    if (msg.sType != uinotify::kBnClick) return;
    auto* cell = msg.pSender ? static_cast<CDateMonthBtn*>(msg.pSender->GetInterface("DateMonthBtn")) : nullptr;
    if (!cell) return;
    if (cell == m_pTitle) {
        m_nView = m_nView == 0 ? 1 : 2;
        RebuildView();
        FocusCell(CellOfCurrentTime());
    } else if (cell == m_pPrev || cell == m_pNext) {
        OnArrow(cell == m_pNext);
    } else if (m_nView == 0 && cell->m_nKind == CDateMonthBtn::kDay && cell->m_nCellKind == CDateMonthBtn::kDayCell) {
        // The pages of January 1990 and December 2999 also show days beyond the allowed years.
        int y = TimeGetYear(cell->m_tTime);
        if (y < 1990 || y > 2999) return;
        m_tCur = cell->m_tTime;
        m_pOwner->SetTime(m_tCur);
        // A day of the shown month finishes the choice. A day of an adjoining month is set too,
        // but the window stays open and turns to that month.
        if (cell->m_nInMonth) {
            FocusCell(cell);
            Close();
        } else {
            BuildDays();
            FocusCell(CellOfCurrentTime());
        }
    } else if (m_nView == 1 && cell->m_nCellKind == CDateMonthBtn::kMonthCell) {
        struct tm f = TimeGetLocalTm(m_tCur);
        for (int i = 0; i < 12; ++i)
            if (m_pMonths[i] == cell) f.tm_mon = i;
        f.tm_isdst = -1;
        int64_t r = MakeTime64FromTm(f);
        if (r != -1) m_tCur = r;
        RebuildView();
        FocusCell(CellOfCurrentTime());
    } else if (m_nView == 2 && cell->m_nCellKind == CDateMonthBtn::kYearCell) {
        struct tm f = TimeGetLocalTm(m_tCur);
        // The year is read back from the label. atoi stops at the first character that is not a
        // digit, so the unit after the number does no harm as long as the formats in BuildYears
        // start with the year.
        f.tm_year = atoi(cell->GetText()) - 1900;
        f.tm_isdst = -1;
        int64_t r = MakeTime64FromTm(f);
        if (r != -1) m_tCur = r;
        RebuildView();
        FocusCell(CellOfCurrentTime());
    }
}

LRESULT CCMonthWnd::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
    if (uMsg == WM_CREATE) {
        // The manager has to be tied to the window before Build attaches the cells to it, and the
        // cells must exist before RebuildView fills them.
        m_pm.Init(m_hWnd);
        if (m_pOwner->GetManager()) m_pm.SetResourceParent(m_pOwner->GetManager());
        Build();
        RebuildView();
        FocusCell(CellOfCurrentTime());
        return 0;
    }
    if (uMsg == WM_KILLFOCUS) {
        // Once: giving the focus to the owner takes it from this window again.
        if (m_bClosing) return 0;
        m_bClosing = true;
        // wParam is the window that receives the focus; the owner is given it only if it is not
        // already the one.
        HWND owner = GetWindow(m_hWnd, GW_OWNER);
        if (owner && reinterpret_cast<HWND>(wParam) != owner) ::SetFocus(owner);
        Close();
        return 0;
    }
    // Handled ahead of the manager, so the arrow keys move through the dates and do not reach the
    // focused button.
    if (uMsg == WM_KEYDOWN && (wParam == VK_LEFT || wParam == VK_RIGHT || wParam == VK_UP || wParam == VK_DOWN)) {
        OnKey(wParam);
        return 0;
    }
    // Does not return: the message goes on below, where the closing itself takes place.
    if (uMsg == WM_CLOSE) {
        // The control stays in its own window; give it the focus back.
        if (m_pOwner->GetManager()) m_pOwner->SetFocus();
    }
    LRESULT res = 0;
    if (m_pm.MessageHandler(uMsg, wParam, lParam, res)) return res;
    return CWindowWnd::HandleMessage(uMsg, wParam, lParam);
}

void CCMonthWnd::OnFinalMessage(HWND) {
    if (g_pSelected) g_pSelected = nullptr;
    // ~CCMonthUI clears m_pWindow before destroying the window, so this test fails then and the
    // dying control is left alone. Otherwise clearing the pointer lets Activate open a new
    // drop-down.
    if (m_pOwner->m_pWindow == this) {
        m_pOwner->m_pWindow = nullptr;
        m_pOwner->m_uButtonState &= ~UISTATE_PUSHED;
        m_pOwner->Invalidate();
    }
    // Once created, the window owns itself; nothing may use it after this.
    delete this;
}
