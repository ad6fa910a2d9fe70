// Updates of single devices, extended capabilities, decoder states, the NVR information
// record, and the device listings of the debug shell. A body too short for its record must
// leave the cache as it was.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "nvrlink/core/data/nclib_chn_listing.h"
#include "nvrlink/core/data/nclib_data.h"
#include "nvrlink/core/tests/cache_bodies.h"
#include "testing/support/test_support.h"

using namespace cachetest;

namespace {

constexpr uint8_t kSupported = 40;
constexpr uint8_t kUnsupported = 20;

uint32_t Word26(const TChnInfo& c) { return c.dwState26; }

// Encoders 5, an empty entry and 6; decoders 130 and an empty entry.
std::unique_ptr<CNCLibData> WithGaps() {
    auto d = Cache(12818, kUnsupported);
    auto enc = EncList({{5}, {0}, {6}});
    EXPECT_EQ(d->GetEncBaseInfo(enc.data(), (uint32_t)enc.size()), 1);
    d->SetVersion(12820);
    auto dec = DecList({{130}, {0}});
    EXPECT_EQ(d->UpdateDecoderList(dec.data(), (uint32_t)dec.size()), 1);
    return d;
}

}  // namespace

TEST(NcLibDevUpdate, SingleDeviceStatus) {
    auto d = WithGaps();
    struct Case {
        uint8_t dev;
        uint32_t len;
        int result;
        int isDecoder;
    } cases[] = {
        {5, 724, 1, 0},   {130, 724, 1, 1}, {9, 724, 0, 0},  // unknown encoder
        {131, 724, 0, 1},                                    // unknown decoder
        {0, 724, 0, 0},                                      // number 0 names no device (the empty entry stays empty)
        {6, 723, 0, -1},                                     // short body: nothing read
        {6, 0, 0, -1},
    };
    for (const Case& c : cases) {
        auto body = ChnTable(c.dev, 0x40 + c.dev);
        body.resize(c.len);
        int isDecoder = -1;
        EXPECT_EQ(d->UpdateStatus(body.data(), c.len, &isDecoder), c.result) << (int)c.dev << "/" << c.len;
        EXPECT_EQ(isDecoder, c.isDecoder) << (int)c.dev << "/" << c.len;
    }
    TChnInfo st;
    ASSERT_EQ(d->GetEncChnState(15, 5, &st), 1);
    EXPECT_EQ(Word26(st), 0x45u);
    ASSERT_EQ(d->GetDecChnState(3, 130, &st), 1);
    EXPECT_EQ(Word26(st), 0x40u + 130);
    ASSERT_EQ(d->GetEncChnState(15, 6, &st), 1);
    EXPECT_EQ(Word26(st), 0u);  // the short bodies changed nothing
    // Bytes 2 and 3 of the table's head keep the cache's values.
    TDevChnList table;
    ASSERT_EQ(d->GetDvsChnList(5, &table), 1);
    EXPECT_EQ(table.tDevNo.byDevType, 2);
    EXPECT_EQ(table.tDevNo.byModelIdx, 0);
    EXPECT_EQ(table.tDevNo.byChnNum, 0);
    EXPECT_EQ(d->UpdateStatus(nullptr, 724, nullptr), 0);
}

TEST(NcLibDevUpdate, AnnouncedDeviceFillsTheFirstFreeEntry) {
    NcLibSetDecoderModels({"TESTDEC-A"}, {"TDX"});
    struct Case {
        Dev dev;
        uint32_t len;
        int result;
        int isDecoder;
    } cases[] = {
        {{9, 1, 0, "door\r\ncam"}, 123, 1, 0},
        {{10}, 123, 0, -1},  // no free encoder entry left; the count never grows
        {{140, 1, 0, "", "TESTDEC-A"}, 123, 1, 1},
        {{7, 1, 0, "", "TDX-9"}, 123, 0, -1},  // a decoder model, and the decoder list is full now
        {{11}, 122, 0, -1},                    // short body
    };
    auto d = WithGaps();
    for (const Case& c : cases) {
        auto body = DevRecord(c.dev);
        body.resize(c.len);
        int isDecoder = -1;
        EXPECT_EQ(d->UpdateDevInfo(body.data(), c.len, &isDecoder), c.result) << (int)c.dev.id;
        EXPECT_EQ(isDecoder, c.isDecoder) << (int)c.dev.id;
    }
    EXPECT_EQ(d->GetEncCount(), 3);
    EXPECT_EQ(d->GetDecCount(), 2);
    uint8_t id = 0;
    ASSERT_EQ(d->GetEncIdByIndex(&id, 1), 1);
    EXPECT_EQ(id, 9);
    TDevInfo dev;
    ASSERT_EQ(d->GetDvsBaseInfo(9, &dev), 1);
    EXPECT_STREQ(dev.achAlias, "door  cam");
    ASSERT_EQ(d->GetDecIdByIndex(&id, 1), 1);
    EXPECT_EQ(id, 140);

    // A decoder model announced with a front-end number goes to the decoders.
    auto d2 = WithGaps();
    auto model = DevRecord({12, 1, 0, "", "TDX-1"});
    int isDecoder = -1;
    EXPECT_EQ(d2->UpdateDevInfo(model.data(), 123, &isDecoder), 1);
    EXPECT_EQ(isDecoder, 1);
    EXPECT_EQ(d2->IsDecIdExist(12), 1);
    EXPECT_FALSE(NcLibIsDecoderModel("TESTDEC-AB", 33));  // names compare whole, prefixes from the start
    EXPECT_FALSE(NcLibIsDecoderModel("xTDX", 33));
    NcLibSetDecoderModels({}, {});
}

// The decoder models come from the program's settings file: a device announced with a listed
// model (or a model of a listed prefix) joins the decoders; a file without the lists leaves
// every announced front-end number with the encoders.
TEST(NcLibDevUpdate, DecoderModelsComeFromTheSettingsFile) {
    corvane_test::CTempDir dir{"nclib_models"};
    const std::string ini = dir.File("cfg.ini");
    {
        std::ofstream f(ini);
        f << "[DecoderModel]\nEntryNum=2\nEntry0=TESTDEC-A\nEntry1=TESTDEC-B\n"
             "[DecoderModelPrefix]\nEntryNum=1\nEntry0=TDX\n";
    }
    NcLibLoadDecoderModels(ini.c_str());
    struct Case {
        const char* model;
        int isDecoder;
    } cases[] = {{"TESTDEC-B", 1}, {"TDX-4", 1}, {"TESTDEC-AB", 0}, {"IPC-1", 0}};
    for (const Case& c : cases) {
        auto d = WithGaps();
        auto body = DevRecord({12, 1, 0, "", c.model});
        int isDecoder = -1;
        EXPECT_EQ(d->UpdateDevInfo(body.data(), 123, &isDecoder), 1) << c.model;
        EXPECT_EQ(isDecoder, c.isDecoder) << c.model;
    }
    {
        std::ofstream f(ini);
        f << "[other]\nEntryNum=1\nEntry0=TDX\n";
    }
    NcLibLoadDecoderModels(ini.c_str());
    EXPECT_FALSE(NcLibIsDecoderModel("TDX-4", 33));
    EXPECT_FALSE(NcLibIsDecoderModel("TESTDEC-B", 33));
}

TEST(NcLibDevUpdate, ExtendedCapabilities) {
    auto d = WithGaps();
    auto block = [](uint8_t dev, uint8_t masks) {
        std::vector<uint8_t> b(32, 0);
        b[0] = dev;
        b[2] = masks;
        b[31] = 0x3C;
        return b;
    };
    auto body = Join({block(5, 4), block(200, 9), block(9, 9), block(0, 9), block(6, 2)});
    body.resize(body.size() + 31, 0xEE);  // not a whole block
    ASSERT_EQ(d->UpdateDvsExtCap(body.data(), (uint32_t)body.size()), 1);
    TDevFullInfo full;
    ASSERT_EQ(d->GetDvsInfo(5, &full), 1);
    EXPECT_EQ(full.abyExtCap[0], 5);
    EXPECT_EQ(full.abyExtCap[2], 4);
    EXPECT_EQ(full.abyExtCap[31], 0x3C);
    ASSERT_EQ(d->GetDvsInfo(6, &full), 1);
    EXPECT_EQ(full.abyExtCap[2], 2);
    // The block of number 0 does not land in the empty entry.
    std::vector<TDevFullInfo> all = d->GetAllDvsInfo();
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[1].tInfo.tDevNo.byDevId, 0);
    EXPECT_EQ(all[1].abyExtCap[2], 0);
    EXPECT_EQ(d->UpdateDvsExtCap(nullptr, 32), 0);

    std::vector<std::string> el = NcLibEncListing(*d);
    ASSERT_EQ(el.size(), 4u);
    EXPECT_EQ(el[0], "encoder number: 3\n");
    EXPECT_EQ(el[1], "0 id-5 槽位号 1 10.0.0.5 \"\" online-1 encchn-1 comnum-0 ImageShadeNum-4\n");
    EXPECT_EQ(el[3], "2 id-6 槽位号 1 10.0.0.6 \"\" online-1 encchn-1 comnum-0 ImageShadeNum-2\n");
}

// An empty decoder list before any other, then a filled one, then an empty one again.
TEST(NcLibDevUpdate, DecoderListEmptyFilledEmpty) {
    auto d = Cache(12820, kSupported);
    auto none = DecList({});
    auto two = DecList({{130, 1}, {131, 4}});
    auto rec = DevRecord({131});
    TDevFullInfo full;
    ASSERT_EQ(d->UpdateDecoderList(none.data(), (uint32_t)none.size()), 1);
    EXPECT_TRUE(d->GetAllDecInfo().empty());
    EXPECT_EQ(d->GetDecInfo(130, &full), 0);
    EXPECT_EQ(d->UpdateDevInfo(rec.data(), (uint32_t)rec.size(), nullptr), 0);

    ASSERT_EQ(d->UpdateDecoderList(two.data(), (uint32_t)two.size()), 1);
    ASSERT_EQ(d->GetAllDecInfo().size(), 2u);
    ASSERT_EQ(d->GetDecInfo(131, &full), 1);
    EXPECT_EQ(full.bOnline, 1u);
    EXPECT_EQ(full.bInUse, 1u);
    uint8_t ip[4];
    memcpy(ip, &full.tInfo.dwIpAddr, 4);
    EXPECT_EQ(ip[0], 10);
    EXPECT_EQ(ip[3], 131);

    ASSERT_EQ(d->UpdateDecoderList(none.data(), (uint32_t)none.size()), 1);
    EXPECT_TRUE(d->GetAllDecInfo().empty());
    EXPECT_EQ(d->GetDecInfo(131, &full), 0);
}

TEST(NcLibDevUpdate, DecoderStatesKeepOrSetOnlineAndInUse) {
    auto d = Cache(12820, kSupported);
    auto first = DecList({{130, 1}, {131, 4}, {132, 4}, {133, 1}, {134, 4}});
    ASSERT_EQ(d->UpdateDecoderList(first.data(), (uint32_t)first.size()), 1);
    // Same slots, new states: 3 keeps the slot's words, 2 and 0 clear both, 1 is online
    // and not in use, 4 both.
    auto second = DecList({{130, 3}, {131, 3}, {132, 2}, {133, 4}, {134, 0}});
    ASSERT_EQ(d->UpdateDecoderList(second.data(), (uint32_t)second.size()), 1);
    struct Expect {
        uint8_t dev;
        uint32_t online;
        uint32_t inUse;
    } expect[] = {{130, 1, 0}, {131, 1, 1}, {132, 0, 0}, {133, 1, 1}, {134, 0, 0}};
    for (const Expect& e : expect) {
        TDevFullInfo full;
        ASSERT_EQ(d->GetDecInfo(e.dev, &full), 1);
        EXPECT_EQ(full.bOnline, e.online) << (int)e.dev;
        EXPECT_EQ(full.bInUse, e.inUse) << (int)e.dev;
    }
    std::vector<std::string> dl = NcLibDecListing(*d);
    ASSERT_EQ(dl.size(), 6u);
    EXPECT_EQ(dl[0], "decoder number: 5\n");
    EXPECT_EQ(dl[2], "1 id-131 10.0.0.131 \"\" online-1 decchn-0 comnum-0\n");
}

TEST(NcLibDevUpdate, AllStatusExtFollowsTheSameRule) {
    auto d = WithGaps();
    d->SetTypeCode(kSupported);
    std::vector<uint8_t> compact(140, 0);
    compact[0] = 6;
    compact[1] = 2;
    for (int c = 0; c < 4; c++) {
        compact[4 + 34 * c] = 6;
        compact[4 + 34 * c + 5] = (uint8_t)c;
        compact[4 + 34 * c + 17] = 1;
    }
    ASSERT_EQ(d->UpdateAllStatusExt(compact.data(), (uint32_t)compact.size()), 1);
    for (uint8_t c = 0; c < 6; c++) {
        TChnInfo st;
        ASSERT_EQ(d->GetEncChnState(c, 6, &st), 1);
        EXPECT_EQ(st.abyState[1], c < 4 ? 1 : 0) << (int)c;
    }
    EXPECT_EQ(d->UpdateAllStatusExt(nullptr, 140), 0);
}

TEST(NcLibDevUpdate, NvrInformation) {
    auto d = Cache(12820, kSupported);
    std::vector<uint8_t> info(700, 0);
    memcpy(&info[0], "MODEL-X", 7);
    memcpy(&info[65], "pkg-1.2", 7);
    info[648] = 0x48;
    info[649] = 0x49;  // behind the record
    uint8_t out[649];
    EXPECT_EQ(d->UpdateNvrInfo(info.data(), 648), 0);
    ASSERT_EQ(d->GetNvrInfo(out), 1);
    EXPECT_EQ(out[0], 0);
    ASSERT_EQ(d->UpdateNvrInfo(info.data(), 700), 1);
    ASSERT_EQ(d->GetNvrInfo(out), 1);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(out)), "MODEL-X");
    EXPECT_EQ(std::string(reinterpret_cast<char*>(out + 65)), "pkg-1.2");
    EXPECT_EQ(out[648], 0x48);
    // Texts that fill their fields without a terminator are read within the record.
    std::vector<uint8_t> full(649, 'A');
    ASSERT_EQ(d->UpdateNvrInfo(full.data(), 649), 1);
    // The model record holds the whole record and ends in a zero.
    uint8_t record[NCLIB_DEV_MODEL_RECORD_LEN];
    memset(record, 0xEE, sizeof record);
    d->GetDevModelRecord(record);
    EXPECT_EQ(record[NCLIB_NVRINFO_LEN - 1], 'A');
    EXPECT_EQ(record[NCLIB_NVRINFO_LEN], 0);
    d->ClearAll();
    ASSERT_EQ(d->GetNvrInfo(out), 1);
    EXPECT_EQ(out[648], 0);
}

TEST(NcLibDevUpdate, OldChannelRecordsOfNvrsBelow5120) {
    auto d = Cache(2560, kUnsupported);
    std::vector<uint8_t> enc;
    for (uint8_t c = 0; c < 17; c++) {
        auto r = EncChn(5, c, 0);
        r[60] = 0x60;
        enc.insert(enc.end(), r.begin(), r.begin() + 61);
    }
    enc.resize(enc.size() + 5, 0xEE);  // not a whole record
    ASSERT_EQ(d->UpdateEncChnList(enc.data(), (uint32_t)enc.size()), 1);
    EXPECT_EQ(d->GetEncChnCount(), 17);  // more than 16 is logged, and taken
    uint8_t rec[68];
    ASSERT_EQ(d->GetEncChnInfo(16, 5, rec), 1);
    EXPECT_EQ(rec[60], 0x60);
    for (int i = 61; i < 68; i++) EXPECT_EQ(rec[i], 0) << i;

    std::vector<uint8_t> dec;
    for (uint8_t c = 0; c < 2; c++) {
        auto r = DecChn(130, c);
        r[72] = (uint8_t)(0x70 + c);
        dec.insert(dec.end(), r.begin(), r.begin() + 73);
    }
    ASSERT_EQ(d->UpdateDecChnList(dec.data(), (uint32_t)dec.size()), 1);
    ASSERT_EQ(d->GetDecChnCount(), 2);
    uint8_t drec[75];
    ASSERT_EQ(d->GetDecChnInfoByIndex(1, drec), 1);
    EXPECT_EQ(drec[72], 0x71);  // low byte of the 16-bit field
    EXPECT_EQ(drec[73], 0);
    EXPECT_EQ(drec[74], 2);
}
