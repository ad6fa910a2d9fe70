// The services of the broadcast replies of the main window.
#include "client/app/main_frame.h"

// The broadcast replies and ends change the NVR row's picture in the trees of every open
// monitor window, so the services take the current list of trees first.
TMonitorConnectEnv* CMainFrame::BroadcastServices() {
    if (m_pServicesEnv) m_pServicesEnv->trees = MonitorTrees();
    return m_pServicesEnv.get();
}
