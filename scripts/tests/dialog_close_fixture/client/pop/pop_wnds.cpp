// Closes one dialog directly on a button click and two others by a posted WM_CLOSE, which is
// handled later from the message queue.
void CAskDlg::Notify(TNotifyUI& msg) {
    if (msg.sType == kBnClick) Close(IDCANCEL);
}
void CPostingDlg::Done() {
    std::memcpy(m_abyName, m_achNew, 4);
    ::PostMessageA(m_hWnd, WM_CLOSE, 1, 0);
}
void COnBaseDlg::Save() {
    std::memcpy(m_abyName, m_achNew, 4);
    ::PostMessageA(m_hWnd, WM_CLOSE, 1, 0);
}
