/* Declares windows that differ in the skin file they name and in how they close: through Close,
   through CloseWith, or by running modally. */
class CAskDlg : public CWndBase {
public:
    LPCSTR GetSkinFile() override { return "Ask.xml"; }
    void Notify(TNotifyUI& msg) override;
};

class CModalWnd : public CWndBase {
    LPCSTR GetSkinFile() override { return "Modal.xml"; }
    UINT Run() { return ShowModal(); }
};

class CBarWnd : public CWndBase {
    LPCSTR GetSkinFile() override { return "Bar.xml"; }
    /* Closes the child window, not this one. */
    void Hide() { m_pChild->Close(1); }
};

class CSkinnedBase : public CWndBase {
    LPCSTR GetSkinFile() override { return "Base.xml"; }
};

/* Names no skin of its own, so it inherits "Base.xml" from CSkinnedBase. */
class CPostingDlg : public CSkinnedBase {};

class COnBaseDlg : public CDialogBase {
    LPCSTR GetSkinFile() override { return "OnBase.xml"; }
    void Quit() { CloseWith(2); }
};

class CWndSplitMonitor : public CWndBase {
    LPCSTR GetSkinFile() override { return "Full.xml"; }
    void Quit() { Close(1); }
};
