#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "synopsis/condenser/oa_files.h"
#include "synopsis/condenser/oa_records.h"
#include "testing/support/test_support.h"

using namespace condenser;

namespace {

std::string Slurp(const std::string& path) {
    std::ifstream f(path);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

}  // namespace

TEST(WorkFiles, DirInfoIsWrittenOnceAndReadBack) {
    corvane_test::CTempDir dir{"condenser_divm"};
    const std::string tmp = dir.Path().string() + "/";
    TOADirInfo first{3, 2, 77};
    OAWriteDirInfo(&first, tmp.c_str());
    TOADirInfo second{3, 4, 0};
    OAWriteDirInfo(&second, tmp.c_str());  // exists already: not overwritten
    TOADirInfo read{3, 0, 0};
    ASSERT_EQ(OAReadDirInfo(&read, tmp.c_str()), 1);
    EXPECT_EQ(read.l32DirStatus, 2);
    EXPECT_EQ(read.l32Word, 77);
    TOADirInfo none{4, 9, 9};
    EXPECT_EQ(OAReadDirInfo(&none, tmp.c_str()), 0);
    EXPECT_EQ(none.l32DirStatus, 9);  // left as it was
    EXPECT_EQ(std::filesystem::file_size(dir / "3_dirinfo.divm"), 12u);
}

TEST(WorkFiles, VideoIndexTimesAreSortedAndCounted) {
    corvane_test::CTempDir dir{"condenser_vidx"};
    TOAMemPool* pool = OACreateMemPool(MIN_MEMPOOL_SIZE, 8);
    TOAList* times = OAListCreate(pool);
    for (int64_t t : {40, 80, 80, 10, 60, 100, 10}) ASSERT_EQ(OAAddVideoIdxTime(times, t), 1);
    ASSERT_TRUE(OAWriteVideoIdxFile(dir.Path().c_str(), 2, times));
    EXPECT_EQ(
        Slurp(dir.File("2index.txt")),
        "time[10] RectNum[2]\ntime[40] RectNum[1]\ntime[60] RectNum[1]\ntime[80] RectNum[2]\ntime[100] RectNum[1]\n");
    EXPECT_EQ(OAListGetLength(times), 0);
    EXPECT_TRUE(OAWriteVideoIdxFile(dir.Path().c_str(), 5, times));  // empty: handled, no file
    EXPECT_FALSE(std::filesystem::exists(dir / "5index.txt"));
    OAAddVideoIdxTime(times, 1);
    EXPECT_FALSE(OAWriteVideoIdxFile("/nonexistent/folder", 1, times));
    OADestroyMemPool(pool);
}

TEST(WorkFiles, ListingsFindKindsWithOrWithoutTrailingSlash) {
    corvane_test::CTempDir dir{"condenser_list"};
    std::filesystem::create_directories(dir / "bf1");
    std::filesystem::create_directories(dir / "fd_x");
    std::ofstream(dir / "a.idx") << "x";
    std::ofstream(dir / "b.idxx") << "x";
    std::ofstream(dir / "c.IDX") << "x";
    TOAMemPool* pool = OACreateMemPool(MIN_MEMPOOL_SIZE, 8);
    TOAList* l = OAListCreate(pool);
    for (std::string p : {dir.Path().string(), dir.Path().string() + "/"}) {
        EXPECT_EQ(OAGetSubDirList(p.c_str(), l, 0), 0);
        EXPECT_EQ(OAListGetLength(l), 2);
        EXPECT_EQ(OAGetDirSpecDocList(p.c_str(), "idx", l, 0), 0);
        ASSERT_EQ(OAListGetLength(l), 1);
        EXPECT_EQ(std::string(static_cast<char*>(OAListAt(l, 0))), (dir / "a.idx").string());
        char one[255];
        ASSERT_TRUE(OAGetSingleSpecDoc(p.c_str(), "idx", one, sizeof one));
        EXPECT_EQ(std::string(one), (dir / "a.idx").string());
    }
    EXPECT_EQ(OAGetSubDirList((dir / "bf1").c_str(), l, 0), OA_E_NO_SUBDIR);
    EXPECT_EQ(OAGetDirSpecDocList(dir.Path().c_str(), "dat", l, 0), OA_E_NO_FILE_KIND);
    EXPECT_EQ(OAGetSubDirList("/nonexistent/folder", l, 0), OA_E_LIST_DIR);
    EXPECT_EQ(OAGetSubDirList(dir.Path().c_str(), l, 1), 0);  // stops at the maximum
    EXPECT_EQ(OAListGetLength(l), 1);
    // Each listing logs under its own name.
    const struct {
        int32_t (*list)(TOAList*, const char*);
        const char* module;
        const char* line;
    } logged[] = {
        {[](TOAList* t, const char* d) { return OAGetSubDirList(d, t, 0); }, "oa_manage_file(",
         "OAGetSubDirList: Wrong File path[/nonexistent/folder]\n"},
        {[](TOAList* t, const char* d) { return OAGetDirSpecDocList(d, "idx", t, 0); }, "oa_manage_file(",
         "OAGetDirSpecDocList: Wrong File path[/nonexistent/folder]\n"},
        {[](TOAList*, const char* d) {
             char one[255];
             return OAGetSingleSpecDoc(d, "fgvm", one, sizeof one) ? 0 : OA_E_LIST_DIR;
         },
         "oa_synop_common(", "OAGetSingleSpecDoc: Wrong File path[/nonexistent/folder/]\n"},
    };
    for (const auto& c : logged) {
        testing::internal::CaptureStdout();
        EXPECT_EQ(c.list(l, "/nonexistent/folder"), OA_E_LIST_DIR);
        fflush(stdout);
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_NE(out.find(c.line), std::string::npos) << c.line;
        EXPECT_NE(out.find(c.module), std::string::npos) << out;
    }
    OADestroyMemPool(pool);
}

// The session's temporary folder: what it holds is removed, nested folders first, a link
// only as itself; an unusable path tells why and removes nothing.
TEST(WorkFiles, TheTemporaryFolderIsEmptiedWithoutFollowingLinks) {
    namespace fs = std::filesystem;
    corvane_test::CTempDir dir{"condenser_tmpdir"};
    const fs::path tmp = dir.Path() / "session", outside = dir.Path() / "outside";
    fs::create_directories(tmp / "0" / "deep");
    fs::create_directories(outside);
    std::ofstream(tmp / "0" / "sg0.fgvm") << "x";
    std::ofstream(tmp / "0" / "deep" / "f") << "x";
    std::ofstream(outside / "kept") << "x";
    fs::create_directory_symlink(outside, tmp / "link");

    testing::internal::CaptureStdout();
    EXPECT_FALSE(OAIsDirEmpty(outside.c_str()));
    EXPECT_FALSE(OAIsDirEmpty(nullptr));
    EXPECT_FALSE(OAIsDirEmpty((dir.Path() / "missing").c_str()));
    EXPECT_FALSE(OAIsDirEmpty((tmp / "link").c_str()));  // not listed through the link
    EXPECT_FALSE(OAIsDirEmpty(tmp.c_str()));
    OARemoveDirContents(tmp.c_str());
    EXPECT_TRUE(OAIsDirEmpty(tmp.c_str()));
    OARemoveDirContents((dir.Path() / "missing").c_str());
    OARemoveDirContents((outside / "kept").c_str());
    fflush(stdout);
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(fs::exists(tmp));
    EXPECT_TRUE(fs::exists(outside / "kept"));
    for (const char* line : {"/OAIsDirEmpty: Input address = null !", "does not exsit!", "link] error!",
                             "Path is invalid.\n", "Given path is not a directory, the directory is not empty"})
        EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;
    EXPECT_NE(log.find("oa_file_windows("), std::string::npos) << log;
}
