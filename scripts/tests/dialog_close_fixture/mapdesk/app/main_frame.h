class CMainFrame : public CWndBase {};
