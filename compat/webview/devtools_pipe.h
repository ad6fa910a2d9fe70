// A browser process driven over its DevTools pipe: started with a private profile folder,
// spoken to in JSON messages (commands answered by id, events delivered to a handler), and
// ended by its process id. A watchdog process that the browser depends on ends the browser
// and removes its profile folder when this object goes, and also when this process dies.
#pragma once

#include <sys/types.h>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <map>
#include <set>
#include <mutex>
#include <string>
#include <thread>

#include <json/json.h>

namespace corvane::webview {

struct TBrowserOptions {
    std::string program;  // empty: the first of chromium, chromium-browser, chromium-headless-shell on PATH
    int width = 800, height = 600;
};

class CDevToolsPipe {
public:
    // (method, params, session id) of every event, on the pipe's reading thread.
    using EventHandler = std::function<void(const std::string&, const Json::Value&, const std::string&)>;

    CDevToolsPipe() = default;
    ~CDevToolsPipe();
    CDevToolsPipe(const CDevToolsPipe&) = delete;
    CDevToolsPipe& operator=(const CDevToolsPipe&) = delete;

    void SetEventHandler(EventHandler handler);
    // Starts the browser; false when no browser program is found or it does not answer.
    bool Start(const TBrowserOptions& options);
    // Sends a command and waits for its answer (at most timeoutMs): true with the result, or
    // false with the error (or "time-out", "browser gone") in `error`.
    bool Call(const std::string& method, const Json::Value& params, const std::string& session, Json::Value* result,
              std::string* error = nullptr, int timeoutMs = 10000);
    // Sends a command without waiting for its answer (which is dropped).
    bool Send(const std::string& method, const Json::Value& params, const std::string& session);
    // Sends a command whose answer comes to the event handler as an event named after the
    // command, with the command's result as its parameters (nothing comes on an error).
    bool SendForEvent(const std::string& method, const Json::Value& params, const std::string& session);
    // Ends the browser, waits for it and its watchdog, and removes the profile folder.
    void Stop();
    bool IsRunning() const { return m_browserPid > 0 && !m_gone; }
    pid_t BrowserPid() const { return m_browserPid; }
    const std::string& ProfileDir() const { return m_profile; }

private:
    void ReadLoop();
    void Dispatch(const std::string& text);
    static Json::Value Request(int id, const std::string& method, const Json::Value& params,
                               const std::string& session);
    bool Write(const Json::Value& message);

    EventHandler m_handler;
    std::mutex m_handlerLock;
    int m_toBrowser = -1, m_fromBrowser = -1, m_watchdogPipe = -1;
    pid_t m_watchdogPid = -1, m_browserPid = -1;
    std::string m_profile;
    std::thread m_reader;
    std::mutex m_writeLock;
    std::mutex m_lock;
    std::condition_variable m_answered;
    int m_nextId = 1;
    std::map<int, Json::Value> m_answers;
    std::set<int> m_waiting;                                        // ids whose answers a Call waits for
    std::map<int, std::pair<std::string, std::string>> m_forEvent;  // id: method, session
    std::atomic<bool> m_gone{false};
};

// The browser program to start: the given one, else the first known one on PATH.
std::string FindBrowserProgram(const std::string& wanted);

}  // namespace corvane::webview
