// CWndBase: the base of every skinned window of the client. It binds one toolkit window to
// its paint manager, builds the controls from the window's skin when the window is created,
// routes the raw messages to a fixed set of handlers with defaults for a frameless window,
// and keeps the window in the language and skin broadcast lists. A close that reaches the
// window inside one of its own handlers (from a modal box's loop, say), or while a modal
// window runs over it or over one of its pages and owned windows, waits until those handlers
// have returned and those loops have ended: the modal windows end first, then the window
// closes as asked.
#pragma once

#include "compat/uitk/uitk.h"

class CWndBase : public CWindowWnd, public INotifyUI, public IMessageFilterUI, public IDialogBuilderCallback {
public:
    CWndBase();
    ~CWndBase() override;

    void ShowWindow(bool bShow = true, bool bTakeFocus = true) override;
    const char* GetWindowClassName() const override = 0;
    const char* GetSuperClassName() const override { return nullptr; }
    UINT GetClassStyle() const override { return CS_DBLCLKS; }
    bool OnPreClose() override { return true; }
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;
    void OnFinalMessage(HWND hWnd) override;

    virtual void InitWindow() {}
    virtual LRESULT OnClose(UINT, WPARAM, LPARAM, BOOL& bHandled);
    virtual LRESULT OnDestroy(UINT, WPARAM, LPARAM, BOOL& bHandled);
    virtual LRESULT OnActivate(UINT, WPARAM, LPARAM, BOOL& bHandled);
    virtual LRESULT OnNcActivate(UINT, WPARAM wParam, LPARAM, BOOL& bHandled);
    virtual LRESULT OnNcCalcSize(UINT, WPARAM, LPARAM, BOOL& bHandled);
    virtual LRESULT OnNcPaint(UINT, WPARAM, LPARAM, BOOL& bHandled);
    virtual LRESULT OnNcHitTest(UINT, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
    virtual LRESULT OnNcLButtonDblClk(UINT, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
    virtual LRESULT OnGetMinMaxInfo(UINT, WPARAM, LPARAM lParam, BOOL& bHandled);
    virtual LRESULT OnMouseWheel(UINT, WPARAM, LPARAM, BOOL& bHandled);
    virtual LRESULT OnSize(UINT, WPARAM, LPARAM, BOOL& bHandled);
    virtual LRESULT OnSysCommand(UINT, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
    virtual LRESULT OnCreate(UINT, WPARAM, LPARAM, BOOL& bHandled);
    virtual LRESULT OnKeyDown(UINT, WPARAM, LPARAM, BOOL& bHandled);
    virtual LRESULT OnKeyUp(UINT, WPARAM, LPARAM, BOOL& bHandled);
    virtual LRESULT OnKillFocus(UINT, WPARAM, LPARAM, BOOL& bHandled);
    virtual LRESULT OnSetFocus(UINT, WPARAM, LPARAM, BOOL& bHandled);
    virtual LRESULT OnLButtonDown(UINT, WPARAM, LPARAM, BOOL& bHandled);
    virtual LRESULT OnLButtonUp(UINT, WPARAM, LPARAM, BOOL& bHandled);
    virtual LRESULT OnMouseMove(UINT, WPARAM, LPARAM, BOOL& bHandled);
    virtual LRESULT OnTimer(UINT, WPARAM, LPARAM, BOOL& bHandled);
    virtual LRESULT HandleCustomMessage(UINT, WPARAM, LPARAM, BOOL& bHandled);
    virtual LRESULT OnShowWindow(UINT, WPARAM, LPARAM, BOOL& bHandled);
    virtual LRESULT OnMenuCommand(UINT, WPARAM, LPARAM, BOOL& bHandled);
    virtual LRESULT OnMenuNotify(UINT, WPARAM, LPARAM, BOOL& bHandled);
    virtual LRESULT OnLanguageChanged(UINT, WPARAM, LPARAM, BOOL& bHandled);
    virtual LRESULT OnSkinChanged(UINT, WPARAM, LPARAM, BOOL& bHandled);
    virtual CDuiString GetSkinFolder();
    // The skin: a file name in the skin folder (a numbered skin gives SkinFile<kSkin...>() of
    // skin_files.h), or XML text starting with '<'. A resource number is refused.
    virtual LPCSTR GetSkinFile() = 0;
    virtual LRESULT ResponseDefaultKeyEvent(WPARAM wParam);
    // The result this window closes with when it runs modally over a window that closes.
    virtual WPARAM OwnerClosingResult() const { return IDCANCEL; }

    // IMessageFilterUI: Return and Escape before the toolkit sees them.
    LRESULT MessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) override;
    // IDialogBuilderCallback: skin elements the builder does not know.
    CControlUI* CreateControl(const char* pstrClass) override;

    void ApplySkinBackground();
    // Turns two quick clicks into a double click in the embedded run; true when the caller
    // must stop handling this click.
    bool EmulateDoubleClick(UINT uMsg, WPARAM wParam, LPARAM lParam);

    // Which of the caption's maximise and restore buttons trade places after a click.
    enum class ECaptionSwap { kNone, kRestoreOnly, kBoth };
    // A click on the caption's "minbtn", "maxbtn" or "restorebtn" (any letter case) sends its
    // system command; false when the button is none of them.
    bool OnCaptionButton(const char* name, ECaptionSwap swap = ECaptionSwap::kNone);

    CPaintManagerUI m_PaintManager;
    bool m_bCaptionDrag = true;
    bool m_bSizable = true;
    bool m_bClickPending = false;
    DWORD m_dwFirstClickTick = 0;

protected:
    void OnHandlersReturned() override;
    void OnModalsBeforeCloseEnded() override;
    // True when a close with `result` that reaches the window now must wait (see the file's
    // head): it is posted again once it can run. A window that does close work of its own on
    // WM_CLOSE before this base sees the message asks here first.
    bool HoldClose(WPARAM result);

private:
    void PostDueClose();
    bool m_bCloseDue = false;
    WPARAM m_wCloseDue = 0;
};

// Placement of a top-level window relative to another toolkit window.
void CenterWindowOnOwner(CWndBase* wnd, CWindowWnd* owner);
void CenterWindowOnOwner(CWndBase* wnd, HWND owner);
// Creates a pop-up window over its owner (or centred on the screen without one) and runs it
// modally; true when it closed with 1.
bool RunModalOnOwner(CWndBase* wnd, HWND owner, const char* name);
void CenterAndSizeWindowOnOwner(CWndBase* wnd, CWindowWnd* owner, int cx, int cy);
void FitWindowToOwnerMonitor(CWndBase* wnd, CWindowWnd* owner);
// Trims a rectangle by the task bar.
void ExcludeTaskbarFromRect(RECT& rc);
