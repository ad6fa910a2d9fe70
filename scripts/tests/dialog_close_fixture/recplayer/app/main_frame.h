class CMainFrame : public CDialogBase {};
