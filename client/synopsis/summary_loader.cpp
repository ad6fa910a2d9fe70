// The synopsis view's loader thread.
#include "client/synopsis/summary_loader.h"

#include "compat/uitk/window_wnd.h"
#include "compat/win32/win32.h"

namespace {
constexpr UINT kAnswerMsg = WM_APP + 0x526;
}

// Its messages are handled on the thread that created it, the one that called Start, which is how
// an answer leaves the loader thread.
class CSummaryLoader::CHandoverWnd : public CWindowWnd {
public:
    explicit CHandoverWnd(CSummaryLoader* owner) : m_pOwner(owner) {}
    // Windows lets only the creating thread destroy a window, so the loader has to be destroyed on
    // the thread that started it.
    ~CHandoverWnd() override {
        if (::IsWindow(m_hWnd)) ::DestroyWindow(m_hWnd);
    }
    const char* GetWindowClassName() const override { return "SummaryLoaderWnd"; }
    LRESULT HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam) override {
        if (msg == kAnswerMsg) {
            m_pOwner->DeliverAnswers();
            return 0;
        }
        return CWindowWnd::HandleMessage(msg, wParam, lParam);
    }

private:
    CSummaryLoader* m_pOwner;
};

CSummaryLoader::CSummaryLoader(LookFn look, DoneFn done) : m_look(std::move(look)), m_done(std::move(done)) {}

// Waits for a look in progress to end. The window goes after the join, because Run still reads
// m_pWnd and posts to its handle until then.
CSummaryLoader::~CSummaryLoader() {
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_bQuit = true;
    }
    m_wake.notify_all();
    if (m_thread.joinable()) m_thread.join();
    m_pWnd.reset();
}

bool CSummaryLoader::Start() {
    if (m_thread.joinable()) return true;
    // The window comes before the thread, which reads m_pWnd without creating it.
    m_pWnd = std::make_unique<CHandoverWnd>(this);
    if (!m_pWnd->Create(HWND_MESSAGE, "SummaryLoader", 0, 0, 0, 0, 0, 0)) {
        m_pWnd.reset();
        return false;
    }
    m_thread = std::thread([this] { Run(); });
    return true;
}

void CSummaryLoader::Load(const std::string& folder) {
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_strPending = folder;
        m_bPending = true;
    }
    m_wake.notify_one();
}

void CSummaryLoader::Run() {
    for (;;) {
        std::string folder;
        {
            std::unique_lock<std::mutex> lock(m_lock);
            // The condition also catches a Load made before the thread began to wait, whose
            // notification woke nobody.
            m_wake.wait(lock, [this] { return m_bQuit || m_bPending; });
            if (m_bQuit) return;
            folder = m_strPending;
            // Cleared before the look, so a Load arriving during it sets the flag again and gets
            // its own round.
            m_bPending = false;
        }
        // Runs without the lock: a slow share must not block Load on the calling thread.
        const bool found = !folder.empty() && m_look && m_look(folder);
        HWND wnd = nullptr;
        {
            std::lock_guard<std::mutex> lock(m_lock);
            if (m_bQuit) return;
            // There is one answer slot. If folders A and B are both answered before the first
            // message is handled, that message delivers B and the second finds nothing to deliver.
            m_strAnswered = folder;
            m_bAnswer = found;
            m_bAnswered = true;
            wnd = m_pWnd ? m_pWnd->GetHWND() : nullptr;
        }
        if (wnd) ::PostMessage(wnd, kAnswerMsg, 0, 0);
    }
}

void CSummaryLoader::DeliverAnswers() {
    std::string folder;
    bool found = false;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        if (!m_bAnswered) return;
        m_bAnswered = false;
        folder = m_strAnswered;
        found = m_bAnswer;
    }
    // Called with the lock released, so the callback may call Load, which takes the same
    // non-recursive mutex.
    if (m_done) m_done(folder, found);
}

bool CSummaryLoader::FolderHasFile(const std::string& folder) {
    WIN32_FIND_DATAA data{};
    HANDLE find = ::FindFirstFileA((folder + "\\*.*").c_str(), &data);
    if (find == INVALID_HANDLE_VALUE) return false;
    // "." and ".." name no file of the synopsis.
    bool found = false;
    do {
        const std::string name = data.cFileName;
        // A subfolder counts as well, since only the name is checked.
        found = name != "." && name != "..";
    } while (!found && ::FindNextFileA(find, &data));
    ::FindClose(find);
    return found;
}
