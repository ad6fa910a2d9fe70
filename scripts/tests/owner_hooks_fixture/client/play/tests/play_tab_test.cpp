#include "client/play/play_env.h"

void Fixture(CPlayTab& tab) {
    tab.m_fnTested = [] {};
    tab.SetOnScroll([] {});
    tab.m_env.fnListed = [] {};
}
