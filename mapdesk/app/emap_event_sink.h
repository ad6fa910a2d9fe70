// CNvrOcxEventListener: hears the browser control's events for the main frame and turns
// them into alarms of the alarm store, resets of lost NVRs and calls of the map page.
//
// The frame owns the listener: it advises it on the control's event connection point and
// unadvises it before the control goes; the reference count deletes nothing.
#pragma once

#include <functional>
#include <string>

#include "compat/com/dispatch.h"

namespace mapdesk {

// An alarm as the control reports it.
struct TEmapAlarm {
    int nNvrId = 0;
    int nType = 0;
    int nOrigin = 0;  // the device, 0 for the NVR itself
    int nEnd = 0;     // 0 start, else end
    int nDetail = 0;  // alarm input or disk
    std::string strStart;
};

// What the listener asks of its owner; an empty hook is an owner that is not there.
struct TEmapSinkEnv {
    std::function<void(const TEmapAlarm&)> storeAlarm;
    std::function<void(int nvrId)> nvrLost;
    std::function<void(const char* function, const std::string& text)> callPage;
    // The device's icon was created on the map (for an NVR the viewer is logged in to).
    std::function<bool(int nvrId, int devId)> placed;
};

class CNvrOcxEventListener final : public IDispatch {
public:
    explicit CNvrOcxEventListener(TEmapSinkEnv env) : m_env(std::move(env)) {}
    CNvrOcxEventListener(const CNvrOcxEventListener&) = delete;
    CNvrOcxEventListener& operator=(const CNvrOcxEventListener&) = delete;

    // IUnknown, IDispatch and the control's event interface only.
    HRESULT QueryInterface(REFIID riid, void** object) override;
    ULONG AddRef() override { return ++m_nRefs; }
    ULONG Release() override { return m_nRefs > 0 ? --m_nRefs : 0; }
    HRESULT GetTypeInfoCount(UINT* count) override;
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    // Every event answers S_OK, also those it does not use and those whose text it drops.
    HRESULT Invoke(DISPID id, REFIID riid, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO* excep,
                   UINT* argErr) override;

    // References the connection point holds.
    ULONG References() const { return m_nRefs; }

private:
    void OnAlarm(const std::string& text);
    void OnDisconnect(int nvrId);
    void OnGps(const std::string& text);

    TEmapSinkEnv m_env;
    ULONG m_nRefs = 0;
};

}  // namespace mapdesk
