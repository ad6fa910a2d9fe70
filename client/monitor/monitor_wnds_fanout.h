// Changes of areas and NVRs spread over the device tree of every registered monitor window:
// areas and NVR rows added, renamed and removed, device levels built and re-sorted, lost
// connections, record-mode pictures; and the check and save of an edited NVR record.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "client/core/nc_data.h"
#include "client/monitor/connect_nty.h"
#include "client/monitor/dev_tree_nvr_items.h"
#include "client/monitor/enc_list_order.h"

class CMonitorWndBase;
struct TMonitorWndRegistry;

// The device trees of the registered windows, the main window's first.
std::vector<CMonitorListUI*> MonitorWndsTrees(const TMonitorWndRegistry* reg);

void MonitorWndsBuildEncoderListByName(const TMonitorWndRegistry* reg, CNcLocalDataCenter* center, uint16_t insId);
void MonitorWndsBuildEncoderListById(const TMonitorWndRegistry* reg, CNcLocalDataCenter* center, uint16_t insId);
void MonitorWndsBuildEncoderListByDevId(const TMonitorWndRegistry* reg, CNcLocalDataCenter* center, uint16_t insId);
// The NVR's device rows re-sorted in place in every registered window; with `refresh` every
// pane of a window (with a tree or without) that shows one of the NVR's cameras browses it
// again.
void MonitorWndsSortEncByName(const TMonitorWndRegistry* reg, CNcLocalDataCenter* center, uint16_t insId, bool refresh);
void MonitorWndsSortEncById(const TMonitorWndRegistry* reg, CNcLocalDataCenter* center, uint16_t insId, bool refresh);
void MonitorWndsSortEncByDevId(const TMonitorWndRegistry* reg, CNcLocalDataCenter* center, uint16_t insId,
                               bool refresh);
// The same in one window.
void MonitorWndSortEnc(CMonitorWndBase* wnd, CNcLocalDataCenter* center, uint16_t insId, EEncOrder order, bool refresh);

void MonitorWndsOnNvrConnectLost(const TMonitorWndRegistry* reg, uint16_t insId);
void MonitorWndsResetNvrTree(const TMonitorWndRegistry* reg, uint16_t insId);

void MonitorWndsAddAreaItem(const TMonitorWndRegistry* reg, const std::string& area);
// The area's NVRs move once (with the data centre of `env`); every tree's row takes the name.
void MonitorWndsRenameAreaItem(const TMonitorWndRegistry* reg, const TDevTreeEnv& env, const std::string& oldName,
                               const TAreaRecord& area);
void MonitorWndsRemoveAreaItem(const TMonitorWndRegistry* reg, const std::string& area);
void MonitorWndsRenameNvrItem(const TMonitorWndRegistry* reg, const std::string& oldName, const std::string& newName);
void MonitorWndsAddTopNvrItem(const TMonitorWndRegistry* reg, CNcLocalDataCenter* center, uint16_t insId, bool hosted,
                              const TPwdCheckHook& pwdCheck);
void MonitorWndsAddNvrItemToArea(const TMonitorWndRegistry* reg, CNcLocalDataCenter* center, uint16_t insId,
                                 const std::string& area, bool hosted, const TPwdCheckHook& pwdCheck);
void MonitorWndsRemoveNvrItem(const TMonitorWndRegistry* reg, const std::string& name);

// A new record mode of one channel (key: state byte, instance, device, channel).
bool UpdateChnRecordIcon(CMonitorListUI* tree, uint16_t insId, uint32_t key);
void MonitorWndsUpdateChnRecordIcon(const TMonitorWndRegistry* reg, uint16_t insId, uint32_t key);

// An NVR event with a text: "NVR:<address>, <text of the event number>". 1 when the instance
// has no NVR object.
int ShowNvrEventMessage(const TDevTreeEnv& env, uint32_t wParam);

// The OK of the connection property window for an existing NVR: `edited` is checked against
// the other NVRs (name, address) unless `webMode`, then becomes the NVR's record and is
// stored. False after a refusal or a failed store (the NVR object keeps the edit then).
bool SaveConnectPropertyNvr(const TDevTreeEnv& env, CNcNvrData* nvr, const TNvrInfo& edited, bool webMode,
                            const TNvrHook& pwdCheck);
