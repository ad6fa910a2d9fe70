/*
 * Tells OLE whether a drag goes on, drops or is cancelled, and leaves the cursors to the system;
 * the object starts with one reference and deletes itself when the last is released.
 */
#include "compat/uitk/drop_source.h"

HRESULT CDropSource::QueryInterface(REFIID riid, void** object) {
    return ComQueryInterface(static_cast<IDropSource*>(this), riid, IID_IDropSource, object);
}

ULONG CDropSource::AddRef() { return ++m_refs; }

ULONG CDropSource::Release() {
    ULONG left = --m_refs;
    if (left == 0) delete this;
    return left;
}

HRESULT CDropSource::QueryContinueDrag(BOOL escapePressed, DWORD keyState) {
    // Escape is tested first, so it cancels even if the button is already up.
    if (escapePressed) return DRAGDROP_S_CANCEL;
    if (!(keyState & MK_LBUTTON)) return DRAGDROP_S_DROP;
    return S_OK;
}

HRESULT CDropSource::GiveFeedback(DWORD) { return DRAGDROP_S_USEDEFAULTCURSORS; }
