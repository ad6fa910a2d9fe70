// The alarm window as a tool of the monitor windows.
#pragma once

#include <functional>

#include "client/nvrmgmt/alarm/nvr_alarm_rec_play_wnd.h"

class CMonitorWndBase;
class CNVRAlarmManagerWnd;

// What the owner's playback tab does for its alarm window: it plays the alarm records
// (`recPlay`, empty when the owner has no tab) and learns of the window once it is made and
// as it goes.
struct TAlarmPlayback {
    std::function<TNvrAlarmRecPlayEnv()> recPlay;
    std::function<void(CNVRAlarmManagerWnd*)> opened;
    std::function<void(CNVRAlarmManagerWnd*)> closing;
};
using TAlarmPlaybackOf = std::function<TAlarmPlayback(CMonitorWndBase* owner)>;

void RegisterAlarmTools(TAlarmPlaybackOf playbackOf);
