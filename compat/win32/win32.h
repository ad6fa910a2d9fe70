// Our implementation of the part of the Windows API that the suite's programs call, on
// POSIX, SDL2 and iconv. Include this one header.
//
// Where things are:
//   windows and classes ........ window.cpp, window_table.cpp, monitor.cpp, rect.cpp
//   messages, queues, timers ... message.cpp, thread_queue.cpp, clock.cpp, mouse_hover.cpp
//   surfaces and back ends ..... surface.cpp, png_writer.cpp, backend*.{h,cpp},
//                                headless_backend.cpp, sdl_backend.cpp, input.cpp
//   dialogs and shell .......... dialogs.cpp, drop.cpp, clipboard.cpp, process.cpp
//   system services ............ profile*.cpp, registry.cpp, mapping.cpp, codepage.cpp,
//                                module.cpp, folders.cpp, file.cpp, kernel_object.cpp
//   program resources .......... resource.cpp, resource_store.cpp
//   tests, the toolkit's hooks .. win32_automation.h
#pragma once

#include "compat/win32/win32_types.h"
#include "compat/win32/win32_constants.h"
#include "compat/win32/win32_system.h"
#include "compat/win32/win32_window.h"
#include "compat/win32/win32_profile.h"
#include "compat/win32/win32_registry.h"
#include "compat/win32/win32_mapping.h"
#include "compat/win32/win32_codepage.h"
#include "compat/win32/win32_module.h"
#include "compat/win32/win32_resource.h"
#include "compat/win32/win32_shell.h"
#include "compat/win32/win32_file.h"
#include "compat/win32/win32_gdi.h"

// The ANSI programs call the functions without their A suffix.
#define RegisterClassEx RegisterClassExA
// These are object-like macros, so each replaces its bare word wherever it stands after this
// point: calls, function addresses, class members, local names. A class with a method called
// RegisterClass really declares RegisterClassA, and its declaration and definition match only when
// both are compiled with the alias in force.
#define RegisterClass RegisterClassA
#define WNDCLASSEX WNDCLASSEXA
#define WNDCLASS WNDCLASSA
#define CREATESTRUCT CREATESTRUCTA
#define CreateWindowEx CreateWindowExA
// The preprocessor matches whole words, so this alias leaves CreateWindowEx alone and the order of
// the two lines does not matter.
#define CreateWindow CreateWindowA
#define DefWindowProc DefWindowProcA
#define CallWindowProc CallWindowProcA
// The Ptr pair needs its own aliases, since the shorter names below do not match it. Code that
// keeps a pointer in a window must call the Ptr pair, because a LONG is too narrow for a 64-bit
// address.
#define GetWindowLongPtr GetWindowLongPtrA
#define SetWindowLongPtr SetWindowLongPtrA
#define GetWindowLong GetWindowLongA
#define SetWindowLong SetWindowLongA
#define GetClassName GetClassNameA
#define SetProp SetPropA
#define GetProp GetPropA
#define RemoveProp RemovePropA
#define FindWindow FindWindowA
#define FindWindowEx FindWindowExA
#define SetWindowText SetWindowTextA
#define GetWindowText GetWindowTextA
#define GetWindowTextLength GetWindowTextLengthA
#define GetMonitorInfo GetMonitorInfoA
#define SystemParametersInfo SystemParametersInfoA
#define PostMessage PostMessageA
#define PostThreadMessage PostThreadMessageA
#define SendMessage SendMessageA
#define SendMessageTimeout SendMessageTimeoutA
// GetMessage is a likely method name in unrelated classes. A header included after this one is
// rewritten too, while one included before keeps the plain name, so the include order can decide
// whether two sources agree on a symbol.
#define GetMessage GetMessageA
#define PeekMessage PeekMessageA
#define DispatchMessage DispatchMessageA
#define RegisterWindowMessage RegisterWindowMessageA
#define GetPrivateProfileString GetPrivateProfileStringA
#define GetPrivateProfileInt GetPrivateProfileIntA
#define GetPrivateProfileSection GetPrivateProfileSectionA
#define GetPrivateProfileSectionNames GetPrivateProfileSectionNamesA
#define WritePrivateProfileString WritePrivateProfileStringA
#define WritePrivateProfileSection WritePrivateProfileSectionA
#define GetPrivateProfileStruct GetPrivateProfileStructA
#define WritePrivateProfileStruct WritePrivateProfileStructA
// Only functions that take or return text come in an A form; RegCloseKey takes just a key and
// therefore has no alias.
#define RegOpenKeyEx RegOpenKeyExA
#define RegCreateKeyEx RegCreateKeyExA
#define RegQueryValueEx RegQueryValueExA
#define RegSetValueEx RegSetValueExA
#define RegDeleteValue RegDeleteValueA
#define RegDeleteKey RegDeleteKeyA
#define RegEnumKeyEx RegEnumKeyExA
#define RegEnumValue RegEnumValueA
#define CreateFileMapping CreateFileMappingA
#define OpenFileMapping OpenFileMappingA
#define CreateMutex CreateMutexA
#define OpenMutex OpenMutexA
// Macros do not reach into string literals: GetProcAddress(module, "CreateFile") looks up exactly
// that text, without the suffix.
#define LoadLibrary LoadLibraryA
#define GetModuleHandle GetModuleHandleA
#define GetModuleFileName GetModuleFileNameA
#define GetSystemDirectory GetSystemDirectoryA
#define GetWindowsDirectory GetWindowsDirectoryA
#define GetTempPath GetTempPathA
#define GetCurrentDirectory GetCurrentDirectoryA
#define SetCurrentDirectory SetCurrentDirectoryA
#define SHGetFolderPath SHGetFolderPathA
#define SHGetSpecialFolderPath SHGetSpecialFolderPathA
#define CreateProcess CreateProcessA
#define STARTUPINFO STARTUPINFOA
#define ShellExecute ShellExecuteA
#define MessageBox MessageBoxA
#define OPENFILENAME OPENFILENAMEA
#define GetOpenFileName GetOpenFileNameA
#define GetSaveFileName GetSaveFileNameA
#define BROWSEINFO BROWSEINFOA
#define SHBrowseForFolder SHBrowseForFolderA
#define SHGetPathFromIDList SHGetPathFromIDListA
#define DragQueryFile DragQueryFileA
// CreateFileMapping is a separate word with its own alias above. ReadFile, WriteFile and the other
// calls that work on an open handle carry no text and keep their plain names.
#define CreateFile CreateFileA
#define DeleteFile DeleteFileA
#define MoveFile MoveFileA
#define CopyFile CopyFileA
#define CreateDirectory CreateDirectoryA
#define RemoveDirectory RemoveDirectoryA
#define GetFileAttributes GetFileAttributesA
// The doubled A is right: the struct is WIN32_FIND_DATA plus the suffix. Being a macro, the alias
// also works after the struct keyword, where a typedef name would be rejected.
#define WIN32_FIND_DATA WIN32_FIND_DATAA
#define FindFirstFile FindFirstFileA
#define FindNextFile FindNextFileA
#define GetDiskFreeSpaceEx GetDiskFreeSpaceExA
#define CreateEvent CreateEventA
// LoadIcon gets its alias in win32_resource.h, next to its declaration.
#define LoadCursor LoadCursorA
#define OSVERSIONINFO OSVERSIONINFOA
#define GetVersionEx GetVersionExA
