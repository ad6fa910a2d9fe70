// Program resources by type and name (FindResource, LoadResource and their companions).
//
// Where resources live. A module's resources are plain files kept beside the module's file,
// in a folder or a zip archive named after that file:
//
//     <module file>.res/<TYPE>/<NAME>[.<any extension>]     (a folder), else
//     <module file>.res.zip, entry <TYPE>/<NAME>[.<any extension>]
//
// The program "/opt/nvr/bin/corvane_desk" thus finds its "XML" resource 527 as
// "/opt/nvr/bin/corvane_desk.res/XML/527.xml" (or the same entry of "corvane_desk.res.zip"),
// and a library loaded with LoadLibrary from "/opt/nvr/bin/libmap.so" looks in
// "/opt/nvr/bin/libmap.so.res". The folder wins when both exist.
// - <TYPE> is the type as the program names it ("XML", "png", "TXT", "DLL"); types compare
//   without regard to case, as on Windows, so one folder "XML" serves "XML" and "xml".
//   The standard numbered types use their names: RT_ICON "ICON", RT_GROUP_ICON "GROUP_ICON",
//   RT_RCDATA "RCDATA" (other numbered types the folder "#<number>").
// - <NAME> is the resource number in decimal (MAKEINTRESOURCE(527) is "527") or the name
//   given as a string (compared without regard to case; "#527" names the number 527).
// - Anything after the first dot of the file name is ignored; when several files match, the
//   first in byte order of their names is taken. Files at other depths are not resources.
// - Resources carry no language: FindResourceEx ignores the language it is given.
//
// A null module is the program itself. Loaded bytes stay valid and unchanged until the module
// is freed (FreeLibrary of its last reference; the program's own never), as on Windows.
// LockResource gives read-only bytes; FreeResource does nothing.
//
// Errors (GetLastError): ERROR_RESOURCE_DATA_NOT_FOUND when the module has no resource
// store (no folder, no readable archive; a damaged archive counts as none),
// ERROR_RESOURCE_TYPE_NOT_FOUND when it has no resource of that type,
// ERROR_RESOURCE_NAME_NOT_FOUND when the type has no resource of that name.
#pragma once

#include <string>

#include "compat/win32/win32_types.h"

CORVANE_DECLARE_HANDLE(HRSRC);

#define ERROR_RESOURCE_DATA_NOT_FOUND 1812L
#define ERROR_RESOURCE_TYPE_NOT_FOUND 1813L
#define ERROR_RESOURCE_LANG_NOT_FOUND 1815L
#ifndef ERROR_INVALID_DATA
#define ERROR_INVALID_DATA 13L
#endif

#ifndef MAKEINTRESOURCEA
#define MAKEINTRESOURCEA(id) ((LPSTR)(ULONG_PTR)(WORD)(id))
#define MAKEINTRESOURCE MAKEINTRESOURCEA
#define IS_INTRESOURCE(p) ((((ULONG_PTR)(p)) >> 16) == 0)
#endif

#define RT_CURSOR MAKEINTRESOURCEA(1)
#define RT_BITMAP MAKEINTRESOURCEA(2)
#define RT_ICON MAKEINTRESOURCEA(3)
#define RT_RCDATA MAKEINTRESOURCEA(10)
#define RT_GROUP_CURSOR MAKEINTRESOURCEA(12)
#define RT_GROUP_ICON MAKEINTRESOURCEA(14)

HRSRC FindResourceA(HMODULE module, LPCSTR name, LPCSTR type);
HRSRC FindResourceExA(HMODULE module, LPCSTR type, LPCSTR name, WORD language);
// The resource's bytes, read on the first call; null (ERROR_INVALID_DATA) when they cannot
// be read. A zero byte follows the bytes, outside the size, so that texts end.
HGLOBAL LoadResource(HMODULE module, HRSRC resource);
LPVOID LockResource(HGLOBAL data);
DWORD SizeofResource(HMODULE module, HRSRC resource);
BOOL FreeResource(HGLOBAL data);
#define FindResource FindResourceA
#define FindResourceEx FindResourceExA

// Icons. LoadIcon and LoadImage (IMAGE_ICON) find a program icon as the resource of type
// "ICON" of that number or name (a PNG or ICO file) and give a handle that stays valid as the
// module's resources do; the back ends show no window icons, so nothing draws it. Standard
// system icons (a null module) are not available: null with ERROR_RESOURCE_NAME_NOT_FOUND.
#define IMAGE_BITMAP 0
#define IMAGE_ICON 1
#define IMAGE_CURSOR 2
#define LR_DEFAULTCOLOR 0x00000000
#define LR_DEFAULTSIZE 0x00000040
#define LR_SHARED 0x00008000
HICON LoadIconA(HINSTANCE instance, LPCSTR name);
HANDLE LoadImageA(HINSTANCE instance, LPCSTR name, UINT type, int cx, int cy, UINT flags);
// Icons from LoadIcon and LoadImage belong to their module; destroying one does nothing.
BOOL DestroyIcon(HICON icon);
#define LoadIcon LoadIconA
// LoadImage keeps its A suffix: the toolkit and the windows have methods of that name.

// There is no system sound here: MessageBeep makes none and reports success.
BOOL MessageBeep(UINT type);

namespace corvane::win32 {

// Points a module's resource store (null: the program) at a folder or a zip archive in
// place of the default beside the module's file; an empty path restores the default.
// Bytes already loaded from the previous store stay valid. False for an unknown module.
bool SetModuleResourceStore(HMODULE module, const std::string& path);

}  // namespace corvane::win32
