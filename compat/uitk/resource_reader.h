// Reading skin files from the resource folder or the resource archive.
#pragma once

#include <string>
#include <vector>

#include "compat/uitk/ui_base.h"

// The largest file the toolkit reads.
constexpr size_t kUiMaxResourceFile = 4194304;

// Reads a file of the resource location (archive entry when an archive is set, else a file
// of the resource folder). On failure the toolkit's error text goes to *error.
bool UiReadResourceFile(const std::string& name, std::vector<BYTE>* out, std::string* error);
// Finds a program resource (a number made with MAKEINTRESOURCE, or a name) of a type in the
// toolkit's resource module (CPaintManagerUI::GetResourceDll). The bytes stay valid as long
// as that module is loaded. On failure a reason goes to *error.
bool UiFindProgramResource(LPCSTR name, LPCSTR type, const BYTE** data, DWORD* size, std::string* error);
// True for a resource number written in decimal ("511"), the form image attributes use.
bool UiIsResourceNumberText(const char* text, WORD* id);
// Forgets a cached archive (after the archive name or folder changed).
void UiCloseResourceZip();
// A path with Windows separators turned into '/'.
std::string UiNativePath(const std::string& path);
