// CEditUI: a painted text box with caret, selection, length limit, password mode, character
// filter, number range and multi-line mode. There is no native edit window in this build:
// while the edit has the focus it behaves as that window would over its area (the inset
// rectangle, for a single line only as high as the font and centred), drawing its own
// background colour, left-aligned text that scrolls to keep the caret in view, and running
// the window's checks on typed, pasted and input-method characters.
#pragma once

#include "compat/uitk/label.h"

class CEditUI : public CLabelUI {
public:
    CEditUI();
    const char* GetClass() const override { return "EditUI"; }
    LPVOID GetInterface(const char* name) override;
    UINT GetControlFlags() const override;
    bool ShowsFocusFrame() const override { return true; }

    void SetEnabled(bool enable = true) override;
    void SetText(const char* text) override;
    void SetMaxChar(UINT max) { m_uMaxChar = max; }
    UINT GetMaxChar() const { return m_uMaxChar; }
    void SetReadOnly(bool b) {
        m_bReadOnly = b;
        Invalidate();
    }
    bool IsReadOnly() const { return m_bReadOnly; }
    void SetPasswordMode(bool b) {
        m_bPasswordMode = b;
        Invalidate();
    }
    bool IsPasswordMode() const { return m_bPasswordMode; }
    void SetPasswordChar(char c) {
        m_cPasswordChar = c;
        Invalidate();
    }
    void SetNumberOnly(bool b);
    bool IsNumberOnly() const { return m_bNumberOnly; }
    bool IsMultiLine() const { return m_bMultiLine; }
    void SetMultiLine(bool b) {
        m_bMultiLine = b;
        Invalidate();
    }
    // The selection calls of the native window; without it (no focus) they do nothing and
    // return 0. SetSel(0, -1) selects all, a start of -1 removes the selection.
    int SetSel(long start, long end);
    void GetSel(long* start, long* end) const;
    // Unselected characters on the lines that hold the selection (the caret's line when
    // nothing is selected).
    int GetLineLength() const;
    // The area the native window covers while the edit has the focus.
    RECT GetNativeRect() const;
    void AddFilterChars(const char* chars);
    // Replaces the filter's characters (the list the allowed-list or refused-list mode uses).
    void SetFilterChars(const char* chars) { m_sFilterChars = chars ? chars : ""; }
    CDuiString GetFilterChars() const { return m_sFilterChars; }
    // A hint shown in a lighter colour while the edit is empty and has no focus; it is never
    // the edit's text.
    void SetTipValue(const char* tip) {
        m_sTipValue = tip ? tip : "";
        Invalidate();
    }
    CDuiString GetTipValue() const { return m_sTipValue; }
    bool IsCharAllowed(BYTE ch) const;
    // Replaces the selection by text as pasting would (with every check); what does not fit
    // the character limit is left out.
    void ReplaceSel(const char* text);
    void Paste();
    // An input-method character (lead byte high, trail byte low; one byte when the high byte
    // is 0) as the native window gets it: with the filter on, a character that does not pass
    // as a run of the filter characters is dropped without a beep; the others arrive as
    // typed characters.
    void ImeChar(WORD code);
    // Refused characters beep; the count is there for tests.
    static int GetBeepCount();

    void DoEvent(TEventUI& event) override;
    void SetAttribute(const char* name, const char* value) override;
    void PaintStatusImage(CUiCanvas* dc) override;
    void PaintText(CUiCanvas* dc) override;
    SIZE EstimateSize(SIZE available) override;

    // Plain fields that windows set directly.
    bool m_bSharedLength = false;
    CControlUI* m_pPartner1 = nullptr;
    CControlUI* m_pPartner2 = nullptr;
    int m_nMaxLine = 100;
    bool m_bClampToMin = false;
    int m_nMinNumber = 0, m_nMaxNumber = 0;
    bool m_bFilterAllow = true;

private:
    static void Beep();
    // The change check: length limit, storing, number range; false when undone.
    bool OnEditChanged(const std::string& newText);
    bool FilterChar(BYTE ch);
    std::string FilterText(const std::string& text) const;
    size_t PrevChar(size_t pos) const;
    size_t NextChar(size_t pos) const;
    // Inserts text at the selection; typed text that does not fit the limit beeps instead.
    void Insert(const std::string& text, bool typed);
    // The text as shown (password characters) up to a byte position, for measuring.
    std::u32string Shown(size_t bytes) const;
    // Byte position of the character boundary nearest to a point.
    size_t HitTest(POINT pt);
    size_t PosAtX(size_t begin, size_t end, int x);
    // The position on the line above or below, as near the same x as the text allows.
    size_t LineMove(size_t pos, bool down);
    // Begin and end (before the line break) of the line that holds a byte position.
    void LineBounds(size_t pos, size_t* begin, size_t* end) const;
    void PaintNative(CUiCanvas* dc, DWORD color);

    UINT m_uMaxChar = 255;
    bool m_bReadOnly = false, m_bNumberOnly = false, m_bPasswordMode = false, m_bMultiLine = false;
    bool m_bFilter = false, m_bShowTip = true;
    char m_cPasswordChar = '*';
    UINT m_uButtonState = 0;
    CDuiString m_sNormalImage, m_sHotImage, m_sFocusedImage, m_sDisabledImage;
    DWORD m_dwEditbkColor = 0xFFFFFFFF;
    CDuiString m_sFilterChars;
    CDuiString m_sTipValue;
    DWORD m_dwTipValueColor = 0xFFA0A8B2;
    size_t m_nCaret = 0, m_nAnchor = 0;
    BYTE m_leadByte = 0;
    bool m_bNativeNumber = false;  // the number style the native window was made with
    bool m_bSelecting = false;
    int m_nScrollX = 0, m_nScrollLine = 0;
};

// The rich edit: a multi-line edit as far as the client uses it.
class CRichEditUI : public CEditUI {
public:
    CRichEditUI() {
        SetMultiLine(true);
        m_nMaxLine = 100000;
        m_uTextStyle = DT_WORDBREAK;
    }
    const char* GetClass() const override { return "RichEditUI"; }
    LPVOID GetInterface(const char* name) override;
};
