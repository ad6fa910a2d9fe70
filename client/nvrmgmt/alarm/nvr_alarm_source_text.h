// The source text of an alarm the NVR raised itself (origin 0): its alarm inputs, disk
// errors by disk and bay, and full record space of the NVR, a disk or a camera; and the
// network port a device alarm of a network fault names on the models that tell their ports.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "client/nvrmgmt/alarm/nvr_alarm_env.h"

namespace alarmsrc {

// The type code of the alarm record (the type's low byte for a service or device alarm).
int TypeCodeOf(const uint8_t* alarm);

// The text of an origin-0 alarm record; `alias` is the alarm's alias ("" when none) and
// `channels` the NVR's cameras, for the camera whose record space is full.
std::string NvrSourceText(const uint8_t* alarm, const std::string& alias, const std::vector<TAlarmChannel>& channels);

// The source text followed by " Port <n>" for a device alarm of an address conflict, a
// broken cable, a dropped network or a MAC conflict on a model that tells its ports; the
// source text alone otherwise.
std::string WithPortSuffix(const std::string& source, const uint8_t* alarm, const TAlarmNvrModel& model);

}  // namespace alarmsrc
