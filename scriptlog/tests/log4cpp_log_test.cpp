/*
 * Runs the C logging functions on real files in a temporary directory, then checks the lines
 * written, the files and the state of the log4cpp objects behind the handles. The log4cpp registry
 * of categories is shared by the whole process and keyed by name, so each test that creates a log
 * uses names of its own. Files are read back while their logs are mostly still open, which means a
 * line has to reach the file during the print call.
 */
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <sys/stat.h>

#include <gtest/gtest.h>
#include <log4cpp/Category.hh>
#include <log4cpp/RollingFileAppender.hh>

#include "scriptlog/scriptlog.h"
#include "scriptlog/tests/scriptlog_test_support.h"

namespace {

using scriptlog_test::ReadFile;
using scriptlog_test::TempDir;

// A closing newline adds no empty entry: "a\nb\n" gives two lines and an empty text gives none, so
// the sizes can be compared with the number of print calls.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// "%d [%t] %c %p - %m": date and time, thread, category, priority, message.
std::regex LinePattern(const std::string& category, const std::string& priority, const std::string& message) {
    // The arguments go into the expression unescaped. Callers must escape dots and brackets
    // themselves, and may pass patterns such as \d+.
    return std::regex(R"(^\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2},\d{3} \[[^\]]+\] )" + category + " " + priority + " - " +
                      message + "$");
}

class Log4cppLog : public testing::Test {
protected:
    // Runs even when an ASSERT has ended the test early, and before m_dir is destroyed. A test
    // that creates one log repeatedly stores the same handle more than once, so Log4cpp_Clean must
    // bear a call for a log already ended through another copy.
    void TearDown() override {
        for (void*& log : m_logs) Log4cpp_Clean(&log);
    }
    // Hands the log over to TearDown. Tests that end a log themselves call Log4cpp_Create directly
    // instead.
    void* Create(const std::string& name, const std::filesystem::path& path) {
        void* log = Log4cpp_Create(name.c_str(), path.c_str());
        m_logs.push_back(log);
        return log;
    }
    TempDir m_dir;
    std::vector<void*> m_logs;
};

TEST_F(Log4cppLog, WritesDebugInfoAndErrorLinesInThePattern) {
    void* log = Create("lg_pattern", m_dir / "a.log");
    ASSERT_NE(log, nullptr);
    Log4cpp_print_debug(log, "a.cpp", "f", 12, "done");
    Log4cpp_print_info(log, "abc");
    // The %s must come out unchanged: message text is data, never a format string.
    Log4cpp_print_error(log, "b.cpp", "g", -3, "failed 100%s");
    std::vector<std::string> lines = Lines(ReadFile(m_dir / "a.log"));
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_TRUE(std::regex_match(lines[0], LinePattern("lg_pattern", "DEBUG", R"(a\.cpp:f\(\): 12 done)"))) << lines[0];
    // Info lines carry no file, function or number, but keep the space before the text, so two
    // spaces follow the dash.
    EXPECT_TRUE(std::regex_match(lines[1], LinePattern("lg_pattern", "INFO", " abc"))) << lines[1];
    EXPECT_TRUE(std::regex_match(lines[2], LinePattern("lg_pattern", "ERROR", R"(b\.cpp:g\(\): -3 failed 100%s)")))
        << lines[2];
}

TEST_F(Log4cppLog, HasTheFixedConfiguration) {
    // The mask decides the mode of a new file: with 077 the check for 0644 below would fail. It
    // belongs to the whole process, so it is put back at once.
    mode_t old = umask(022);
    void* log = Create("lg_config", m_dir / "c.log");
    umask(old);
    auto* category = static_cast<log4cpp::Category*>(log);
    EXPECT_FALSE(category->getAdditivity());
    // 700 is DEBUG in log4cpp, where a larger number means less urgent, so debug, info and error
    // lines all pass.
    EXPECT_EQ(category->getPriority(), 700);
    // The appender is registered under the category's own name. The cast gives null both for a
    // missing appender and for one of another kind.
    auto* appender = dynamic_cast<log4cpp::RollingFileAppender*>(category->getAppender("lg_config"));
    ASSERT_NE(appender, nullptr);
    EXPECT_EQ(appender->getMaxFileSize(), 10485760u);
    EXPECT_EQ(appender->getMaxBackupIndex(), 50u);
    struct stat st {};
    ASSERT_EQ(stat((m_dir / "c.log").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0644u);
}

TEST_F(Log4cppLog, AppendsToAnExistingFile) {
    scriptlog_test::WriteFile(m_dir / "old.log", "earlier line\n");
    void* log = Create("lg_append", m_dir / "old.log");
    Log4cpp_print_info(log, "new");
    std::vector<std::string> lines = Lines(ReadFile(m_dir / "old.log"));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "earlier line");
}

TEST_F(Log4cppLog, RollsOverAt10MiBIntoNumberedBackups) {
    void* log = Create("lg_roll", m_dir / "r.log");
    const std::string message(1000, 'm');
    // The messages alone make 11,000,000 bytes, above the limit of 10,485,760. With date, thread
    // and category added they stay well below twice the limit, so exactly one roll-over happens.
    constexpr int kLines = 11000;  // about 11 MB
    for (int i = 0; i < kLines; ++i) Log4cpp_print_info(log, message.c_str());
    // log4cpp numbers the backups with as many digits as the highest number (50) has.
    ASSERT_TRUE(std::filesystem::exists(m_dir / "r.log.01"));
    EXPECT_FALSE(std::filesystem::exists(m_dir / "r.log.02"));
    // A file is rolled only once it has reached the limit, so the backup is never smaller than
    // that.
    EXPECT_GE(std::filesystem::file_size(m_dir / "r.log.01"), 10485760u);
    EXPECT_LT(std::filesystem::file_size(m_dir / "r.log"), 10485760u);
    size_t total = Lines(ReadFile(m_dir / "r.log.01")).size() + Lines(ReadFile(m_dir / "r.log")).size();
    EXPECT_EQ(total, static_cast<size_t>(kLines));  // nothing lost at the roll-over
}

TEST_F(Log4cppLog, NullHandlesAndTextsAreSafe) {
    Log4cpp_print_debug(nullptr, "a.cpp", "f", 1, "x");
    Log4cpp_print_info(nullptr, "x");
    Log4cpp_print_error(nullptr, "a.cpp", "f", 1, "x");
    void* none = nullptr;
    Log4cpp_Clean(&none);
    Log4cpp_Clean(nullptr);
    EXPECT_EQ(Log4cpp_Create(nullptr, (m_dir / "n.log").c_str()), nullptr);
    EXPECT_EQ(Log4cpp_Create("lg_null", nullptr), nullptr);

    void* log = Create("lg_nulltext", m_dir / "t.log");
    // Null texts count as empty while the separators and the number stay, which leaves ":(): 5 "
    // as the message.
    Log4cpp_print_debug(log, nullptr, nullptr, 5, nullptr);
    Log4cpp_print_info(log, nullptr);
    std::vector<std::string> lines = Lines(ReadFile(m_dir / "t.log"));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_TRUE(lines[0].ends_with("DEBUG - :(): 5 ")) << lines[0];
    EXPECT_TRUE(lines[1].ends_with("INFO -  ")) << lines[1];
}

TEST_F(Log4cppLog, CleanNullsTheHandleAndASecondCleanDoesNothing) {
    void* log = Log4cpp_Create("lg_clean", (m_dir / "k.log").c_str());
    ASSERT_NE(log, nullptr);
    Log4cpp_print_info(log, "kept");
    Log4cpp_Clean(&log);
    EXPECT_EQ(log, nullptr);
    Log4cpp_Clean(&log);
    EXPECT_EQ(Lines(ReadFile(m_dir / "k.log")).size(), 1u);
}

// Ending one log leaves the others writing.
TEST_F(Log4cppLog, CleanEndsOnlyItsOwnLog) {
    void* first = Log4cpp_Create("lg_first", (m_dir / "1.log").c_str());
    void* second = Create("lg_second", m_dir / "2.log");
    Log4cpp_Clean(&first);
    Log4cpp_print_info(second, "still written");
    EXPECT_EQ(Lines(ReadFile(m_dir / "2.log")).size(), 1u);
    // The ended log's category has no file any more; writing through a kept copy of its
    // handle is harmless and reaches nothing.
    EXPECT_TRUE(log4cpp::Category::getInstance("lg_first").getAllAppenders().empty());
}

// Creating a log again gives it the new file: every line is written once.
TEST_F(Log4cppLog, CreatingTheSameLogTwiceWritesEachLineOnce) {
    // log4cpp keeps one category per name, so both calls give the same handle. The second call
    // moves the category to b.log before anything is written, and a.log stays empty.
    void* a = Create("lg_twice", m_dir / "a.log");
    void* b = Create("lg_twice", m_dir / "b.log");
    EXPECT_EQ(a, b);
    Log4cpp_print_info(b, "once");
    EXPECT_EQ(Lines(ReadFile(m_dir / "b.log")).size(), 1u);
    EXPECT_EQ(ReadFile(m_dir / "a.log"), "");

    void* c = Create("lg_twice", m_dir / "b.log");  // the same file again
    Log4cpp_print_info(c, "again once");
    // One line from before plus one new line. A second appender left on the same file would make
    // it three.
    EXPECT_EQ(Lines(ReadFile(m_dir / "b.log")).size(), 2u);
}

TEST_F(Log4cppLog, ConcurrentWritersProduceWholeLines) {
    void* log = Create("lg_threads", m_dir / "mt.log");
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        // The thread number is captured by value because the loop changes t while the threads run.
        threads.emplace_back([log, t] {
            for (int i = 0; i < 500; ++i) {
                Log4cpp_print_debug(log, "mt.cpp", "worker", t, ("line " + std::to_string(i)).c_str());
            }
        });
    }
    for (auto& thread : threads) thread.join();
    std::vector<std::string> lines = Lines(ReadFile(m_dir / "mt.log"));
    // Four threads with 500 lines each. Their order is left open; only the count and the form of
    // each line are checked.
    ASSERT_EQ(lines.size(), 2000u);
    std::regex pattern = LinePattern("lg_threads", "DEBUG", R"(mt\.cpp:worker\(\): [0-3] line \d+)");
    for (const auto& line : lines) ASSERT_TRUE(std::regex_match(line, pattern)) << line;
}

}  // namespace
