// The NVR side of the face page's monitor area (view 99).
#pragma once

#include <functional>

#include "client/intelligent/fr_monitor_play_wnd.h"

class CNcLocalDataCenter;

// The data centre is asked at each call: the page is made before the centre exists.
TFRPlayEnv FacePlayEnv(std::function<CNcLocalDataCenter*()> dataCenter);
