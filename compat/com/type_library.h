// Type information: what a server library tells about its dispatch interfaces, event
// interfaces and classes. A library keeps its description as constant data and exports it
// from DllGetTypeLibrary (the library's type library); RegisterTypeLibrary notes the
// library's identifier, version, name and file in the user's registration folder, and
// LoadRegTypeLib loads the file of a registered identifier and version and reads the
// description back through ITypeLib and ITypeInfo.
//
// The registration file is "com_typelibs" beside the class registration file, one library a
// line: "{LIBID}<TAB>major.minor<TAB>name<TAB>/absolute/library/path", with the same rules
// (mode 0600, not read when others may write it or another user owns it).
#pragma once

#include <string>
#include <vector>

#include "compat/com/dispatch.h"

#define TYPE_E_REGISTRYACCESS ((HRESULT)0x8002801CL)
#define TYPE_E_LIBNOTREGISTERED ((HRESULT)0x8002801DL)
#define TYPE_E_ELEMENTNOTFOUND ((HRESULT)0x8002802BL)
#define TYPE_E_CANTLOADLIBRARY ((HRESULT)0x80029C4AL)
#define MEMBERID_NIL DISPID_UNKNOWN
#define IMPLTYPEFLAG_FDEFAULT 0x1
#define IMPLTYPEFLAG_FSOURCE 0x2

enum TYPEKIND { TKIND_DISPATCH = 4, TKIND_COCLASS = 5 };

extern const IID IID_ITypeInfo;
extern const IID IID_ITypeLib;

namespace corvane::com {

// A member of a dispatch interface: its id, name, result type (VT_EMPTY for none) and the
// types of its arguments, first argument first.
struct TTypeMember {
    DISPID id;
    const char* name;
    VARTYPE result;
    std::vector<VARTYPE> params;
};
// An interface a class implements, with IMPLTYPEFLAG_* flags.
struct TTypeImpl {
    IID iid;
    int flags;
};
struct TTypeDesc {
    GUID guid;
    const char* name;
    const char* doc;
    TYPEKIND kind;
    std::vector<TTypeMember> members;  // dispatch interfaces
    std::vector<TTypeImpl> impl;       // classes
};
struct TTypeLibrary {
    GUID libid;
    WORD major, minor;
    const char* name;
    std::vector<TTypeDesc> types;
};

}  // namespace corvane::com

class ITypeLib;

class ITypeInfo : public IUnknown {
public:
    // The type's identifier and kind, and how many members and implemented interfaces it has.
    virtual HRESULT GetTypeAttr(GUID* guid, TYPEKIND* kind, UINT* members, UINT* impls) = 0;
    // The id, name and argument count of the member at `index`.
    virtual HRESULT GetFuncDesc(UINT index, DISPID* id, BSTR* name, UINT* params) = 0;
    // Names compare without regard to case; an unknown name gives DISPID_UNKNOWN and
    // DISP_E_UNKNOWNNAME.
    virtual HRESULT GetIDsOfNames(LPOLESTR* names, UINT count, DISPID* ids) = 0;
    // The type's (MEMBERID_NIL) or a member's name and description.
    virtual HRESULT GetDocumentation(DISPID id, BSTR* name, BSTR* doc) = 0;
    virtual HRESULT GetImplType(UINT index, IID* iid, int* flags) = 0;
    virtual HRESULT GetContainingTypeLib(ITypeLib** lib, UINT* index) = 0;
};

class ITypeLib : public IUnknown {
public:
    virtual UINT GetTypeInfoCount() = 0;
    virtual HRESULT GetTypeInfo(UINT index, ITypeInfo** info) = 0;
    virtual HRESULT GetTypeInfoOfGuid(REFGUID guid, ITypeInfo** info) = 0;
    virtual HRESULT GetLibAttr(GUID* libid, WORD* major, WORD* minor) = 0;
};

// What a server library exports as DllGetTypeLibrary.
typedef const corvane::com::TTypeLibrary* (*LPFNGETTYPELIBRARY)();

// A type library over a description that outlives it.
HRESULT CreateTypeLibOf(const corvane::com::TTypeLibrary* desc, ITypeLib** lib);
// Notes the description's library in the registration file (replacing its identifier's
// line); E_INVALIDARG for a path that is not absolute or a name with a tab or line end,
// TYPE_E_REGISTRYACCESS when the file cannot be written.
HRESULT RegisterTypeLibrary(const corvane::com::TTypeLibrary& desc, const std::string& path);
// Removes the line of that identifier and version: TYPE_E_LIBNOTREGISTERED when there is
// none, TYPE_E_REGISTRYACCESS when the file cannot be written.
HRESULT UnRegisterTypeLib(REFGUID libid, WORD major, WORD minor);
// Loads the registered library file and its description: TYPE_E_LIBNOTREGISTERED for an
// identifier and version not registered, TYPE_E_CANTLOADLIBRARY when the file does not load
// or describes another library.
HRESULT LoadRegTypeLib(REFGUID libid, WORD major, WORD minor, LCID lcid, ITypeLib** lib);
