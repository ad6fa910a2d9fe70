#include "client/intelligent/fr_container_monitor_ctrl.h"

#include <cstring>

#include "compat/uitk/paint_manager.h"

CFRContainerMonitorCtrl::~CFRContainerMonitorCtrl() {
    if (m_pPlayWnd && IsWindow(m_pPlayWnd->GetHWND())) DestroyWindow(m_pPlayWnd->GetHWND());
}

LPVOID CFRContainerMonitorCtrl::GetInterface(const char* name) {
    if (name && std::strcmp(name, kTag) == 0) return this;
    return CVerticalLayoutUI::GetInterface(name);
}

void CFRContainerMonitorCtrl::CreatePlayWnd(TFRPlayEnv env) {
    if (m_pPlayWnd || !m_pManager) return;
    auto wnd = std::make_unique<CFRMonitorPlayWnd>(env);
    if (!wnd->Create(m_pManager->GetPaintWindow(), "", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN,
                     WS_EX_APPWINDOW | WS_EX_STATICEDGE))
        return;
    ::ShowWindow(wnd->GetHWND(), SW_HIDE);
    if (env.attach) env.attach(wnd->GetHWND());
    m_pPlayWnd = std::move(wnd);
}

void CFRContainerMonitorCtrl::ShowPlayWnd(bool show) {
    if (!m_pPlayWnd) return;
    if (show) {
        const RECT& rc = GetPos();
        ::MoveWindow(m_pPlayWnd->GetHWND(), rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top, TRUE);
    }
    ::ShowWindow(m_pPlayWnd->GetHWND(), show ? SW_SHOW : SW_HIDE);
}

void CFRContainerMonitorCtrl::StartMonitor(int ins, int dev) {
    if (!m_pPlayWnd) return;
    ShowPlayWnd(true);
    m_pPlayWnd->StartMonitor(ins, dev);
}
