#pragma once
#include <functional>

// A record the page is made with.
struct TPlayEnv {
    int nvr = 0;
    std::function<bool()> fnAsk;
    std::function<void(int pane)> fnSelect, fnZoom;
    std::function<void()> fnNeverRead;
    std::function<void()> fnQuiet;  // no owner: nothing follows a quiet start
    std::function<void()> fnBare;   // no owner:
    std::function<void()> fnListed;
};

class CPlayTab {
public:
    explicit CPlayTab(std::function<void()> done) : m_fnDone(std::move(done)) {}
    void SetOnDrag(std::function<void()> fn) { m_fnDrag = std::move(fn); }
    void SetOnScroll(std::function<void()> fn) { m_fnScroll = std::move(fn); }
    void Run();
    std::function<void()> m_fnDone;
    std::function<void()> m_fnDrag;
    std::function<void()> m_fnScroll;
    std::function<void()> m_fnCount;
    std::function<void()> m_fnTested;
    std::function<void()> MakeHook(int kind);
    TPlayEnv m_env;
};

// Its own definition is no brace initialiser of it: the first field is still unset.
struct TFirstHooks {
    std::function<void()> fnFirst;
};
inline void RunFirst(const TFirstHooks& h) {
    if (h.fnFirst) h.fnFirst();
}
