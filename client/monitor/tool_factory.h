// What the registrations of the tool windows share: a folder registers its tools as rows of
// kind and factory; a factory builds its window's object, gives it the hook that forgets it
// as the owner's tool, and opens it with OpenTool. The NVR a tool works for is looked up in
// the owner's data centre at every use, as a window may outlive its NVR's objects.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>

#include "client/monitor/monitor_wnd_base.h"
#include "client/monitor/tool_launchers.h"
#include "client/uikit/self_owned_wnd.h"

class CNcLocalDataCenter;
class CNcNvrData;
class CNCLibData;
class IManagerDisp;
class INVRDisp;

// A row of a folder's registration: the tool kind and the factory of its window.
struct TToolFactoryRow {
    EMonitorTool kind;
    TToolWindowFactory make;
};
void SetMonitorToolFactories(std::initializer_list<TToolFactoryRow> rows);

// The closed hook of a window that hands itself over: it forgets the window as the owner's
// tool of that kind.
inline auto ForgetHook(CMonitorWndBase* owner, EMonitorTool kind) {
    return [owner, kind](CWindowWnd* wnd) { ForgetTool(owner, kind, wnd); };
}
// Gives a window whose closed hook takes no arguments the hook that forgets it.
template <class W>
void SetForgetHook(W* wnd, CMonitorWndBase* owner, EMonitorTool kind) {
    wnd->SetClosed([owner, kind, wnd] { ForgetTool(owner, kind, wnd); });
}
// A tool object of a window that does not delete itself: it goes with its native window,
// forgotten as the owner's tool of that kind first.
template <class W, class... A>
W* NewSelfOwnedTool(CMonitorWndBase* owner, EMonitorTool kind, A&&... args) {
    return new CSelfOwnedWnd<W>(ForgetHook(owner, kind), std::forward<A>(args)...);
}

// Where a tool window stands once made.
enum class EToolPlace : uint8_t {
    AsMade,        // as the creation parameters put it
    Centred,       // centred over the monitor window
    CentredShown,  // centred over the monitor window and shown
};

// Makes the tool's native window owned by the monitor window with the target's parameters
// and places it; when the window cannot be made the object is deleted and null returned.
template <class W>
W* OpenTool(W* wnd, CMonitorWndBase* owner, const TToolTarget& target, const char* name,
            EToolPlace place = EToolPlace::AsMade) {
    if (!CreateToolWindow(wnd, owner, target, name)) {
        delete wnd;
        return nullptr;
    }
    if (place != EToolPlace::AsMade) CenterWindowOnOwner(wnd, owner->GetHWND());
    if (place == EToolPlace::CentredShown) ::ShowWindow(wnd->GetHWND(), SW_SHOW);
    return wnd;
}

// The first monitor window of the owner's registry (the main window's), else the owner.
CMonitorWndBase* MainMonitorOf(CMonitorWndBase* wnd);

// The owner's data centre, null in a window without the program's services.
CNcLocalDataCenter* CenterOf(CMonitorWndBase* owner);
// The NVR of the owner's data centre by instance number, its cache, manager and NVR
// dispatcher; null while it is not there.
CNcNvrData* NvrOf(CMonitorWndBase* owner, uint8_t insId);
CNCLibData* NvrLibOf(CMonitorWndBase* owner, uint8_t insId);
IManagerDisp* NvrManagerOf(CMonitorWndBase* owner, uint8_t insId);
INVRDisp* NvrDispatcherOf(CMonitorWndBase* owner, uint8_t insId);
// The same as hooks of a window of one NVR, looked up at every call.
inline auto NvrLibHook(CMonitorWndBase* owner, uint8_t insId) {
    return [owner, insId] { return NvrLibOf(owner, insId); };
}
inline auto NvrManagerHook(CMonitorWndBase* owner, uint8_t insId) {
    return [owner, insId] { return NvrManagerOf(owner, insId); };
}
// The NVR's name as its record holds it.
std::string NvrNameOf(CMonitorWndBase* owner, uint8_t insId);
// The client's text of an NVR's result code, "" before the program's texts are loaded.
std::string NcCodeText(uint32_t code);
