// Feeds arbitrary bytes to what the alarm window reads from the alarm records of a current or
// history page: the alias, the type and source texts with the port suffix, the cameras of the
// alarm and its times. The client core hands every record over at its full size, so the bytes
// are cut or padded with zeros to the record's size as the dispatcher does.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "client/nvrmgmt/alarm/nvr_alarm_cfg.h"
#include "client/nvrmgmt/alarm/nvr_alarm_rec_play.h"
#include "client/nvrmgmt/alarm/nvr_alarm_source_text.h"

namespace {

constexpr size_t kAlarmLen = 797, kAliasLen = 41;

void Check(bool ok) {
    if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::array<uint8_t, kAlarmLen> alarm{};
    std::memcpy(alarm.data(), data, std::min(size, kAlarmLen));
    std::array<uint8_t, kAliasLen> aliasRec{};
    if (size > kAlarmLen) std::memcpy(aliasRec.data(), data + kAlarmLen, std::min(size - kAlarmLen, kAliasLen));

    const std::string alias = alarmrec::AliasText(aliasRec.data());
    Check(alias.size() < kAliasLen && alias.find('\0') == std::string::npos);

    // The models the port suffix depends on, each with and without a found NVR.
    const std::vector<TAlarmChannel> channels = {{1, 0, 1, "Gate", true}, {2, 1, 2, "Yard", false}};
    alarmsrc::TypeCodeOf(alarm.data());
    const std::string source = alarmsrc::NvrSourceText(alarm.data(), alias, channels);
    for (int code : {0, 20, 100, 116}) {
        const TAlarmNvrModel model{code != 0, code, 12900};
        const std::string shown = alarmsrc::WithPortSuffix(source, alarm.data(), model);
        Check(shown.compare(0, source.size(), source) == 0);
    }

    std::array<uint8_t, kAlarmLen> copy = alarm;
    const auto cameras =
        AlarmRecCameras(copy.data(), 1, [](uint8_t dev, uint8_t chn) { return dev % 2 == 1 && chn < 4; });
    Check(cameras.size() <= kAlarmRecInfos);
    for (const TAlarmRecCamera& c : cameras)
        Check(c.byDevId != kAlarmRecFreeDev && c.byDevId != kAlarmRecUnknownDev &&
              AlarmRecDevOfTag(c.dwTag) == c.byDevId && AlarmRecChnOfTag(c.dwTag) == c.byChnId);
    AlarmRecStartTime(alarm.data());
    AlarmRecEndWithTail(alarm.data());
    return 0;
}
