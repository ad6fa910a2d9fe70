// The single instance of the player across processes: the first start listens on a local
// socket of the user; a later start hands its path over as the 260-byte record and ends.
// The running main window gets WM_PLAYER_OPENFILE on its UI thread for each record.
#pragma once

#include <atomic>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

#include "compat/win32/win32_types.h"

constexpr UINT WM_PLAYER_OPENFILE = 3128;
constexpr size_t kHandoffRecordSize = 260;
// The local player's name; one player per user and X display.
constexpr char kPlayerInstanceName[] = "localplayer";

// The running local player's name on this display (a start on another X display, another
// session or a test's own server, is a first start there).
std::string PlayerInstanceName();

// The 260-byte record of a path, zero-filled; false for a path of 260 bytes or more, which
// the record cannot hold whole.
bool MakeHandoffRecord(const std::string& path, char (&record)[kHandoffRecordSize]);

class CInstanceHandoff {
public:
    // `name` tells programs apart (the player's is "localplayer").
    explicit CInstanceHandoff(std::string name);
    ~CInstanceHandoff();
    CInstanceHandoff(const CInstanceHandoff&) = delete;
    CInstanceHandoff& operator=(const CInstanceHandoff&) = delete;

    // True when this process took the name: it is the first instance.
    bool First() const { return m_nListen >= 0; }
    // True when a running player holds the name (a socket that could not be made at all
    // leaves this process to run as the first instance without hand-offs).
    bool Taken() const { return m_bTaken; }
    // The first instance: starts delivering records to `wnd` (WM_PLAYER_OPENFILE, then
    // TakePath on the UI thread).
    void Serve(HWND wnd);
    // The window's handler: the oldest path handed over, "" when none is waiting.
    std::string TakePath();
    // A later instance: hands the path to the first one and waits (at most 5 s) until its
    // window has taken it. False when it cannot be handed over.
    bool HandOver(const std::string& path) const;
    // Another program's hand-off to the first instance of `name`, without taking the name
    // itself: false when none runs or it did not take the path.
    static bool HandOverTo(const std::string& name, const std::string& path);

private:
    static std::string AddressOf(const std::string& name);
    static bool HandOverAt(const std::string& address, const std::string& path);
    void Listen();
    std::string m_strAddress;
    int m_nListen = -1;
    bool m_bTaken = false;
    int m_anWake[2] = {-1, -1};
    std::atomic<HWND> m_hWnd{nullptr};
    std::thread m_thread;
    std::mutex m_mutex;
    std::deque<std::string> m_paths;
};
