// The file of unfolded areas: exact bytes, splitting, missing files.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "client/monitor/tree_expand_file.h"

namespace {

// getenv returns null when HOME is not set, and a std::string must not be built from null, so the
// current folder takes over.
std::string Folder() {
    const char* home = std::getenv("HOME");
    return home ? home : ".";
}

// Binary mode keeps the bytes as they are, so an added line end would show. A missing file also
// gives an empty string.
std::string ReadAll(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

using Keys = std::vector<std::string>;

TEST(TreeExpandFile, WritesJoinedNamesWithoutLineEnd) {
    const std::string path = TreeExpandFilePath(Folder());
    EXPECT_EQ(path.substr(path.size() - 12), "/mdevtre.exp");
    ASSERT_TRUE(SaveExpandKeys(path, {"South", "North"}));
    EXPECT_EQ(ReadAll(path), "South;North");
    ASSERT_TRUE(SaveExpandKeys(path, {}));
    EXPECT_EQ(ReadAll(path), "");
    // An empty file loads as one empty key, not as no keys; only a file that cannot be read gives
    // an empty list.
    EXPECT_EQ(LoadExpandKeys(path), Keys{""});
}

TEST(TreeExpandFile, SplitTable) {
    const std::pair<std::string, Keys> cases[] = {
        {"", {""}},      {"North", {"North"}}, {"North;;South", {"North", "", "South"}}, {"North;", {"North", ""}},
        {";", {"", ""}},
    };
    // There is one key more than there are separators: "North;;South" has two and gives three
    // keys, the middle one empty.
    for (const auto& [text, keys] : cases) EXPECT_EQ(SplitExpandKeys(text), keys) << text;
}

TEST(TreeExpandFile, NameWithSeparatorComesBackAsTwoKeys) {
    const std::string path = TreeExpandFilePath(Folder());
    ASSERT_TRUE(SaveExpandKeys(path, {"A;B"}));
    EXPECT_EQ(LoadExpandKeys(path), (Keys{"A", "B"}));
}

TEST(TreeExpandFile, MissingOrUnwritableFile) {
    EXPECT_TRUE(LoadExpandKeys(Folder() + "/none/mdevtre.exp").empty());
    EXPECT_FALSE(SaveExpandKeys(Folder() + "/none/mdevtre.exp", {"x"}));
}

TEST(TreeExpandFile, CollectAndApplyOverRows) {
    // Rows North (expanded), an NVR, East (folded), South (expanded), Empty (no children).
    std::vector<TExpandRow> rows = {{true, "North", true, true},
                                    {false, "nvr", true, true},
                                    {true, "East", false, true},
                                    {true, "South", true, true},
                                    {true, "Empty", false, false}};
    EXPECT_EQ(JoinExpandKeys(CollectExpandedAreas(rows)), "South;North");
    // Row 3 comes before row 0 although North is named first: the result runs from the bottom row
    // up. Empty has no children, nvr is no area, and "east" differs from East in case.
    EXPECT_EQ(AreasToExpand(rows, SplitExpandKeys("North;;South;Empty;nvr;east")), (std::vector<int>{3, 0}));
    // Two areas of one name both unfold.
    std::vector<TExpandRow> twins = {{true, "A", false, true}, {true, "A", false, true}};
    EXPECT_EQ(AreasToExpand(twins, {"A"}), (std::vector<int>{1, 0}));
}

}  // namespace
