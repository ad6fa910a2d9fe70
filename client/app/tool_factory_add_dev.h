// The add-device window of the NVR menu and of the NVR row's button, and the NVR's user
// manager of the NVR menu.
#pragma once

#include <functional>

#include "client/monitor/tool_launchers.h"

class CMonitorWndBase;
class CWindowWnd;

// The window for the target's NVR; `forget` is called with it when its window goes.
CWindowWnd* MakeAddDevice(CMonitorWndBase* owner, const TToolTarget& target, std::function<void(CWindowWnd*)> forget);
CWindowWnd* MakeNvrUserMgr(CMonitorWndBase* owner, const TToolTarget& target, std::function<void(CWindowWnd*)> forget);
