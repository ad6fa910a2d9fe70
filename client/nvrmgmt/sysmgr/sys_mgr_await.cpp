#include "client/nvrmgmt/sysmgr/sys_mgr_await.h"

#include <algorithm>
#include <atomic>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "client/core/nvr_asker.h"
#include "client/nvrmgmt/sysmgr/sys_mgr_tips.h"
#include "client/uikit/data_page.h"
#include "nvrlink/core/nclib_app.h"
#include "client/uikit/lang_str.h"
#include "client/uikit/nested_loop.h"
#include "client/uikit/nvr_message_box.h"
#include "client/uikit/nvr_restarts.h"
#include "client/uikit/uikit_host.h"
#include "client/uikit/ui_thread_waits.h"
#include "compat/uitk/uitk.h"

namespace {

constexpr int kSavingText = 65450;
// The result of a request that was never sent: its NVR's windows have ended meanwhile.
constexpr int kNotConnected = 56;
constexpr int kRestartText = 9356, kRestartCaption = 168, kRestartFailedText = 385;
constexpr UINT kYesNoQuestion = MB_YESNO | MB_ICONQUESTION;
constexpr int kAnswerYes = IDYES;
constexpr UINT kTaskModal = MB_TASKMODAL;

HWND DialogOf(const TSysMgrTips* tips) {
    CControlUI* c = tips ? (tips->save ? tips->save : tips->busy) : nullptr;
    CPaintManagerUI* pm = c ? c->GetManager() : nullptr;
    return pm ? pm->GetPaintWindow() : nullptr;
}

// The waits under way of each dialog, on the window thread only (a page may hand a copy of
// its dialog's tips: the dialog is its window).
std::map<HWND, int>& Waiting() {
    static std::map<HWND, int> waiting;
    return waiting;
}

// The dialog is busy while it lives: its sign says it saves, its save button is greyed and
// its window takes no input (the pages' controls, list, buttons and keys alike).
class CBusyDialog {
public:
    CBusyDialog(const TSysMgrTips* tips, HWND wnd) : m_pTips(tips), m_hWnd(wnd) {
        if (++Waiting()[m_hWnd] > 1) return;
        if (m_pTips && m_pTips->busy) {
            m_bBusyShown = m_pTips->busy->IsVisible();
            m_strBusyText = m_pTips->busy->GetText().GetData();
            m_pTips->busy->SetText(LangStr(kSavingText));
            m_pTips->busy->SetVisible(true);
        }
        if (m_pTips && m_pTips->save) m_pTips->save->SetEnabled(false);
        if (m_hWnd) ::EnableWindow(m_hWnd, FALSE);
    }
    ~CBusyDialog() {
        auto it = Waiting().find(m_hWnd);
        if (--it->second > 0) return;
        Waiting().erase(it);
        // The dialog may have ended meanwhile: its controls are touched only while it lives.
        if (!m_hWnd || !::IsWindow(m_hWnd)) return;
        ::EnableWindow(m_hWnd, TRUE);
        if (m_pTips && m_pTips->busy) {
            m_pTips->busy->SetText(m_strBusyText.c_str());
            m_pTips->busy->SetVisible(m_bBusyShown);
        }
        if (m_pTips && m_pTips->save) m_pTips->save->SetEnabled(!m_bBusyShown);
    }
    CBusyDialog(const CBusyDialog&) = delete;
    CBusyDialog& operator=(const CBusyDialog&) = delete;

private:
    const TSysMgrTips* m_pTips;
    HWND m_hWnd;
    bool m_bBusyShown = false;
    std::string m_strBusyText;
};

struct TAwait {
    int result = -1;
    bool done = false;
    // The windows the request was made for: the one that waits and its owners.
    std::vector<HWND> windows;
    // Set under the lane's turn once one of them has ended; the request is then not sent,
    // since what it would reach (the NVR's adapter, the main window's data) may be gone.
    std::atomic<bool> dropped{false};
};

// The requests handed to their lane and not answered yet, by lane; window thread only.
std::map<int, std::vector<std::shared_ptr<TAwait>>>& Pending() {
    static std::map<int, std::vector<std::shared_ptr<TAwait>>> pending;
    return pending;
}

std::vector<HWND> WindowAndOwners(HWND wnd) {
    std::vector<HWND> out;
    for (HWND w = wnd; w && out.size() < 16; w = ::GetWindow(w, GW_OWNER)) out.push_back(w);
    return out;
}

// Keeps a request in the list of its lane while it lives.
class CPendingAwait {
public:
    CPendingAwait(int lane, std::shared_ptr<TAwait> state) : m_nLane(lane), m_state(std::move(state)) {
        Pending()[m_nLane].push_back(m_state);
    }
    ~CPendingAwait() {
        auto& list = Pending()[m_nLane];
        list.erase(std::remove(list.begin(), list.end(), m_state), list.end());
        if (list.empty()) Pending().erase(m_nLane);
    }
    CPendingAwait(const CPendingAwait&) = delete;
    CPendingAwait& operator=(const CPendingAwait&) = delete;

private:
    int m_nLane;
    std::shared_ptr<TAwait> m_state;
};

}  // namespace

namespace {

int Await(int nvrIndex, const TSysMgrTips* tips, HWND wnd, const std::function<int()>& request) {
    if (!UikitOnUiThread()) {
        const auto turn = CNvrAsker::TakeTurn(nvrIndex);
        return request();
    }
    CNvrAsker asker(nvrIndex);
    auto state = std::make_shared<TAwait>();
    state->windows = WindowAndOwners(wnd);
    // The question runs under its lane's turn, which a window's end takes to drop it.
    const bool asked = asker.Ask([state, request]() -> CNvrAsker::Answer {
        // A save whose turn comes once the client is leaving is not sent either: its windows
        // are about to go, and the NVR objects with them.
        const int result = state->dropped || NcLibLeaving() ? kNotConnected : request();
        return [state, result] {
            state->result = result;
            state->done = true;
        };
    });
    if (!asked) {
        // No hand-over window: the request waits here, as before.
        const auto turn = CNvrAsker::TakeTurn(nvrIndex);
        return request();
    }
    const CPendingAwait pending(nvrIndex, state);
    const CBusyDialog busy(tips, wnd);
    // The window thread's messages go on until the answer is handed over.
    UikitRunMessagesUntil([&state] { return state->done; });
    return state->result;
}

}  // namespace

void SysMgrDropAwaitsOf(int nvrIndex, HWND ended) {
    auto it = Pending().find(nvrIndex);
    if (it == Pending().end()) return;
    std::vector<std::shared_ptr<TAwait>> made;
    for (const auto& state : it->second)
        if (std::find(state->windows.begin(), state->windows.end(), ended) != state->windows.end())
            made.push_back(state);
    if (made.empty()) return;
    // Waits for the request of the lane that runs, if any (the client's close cuts its wait
    // short); the ones waiting their turn are then dropped before they start.
    const auto turn = CNvrAsker::TakeTurn(nvrIndex);
    for (const auto& state : made) state->dropped = true;
}

int SysMgrAwait(int nvrIndex, const TSysMgrTips* tips, const std::function<int()>& request) {
    return Await(nvrIndex, tips, DialogOf(tips), request);
}

int SysMgrAwaitIn(int nvrIndex, HWND wnd, const std::function<int()>& request) {
    return Await(nvrIndex, nullptr, wnd, request);
}
