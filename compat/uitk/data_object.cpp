#include "compat/uitk/data_object.h"

#include <cstdio>
#include <cstring>

#include "compat/com/drag_drop.h"
#include "compat/uitk/format_etc_enum.h"

CDataObject::CDataObject(const char* text) {
    if (text) strncpy(m_text, text, UI_DRAG_TEXT_MAX);
}

FORMATETC CDataObject::TextFormat() { return FORMATETC{CF_TEXT, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL}; }

HRESULT CDataObject::QueryInterface(REFIID riid, void** object) {
    return ComQueryInterface(static_cast<IDataObject*>(this), riid, IID_IDataObject, object);
}

ULONG CDataObject::AddRef() { return ++m_refs; }

ULONG CDataObject::Release() {
    ULONG left = --m_refs;
    if (left == 0) delete this;
    return left;
}

HRESULT CDataObject::GetData(FORMATETC* format, STGMEDIUM* medium) {
    if (!format || !medium) return E_INVALIDARG;
    *medium = STGMEDIUM{};
    if (QueryGetData(format) != S_OK) return DV_E_FORMATETC;
    HGLOBAL block = GlobalAlloc(GMEM_DDESHARE | GMEM_ZEROINIT, UI_DRAG_BLOCK_SIZE);
    if (!block) return E_OUTOFMEMORY;
    auto* bytes = static_cast<char*>(GlobalLock(block));
    if (!bytes) {
        GlobalFree(block);
        return E_OUTOFMEMORY;
    }
    memset(bytes, 0, UI_DRAG_BLOCK_SIZE);
    memcpy(bytes, m_text, strlen(m_text));
    GlobalUnlock(block);
    medium->tymed = TYMED_HGLOBAL;
    medium->hGlobal = block;
    medium->pUnkForRelease = nullptr;
    return S_OK;
}

HRESULT CDataObject::GetDataHere(FORMATETC*, STGMEDIUM*) { return DV_E_FORMATETC; }

HRESULT CDataObject::QueryGetData(FORMATETC* format) {
    if (!format) return E_INVALIDARG;
    bool text = format->cfFormat == CF_TEXT && format->dwAspect == DVASPECT_CONTENT && (format->tymed & TYMED_HGLOBAL);
    return text ? S_OK : S_FALSE;
}

HRESULT CDataObject::GetCanonicalFormatEtc(FORMATETC*, FORMATETC* out) {
    if (out) out->ptd = nullptr;
    return E_NOTIMPL;
}

HRESULT CDataObject::SetData(FORMATETC*, STGMEDIUM*, BOOL) { return E_NOTIMPL; }

HRESULT CDataObject::EnumFormatEtc(DWORD direction, IEnumFORMATETC** out) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    if (direction == DATADIR_SET) return E_NOTIMPL;
    if (direction != DATADIR_GET) return E_INVALIDARG;
    FORMATETC text = TextFormat();
    *out = CreateEnumFormatEtc(1, &text);
    return *out ? S_OK : E_OUTOFMEMORY;
}

HRESULT CDataObject::DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) { return OLE_E_ADVISENOTSUPPORTED; }
HRESULT CDataObject::DUnadvise(DWORD) { return OLE_E_ADVISENOTSUPPORTED; }
HRESULT CDataObject::EnumDAdvise(IEnumSTATDATA**) { return OLE_E_ADVISENOTSUPPORTED; }

HRESULT UiDoDragText(const char* text, IDropSource* source, DWORD* effect) {
    auto* data = new CDataObject(text);
    HRESULT hr = DoDragDrop(data, source, DROPEFFECT_COPY, effect);
    data->Release();
    return hr;
}

HRESULT UiDoDragValue(int value, IDropSource* source, DWORD* effect) {
    char text[50] = {};
    snprintf(text, 49, "%d", value);
    return UiDoDragText(text, source, effect);
}
