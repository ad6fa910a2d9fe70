#include "compat/camplugin/camplugin.h"

namespace {
PFN_CAMPLUGIN_DATA g_callback = nullptr;
}

uint32_t CamPluginSetDataCallback(PFN_CAMPLUGIN_DATA callback) {
    g_callback = callback;
    return callback ? 1u : 0u;
}

int QueryCamPluginInfo(TCamPluginParam* param) {
    (void)param;
    return CAMPLUGIN_NO_PLUGIN;
}

int StartIpcCtrl(const char* insText, int devId, int mode) {
    (void)insText;
    (void)devId;
    (void)mode;
    return CAMPLUGIN_NO_PLUGIN;
}
