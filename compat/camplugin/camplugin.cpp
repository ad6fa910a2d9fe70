#include "compat/camplugin/camplugin.h"

namespace {
PFN_CAMPLUGIN_DATA g_callback = nullptr;
}

bool CamPluginAvailable() { return false; }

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

int SendMsg2IpcCtrl(const char* insText, uint8_t type, const uint8_t* data, uint16_t length) {
    (void)insText;
    (void)type;
    (void)data;
    (void)length;
    return CAMPLUGIN_NO_PLUGIN;
}
