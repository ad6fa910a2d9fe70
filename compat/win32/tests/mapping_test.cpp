// Named file mappings shared by two processes, and named mutexes.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <thread>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "compat/win32/tests/test_support.h"

namespace {

// The process id keeps test processes that run at the same time apart, since these names are
// visible across processes. The prefix before the backslash, with it, is six characters long,
// which the shared-memory path check below relies on.
std::string UniqueName(const char* what) {
    return std::string("Local\\corvane-test-") + what + "-" + std::to_string(getpid());
}

// The two processes talk through fixed places in the mapping: the parent's text at 0, the peer's
// answer at 100 and the parent's go at 200.
TEST(Mapping, TwoProcessesShareANamedMappingThatEndsWithTheLastHandle) {
    std::string name = UniqueName("map");
    HANDLE m = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 4096, name.c_str());
    ASSERT_NE(m, nullptr);
    // A valid handle alone does not show that the mapping is new, because creating an existing
    // name succeeds too; the last error does.
    EXPECT_EQ(GetLastError(), DWORD(ERROR_SUCCESS));
    auto* p = static_cast<char*>(MapViewOfFile(m, FILE_MAP_ALL_ACCESS, 0, 0, 0));
    ASSERT_NE(p, nullptr);
    // Written before the peer starts, as the peer compares this text as soon as it has its view
    // and exits with 4 on a mismatch.
    strcpy(p, "hello from the parent");

    // CreateProcessA takes a writable command line, hence a string object and its data() rather
    // than a constant. The quotes keep a path with spaces in one argument.
    std::string cmd = std::string("\"") + WIN32_MAPPING_PEER + "\" map \"" + name + "\"";
    STARTUPINFOA si{};
    PROCESS_INFORMATION pi{};
    ASSERT_TRUE(CreateProcessA(nullptr, cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi));
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (strcmp(p + 100, "peer was here") != 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    EXPECT_STREQ(p + 100, "peer was here");

    // The parent lets go first; the peer still holds the mapping, so the name stays.
    HANDLE second = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 4096, name.c_str());
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ALREADY_EXISTS));
    CloseHandle(second);
    // The go has to be written before the view is unmapped, since p is unusable afterwards.
    // Without it the peer gives up after its own 30 seconds and exits with 5.
    p[200] = 'g';
    EXPECT_TRUE(UnmapViewOfFile(p));
    EXPECT_TRUE(CloseHandle(m));
    EXPECT_FALSE(CloseHandle(m));
    EXPECT_EQ(WaitForSingleObject(pi.hProcess, 30000), DWORD(WAIT_OBJECT_0));
    DWORD code = 99;
    EXPECT_TRUE(GetExitCodeProcess(pi.hProcess, &code));
    EXPECT_EQ(code, 0u);
    CloseHandle(pi.hProcess);
    CloseHandle(pi.hThread);

    EXPECT_EQ(OpenFileMappingA(FILE_MAP_READ, FALSE, name.c_str()), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_NOT_FOUND));
    // Dropping the six-character prefix leaves the part that names the backing file, so a name
    // ending in corvane-test-map-42 is looked for as map.corvane-test-map-42 after the user id.
    std::string shm = "/dev/shm/corvane." + std::to_string(getuid()) + ".map." + name.substr(6);
    EXPECT_FALSE(std::filesystem::exists(shm)) << shm;
}

TEST(Mapping, ViewsKeepTheMappingAndCheckTheirArguments) {
    std::string name = UniqueName("views");
    // The size is chosen for the offsets below: 196608 is three times 65536 and so aligned, but
    // leaves just 3392 of the 200000 bytes, too few for a view of 8192.
    HANDLE m = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 200000, name.c_str());
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(MapViewOfFile(m, FILE_MAP_WRITE, 0, 100, 16), nullptr);       // not on 64 KiB
    EXPECT_EQ(MapViewOfFile(m, FILE_MAP_WRITE, 0, 196608, 8192), nullptr);  // past the end
    auto* tail = static_cast<char*>(MapViewOfFile(m, FILE_MAP_WRITE, 0, 65536, 16));
    ASSERT_NE(tail, nullptr);
    CloseHandle(m);  // the view keeps the object
    strcpy(tail, "still here");
    // The creating handle is closed by now, so the open succeeds only because the tail view still
    // keeps the name alive.
    HANDLE again = OpenFileMappingA(FILE_MAP_READ, FALSE, name.c_str());
    ASSERT_NE(again, nullptr);
    // A length of zero maps everything from the offset on, which makes the text at 65536 reachable
    // from the start of this view.
    auto* whole = static_cast<char*>(MapViewOfFile(again, FILE_MAP_READ, 0, 0, 0));
    EXPECT_STREQ(whole + 65536, "still here");
    UnmapViewOfFile(whole);
    CloseHandle(again);
    UnmapViewOfFile(tail);
    EXPECT_EQ(OpenFileMappingA(FILE_MAP_READ, FALSE, name.c_str()), nullptr);
    EXPECT_FALSE(UnmapViewOfFile(tail));
    // With no file behind the mapping there is nothing to take a size from, so a size of zero is
    // refused.
    EXPECT_EQ(CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 0, name.c_str()), nullptr);
}

TEST(Mapping, NamedMutexesAreSharedAndOwnedByOneThread) {
    std::string name = UniqueName("mutex");
    HANDLE a = CreateMutexA(nullptr, TRUE, name.c_str());
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_SUCCESS));
    HANDLE b = CreateMutexA(nullptr, TRUE, name.c_str());  // a second instance finds the first
    ASSERT_NE(b, nullptr);
    // Asking for ownership of an existing mutex does not grant it. The count of releases below
    // depends on that: one for the first creation and one for the later wait.
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ALREADY_EXISTS));
    // This has to run on another thread, as the owner's own wait would succeed at once.
    std::thread other([&] {
        EXPECT_EQ(WaitForSingleObject(b, 50), DWORD(WAIT_TIMEOUT));
        EXPECT_FALSE(ReleaseMutex(b));  // not the owner
    });
    other.join();
    EXPECT_EQ(WaitForSingleObject(a, 0), DWORD(WAIT_OBJECT_0));  // recursive for its owner
    EXPECT_TRUE(ReleaseMutex(a));
    EXPECT_TRUE(ReleaseMutex(a));
    // The wait succeeds only if both earlier releases brought the mutex back to free. It is
    // released again before the thread ends, so nothing is left owned.
    std::thread taker([&] {
        EXPECT_EQ(WaitForSingleObject(b, 30000), DWORD(WAIT_OBJECT_0));
        EXPECT_TRUE(ReleaseMutex(b));
    });
    taker.join();
    CloseHandle(a);
    CloseHandle(b);
    EXPECT_EQ(OpenMutexA(SYNCHRONIZE, FALSE, name.c_str()), nullptr);
    EXPECT_EQ(WaitForSingleObject(a, 0), DWORD(WAIT_FAILED));
}

// A process killed while it holds a named object takes the object with it: the next process
// to create the name makes it afresh, and a mutex of that name is free to take.
TEST(Mapping, NamedObjectsOfAKilledProcessAreGoneWithIt) {
    for (const std::string kind : {"mutex", "map"}) {
        SCOPED_TRACE(kind);
        const std::string name = UniqueName(("killed-" + kind).c_str());
        // The pipe becomes the peer's standard output, so its "held" line tells the parent when
        // the object exists.
        int out[2];
        ASSERT_EQ(pipe(out), 0);
        const pid_t peer = fork();
        ASSERT_GE(peer, 0);
        if (peer == 0) {
            dup2(out[1], 1);
            execl(WIN32_MAPPING_PEER, WIN32_MAPPING_PEER, "hold", kind.c_str(), name.c_str(), nullptr);
            // Reached only if the exec failed; leaving this way keeps the forked copy from running
            // the test program's own exit work.
            _exit(127);
        }
        // With the parent's write end closed, a peer that dies early makes the read return 0
        // instead of blocking for good.
        close(out[1]);
        char said[8] = {};
        EXPECT_EQ(read(out[0], said, 4), 4);  // blocks until the peer holds the object
        close(out[0]);
        ASSERT_STREQ(said, "held");
        // Held by a live process, the name exists.
        HANDLE live = kind == "mutex" ? OpenMutexA(SYNCHRONIZE, FALSE, name.c_str())
                                      : OpenFileMappingA(FILE_MAP_ALL_ACCESS, FALSE, name.c_str());
        ASSERT_NE(live, nullptr);
        if (kind == "mutex") {
            EXPECT_EQ(WaitForSingleObject(live, 0), DWORD(WAIT_TIMEOUT));
        }
        // Closed before the kill, because a handle in this process would itself keep the name
        // alive and spoil the checks below.
        CloseHandle(live);
        ASSERT_EQ(kill(peer, SIGKILL), 0);
        int status = 0;
        // Waiting for the peer makes sure it has really ended before the name is looked up again,
        // and collects its exit status.
        ASSERT_EQ(waitpid(peer, &status, 0), peer);
        // Gone with it: opened it is not found, created it is new.
        EXPECT_EQ(kind == "mutex" ? OpenMutexA(SYNCHRONIZE, FALSE, name.c_str())
                                  : OpenFileMappingA(FILE_MAP_ALL_ACCESS, FALSE, name.c_str()),
                  nullptr);
        HANDLE again = kind == "mutex"
                           ? CreateMutexA(nullptr, TRUE, name.c_str())
                           : CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 4096, name.c_str());
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(GetLastError(), DWORD(ERROR_SUCCESS));
        if (kind == "mutex") {
            EXPECT_TRUE(ReleaseMutex(again));  // created owned, so taken
        }
        CloseHandle(again);
    }
}

}  // namespace
