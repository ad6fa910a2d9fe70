// NVR alarm bookkeeping of the main window: an NVR's alarm notices are damped to one per
// 100 ms (timer 6000 + instance of the window), and each accepted notice puts the NVR's last
// alarm into the data centre's alarm list or, once the NVR reports it cleared, takes it out.
#pragma once

#include <cstdint>
#include <functional>

#include "client/app/notice_damping.h"
#include "compat/win32/win32_types.h"

class CNcLocalDataCenter;
class CNcNvrData;
class CNCLibData;
struct TNvrAlarmInfo;

// The alarm-list key of an NVR's alarm record: origin device, instance, alarm type, number.
uint32_t NvrAlarmKey(const uint8_t* record, uint16_t insId);

// What the bookkeeping uses of the window: the window carrying the timers, the data centre,
// and who follows an NVR's alarm after the list changed (the alarm window and the e-map).
struct TNvrAlarmDataEnv {
    std::function<HWND()> wnd;
    std::function<CNcLocalDataCenter*()> center;
    std::function<void(const TNvrAlarmInfo& alarm, CNcNvrData* nvr, CNCLibData* lib)> changed;
};

class CNvrAlarmData {
public:
    explicit CNvrAlarmData(TNvrAlarmDataEnv env);
    // The library's alarm notice (the NVR instance in bits 16 to 23).
    void OnNvrAlarmDataNty(WPARAM wParam) { m_cDamping.OnNotice(wParam); }
    void OnAlarmDampingTick(uint16_t insId) { m_cDamping.OnTick(insId); }
    void UpdateNvrAlarmData(uint16_t insId);

private:
    TNvrAlarmDataEnv m_tEnv;
    CNoticeDamping m_cDamping;
};
