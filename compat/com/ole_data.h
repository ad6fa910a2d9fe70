// The data-transfer interfaces of drag and drop: formats, storage media, data objects,
// drop sources and drop targets.
#pragma once

#include "compat/com/com_base.h"
#include "compat/win32/win32.h"

// Defines the shared vocabulary of a drag: constants, plain structs and abstract interfaces, with
// no code that runs here. A source offers an IDataObject, whose formats are described by FORMATETC
// and whose content travels in an STGMEDIUM. An IDropTarget receives that object together with the
// key state, the point and an effect it may rewrite, while an IDropSource is asked whether to go
// on and what feedback to give.
typedef WORD CLIPFORMAT;

#ifndef CF_TEXT
#define CF_TEXT 1
#endif
#ifndef GMEM_DDESHARE
#define GMEM_DDESHARE 0x2000
#endif

// ole_inplace.h defines the same macro; both must keep the same tokens, or a unit that includes
// both gets conflicting definitions.
#define DVASPECT_CONTENT 1
#define TYMED_NULL 0
#define TYMED_HGLOBAL 1
#define DATADIR_GET 1
#define DATADIR_SET 2

#define DROPEFFECT_NONE 0
#define DROPEFFECT_COPY 1
#define DROPEFFECT_MOVE 2
#define DROPEFFECT_LINK 4

#define DV_E_FORMATETC ((HRESULT)0x80040064L)
#define OLE_E_ADVISENOTSUPPORTED ((HRESULT)0x80040003L)
// The three DRAGDROP_S_ codes have a clear sign bit, so SUCCEEDED holds for a cancel as well as a
// drop; callers must compare the value.
#define DRAGDROP_S_DROP ((HRESULT)0x00040100L)
#define DRAGDROP_S_CANCEL ((HRESULT)0x00040101L)
#define DRAGDROP_S_USEDEFAULTCURSORS ((HRESULT)0x00040102L)
#define DRAGDROP_E_NOTREGISTERED ((HRESULT)0x80040100L)
#define DRAGDROP_E_ALREADYREGISTERED ((HRESULT)0x80040101L)
#define DRAGDROP_E_INVALIDHWND ((HRESULT)0x80040102L)

struct POINTL {
    LONG x;
    LONG y;
};

// A target-device block: its first field is the block's own size in bytes.
struct DVTARGETDEVICE {
    DWORD tdSize;
    WORD tdDriverNameOffset, tdDeviceNameOffset, tdPortNameOffset, tdExtDevmodeOffset;
    BYTE tdData[1];
};

struct FORMATETC {
    CLIPFORMAT cfFormat;
    // Copying the struct copies only this pointer, so both copies then share one device block.
    DVTARGETDEVICE* ptd;
    DWORD dwAspect;
    LONG lindex;
    DWORD tymed;
};

struct STGMEDIUM {
    DWORD tymed;
    HGLOBAL hGlobal;
    IUnknown* pUnkForRelease;
};

// Frees the medium's block (or releases its owner when it has one) and clears it.
void ReleaseStgMedium(STGMEDIUM* medium);

class IEnumFORMATETC : public IUnknown {
public:
    virtual HRESULT Next(ULONG count, FORMATETC* formats, ULONG* fetched) = 0;
    virtual HRESULT Skip(ULONG count) = 0;
    virtual HRESULT Reset() = 0;
    virtual HRESULT Clone(IEnumFORMATETC** out) = 0;
};

class IAdviseSink;
class IEnumSTATDATA;

class IDataObject : public IUnknown {
public:
    virtual HRESULT GetData(FORMATETC* format, STGMEDIUM* medium) = 0;
    virtual HRESULT GetDataHere(FORMATETC* format, STGMEDIUM* medium) = 0;
    virtual HRESULT QueryGetData(FORMATETC* format) = 0;
    virtual HRESULT GetCanonicalFormatEtc(FORMATETC* in, FORMATETC* out) = 0;
    virtual HRESULT SetData(FORMATETC* format, STGMEDIUM* medium, BOOL release) = 0;
    virtual HRESULT EnumFormatEtc(DWORD direction, IEnumFORMATETC** out) = 0;
    virtual HRESULT DAdvise(FORMATETC* format, DWORD advf, IAdviseSink* sink, DWORD* connection) = 0;
    virtual HRESULT DUnadvise(DWORD connection) = 0;
    virtual HRESULT EnumDAdvise(IEnumSTATDATA** out) = 0;
};

class IDropSource : public IUnknown {
public:
    virtual HRESULT QueryContinueDrag(BOOL escapePressed, DWORD keyState) = 0;
    virtual HRESULT GiveFeedback(DWORD effect) = 0;
};

class IDropTarget : public IUnknown {
public:
    virtual HRESULT DragEnter(IDataObject* data, DWORD keyState, POINTL pt, DWORD* effect) = 0;
    // No data object is passed here; a target that needs it must remember what DragEnter received.
    virtual HRESULT DragOver(DWORD keyState, POINTL pt, DWORD* effect) = 0;
    virtual HRESULT DragLeave() = 0;
    virtual HRESULT Drop(IDataObject* data, DWORD keyState, POINTL pt, DWORD* effect) = 0;
};
