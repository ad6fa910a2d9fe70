// Text controls: CLabelUI (one text in a font and colour) and CTextUI (inline markup, links).
#pragma once

#include "compat/uitk/control.h"

// One text with its style bits, colours, font index and padding. The inline setters request a
// repaint themselves, so callers need no Invalidate.
class CLabelUI : public CControlUI {
public:
    CLabelUI() { m_sClassChain = CDuiString("CLabelUI -> ") + m_sClassChain.GetData(); }
    const char* GetClass() const override { return "LabelUI"; }
    LPVOID GetInterface(const char* name) override;
    void SetTextStyle(UINT style) {
        m_uTextStyle = style;
        Invalidate();
    }
    UINT GetTextStyle() const { return m_uTextStyle; }
    void SetTextColor(DWORD c) {
        m_dwTextColor = c;
        Invalidate();
    }
    DWORD GetTextColor() const { return m_dwTextColor; }
    void SetDisabledTextColor(DWORD c) {
        m_dwDisabledTextColor = c;
        Invalidate();
    }
    void SetFont(int index) {
        m_iFont = index;
        Invalidate();
    }
    int GetFont() const { return m_iFont; }
    RECT GetTextPadding() const { return m_rcTextPadding; }
    void SetTextPadding(RECT rc) {
        m_rcTextPadding = rc;
        Invalidate();
    }
    bool IsShowHtml() const { return m_bShowHtml; }
    void SetShowHtml(bool b = true) {
        m_bShowHtml = b;
        Invalidate();
    }
    SIZE EstimateSize(SIZE available) override;
    void DoEvent(TEventUI& event) override;
    void SetAttribute(const char* name, const char* value) override;
    void PaintText(CUiCanvas* dc) override;

protected:
    // 0 stands for "not set": PaintText replaces it with the manager's default, so 0 cannot be
    // kept as a colour.
    DWORD m_dwTextColor = 0, m_dwDisabledTextColor = 0;
    int m_iFont = -1;
    UINT m_uTextStyle = DT_VCENTER | DT_SINGLELINE;
    RECT m_rcTextPadding{0, 0, 0, 0};
    bool m_bShowHtml = false;
    // Takes effect in PaintText while the label is enabled and shows no markup.
    bool m_bFixLength = false;
};

// A label whose markup may hold links. The link data is a by-product of painting and is empty
// until the first paint.
class CTextUI : public CLabelUI {
public:
    CTextUI();
    const char* GetClass() const override { return "TextUI"; }
    LPVOID GetInterface(const char* name) override;
    // The cursor is asked for once a paint has found a link.
    UINT GetControlFlags() const override { return IsEnabled() && m_nLinks > 0 ? UIFLAG_SETCURSOR : 0; }
    // The pointer leads into the control's own array, whose content the next paint may rewrite;
    // copy it to keep it.
    CDuiString* GetLinkContent(int index) { return index >= 0 && index < m_nLinks ? &m_sLinks[index] : nullptr; }
    void DoEvent(TEventUI& event) override;
    void PaintText(CUiCanvas* dc) override;

private:
    enum { kMaxLinks = 8 };
    int m_nLinks = 0;
    RECT m_rcLinks[kMaxLinks]{};
    CDuiString m_sLinks[kMaxLinks];
};
