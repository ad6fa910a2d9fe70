// NVR rows of a device tree following the NVR table: a new NVR at its sorted place (at the top
// level for the area "default", else under its area), a new name in place, a removed NVR with
// its device rows; and the checks before an NVR from the connection property window is stored.
#pragma once

#include <cstdint>
#include <string>

#include "client/core/nc_data.h"
#include "client/monitor/dev_tree_build.h"

// Rows at which a new NVR of that name belongs; -1 when the caller should append (top level)
// or look elsewhere (area).
int GetTopNvrInsertRow(CMonitorListUI* tree, const std::string& name);
int GetAreaNvrInsertRow(CMonitorListUI* tree, TDevTreeNode* area, const std::string& name);

// `hosted` marks NVR rows without a delete icon. `pwdCheck` (may be empty) runs for the new NVR:
// the main window's default-password check then watches it when its tip flag is 1, else not.
using TPwdCheckHook = TNvrHook;
TDevTreeNode* AddTopNvrItem(CMonitorListUI* tree, CNcLocalDataCenter* center, uint16_t insId, bool hosted,
                            const TPwdCheckHook& pwdCheck);
TDevTreeNode* AddNvrItemToArea(CMonitorListUI* tree, CNcLocalDataCenter* center, const std::string& area,
                               uint16_t insId, bool hosted, const TPwdCheckHook& pwdCheck);
bool RenameNvrItem(CMonitorListUI* tree, const std::string& oldName, const std::string& newName);
bool RemoveNvrItemByName(CMonitorListUI* tree, const std::string& name);
// The row of the NVR with library instance `insId`, while its object still lives.
bool RemoveNvrItem(CMonitorListUI* tree, uint16_t insId);

// Result of the add checks after a refusal.
constexpr int NVR_ADD_REFUSED = 65531;
// Stores an NVR from the connection property window for the current local user, in `area`
// ("default" for the first form): refused with a message for a name or an address that is
// already in the table. Otherwise the new NVR's instance number, or 251 when the store failed.
int AddNvrFromProperty(const TDevTreeEnv& env, TNvrInfo record);
int AddNvrToAreaFromProperty(const TDevTreeEnv& env, TNvrInfo record, const std::string& area);
