void CMainFrame::Quit() {
    if (IsWindow(m_hWnd)) ::PostMessageA(m_hWnd, WM_CLOSE, 1, 0);
}
