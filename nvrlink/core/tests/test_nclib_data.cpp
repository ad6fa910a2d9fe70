// NVR data cache updates from device lists in both forms, and refusal of bad lists.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "NvrDeviceManage.pb.h"
#include "nvrmsg.pb.h"
#include "nvrlink/core/data/nclib_data.h"
#include "nvrlink/core/msg/model_codes.h"

namespace {

// Builds the protobuf body of a device list with ids 1 to count. With withType false the device
// number has no type. SerializePartialAsString skips the check for required fields, so such an
// incomplete list still becomes bytes that can be offered to the cache.
std::vector<uint8_t> PbList(int count, bool withType = true) {
    PBNclib::NvrMsgListDevInfoNotify list;
    for (int i = 0; i < count; i++) {
        auto* item = list.add_devinfo();
        auto* no = item->mutable_devinfo()->mutable_devno();
        no->set_devid(i + 1);
        if (withType) no->set_devtype(PBNclib::TDevNoPB::PB_TYPE_DVS);
        // The line break must not survive into the cached alias: each of the two control
        // characters becomes one space, so "cam\r\n1" is read back as "cam  1".
        item->mutable_devinfo()->set_alias("cam\r\n" + std::to_string(i));
        // The cache keeps this number in one byte, so 0x1234 comes back as 0x34.
        item->mutable_devinfo()->set_manuid(0x1234);
        // Only odd indexes get a state: with three devices, id 2 is off line, while ids 1 and 3
        // carry no state field.
        if (i % 2) item->set_state(PBNclib::TDevInfoDetail::PB_OFF_LINE);
    }
    std::string s = list.SerializePartialAsString();
    return {s.begin(), s.end()};
}

// Version and type code together choose the form in which GetEncBaseInfo expects a list, so both
// are set before a body is passed in. Some tests write the version in hex: 0x3214 is 12820.
std::unique_ptr<CNCLibData> Cache(uint16_t version, uint8_t type) {
    auto d = std::make_unique<CNCLibData>(nullptr);
    d->SetVersion(version);
    d->SetTypeCode(type);
    return d;
}

}  // namespace

TEST(NcLibData, ProtobufDeviceList) {
    auto d = Cache(12820, 40);
    ASSERT_TRUE(d->IsDevListPb());
    auto body = PbList(3);
    ASSERT_EQ(d->GetEncBaseInfo(body.data(), (uint32_t)body.size()), 1);
    EXPECT_EQ(d->GetEncNum(), 3u);
    TDevInfo info;
    // Starts at a value that is neither 0 nor 1, so the check below proves that the call wrote it.
    uint32_t online = 9;
    ASSERT_EQ(d->GetDvsInfo(2, &info, &online), 1);
    EXPECT_EQ(online, 0u);
    EXPECT_STREQ(info.achAlias, "cam  1");
    EXPECT_EQ(info.byManuId, 0x34);
    ASSERT_EQ(d->GetDvsInfo(1, &info, &online), 1);
    EXPECT_EQ(online, 1u);  // absent state reads on line
}

TEST(NcLibData, ModelCodesGiveTheModelIndexAndChannelCount) {
    struct TCase {
        uint16_t code;
        uint8_t idx, chn;  // the channel count before is 7
    } const cases[] = {{45, 2, 16}, {4349, 70, 7}, {8705, 164, 31}, {51, 9, 64}, {43, 0, 4}, {8753, 205, 16}};
    for (const TCase& c : cases) {
        TDevNo no{};
        no.byDevId = 3;
        no.byDevType = 2;
        no.byChnNum = 7;
        SetDevNoByModelCode(no, c.code);
        EXPECT_EQ(no.byModelIdx, c.idx) << c.code;
        EXPECT_EQ(no.byChnNum, c.chn) << c.code;
        EXPECT_EQ(no.byDevId, 3) << c.code;
        EXPECT_EQ(no.byDevType, 2) << c.code;
    }
    // The device list fills both from the model code a device carries.
    PBNclib::NvrMsgListDevInfoNotify list;
    // Built by hand because PbList sets no model code. Code 45 must give the same index 2 and
    // count 16 as in the table above.
    auto* no = list.add_devinfo()->mutable_devinfo()->mutable_devno();
    no->set_devid(1);
    no->set_devtype(PBNclib::TDevNoPB::PB_TYPE_DVS);
    no->set_nvrcode(45);
    const std::string body = list.SerializePartialAsString();
    auto d = Cache(12820, 40);
    ASSERT_EQ(d->GetEncBaseInfo(reinterpret_cast<const uint8_t*>(body.data()), (uint32_t)body.size()), 1);
    TDevInfo info;
    uint32_t online = 0;
    ASSERT_EQ(d->GetDvsInfo(1, &info, &online), 1);
    EXPECT_EQ(info.tDevNo.byModelIdx, 2);
    EXPECT_EQ(info.tDevNo.byChnNum, 16);
}

TEST(NcLibData, BadProtobufListsLeaveTheCacheAsItWas) {
    auto d = Cache(0x3214, 40);
    auto good = PbList(2);
    ASSERT_EQ(d->GetEncBaseInfo(good.data(), (uint32_t)good.size()), 1);
    // 0x0A opens a length-delimited field and 0xFF 0x01 gives its length as 255, but one byte
    // follows, so parsing fails.
    const uint8_t garbage[] = {0x0A, 0xFF, 0x01, 0x02};
    auto noType = PbList(1, false);
    // A list of 129 devices is refused whole, not cut down to what would fit.
    auto tooMany = PbList(129);
    struct {
        const uint8_t* p;
        uint32_t n;
    } bad[] = {{garbage, sizeof(garbage)},
               {noType.data(), (uint32_t)noType.size()},
               {tooMany.data(), (uint32_t)tooMany.size()}};
    for (auto b : bad) {
        // The good list was loaded first, so a refusal that had already cleared or partly
        // overwritten the cache would show in the count or in the lookup of device 2.
        EXPECT_EQ(d->GetEncBaseInfo(b.p, b.n), 0);
        EXPECT_EQ(d->GetEncNum(), 2u);
        EXPECT_EQ(d->IsEncIdExist(2), 1);
    }
}

TEST(NcLibData, BinaryDeviceListOfOlderNvrs) {
    auto d = Cache(12819, 40);  // below 12820: packed records
    ASSERT_FALSE(d->IsDevListPb());
    // The packed form is 64 state bytes followed by records of 123 bytes. Two records make 310
    // bytes, and the second begins at offset 187 with its device id.
    std::vector<uint8_t> body(64 + 2 * 123, 0);
    body[0] = 1;  // device 1 on line
    body[4] = 2;  // device 5 off line
    body[64] = 1;
    body[64 + 123] = 5;
    ASSERT_EQ(d->GetEncBaseInfo(body.data(), (uint32_t)body.size()), 1);
    uint32_t online;
    // The record pointer may be null when the caller wants only the online word.
    ASSERT_EQ(d->GetDvsInfo(1, nullptr, &online), 1);
    EXPECT_EQ(online, 1u);
    ASSERT_EQ(d->GetDvsInfo(5, nullptr, &online), 1);
    EXPECT_EQ(online, 0u);
    // Shorter than the state bytes, or more records than the limit: refused.
    EXPECT_EQ(d->GetEncBaseInfo(body.data(), 10), 0);
    // 65 records after the state bytes, 8059 bytes in all. The count of 2 checked afterwards
    // covers this refusal and the short one before it.
    std::vector<uint8_t> tooMany(64 + 65 * 123, 0);
    EXPECT_EQ(d->GetEncBaseInfo(tooMany.data(), (uint32_t)tooMany.size()), 0);
    EXPECT_EQ(d->GetEncNum(), 2u);
    // A large NVR sends the packed list even at a newer version.
    auto large = Cache(12820, 100);
    EXPECT_FALSE(large->IsDevListPb());
}

TEST(NcLibData, RecordParametersAndTables) {
    auto d = Cache(0x3214, 40);
    // Entries are 145 bytes long, with the device id in byte 0. The third stays all zero and is
    // still counted, so the table holds 3 and index 2 is its last valid index.
    std::vector<uint8_t> list(3 * 145, 0);
    list[0] = 1;
    list[1] = 0;
    list[145] = 2;
    ASSERT_EQ(d->UpdateRecParamList(list.data(), (uint32_t)list.size()), 1);
    EXPECT_EQ(d->GetRecParamNum(), 3u);
    std::vector<uint8_t> tooMany(130 * 145, 0);
    EXPECT_EQ(d->UpdateRecParamList(tooMany.data(), (uint32_t)tooMany.size()), 0);
    EXPECT_EQ(d->GetRecParamNum(), 3u);
    uint8_t entry[145];
    EXPECT_EQ(d->FindRecParam(2, 0, entry), 1);
    EXPECT_EQ(d->GetRecParamByIndex(2, entry), 1);
    EXPECT_EQ(d->GetRecParamByIndex(3, entry), 0);
    EXPECT_EQ(d->UpdateRecParam(list.data(), 100), 0);  // short body
    const uint8_t crop[15] = {};
    // The same 15 bytes are too short for the crop parameters but accepted as an MPU status, which
    // refuses only the empty body here.
    EXPECT_EQ(d->SetCropParam(crop, sizeof(crop)), 0);
    EXPECT_EQ(d->SetMpuStatus(crop, 0), 0);
    EXPECT_EQ(d->SetMpuStatus(crop, sizeof(crop)), 1);  // a short status leaves the rest zero
}

TEST(Schemas, WireFormOfDeviceNumbers) {
    PBNclib::TDevNoPB no;
    no.set_devid(1);
    no.set_devtype(PBNclib::TDevNoPB::PB_TYPE_NVR);
    // Tag 0x08 is field 1 and tag 0x10 is field 2, each followed by its one-byte value.
    EXPECT_EQ(no.SerializeAsString(), std::string("\x08\x01\x10\x01", 4));
    no.set_devid(-1);
    // A negative int32 is sign-extended to 64 bits and takes ten varint bytes: 1 tag + 10 for the
    // id, plus 2 for the type, gives 13.
    EXPECT_EQ(no.SerializeAsString().size(), 13u);
    PBNclib::NvrMsgSetChnRecMode modes;
    // Packed form of a repeated field: one tag, the length 2, then the two values.
    ASSERT_TRUE(modes.ParseFromString(std::string("\x0A\x02\x01\x02", 4)));
    ASSERT_EQ(modes.recordmode_size(), 2);
    EXPECT_EQ(modes.recordmode(1), 2);
    PBNclib::TDevInfoDetail detail;
    // Nothing was set, so these reads return the schema defaults. The on-line default is why a
    // device without a state counts as on line.
    EXPECT_EQ(detail.state(), PBNclib::TDevInfoDetail::PB_ON_LINE);
    PBNclib::TAlarmDataPb alarm;
    EXPECT_EQ(alarm.devalarmtype(), PBNclib::PB_ALARM_TYPE_PUILINEDOWN);
    EXPECT_TRUE(alarm.alarmend());
    EXPECT_FALSE(PBNclib::TDevNoPB::DvsType_IsValid(8));
    EXPECT_TRUE(PBNclib::TDevNoPB::DvsType_IsValid(255));
}

// The records the dispatchers keep for the windows: stored, zero-padded or capped, and a
// bit rate only for a channel the table holds.
TEST(NcLibData, DispatcherStores) {
    auto d = Cache(0x3214, 40);
    const uint8_t line[16] = {1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 4, 0, 0, 0};
    d->SetCutLine(line);
    uint8_t back[16] = {};
    d->GetCutLine(back);
    EXPECT_EQ(std::memcmp(back, line, 16), 0);
    d->SetSecShow(line);
    d->GetSecShow(back);
    EXPECT_EQ(std::memcmp(back, line, 16), 0);
    const uint8_t item[5] = {9, 8, 7, 6, 5};
    d->SetNvrBaseCfg(item, sizeof item);
    std::vector<uint8_t> base = d->GetNvrBaseCfg();
    // The record has a fixed length whatever was passed in: five bytes are stored and the rest
    // reads as zero.
    ASSERT_EQ(base.size(), NCLIB_BASECFG_LEN);
    EXPECT_EQ(base[4], 5);
    EXPECT_EQ(base[5], 0);
    std::vector<uint8_t> longItem(100, 0xAA);
    d->SetNvrNetExCfg(longItem.data(), (uint32_t)longItem.size());
    EXPECT_EQ(d->GetNvrNetExCfg(), std::vector<uint8_t>(NCLIB_NETEXCFG_LEN, 0xAA));
    d->SetNvrNetExCfg(nullptr, 10);  // ignored
    EXPECT_EQ(d->GetNvrNetExCfg()[0], 0xAA);
    d->SetQRCodeBmp({'B', 'M', 1});
    EXPECT_EQ(d->GetQRCodeBmp(), std::vector<uint8_t>({'B', 'M', 1}));
    d->SetServiceReady(1);
    EXPECT_EQ(d->GetServiceReady(), 1u);
    const uint8_t many = 250;
    d->SetUserCount(&many);
    EXPECT_EQ(d->GetUserCount(), (uint32_t)NCLIB_MAX_USER);
    d->SetTvWallStyleCount(16);
    EXPECT_EQ(d->GetTvWallStyleCount(), 16u);
    // Two records of device 3, told apart by the channel in byte 5: 1 and 2.
    std::vector<uint8_t> chn(2 * NCLIB_ENCCHN_ITEM, 0);
    chn[0] = 3, chn[5] = 1;
    chn[NCLIB_ENCCHN_ITEM] = 3, chn[NCLIB_ENCCHN_ITEM + 5] = 2;
    ASSERT_EQ(d->UpdateEncChnList(chn.data(), (uint32_t)chn.size()), 1);
    EXPECT_TRUE(d->SetEncChnBitRate(3, 2, 0x1234));
    EXPECT_FALSE(d->SetEncChnBitRate(4, 2, 1));
    uint8_t rec[NCLIB_ENCCHN_ITEM];
    // Mind the argument order: GetEncChnInfo takes the channel before the device, SetEncChnBitRate
    // the device before the channel. The rate 0x1234 is stored low byte first.
    ASSERT_EQ(d->GetEncChnInfo(2, 3, rec), 1);
    EXPECT_EQ(rec[NCLIB_ENCCHN_BITRATE], 0x34);
    EXPECT_EQ(rec[NCLIB_ENCCHN_BITRATE + 1], 0x12);
    // Channel 1 of the same device keeps rate 0, so the update matched on device and channel
    // together.
    ASSERT_EQ(d->GetEncChnInfo(1, 3, rec), 1);
    EXPECT_EQ(rec[NCLIB_ENCCHN_BITRATE], 0);
}
