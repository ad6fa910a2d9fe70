// A backup folder's record store written by the record engine's fixture: channel 1 with a
// three-second record at `t0 + 10` and a 75-second one at `t0 + 600`, H.264 pictures of
// 352 x 288 made by ffmpeg.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "h264_source.h"

namespace recplayertest {

inline bool WriteBackupStore(const std::string& folder, const std::string& work, uint32_t t0) {
    std::vector<TAccessUnit> units = EncodeH264(work, 75);
    if (units.size() != 75) return false;
    CStoreFixture fx(folder, 3, true, 64, 2);
    TFixBlock block;
    TFixRecord rec;
    rec.dwStart = t0 + 10;
    rec.wDuration = 3;
    uint16_t seq = 0;
    for (size_t i = 0; i < units.size(); ++i)
        rec.vecFrames.push_back(Frame(units[i], rec.dwStart + uint32_t(i) * 40 / 1000, uint32_t(i) * 40 % 1000, seq));
    // The second record, ten minutes later, has a picture every second.
    TFixRecord late;
    late.dwStart = t0 + 600;
    late.wDuration = 75;
    for (size_t i = 0; i < units.size(); ++i)
        late.vecFrames.push_back(Frame(units[i], late.dwStart + uint32_t(i), 0, seq));
    block.vecRecords = {rec, late};
    fx.vecBlocks = {block};
    fx.Write();
    return true;
}

}  // namespace recplayertest
