// The main window's e-map: it makes the one data manager, hands the data centre the
// loading and releasing of a user's maps, and passes the client core's device-state news on.
#include "client/app/main_frame.h"
#include "client/core/nc_local_data_center.h"
#include "client/emap/nc_data_emap_manager_ex.h"

namespace {

CNCDataEMapManagerEx* Manager(void* ctx) { return static_cast<CMainFrame*>(ctx)->EMapManager(); }

}  // namespace

void CMainFrame::CreateEMapManager() {
    m_pEMapManager = std::make_unique<CNCDataEMapManagerEx>(m_hWnd, m_pDataCenter);
    g_pEMapManager = m_pEMapManager.get();
}

void CMainFrame::ReleaseEMapManager() {
    if (m_pDataCenter) m_pDataCenter->SetEMapHooks({});
    if (g_pEMapManager == m_pEMapManager.get()) g_pEMapManager = nullptr;
    m_pEMapManager.reset();
}

void CMainFrame::BindEMapHooks() {
    CNcLocalDataCenter::TEMapHooks hooks;
    hooks.userLoaded = [](void* ctx) { return Manager(ctx) && Manager(ctx)->IsLoaded(); };
    hooks.reloadForUser = [](void* ctx, uint8_t user) {
        if (Manager(ctx)) Manager(ctx)->ReloadForUser(user);
    };
    hooks.unloadUser = [](void* ctx) {
        if (Manager(ctx)) Manager(ctx)->ReleaseUserData();
    };
    hooks.ctx = this;
    m_pDataCenter->SetEMapHooks(hooks);
}

void CMainFrame::EMapNotifyNvrChanged(uint16_t insId) {
    if (m_pEMapManager) m_pEMapManager->NotifyNvrChanged(insId);
}

void CMainFrame::EMapNotifyObservers(uint32_t event, uint32_t value) {
    if (m_pEMapManager) m_pEMapManager->NotifyObservers(nullptr, event, value, 0);
}
