#include "compat/com/connection_point.h"

#include <algorithm>
#include <atomic>

namespace corvane::com {

CConnectionPoint::~CConnectionPoint() {
    for (auto& s : sinks_) s.second->Release();
}

HRESULT CConnectionPoint::QueryInterface(REFIID riid, void** object) {
    return ComQueryInterface<IConnectionPoint>(this, riid, IID_IConnectionPoint, object);
}

HRESULT CConnectionPoint::GetConnectionInterface(IID* iid) {
    if (!iid) return E_POINTER;
    *iid = iid_;
    return S_OK;
}

HRESULT CConnectionPoint::GetConnectionPointContainer(IConnectionPointContainer** container) {
    if (!container) return E_POINTER;
    container_->AddRef();
    *container = container_;
    return S_OK;
}

HRESULT CConnectionPoint::Advise(IUnknown* sink, DWORD* cookie) {
    if (!sink || !cookie) return E_POINTER;
    *cookie = 0;
    void* p = nullptr;
    if (FAILED(sink->QueryInterface(iid_, &p)) && FAILED(sink->QueryInterface(IID_IDispatch, &p)))
        return CONNECT_E_CANNOTCONNECT;
    std::lock_guard<std::mutex> lk(lock_);
    *cookie = nextCookie_++;
    sinks_.emplace_back(*cookie, static_cast<IDispatch*>(p));
    return S_OK;
}

HRESULT CConnectionPoint::Unadvise(DWORD cookie) {
    IDispatch* sink = nullptr;
    {
        std::lock_guard<std::mutex> lk(lock_);
        for (auto it = sinks_.begin(); it != sinks_.end(); ++it) {
            if (it->first != cookie) continue;
            sink = it->second;
            sinks_.erase(it);
            break;
        }
    }
    if (!sink) return CONNECT_E_NOCONNECTION;
    sink->Release();
    return S_OK;
}

namespace {

// A list of the sinks made at one moment: it holds a reference to each, so a sink that
// unadvises later stays valid in the list.
class CEnumConnections final : public IEnumConnections {
public:
    CEnumConnections(std::vector<CONNECTDATA> items, size_t at) : items_(std::move(items)), at_(at) {
        for (auto& c : items_) c.pUnk->AddRef();
    }
    ~CEnumConnections() {
        for (auto& c : items_) c.pUnk->Release();
    }
    HRESULT QueryInterface(REFIID riid, void** object) override {
        return ComQueryInterface<IEnumConnections>(this, riid, IID_IEnumConnections, object);
    }
    ULONG AddRef() override { return ++refs_; }
    ULONG Release() override {
        const ULONG r = --refs_;
        if (r == 0) delete this;
        return r;
    }
    HRESULT Next(ULONG count, CONNECTDATA* out, ULONG* fetched) override {
        if (!out || (count > 1 && !fetched)) return E_POINTER;
        ULONG n = 0;
        for (; n < count && at_ < items_.size(); n++, at_++) {
            out[n] = items_[at_];
            out[n].pUnk->AddRef();
        }
        if (fetched) *fetched = n;
        return n == count ? S_OK : S_FALSE;
    }
    HRESULT Skip(ULONG count) override {
        const size_t left = items_.size() - at_;
        at_ += std::min<size_t>(count, left);
        return count <= left ? S_OK : S_FALSE;
    }
    HRESULT Reset() override {
        at_ = 0;
        return S_OK;
    }
    HRESULT Clone(IEnumConnections** copy) override {
        if (!copy) return E_POINTER;
        *copy = new CEnumConnections(items_, at_);
        return S_OK;
    }

private:
    std::vector<CONNECTDATA> items_;
    size_t at_;
    std::atomic<ULONG> refs_{1};
};

}  // namespace

HRESULT CConnectionPoint::EnumConnections(IEnumConnections** connections) {
    if (!connections) return E_POINTER;
    std::vector<CONNECTDATA> items;
    {
        std::lock_guard<std::mutex> lk(lock_);
        for (auto& s : sinks_) items.push_back(CONNECTDATA{s.second, s.first});
        // The references are taken under the lock: an unadvise cannot free a sink between.
        *connections = new CEnumConnections(std::move(items), 0);
    }
    return S_OK;
}

size_t CConnectionPoint::SinkCount() const {
    std::lock_guard<std::mutex> lk(lock_);
    return sinks_.size();
}

HRESULT CConnectionPoint::Fire(DISPID id, const std::vector<CVariant>& args) {
    std::vector<IDispatch*> targets;
    {
        std::lock_guard<std::mutex> lk(lock_);
        for (auto& s : sinks_) {
            s.second->AddRef();
            targets.push_back(s.second);
        }
    }
    HRESULT result = S_OK;
    // Called outside the lock: a sink may unadvise or fire again from its handler.
    for (IDispatch* t : targets) {
        HRESULT hr = InvokeById(t, id, args);
        if (FAILED(hr)) result = hr;
        t->Release();
    }
    return result;
}

namespace {

class CEnumPoints final : public IEnumConnectionPoints {
public:
    CEnumPoints(IConnectionPointContainer* container, std::vector<IConnectionPoint*> points, size_t at)
        : container_(container), points_(std::move(points)), at_(at) {
        container_->AddRef();
    }
    ~CEnumPoints() { container_->Release(); }
    HRESULT QueryInterface(REFIID riid, void** object) override {
        return ComQueryInterface<IEnumConnectionPoints>(this, riid, IID_IEnumConnectionPoints, object);
    }
    ULONG AddRef() override { return ++refs_; }
    ULONG Release() override {
        const ULONG r = --refs_;
        if (r == 0) delete this;
        return r;
    }
    HRESULT Next(ULONG count, IConnectionPoint** points, ULONG* fetched) override {
        if (!points || (count > 1 && !fetched)) return E_POINTER;
        ULONG n = 0;
        for (; n < count && at_ < points_.size(); n++, at_++) {
            points[n] = points_[at_];
            points[n]->AddRef();
        }
        if (fetched) *fetched = n;
        return n == count ? S_OK : S_FALSE;
    }
    HRESULT Skip(ULONG count) override {
        const size_t left = points_.size() - at_;
        at_ += std::min<size_t>(count, left);
        return count <= left ? S_OK : S_FALSE;
    }
    HRESULT Reset() override {
        at_ = 0;
        return S_OK;
    }
    HRESULT Clone(IEnumConnectionPoints** copy) override {
        if (!copy) return E_POINTER;
        *copy = new CEnumPoints(container_, points_, at_);
        return S_OK;
    }

private:
    IConnectionPointContainer* container_;
    std::vector<IConnectionPoint*> points_;
    size_t at_;
    std::atomic<ULONG> refs_{1};
};

}  // namespace

HRESULT CreateConnectionPointEnum(IConnectionPointContainer* container, std::vector<IConnectionPoint*> points,
                                  IEnumConnectionPoints** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (!container) return E_INVALIDARG;
    *out = new CEnumPoints(container, std::move(points), 0);
    return S_OK;
}

}  // namespace corvane::com
