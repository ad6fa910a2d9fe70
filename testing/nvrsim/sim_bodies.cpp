// Wire messages and the reply bodies the default handlers and tests build.
#include <cstring>

#include "base/byte_order.h"
#include "NvrDeviceManage.pb.h"
#include "nvrlink/core/conn/nc_scramble.h"
#include "nvrlink/core/nvr_events.h"
#include "nvrmsg.pb.h"
#include "testing/nvrsim/nvr_sim.h"

namespace nvrsim {

namespace {

// Length of the message header; BuildWire puts the body right behind it and its length field
// counts the body alone.
constexpr uint32_t kHead = 24;
// The register request: the 22-byte connection block, then the login record with the
// scrambled user name at 8 and password at 41, 32 bytes each.
constexpr size_t kUserField = 22 + 8;
// Works out to byte 63, so the 32 password bytes end at 94, inside the kLoginBody bytes both
// readers ask for before they touch a field.
constexpr size_t kPasswordField = 22 + 41;
constexpr size_t kLoginBody = 96;

// Runs one 32-byte field through NcScramblePwd. The buffer has a 33rd byte and strnlen stops at
// 32, so a name that fills the whole field comes back complete although nothing terminates it.
std::string Unscramble(const uint8_t* field) {
    uint8_t out[33] = {};
    uint16_t cap = 32;
    NcScramblePwd(field, 32, out, &cap);
    return std::string(reinterpret_cast<const char*>(out), strnlen(reinterpret_cast<const char*>(out), 32));
}

}  // namespace

// Builds an alarm record in which each byte not set here stays zero. The 32-bit fields sit at the
// odd offsets 13 and 17 as well as at 2, so they are stored bytewise in little-endian order.
std::vector<uint8_t> BuildAlarmNotice(uint8_t end, uint32_t type, uint8_t origin, uint8_t detail, uint32_t start,
                                      uint32_t stop) {
    std::vector<uint8_t> body(797, 0);
    body[0] = end;
    StoreLe32(&body[2], type);
    body[10] = origin;
    body[11] = detail;
    StoreLe32(&body[13], start);
    StoreLe32(&body[17], stop);
    return body;
}

// Turns an alarm record into its linkage notice: a copy with the time at 17 filled in and a tail
// that depends on the origin. A 797-byte alarm becomes 798 bytes for origin 0 and 800 for any
// other.
std::vector<uint8_t> BuildAlarmLinkNotice(const std::vector<uint8_t>& alarm) {
    constexpr size_t kOrigin = 10, kStart = 13, kTime = 17;
    std::vector<uint8_t> body(alarm);
    // Pads a short record to 21 bytes, so that the reads at 10, 13 and 17 stay inside it; a
    // missing origin then reads as 0.
    if (body.size() < kTime + 4) body.resize(kTime + 4, 0);
    // The client's alarm list reads the alarm's time at 17: a started alarm's start time there.
    if (LoadLe32(&body[kTime]) == 0) StoreLe32(&body[kTime], LoadLe32(&body[kStart]));
    // Read before the tail is appended; origin 5, for example, ends the notice with the bytes 1,
    // 0, 5.
    const uint8_t origin = body[kOrigin];
    if (origin == 0) {
        body.push_back(0);
    } else {
        body.insert(body.end(), {1, 0, origin});
    }
    return body;
}

// The moment `now` is the start time in both cases, and an end notice carries it as stop time too.
// A start notice has stop time 0, which is what BuildAlarmLinkNotice tests for.
int NotifyAllAlarm(CNvrSim& sim, uint8_t end, uint32_t type, uint8_t origin, uint8_t detail, uint32_t now) {
    const std::vector<uint8_t> alarm = BuildAlarmNotice(end, type, origin, detail, now, end ? now : 0);
    return sim.Notify(NVR_NC_ALL_ALARM_NTY, alarm.data(), (uint32_t)alarm.size());
}

// Sends the plain alarm first, then the linkage notice made from the same arguments, so both carry
// the same time. The result counts the first notice alone.
int NotifyAlarm(CNvrSim& sim, uint8_t end, uint32_t type, uint8_t origin, uint8_t detail, uint32_t now) {
    const int reached = NotifyAllAlarm(sim, end, type, origin, detail, now);
    const std::vector<uint8_t> alarm = BuildAlarmNotice(end, type, origin, detail, now, end ? now : 0);
    const std::vector<uint8_t> link = BuildAlarmLinkNotice(alarm);
    sim.Notify(NVR_NC_ALARMLINKNC_NTY, link.data(), (uint32_t)link.size());
    return reached;
}

// A body below 96 bytes gives an empty string, which a caller can't tell from an empty name.
std::string RegisterUserName(const std::vector<uint8_t>& body) {
    return body.size() >= kLoginBody ? Unscramble(&body[kUserField]) : std::string();
}

std::string RegisterPassword(const std::vector<uint8_t>& body) {
    return body.size() >= kLoginBody ? Unscramble(&body[kPasswordField]) : std::string();
}

// Lays out one message; the header bytes that get no value stay zero. The length field has 16
// bits, so len must not exceed 65535.
std::vector<uint8_t> BuildWire(uint16_t insId, uint16_t value, uint16_t connWord, uint16_t event, uint16_t result,
                               uint16_t maxDevWord, const void* body, uint32_t len) {
    std::vector<uint8_t> w(kHead + len, 0);
    StoreLe16(&w[0], insId);
    StoreLe16(&w[2], value);
    StoreLe16(&w[4], connWord);
    StoreLe16(&w[12], event);
    StoreLe16(&w[16], result);
    StoreLe16(&w[18], (uint16_t)len);
    StoreLe16(&w[20], maxDevWord);
    // With no body the vector ends at the header, so index 24 would be out of range; the test also
    // lets callers pass a null body.
    if (len) memcpy(&w[kHead], body, len);
    return w;
}

// The protobuf form of the device list. The channel count goes in twice, as the device number's
// channel count and as the number of video encoders, and the online state belongs to the outer
// item, not to the device information.
std::vector<uint8_t> BuildDevListPb(const std::vector<TSimDevice>& devs) {
    PBNclib::NvrMsgListDevInfoNotify list;
    for (const TSimDevice& d : devs) {
        PBNclib::TDevInfoDetail* item = list.add_devinfo();
        PBNclib::TDevInfoPB* info = item->mutable_devinfo();
        info->mutable_devno()->set_devid(d.byId);
        info->mutable_devno()->set_devtype(static_cast<PBNclib::TDevNoPB::DvsType>(d.byType));
        info->mutable_devno()->set_chnnum(d.byChannels);
        info->set_ipaddr(d.dwIp);
        info->set_alias(d.alias);
        info->set_typename_(d.typeName);
        info->set_support2stream(d.bSecondStream);
        info->mutable_devcap()->set_videoencnum(d.byChannels);
        info->mutable_devcap()->set_audiodecnum(d.byAudioDecoders);
        info->mutable_devcap()->set_audioencnum(d.byAudioEncoders);
        info->mutable_devcap()->set_serialportnum(d.bySerialPorts);
        info->mutable_devcap()->set_videoinputportnum(d.byCameraInputs);
        info->mutable_devcap()->set_inputpinnum(d.byAlarmInputs);
        info->mutable_devcap()->set_outputpinnum(d.byAlarmOutputs);
        item->set_state(d.bOnline ? PBNclib::TDevInfoDetail::PB_ON_LINE : PBNclib::TDevInfoDetail::PB_OFF_LINE);
    }
    // Copied by the string's size, since serialized data may contain zero bytes.
    std::string s = list.SerializeAsString();
    return std::vector<uint8_t>(s.begin(), s.end());
}

namespace {

// Expects 123 zeroed bytes at r. Names are cut at 32 bytes without a terminator, but bytes 45 and
// 78 behind them are not written and so remain zero.
void FillDevRecord(uint8_t* r, const TSimDevice& d) {
    r[0] = d.byId;
    r[1] = d.byType;
    r[3] = d.byChannels;
    StoreLe32(r + 4, d.dwIp);
    memcpy(r + 13, d.typeName.data(), d.typeName.size() < 32 ? d.typeName.size() : 32);
    memcpy(r + 46, d.alias.data(), d.alias.size() < 32 ? d.alias.size() : 32);
    r[80] = d.bSecondStream ? 1 : 0;
    r[115] = d.byChannels;
    r[117] = d.byAudioEncoders;
    r[118] = d.byAudioDecoders;
    r[119] = d.bySerialPorts;
    r[120] = d.byAlarmInputs;
    r[121] = d.byAlarmOutputs;
    r[122] = d.byCameraInputs;
}

}  // namespace

// State bytes come first, one per id above `base`, then one 123-byte record per decoder in list
// order. With base 128, id 129 has state byte 0.
std::vector<uint8_t> BuildDecListBin(const std::vector<TSimDevice>& decs, uint32_t stateBytes, uint32_t base) {
    std::vector<uint8_t> b(stateBytes + decs.size() * 123, 0);
    for (size_t k = 0; k < decs.size(); k++) {
        const TSimDevice& d = decs[k];
        // The comparison with base comes first because the unsigned subtraction would wrap for a
        // smaller id. Taken (4) wins over online (1) and offline (2); an id outside the range gets
        // no state byte but keeps its record.
        if (d.byId > base && d.byId - base <= stateBytes) b[d.byId - base - 1] = d.bTaken ? 4 : d.bOnline ? 1 : 2;
        FillDevRecord(&b[stateBytes + k * 123], d);
    }
    return b;
}

// One 75-byte record for each output of each decoder; a decoder with no channels adds nothing.
std::vector<uint8_t> BuildDecChnList(const std::vector<TSimDevice>& decs) {
    // The outputs belong to channel group 0; a taken decoder's outputs show on the wall.
    constexpr size_t kRecord = 75, kShowingAt = 23, kNameAt = 40, kNameLen = 32;
    std::vector<uint8_t> b;
    for (const TSimDevice& d : decs)
        for (uint8_t k = 0; k < d.byChannels; k++) {
            uint8_t r[kRecord] = {};
            r[0] = d.byId;
            r[1] = d.byType;
            r[5] = k;
            r[kShowingAt] = d.bTaken ? 1 : 0;
            // Byte 5 counts outputs from 0 but the name counts from 1: k = 1 on alias "Wall" gives
            // "Wall-2".
            const std::string name = d.alias + "-" + std::to_string(k + 1);
            memcpy(r + kNameAt, name.data(), name.size() < kNameLen ? name.size() : kNameLen);
            b.insert(b.end(), r, r + kRecord);
        }
    return b;
}

// Same layout as the decoder list, with ids counted from 1 and no taken state; a state byte left
// at 0 means no device has that id.
std::vector<uint8_t> BuildDevListBin(const std::vector<TSimDevice>& devs, uint32_t stateBytes) {
    std::vector<uint8_t> b(stateBytes + devs.size() * 123, 0);
    for (size_t k = 0; k < devs.size(); k++) {
        const TSimDevice& d = devs[k];
        if (d.byId >= 1 && d.byId <= stateBytes) b[d.byId - 1] = d.bOnline ? 1 : 2;
        FillDevRecord(&b[stateBytes + k * 123], d);
    }
    return b;
}

}  // namespace nvrsim
