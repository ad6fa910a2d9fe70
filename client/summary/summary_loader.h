// The synopsis view's loader: it looks into a task's share folder away from the UI thread
// (a question of an NVR asker) and hands the outcome back to the UI thread, where the folder
// is opened. One request given while a look runs is kept and runs afterwards; the object
// ends once the look under way, if any, has finished.
#pragma once

#include <functional>
#include <memory>
#include <string>

class CNvrAsker;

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

    // Makes the asker the looks go through.
    bool Start();
    bool Started() const { return m_pAsker != nullptr; }
    // Asks for one look at the folder (the latest folder wins while one waits).
    void Load(const std::string& folder);
    // Delivers the answers that arrived (the hand-over window does this by itself).
    void DeliverAnswers();

    // The first file of a folder, by the system's file search of folder + "\*.*".
    static bool FolderHasFile(const std::string& folder);

private:
    struct TShared;
    void AskNext();
    void Answered(const std::string& folder, bool found);

    LookFn m_look;
    DoneFn m_done;
    std::shared_ptr<TShared> m_shared;
    std::unique_ptr<CNvrAsker> m_pAsker;
    bool m_bAsking = false;
};
