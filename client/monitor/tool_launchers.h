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
#include "client/uikit/lang_str.h"

class CNcNvrData;
class CControlUI;
class CMonitorListUI;
class CMonitorBodyPaneUI;
struct TNotifyUI;

// How a tool's native window is made: styles, position and size (0 lets the skin size it).
struct TToolWndParams {
    DWORD style = 0;
    DWORD exStyle = 0;
    int x = 0, y = 0, cx = 0, cy = 0;
};

// The window styles of the table's rows.
enum class EToolStyle : uint8_t {
    Dialog,      // popup window with a dialog frame, clipping siblings and children
    Bordered,    // plain bordered popup
    Overlapped,  // overlapped popup with the window edge
    Captioned,   // popup with caption and system menu, clipping siblings and children
};

// What a tool is opened for: the NVR, and for device commands the device and channel; for
// an area's commands the area row, its tree and its name. The launcher fills `wnd` from its
// table and `mode` for the connection property window (1 edit, 2 add, 3 add into an area,
// 4 log in).
struct TToolTarget {
    TToolTarget(CNcNvrData* n = nullptr, uint16_t ins = 0, uint8_t dev = 0, uint8_t c = 0)
        : nvr(n), insId(ins), devId(dev), chn(c) {}
    CNcNvrData* nvr = nullptr;
    uint16_t insId = 0;
    uint8_t devId = 0;
    uint8_t chn = 0;
    CControlUI* row = nullptr;
    CMonitorListUI* tree = nullptr;
    std::string area;
    TToolWndParams wnd;
    int mode = 0;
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
    AreaRow,        // the command comes from an area row of "MonitorDeviceTree"
    DevOnline,      // the device is in the NVR's cache and online
    LoginRight,     // the login user's rights word holds the bit; else the box `text`/`caption`
    RightOrBox,     // Right without its text; else the box `text`/`caption`
    InsRange,       // the NVR instance lies within 1..254
    DevRow,         // the target's row is a device row of "MonitorDeviceTree"; it gives the
                    // NVR, device and channel
    DevEntry,       // the device's entry can be read from the NVR's cache
    PaneChn,        // the target names a device and channel (not 255) of an NVR the data
                    // centre holds; it gives the NVR
    NotVirtual,     // the device is not the NVR's virtual camera
};

struct TToolCheck {
    EToolCheck kind = EToolCheck::None;
    uint16_t right = 0;
    CTextNo text = {};     // the refusal box's text
    CTextNo caption = {};  // its caption; none binds the box to the target's NVR
};

// Steps a row takes around the launch.
enum class EToolStep : uint8_t {
    None,
    EvenChannel,      // the channel index rounded down to an even number
    EditConnect,      // copies the NVR's record into the connect parameters; mode 1
    AddNvr,           // mode 2
    AddNvrToArea,     // mode 3, with the area's name
    LoginConnect,     // as EditConnect, mode 4: the login of an NVR about to connect
    DisableMain,      // after showing, the main window stays disabled until the tool enables it
    PlaybackBarTimer  // the main window first restarts its playback bar timer
};

struct TToolCommand {
    const char* command;
    EMonitorTool kind;
    EToolLaunch pattern;
    TToolCheck checks[3];
    EToolStyle style = EToolStyle::Dialog;
    EToolStep step = EToolStep::None;
    // A window made again for a row of pattern Keep takes this style, when it differs.
    EToolStyle recreated = EToolStyle::Dialog;
    int cx = 0, cy = 0;
};

// The creation parameters of a style: the tool windows' styles and, for pattern Fresh, the
// default position and size.
TToolWndParams ToolWndParams(EToolStyle style, EToolLaunch pattern, int cx, int cy);

// Creates the tool's native window owned by the monitor window with the target's parameters.
bool CreateToolWindow(CWindowWnd* tool, CMonitorWndBase* owner, const TToolTarget& target, const char* name);

// The playback bar timer of the main window's "playbackfunc_seperator": 100 ms, id 2021;
// while it runs the tree's NVR rows ignore clicks on their icons. `OnPlaybackBarTimer` is the
// timer's handling.
constexpr UINT TIMER_ID_PLAYBACK_BAR = 2021;
constexpr UINT PLAYBACK_BAR_TIMER_MS = 100;
void RestartPlaybackBarTimer(CMonitorWndBase* main);
void OnPlaybackBarTimer(CMonitorWndBase* main, CControlUI* sender);

// The launches that come from the state icons of a device row rather than from a command:
// icon 2 opens the device configuration, icon 3 the ONVIF device information.
inline constexpr char kToolDvsCfgFromItem[] = "enc_item_icon_dvs_cfg";
inline constexpr char kToolOnvifDevInfo[] = "enc_item_icon_onvif_info";
// A pane's tool bar asks for the configuration of the camera it shows.
inline constexpr char kToolDvsCfgForChannel[] = "pane_tool_dvs_cfg";
// The connect of an NVR whose user name or password is not kept asks for them first.
inline constexpr char kToolLoginProperty[] = "nvr_item_login_property";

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
// The configuration dialog of the camera a pane of `wnd` shows, in `wnd`.
bool MonitorWndShowDvsCfgForChannel(CMonitorWndBase* wnd, CMonitorBodyPaneUI* pane);

// "monitor_enc_item_click" on a device row of the window's tree: icon 1 switches the record
// mode, icons 2 and 3 open their tools through the table. False when nothing took it.
bool OnEncItemIconClick(CMonitorWndBase* wnd, const TNotifyUI& msg);
