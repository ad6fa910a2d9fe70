#include "client/core/nvr_asker.h"

#include <deque>
#include <mutex>
#include <thread>

#include "compat/uitk/window_wnd.h"
#include "compat/win32/win32.h"

namespace {
constexpr UINT kAnswerMsg = WM_APP + 0x527;
}

struct CNvrAsker::TShared {
    std::mutex lock;
    std::deque<Answer> answers;
    HWND wnd = nullptr;  // null once the asker has ended
};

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

CNvrAsker::CNvrAsker() : m_shared(std::make_shared<TShared>()) {}

CNvrAsker::~CNvrAsker() {
    {
        std::lock_guard<std::mutex> g(m_shared->lock);
        m_shared->wnd = nullptr;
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
    std::thread([shared = m_shared, question = std::move(question)] {
        Answer answer = question ? question() : Answer();
        HWND wnd = nullptr;
        {
            std::lock_guard<std::mutex> g(shared->lock);
            if (!shared->wnd) return;  // the asker has ended: nobody takes the answer
            shared->answers.push_back(std::move(answer));
            wnd = shared->wnd;
        }
        // A full queue drops the wake-up, not the answer: the next one delivers it too.
        ::PostMessage(wnd, kAnswerMsg, 0, 0);
    }).detach();
    return true;
}

int CNvrAsker::Outstanding() const { return m_nOutstanding; }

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
