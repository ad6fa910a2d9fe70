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
// Forgets a cached archive (after the archive name or folder changed).
void UiCloseResourceZip();
// A path with Windows separators turned into '/'.
std::string UiNativePath(const std::string& path);
