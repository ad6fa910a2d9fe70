#include "compat/com/dispatch.h"

#include <cctype>

namespace corvane::com {
namespace {

bool SameName(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); i++)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

}  // namespace

const DispMember* CDispatchTable::Find(DISPID id) const {
    for (const auto& m : members_)
        if (m.id == id) return &m;
    return nullptr;
}

const DispMember* CDispatchTable::Find(const std::string& name) const {
    for (const auto& m : members_)
        if (SameName(m.name, name)) return &m;
    return nullptr;
}

HRESULT CDispatchTable::GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, DISPID* ids) const {
    if (!IsEqualIID(riid, IID_NULL)) return DISP_E_UNKNOWNINTERFACE;
    if (!names || !ids) return E_INVALIDARG;
    if (count == 0) return S_OK;
    const DispMember* m = Find(Utf8FromBstr(names[0]));
    ids[0] = m ? m->id : DISPID_UNKNOWN;
    // The members take no named arguments: every parameter name is unknown.
    for (UINT i = 1; i < count; i++) ids[i] = DISPID_UNKNOWN;
    return (m && count == 1) ? S_OK : DISP_E_UNKNOWNNAME;
}

HRESULT CDispatchTable::Invoke(DISPID id, REFIID riid, WORD flags, DISPPARAMS* params, VARIANT* result,
                               UINT* argErr) const {
    if (!IsEqualIID(riid, IID_NULL)) return DISP_E_UNKNOWNINTERFACE;
    const DispMember* m = Find(id);
    if (!m || !(m->flags & flags)) return DISP_E_MEMBERNOTFOUND;
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    if (!params) params = &none;
    if (params->cNamedArgs > 0 && !(flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)))
        return DISP_E_NONAMEDARGS;
    if (params->cArgs != m->params.size()) return DISP_E_BADPARAMCOUNT;
    if (params->cArgs > 0 && !params->rgvarg) return E_INVALIDARG;
    std::vector<CVariant> args(params->cArgs);
    for (UINT i = 0; i < params->cArgs; i++) {
        const UINT slot = params->cArgs - 1 - i;  // the arguments come last one first
        const VARTYPE want = m->params[i];
        HRESULT hr = want == VT_VARIANT ? VariantCopyInd(&args[i], &params->rgvarg[slot])
                                        : VariantChangeType(&args[i], &params->rgvarg[slot], 0, want);
        if (FAILED(hr)) {
            if (argErr) *argErr = slot;
            return (hr == DISP_E_OVERFLOW) ? hr : DISP_E_TYPEMISMATCH;
        }
    }
    VARIANT out;
    VariantInit(&out);
    HRESULT hr = m->call ? m->call(args, &out) : S_OK;
    if (result) {
        VariantClear(result);
        *result = out;
    } else {
        VariantClear(&out);
    }
    return hr;
}

HRESULT InvokeById(IDispatch* target, DISPID id, const std::vector<CVariant>& args, VARIANT* result, WORD flags) {
    if (!target) return E_POINTER;
    std::vector<VARIANT> reversed(args.rbegin(), args.rend());  // shallow: the callee does not own them
    DISPPARAMS p{reversed.empty() ? nullptr : reversed.data(), nullptr, static_cast<UINT>(reversed.size()), 0};
    UINT argErr = 0;
    return target->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, flags, &p, result, nullptr, &argErr);
}

HRESULT InvokeByName(IDispatch* target, const std::string& name, const std::vector<CVariant>& args, VARIANT* result,
                     WORD flags) {
    if (!target) return E_POINTER;
    BSTR n = BstrFromUtf8(name);
    if (!n) return E_OUTOFMEMORY;
    DISPID id = DISPID_UNKNOWN;
    HRESULT hr = target->GetIDsOfNames(IID_NULL, &n, 1, LOCALE_USER_DEFAULT, &id);
    SysFreeString(n);
    if (FAILED(hr)) return hr;
    return InvokeById(target, id, args, result, flags);
}

}  // namespace corvane::com
