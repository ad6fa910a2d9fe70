// The camera plug-in library: asks for a plug-in that can drive an IP camera through its
// NVR and starts it. This stand-in has no plug-ins: every query reports none and nothing
// is started.
#pragma once

#include <cstdint>

// Data a plug-in sends to the camera: the text holds the NVR instance in decimal.
using PFN_CAMPLUGIN_DATA = int (*)(const char* text, int length, uint32_t p3, uint32_t p4);

#pragma pack(push, 1)
// The parameter record of a query (172 bytes). The callback word is a handle the caller
// registered with CamPluginSetDataCallback, since a 32-bit word cannot hold a pointer here.
struct TCamPluginParam {
    uint8_t reserved[131];
    char insText[32];
    uint8_t devId;
    uint32_t callbackHandle;
    uint32_t zero;
};
#pragma pack(pop)
static_assert(sizeof(TCamPluginParam) == 172, "camera plug-in record layout");

enum : int { CAMPLUGIN_OK = 0, CAMPLUGIN_NO_PLUGIN = -1 };

// Registers the data callback; returns the handle to put into the record.
uint32_t CamPluginSetDataCallback(PFN_CAMPLUGIN_DATA callback);
// CAMPLUGIN_NO_PLUGIN: no plug-in knows the camera.
int QueryCamPluginInfo(TCamPluginParam* param);
// CAMPLUGIN_NO_PLUGIN: nothing was started.
int StartIpcCtrl(const char* insText, int devId, int mode);
