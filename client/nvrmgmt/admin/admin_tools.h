// The administration windows as tools of the monitor windows: the channel rename, the ONVIF
// device information, the factory restore, the local users, the area add, the about box, the
// channel state, the add-device window and the NVR's users.
#pragma once

#include <functional>
#include <string>

#include "client/nvrmgmt/admin/add_dev_tool.h"

// What the program adds: the factory default password the user manager warns of, and the
// change-address dialog the add-device window opens.
struct TAdminToolHooks {
    std::function<std::string()> factoryPwd;
    TModifyIpDialog modifyIp;
};

void RegisterAdminTools(TAdminToolHooks hooks);
