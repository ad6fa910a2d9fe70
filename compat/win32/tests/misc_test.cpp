// Processes and the shell, modules, folders, the clipboard and registered messages.
#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "compat/win32/process_args.h"
#include "compat/win32/tests/test_support.h"

namespace {

// A file that cannot be opened reads as an empty string, so the polling loops below can call this
// before the started program has created its output.
std::string Slurp(const std::string& path) {
    std::ifstream in(path);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST(Process, CommandLinesSplitTheWindowsWay) {
    struct Case {
        const char* line;
        std::vector<std::string> args;
    };
    // In the doubled-quote row the first quote opens a quoted stretch, each inner pair yields one
    // literal quote without ending it, and the last quote closes it, giving the single argument
    // say "hi". A line of blanks gives an empty vector, not one empty argument.
    const Case cases[] = {
        {"a b\tc", {"a", "b", "c"}},
        {"\"C:\\Program Files\\x.exe\" -f \"two words\"", {"C:\\Program Files\\x.exe", "-f", "two words"}},
        {"a\\\\\\\"b", {"a\\\"b"}},         // 3 backslashes + quote: one backslash, a quote
        {"\"a\\\\\" b", {"a\\", "b"}},      // 2 backslashes + quote: one backslash, quote ends
        {"a\\b c\\\\", {"a\\b", "c\\\\"}},  // backslashes without a quote stay
        {"\"say \"\"hi\"\"\"", {"say \"hi\""}},
        {"x;rm -rf /", {"x;rm", "-rf", "/"}},  // no shell: these are plain words
        {"  ", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(corvane::win32::SplitCommandLine(c.line), c.args) << c.line;
}

TEST(Process, JoinedArgumentsSplitBackToThemselves) {
    // These arguments are the ones that break naive quoting: blanks and tabs, embedded quotes,
    // backslashes at the end of an argument, and an empty last argument, which vanishes unless it
    // is written as a pair of quotes.
    const std::vector<std::vector<std::string>> cases = {
        {"xdg-open", "/home/op/My Pictures"},
        {"recplayer", "/rec/a \"quoted\" name.vxr"},
        {"p", "C:\\dir\\", "trailing\\\\", "a\\\"b", ""},
        {"p", "tab\there", "x;rm -rf /", "$HOME"},
    };
    for (const auto& args : cases) {
        const std::string line = corvane::win32::JoinCommandLine(args);
        EXPECT_EQ(corvane::win32::SplitCommandLine(line), args) << line;
    }
    // The round trip would also pass if every argument were quoted, so this pins the exact text:
    // only the argument with a blank gets quotes.
    EXPECT_EQ(corvane::win32::JoinCommandLine({"a", "b c"}), "a \"b c\"");
}

TEST(Process, CreateProcessPassesArgumentsAndTheExitCode) {
    win32test::TempDir dir;
    std::string out = dir.File("args.txt");
    // The program and output paths are quoted because either may contain blanks. The last word
    // must arrive as written: a shell on the way would expand $HOME and end the command at the
    // semicolon.
    std::string cmd = std::string("\"") + WIN32_MAPPING_PEER + "\" args \"" + out + "\" one \"two words\" $HOME;x";
    PROCESS_INFORMATION pi{};
    ASSERT_TRUE(
        CreateProcessA(nullptr, cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, dir.Path().c_str(), nullptr, &pi));
    // The wait comes first because GetExitCodeProcess does not block, and the output file is
    // complete only once the program has ended.
    EXPECT_EQ(WaitForSingleObject(pi.hProcess, 30000), DWORD(WAIT_OBJECT_0));
    DWORD code = 0;
    GetExitCodeProcess(pi.hProcess, &code);
    EXPECT_EQ(code, 7u);
    EXPECT_EQ(Slurp(out), "one\ntwo words\n$HOME;x\n");
    CloseHandle(pi.hProcess);
    CloseHandle(pi.hThread);

    // CreateProcessA takes a writable command line, hence a char array here and not a string
    // literal.
    char missing[] = "no-such-program-here --x";
    EXPECT_FALSE(CreateProcessA(nullptr, missing, nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr, &pi));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_NOT_FOUND));

    char sleeper[] = "sleep 30";
    ASSERT_TRUE(CreateProcessA(nullptr, sleeper, nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr, &pi));
    // Ten milliseconds against a thirty second sleep must time out, and until the program ends its
    // exit code reads as STILL_ACTIVE.
    EXPECT_EQ(WaitForSingleObject(pi.hProcess, 10), DWORD(WAIT_TIMEOUT));
    GetExitCodeProcess(pi.hProcess, &code);
    EXPECT_EQ(code, DWORD(STILL_ACTIVE));
    EXPECT_TRUE(TerminateProcess(pi.hProcess, 42));
    // Termination may finish after TerminateProcess returns, so the exit code is read only after
    // this wait. It must then be the 42 passed in, not a value derived from a signal.
    EXPECT_EQ(WaitForSingleObject(pi.hProcess, 30000), DWORD(WAIT_OBJECT_0));
    GetExitCodeProcess(pi.hProcess, &code);
    EXPECT_EQ(code, 42u);
    CloseHandle(pi.hProcess);
    CloseHandle(pi.hThread);
}

// A caller that holds SIGTERM back (for a watcher thread of its own) starts programs that
// still end on it.
TEST(Process, AStartedProgramDoesNotInheritTheSignalsTheCallerHoldsBack) {
    sigset_t stop, old;
    sigemptyset(&stop);
    sigaddset(&stop, SIGTERM);
    // A blocked signal mask survives both fork and exec, so without a reset in the start path the
    // new program would begin with SIGTERM blocked.
    ASSERT_EQ(pthread_sigmask(SIG_BLOCK, &stop, &old), 0);
    // The shell sends SIGTERM to itself. If the signal is blocked it stays pending and the shell
    // runs on to exit 3, so the exit code tells the two outcomes apart.
    char cmd[] = "sh -c \"kill -TERM $$; exit 3\"";
    PROCESS_INFORMATION pi{};
    const BOOL started = CreateProcessA(nullptr, cmd, nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr, &pi);
    // The old mask goes back before the assertion on the start, since a failing ASSERT returns at
    // once and would leave SIGTERM blocked in this thread for later tests.
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
    ASSERT_TRUE(started);
    EXPECT_EQ(WaitForSingleObject(pi.hProcess, 30000), DWORD(WAIT_OBJECT_0));
    DWORD code = 0;
    GetExitCodeProcess(pi.hProcess, &code);
    // Death by a signal is reported the way shells do it, as 128 plus the signal number: 128 + 15
    // = 143 for SIGTERM.
    EXPECT_EQ(code, DWORD(128 + SIGTERM)) << "the program held SIGTERM back as its starter did";
    CloseHandle(pi.hProcess);
    CloseHandle(pi.hThread);
}

TEST(Process, ShellExecuteStartsProgramsWithArgumentVectors) {
    win32test::TempDir dir;
    std::string out = dir.File("shell.txt");
    std::string params = "args \"" + out + "\" \"a b\" `id`";
    HINSTANCE r = ShellExecuteA(nullptr, "open", WIN32_MAPPING_PEER, params.c_str(), nullptr, SW_SHOW);
    // The returned HINSTANCE is really a status number: values above 32 mean success, and lower
    // ones are error codes such as SE_ERR_FNF.
    EXPECT_GT(uintptr_t(r), 32u);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    const std::string expected = "a b\n`id`\n";
    // ShellExecuteA gives back no process handle to wait on, so the file is polled. Comparing
    // sizes keeps the loop going while only part of the 9 expected bytes is there, and the
    // deadline bounds it if the program never writes.
    while (Slurp(out).size() < expected.size() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(Slurp(out), expected);
    EXPECT_EQ(uintptr_t(ShellExecuteA(nullptr, "open", "/no/such/file.avi", nullptr, nullptr, SW_SHOW)),
              uintptr_t(SE_ERR_FNF));
    // The file exists by now, so the refusal comes from the verb and not from a missing file.
    EXPECT_EQ(uintptr_t(ShellExecuteA(nullptr, "print", out.c_str(), nullptr, nullptr, SW_SHOW)),
              uintptr_t(SE_ERR_NOASSOC));

    // "cmd /c program ..." runs the program itself; Explorer opens its folder parameter.
    std::string viaCmd = dir.File("cmd.txt");
    // The && would split the command if a shell saw it; here x&&y has to reach the program as one
    // argument.
    std::string cmdParams = std::string("/c \"") + WIN32_MAPPING_PEER + "\" args \"" + viaCmd + "\" x&&y";
    // The upper-case verb also checks that verbs match regardless of case.
    EXPECT_GT(uintptr_t(ShellExecuteA(nullptr, "OPEN", "cmd", cmdParams.c_str(), nullptr, SW_HIDE)), 32u);
    deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (Slurp(viaCmd).empty() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(Slurp(viaCmd), "x&&y\n");
    EXPECT_EQ(uintptr_t(ShellExecuteA(nullptr, "OPEN", "explorer.exe", "C:\\no\\such\\folder", nullptr, 2)),
              uintptr_t(SE_ERR_FNF));
}

TEST(Module, LibrariesLoadByTheirWindowsNames) {
    HMODULE z = LoadLibraryA("z.dll");  // found as libz.so
    ASSERT_NE(z, nullptr);
    using Version = const char* (*)();
    // GetProcAddress returns a generic function pointer, which must be cast to the real signature
    // before the call.
    auto version = reinterpret_cast<Version>(GetProcAddress(z, "zlibVersion"));
    ASSERT_NE(version, nullptr);
    EXPECT_NE(std::string(version()), "");
    EXPECT_EQ(GetProcAddress(z, "NoSuchExport"), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_PROC_NOT_FOUND));
    char path[4096];
    EXPECT_GT(GetModuleFileNameA(z, path, sizeof path), 0u);
    // A substring is searched for because the directory, and a version suffix after libz.so,
    // differ between systems.
    EXPECT_NE(std::string(path).find("libz.so"), std::string::npos);
    EXPECT_TRUE(FreeLibrary(z));
    EXPECT_EQ(LoadLibraryA("NoSuchLibrary.dll"), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_MOD_NOT_FOUND));

    // A null module stands for the running program itself.
    DWORD n = GetModuleFileNameA(nullptr, path, sizeof path);
    EXPECT_NE(std::string(path, n).find("win32_unit_tests"), std::string::npos);
    char tiny[4];
    // A result equal to the buffer size is therefore the sign of a cut path; a path that fits
    // returns a smaller number, its length without the terminator.
    EXPECT_EQ(GetModuleFileNameA(nullptr, tiny, sizeof tiny), 4u);  // cut, and the size returned
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INSUFFICIENT_BUFFER));
}

TEST(Folders, SystemAndProgramFoldersMapToTheDataFolder) {
    win32test::TempDir dir;
    // The folder is set first because the paths checked below are derived from it.
    corvane::win32::SetDataFolder(dir.Path());
    char buf[MAX_PATH];
    EXPECT_EQ(GetWindowsDirectoryA(buf, sizeof buf), dir.Path().string().size());
    EXPECT_EQ(std::string(buf), dir.Path());
    GetSystemDirectoryA(buf, sizeof buf);
    EXPECT_EQ(std::string(buf), dir.File("system"));
    EXPECT_TRUE(std::filesystem::is_directory(buf));
    // The two results count differently: on success the length leaves out the terminator, while a
    // buffer that is too small gets the length plus one, the size to allocate.
    EXPECT_EQ(GetSystemDirectoryA(buf, 3), dir.File("system").size() + 1);  // the size needed
    EXPECT_EQ(SHGetFolderPathA(nullptr, CSIDL_COMMON_APPDATA, nullptr, 0, buf), 0);
    EXPECT_EQ(std::string(buf), dir.File("common"));
    GetTempPathA(sizeof buf, buf);
    // The trailing slash lets callers append a file name directly.
    EXPECT_EQ(std::string(buf).back(), '/');
}

// The pictures and videos folders follow the desktop's user-dirs.dirs, then the variable,
// then the home folder's usual names.
TEST(Folders, PicturesAndVideosAreTheUsersDesktopFolders) {
    win32test::TempDir dir;
    const std::string home = dir.File("home"), config = dir.File("config"), shots = dir.File("shots");
    const std::string other = dir.File("other");
    std::filesystem::create_directories(config);
    // The values are copied into strings because the pointers from getenv may become invalid once
    // setenv changes the variables.
    const std::string oldHome = getenv("HOME") ? getenv("HOME") : "",
                      oldConfig = getenv("XDG_CONFIG_HOME") ? getenv("XDG_CONFIG_HOME") : "";
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    struct Case {
        std::string file;      // user-dirs.dirs, or empty for none
        const char* variable;  // XDG_PICTURES_DIR, or null
        std::string pictures;
    };
    // The rows fix the precedence. The file beats the variable (shots wins over /elsewhere), a
    // file without a pictures entry falls through to the variable, and an unusable entry with no
    // variable set ends at the home folder's Pictures. $HOMEX must not be taken for $HOME followed
    // by an X.
    const Case cases[] = {
        {"", nullptr, home + "/Pictures"},
        {"XDG_PICTURES_DIR=\"$HOME/Bilder\"\n", nullptr, home + "/Bilder"},
        {"# written by xdg-user-dirs-update\nXDG_PICTURES_DIR=\"" + shots + "\"\n", "/elsewhere", shots},
        {"XDG_PICTURES_DIR=\"relative\"\n", nullptr, home + "/Pictures"},  // not a form the file may hold
        {"XDG_DOWNLOAD_DIR=\"$HOME/dl\"\n", other.c_str(), other},
        {"XDG_PICTURES_DIR=\"$HOMEX/x\"\n", nullptr, home + "/Pictures"},
    };
    for (const Case& c : cases) {
        // Each case starts without the file, so an entry from the previous row cannot decide the
        // result.
        std::filesystem::remove(config + "/user-dirs.dirs");
        // The temporary stream is destroyed at the end of the statement, which flushes and closes
        // the file before the lookup reads it.
        if (!c.file.empty()) std::ofstream(config + "/user-dirs.dirs") << c.file;
        if (c.variable)
            setenv("XDG_PICTURES_DIR", c.variable, 1);
        else
            unsetenv("XDG_PICTURES_DIR");
        char buf[MAX_PATH] = {};
        ASSERT_EQ(SHGetFolderPathA(nullptr, CSIDL_MYPICTURES, nullptr, 0, buf), 0);
        EXPECT_EQ(std::string(buf), c.pictures) << c.file;
    }
    unsetenv("XDG_PICTURES_DIR");
    // Opening the stream truncates the file, leaving the videos entry as its only content.
    std::ofstream(config + "/user-dirs.dirs") << "XDG_VIDEOS_DIR=\"$HOME/Filme\"\n";
    char buf[MAX_PATH] = {};
    ASSERT_EQ(SHGetFolderPathA(nullptr, CSIDL_MYVIDEO, nullptr, 0, buf), 0);
    EXPECT_EQ(std::string(buf), home + "/Filme");
    setenv("HOME", oldHome.c_str(), 1);
    setenv("XDG_CONFIG_HOME", oldConfig.c_str(), 1);
}

TEST(Clipboard, TextRoundTrips) {
    ASSERT_TRUE(corvane::win32::SelectBackend("headless"));
    ASSERT_TRUE(OpenClipboard(nullptr));
    EXPECT_TRUE(EmptyClipboard());
    // The text needs 13 bytes, 12 characters and the terminator, so 16 are enough. Movable memory
    // is reached through GlobalLock, not by using the handle as a pointer.
    HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE, 16);
    strcpy(static_cast<char*>(GlobalLock(mem)), "192.168.1.20");
    GlobalUnlock(mem);
    // Once this succeeds the memory belongs to the clipboard, so the test neither frees nor
    // changes it afterwards.
    EXPECT_NE(SetClipboardData(CF_TEXT, mem), nullptr);
    EXPECT_TRUE(CloseClipboard());
    EXPECT_EQ(GetClipboardData(CF_TEXT), nullptr);  // only while open
    ASSERT_TRUE(OpenClipboard(nullptr));
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
    // This handle stays the clipboard's property: it is locked for reading and unlocked, but not
    // freed.
    HANDLE h = GetClipboardData(CF_TEXT);
    ASSERT_NE(h, nullptr);
    EXPECT_STREQ(static_cast<char*>(GlobalLock(h)), "192.168.1.20");
    GlobalUnlock(h);
    // Only CF_TEXT was set, and no Unicode form is made from it.
    EXPECT_EQ(GetClipboardData(CF_UNICODETEXT), nullptr);
    CloseClipboard();
}

TEST(Messages, RegisteredNamesAndRectangles) {
    UINT a = RegisterWindowMessageA("CorvaneRefresh");
    // Registered messages start at 0xC000, above the ranges for system and application messages.
    // Names match regardless of case, and an empty name yields 0, the failure value.
    EXPECT_GE(a, 0xC000u);
    EXPECT_EQ(RegisterWindowMessageA("corvanerefresh"), a);
    EXPECT_NE(RegisterWindowMessageA("Other"), a);
    EXPECT_EQ(RegisterWindowMessageA(""), 0u);
    RECT a1{0, 0, 10, 10}, b1{5, 5, 20, 20}, out{};
    EXPECT_TRUE(IntersectRect(&out, &a1, &b1));
    // The overlap takes the larger left edge, max(0, 5) = 5, and the smaller right edge, min(10,
    // 20) = 10.
    EXPECT_EQ(out.left, 5);
    EXPECT_EQ(out.right, 10);
    RECT far{30, 30, 40, 40};
    // Without an overlap the output is emptied, so the 5 to 10 result from the call before must
    // not remain in it.
    EXPECT_FALSE(IntersectRect(&out, &a1, &far));
    EXPECT_TRUE(IsRectEmpty(&out));
    EXPECT_TRUE(PtInRect(&a1, POINT{0, 0}));
    EXPECT_FALSE(PtInRect(&a1, POINT{10, 5}));  // right and bottom edges are outside
}

}  // namespace
