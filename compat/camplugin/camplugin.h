// The camera plug-in library: asks for a plug-in that can drive an IP camera through its
// NVR, starts it and hands it what the NVR's devices send. This stand-in has no plug-ins:
// every query reports none, nothing is started and the devices' messages are dropped.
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

// True when a plug-in is there that can drive cameras (never in this stand-in).
bool CamPluginAvailable();
// Registers the data callback; returns the handle to put into the record.
uint32_t CamPluginSetDataCallback(PFN_CAMPLUGIN_DATA callback);
// CAMPLUGIN_NO_PLUGIN: no plug-in knows the camera.
int QueryCamPluginInfo(TCamPluginParam* param);
// CAMPLUGIN_NO_PLUGIN: nothing was started.
int StartIpcCtrl(const char* insText, int devId, int mode);
// A device's message for the started plug-ins: the NVR instance in decimal, the message's
// type byte and its data (copied by a plug-in that keeps it). CAMPLUGIN_NO_PLUGIN: none
// was started to take it.
int SendMsg2IpcCtrl(const char* insText, uint8_t type, const uint8_t* data, uint16_t length);
