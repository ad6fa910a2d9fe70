// The folders the client settings take: the check of a folder for pictures, records or map
// data, and the default folders under the user's pictures and videos folders.
#pragma once

#include <string>

// 1 when the path (ANSI code page) may hold the client's pictures, records or map data: an
// absolute folder outside the system's folders that exists and this user may write, or that
// the user may create below such a folder; 0 otherwise.
int IsUsableLocalFolder(const std::string& path);
// True for a folder on a Windows drive ("C:\\NVRSnapshot\\"), which the client's defaults
// carried and which names no folder here; the pages take their default folder for it.
bool IsDriveLetterPath(const std::string& path);
// Creates the folder with every missing level; true when it exists afterwards.
bool MakeLocalFolder(const std::string& path);
// The folder with one "/" at its end.
std::string WithFolderSlash(std::string path);
// The default snapshot and record folders ("NVRSnapshot/" below the user's pictures folder,
// "NVRRecord/" below the videos folder), in the ANSI code page.
std::string DefaultPicFolder();
std::string DefaultRecFolder();
