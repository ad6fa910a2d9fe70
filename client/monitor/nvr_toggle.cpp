#include "client/monitor/nvr_toggle.h"

ENvrToggle NvrToggleAction(int state, const TNvrInfo& nvr) {
    if (state == 4) return ENvrToggle::Disconnect;
    if (state != 0) return ENvrToggle::None;
    // Without a user name or password the operator enters them in the log-in window first.
    if (!nvr.NvrUserName[0] || !nvr.NvrPwd[0]) return ENvrToggle::ShowLogin;
    if (!nvr.NvrName[0]) return ENvrToggle::None;
    return ENvrToggle::Connect;
}
