// Named file mappings shared by two processes, and named mutexes.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <thread>

#include "compat/win32/tests/test_support.h"

namespace {

std::string UniqueName(const char* what) {
    return std::string("Local\\corvane-test-") + what + "-" + std::to_string(getpid());
}

TEST(Mapping, TwoProcessesShareANamedMappingThatEndsWithTheLastHandle) {
    std::string name = UniqueName("map");
    HANDLE m = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 4096, name.c_str());
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_SUCCESS));
    auto* p = static_cast<char*>(MapViewOfFile(m, FILE_MAP_ALL_ACCESS, 0, 0, 0));
    ASSERT_NE(p, nullptr);
    strcpy(p, "hello from the parent");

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
    std::string shm = "/dev/shm/corvane." + std::to_string(getuid()) + ".map." + name.substr(6);
    EXPECT_FALSE(std::filesystem::exists(shm)) << shm;
}

TEST(Mapping, ViewsKeepTheMappingAndCheckTheirArguments) {
    std::string name = UniqueName("views");
    HANDLE m = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 200000, name.c_str());
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(MapViewOfFile(m, FILE_MAP_WRITE, 0, 100, 16), nullptr);       // not on 64 KiB
    EXPECT_EQ(MapViewOfFile(m, FILE_MAP_WRITE, 0, 196608, 8192), nullptr);  // past the end
    auto* tail = static_cast<char*>(MapViewOfFile(m, FILE_MAP_WRITE, 0, 65536, 16));
    ASSERT_NE(tail, nullptr);
    CloseHandle(m);  // the view keeps the object
    strcpy(tail, "still here");
    HANDLE again = OpenFileMappingA(FILE_MAP_READ, FALSE, name.c_str());
    ASSERT_NE(again, nullptr);
    auto* whole = static_cast<char*>(MapViewOfFile(again, FILE_MAP_READ, 0, 0, 0));
    EXPECT_STREQ(whole + 65536, "still here");
    UnmapViewOfFile(whole);
    CloseHandle(again);
    UnmapViewOfFile(tail);
    EXPECT_EQ(OpenFileMappingA(FILE_MAP_READ, FALSE, name.c_str()), nullptr);
    EXPECT_FALSE(UnmapViewOfFile(tail));
    EXPECT_EQ(CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 0, name.c_str()), nullptr);
}

TEST(Mapping, NamedMutexesAreSharedAndOwnedByOneThread) {
    std::string name = UniqueName("mutex");
    HANDLE a = CreateMutexA(nullptr, TRUE, name.c_str());
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_SUCCESS));
    HANDLE b = CreateMutexA(nullptr, TRUE, name.c_str());  // a second instance finds the first
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ALREADY_EXISTS));
    std::thread other([&] {
        EXPECT_EQ(WaitForSingleObject(b, 50), DWORD(WAIT_TIMEOUT));
        EXPECT_FALSE(ReleaseMutex(b));  // not the owner
    });
    other.join();
    EXPECT_EQ(WaitForSingleObject(a, 0), DWORD(WAIT_OBJECT_0));  // recursive for its owner
    EXPECT_TRUE(ReleaseMutex(a));
    EXPECT_TRUE(ReleaseMutex(a));
    std::thread taker([&] {
        EXPECT_EQ(WaitForSingleObject(b, 5000), DWORD(WAIT_OBJECT_0));
        EXPECT_TRUE(ReleaseMutex(b));
    });
    taker.join();
    CloseHandle(a);
    CloseHandle(b);
    EXPECT_EQ(OpenMutexA(SYNCHRONIZE, FALSE, name.c_str()), nullptr);
    EXPECT_EQ(WaitForSingleObject(a, 0), DWORD(WAIT_FAILED));
}

}  // namespace
