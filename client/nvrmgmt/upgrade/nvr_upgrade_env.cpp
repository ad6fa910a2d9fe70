/*
 * Binds four hooks to one NVR and leaves `ask`, `disconnect`, `enableMain` and `closed` unset;
 * with a null `nvr`, `manager` and `lib` return null, so the hooks can still be called.
 */
#include "client/nvrmgmt/upgrade/nvr_upgrade_env.h"

#include "client/core/nc_global.h"
#include "client/core/nc_nvr_data.h"
#include "client/uikit/uikit_host.h"

TNvrUpgradeEnv NvrUpgradeEnvOf(CNcNvrData* nvr) {
    TNvrUpgradeEnv env;
    env.manager = [nvr]() -> IManagerDisp* { return nvr ? nvr->GetManagerDisp() : nullptr; };
    env.lib = [nvr]() -> CNCLibData* { return nvr ? nvr->GetLibData() : nullptr; };
    env.errorText = [](uint32_t code) { return UikitHost().errorText ? UikitHost().errorText(code) : std::string(); };
    env.specialEdition = [] { return CNcGlobal::IsSpecialEdition(); };
    return env;
}
