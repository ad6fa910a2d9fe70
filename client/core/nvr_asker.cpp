#include "client/core/nvr_asker.h"

#include <deque>
#include <map>
#include <mutex>
#include <thread>

#include "compat/uitk/window_wnd.h"
#include "compat/win32/win32.h"

namespace {
constexpr UINT kAnswerMsg = WM_APP + 0x527;

// The lock each lane's questions run under; a lane's lock lives as long as the program. A
// request of a question that takes its own lane's turn (an NVR adapter's call inside a read)
// holds it already: the lock is taken again by the thread that holds it. The table is never
// destroyed: a question thread still running while the program ends lets its turn go after
// the static objects are gone.
std::recursive_mutex& LaneLock(int lane) {
    static std::mutex* const guard = new std::mutex;
    static auto* const locks = new std::map<int, std::recursive_mutex>;
    std::lock_guard<std::mutex> g(*guard);
    return (*locks)[lane];
}
}  // namespace

struct CNvrAsker::TShared {
    std::mutex lock;
    std::deque<Question> questions;
    bool running = false;  // a thread runs the questions
    std::deque<Answer> answers;
    HWND wnd = nullptr;  // null once the asker has ended
    int lane = kNoLane;

    // Runs the questions in the order asked until none is left.
    static void Run(std::shared_ptr<TShared> shared);
};

void CNvrAsker::TShared::Run(std::shared_ptr<TShared> shared) {
    for (;;) {
        Question question;
        {
            std::lock_guard<std::mutex> g(shared->lock);
            if (shared->questions.empty() || !shared->wnd) {
                shared->running = false;
                shared->questions.clear();
                return;
            }
            question = std::move(shared->questions.front());
            shared->questions.pop_front();
        }
        Answer answer;
        {
            std::unique_lock<std::recursive_mutex> turn;
            if (shared->lane != kNoLane) turn = std::unique_lock<std::recursive_mutex>(LaneLock(shared->lane));
            if (question) answer = question();
        }
        HWND wnd = nullptr;
        {
            std::lock_guard<std::mutex> g(shared->lock);
            if (!shared->wnd) continue;  // the asker has ended: nobody takes the answer
            shared->answers.push_back(std::move(answer));
            wnd = shared->wnd;
        }
        // A full queue drops the wake-up, not the answer: the next one delivers it too.
        ::PostMessage(wnd, kAnswerMsg, 0, 0);
    }
}

class CNvrAsker::CHandoverWnd : public CWindowWnd {
public:
    explicit CHandoverWnd(CNvrAsker* owner) : m_pOwner(owner) {}
    ~CHandoverWnd() override {
        if (::IsWindow(m_hWnd)) ::DestroyWindow(m_hWnd);
    }
    const char* GetWindowClassName() const override { return "NvrAskerWnd"; }
    LRESULT HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam) override {
        if (msg == kAnswerMsg) {
            m_pOwner->DeliverAnswers();
            return 0;
        }
        return CWindowWnd::HandleMessage(msg, wParam, lParam);
    }

private:
    CNvrAsker* m_pOwner;
};

CNvrAsker::CNvrAsker(int lane) : m_shared(std::make_shared<TShared>()) { m_shared->lane = lane; }

CNvrAsker::~CNvrAsker() {
    {
        std::lock_guard<std::mutex> g(m_shared->lock);
        m_shared->wnd = nullptr;
        m_shared->questions.clear();
        m_shared->answers.clear();
    }
    m_pWnd.reset();
}

bool CNvrAsker::Ask(Question question) {
    if (!m_pWnd) {
        auto wnd = std::make_unique<CHandoverWnd>(this);
        if (!wnd->Create(HWND_MESSAGE, "NvrAsker", 0, 0, 0, 0, 0, 0)) return false;
        m_pWnd = std::move(wnd);
        std::lock_guard<std::mutex> g(m_shared->lock);
        m_shared->wnd = m_pWnd->GetHWND();
    }
    ++m_nOutstanding;
    bool start = false;
    {
        std::lock_guard<std::mutex> g(m_shared->lock);
        m_shared->questions.push_back(std::move(question));
        start = !m_shared->running;
        m_shared->running = true;
    }
    if (start) std::thread(TShared::Run, m_shared).detach();
    return true;
}

int CNvrAsker::Outstanding() const { return m_nOutstanding; }

std::unique_lock<std::recursive_mutex> CNvrAsker::TakeTurn(int lane) {
    if (lane == kNoLane) return {};
    return std::unique_lock<std::recursive_mutex>(LaneLock(lane));
}

void CNvrAsker::DeliverAnswers() {
    // The handling may end the asker's owner and the asker with it: what is read after it
    // is only the shared part, held here, which tells whether the asker still exists.
    const std::shared_ptr<TShared> shared = m_shared;
    for (;;) {
        Answer answer;
        {
            std::lock_guard<std::mutex> g(shared->lock);
            if (!shared->wnd || shared->answers.empty()) return;
            answer = std::move(shared->answers.front());
            shared->answers.pop_front();
        }
        --m_nOutstanding;
        if (answer) answer();
    }
}
