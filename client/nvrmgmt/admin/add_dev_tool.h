// The add-device window and the NVR's user manager as tools of a monitor window.
#pragma once

#include <functional>
#include <string>

#include "client/monitor/tool_launchers.h"

class CMonitorWndBase;
class CNcNvrData;
class CWindowWnd;

// The change-address dialog for a found device at `ip` (network order), modal over `parent`.
using TModifyIpDialog = std::function<void(HWND parent, CNcNvrData* nvr, uint8_t insId, uint32_t ip)>;

// One for the target's NVR, over the NVR's cache and front-end dispatcher, with the
// selection of the NVR's node in the window's device tree and the dialogs it asks with.
CWindowWnd* MakeAddDevice(CMonitorWndBase* owner, const TToolTarget& target, const TModifyIpDialog& modifyIp);
// The NVR's user accounts; `factoryPwd` gives the factory default password it warns of.
CWindowWnd* MakeNvrUserMgr(CMonitorWndBase* owner, const TToolTarget& target,
                           const std::function<std::string()>& factoryPwd);
