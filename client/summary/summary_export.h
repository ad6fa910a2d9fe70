// What the synopsis export checks and does with a task's folder: the local path it is copied
// to, the names allowed for it, and the copy of the share folder into that path.
#pragma once

#include <cstddef>
#include <string>

namespace synview {

// A full local path must be shorter than this.
constexpr size_t kMaxExportPath = 259;
// Folders below the synopsis folder that a copy follows at most.
constexpr int kMaxExportDepth = 16;

// The folder and the name with one backslash between them.
std::string ExportFullPath(const std::string& folder, const std::string& name);
// A synopsis name holds none of / \ * ? " > < | (and is not empty).
bool ExportNameAllowed(const std::string& name);
inline bool ExportPathFits(const std::string& full) { return full.size() < kMaxExportPath; }

// Copies a synopsis folder (a share path or a local one, as the system's file calls take
// them) into a local folder, sub-folders included: 0, or -1 when the source lists nothing,
// a folder cannot be made, a file cannot be copied or no file was found to copy. Links are not followed, folders whose
// names start with "." are left out, and nothing deeper than kMaxExportDepth is copied.
int CopySummaryFolder(const std::string& source, const std::string& dest);

}  // namespace synview
