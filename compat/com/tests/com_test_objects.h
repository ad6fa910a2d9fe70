// Small COM objects of the tests: a counter object with a dispatch interface and an event
// connection point, its class factory, and an event sink that records what it hears.
#pragma once

#include <atomic>
#include <string>
#include <vector>

#include "compat/com/connection_point.h"

namespace comtest {

using corvane::com::CVariant;

// {23C9A443-6735-4326-A53C-35C0C0D8059C}
constexpr CLSID kCounterClsid = {0x23C9A443, 0x6735, 0x4326, {0xA5, 0x3C, 0x35, 0xC0, 0xC0, 0xD8, 0x05, 0x9C}};
// Names the event set of the counter's connection point. The counter's QueryInterface does not
// answer to it; it is accepted by FindConnectionPoint only.
constexpr IID kCounterEvents = {0x2B495096, 0x10DA, 0x480A, {0x96, 0x50, 0xD4, 0xFF, 0x24, 0x95, 0x31, 0x37}};
// Counts the CCounter objects alive in the whole test program, as the variable is inline and so
// shared by the test files that include this header. Tests compare it with exact values, so an
// object leaked by one test also upsets later ones.
inline std::atomic<int> g_liveObjects{0};

// Members: 1 Add(long) → long (the new total, and event 1 "Changed"(total)), 2 Name(text)
// → "hello " + text, 3 Total as a property.
class CCounter final : public IDispatch, public IConnectionPointContainer {
public:
    // A new counter starts with one reference, which belongs to its creator. The table's functions
    // capture this, so they are valid only as long as the object, and the table is a member that
    // goes with it.
    CCounter() : events_(this, kCounterEvents) {
        g_liveObjects++;
        // Reads a[0].lVal without a check because the declared VT_I4 makes the table sort out the
        // arguments first: the text "7" arrives as 7, and a wrong count never gets here.
        table_.Add({"Add", 1, DISPATCH_METHOD, {VT_I4}, [this](const std::vector<CVariant>& a, VARIANT* r) {
                        total_ += a[0].lVal;
                        r->vt = VT_I4;
                        r->lVal = total_;
                        // Fired after the total has changed, so sinks hear the new total: adding 3
                        // and then 4 sends 3 and then 7. What Fire returns becomes the result of
                        // the call.
                        return events_.Fire(1, {CVariant(total_)});
                    }});
        table_.Add({"Name", 2, DISPATCH_METHOD, {VT_BSTR}, [](const std::vector<CVariant>& a, VARIANT* r) {
                        r->vt = VT_BSTR;
                        r->bstrVal = corvane::com::BstrFromUtf8("hello " + corvane::com::Utf8FromBstr(a[0].bstrVal));
                        return S_OK;
                    }});
        table_.Add({"Total", 3, DISPATCH_PROPERTYGET, {}, [this](const std::vector<CVariant>&, VARIANT* r) {
                        r->vt = VT_I4;
                        r->lVal = total_;
                        return S_OK;
                    }});
    }
    ~CCounter() override { g_liveObjects--; }
    HRESULT QueryInterface(REFIID riid, void** object) override {
        if (!object) return E_POINTER;
        *object = nullptr;
        // Both bases derive from IUnknown, so a cast has to choose one. Using the IDispatch base
        // for IID_IUnknown every time keeps that pointer the same whichever interface was asked,
        // which COM relies on to tell objects apart.
        if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IDispatch))
            *object = static_cast<IDispatch*>(this);
        else if (IsEqualIID(riid, IID_IConnectionPointContainer))
            *object = static_cast<IConnectionPointContainer*>(this);
        else
            return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return ++refs_; }
    ULONG Release() override {
        // The new count is kept in a local because the member is gone once the object has deleted
        // itself.
        ULONG r = --refs_;
        if (r == 0) delete this;
        return r;
    }
    HRESULT GetTypeInfoCount(UINT* count) override {
        // Zero announces that there is no type information, and GetTypeInfo accordingly refuses
        // any index.
        if (count) *count = 0;
        return S_OK;
    }
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return DISP_E_BADINDEX; }
    HRESULT GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID, DISPID* ids) override {
        return table_.GetIDsOfNames(riid, names, count, ids);
    }
    HRESULT Invoke(DISPID id, REFIID riid, LCID, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO*,
                   UINT* argErr) override {
        return table_.Invoke(id, riid, flags, params, result, argErr);
    }
    HRESULT EnumConnectionPoints(IEnumConnectionPoints** points) override {
        if (points) *points = nullptr;
        return E_NOTIMPL;
    }
    HRESULT FindConnectionPoint(REFIID riid, IConnectionPoint** point) override {
        if (!point) return E_POINTER;
        *point = nullptr;
        // Only the event id leads to the point. Even IID_IDispatch is refused, although the sinks
        // are called through that interface.
        if (!IsEqualIID(riid, kCounterEvents)) return CONNECT_E_NOCONNECTION;
        // The caller receives a counted pointer and must release it.
        events_.AddRef();
        *point = &events_;
        return S_OK;
    }

private:
    std::atomic<ULONG> refs_{1};
    LONG total_ = 0;
    corvane::com::CDispatchTable table_;
    corvane::com::CConnectionPoint events_;
};

class CCounterFactory final : public IClassFactory {
public:
    HRESULT QueryInterface(REFIID riid, void** object) override {
        return ComQueryInterface<IClassFactory>(this, riid, IID_IClassFactory, object);
    }
    ULONG AddRef() override { return ++refs; }
    // Only counts and never deletes. As the count starts at 1 for the test itself, a value of 1
    // means that all other holders have let go.
    ULONG Release() override { return --refs; }  // lives on the test's stack
    HRESULT CreateInstance(IUnknown* outer, REFIID riid, void** object) override {
        if (!object) return E_POINTER;
        *object = nullptr;
        // Refused before anything is built, so no counter comes into being for an aggregated
        // request.
        if (outer) return CLASS_E_NOAGGREGATION;
        auto* c = new CCounter();
        HRESULT hr = c->QueryInterface(riid, object);
        // Gives up the creator's reference. After a successful query the count goes from 2 to 1
        // and the caller is the sole owner; after a failed one it goes from 1 to 0 and the counter
        // is deleted.
        c->Release();
        return hr;
    }
    HRESULT LockServer(BOOL) override { return S_OK; }
    std::atomic<ULONG> refs{1};
};

// Records every event call as "id:argument texts".
class CRecordingSink final : public IDispatch {
public:
    HRESULT QueryInterface(REFIID riid, void** object) override {
        return ComQueryInterface<IDispatch>(this, riid, IID_IDispatch, object);
    }
    ULONG AddRef() override { return ++refs; }
    ULONG Release() override { return --refs; }
    HRESULT GetTypeInfoCount(UINT* count) override {
        if (count) *count = 0;
        return S_OK;
    }
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return DISP_E_BADINDEX; }
    HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    HRESULT Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*, EXCEPINFO*, UINT*) override {
        std::string line = std::to_string(id) + ":";
        // Arguments arrive in reverse order, the last one at index 0, so the loop runs downwards
        // to write them as they were passed. Arguments a and b of event 2 are stored as b, a and
        // recorded as "2:a,b". Testing before the decrement lets the unsigned index stop after 0,
        // and with no arguments the loop does not run.
        for (UINT i = params->cArgs; i-- > 0;) {
            CVariant text;
            VariantChangeType(&text, &params->rgvarg[i], 0, VT_BSTR);
            line += corvane::com::Utf8FromBstr(text.bstrVal) + (i ? "," : "");
        }
        heard.push_back(line);
        return S_OK;
    }
    std::atomic<ULONG> refs{1};
    std::vector<std::string> heard;
};

}  // namespace comtest
