// The context menus of the device tree: which menu an NVR row or a device row opens, which of
// its entries are hidden for the NVR's model family, version and the device's kind, and the
// opening of the menu over the row.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "compat/uitk/uitk.h"

class CMonitorWndBase;

// The NVR model families by model code.
bool IsModelGroup1(int model);
bool IsModelGroup2(int model);
bool IsModelGroup3(int model);
bool IsModelGroup4(int model);
bool IsModelGroup5(int model);

struct TTreeMenu {
    int resource = 0;                 // XML resource of the menu
    std::vector<std::string> hidden;  // element names to hide
};

// The NVR row's menu: 519 while the NVR broadcasts (call state 2), else 158.
TTreeMenu NvrMenuFor(int model, uint16_t version, bool planFunction, int callState);
// The icon label of the current sort order's element.
const char* SortIconLabel(int sortType);

// A device row's menu; `groupTree` for a channel of the channel-group tree.
TTreeMenu EncMenuFor(bool groupTree, int model, uint16_t version, bool virtualCam, bool hosted);
// Only an online device has a menu: its picture text shows one of the online pictures.
bool EncMenuAllowed(const std::string& pictureText);

// The key the NVR menu returns with its commands (the NVR instance in the low 16 bits) and the
// one of the device menu (instance, device, channel in bits 16..23, 8..15, 0..7).
LPARAM NvrMenuKey(uint16_t insId);
LPARAM EncMenuKey(uint8_t insId, uint8_t devId, uint8_t chn);

// "monitor_nvr_item_contextmenu" of a row of the window's tree: the menu of a ready NVR at the
// mouse point. "monitor_enc_item_contextmenu": the menu of an online device. True when a menu
// opened.
bool OnNvrItemContextMenu(CMonitorWndBase* wnd, const TNotifyUI& msg);
bool OnEncItemContextMenu(CMonitorWndBase* wnd, const TNotifyUI& msg);
