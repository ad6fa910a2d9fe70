// The in-place site a CActiveXUI gives its object: the host window and the object's place.
#pragma once

#include <atomic>

#include "compat/com/ole_inplace.h"

class CActiveXSite final : public IOleClientSite, public IOleInPlaceSite {
public:
    explicit CActiveXSite(HWND host) : m_hHost(host) {}
    // IUnknown (one identity for both interfaces).
    HRESULT QueryInterface(REFIID riid, void** object) override;
    ULONG AddRef() override { return ++m_refs; }
    ULONG Release() override;
    // IOleClientSite.
    HRESULT SaveObject() override { return S_OK; }
    HRESULT GetContainer(IUnknown** container) override;
    HRESULT ShowObject() override { return S_OK; }
    HRESULT OnShowWindow(BOOL) override { return S_OK; }
    HRESULT RequestNewObjectLayout() override { return E_NOTIMPL; }
    // IOleWindow / IOleInPlaceSite.
    HRESULT GetWindow(HWND* hwnd) override;
    HRESULT ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }
    HRESULT CanInPlaceActivate() override { return m_hHost ? S_OK : S_FALSE; }
    HRESULT OnInPlaceActivate() override;
    HRESULT OnUIActivate() override { return S_OK; }
    HRESULT GetWindowContext(RECT* pos, RECT* clip) override;
    HRESULT OnUIDeactivate(BOOL) override { return S_OK; }
    HRESULT OnInPlaceDeactivate() override;
    HRESULT OnPosRectChange(const RECT*) override { return S_OK; }
    // The control lets go: the site answers as having no window from now on.
    void Detach() { m_hHost = nullptr; }
    bool IsInPlaceActive() const { return m_bActive; }

private:
    std::atomic<ULONG> m_refs{1};
    HWND m_hHost;
    bool m_bActive = false;
};
