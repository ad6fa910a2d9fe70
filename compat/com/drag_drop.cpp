#include "compat/com/drag_drop.h"

#include <map>

namespace {

// Drop targets by window; UI thread only, as the drag itself.
std::map<HWND, IDropTarget*>& Targets() {
    static std::map<HWND, IDropTarget*> targets;
    return targets;
}

// The registered target of the window at a screen point, or of its nearest ancestor.
IDropTarget* TargetAt(POINT screen, HWND* owner) {
    auto& targets = Targets();
    for (HWND w = WindowFromPoint(screen); w; w = GetParent(w)) {
        auto it = targets.find(w);
        if (it == targets.end()) continue;
        if (!IsWindow(w)) {  // the window ended without revoking: drop its entry
            it->second->Release();
            targets.erase(it);
            return nullptr;
        }
        *owner = w;
        return it->second;
    }
    *owner = nullptr;
    return nullptr;
}

DWORD ModifierKeys() {
    DWORD keys = 0;
    if (GetKeyState(VK_SHIFT) < 0) keys |= MK_SHIFT;
    if (GetKeyState(VK_CONTROL) < 0) keys |= MK_CONTROL;
    return keys;
}

// The drag in progress: the target under the cursor and what it last answered.
class DragLoop {
public:
    DragLoop(IDataObject* data, IDropSource* source, DWORD ok) : m_data(data), m_source(source), m_ok(ok) {}

    HRESULT Run(DWORD* effect) {
        MSG msg{};
        for (;;) {
            if (!GetMessageA(&msg, nullptr, 0, 0)) {
                PostQuitMessage(int(msg.wParam));
                return Cancel(effect, DRAGDROP_S_CANCEL);
            }
            bool escape = false;
            bool mouse = msg.message >= WM_MOUSEFIRST && msg.message <= WM_MOUSELAST;
            if (mouse) {
                // The key state travels with the message, as it was when the input arrived.
                m_keys = DWORD(LOWORD(msg.wParam)) & (MK_LBUTTON | MK_RBUTTON | MK_MBUTTON | MK_SHIFT | MK_CONTROL);
                if (msg.message == WM_MOUSEWHEEL) m_keys |= MK_LBUTTON;
                m_pt = msg.pt;
            } else if (msg.message >= WM_KEYFIRST && msg.message <= WM_KEYLAST) {
                bool down = msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN;
                bool up = msg.message == WM_KEYUP || msg.message == WM_SYSKEYUP;
                DWORD bit = msg.wParam == VK_SHIFT ? MK_SHIFT : msg.wParam == VK_CONTROL ? MK_CONTROL : 0;
                if (bit && down) m_keys |= bit;
                if (bit && up) m_keys &= ~bit;
                escape = down && msg.wParam == VK_ESCAPE;
            } else {
                TranslateMessage(&msg);
                DispatchMessageA(&msg);
                continue;
            }
            HRESULT hr = m_source->QueryContinueDrag(escape ? TRUE : FALSE, m_keys);
            if (hr == DRAGDROP_S_DROP) return Drop(effect);
            if (hr != S_OK) return Cancel(effect, hr);
            Track();
        }
    }

    void Start() {
        // The first mouse message of the loop finds the first target.
        m_keys = MK_LBUTTON | ModifierKeys();
        GetCursorPos(&m_pt);
    }

private:
    void Track() {
        HWND owner = nullptr;
        IDropTarget* target = TargetAt(m_pt, &owner);
        POINTL pt{m_pt.x, m_pt.y};
        DWORD effect = m_ok;
        if (target != m_target) {
            if (m_target) m_target->DragLeave();
            m_target = target;
            if (m_target && FAILED(m_target->DragEnter(m_data, m_keys, pt, &effect))) effect = DROPEFFECT_NONE;
        } else if (m_target && FAILED(m_target->DragOver(m_keys, pt, &effect))) {
            effect = DROPEFFECT_NONE;
        }
        m_effect = m_target ? (effect & m_ok) : DROPEFFECT_NONE;
        // Only the default cursors exist here; the answer decides nothing further.
        m_source->GiveFeedback(m_effect);
    }

    HRESULT Drop(DWORD* effect) {
        *effect = DROPEFFECT_NONE;
        if (!m_target) return DRAGDROP_S_DROP;
        if (m_effect == DROPEFFECT_NONE) {
            m_target->DragLeave();
            return DRAGDROP_S_DROP;
        }
        DWORD dropEffect = m_ok;
        POINTL pt{m_pt.x, m_pt.y};
        if (FAILED(m_target->Drop(m_data, m_keys, pt, &dropEffect))) dropEffect = DROPEFFECT_NONE;
        *effect = dropEffect & m_ok;
        return DRAGDROP_S_DROP;
    }

    HRESULT Cancel(DWORD* effect, HRESULT hr) {
        if (m_target) m_target->DragLeave();
        *effect = DROPEFFECT_NONE;
        return hr;
    }

    IDataObject* m_data;
    IDropSource* m_source;
    DWORD m_ok;
    DWORD m_keys = 0, m_effect = DROPEFFECT_NONE;
    POINT m_pt{0, 0};
    IDropTarget* m_target = nullptr;
};

}  // namespace

HRESULT OleInitialize(void*) { return S_OK; }
void OleUninitialize() {}

HRESULT RegisterDragDrop(HWND hwnd, IDropTarget* target) {
    if (!hwnd || !IsWindow(hwnd)) return DRAGDROP_E_INVALIDHWND;
    if (!target) return E_INVALIDARG;
    auto& targets = Targets();
    auto it = targets.find(hwnd);
    if (it != targets.end()) return DRAGDROP_E_ALREADYREGISTERED;
    target->AddRef();
    targets[hwnd] = target;
    return S_OK;
}

HRESULT RevokeDragDrop(HWND hwnd) {
    auto& targets = Targets();
    auto it = targets.find(hwnd);
    if (it == targets.end()) return DRAGDROP_E_NOTREGISTERED;
    IDropTarget* target = it->second;
    targets.erase(it);
    target->Release();
    return S_OK;
}

HRESULT DoDragDrop(IDataObject* data, IDropSource* source, DWORD okEffects, DWORD* effect) {
    if (!data || !source || !effect) return E_INVALIDARG;
    *effect = DROPEFFECT_NONE;
    // The drag owns the mouse from here: whatever window had captured it gives it up.
    if (GetCapture()) ReleaseCapture();
    data->AddRef();
    source->AddRef();
    DragLoop loop(data, source, okEffects);
    loop.Start();
    HRESULT hr = loop.Run(effect);
    source->Release();
    data->Release();
    return hr;
}

void ReleaseStgMedium(STGMEDIUM* medium) {
    if (!medium) return;
    if (medium->pUnkForRelease) {
        medium->pUnkForRelease->Release();
    } else if (medium->tymed == TYMED_HGLOBAL && medium->hGlobal) {
        GlobalFree(medium->hGlobal);
    }
    medium->tymed = TYMED_NULL;
    medium->hGlobal = nullptr;
    medium->pUnkForRelease = nullptr;
}
