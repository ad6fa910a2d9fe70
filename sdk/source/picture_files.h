// The local picture files: a folder tree deleted, the files below a folder listed, and the
// check that a relative path stays inside the folder it is joined to.
#pragma once

#include <string>
#include <vector>

namespace recsdk {

// Deletes every file below the folder (sub-folders by recursion), then the folder itself;
// 1 when the folder could be listed, 0 otherwise.
int DeletePictureTree(const char* folder);

// Appends the full path of every file below the folder (recursing into sub-folders); 1 when
// the folder could be listed, 0 otherwise.
int ListPictureFiles(const char* folder, std::vector<std::string>* files);

// True when `rel` (parts split at '\' or '/') is not rooted and never climbs above the
// folder it is joined to; "." and empty parts are allowed.
bool StaysInside(const std::string& rel);

}  // namespace recsdk
