// The file that remembers the unfolded areas of the device tree between runs: the area
// names joined by ";", no line end, in the client's data folder.
#pragma once

#include <string>
#include <vector>

constexpr char TREE_EXPAND_FILE_NAME[] = "mdevtre.exp";

// The file's path in the given folder.
std::string TreeExpandFilePath(const std::string& folder);

std::string JoinExpandKeys(const std::vector<std::string>& keys);
// A text without ";" is one key (an empty text one empty key); otherwise every piece
// between separators is a key, the piece after the last ";" too.
std::vector<std::string> SplitExpandKeys(const std::string& text);

// Replaces the file with the joined keys; false when it cannot be written.
bool SaveExpandKeys(const std::string& path, const std::vector<std::string>& keys);
// The keys in the file; empty when it cannot be read.
std::vector<std::string> LoadExpandKeys(const std::string& path);

// What the unfolding needs of one tree row.
struct TExpandRow {
    bool isArea = false;  // a row of an area node
    std::string text;     // its "AreaItemLabel" text
    bool expanded = false;
    bool expandable = false;  // it has its expand icon and is not the root
};

// The keys of the expanded area rows, from the last row to the first.
std::vector<std::string> CollectExpandedAreas(const std::vector<TExpandRow>& rows);
// The indexes of the rows to unfold for the keys (exact, case-sensitive match; rows that
// cannot be unfolded are left out), from the last row to the first.
std::vector<int> AreasToExpand(const std::vector<TExpandRow>& rows, const std::vector<std::string>& keys);
