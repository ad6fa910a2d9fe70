// Dispatch objects that tests keep on their stack: no reference counting, no type information
// and no names unless a subclass gives them; each subclass records the calls it is made.
#pragma once

#include <string>
#include <vector>

#include "compat/com/com_base.h"
#include "compat/com/oleauto.h"

namespace comtest {

class CStackDispatch : public IDispatch {
public:
    HRESULT QueryInterface(REFIID riid, void** object) override {
        return ComQueryInterface<IDispatch>(this, riid, IID_IDispatch, object);
    }
    ULONG AddRef() override { return 2; }
    ULONG Release() override { return 1; }
    HRESULT GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
};

// A page host's external object: StartPreview(text) records the text; other names are unknown.
class CPreviewExternal : public CStackDispatch {
public:
    HRESULT GetIDsOfNames(REFIID, LPOLESTR* names, UINT, LCID, DISPID* ids) override {
        if (corvane::com::Utf8FromBstr(names[0]) != "StartPreview") return E_NOTIMPL;
        ids[0] = 100;
        return S_OK;
    }
    HRESULT Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* p, VARIANT*, EXCEPINFO*, UINT*) override {
        if (id == 100 && p->cArgs == 1 && p->rgvarg[0].vt == VT_BSTR)
            previews.push_back(corvane::com::Utf8FromBstr(p->rgvarg[0].bstrVal));
        return S_OK;
    }
    std::vector<std::string> previews;
};

}  // namespace comtest
