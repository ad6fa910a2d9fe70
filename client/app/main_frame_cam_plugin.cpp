// The serial data of a device behind an NVR go to the camera plug-in library.
#include "client/app/main_frame.h"
#include "compat/camplugin/camplugin.h"

void CMainFrame::SendMsg2IpcCtrl(const char* insText, uint8_t type, const uint8_t* data, uint16_t length) {
    ::SendMsg2IpcCtrl(insText, type, data, length);
}
