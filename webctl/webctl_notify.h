// The SDK's notifications to the controls: the one callback the controls give the SDK,
// called on the SDK's threads. It copies what an event needs and posts it to the window of
// the control that logged in to the NVR (the most recent control for an NVR none of them
// owns); a control that has gone is never posted to, and a copy whose post fails is freed.
#pragma once

#include "sdk/recsdk.h"

namespace webctl {

class CWebctlCtrl;

void SdkMsgCallback(TSDK_CallBackInfo* info, intptr_t word1, intptr_t word2, uintptr_t context);
// A control whose window exists joins the routing; it leaves before its window goes. The
// first control to join starts the SDK and the decoding library, the last to leave stops
// them. Join answers whether both started.
bool JoinNotifications(CWebctlCtrl* control);
void LeaveNotifications(CWebctlCtrl* control);
int JoinedControls();

}  // namespace webctl
