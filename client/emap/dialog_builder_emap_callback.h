// The control factory of the e-map's skins: its custom controls by class name.
#pragma once

#include "client/emap/emap_body.h"
#include "compat/uitk/dialog_builder.h"

class CDialogBuilderEmapCallback : public IDialogBuilderCallback {
public:
    CDialogBuilderEmapCallback(CNCDataEMapManagerEx* manager, TEMapBodyEnv env)
        : m_pManager(manager), m_env(std::move(env)) {}
    CControlUI* CreateControl(const char* className) override;

private:
    CNCDataEMapManagerEx* m_pManager;
    TEMapBodyEnv m_env;
};
