#include "client/play/play_env.h"

static void Follow() {}

// Positional: nvr and fnAsk only.
CPlayTab* MakeFirst() {
    auto* tab = new CPlayTab(Follow);
    tab->m_env = TPlayEnv{1, [] { return true; }};
    tab->SetOnDrag(Follow);
    tab->m_fnCount = Follow;
    return tab;
}

// Designated: all but fnZoom.
CPlayTab* MakeSecond() {
    auto* tab = new CPlayTab(Follow);
    tab->m_env = TPlayEnv{.fnAsk = [] { return true; }, .fnSelect = [](int) {}};
    return tab;
}

// A local record filled field by field; fnSelect forgotten.
void MakeThird(CPlayTab& tab) {
    TPlayEnv env;
    env.fnAsk = [] { return false; };
    env.fnZoom = [](int) {};
    tab.m_env = env;
}

// Handed on before it is filled: the one it goes to fills it.
void Fill(TPlayEnv& env);
void MakeFourth(CPlayTab& tab) {
    TPlayEnv env;
    Fill(env);
    tab.m_env = env;
}
