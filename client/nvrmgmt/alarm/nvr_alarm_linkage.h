// The linkage lists of the service-alarm pages: what an alarm triggers on the shown day, one
// row per NVR action, alarm output, linked camera and camera action, one column per time
// slot (the video-loss list has its one linkage). The rows carry tags; a cell's text comes
// from the row's tag, the column and the linkages of the shown day.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "client/nvrmgmt/alarm/nvr_alarm_env.h"
#include "client/nvrmgmt/alarm/nvr_alarm_models.h"

namespace alarmlink {

// Row tags: the kind in bits 24..31; an NVR row's id in bits 8..15 and 255 in the low byte;
// a camera row's action in bits 16..23 (255 its heading), its device and channel below.
constexpr uint32_t kKindNvr = 3, kKindCamera = 6;
constexpr uint8_t kHeading = 255, kRowBuzzer = 0, kRowEmail = 100;
constexpr int kOutputs = 10, kCameraActions = 14;
uint32_t NvrRowTag(uint8_t row);
uint32_t CameraRowTag(uint8_t action, uint8_t dev, uint8_t chn);

// What the cells read beside the linkages.
struct TLinkageCells {
    std::array<uint32_t, kOutputs> outputBits{};
    std::array<uint32_t, kCameraActions> actionBits{};
    TAlarmNvrModel model;
    int shownSrc = -1;
    // The NVR's channel of a camera row, null when it is not known.
    std::function<const TAlarmChannel*(uint8_t dev, uint8_t chn)> channel;
    // The name of the TV-wall decoder channel a camera is shown on.
    std::function<std::string(uint8_t decDev, uint8_t decChn)> tvWallName;
};

// The rows of a list, only for what the day's linkages `links` trigger: the NVR's heading
// with its buzzer, e-mail and outputs (when the model has them), then each camera of
// `cameras` with an entry in use, its heading and every action some entry of its device has.
std::vector<uint32_t> LinkageRows(const std::vector<TAlarmChannel>& cameras, const std::vector<const uint8_t*>& links,
                                  const TLinkageCells& cells, bool withOutputs);

// The text of column `column` of the row tagged `tag`: column 0 the row's label, columns 1
// on the linkages of `links` in order (null for a missing one); empty for anything else.
std::string LinkageCellText(uint32_t tag, int column, const std::vector<const uint8_t*>& links,
                            const TLinkageCells& cells);

}  // namespace alarmlink
