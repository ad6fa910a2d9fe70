// Files, folders, searches, free space, events and threads.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <filesystem>

#include "compat/win32/tests/test_support.h"

namespace {

// One file runs through the whole test, so the steps lean on each other: the ten bytes written
// first are what the seek and the reads measure, and the closed file is then reopened, copied and
// renamed for the disposition and search checks.
TEST(File, ReadWriteSeekAndDispositions) {
    win32test::TempDir dir;
    std::string path = dir.File("data.bin");
    HANDLE f =
        CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(f, INVALID_HANDLE_VALUE);
    DWORD n = 0;
    ASSERT_TRUE(WriteFile(f, "0123456789", 10, &n, nullptr));
    EXPECT_EQ(n, 10u);
    EXPECT_EQ(GetFileSize(f, nullptr), 10u);
    // Four back from the end of ten bytes is offset 6, which is both the returned position and the
    // place where the next read starts.
    EXPECT_EQ(SetFilePointer(f, -4, nullptr, FILE_END), 6u);
    char buf[16] = {};
    ASSERT_TRUE(ReadFile(f, buf, sizeof buf, &n, nullptr));  // short read at the end succeeds
    EXPECT_EQ(n, 4u);
    EXPECT_STREQ(buf, "6789");
    // At the end of the file a read still succeeds and reports zero bytes, so a caller finds the
    // end by the count, not by a failure.
    ASSERT_TRUE(ReadFile(f, buf, sizeof buf, &n, nullptr));
    EXPECT_EQ(n, 0u);
    CloseHandle(f);

    EXPECT_EQ(CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_EXISTS));
    // Opening an existing file this way sets ERROR_ALREADY_EXISTS although it succeeds, so here
    // the last error tells which case happened and is no sign of failure.
    f = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS, 0, nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ALREADY_EXISTS));
    CloseHandle(f);
    EXPECT_EQ(CreateFileA(dir.File("none").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr),
              INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_NOT_FOUND));
    EXPECT_FALSE(ReadFile(INVALID_HANDLE_VALUE, buf, 1, &n, nullptr));

    // The last argument forbids overwriting, so the same call works once and is then refused. The
    // copy stays as the obstacle for the move that follows.
    EXPECT_TRUE(CopyFileA(path.c_str(), dir.File("copy.bin").c_str(), TRUE));
    EXPECT_FALSE(CopyFileA(path.c_str(), dir.File("copy.bin").c_str(), TRUE));
    EXPECT_FALSE(MoveFileA(path.c_str(), dir.File("copy.bin").c_str()));  // no replacing
    // The upper-case ending is there for the search below, which must match it and give the name
    // back in its own case.
    EXPECT_TRUE(MoveFileA(path.c_str(), dir.File("moved.BIN").c_str()));
    EXPECT_TRUE(CreateDirectoryA(dir.File("sub").c_str(), nullptr));
    EXPECT_FALSE(CreateDirectoryA(dir.File("sub").c_str(), nullptr));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ALREADY_EXISTS));
    EXPECT_EQ(GetFileAttributesA(dir.File("sub").c_str()) & FILE_ATTRIBUTE_DIRECTORY, DWORD(FILE_ATTRIBUTE_DIRECTORY));
    EXPECT_EQ(GetFileAttributesA(dir.File("gone").c_str()), INVALID_FILE_ATTRIBUTES);

    WIN32_FIND_DATAA fd;
    std::string pattern = dir.Path().string() + "\\*.bin";  // a Windows pattern, matched without case
    HANDLE find = FindFirstFileA(pattern.c_str(), &fd);
    ASSERT_NE(find, INVALID_HANDLE_VALUE);
    // The first match comes with the find handle itself, so it seeds the list before the loop adds
    // the rest.
    std::vector<std::string> names{fd.cFileName};
    while (FindNextFileA(find, &fd)) names.push_back(fd.cFileName);
    // FindNextFileA returns false both at the end and on an error; this code tells the two apart
    // and has to be read before FindClose can change it.
    EXPECT_EQ(GetLastError(), DWORD(ERROR_NO_MORE_FILES));
    EXPECT_TRUE(FindClose(find));
    EXPECT_EQ(names, (std::vector<std::string>{"copy.bin", "moved.BIN"}));
    // A search without a match fails at the first call with another code than a finished one, and
    // leaves no handle to close.
    EXPECT_EQ(FindFirstFileA((dir.Path().string() + "/*.avi").c_str(), &fd), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_NOT_FOUND));

    EXPECT_TRUE(DeleteFileA(dir.File("copy.bin").c_str()));
    EXPECT_FALSE(DeleteFileA(dir.File("copy.bin").c_str()));
    EXPECT_TRUE(RemoveDirectoryA(dir.File("sub").c_str()));

    ULARGE_INTEGER avail{}, total{};
    ASSERT_TRUE(GetDiskFreeSpaceExA(dir.Path().c_str(), &avail, &total, nullptr));
    EXPECT_GT(total.QuadPart, 0u);
    EXPECT_LE(avail.QuadPart, total.QuadPart);
    EXPECT_FALSE(GetDiskFreeSpaceExA("Q:", &avail, nullptr, nullptr));  // no drive letters here
}

TEST(Sync, EventsAndThreads) {
    HANDLE manual = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    // The second argument picks manual reset and the third the starting state, so this event
    // begins set while the manual one begins clear.
    HANDLE automatic = CreateEventA(nullptr, FALSE, TRUE, nullptr);
    EXPECT_EQ(WaitForSingleObject(manual, 0), DWORD(WAIT_TIMEOUT));
    EXPECT_EQ(WaitForSingleObject(automatic, 0), DWORD(WAIT_OBJECT_0));
    EXPECT_EQ(WaitForSingleObject(automatic, 0), DWORD(WAIT_TIMEOUT));  // it reset itself

    struct Job {
        HANDLE go;
        // Atomic because the new thread writes it while the test thread owns the job. The job
        // lives on the test's stack, so the thread must end before the test returns.
        std::atomic<int> ran{0};
    } job;
    job.go = manual;
    DWORD tid = 0;
    // The lambda captures nothing, as it has to become a plain function pointer; the job reaches
    // it through the void pointer instead.
    HANDLE t = CreateThread(
        nullptr, 0,
        [](LPVOID p) -> DWORD {
            auto* j = static_cast<Job*>(p);
            WaitForSingleObject(j->go, INFINITE);
            j->ran = 1;
            return 17;
        },
        &job, 0, &tid);
    ASSERT_NE(t, nullptr);
    EXPECT_NE(tid, 0u);
    EXPECT_NE(tid, GetCurrentThreadId());
    // The thread is held at the clear event, so this short wait must run out: a thread handle is
    // not signalled while its thread runs.
    EXPECT_EQ(WaitForSingleObject(t, 20), DWORD(WAIT_TIMEOUT));
    DWORD code = 0;
    EXPECT_TRUE(GetExitCodeThread(t, &code));
    EXPECT_EQ(code, DWORD(STILL_ACTIVE));
    SetEvent(manual);
    EXPECT_EQ(WaitForSingleObject(t, 20000), DWORD(WAIT_OBJECT_0));
    EXPECT_TRUE(GetExitCodeThread(t, &code));
    EXPECT_EQ(code, 17u);
    EXPECT_EQ(job.ran, 1);
    EXPECT_EQ(WaitForSingleObject(manual, 0), DWORD(WAIT_OBJECT_0));  // stays set
    ResetEvent(manual);
    EXPECT_EQ(WaitForSingleObject(manual, 0), DWORD(WAIT_TIMEOUT));
    EXPECT_EQ(CreateEventA(nullptr, TRUE, FALSE, "Named"), nullptr);
    CloseHandle(t);
    CloseHandle(manual);
    CloseHandle(automatic);
    OSVERSIONINFOA v{};
    v.dwOSVersionInfoSize = sizeof v;
    EXPECT_TRUE(GetVersionExA(&v));
    EXPECT_EQ(v.dwPlatformId, 2u);
}

// Network paths reach the folder their share is mapped to; every part is checked.
TEST(File, SharePathsMapToTheirFolderAndRefuseEscapes) {
    win32test::TempDir dir;
    const std::string share = dir.File("nvrshare");
    ASSERT_TRUE(CreateDirectoryA(share.c_str(), nullptr));
    // Entries are split by semicolons, each a host and share, then the folder. The first entry
    // points elsewhere, so the lookup has to pass it by to find the second.
    setenv("CORVANE_SHARES", ("other/x=/nonexistent;192.168.1.5/Faces=" + share).c_str(), 1);
    EXPECT_TRUE(CreateDirectoryA("\\\\192.168.1.5\\faces\\lib", nullptr));  // share names in any case
    HANDLE f = CreateFileA("\\\\192.168.1.5\\Faces\\lib\\a.jpg", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(f, INVALID_HANDLE_VALUE);
    DWORD n = 0;
    EXPECT_TRUE(WriteFile(f, "jpg", 3, &n, nullptr));
    CloseHandle(f);
    // Reading the file back through its real folder proves where the share path led.
    f = CreateFileA((share + "/lib/a.jpg").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(f, INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetFileSize(f, nullptr), 3u);
    CloseHandle(f);
    EXPECT_EQ(GetFileAttributesA("\\\\192.168.1.5\\Faces\\lib\\"), DWORD(FILE_ATTRIBUTE_DIRECTORY));
    // In turn: a step up out of the share, an empty part, a step up at the end, a host that has no
    // mapping, a host without a share, and an empty host.
    for (const char* refused : {"\\\\192.168.1.5\\Faces\\..\\x.jpg", "\\\\192.168.1.5\\Faces\\lib\\\\a.jpg",
                                "\\\\192.168.1.5\\Faces\\lib\\..", "\\\\192.168.1.6\\Faces\\lib\\a.jpg",
                                "\\\\192.168.1.5", "\\\\\\Faces\\a.jpg"}) {
        EXPECT_EQ(GetFileAttributesA(refused), INVALID_FILE_ATTRIBUTES) << refused;
        // The source exists, so a failure here can only come from the refused destination.
        EXPECT_FALSE(CopyFileA((share + "/lib/a.jpg").c_str(), refused, FALSE)) << refused;
    }
    // Had the first refused path been followed, its step up would have put x.jpg beside the share
    // folder.
    EXPECT_FALSE(std::filesystem::exists(dir.File("x.jpg")));
    // The environment belongs to the whole process, so a mapping left set would reach later tests.
    unsetenv("CORVANE_SHARES");
}

}  // namespace
