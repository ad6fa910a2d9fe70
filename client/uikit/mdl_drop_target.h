// CMDLDropTarget: the drop target of the client's device drags ("MDLDragDataObject"). A drop
// goes to the window under the cursor when that window has entered the drop-window table;
// the windows that take device drags (channel-roll and group windows, pane play windows, the
// main window, the map window) enter themselves there.
#pragma once

#include <cstdint>

#include "compat/uitk/drop_target.h"

// A window that takes device drags: the drag's text, item type and payload (type 1 an NVR
// object, 2..4 a channel, 6 a channel group, 7..9 a device) and the drop point on the
// screen; true when it took the drop.
class IMDLDropWnd {
public:
    virtual ~IMDLDropWnd() = default;
    virtual bool OnMDLDrop(const char* text, uint32_t type, uintptr_t payload, POINT pt) = 0;
};

// The drop-window table (UI thread).
void AddDropWnd(HWND hwnd, IMDLDropWnd* wnd);
void RemoveDropWnd(HWND hwnd);
IMDLDropWnd* FindDropWnd(HWND hwnd);

class CMDLDropTarget : public CDropTarget {
public:
    // A taken drop links (DROPEFFECT_LINK, S_OK); anything else has no effect and fails.
    HRESULT Drop(IDataObject* data, DWORD keyState, POINTL pt, DWORD* effect) override;

protected:
    HRESULT OnDrop(const char* text, IDataObject* data, POINTL pt) override;
};

// A window's registration of its own drop target, from window init to its close.
class CMDLDropRegistration {
public:
    ~CMDLDropRegistration() { Revoke(); }
    void Register(HWND hwnd, IMDLDropWnd* wnd);
    void Revoke();

private:
    HWND m_hWnd = nullptr;
    CMDLDropTarget* m_pTarget = nullptr;
};
