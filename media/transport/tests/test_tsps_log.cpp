// The PS reader's warning log files: three files of at most 4 MiB in "./tspslog", chosen at
// the first write of the process and stepped through when the current one is full.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <fstream>
#include <sstream>
#include <string>

#include "media/transport/tsps.h"
#include "media/transport/tsps_internal.h"

namespace {

constexpr long kLimit = 4194304;

long Size(const std::string& p) {
    struct stat st;
    return stat(p.c_str(), &st) == 0 ? static_cast<long>(st.st_size) : -1;
}
std::string Read(const std::string& p) {
    std::ifstream f(p);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}
void Grow(const std::string& p, long size) { ASSERT_EQ(truncate(p.c_str(), size), 0) << p; }
void Touch(const std::string& p, long size) {
    std::ofstream(p).put('x');
    Grow(p, size);
}

TEST(TspsLog, FilesAreChosenAndRotatedAtTheLimit) {
    char dir[] = "/tmp/tspslog-test-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    char old[PATH_MAX];
    ASSERT_NE(getcwd(old, sizeof old), nullptr);
    ASSERT_EQ(chdir(dir), 0);
    const std::string f[3] = {"tspslog/tspslog0.log", "tspslog/tspslog1.log", "tspslog/tspslog2.log"};

    // Switched off: nothing is written and no folder made.
    tsps::WarnLog("quiet\n");
    EXPECT_EQ(Size("tspslog"), -1);

    // All three full at the first write: file 0 starts again and file 1 goes.
    ASSERT_EQ(mkdir("tspslog", 0755), 0);
    for (const auto& p : f) Touch(p, kLimit + 10);
    tspslog(1);
    tsps::WarnLog("Warning!!! first %d\n", 1);
    EXPECT_EQ(Size(f[1]), -1);
    EXPECT_EQ(Size(f[2]), kLimit + 10);
    std::string text = Read(f[0]);
    // "[yyyy-mm-dd hh:mm:ss] : " (the minute is space-padded), then the message.
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, sec = 0, used = 0;
    ASSERT_EQ(sscanf(text.c_str(), "[%4d-%2d-%2d %2d:%2d:%2d] : %n", &y, &mo, &d, &h, &mi, &sec, &used), 6) << text;
    EXPECT_EQ(text[5], '-');
    EXPECT_EQ(text[20], ']');
    EXPECT_EQ(text.substr(static_cast<size_t>(used)), "Warning!!! first 1\n");
    EXPECT_GE(y, 2000);

    // Appended while below the limit; a file of exactly the limit is still appended to.
    tsps::WarnLog("second\n");
    EXPECT_NE(Read(f[0]).find("first 1\n["), std::string::npos);
    Grow(f[0], kLimit);
    tsps::WarnLog("third\n");
    EXPECT_EQ(Size(f[1]), -1);

    // Above the limit: the next file is started and the one after it deleted.
    Grow(f[0], kLimit + 1);
    tsps::WarnLog("fourth\n");
    EXPECT_EQ(Size(f[0]), kLimit + 1);
    EXPECT_EQ(Size(f[2]), -1);
    EXPECT_NE(Read(f[1]).find("] : fourth\n"), std::string::npos);
    EXPECT_EQ(Read(f[1]).find("third"), std::string::npos);

    // Wrapping from file 2 back to file 0.
    Grow(f[1], kLimit + 1);
    tsps::WarnLog("fifth\n");
    Grow(f[2], kLimit + 1);
    tsps::WarnLog("sixth\n");
    EXPECT_EQ(Size(f[1]), -1);
    EXPECT_NE(Read(f[0]).find("] : sixth\n"), std::string::npos);
    EXPECT_LT(Size(f[0]), 100);

    tspslog(0);
    ASSERT_EQ(chdir(old), 0);
    std::string cleanup = std::string("rm -rf '") + dir + "'";
    EXPECT_EQ(system(cleanup.c_str()), 0);
}

}  // namespace
