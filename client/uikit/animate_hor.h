// CAnimateHorUI: the balloon tip beside a control ("AnimateEdit" in skins). It sizes itself
// to its text, stands above its anchor inside the window (below or beside it when there is
// no room above), unrolls from left to right, can let its text blink between two colours,
// and hides itself at the second of: losing the focus, one second after unrolling. It takes
// the focus as it unrolls, but never back from a control the user has moved on to since it
// showed: that move counts as the focus lost. A focus its window moved in the same turn as
// it showed the balloon (a refused field focused right after its message) is no such move.
#pragma once

#include <string>
#include <vector>

#include "client/uikit/error_label.h"
#include "compat/uitk/container.h"

class CAnimateHorUI : public CContainerUI {
public:
    enum : DWORD { BlinkColours = 4, WrapText = 8, HideOnKillFocus = 0x20 };
    enum : UINT { kTimerStep = 10, kTimerFocus = 291, kTimerHide = 34, kTimerBlink = 12 };

    CAnimateHorUI();
    ~CAnimateHorUI() override;
    const char* GetClass() const override { return "AnimateEditUI"; }
    LPVOID GetInterface(const char* name) override;
    void SetText(const char* text) override;
    void SetVisible(bool visible = true) override;
    void DoEvent(TEventUI& event) override;
    void PaintText(CUiCanvas*) override {}

    void SetStyle(DWORD style) { m_dwStyle = style; }
    DWORD GetStyle() const { return m_dwStyle; }
    void SetWrapWidth(int width) { m_nWrapWidth = width; }
    void SetTipText(const char* icon, bool showIcon);
    void InitTipColors();
    void ShowBeside(CControlUI* anchor, CAnimateHorUI* balloon = nullptr);
    void Hide();

    CErrorLabel* Label() const { return m_pLabel; }
    const RECT& Target() const { return m_rcTarget; }

    // The text as shown (line feeds inserted at the wrap width, the icon in front) and its
    // size: width = widest line + 34 (+ 30 with the icon), height = lines x |font height
    // - 4| + 23. The text may be of any length.
    struct TMeasure {
        int width = 0;
        int height = 0;
        std::string text;
    };
    TMeasure MeasureText() const;

    // Where a balloon of this size stands beside the anchor inside the client area.
    static RECT Place(const RECT& anchor, SIZE size, const RECT& client);

private:
    bool AnimateStep();
    void FocusToggleStep(const char* log);
    void TakeFocus();
    void WatchInput(bool on);

    // Notes a click or a key press in the balloon's window from the show to the first step.
    struct TInputWatch : IMessageFilterUI {
        LRESULT MessageHandler(UINT uMsg, WPARAM, LPARAM, bool& bHandled) override;
        CPaintManagerUI* manager = nullptr;
        bool seen = false;
    };

    RECT m_rcCurrent{};
    RECT m_rcTarget{};
    bool m_bRestart = false;
    bool m_bFinished = false;
    CControlUI* m_pAnchor = nullptr;
    int m_nHeight = 50;
    int m_nWidth = 100;
    CErrorLabel* m_pLabel;
    DWORD m_dwStyle = 0;
    int m_nWrapWidth = 150;
    std::string m_sIcon;
    bool m_bShowIcon = false;
    bool m_bFocusToggle = false;
    CControlUI* m_pFocusBefore = nullptr;  // what had the focus when shown; only compared
    bool m_bFocusLeft = false;             // the user moved the focus on since then
    TInputWatch m_tInput;
    std::vector<DWORD> m_vBlink;
    size_t m_nBlink = 0;
};

// The balloon of that name in a dialog's skin made ready for results: text wrapped at 150
// pixels, hidden when it loses the focus, the icon before the text. Null without it.
CAnimateHorUI* PrepareResultBalloon(CPaintManagerUI& pm, const char* name, const char* icon);
