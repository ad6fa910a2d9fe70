// IDispatch: calls by name and dispatch id with automation arguments, and a member table
// that implements GetIDsOfNames and Invoke for an object from a list of its members.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "compat/com/oleauto.h"

typedef LONG DISPID;
#define DISPID_UNKNOWN ((DISPID)-1)
#define DISPID_VALUE ((DISPID)0)
#define DISPID_PROPERTYPUT ((DISPID)-3)
#define DISPATCH_METHOD 0x1
#define DISPATCH_PROPERTYGET 0x2
#define DISPATCH_PROPERTYPUT 0x4
#define DISPATCH_PROPERTYPUTREF 0x8
#define LOCALE_USER_DEFAULT 0x0400
#define LOCALE_SYSTEM_DEFAULT 0x0800

class ITypeInfo;

struct DISPPARAMS {
    VARIANTARG* rgvarg;  // the arguments, last one first
    DISPID* rgdispidNamedArgs;
    UINT cArgs;
    UINT cNamedArgs;
};

struct EXCEPINFO {
    WORD wCode;
    WORD wReserved;
    BSTR bstrSource;
    BSTR bstrDescription;
    BSTR bstrHelpFile;
    DWORD dwHelpContext;
    void* pvReserved;
    HRESULT (*pfnDeferredFillIn)(EXCEPINFO*);
    SCODE scode;
};

class IDispatch : public IUnknown {
public:
    virtual HRESULT GetTypeInfoCount(UINT* count) = 0;
    virtual HRESULT GetTypeInfo(UINT index, LCID lcid, ITypeInfo** info) = 0;
    virtual HRESULT GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID lcid, DISPID* ids) = 0;
    virtual HRESULT Invoke(DISPID id, REFIID riid, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result,
                           EXCEPINFO* excep, UINT* argErr) = 0;
};

namespace corvane::com {

// One member of a dispatch interface. `params` are the types the arguments are converted
// to, first argument first; `call` gets them in that order and fills the result (left empty
// for none).
struct DispMember {
    std::string name;
    DISPID id = DISPID_UNKNOWN;
    WORD flags = DISPATCH_METHOD;
    std::vector<VARTYPE> params;
    std::function<HRESULT(const std::vector<CVariant>& args, VARIANT* result)> call;
};

// GetIDsOfNames and Invoke over a list of members, with the results a type library's
// dispatch gives: names compare without regard to case; unknown names give DISPID_UNKNOWN
// and DISP_E_UNKNOWNNAME; an unknown id DISP_E_MEMBERNOTFOUND; a wrong argument count
// DISP_E_BADPARAMCOUNT; an argument that does not convert DISP_E_TYPEMISMATCH (or
// DISP_E_OVERFLOW) with its position (in the reversed argument list) in `argErr`.
class CDispatchTable {
public:
    void Add(DispMember member) { members_.push_back(std::move(member)); }
    const DispMember* Find(DISPID id) const;
    const DispMember* Find(const std::string& name) const;
    HRESULT GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, DISPID* ids) const;
    HRESULT Invoke(DISPID id, REFIID riid, WORD flags, DISPPARAMS* params, VARIANT* result, UINT* argErr) const;

private:
    std::vector<DispMember> members_;
};

// Calls a dispatch member with arguments given first to last (reversed for the call).
HRESULT InvokeByName(IDispatch* target, const std::string& name, const std::vector<CVariant>& args,
                     VARIANT* result = nullptr, WORD flags = DISPATCH_METHOD);
HRESULT InvokeById(IDispatch* target, DISPID id, const std::vector<CVariant>& args, VARIANT* result = nullptr,
                   WORD flags = DISPATCH_METHOD);

}  // namespace corvane::com
