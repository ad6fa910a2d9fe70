void CMainFrame::Quit() { ::PostMessageA(m_hWnd, WM_CLOSE, 1, 0); }
