// In-process servers: classes that live in a library file. A library registers its classes
// in the user's class registration file from its exported DllRegisterServer and removes them
// in DllUnregisterServer; CoGetClassObject and CoCreateInstance then load the library of a
// registered class by its full path (once per process) and ask its DllGetClassObject for the
// factory. A class registered in the process with CoRegisterClassObject keeps precedence.
//
// The registration file is $XDG_CONFIG_HOME/corvane/com_classes (~/.config when unset), one
// class a line: "{CLSID}<TAB>ProgID<TAB>ThreadingModel<TAB>/absolute/library/path". It is
// written with mode 0600; a file that others may write, or that another user owns, is not
// read, and a line whose library path is not absolute is skipped.
#pragma once

#include <string>
#include <vector>

#include "compat/com/com_class.h"

#define SELFREG_E_TYPELIB ((HRESULT)0x80040200L)
#define SELFREG_E_CLASS ((HRESULT)0x80040201L)

// The exports of an in-process server library.
typedef HRESULT (*LPFNGETCLASSOBJECT)(REFCLSID clsid, REFIID riid, void** object);
typedef HRESULT (*LPFNCANUNLOADNOW)();

// The ProgID's class id from the registration file (classes registered only in the process
// have no ProgID): CO_E_CLASSSTRING for an unknown ProgID.
HRESULT CLSIDFromProgID(LPCOLESTR progId, CLSID* clsid);
// Unloads every loaded server library whose DllCanUnloadNow answers S_OK.
void CoFreeUnusedLibraries();

namespace corvane::com {

struct TServerClass {
    CLSID clsid{};
    std::string progId;     // may be empty
    std::string threading;  // "Apartment", "Free", "Both" (kept, not enforced: one apartment here)
    std::string path;       // the library's absolute path
    // What a control registers besides (kept in the line only when one of them is set): its
    // type name, OLEMISC status, whether hosts may insert it, its toolbox picture's number,
    // and its type library with the version ("1.0").
    std::string typeName;
    DWORD miscStatus = 0;
    bool insertable = false;
    int toolboxBitmap = 0;
    GUID typeLib{};
    std::string typeLibVersion;
};

// The path of the registration file.
std::string ServerClassFile();
// Adds or replaces the class's line (by class id; a line with the same ProgID goes too).
// E_INVALIDARG for a path that is not absolute or a field holding a tab or line end;
// E_FAIL when the file cannot be written.
HRESULT RegisterServerClass(const TServerClass& entry);
// Removes the class's line; S_OK also when it was not there, E_FAIL when the file cannot be
// written.
HRESULT UnregisterServerClass(REFCLSID clsid);
bool FindServerClass(REFCLSID clsid, TServerClass* out);
bool FindServerClassByProgId(const std::string& progId, TServerClass* out);
std::vector<TServerClass> ServerClasses();
// The absolute path of the library (or program) that holds `address`: what a library's
// DllRegisterServer writes as its own path.
std::string ModulePathOf(const void* address);
// Whether the library at `path` is loaded by CoGetClassObject in this process.
bool IsServerLoaded(const std::string& path);

namespace detail {
// The lines of a registration file of the user's folder ("com_classes", "com_typelibs"):
// none when it is missing or not trusted. Writing replaces the file whole, mode 0600.
std::vector<std::string> ReadRegistrationLines(const char* name);
bool WriteRegistrationLines(const char* name, const std::vector<std::string>& lines);
// The factory of a class from the registration file (REGDB_E_CLASSNOTREG when none).
HRESULT GetServerClassObject(REFCLSID clsid, REFIID riid, void** object);
}  // namespace detail

}  // namespace corvane::com
