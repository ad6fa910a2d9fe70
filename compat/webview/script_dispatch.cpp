/*
 * Bridges IDispatch calls to a CWebView that is held only weakly. GetIDsOfNames has to come first:
 * it asks the view whether the function exists and records its name, and Invoke accepts only ids
 * that index this record. Invoke then turns the arguments into a JSON array, has the view run the
 * function and turns the JSON answer into a VARIANT. Both lock the view for one call at a time.
 */
#include "compat/webview/script_dispatch.h"

namespace corvane::webview {

constexpr DISPID kFirstId = 1000;

Json::Value JsonFromVariant(const VARIANT& in, bool* ok) {
    *ok = true;
    // VariantCopyInd follows VT_BYREF, so the switch below needs cases for plain values only.
    com::CVariant v;
    if (FAILED(VariantCopyInd(&v, &in))) {
        *ok = false;
        return {};
    }
    switch (v.vt) {
        case VT_EMPTY:
        case VT_NULL: return Json::Value();
        case VT_BOOL: return Json::Value(v.boolVal != VARIANT_FALSE);
        case VT_BSTR: return Json::Value(com::Utf8FromWide(v.bstrVal, SysStringLen(v.bstrVal)));
        case VT_R4: return Json::Value(static_cast<double>(v.fltVal));
        case VT_R8: return Json::Value(v.dblVal);
        default: break;
    }
    // Types without a case above, such as VT_I4 or VT_UI2, are widened to VT_I8. A refused
    // conversion must clear *ok, because the null returned with it looks just like VT_NULL.
    com::CVariant n;
    if (SUCCEEDED(VariantChangeType(&n, &v, 0, VT_I8))) return Json::Value(static_cast<Json::Int64>(n.llVal));
    *ok = false;
    return {};
}

HRESULT VariantFromJsonValue(const Json::Value& v, VARIANT* out) {
    VariantClear(out);
    if (v.isNull()) return S_OK;
    if (v.isBool()) {
        out->vt = VT_BOOL;
        out->boolVal = v.asBool() ? VARIANT_TRUE : VARIANT_FALSE;
    } else if (v.isInt()) {
        // isInt also holds for a whole real in int range, so 5.0 becomes VT_I4, while 2.5 and
        // 3000000000 go on to VT_R8.
        out->vt = VT_I4;
        out->lVal = v.asInt();
    } else if (v.isNumeric()) {
        out->vt = VT_R8;
        out->dblVal = v.asDouble();
    } else {
        std::string text;
        if (v.isString())
            text = v.asString();
        else {
            Json::StreamWriterBuilder w;
            w["indentation"] = "";
            text = Json::writeString(w, v);
        }
        out->bstrVal = com::BstrFromUtf8(text);
        if (!out->bstrVal) return E_OUTOFMEMORY;
        // Set only once the string exists, so that running out of memory leaves *out as VT_EMPTY.
        out->vt = VT_BSTR;
    }
    return S_OK;
}

HRESULT CPageScriptDispatch::QueryInterface(REFIID riid, void** object) {
    return ComQueryInterface<IDispatch>(this, riid, IID_IDispatch, object);
}

ULONG CPageScriptDispatch::Release() {
    ULONG r = --m_refs;
    if (r == 0) delete this;
    return r;
}

HRESULT CPageScriptDispatch::GetTypeInfoCount(UINT* count) {
    if (!count) return E_POINTER;
    *count = 0;
    return S_OK;
}

HRESULT CPageScriptDispatch::GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID, DISPID* ids) {
    if (!IsEqualIID(riid, IID_NULL)) return DISP_E_UNKNOWNINTERFACE;
    if (!names || !ids || count == 0) return E_INVALIDARG;
    for (UINT i = 0; i < count; i++) ids[i] = DISPID_UNKNOWN;
    auto view = m_view.lock();
    const std::string name = com::Utf8FromBstr(names[0]);
    if (!view || !view->HasFunction(name)) return DISP_E_UNKNOWNNAME;
    // A name asked for again keeps its first id; the third distinct name gets 1002.
    for (size_t i = 0; i < m_names.size(); i++)
        if (m_names[i] == name) ids[0] = kFirstId + static_cast<DISPID>(i);
    if (ids[0] == DISPID_UNKNOWN) {
        m_names.push_back(name);
        ids[0] = kFirstId + static_cast<DISPID>(m_names.size() - 1);
    }
    return count == 1 ? S_OK : DISP_E_UNKNOWNNAME;
}

HRESULT CPageScriptDispatch::Invoke(DISPID id, REFIID riid, LCID, WORD flags, DISPPARAMS* params, VARIANT* result,
                                    EXCEPINFO*, UINT* argErr) {
    if (!IsEqualIID(riid, IID_NULL)) return DISP_E_UNKNOWNINTERFACE;
    if (id < kFirstId || id - kFirstId >= static_cast<DISPID>(m_names.size())) return DISP_E_MEMBERNOTFOUND;
    if (!(flags & DISPATCH_METHOD)) return DISP_E_MEMBERNOTFOUND;
    auto view = m_view.lock();
    if (!view || !view->IsLoaded()) return E_FAIL;
    Json::Value args(Json::arrayValue);
    const UINT n = params ? params->cArgs : 0;
    for (UINT i = 0; i < n; i++) {
        // Automation passes arguments last first: f(a, b, c) arrives as {c, b, a}, so i = 0 reads
        // slot 2. argErr reports this slot, not i.
        const UINT slot = n - 1 - i;
        bool ok = true;
        args.append(JsonFromVariant(params->rgvarg[slot], &ok));
        if (!ok) {
            if (argErr) *argErr = slot;
            return DISP_E_TYPEMISMATCH;
        }
    }
    Json::Value out;
    if (!view->CallFunction(m_names[static_cast<size_t>(id - kFirstId)], args, &out)) return DISP_E_EXCEPTION;
    return result ? VariantFromJsonValue(out, result) : S_OK;
}

}  // namespace corvane::webview
