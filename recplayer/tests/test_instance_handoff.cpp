// A later start hands its path to the first instance's window on that window's thread, and
// a path the 260-byte record cannot hold whole is refused.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <future>

#include "compat/win32/win32.h"
#include "compat/win32/win32_automation.h"
#include "client/uikit/instance_handoff.h"
#include "recplayer/app/player_entry.h"

namespace {

// TakeProc gets no context argument, so the test publishes its first instance here. It points to a
// local of that test and is set before Serve hands over the window.
CInstanceHandoff* g_pFirst = nullptr;
std::string g_strTaken;
DWORD g_dwTakenOn = 0;

LRESULT CALLBACK TakeProc(HWND hwnd, UINT msg, WPARAM w, LPARAM l) {
    // Messages sent while the window is being created arrive before g_pFirst is set, so they must
    // not reach TakePath.
    if (msg != WM_PLAYER_OPENFILE) return DefWindowProcA(hwnd, msg, w, l);
    g_strTaken = g_pFirst->TakePath();
    g_dwTakenOn = GetCurrentThreadId();
    return 0;
}

TEST(InstanceHandoff, LaterStartHandsItsPathToTheWindowThread) {
    corvane::win32::SelectBackend("headless");
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = TakeProc;
    wc.lpszClassName = "HandoffTestWnd";
    RegisterClassExA(&wc);
    HWND wnd = CreateWindowExA(0, "HandoffTestWnd", "t", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    // The process id keeps test runs going on at the same time from meeting under one name.
    const std::string name = "handofftest-" + std::to_string(getpid());

    CInstanceHandoff first(name);
    ASSERT_TRUE(first.First());
    g_pFirst = &first;
    first.Serve(wnd);
    CInstanceHandoff later(name);
    EXPECT_FALSE(later.First());
    EXPECT_TRUE(later.Taken());
    EXPECT_FALSE(first.Taken());

    const std::string path = "/video/\xe4\xb8\xad b.zrt";
    // Sent from a second thread, so that this one, which owns the window, stays free to dispatch
    // the message that runs TakeProc. The 5 ms wait doubles as the pause between pumps.
    auto sent = std::async(std::launch::async, [&] { return later.HandOver(path); });
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (sent.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready &&
           std::chrono::steady_clock::now() < end) {
        MSG m;
        while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
    }
    ASSERT_TRUE(sent.get());
    EXPECT_EQ(g_strTaken, path);
    // The sender ran on another thread, so equal ids show that the path was taken by the window's
    // own thread.
    EXPECT_EQ(g_dwTakenOn, GetCurrentThreadId());
    // TakeProc already took the path, and a second take finds nothing.
    EXPECT_EQ(first.TakePath(), "");

    // 259 bytes fit with their ending zero; 260 do not, and nothing is sent.
    char record[kHandoffRecordSize];
    EXPECT_TRUE(MakeHandoffRecord(std::string(259, 'a'), record));
    EXPECT_EQ(record[259], '\0');
    EXPECT_FALSE(MakeHandoffRecord(std::string(260, 'a'), record));
    EXPECT_FALSE(later.HandOver(std::string(300, 'a')));
    DestroyWindow(wnd);
}

// A later start may run in another folder than the running player: what it hands over is
// absolute.
TEST(InstanceHandoff, HandedPathIsAbsolute) {
    const std::string cwd = std::filesystem::current_path().string();
    const std::string parent = std::filesystem::current_path().parent_path().string();
    // Outer blanks go while inner ones and a closing slash stay, and dot parts are resolved by
    // text: from /a/run, "../x/./b.zrt" becomes /a/x/b.zrt. Blank or null input gives an empty
    // path, not the current folder.
    const struct {
        const char* typed;
        std::string handed;
    } kCases[] = {
        {"a.asf", cwd + "/a.asf"},
        {"  a b.asf  ", cwd + "/a b.asf"},
        {"../x/./b.zrt", parent + "/x/b.zrt"},
        {"/video/c.asf", "/video/c.asf"},
        {"BKUP100_20231114221330-20231114222530-1_Gate/", cwd + "/BKUP100_20231114221330-20231114222530-1_Gate/"},
        {"   ", ""},
        {nullptr, ""},
    };
    for (const auto& c : kCases) EXPECT_EQ(HandoffPath(c.typed), c.handed) << (c.typed ? c.typed : "(none)");
}

}  // namespace
