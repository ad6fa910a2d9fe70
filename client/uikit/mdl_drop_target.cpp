/*
 * Routes a drop on any registered window to the handler listed for the window under the cursor.
 * CMDLDropRegistration keeps the table entry and the system registration together, and OnDrop
 * looks the handler up at drop time. The table holds plain pointers and owns nothing, so a handler
 * must be revoked before it is destroyed.
 */
#include "client/uikit/mdl_drop_target.h"

#include <map>

#include "compat/com/drag_drop.h"
#include "compat/uitk/data_object.h"

namespace {

std::map<HWND, IMDLDropWnd*>& DropWnds() {
    static std::map<HWND, IMDLDropWnd*> wnds;
    return wnds;
}

}  // namespace

void AddDropWnd(HWND hwnd, IMDLDropWnd* wnd) {
    if (hwnd && wnd) DropWnds()[hwnd] = wnd;
}

void RemoveDropWnd(HWND hwnd) { DropWnds().erase(hwnd); }

IMDLDropWnd* FindDropWnd(HWND hwnd) {
    auto it = DropWnds().find(hwnd);
    return it == DropWnds().end() ? nullptr : it->second;
}

HRESULT CMDLDropTarget::Drop(IDataObject* data, DWORD keyState, POINTL pt, DWORD* effect) {
    HRESULT hr = CDropTarget::Drop(data, keyState, pt, effect);
    if (!effect) return hr;
    if (hr != S_OK || *effect == DROPEFFECT_NONE) {
        *effect = DROPEFFECT_NONE;
        return E_FAIL;
    }
    *effect = DROPEFFECT_LINK;
    return S_OK;
}

HRESULT CMDLDropTarget::OnDrop(const char* text, IDataObject* data, POINTL pt) {
    const POINT at{pt.x, pt.y};
    IMDLDropWnd* wnd = FindDropWnd(WindowFromPoint(at));
    if (!wnd) return E_FAIL;
    auto* mdl = dynamic_cast<CMDLDragDataObject*>(data);
    // Other data objects still reach the handler, with type and payload both 0.
    const uint32_t type = mdl ? uint32_t(mdl->m_nKind) : 0;
    const uintptr_t payload = mdl ? reinterpret_cast<uintptr_t>(mdl->m_pData) : 0;
    return wnd->OnMDLDrop(text, type, payload, at) ? S_OK : E_FAIL;
}

void CMDLDropRegistration::Register(HWND hwnd, IMDLDropWnd* wnd) {
    Revoke();
    if (!hwnd) return;
    m_hWnd = hwnd;
    m_pTarget = new CMDLDropTarget();
    AddDropWnd(hwnd, wnd);
    RegisterDragDrop(hwnd, m_pTarget);
}

void CMDLDropRegistration::Revoke() {
    // m_hWnd marks a live registration. It is cleared at the end, so the destructor can follow an
    // explicit Revoke without releasing the target twice.
    if (!m_hWnd) return;
    RevokeDragDrop(m_hWnd);
    RemoveDropWnd(m_hWnd);
    m_pTarget->Release();
    m_pTarget = nullptr;
    m_hWnd = nullptr;
}
