// Filling a device tree from the data centre: the areas of the logged-in local user with their
// NVRs, the NVRs of the area "default" at the top level, the web-mode tree of one NVR, and the
// upkeep of area rows after an area was added, renamed or deleted.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "client/monitor/monitor_list.h"
#include "client/uikit/lang_str.h"
#include "compat/win32/win32_window.h"

class CNcGlobal;
class CNcLocalDataCenter;
class CNcNvrData;

// The web-mode target of a hosted start: one NVR by address.
struct TDevTreeWebMode {
    bool enabled = false;
    uint32_t ipv4 = 0;     // host order, most significant byte first in the dotted form
    uint16_t port = 1730;  // the NVR port of the target
    std::string hostText;  // the address as text when it is a host name
};

// A message box over all NVRs: text and caption by string number, and the text as shown (the
// table text with its arguments filled in); returns the button id.
using TMonitorBox = std::function<int(int textId, int captionId, const std::string& text, uint32_t style)>;

// What the builders work on: the data centre, the message boxes and the owner of the boxes.
// Without `box` the program's message box of `global` is shown.
struct TDevTreeEnv {
    CNcLocalDataCenter* center = nullptr;
    CNcGlobal* global = nullptr;
    HWND owner = nullptr;
    TDevTreeWebMode web;
    TMonitorBox box;
};

// Shows a message box of the environment with a table text (IDOK when there is none to show).
int MonitorBox(const TDevTreeEnv& env, CTextNo text, CTextNo caption, uint32_t style);
// The same with the text as shown: a table text with its arguments filled in or a text of the
// NVR; `textId` is the number it was made from, 0 for none, as the box hook reports it.
int MonitorBox(const TDevTreeEnv& env, int textId, CTextNo caption, uint32_t style, const std::string& shown);

// The description of an NVR row, disconnected look.
TDevTreeNodeDesc NvrNodeDesc(const CNcNvrData* nvr, bool webMode);

// Rebuilds the tree: areas sorted by name with their NVRs, then the NVRs of "default" at the
// top level. `nvrNodes` receives the NVR nodes in row order.
void BuildDevTree(CMonitorListUI* tree, const TDevTreeEnv& env, std::vector<TDevTreeNode*>* nvrNodes);

// The row at which a new area (in the group tree, group) of that name belongs, after the rows
// of the one before it in name order; -1 for an empty name.
int GetAreaInsertIndex(CMonitorListUI* tree, const std::string& name, bool includeNew);
int GetGroupInsertIndex(CMonitorListUI* groupTree, const std::string& name, bool includeNew);
TDevTreeNode* AddAreaItem(CMonitorListUI* tree, const std::string& name);
bool RemoveAreaItem(CMonitorListUI* tree, const std::string& name);

// Rows by kind and exact name, searched from the last row up; null when none.
CControlUI* FindAreaItem(CMonitorListUI* tree, const std::string& name);
CControlUI* FindGroupItem(CMonitorListUI* groupTree, const std::string& name);
CControlUI* FindNvrItemByName(CMonitorListUI* tree, const std::string& name);

// The row for a new NVR of an area: after the area's NVRs and their device rows.
int GetNvrInsertIndex(CMonitorListUI* tree, CNcLocalDataCenter* center, const std::string& areaName);

// An area as a user's area slot and an NVR's area field hold it: the name (at most 247
// characters, zero-filled) and the area's number in the field's last two bytes.
struct TAreaRecord {
    char name[248];
    uint16_t number;
};
static_assert(sizeof(TAreaRecord) == 250, "the area field of the user and NVR records");
TAreaRecord MakeAreaRecord(const std::string& name, uint16_t number);
// The current local user's area slot of that name (the name alone, number 0, when the user has
// no such area).
TAreaRecord CurUserAreaRecord(CNcLocalDataCenter* center, const std::string& name);

// Gives the area row its new name and moves the area's NVRs to it, name and number (saved;
// failures shown). Without a data centre in `env` only the row changes.
bool RenameAreaItem(CMonitorListUI* tree, const TDevTreeEnv& env, const std::string& oldName, const TAreaRecord& area);

// Deletes the area of an area row's delete command after asking: refused while one of its NVRs
// is connected or connecting. `removeEverywhere` takes the area's row out of every window's
// tree; `dropPwdCheck` takes an NVR out of the default-password check.
using TAreaFanOut = std::function<void(const std::string& area)>;
using TNvrHook = std::function<void(CNcNvrData* nvr)>;
bool DeleteArea(CMonitorListUI* tree, const TDevTreeEnv& env, TDevTreeNode* areaNode,
                const TAreaFanOut& removeEverywhere, const TNvrHook& dropPwdCheck);

// The keys of every node below the NVR's row (instances 1..254).
void DeviceTreeGetNvrAllChildNodeData(CMonitorListUI* tree, uint16_t insId, std::vector<uint32_t>* keys);

// The library state of an NVR (0 without a cache).
int NvrConnState(const CNcNvrData* nvr);
