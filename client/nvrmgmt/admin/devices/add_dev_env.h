// What the add-device window asks of its opener: the NVR's cache and front-end dispatcher,
// the device tree's selection, and the dialogs and boxes it shows over itself.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "client/nvrmgmt/admin/devices/add_dev_run.h"
#include "client/nvrmgmt/admin/devices/del_dev_rows.h"
#include "client/nvrmgmt/admin/devices/refused_dev_models.h"
#include "compat/win32/win32_types.h"

class CNCLibData;
class IPUDisp;

struct TAddDevEnv {
    // The NVR's data cache and front-end dispatcher, null while the NVR is gone.
    std::function<CNCLibData*()> lib;
    std::function<IPUDisp*()> pu;
    // Registers the window with the NVR's dispatchers (off when it goes).
    std::function<void(HWND, bool)> attach;
    // The device ids under the NVR's node of the device tree, in tree order.
    std::function<TDelDevSel()> treeSelection;
    // A message box over the window (MB_ flags); the pressed button's id. Empty: the
    // client's box bound to the NVR.
    std::function<int(const std::string& text, const std::string& caption, UINT flags)> box;
    // The text of an NVR result code.
    std::function<std::string(uint32_t code)> codeText;
    // The ONVIF login of one device; false when cancelled. Empty: the login dialog.
    std::function<bool(const TDevInfo&, TOnvifLogin*)> onvifLogin;
    // The login and the chosen device id of a device added by id; false when cancelled.
    std::function<bool(const TDevInfo&, TOnvifLogin*, uint8_t* devId)> addByIdLogin;
    // Whether a device of unknown kind is a decoder; false when cancelled.
    std::function<bool(const TDevInfo&, bool* decoder)> askKind;
    // The address of a found RTSP source; false when cancelled.
    std::function<bool(const TDevInfo&, std::string* url)> rtspUrl;
    // The change-address dialog for the found device at this address, modal.
    std::function<void(uint32_t ip)> modifyIp;
    // The replace dialog showing the found device's name, modal: true after its OK, with the
    // device chosen to be replaced (device number 0 when none was).
    std::function<bool(const std::string& newName, TDevInfo* replaced)> replace;
    // The registration-address dialog for this found device, modal.
    std::function<void(const TDevInfo&)> setRegIp;
    // The client profile's [AddDeviceById] ShowFlag.
    std::function<int()> showAddById;
    // The window is going; the opener forgets its pointer.
    std::function<void()> closed;
    // The maker's models refused changing the address or replacing (from the profile).
    TRefusedDevModels refusedModels;
};
