/*
 * Decides whether a dragged object may be dropped and passes its text to OnDrop. DragEnter checks
 * the format once and remembers the answer in m_bAccept, which GetDropEffect reads on each later
 * DragOver and on Drop. Leaving or dropping clears the flag, so a new drag must enter first.
 */
#include "compat/uitk/drop_target.h"

#include <cstring>
#include <string>

#include "compat/uitk/data_object.h"

HRESULT CDropTarget::QueryInterface(REFIID riid, void** object) {
    return ComQueryInterface(static_cast<IDropTarget*>(this), riid, IID_IDropTarget, object);
}

ULONG CDropTarget::AddRef() { return ++m_refs; }

ULONG CDropTarget::Release() {
    ULONG left = --m_refs;
    if (left == 0) delete this;
    return left;
}

// With copy and move both allowed, no key gives move, Ctrl gives copy and Shift gives move. Ctrl
// with Shift asks for a link, which is refused. A key whose effect is not allowed gives none;
// there is no fallback to the other effect.
bool CDropTarget::GetDropEffect(DWORD keyState, DWORD* effect) {
    DWORD allowed = *effect;
    if (!m_bAccept) {
        *effect = DROPEFFECT_NONE;
        return false;
    }
    DWORD wanted = DROPEFFECT_NONE;
    if (keyState & MK_CONTROL)
        wanted = (keyState & MK_SHIFT) ? DROPEFFECT_LINK : DROPEFFECT_COPY;
    else if (keyState & MK_SHIFT)
        wanted = DROPEFFECT_MOVE;
    *effect = wanted;
    if (wanted != DROPEFFECT_NONE && (allowed & wanted) && wanted != DROPEFFECT_LINK) return true;
    if (wanted == DROPEFFECT_NONE) {
        if (allowed & DROPEFFECT_MOVE) {
            *effect = DROPEFFECT_MOVE;
            return true;
        }
        if (allowed & DROPEFFECT_COPY) {
            *effect = DROPEFFECT_COPY;
            return true;
        }
    }
    *effect = DROPEFFECT_NONE;
    return false;
}

HRESULT CDropTarget::DragEnter(IDataObject* data, DWORD keyState, POINTL, DWORD* effect) {
    if (!effect) return E_INVALIDARG;
    FORMATETC text = CDataObject::TextFormat();
    m_bAccept = data && data->QueryGetData(&text) == S_OK;
    GetDropEffect(keyState, effect);
    return S_OK;
}

HRESULT CDropTarget::DragOver(DWORD keyState, POINTL, DWORD* effect) {
    if (!effect) return E_INVALIDARG;
    GetDropEffect(keyState, effect);
    return S_OK;
}

HRESULT CDropTarget::DragLeave() {
    m_bAccept = false;
    return S_OK;
}

HRESULT CDropTarget::Drop(IDataObject* data, DWORD keyState, POINTL pt, DWORD* effect) {
    if (!effect || !data) return E_INVALIDARG;
    bool allowed = GetDropEffect(keyState, effect);
    // Cleared only after GetDropEffect has read it, and before any return, so that no outcome
    // leaves the target accepting.
    m_bAccept = false;
    if (!allowed) return S_OK;
    FORMATETC format = CDataObject::TextFormat();
    STGMEDIUM medium{};
    HRESULT hr = data->GetData(&format, &medium);
    if (FAILED(hr)) {
        *effect = DROPEFFECT_NONE;
        return hr;
    }
    std::string text;
    if (auto* bytes = static_cast<const char*>(GlobalLock(medium.hGlobal))) {
        size_t size = GlobalSize(medium.hGlobal);
        // The block can be larger than its text, and the length limit also covers a block without
        // a terminating zero.
        text.assign(bytes, strnlen(bytes, size));
        GlobalUnlock(medium.hGlobal);
    }
    // The text has been copied, so the medium can go before the handler runs.
    ReleaseStgMedium(&medium);
    hr = OnDrop(text.c_str(), data, pt);
    if (FAILED(hr)) *effect = DROPEFFECT_NONE;
    return hr;
}
