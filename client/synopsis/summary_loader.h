// The synopsis view's loader thread: it looks into a task's share folder away from the UI
// thread and hands the outcome back to the UI thread through a hidden window, where the
// folder is opened. One request given while a look runs is kept and runs afterwards; the
// thread ends with the object.
#pragma once

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

class CSummaryLoader {
public:
    // `look` runs on the loader thread: true when the folder holds a file. `done` runs on the
    // thread that made the loader, with the folder and that answer.
    using LookFn = std::function<bool(const std::string& folder)>;
    using DoneFn = std::function<void(const std::string& folder, bool found)>;

    CSummaryLoader(LookFn look, DoneFn done);
    ~CSummaryLoader();
    CSummaryLoader(const CSummaryLoader&) = delete;
    CSummaryLoader& operator=(const CSummaryLoader&) = delete;

    // Creates the hand-over window and starts the thread; false when either fails.
    bool Start();
    bool Started() const { return m_thread.joinable(); }
    // Asks for one look at the folder (the latest folder wins while one waits).
    void Load(const std::string& folder);
    // Delivers the answers that arrived (the hand-over window does this by itself).
    void DeliverAnswers();

    // The first file of a folder, by the system's file search of folder + "\*.*".
    static bool FolderHasFile(const std::string& folder);

private:
    class CHandoverWnd;
    void Run();

    LookFn m_look;
    DoneFn m_done;
    std::unique_ptr<CHandoverWnd> m_pWnd;
    std::mutex m_lock;
    std::condition_variable m_wake;
    bool m_bPending = false;
    bool m_bQuit = false;
    std::string m_strPending;
    bool m_bAnswer = false;
    bool m_bAnswered = false;
    std::string m_strAnswered;
    std::thread m_thread;
};
