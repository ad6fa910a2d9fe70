// In-place activation: what a control hosted in a window and its host say to each other.
// The host's site gives the window the control draws into and its rectangle; the control is
// activated in it by a verb, moved by SetObjectRects and closed by Close.
#pragma once

#include "compat/com/com_base.h"
#include "compat/com/oleauto.h"

#define OLEIVERB_PRIMARY 0L
#define OLEIVERB_SHOW (-1L)
#define OLEIVERB_OPEN (-2L)
#define OLEIVERB_HIDE (-3L)
#define OLEIVERB_UIACTIVATE (-4L)
#define OLEIVERB_INPLACEACTIVATE (-5L)
#define OLEIVERB_PROPERTIES (-7L)
#define OLECLOSE_SAVEIFDIRTY 0
#define OLECLOSE_NOSAVE 1
#define DVASPECT_CONTENT 1
#define OLEMISC_RECOMPOSEONRESIZE 0x1
#define OLEMISC_INSIDEOUT 0x80
#define OLEMISC_ACTIVATEWHENVISIBLE 0x100
#define OLEMISC_SETCLIENTSITEFIRST 0x20000
#define OLE_E_NOT_INPLACEACTIVE ((HRESULT)0x80040010L)
#define OLEOBJ_E_INVALIDVERB ((HRESULT)0x80040181L)

class IOleWindow : public IUnknown {
public:
    virtual HRESULT GetWindow(HWND* hwnd) = 0;
    virtual HRESULT ContextSensitiveHelp(BOOL enter) = 0;
};

class IOleClientSite : public IUnknown {
public:
    virtual HRESULT SaveObject() = 0;
    virtual HRESULT GetContainer(IUnknown** container) = 0;
    virtual HRESULT ShowObject() = 0;
    virtual HRESULT OnShowWindow(BOOL show) = 0;
    virtual HRESULT RequestNewObjectLayout() = 0;
};

class IOleInPlaceSite : public IOleWindow {
public:
    virtual HRESULT CanInPlaceActivate() = 0;
    virtual HRESULT OnInPlaceActivate() = 0;
    virtual HRESULT OnUIActivate() = 0;
    // The place of the object in the site's window (client co-ordinates) and its clip.
    virtual HRESULT GetWindowContext(RECT* pos, RECT* clip) = 0;
    virtual HRESULT OnUIDeactivate(BOOL undoable) = 0;
    virtual HRESULT OnInPlaceDeactivate() = 0;
    virtual HRESULT OnPosRectChange(const RECT* pos) = 0;
};

class IOleObject : public IUnknown {
public:
    virtual HRESULT SetClientSite(IOleClientSite* site) = 0;
    virtual HRESULT GetClientSite(IOleClientSite** site) = 0;
    virtual HRESULT Close(DWORD saveOption) = 0;
    // Activates (or shows, hides) the object in `parent` at `pos` for the site.
    virtual HRESULT DoVerb(LONG verb, IOleClientSite* site, HWND parent, const RECT* pos) = 0;
    virtual HRESULT SetExtent(DWORD aspect, SIZE* size) = 0;
    virtual HRESULT GetExtent(DWORD aspect, SIZE* size) = 0;
    virtual HRESULT GetMiscStatus(DWORD aspect, DWORD* status) = 0;
};

class IOleInPlaceObject : public IOleWindow {
public:
    virtual HRESULT InPlaceDeactivate() = 0;
    virtual HRESULT UIDeactivate() = 0;
    virtual HRESULT SetObjectRects(const RECT* pos, const RECT* clip) = 0;
    virtual HRESULT ReactivateAndUndo() = 0;
};

// Property pages: a control names the classes of its pages, a page shows itself in a window
// it is given.
extern const IID IID_ISpecifyPropertyPages;
extern const IID IID_IPropertyPage;

// Counted class identifiers; the elements come from the task allocator and the caller frees
// them there.
struct CAUUID {
    ULONG cElems;
    GUID* pElems;
};

class ISpecifyPropertyPages : public IUnknown {
public:
    virtual HRESULT GetPages(CAUUID* pages) = 0;
};

class IPropertyPage : public IUnknown {
public:
    // The objects whose properties the page shows (none to release them).
    virtual HRESULT SetObjects(ULONG count, IUnknown** objects) = 0;
    // Shows the page's window over `parent`; Deactivate destroys it.
    virtual HRESULT Activate(HWND parent, const RECT* rect, BOOL modal) = 0;
    virtual HRESULT Deactivate() = 0;
    // The page's title (the caller frees it) and size.
    virtual HRESULT GetPageInfo(BSTR* title, SIZE* size) = 0;
    // S_OK when the page holds changes not applied, S_FALSE otherwise.
    virtual HRESULT IsPageDirty() = 0;
    virtual HRESULT Apply() = 0;
};
