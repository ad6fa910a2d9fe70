// CDataObject: the data object of the client's drags. It offers one format, text in a
// 51-byte global block; CMDLDragDataObject adds the dragged device node's kind and data.
#pragma once

#include "compat/com/ole_data.h"

#define UI_DRAG_BLOCK_SIZE 51
#define UI_DRAG_TEXT_MAX 50

class CDataObject : public IDataObject {
public:
    // The text is cut to 50 characters, so the block always ends in a zero byte.
    explicit CDataObject(const char* text);
    HRESULT QueryInterface(REFIID riid, void** object) override;
    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT GetData(FORMATETC* format, STGMEDIUM* medium) override;
    HRESULT GetDataHere(FORMATETC* format, STGMEDIUM* medium) override;
    HRESULT QueryGetData(FORMATETC* format) override;
    HRESULT GetCanonicalFormatEtc(FORMATETC* in, FORMATETC* out) override;
    HRESULT SetData(FORMATETC* format, STGMEDIUM* medium, BOOL release) override;
    HRESULT EnumFormatEtc(DWORD direction, IEnumFORMATETC** out) override;
    HRESULT DAdvise(FORMATETC* format, DWORD advf, IAdviseSink* sink, DWORD* connection) override;
    HRESULT DUnadvise(DWORD connection) override;
    HRESULT EnumDAdvise(IEnumSTATDATA** out) override;
    const char* GetText() const { return m_text; }
    // The one format offered: text, content aspect, index -1, no device, global memory.
    static FORMATETC TextFormat();

protected:
    ~CDataObject() override = default;

private:
    ULONG m_refs = 1;
    char m_text[52]{};
};

// The device-tree drag: text "MDLDragDataObject" or "TDLDragDataObject" plus the node.
#define MDL_DRAG_TAG "MDLDragDataObject"
#define TDL_DRAG_TAG "TDLDragDataObject"
class CMDLDragDataObject : public CDataObject {
public:
    explicit CMDLDragDataObject(const char* tag = MDL_DRAG_TAG) : CDataObject(tag) {}
    int m_nKind = 0;
    void* m_pData = nullptr;  // not owned
};

// Starts a drag of a text: DoDragDrop with the source and copy as the only effect; the
// data object is released afterwards. Returns DoDragDrop's result.
HRESULT UiDoDragText(const char* text, IDropSource* source, DWORD* effect);
// The drag of a list node: its user value written with "%d".
HRESULT UiDoDragValue(int value, IDropSource* source, DWORD* effect);
