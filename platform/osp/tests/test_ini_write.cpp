// Writing settings: replace, insert, append, delete, and a rewrite that cannot lose the file.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <string>

#include "platform/osp/osp.h"
#include "platform/osp/tests/test_ini_fixture.h"

namespace {

using osp::test::IniFileTest;

// Checks what setting and deleting keys does to the bytes of an ini file. Most tests write a file
// through the fixture, change one key and compare the whole file, so spacing, line endings and
// untouched lines count too. Later tests cover how the change reaches the disk: file mode,
// symbolic links, a write that fails midway and the in-place path. kBase mixes "Ip = " with
// "Port=" to show that only the changed line is reformatted.
const std::string kBase = "; camera list\r\n[Net]\r\nIp = 10.0.0.1\r\nPort=2505\r\n\r\n[Log]\r\nLevel=3\r\n";

struct WriteCase {
    const char* name;
    const char* section;
    const char* key;
    const char* value;  // null: delete
    BOOL32 result;
    std::string after;  // the whole file afterwards
};

TEST_F(IniFileTest, WritesGiveTheseBytes) {
    // Keys match without regard to case, but a replaced line takes the caller's spelling:
    // Port=2505 becomes PORT = 8000. A new key goes right under its header when another section
    // follows, and after the last line when its section ends the file. Deleting in a missing
    // section returns 0 and still appends that section's header.
    const WriteCase cases[] = {
        {"replace in place", "net", "PORT", "8000", 1,
         "; camera list\r\n[Net]\r\nIp = 10.0.0.1\r\nPORT = 8000\r\n\r\n[Log]\r\nLevel=3\r\n"},
        {"new key before the next section", "Net", "User", "admin", 1,
         "; camera list\r\n[Net]\r\nUser = admin\r\nIp = 10.0.0.1\r\nPort=2505\r\n\r\n[Log]\r\nLevel=3\r\n"},
        {"new key in the last section", "Log", "File", "a.log", 1, kBase + "File = a.log\r\n"},
        {"new section", "Video", "Fps", "25", 1, kBase + "\r\n[Video]\r\nFps = 25\r\n"},
        {"value kept literally", "Log", " Path ", " C:\\x = y ", 1, kBase + " Path  =  C:\\x = y \r\n"},
        {"delete", "Net", "Ip", nullptr, 1, "; camera list\r\n[Net]\r\nPort=2505\r\n\r\n[Log]\r\nLevel=3\r\n"},
        {"delete a missing key", "Net", "None", nullptr, 0, kBase},
        {"delete in a missing section", "Gone", "Key", nullptr, 0, kBase + "\r\n[Gone]\r\n"},
        {"shorter value", "Net", "Ip", "1", 1,
         "; camera list\r\n[Net]\r\nIp = 1\r\nPort=2505\r\n\r\n[Log]\r\nLevel=3\r\n"},
    };
    for (const WriteCase& c : cases) {
        const std::string path = Write("w.ini", kBase);
        EXPECT_EQ(SetRegKeyString(path.c_str(), c.section, c.key, c.value), c.result) << c.name;
        EXPECT_EQ(Read(path), c.after) << c.name;
        EXPECT_EQ(Entries(), 1u) << c.name << ": a temporary file was left behind";
    }
}

TEST_F(IniFileTest, DeletingTheOnlyKeyShortensTheFileByThatLine) {
    const std::string path = Write("d.ini", "[A]\r\nOnly = 1\r\n[B]\r\nx=2\r\n");
    EXPECT_EQ(DeleteRegKey(path.c_str(), "A", "only"), 1);
    EXPECT_EQ(Read(path), "[A]\r\n[B]\r\nx=2\r\n");
    // The second delete finds nothing: it returns 0 and leaves the bytes alone, the now empty [A]
    // included.
    EXPECT_EQ(DeleteRegKey(path.c_str(), "A", "only"), 0);
    EXPECT_EQ(Read(path), "[A]\r\n[B]\r\nx=2\r\n");
}

TEST_F(IniFileTest, AppendedLineStartsOnALineOfItsOwn) {
    // The last line has no line break, so the writer must add one first, or the result would read
    // x=1y = -5. The added break is CRLF even though this file uses LF.
    const std::string path = Write("n.ini", "[A]\nx=1");
    EXPECT_EQ(SetRegKeyInt(path.c_str(), "A", "y", -5), 1);
    EXPECT_EQ(Read(path), "[A]\nx=1\r\ny = -5\r\n");
    s32 y = 0;
    EXPECT_EQ(GetRegKeyInt(path.c_str(), "A", "Y", 0, &y), 1);
    EXPECT_EQ(y, -5);

    const std::string header = Write("h.ini", "[A]");
    EXPECT_EQ(SetRegKeyString(header.c_str(), "A", "k", "v"), 1);
    EXPECT_EQ(Read(header), "[A]\r\nk = v\r\n");
}

TEST_F(IniFileTest, WritesNeverCreateAFile) {
    const std::string path = dir() + "/missing.ini";
    EXPECT_EQ(SetRegKeyString(path.c_str(), "A", "k", "v"), 0);
    EXPECT_EQ(SetRegKeyInt(path.c_str(), "A", "k", 1), 0);
    // Zero entries also rules out a stray temporary file, not just missing.ini.
    EXPECT_EQ(Entries(), 0u);
}

TEST_F(IniFileTest, RoundTripOfManyKeys) {
    const std::string path = Write("r.ini", "");
    for (int i = 0; i < 20; ++i) {
        // The first two writes also create the sections Even and Odd. From i = 2 on, Even keys go
        // into a section that has another one after it.
        ASSERT_EQ(SetRegKeyInt(path.c_str(), i % 2 ? "Odd" : "Even", ("k" + std::to_string(i)).c_str(), i), 1);
    }
    for (int i = 0; i < 20; ++i) {
        // The stored numbers are 0 to 19, so a -1 left in place cannot pass for a value that was
        // found.
        s32 v = -1;
        EXPECT_EQ(GetRegKeyInt(path.c_str(), i % 2 ? "odd" : "even", ("K" + std::to_string(i)).c_str(), -1, &v), 1);
        EXPECT_EQ(v, i);
    }
}

// The new contents replace the file by a rename: a reader holding the old file sees it whole,
// and the file keeps its permission bits.
TEST_F(IniFileTest, RewriteReplacesTheFileAndKeepsItsMode) {
    const std::string path = Write("m.ini", kBase);
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    // Opened before the write, this descriptor stays bound to the old inode. After an in-place
    // rewrite the pread below would return the new bytes.
    const int old = ::open(path.c_str(), O_RDONLY);
    ASSERT_GE(old, 0);
    EXPECT_EQ(SetRegKeyString(path.c_str(), "Net", "Port", "1"), 1);

    std::string before(kBase.size() + 16, '\0');
    before.resize(static_cast<size_t>(::pread(old, before.data(), before.size(), 0)));
    ::close(old);
    EXPECT_EQ(before, kBase);
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
}

TEST_F(IniFileTest, RewriteThroughASymbolicLinkUpdatesItsTarget) {
    const std::string target = Write("real.ini", kBase);
    const std::string link = dir() + "/link.ini";
    ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0);
    EXPECT_EQ(SetRegKeyString(link.c_str(), "Log", "Level", "5"), 1);
    struct stat info {};
    // A rename onto the link's own name would turn it into a plain file. lstat looks at the link
    // itself and so tells the two apart.
    ASSERT_EQ(::lstat(link.c_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode));
    char buf[8];
    EXPECT_EQ(GetRegKeyString(target.c_str(), "Log", "Level", nullptr, buf, sizeof buf), 1);
    EXPECT_STREQ(buf, "5");
}

// A rewrite that stops midway (here: the file-size limit makes writing fail after 4 KiB)
// leaves the settings file exactly as it was.
TEST_F(IniFileTest, InterruptedRewriteLosesNoSettings) {
    std::string big = "[A]\r\n";
    // The text comes to 12,695 bytes, so a rewrite has to run into the 4096-byte limit set below.
    for (int i = 0; i < 800; ++i) big += "key" + std::to_string(i) + " = value\r\n";
    const std::string path = Write("big.ini", big);
    ASSERT_GT(big.size(), 8192u);

    // The limit applies to a whole process, and an ordinary process cannot raise a lowered hard
    // limit again, so a child takes it.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // With SIGXFSZ ignored, a write past the limit fails with an error instead of killing the
    // child. Exit code 0 means that SetRegKeyString returned 0, the expected failure.
    if (child == 0) {
        ::signal(SIGXFSZ, SIG_IGN);
        const struct rlimit limit { 4096, 4096 };
        ::setrlimit(RLIMIT_FSIZE, &limit);
        ::_exit(SetRegKeyString(path.c_str(), "A", "key0", "changed") == 0 ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the failed rewrite reported success";
    EXPECT_EQ(Read(path), big);
    EXPECT_EQ(Entries(), 1u) << "a temporary file was left behind";
}

// Where no temporary file can be made beside the file (its name leaves no room for the
// temporary suffix), the change is written back in place.
TEST_F(IniFileTest, FallsBackToAnInPlaceRewrite) {
    // 250 + 4 = 254 characters, one below the usual limit of 255 for a file name.
    const std::string path = Write(std::string(250, 'f') + ".ini", kBase);
    EXPECT_EQ(SetRegKeyString(path.c_str(), "Net", "Ip", nullptr), 1);
    EXPECT_EQ(Read(path), "; camera list\r\n[Net]\r\nPort=2505\r\n\r\n[Log]\r\nLevel=3\r\n");
    EXPECT_EQ(Entries(), 1u);
}

}  // namespace
