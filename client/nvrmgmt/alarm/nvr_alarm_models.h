// The model and firmware tests of the alarm window: which alarm features an NVR has, by its
// device-type code and firmware version. Each test is asked afresh; nothing is cached, so a
// reconnect with other firmware is seen at the next call.
#pragma once

#include <cstdint>

#include "nvrlink/core/msg/nvr_model_sets.h"

// What the alarm window knows of its NVR: whether the NVR and its cache were found, its
// device-type code and firmware version.
struct TAlarmNvrModel {
    bool bFound = false;
    int nTypeCode = 0;
    uint16_t wVersion = 0;
};

// The feature tests; on an NVR that was not found each gives its own fallback.
bool HasAuxOutput(const TAlarmNvrModel& m);
bool ShowAuxOutputRow(const TAlarmNvrModel& m);
bool ShowAuxHdmiRow(const TAlarmNvrModel& m);
bool HasAlarmLed(const TAlarmNvrModel& m);
bool ShowOneScreenRow(const TAlarmNvrModel& m);
bool HasEighteenInputs(const TAlarmNvrModel& m);
bool IsIo12Locked(const TAlarmNvrModel& m);
bool IsNoAlarmIoModel(const TAlarmNvrModel& m);
bool IsVlNoOutputModel(const TAlarmNvrModel& m);
bool IsLegacySnapModel(const TAlarmNvrModel& m);
bool HasAuxHdmiOutput(const TAlarmNvrModel& m);
// The window's own layout tests: model set Y opens compact on the system pane; versions
// above 12828 offer the thirteen further alarm types.
bool IsCompactModel(const TAlarmNvrModel& m);
bool HasFurtherAlarmTypes(const TAlarmNvrModel& m);
// The NVR is found and its type code is in the model set.
bool InSet(const TAlarmNvrModel& m, ENvrModelSet set);
