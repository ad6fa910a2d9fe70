// Ends windows in several ways: by posting or sending WM_CLOSE, by CloseWith, or by destroying
// them outright, on either the window's own handle or its child's.
void CSomeDlg::OnOk() {
    if (Apply()) ::PostMessage(m_hWnd, WM_CLOSE, kApplied, 0);
}
void CSomeDlg::OnCancel() { CloseWith(2); }
void CSomeDlg::CloseChild() { ::PostMessageA(m_pChild->GetHWND(), WM_CLOSE, 1, 0); }
void CSomeDlg::Forget() {
    // ::PostMessageA(m_hWnd, WM_CLOSE, 1, 0) was the old way
}
CNamedDlg::CNamedDlg() {
    On(kBnClick, "closebtn", [this](TNotifyUI&) { PostMessage(WM_CLOSE, 0, 0); });
}
// SendMessageA returns only after the window has processed WM_CLOSE, whereas a posted message
// waits in the queue.
void CNamedDlg::Done() { ::SendMessageA(GetHWND(), WM_CLOSE, 1, 0); }
void CPlainWnd::Stop() { ::PostMessageA(m_hWnd, WM_CLOSE, 1, 0); }
void CNamedDlg::Gone() { ::DestroyWindow(m_hWnd); }
void CSomeDlg::DropChild() { ::DestroyWindow(m_pChild->GetHWND()); }
void CPlainWnd::Drop() { DestroyWindow(GetHWND()); }
CNamedDlg::~CNamedDlg() {
    // The window may already be gone, for example through Gone, so the handle is tested first.
    if (::IsWindow(m_hWnd)) ::DestroyWindow(m_hWnd);
}
