// The client-wide list of open monitor windows (the main window first, then the split
// windows) and the pool of the 64 pane play windows they borrow, with the division of the
// panes among them.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "compat/win32/win32_types.h"

class CMonitorWndBase;
class CNcLocalDataCenter;
class CMonitorWndPanePlay;
class IPanePlayWnd;
struct TPaneBrowseInfo;

struct TMonitorWndRegistry {
    std::vector<CMonitorWndBase*> monitorWnds;
    std::vector<HWND> panePlayWnds;  // index = global pane number
    // The play-window objects over panePlayWnds (same index) and the 64 browse records of the
    // global panes; the windows' pane containers borrow both for their range. Made and freed
    // by MonitorWndsCreatePanePlayWnds / MonitorWndsDestroyPanePlayWnds.
    std::vector<CMonitorWndPanePlay*> panePlays;
    std::array<IPanePlayWnd*, 64> panePlayIf{};
    TPaneBrowseInfo* paneInfos = nullptr;
    // A play window lent to a full-screen window, and the pane it was lent from.
    std::array<bool, 64> paneLent{};
    std::array<void*, 64> paneLentFrom{};
    int paneLayoutStyle = 1;
    // The monitor window in which the last voice call was started.
    HWND lastCallWnd = nullptr;
};

// Registers a window once and gives it its screen index; the main window's split buttons
// follow the number of windows.
void MonitorWndsAdd(TMonitorWndRegistry* reg, CMonitorWndBase* wnd);
// Unregisters a window; the windows after it take screen indexes 1, 2, ... again, and the
// styles of the screens after the removed one move down: in `screenStyles` when given, else
// in the current scheme of the window's data centre.
void MonitorWndsRemove(TMonitorWndRegistry* reg, CMonitorWndBase* wnd, uint8_t* screenStyles = nullptr);
// The five screens' style bytes of the data centre's current scheme (slot 0); false without
// a data centre.
bool MonitorWndsGetScreenStyles(CNcLocalDataCenter* center, uint8_t styles[5]);
void MonitorWndsSetScreenStyles(CNcLocalDataCenter* center, const uint8_t styles[5]);
// The screen index a new window of `kind` takes.
int MonitorWndsAssignScreenIndex(int kind, const TMonitorWndRegistry* reg);

// How many monitor windows the screen styles ask for: 1 plus each screen 1..3 in use. With
// keepOpen, a screen not in use that an open window stands for gets the 4-pane style
// `fourPaneStyle` and counts.
int MonitorWndsCountWanted(uint8_t screenStyles[5], int openWnds, bool keepOpen, uint8_t fourPaneStyle);

// Gives each registered window its range when exactly `wanted` windows are open; false
// (nothing re-divided) otherwise.
bool MonitorWndsDividePanes(TMonitorWndRegistry* reg, int wanted, int refresh);
// The division the current desktop scheme asks for: the chooser windows close, the split
// windows the scheme's screens want are opened (with keepOpen, an open window of a screen
// not in use keeps it with four panes), and the panes are divided when exactly that many
// windows are open. Nothing without a data centre.
void MonitorWndsSplitPanes(TMonitorWndRegistry* reg, int refresh, int keepOpen);
// Opens `count` split windows, each on the display of its screen (centred on the first
// display when there are fewer), and registers them.
void MonitorWndsOpenSplitWnds(TMonitorWndRegistry* reg, int count);

// Creates the 64 play windows as children of `owner`, each with its play-window object;
// destroys them again (the panes of every registered window let go of them first).
void MonitorWndsCreatePanePlayWnds(TMonitorWndRegistry* reg, HWND owner);
void MonitorWndsDestroyPanePlayWnds(TMonitorWndRegistry* reg);

// The window that shows global pane n now (a full-screen window borrowing it first), or null.
CMonitorWndBase* MonitorWndsFindByPaneIndex(int n, const TMonitorWndRegistry* reg);
CMonitorWndBase* FindMonitorWndByHwnd(HWND hwnd, const TMonitorWndRegistry* reg);
// A copy of global pane n's browse record; false for a number outside 0..63.
bool MonitorWndsGetPaneBrowseInfo(int n, const TMonitorWndRegistry* reg, TPaneBrowseInfo* out);
