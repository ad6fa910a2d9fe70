// The messages the playback tab shows in its task tip line, as a test sees them.
#pragma once

#include <string>
#include <vector>

#include "client/playback/playback_tab.h"

namespace pbtest {

// Keeps each message the tab shows in its task tip line (not the resting text) in `tips`, and
// passes it on to whatever showed the line before (the page, when there is one).
inline void WatchTaskTips(CPlaybackTab& tab, std::vector<std::string>& tips) {
    auto before = tab.m_fnTaskInfoTip;
    tab.m_fnTaskInfoTip = [&tips, before](const std::string& text, int show) {
        if (show != kTaskTipRest) tips.push_back(text);
        if (before) before(text, show);
    };
}

}  // namespace pbtest
