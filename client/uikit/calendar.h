// The date field of the skins (tag "Calendar"): year, month and day with their units and a
// drop-down button that opens a calendar window with a day, month and year view. Every
// accepted change of the date is sent as "Mth_Date_changed".
#pragma once

#include <cstdint>
#include <memory>

#include "compat/uitk/uitk.h"

class CCMonthWnd;

// The drop-down images by cell kind and state, shared by every calendar: true when the
// attribute is one of them.
bool CalendarSetImageAttribute(const char* name, const char* value);

// One cell of the drop-down: a day, a weekday header, the title, an arrow, a month or a year.
class CDateMonthBtn : public CButtonUI {
public:
    enum Kind { kDay = 0, kHeader = 3, kTitle = 4, kNext = 5, kPrev = 6 };
    enum CellKind { kDayCell = 0, kMonthCell = 1, kYearCell = 2 };
    CDateMonthBtn();
    const char* GetClass() const override { return "DateMonthBtn"; }
    LPVOID GetInterface(const char* name) override;
    void SetPos(RECT rc, bool needInvalidate = true) override;
    void PaintStatusImage(CUiCanvas* dc) override;
    void PaintText(CUiCanvas* dc) override;
    // Chooses the images and text colours of the kind and the in-month flag.
    void SetStyle(int kind, int inMonth);
    void SetSelected(bool selected);
    bool IsSelectedCell() const { return m_bSelected; }

    int m_nKind = 0;
    int m_nInMonth = 0;
    int64_t m_tTime;
    bool m_bSelected = false;
    int m_nCellKind = 0;
};

class CCMonthUI : public CContainerUI {
    friend class CCMonthWnd;

public:
    CCMonthUI();
    ~CCMonthUI() override;
    const char* GetClass() const override { return "CMonthUI"; }
    LPVOID GetInterface(const char* name) override;
    UINT GetControlFlags() const override { return IsEnabled() ? UIFLAG_TABSTOP : 0; }
    void SetTime(int64_t t);
    void SetTimeSilent(int64_t t);
    int64_t GetTime();
    void DoInit() override;
    void ReloadLangText() override;
    bool Activate() override;
    void SetAttribute(const char* name, const char* value) override;
    void SetPos(RECT rc, bool needInvalidate = true) override;
    void DoEvent(TEventUI& event) override;
    void PaintStatusImage(CUiCanvas* dc) override;
    void PaintText(CUiCanvas* dc) override;

    int GetYear() const { return m_wYear; }
    int GetMonth() const { return m_wMonth; }
    int GetDay() const { return m_wDay; }
    int GetCurrentField() const { return m_nField; }
    const RECT& GetFieldRect(int i) const { return m_rcField[i]; }
    const RECT& GetButtonRect() const { return m_rcButton; }
    CCMonthWnd* GetDropDown() const { return m_pWindow; }
    // The date as the field shows it ("2027-01-01", or with the Chinese units).
    std::string GetShownText() const;
    // Where the date's text may go: past the field's left padding up to its drop button.
    RECT GetTextArea() const;
    // The right end of a date's text as the field paints it at its place, in its font and
    // the units of the language.
    int GetTextRight(int year, int month, int day) const;

private:
    void TypeDigit(int digit);
    void Commit(int hour, int minute);
    void SetUnitTexts();
    // The boxes PaintText centres the year, month and day and their units in.
    void PartBoxes(RECT digits[3], RECT units[3]) const;

    uint16_t m_wYear = 1990, m_wMonth = 1, m_wDay = 1, m_wLastValidYear = 1990;
    int64_t m_tTime = 0;
    int m_nField = 0;
    CCMonthWnd* m_pWindow = nullptr;
    UINT m_uButtonState = 0;
    POINT m_ptLast{-1, -1};
    CDuiString m_sUnit[3];
    CDuiString m_sRight[5];  // normal, hot, pushed, focused, disabled
    int m_iFont = 0;
    DWORD m_dwTextColor = 0;
    RECT m_rcField[3]{};
    RECT m_rcButton{};
    int m_nDayUnitWidth = 0;
};

class CCMonthWnd : public CWindowWnd, public INotifyUI {
public:
    explicit CCMonthWnd(CCMonthUI* owner);
    void Init();
    const char* GetWindowClassName() const override { return "CMonthWnd"; }
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;
    void OnFinalMessage(HWND hWnd) override;
    void Notify(TNotifyUI& msg) override;
    CPaintManagerUI& Manager() { return m_pm; }

    int GetView() const { return m_nView; }
    int64_t GetCurTime() const { return m_tCur; }
    CDateMonthBtn* Header(int i) { return m_pHeaders[i]; }
    CDateMonthBtn* DayCell(int i) { return m_pDays[i]; }
    CDateMonthBtn* MonthCell(int i) { return m_pMonths[i]; }
    CDateMonthBtn* Title() { return m_pTitle; }
    CDateMonthBtn* Prev() { return m_pPrev; }
    CDateMonthBtn* Next() { return m_pNext; }

private:
    void Build();
    void RebuildView();
    void BuildDays();
    void BuildMonths();
    void BuildYears();
    CDateMonthBtn* CellOfCurrentTime();
    void FocusCell(CDateMonthBtn* cell);
    void OnArrow(bool next);
    void OnKey(WPARAM key);

    CCMonthUI* m_pOwner;
    CPaintManagerUI m_pm;
    int m_nView = 0;
    int64_t m_tStart = 0, m_tCur = 0;
    CDateMonthBtn* m_pHeaders[7]{};
    CDateMonthBtn* m_pDays[42]{};
    CDateMonthBtn* m_pMonths[12]{};
    CDateMonthBtn* m_pPrev = nullptr;
    CDateMonthBtn* m_pNext = nullptr;
    CDateMonthBtn* m_pTitle = nullptr;
    bool m_bClosing = false;
};
