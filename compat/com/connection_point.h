// Events: an object's connection points, where sinks advise and from which the object fires
// its events as dispatch calls; and a ready connection point for one event interface.
#pragma once

#include <mutex>
#include <utility>
#include <vector>

#include "compat/com/dispatch.h"

#define CONNECT_E_NOCONNECTION ((HRESULT)0x80040200L)
#define CONNECT_E_ADVISELIMIT ((HRESULT)0x80040201L)
#define CONNECT_E_CANNOTCONNECT ((HRESULT)0x80040202L)

class IConnectionPoint;
class IEnumConnectionPoints;
class IEnumConnections;

class IConnectionPointContainer : public IUnknown {
public:
    virtual HRESULT EnumConnectionPoints(IEnumConnectionPoints** points) = 0;
    virtual HRESULT FindConnectionPoint(REFIID riid, IConnectionPoint** point) = 0;
};

extern const IID IID_IEnumConnectionPoints;
extern const IID IID_IEnumConnections;

// One sink advised at a connection point, and the cookie that unadvises it.
struct CONNECTDATA {
    IUnknown* pUnk;
    DWORD dwCookie;
};

// The connection points of a container, one after another.
class IEnumConnectionPoints : public IUnknown {
public:
    // Up to `count` points (each with a reference), how many in `fetched`; S_FALSE when fewer.
    virtual HRESULT Next(ULONG count, IConnectionPoint** points, ULONG* fetched) = 0;
    virtual HRESULT Skip(ULONG count) = 0;
    virtual HRESULT Reset() = 0;
    virtual HRESULT Clone(IEnumConnectionPoints** copy) = 0;
};

// The sinks of a connection point as they were when the list was made, one after another.
class IEnumConnections : public IUnknown {
public:
    // Up to `count` connections (each sink with a reference), how many in `fetched`; S_FALSE
    // when fewer.
    virtual HRESULT Next(ULONG count, CONNECTDATA* connections, ULONG* fetched) = 0;
    virtual HRESULT Skip(ULONG count) = 0;
    virtual HRESULT Reset() = 0;
    virtual HRESULT Clone(IEnumConnections** copy) = 0;
};

class IConnectionPoint : public IUnknown {
public:
    virtual HRESULT GetConnectionInterface(IID* iid) = 0;
    virtual HRESULT GetConnectionPointContainer(IConnectionPointContainer** container) = 0;
    virtual HRESULT Advise(IUnknown* sink, DWORD* cookie) = 0;
    virtual HRESULT Unadvise(DWORD cookie) = 0;
    virtual HRESULT EnumConnections(IEnumConnections** connections) = 0;
};

namespace corvane::com {

// The connection point of one event interface, a part of its container object: it lives
// and counts references with the container. A sink must answer the event interface or
// IDispatch; events reach every sink in the order they advised.
class CConnectionPoint final : public IConnectionPoint {
public:
    CConnectionPoint(IConnectionPointContainer* container, const IID& events) : container_(container), iid_(events) {}
    ~CConnectionPoint();
    HRESULT QueryInterface(REFIID riid, void** object) override;
    ULONG AddRef() override { return container_->AddRef(); }
    ULONG Release() override { return container_->Release(); }
    HRESULT GetConnectionInterface(IID* iid) override;
    HRESULT GetConnectionPointContainer(IConnectionPointContainer** container) override;
    HRESULT Advise(IUnknown* sink, DWORD* cookie) override;
    HRESULT Unadvise(DWORD cookie) override;
    HRESULT EnumConnections(IEnumConnections** connections) override;
    const IID& EventInterface() const { return iid_; }
    size_t SinkCount() const;
    // Calls the event on every sink; the result of the last failing call, else S_OK.
    HRESULT Fire(DISPID id, const std::vector<CVariant>& args);

private:
    IConnectionPointContainer* container_;
    IID iid_;
    mutable std::mutex lock_;
    std::vector<std::pair<DWORD, IDispatch*>> sinks_;
    DWORD nextCookie_ = 1;
};

// An enumerator over a container's points; it holds the container while it lives.
HRESULT CreateConnectionPointEnum(IConnectionPointContainer* container, std::vector<IConnectionPoint*> points,
                                  IEnumConnectionPoints** out);

}  // namespace corvane::com
