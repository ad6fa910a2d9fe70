#include "compat/uitk/activex_site.h"

#include "compat/win32/win32.h"

HRESULT CActiveXSite::QueryInterface(REFIID riid, void** object) {
    if (!object) return E_POINTER;
    *object = nullptr;
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IOleClientSite))
        *object = static_cast<IOleClientSite*>(this);
    else if (IsEqualIID(riid, IID_IOleInPlaceSite) || IsEqualIID(riid, IID_IOleWindow))
        *object = static_cast<IOleInPlaceSite*>(this);
    else
        return E_NOINTERFACE;
    AddRef();
    return S_OK;
}

ULONG CActiveXSite::Release() {
    ULONG r = --m_refs;
    if (r == 0) delete this;
    return r;
}

HRESULT CActiveXSite::GetContainer(IUnknown** container) {
    if (container) *container = nullptr;
    return E_NOINTERFACE;
}

HRESULT CActiveXSite::GetWindow(HWND* hwnd) {
    if (!hwnd) return E_POINTER;
    *hwnd = m_hHost;
    return m_hHost ? S_OK : E_FAIL;
}

HRESULT CActiveXSite::OnInPlaceActivate() {
    m_bActive = true;
    return S_OK;
}

HRESULT CActiveXSite::OnInPlaceDeactivate() {
    m_bActive = false;
    return S_OK;
}

HRESULT CActiveXSite::GetWindowContext(RECT* pos, RECT* clip) {
    if (!pos || !clip) return E_POINTER;
    if (!m_hHost) return E_FAIL;
    GetClientRect(m_hHost, pos);
    *clip = *pos;
    return S_OK;
}
