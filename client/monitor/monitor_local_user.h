// A local user of the client taking over the monitor windows: after the log-in of the user
// named in the profile, and after a change of user (when every NVR was closed).
#pragma once

struct TMonitorConnectEnv;
struct TMonitorWndRegistry;

constexpr unsigned TIMER_ID_LOGIN_ENABLE = 1011;
constexpr unsigned TIMER_ID_LOCK_SCREEN = 1026;

// Loads the profile's user ([LoginUsers] "defuser") and rebuilds the windows for it: the
// device trees, the pane division, picture style 1, the channel-group tree, the unfolded areas
// (not for a hosting page) and, when the settings ask, the multi-pane full screen. False
// without a data centre, without a user name or when the user cannot be loaded.
bool ApplyLocalUserLogin(TMonitorWndRegistry* reg, const TMonitorConnectEnv& env);
// The same for a user the data centre has loaded already.
void ApplyLoadedLocalUser(TMonitorWndRegistry* reg, const TMonitorConnectEnv& env);

// The local login window runs; a user who logs in takes over (the main window's log-out button
// waits 5 s, the screen lock is armed); any other answer ends the client.
void ChangeLocalUser(TMonitorWndRegistry* reg, const TMonitorConnectEnv& env);
