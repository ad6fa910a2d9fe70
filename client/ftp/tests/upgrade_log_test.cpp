// The upgrade's trace file: appending to an existing file, the line prefix, the cut of long
// messages, rotation past 1 MiB, reopening after a close, and concurrent writers.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "client/ftp/upgrade_log.h"
#include "nvrlink/core/debug/nclib_log.h"
#include "testing/support/test_support.h"

namespace {

// A missing file reads as an empty string, because the iterators of a stream that failed to open
// are already at the end.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class UpgradeLogTest : public ::testing::Test {
protected:
    // The logger's descriptor is process-wide and stays on the file it was opened for, so changing
    // the folder alone would not redirect the next line. The close makes that line open
    // "nclog.txt" in this test's folder.
    void SetUp() override {
        std::filesystem::create_directories(m_dir.Path());
        NcLibSetLogDir(m_dir.Path().c_str());
        NcUpgradeLogClose();
    }
    void TearDown() override {
        NcUpgradeLogClose();
        NcLibSetLogDir(getenv("CORVANE_TEST_LOG_DIR"));
    }
    std::string Current() const { return ReadAll(m_dir.File("nclog.txt")); }
    corvane_test::CTempDir m_dir{"upgradelog"};
};

TEST_F(UpgradeLogTest, AppendsPrefixedLinesAndReopensAfterClose) {
    // The temporary stream is closed at the end of this statement, so the ten bytes are in the
    // file before the logger opens it.
    std::ofstream(m_dir.File("nclog.txt")) << "0123456789";
    NcUpgradeLog("ftp %s:%d\n", "10.0.0.1", 2221);
    NcUpgradeLogClose();
    NcUpgradeLog("second\n");
    const std::string text = Current();
    ASSERT_EQ(text.substr(0, 10), "0123456789");
    // Date and time fields carry no leading zeros, hence one or two digits for each of them after
    // the year.
    const std::regex line(R"(\[Debug\][0-9]{4}-[1-9][0-9]?-[1-9][0-9]? [0-9]{1,2}:[0-9]{1,2}:[0-9]{1,2}  )");
    const std::string rest = text.substr(10);
    std::smatch m;
    ASSERT_TRUE(std::regex_search(rest, m, line));
    EXPECT_EQ(m.position(0), 0);
    // The match runs across the line break: the second prefix must follow the first message's own
    // newline, even with a close between the two.
    EXPECT_NE(rest.find("  ftp 10.0.0.1:2221\n[Debug]"), std::string::npos);
    EXPECT_EQ(rest.substr(rest.size() - 9), "  second\n");
}

TEST_F(UpgradeLogTest, LongMessagesAreCutAndLargeFilesRotated) {
    NcUpgradeLog("%s", std::string(6000, 'm').c_str());
    const std::string one = Current();
    // The prefix counts towards the limit too. The 6000 characters are first cut to 5119, then
    // prefix and message together are cut to 5119 again.
    EXPECT_EQ(one.size(), NC_UPGRADE_LOG_LINE);
    NcUpgradeLogClose();

    // Exactly the limit stays; one byte more moves to the older generation.
    std::ofstream(m_dir.File("nclog.txt"), std::ios::trunc) << std::string(NC_UPGRADE_LOG_LIMIT - 6, 'a');
    NcUpgradeLog("bbbbb\n");  // with its prefix the file grows past the limit
    EXPECT_FALSE(std::filesystem::exists(m_dir.File("nclog_temp.txt")));
    NcUpgradeLogClose();
    // The file is brought to exactly the limit, so "same" is still appended to it and takes it
    // over. Size is checked before a write, so it is "new" that triggers the rotation.
    std::filesystem::resize_file(m_dir.File("nclog.txt"), NC_UPGRADE_LOG_LIMIT);
    NcUpgradeLog("same\n");
    EXPECT_FALSE(std::filesystem::exists(m_dir.File("nclog_temp.txt")));
    NcUpgradeLog("new\n");
    ASSERT_TRUE(std::filesystem::exists(m_dir.File("nclog_temp.txt")));
    EXPECT_GT(std::filesystem::file_size(m_dir.File("nclog_temp.txt")), static_cast<uintmax_t>(NC_UPGRADE_LOG_LIMIT));
    const std::string fresh = Current();
    EXPECT_EQ(fresh.rfind("[Debug]", 0), 0u);
    EXPECT_EQ(fresh.substr(fresh.size() - 6), "  new\n");
}

TEST_F(UpgradeLogTest, ConcurrentWritersAcrossARotationKeepWholeLines) {
    // The file starts 999 bytes below the limit and a line takes 45 to 50 bytes, so the rotation
    // comes after some twenty lines, while the writers are running. All 800 lines stay under
    // 40,000 bytes, so no second rotation can replace the older file and lose lines from the
    // count.
    std::ofstream(m_dir.File("nclog.txt")) << std::string(NC_UPGRADE_LOG_LIMIT - 1000, 'a') << "\n";
    std::vector<std::thread> writers;
    for (int t = 0; t < 4; ++t)
        writers.emplace_back([t] {
            for (int i = 0; i < 200; ++i) NcUpgradeLog("writer %d line %03d end\n", t, i);
        });
    for (auto& w : writers) w.join();
    std::string all = ReadAll(m_dir.File("nclog_temp.txt")) + Current();
    const std::regex line(R"(\[Debug\][-0-9: ]+  writer [0-3] line [0-9]{3} end)");
    size_t lines = 0;
    for (std::sregex_iterator it(all.begin(), all.end(), line), end; it != end; ++it) ++lines;
    EXPECT_EQ(lines, 800u);
}

}  // namespace
