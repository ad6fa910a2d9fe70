// The record-mode icon of a device row: a click moves the channel's record mode on the NVR one
// step on (the way back to normal recording is asked first), and the icon follows.
#pragma once

#include <cstdint>

#include "client/monitor/dev_tree_build.h"
#include "compat/uitk/uitk.h"

class CMonitorWndBase;

// Sets record-mode state 1..3 (NVR modes 0, 2, 1) of a channel; state 1 asks first. 1 when the
// NVR accepted it; a refusal is logged and shown with the NVR's error text.
int SetChnRecordMode(const TDevTreeEnv& env, uint16_t insId, uint8_t devId, uint8_t chn, int state);

// Icon 1 of "monitor_enc_item_click" on a row of the window's tree.
bool SetActiveChnRecordMode(CMonitorWndBase* wnd, const TNotifyUI& msg);
