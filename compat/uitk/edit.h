// CEditUI: a painted text box with caret, selection, length limit, password mode, character
// filter, number range and multi-line mode. Typing goes straight to the control (there is
// no native edit window in this build); the checks are those the native window would run.
#pragma once

#include "compat/uitk/label.h"

class CEditUI : public CLabelUI {
public:
    CEditUI();
    const char* GetClass() const override { return "EditUI"; }
    LPVOID GetInterface(const char* name) override;
    UINT GetControlFlags() const override;

    void SetEnabled(bool enable = true) override;
    void SetText(const char* text) override;
    void SetMaxChar(UINT max) { m_uMaxChar = max; }
    UINT GetMaxChar() const { return m_uMaxChar; }
    void SetReadOnly(bool b) { m_bReadOnly = b; Invalidate(); }
    bool IsReadOnly() const { return m_bReadOnly; }
    void SetPasswordMode(bool b) { m_bPasswordMode = b; Invalidate(); }
    bool IsPasswordMode() const { return m_bPasswordMode; }
    void SetPasswordChar(char c) { m_cPasswordChar = c; Invalidate(); }
    void SetNumberOnly(bool b);
    bool IsNumberOnly() const { return m_bNumberOnly; }
    bool IsMultiLine() const { return m_bMultiLine; }
    void SetMultiLine(bool b) { m_bMultiLine = b; Invalidate(); }
    int SetSel(long start, long end);
    void GetSel(long* start, long* end) const;
    int GetLineLength() const;
    void AddFilterChars(const char* chars);
    CDuiString GetFilterChars() const { return m_sFilterChars; }
    bool IsCharAllowed(BYTE ch) const;
    // Replaces the selection by text as typing or pasting would (with every check).
    void ReplaceSel(const char* text);
    void Paste();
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

    UINT m_uMaxChar = 255;
    bool m_bReadOnly = false, m_bNumberOnly = false, m_bPasswordMode = false, m_bMultiLine = false;
    bool m_bFilter = false, m_bShowTip = true;
    char m_cPasswordChar = '*';
    UINT m_uButtonState = 0;
    CDuiString m_sNormalImage, m_sHotImage, m_sFocusedImage, m_sDisabledImage;
    DWORD m_dwEditbkColor = 0xFFFFFFFF;
    CDuiString m_sFilterChars;
    size_t m_nCaret = 0, m_nAnchor = 0;
    BYTE m_leadByte = 0;
};

// The rich edit: a multi-line edit as far as the client uses it.
class CRichEditUI : public CEditUI {
public:
    CRichEditUI() { SetMultiLine(true); m_nMaxLine = 100000; m_uTextStyle = DT_WORDBREAK; }
    const char* GetClass() const override { return "RichEditUI"; }
    LPVOID GetInterface(const char* name) override;
};
