// The synopsis view's loader.
#include "client/summary/summary_loader.h"

#include <condition_variable>
#include <mutex>

#include "client/core/nvr_asker.h"
#include "compat/win32/win32.h"

// What the loader and its look share: the folder asked for last, and whether a look runs.
struct CSummaryLoader::TShared {
    std::mutex lock;
    std::condition_variable idle;
    std::string folder;
    bool pending = false;
    bool looking = false;
    bool closed = false;  // the loader has ended: no look starts any more
};

CSummaryLoader::CSummaryLoader(LookFn look, DoneFn done)
    : m_look(std::move(look)), m_done(std::move(done)), m_shared(std::make_shared<TShared>()) {}

CSummaryLoader::~CSummaryLoader() {
    // The answer still to come is dropped with the asker; a look under way is waited for,
    // and none starts after this.
    m_pAsker.reset();
    std::unique_lock<std::mutex> lock(m_shared->lock);
    m_shared->closed = true;
    m_shared->idle.wait(lock, [this] { return !m_shared->looking; });
}

bool CSummaryLoader::Start() {
    if (!m_pAsker) m_pAsker = std::make_unique<CNvrAsker>();
    return true;
}

void CSummaryLoader::Load(const std::string& folder) {
    {
        std::lock_guard<std::mutex> lock(m_shared->lock);
        m_shared->folder = folder;
        m_shared->pending = true;
    }
    if (!m_bAsking) AskNext();
}

void CSummaryLoader::AskNext() {
    if (!m_pAsker) return;
    // The look takes the latest folder asked for when it starts.
    m_bAsking = m_pAsker->Ask([this, shared = m_shared, look = m_look]() -> CNvrAsker::Answer {
        std::string folder;
        {
            std::lock_guard<std::mutex> lock(shared->lock);
            if (shared->closed) return {};
            folder = shared->folder;
            shared->pending = false;
            shared->looking = true;
        }
        const bool found = !folder.empty() && look && look(folder);
        {
            std::lock_guard<std::mutex> lock(shared->lock);
            shared->looking = false;
        }
        shared->idle.notify_all();
        return [this, folder, found] { Answered(folder, found); };
    });
}

void CSummaryLoader::Answered(const std::string& folder, bool found) {
    m_bAsking = false;
    bool again = false;
    {
        std::lock_guard<std::mutex> lock(m_shared->lock);
        again = m_shared->pending;
    }
    if (again) AskNext();
    if (m_done) m_done(folder, found);
}

void CSummaryLoader::DeliverAnswers() {
    if (m_pAsker) m_pAsker->DeliverAnswers();
}

bool CSummaryLoader::FolderHasFile(const std::string& folder) {
    WIN32_FIND_DATAA data{};
    HANDLE find = ::FindFirstFileA((folder + "\\*.*").c_str(), &data);
    if (find == INVALID_HANDLE_VALUE) return false;
    // "." and ".." name no file of the synopsis.
    bool found = false;
    do {
        const std::string name = data.cFileName;
        found = name != "." && name != "..";
    } while (!found && ::FindNextFileA(find, &data));
    ::FindClose(find);
    return found;
}
