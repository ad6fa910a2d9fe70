// The alarm record play window on the playback tab's alarm pane: the pane's state as the
// window shows it, the camera switch, the play commands, and the pane's picture window made
// a child of the play window.
#pragma once

#include <functional>

#include "client/nvrmgmt/alarm/nvr_alarm_rec_play_wnd.h"

class CPlaybackTab;

// The tab is asked at each call: it goes before the windows when the program ends.
TNvrAlarmRecPlayEnv AlarmRecPlayHooks(std::function<CPlaybackTab*()> tab);
