/*
 * Turns the raw linkage blocks of an alarm into list rows and cell texts in two steps. LinkageRows
 * merges the blocks of the given slots with OR and returns a tag for each row that has something
 * to show. LinkageCellText later takes a tag apart and reads the one block that belongs to the
 * asked column. Nothing is stored between the two calls, so the tag layout and the bit tables in
 * TLinkageCells are what holds them together.
 */
#include "client/nvrmgmt/alarm/nvr_alarm_linkage.h"

#include <cstdio>

#include "client/nvrmgmt/alarm/nvr_alarm_cfg.h"
#include "client/uikit/lang_str.h"

namespace alarmlink {

using namespace alarmrec;

namespace {

constexpr char kTick[] = "   <i playback_download_flag_finish.png>";
constexpr int kBuzzerText = 50423, kOutputText = 50480, kEmailText = 50518, kSourceMark = 9332;
// Camera action labels: 0..8 from 50481; 10, 11 and 12 their own; 9 and 13 by model.
constexpr int kFirstActionText = 50481, kLastActionText = 50489, kPresetAction = 4, kTvWallAction = 8, kAuxAction = 9,
              kAuxHdmiAction = 13;
constexpr uint16_t kPresetBit = 0x10, kTvWallBit = 0x100, kVerAuxNumbered = 12825;
constexpr struct {
    int action;
    CTextNo text;
} kOwnTexts[] = {{10, TextNo(50491)}, {11, TextNo(50519)}, {12, TextNo(50525)}};
// The device entry: the decoder (TV wall) device and channel besides the fields of alarmrec.
constexpr size_t kDevDecAt = 4, kDevDecChnAt = 6;

// The format must hold exactly one %s and no other conversion, as a is the sole argument; a result
// over 299 characters is cut.
std::string Format(const char* format, const std::string& a) {
    char text[300];
    std::snprintf(text, sizeof text, format, a.c_str());
    return text;
}

std::string Heading(const char* image, const std::string& name) {
    return Format((std::string("{x 0}{i ") + image + "}{x 0} %s").c_str(), name);
}

// The source mark goes to the camera whose device is the alarm's own source. Device 0 gets no
// mark, and the default shownSrc of -1 matches no device byte.
std::string CameraName(const TAlarmChannel& c, int shownSrc) {
    std::string name = AlarmChannelLabel(c);
    if (c.byDevId != 0 && c.byDevId == shownSrc) name += LangStr(kSourceMark);
    return name;
}

std::string ActionLabel(int k, const TAlarmNvrModel& m) {
    for (const auto& t : kOwnTexts)
        if (t.action == k) return LangStrOf(t.text);
    // Runs of text numbers are indexed by action, so action 4 reads the fifth text from 50481,
    // which is 50485.
    if (k >= 0 && k <= kTvWallAction) return LangStrOf(TextNoIn(kFirstActionText, kLastActionText, k));
    const bool numbered = m.wVersion >= kVerAuxNumbered;
    if (k == kAuxAction) {
        if (!InSet(m, kNvrSet_IsModelSetD)) return "  " + std::string(LangStr(43001));
        return m.bFound ? "  " + std::string(numbered ? LangStr(43004) : LangStr(43002)) : std::string();
    }
    if (k == kAuxHdmiAction)
        return m.bFound ? "  " + std::string(numbered ? LangStr(43005) : LangStr(43003)) : std::string();
    return {};
}

// Finds the first entry for the device and channel by a linear scan; null means the linkage has no
// entry for that camera.
const uint8_t* DeviceEntry(const uint8_t* link, uint8_t dev, uint8_t chn) {
    for (size_t i = 0; i < kDevs; ++i) {
        const uint8_t* e = link + kLinkDevAt + i * kDevLen;
        if (e[kDevIdAt] == dev && e[kDevChnAt] == chn) return e;
    }
    return nullptr;
}

std::string NvrCell(uint8_t row, const uint8_t* link, const TLinkageCells& cells) {
    const uint16_t action = LoadLe16(link + kLinkActionAt), outputs = LoadLe16(link + kLinkOutputsAt);
    bool on = false;
    if (row == kRowBuzzer) on = action & kActionBuzzer;
    if (row == kRowEmail) on = action & kActionEmail;
    // Output rows count from 1 and the bit table from 0, so row 3 tests outputBits[2]. The buzzer
    // id 0 and the e-mail id 100 lie outside 1..10 and cannot index the table.
    if (row >= 1 && row <= kOutputs) on = outputs & cells.outputBits[size_t(row - 1)];
    return on ? kTick : "";
}

std::string CameraCell(int k, uint8_t dev, uint8_t chn, const uint8_t* link, const TLinkageCells& cells) {
    static const uint8_t kNone[kDevLen] = {};
    const uint8_t* e = DeviceEntry(link, dev, chn);
    // A camera without an entry reads as an all-zero one, so its action word is 0 and the mask
    // test below returns an empty cell.
    if (!e) e = kNone;
    const uint16_t w = LoadLe16(e + kDevActionAt);
    if ((cells.actionBits[size_t(k)] & w) == 0) return {};
    // A preset cell shows the preset number in place of the tick: a stored 5 gives three spaces
    // and "5".
    if ((w & kPresetBit) && k == kPresetAction) {
        char text[16];
        std::snprintf(text, sizeof text, "   %d", e[kDevPresetAt]);
        return text;
    }
    if (!(w & kTvWallBit) || k != kTvWallAction) return kTick;
    return " " + (cells.tvWallName ? cells.tvWallName(e[kDevDecAt], e[kDevDecChnAt]) : std::string());
}

}  // namespace

// The low byte 0xFF marks an NVR row. The e-mail row, id 100, becomes 0x030064FF.
uint32_t NvrRowTag(uint8_t row) { return kKindNvr << 24 | uint32_t(row) << 8 | 0xFF; }
uint32_t CameraRowTag(uint8_t action, uint8_t dev, uint8_t chn) {
    // Action 4 of device 2, channel 1 becomes 0x06040201; LinkageCellText cuts the same bytes out
    // again.
    return kKindCamera << 24 | uint32_t(action) << 16 | uint32_t(dev) << 8 | chn;
}

std::vector<uint32_t> LinkageRows(const std::vector<TAlarmChannel>& cameras, const std::vector<const uint8_t*>& links,
                                  const TLinkageCells& cells, bool withOutputs) {
    std::vector<uint32_t> rows;
    uint16_t actions = 0, outputs = 0;
    // Every pointer in links must be non-null here, because the words are loaded without a test;
    // LinkageCellText does accept a null link.
    for (const uint8_t* l : links) {
        actions |= LoadLe16(l + kLinkActionAt);
        outputs |= LoadLe16(l + kLinkOutputsAt);
    }
    if (actions || outputs) {
        rows.push_back(NvrRowTag(kHeading));
        if (actions & kActionBuzzer) rows.push_back(NvrRowTag(kRowBuzzer));
        if (actions & kActionEmail) rows.push_back(NvrRowTag(kRowEmail));
        for (uint8_t n = 1; withOutputs && n <= kOutputs; ++n)
            if (outputs & cells.outputBits[size_t(n - 1)]) rows.push_back(NvrRowTag(n));
    }
    // The action words of the entries of a camera (dev, chn), or of any channel of dev.
    auto used = [&links](uint8_t dev, const uint8_t* chn) {
        uint16_t bits = 0;
        for (const uint8_t* l : links)
            for (size_t i = 0; i < kDevs; ++i) {
                const uint8_t* e = l + kLinkDevAt + i * kDevLen;
                if (e[kDevIdAt] == dev && (!chn || e[kDevChnAt] == *chn)) bits |= LoadLe16(e + kDevActionAt);
            }
        return bits;
    };
    for (const TAlarmChannel& c : cameras) {
        // The camera's own channel decides whether it is listed at all.
        if (used(c.byDevId, &c.byChn) == 0) continue;
        rows.push_back(CameraRowTag(kHeading, c.byDevId, c.byChn));
        // The action rows come from all channels of the device. If channel 1 records and channel 2
        // calls a preset, both cameras get both rows, and the cell of the action a camera lacks
        // stays empty.
        const uint16_t bits = used(c.byDevId, nullptr);
        for (int k = 0; k < kCameraActions; ++k)
            if (bits & cells.actionBits[size_t(k)]) rows.push_back(CameraRowTag(uint8_t(k), c.byDevId, c.byChn));
    }
    return rows;
}

std::string LinkageCellText(uint32_t tag, int column, const std::vector<const uint8_t*>& links,
                            const TLinkageCells& cells) {
    // Column 0 is the label, so links.size() itself is still valid: with four links the columns
    // run from 0 to 4 and column 4 reads links[3].
    if (column < 0 || column > int(links.size())) return {};
    const uint32_t kind = tag >> 24;
    const uint8_t low = uint8_t(tag), id = uint8_t(tag >> 8), action = uint8_t(tag >> 16);
    const uint8_t* link = column > 0 ? links[size_t(column - 1)] : nullptr;
    if (kind == kKindNvr) {
        if (low != 0xFF) return {};
        if (id == kHeading) return column == 0 ? Heading("playback_nvr.png", "NVR") : std::string();
        if (column == 0) {
            if (id == kRowBuzzer) return Format("  %s", LangStr(kBuzzerText));
            if (id == kRowEmail) return Format("  %s", LangStr(kEmailText));
            if (id >= 1 && id <= kOutputs) return Format("  %s", LangStr(kOutputText)) + std::to_string(id);
            return {};
        }
        return link ? NvrCell(id, link, cells) : std::string();
    }
    if (kind != kKindCamera) return {};
    const uint8_t dev = id, chn = low;
    if (action == kHeading) {
        const TAlarmChannel* c = cells.channel ? cells.channel(dev, chn) : nullptr;
        return column == 0 && c ? Heading("playback_camera_online.png", CameraName(*c, cells.shownSrc)) : std::string();
    }
    // Keeps the index within the 14 entries of actionBits; the heading value 255 has been handled
    // above.
    if (action >= kCameraActions) return {};
    if (column == 0) return ActionLabel(action, cells.model);
    return link ? CameraCell(action, dev, chn, link, cells) : std::string();
}

}  // namespace alarmlink
