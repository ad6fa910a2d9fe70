// The play list: ids, the current entry, walking it, and its keys in the profile.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <vector>

#include "compat/win32/win32.h"
#include "recplayer/app/local_play_context.h"
#include "recplayer/app/nc_data_profile.h"
#include "testing/support/test_support.h"

namespace {

// Ids come back in list order, so comparing the whole vector checks both the numbering and the
// order of the entries.
std::vector<u32> Ids(const TLocalPlayContext& c) {
    std::vector<u32> ids;
    for (const auto& f : c.Files()) ids.push_back(f->m_dwId);
    return ids;
}

// 999999 stands for "nothing current", so a failed selection shows up as a mismatch instead of a
// null dereference.
u32 Current(const TLocalPlayContext& c) { return c.GetCurrentFile() ? c.GetCurrentFile()->m_dwId : 999999; }

// Paths differing only by case name two files here, so they are two entries.
TEST(PlayFileList, AddsOncePerPathAndRefusesPathsThatDoNotFit) {
    TLocalPlayContext c;
    // All four start equal, so the EXPECT_NE of a and b also proves that AddFile wrote the ids; a
    // duplicate must hand back the id of the existing entry.
    u32 a = 7, b = 7, again = 7, other = 7;
    EXPECT_EQ(c.AddFile("/v/A.asf", &a), 1);
    EXPECT_EQ(c.AddFile("/v/b.zrt", &b), 1);
    EXPECT_EQ(c.AddFile("/v/A.asf", &again), 0);
    EXPECT_EQ(again, a);
    EXPECT_NE(a, b);
    EXPECT_EQ(c.AddFile("/V/a.ASF", &other), 1);
    EXPECT_NE(other, a);
    // A refused path must leave the caller's id alone, and 42 makes any write visible.
    u32 untouched = 42;
    EXPECT_EQ(c.AddFile("", &untouched), -1);
    EXPECT_EQ(c.AddFile("/" + std::string(259, 'x'), &untouched), -1);  // 260 bytes
    EXPECT_EQ(untouched, 42u);
    EXPECT_EQ(c.AddFile("/" + std::string(258, 'x'), &untouched), 1);  // 259 bytes fit
    // Two spellings of a.asf, b.zrt and the 259-byte path make four; the duplicate and the two
    // refusals add nothing.
    EXPECT_EQ(c.Files().size(), 4u);
}

TEST(PlayFileList, NextAndPreviousWrapWhileTheAdvanceStopsAtTheEnd) {
    TLocalPlayContext c;
    EXPECT_FALSE(c.SelectNextFile());
    EXPECT_FALSE(c.SelectPrevFile());
    u32 id[3];
    for (int i = 0; i < 3; ++i) c.AddFile("/v/" + std::to_string(i) + ".asf", &id[i]);
    EXPECT_FALSE(c.SelectNextFile()) << "nothing current yet";
    ASSERT_TRUE(c.SetCurrentFile(id[2]));
    // At the last entry this refuses and leaves the selection in place, where SelectNextFile wraps
    // to the first.
    EXPECT_FALSE(c.SelectFollowingFile());
    EXPECT_EQ(Current(c), id[2]);
    EXPECT_TRUE(c.SelectNextFile());
    EXPECT_EQ(Current(c), id[0]);
    EXPECT_TRUE(c.SelectPrevFile());
    EXPECT_EQ(Current(c), id[2]);
    EXPECT_TRUE(c.SelectPrevFile());
    EXPECT_EQ(Current(c), id[1]);
    EXPECT_TRUE(c.SelectFollowingFile());
    EXPECT_EQ(Current(c), id[2]);

    u32 next = 0;
    // An id beyond every listed one has no successor, so the answer falls back to the first entry.
    EXPECT_TRUE(c.GetNextFileId(id[2] + 100, &next));
    EXPECT_EQ(next, id[0]);
    // Removing the current entry: the one added after it, else the first.
    ASSERT_EQ(c.RemoveFile(id[1]), 1);
    EXPECT_EQ(c.RemoveFile(id[1]), 0);
    // id[1] is already gone from the list, yet its successor is still found, so a caller may
    // remove an entry first and move on from its id afterwards.
    EXPECT_TRUE(c.SelectFileAfter(id[1]));
    EXPECT_EQ(Current(c), id[2]);
    ASSERT_EQ(c.RemoveFile(id[0]), 1);
    EXPECT_TRUE(c.SelectNextFile()) << "one entry: next selects it again";
    EXPECT_EQ(Current(c), id[2]);
    EXPECT_TRUE(c.SelectPrevFile());
    EXPECT_EQ(Current(c), id[2]);
    // Clearing the list must also drop the current entry, or GetCurrentFile would still return a
    // removed one.
    c.ClearFileList();
    EXPECT_EQ(c.GetCurrentFile(), nullptr);
}

TEST(PlayFileList, SavedWithTheProfileAndReadBackBoundedAtAThousand) {
    corvane_test::CTempDir dir("recplaylist");
    const std::string ini = (dir.Path() / "localplayer.ini").string();
    CNcDataProfile profile(ini);
    // This key shares the section with the list rows and is written first, to show that saving the
    // list does not wipe its neighbours.
    profile.SetString("nvrplayerlist", "localfilepath", "/v/last.asf");
    TLocalPlayContext c;
    for (int i = 0; i < 3; ++i) c.AddFile("/v/" + std::to_string(i) + ".asf", nullptr);
    c.SaveFileList(profile);
    char buf[64] = "unset";
    // An absent key would return the default "missing" with length 7; length 0 means the key
    // exists with an empty value.
    EXPECT_EQ(GetPrivateProfileStringA("nvrplayerlist", "recfile999", "missing", buf, sizeof buf, ini.c_str()), 0u);
    EXPECT_STREQ(buf, "") << "the keys past the list are there, empty";
    EXPECT_EQ(profile.GetString("nvrplayerlist", "recfile1", ""), "/v/1.asf");
    EXPECT_EQ(profile.GetString("nvrplayerlist", "localfilepath", ""), "/v/last.asf") << "other keys are kept";

    TLocalPlayContext back;
    back.AddFile("/v/gone.asf", nullptr);  // ids go on from the counter
    back.LoadFileList(profile);
    ASSERT_EQ(back.Files().size(), 3u);
    EXPECT_STREQ(back.Files()[2]->m_szPath, "/v/2.asf");
    // The entry added before loading took id 0. Loading replaces it but does not restart the
    // counter, so the three rows get 1, 2 and 3.
    EXPECT_EQ(Ids(back), (std::vector<u32>{1, 2, 3}));

    TLocalPlayContext big;
    // Paths 0 to 999 fill the list and the last five adds are turned away, which is why the
    // reloaded list ends at 999.asf.
    for (int i = 0; i < 1005; ++i) big.AddFile("/v/" + std::to_string(i) + ".asf", nullptr);
    EXPECT_EQ(big.Files().size(), kMaxPlayFiles);
    EXPECT_EQ(big.AddFile("/v/1.asf", nullptr), 0) << "a listed path is still found when full";
    big.SaveFileList(profile);
    back.LoadFileList(profile);
    EXPECT_EQ(back.Files().size(), kMaxPlayFiles);
    EXPECT_STREQ(back.Files().back()->m_szPath, "/v/999.asf");
}

// A file name may hold line breaks on this system: its row stays one line of the profile.
TEST(PlayFileList, LineBreaksInANameKeepItsRowOnOneLine) {
    corvane_test::CTempDir dir("recplaylist");
    const std::string ini = (dir.Path() / "localplayer.ini").string();
    CNcDataProfile profile(ini);
    TLocalPlayContext c;
    for (const char* path : {"/v/a\nb.asf", "/v/c\r\nd=e.asf", "/v/f.asf"}) c.AddFile(path, nullptr);
    c.SaveFileList(profile);

    std::vector<char> section(1 << 16);
    const DWORD got = GetPrivateProfileSectionA("nvrplayerlist", section.data(), DWORD(section.size()), ini.c_str());
    size_t entries = 0;
    // The section comes back as null-terminated "key=value" strings packed one after another, so
    // each step skips the text and its terminator.
    for (const char* p = section.data(); p < section.data() + got && *p; p += strlen(p) + 1, ++entries)
        EXPECT_EQ(std::string(p).rfind("recfile", 0), 0u) << p;
    EXPECT_EQ(entries, kMaxPlayFiles) << "no line of its own for a name's tail";
    TLocalPlayContext back;
    back.LoadFileList(profile);
    // Only three of the thousand rows hold a path; loading skips the empty ones.
    ASSERT_EQ(back.Files().size(), 3u);
    EXPECT_STREQ(back.Files()[0]->m_szPath, "/v/a b.asf");
    // CR and LF each become one space, hence two here, and the "=" inside the name survives
    // because only the first one in a row separates key from value.
    EXPECT_STREQ(back.Files()[1]->m_szPath, "/v/c  d=e.asf");
    EXPECT_STREQ(back.Files()[2]->m_szPath, "/v/f.asf");
}

}  // namespace
