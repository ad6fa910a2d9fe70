class CSomeDlg : public CDialogBase, public IListCallbackUI {
public:
    void Quit() { ::PostMessageA(m_hWnd, WM_CLOSE, 2, 0); }
};

class CNamedDlg : public CSomeDlg {
    void Done();
};

class CPlainWnd : public CWndBase {
    void Quit() { ::PostMessageA(m_hWnd, WM_CLOSE, 1, 0); }
};
