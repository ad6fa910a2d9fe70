// The tool windows the device tree's commands open: one table from the command (a menu entry
// or a button of an NVR row) to the tool kind, the checks that come first and the launch
// pattern. The windows themselves live in other modules: the program installs one factory
// per tool kind, and a kind without a factory opens nothing.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "client/monitor/monitor_tool_wnds.h"

class CNcNvrData;

// What a tool is opened for: the NVR, and for device commands the device and channel.
struct TToolTarget {
    CNcNvrData* nvr = nullptr;
    uint16_t insId = 0;
    uint8_t devId = 0;
    uint8_t chn = 0;
};

// The checks before a tool opens, in the order of the row.
enum class EToolCheck : uint8_t {
    None,
    Ready,          // the NVR's library state is 4
    Right,          // the login user holds the right bit; the refusal text is shown
    RightQuiet,     // the same without a text
    RightOnCreate,  // Right, only when the tool is not open yet
    Admin,          // an administrator; the refusal text is shown
    AdminOnCreate,  // Admin, only when the tool is not open yet
    TableFull,      // refused with text 203 when all NVR slots are used
};

struct TToolCheck {
    EToolCheck kind = EToolCheck::None;
    uint16_t right = 0;
};

struct TToolCommand {
    const char* command;
    EMonitorTool kind;
    EToolLaunch pattern;
    TToolCheck checks[2];
};

// The table, for tests and for the program's menus.
const std::vector<TToolCommand>& ToolCommands();
const TToolCommand* FindToolCommand(const std::string& command);

// A factory makes the tool's object and its native window owned by the monitor window, and
// returns it (null when that failed). The program installs them; tests install their own.
using TToolWindowFactory = std::function<CWindowWnd*(CMonitorWndBase* owner, const TToolTarget& target)>;
void SetMonitorToolFactory(EMonitorTool kind, TToolWindowFactory factory);

// Runs a command of the table in the window that asked: the checks, then the launch through
// the fan-out of the monitor windows. False when the command is not in the table.
bool RunToolCommand(CMonitorWndBase* wnd, const std::string& command, const TToolTarget& target);
