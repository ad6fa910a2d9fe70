// Channel tables, channel states, channel-number lookups, guid lookups of the NVR data cache
// and the channel listings of the debug shell. Bodies are laid out by hand byte by byte.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "nvrlink/core/data/nclib_chn_listing.h"
#include "nvrlink/core/data/nclib_data.h"

namespace {

constexpr uint8_t kSupported = 40;    // a type code with the compact status form
constexpr uint8_t kUnsupported = 20;  // the full status form
constexpr uint8_t kChnNoIsDevId = 13;

struct Dev {
    uint8_t id;
    const char* guid;
    uint32_t ip;
};

// Device record of 123 bytes: number at 0, type at 1, IPv4 at 4, guid at 82.
void PutDevice(std::vector<uint8_t>& body, const Dev& d) {
    size_t at = body.size();
    body.resize(at + 123, 0);
    body[at] = d.id;
    body[at + 1] = d.id > 128 ? 2 : 1;
    for (int i = 0; i < 4; i++) body[at + 4 + i] = (uint8_t)(d.ip >> (8 * i));
    if (d.guid) memcpy(&body[at + 82], d.guid, strlen(d.guid));
}

// Encoder list as version 12818 sends it: 64 state bytes, then the records.
std::vector<uint8_t> EncList(const std::vector<Dev>& devs) {
    std::vector<uint8_t> body(64, 0);
    for (const Dev& d : devs) {
        body[d.id - 1] = 1;
        PutDevice(body, d);
    }
    return body;
}

// Decoder list of a version-12820 NVR: 127 state bytes, then the records.
std::vector<uint8_t> DecList(const std::vector<Dev>& devs) {
    std::vector<uint8_t> body(127, 0);
    for (const Dev& d : devs) {
        body[d.id - 129] = 1;
        PutDevice(body, d);
    }
    return body;
}

// Compact status entry (140 bytes): number, type, two bytes, channels 0 to 3 of 34 bytes;
// in each channel record: number at 0, index at 5, state bytes at 16..25.
std::vector<uint8_t> CompactStatus(uint8_t dev, uint8_t stateByte) {
    std::vector<uint8_t> e(140, 0);
    e[0] = dev;
    e[1] = 1;
    for (int c = 0; c < 4; c++) {
        uint8_t* r = &e[4 + 34 * c];
        r[0] = dev;
        r[5] = (uint8_t)c;
        r[stateByte] = 1;
    }
    return e;
}

// Full channel table (724 bytes): head 0..3, channel records at 148 + 34 * chn.
std::vector<uint8_t> FullStatus(uint8_t dev, uint8_t tag) {
    std::vector<uint8_t> e(724, 0);
    e[0] = dev;
    e[1] = 1;
    e[2] = 0x77;
    e[3] = 0x99;
    for (int c = 0; c < 16; c++) {
        e[148 + 34 * c] = dev;
        e[148 + 34 * c + 5] = (uint8_t)c;
        e[148 + 34 * c + 26] = tag;  // low byte of the word at 26
    }
    return e;
}

// Encoder channel record (68 bytes): number 0, index 5, sending 14, name 26, channel number 62.
std::vector<uint8_t> EncChn(uint8_t dev, uint8_t chn, uint8_t chnNo, const char* name = "", uint8_t sending = 0) {
    std::vector<uint8_t> r(68, 0);
    r[0] = dev;
    r[1] = 1;
    r[5] = chn;
    r[14] = sending;
    memcpy(&r[26], name, strlen(name));
    r[62] = chnNo;
    return r;
}

// Decoder channel record (75 bytes): number 0, index 5, name 40, decoder channel number 74.
std::vector<uint8_t> DecChn(uint8_t dev, uint8_t chn, const char* name = "") {
    std::vector<uint8_t> r(75, 0);
    r[0] = dev;
    r[5] = chn;
    memcpy(&r[40], name, strlen(name));
    r[74] = 99;
    return r;
}

std::vector<uint8_t> Join(std::initializer_list<std::vector<uint8_t>> parts) {
    std::vector<uint8_t> all;
    for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

std::unique_ptr<CNCLibData> Cache(uint16_t version, uint8_t type) {
    auto d = std::make_unique<CNCLibData>(nullptr);
    d->SetVersion(version);
    d->SetTypeCode(type);
    return d;
}

uint32_t Word26(const TChnInfo& c) { return c.dwState26; }

}  // namespace

TEST(NcLibChnData, CompactStatusChangesChannelsZeroToThreeOnly) {
    auto d = Cache(12818, kUnsupported);
    auto list = EncList({{5, nullptr, 0}, {6, nullptr, 0}});
    ASSERT_EQ(d->GetEncBaseInfo(list.data(), (uint32_t)list.size()), 1);
    auto full = Join({FullStatus(5, 0x21), FullStatus(6, 0x31)});
    ASSERT_EQ(d->UpdateAllStatus(full.data(), (uint32_t)full.size()), 1);

    d->SetTypeCode(kSupported);
    // Device 99 is unknown, device 0 is empty: both are skipped.
    auto compact = Join({CompactStatus(5, 19), CompactStatus(99, 17), CompactStatus(0, 17)});
    ASSERT_EQ(d->UpdateAllStatus(compact.data(), (uint32_t)compact.size()), 1);
    for (uint8_t c = 0; c < 16; c++) {
        TChnInfo st;
        ASSERT_EQ(d->GetEncChnState(c, 5, &st), 1);
        EXPECT_EQ(st.tChn.ChnIdx, c);
        EXPECT_EQ(st.abyState[3], c < 4 ? 1 : 0) << (int)c;   // NVR records, from the compact entry
        EXPECT_EQ(Word26(st), c < 4 ? 0u : 0x21u) << (int)c;  // channels 4..15 kept
        ASSERT_EQ(d->GetEncChnState(c, 6, &st), 1);
        EXPECT_EQ(Word26(st), 0x31u);
        EXPECT_EQ(st.abyState[1], 0);
    }
    // The head bytes 2 and 3 are the reader's own; the rest of the table is copied.
    TDevChnList out;
    out.tDevNo.byModelIdx = 0x44;
    ASSERT_EQ(d->GetDvsChnList(5, &out), 1);
    EXPECT_EQ(out.tDevNo.byDevId, 5);
    EXPECT_EQ(out.tDevNo.byModelIdx, 0x44);
    EXPECT_EQ(out.tDevNo.byChnNum, 0);
    EXPECT_EQ(d->GetDvsChnList(7, &out), 0);
}

TEST(NcLibChnData, ShortAndRaggedStatusBodies) {
    auto d = Cache(12818, kSupported);
    auto list = EncList({{5, nullptr, 0}});
    ASSERT_EQ(d->GetEncBaseInfo(list.data(), (uint32_t)list.size()), 1);
    auto e = CompactStatus(5, 17);
    EXPECT_EQ(d->UpdateAllStatus(e.data(), 139), 1);  // not one whole entry: nothing taken
    TChnInfo st;
    ASSERT_EQ(d->GetEncChnState(0, 5, &st), 1);
    EXPECT_EQ(st.abyState[1], 0);
    e.push_back(0xEE);  // a stray byte behind one whole entry
    EXPECT_EQ(d->UpdateAllStatus(e.data(), (uint32_t)e.size()), 1);
    ASSERT_EQ(d->GetEncChnState(0, 5, &st), 1);
    EXPECT_EQ(st.abyState[1], 1);
    EXPECT_EQ(d->UpdateAllStatus(nullptr, 140), 0);

    d->SetTypeCode(kUnsupported);
    auto f = FullStatus(5, 0x55);
    EXPECT_EQ(d->UpdateAllStatus(f.data(), 723), 1);
    ASSERT_EQ(d->GetEncChnState(9, 5, &st), 1);
    EXPECT_EQ(Word26(st), 0u);
}

TEST(NcLibChnData, ChannelTablesFollowTheirDeviceWhenTheListIsReordered) {
    for (uint8_t type : {kUnsupported, kSupported}) {
        auto d = Cache(12818, kUnsupported);
        auto list = EncList({{1, nullptr, 0}, {2, nullptr, 0}, {3, nullptr, 0}});
        ASSERT_EQ(d->GetEncBaseInfo(list.data(), (uint32_t)list.size()), 1);
        auto full = Join({FullStatus(1, 0x11), FullStatus(2, 0x22), FullStatus(3, 0x33)});
        ASSERT_EQ(d->UpdateAllStatus(full.data(), (uint32_t)full.size()), 1);
        d->SetTypeCode(type);
        auto reordered = EncList({{3, nullptr, 0}, {1, nullptr, 0}, {2, nullptr, 0}});
        ASSERT_EQ(d->GetEncBaseInfo(reordered.data(), (uint32_t)reordered.size()), 1);
        for (uint8_t dev = 1; dev <= 3; dev++) {
            TDevChnList out;
            ASSERT_EQ(d->GetDvsChnList(dev, &out), 1);
            EXPECT_EQ(out.tDevNo.byDevId, dev);
            EXPECT_EQ(Word26(out.aChnInfo[7]), 0x11u * dev);
        }
    }
}

TEST(NcLibChnData, StateGettersEdgeCases) {
    auto d = Cache(12818, kSupported);
    auto list = EncList({{5, nullptr, 0}});
    ASSERT_EQ(d->GetEncBaseInfo(list.data(), (uint32_t)list.size()), 1);
    auto st5 = CompactStatus(5, 18);
    ASSERT_EQ(d->UpdateAllStatus(st5.data(), (uint32_t)st5.size()), 1);

    TChnInfo st;
    st.dwState30 = 0xABCD;
    EXPECT_EQ(d->GetEncChnState(0, 8, &st), 1);  // absent device: 1, output untouched
    EXPECT_EQ(uint32_t(st.dwState30), 0xABCDu);
    EXPECT_EQ(d->GetEncChnState(16, 5, &st), 0);  // past the 16 channels of a table
    EXPECT_EQ(d->GetEncChnState(255, 5, &st), 0);
    EXPECT_EQ(d->GetDecChnState(0, 5, &st), 1);  // not a decoder
    EXPECT_EQ(uint32_t(st.dwState30), 0xABCDu);

    auto chns = Join({EncChn(5, 2, 7), EncChn(5, 3, 8)});
    ASSERT_EQ(d->UpdateEncChnList(chns.data(), (uint32_t)chns.size()), 1);
    ASSERT_EQ(d->GetEncChnStateByIndex(1, &st), 1);
    EXPECT_EQ(st.tChn.ChnIdx, 3);
    EXPECT_EQ(st.abyState[2], 1);
    EXPECT_EQ(d->GetEncChnStateByIndex(2, &st), 0);
    EXPECT_EQ(d->GetDecChnStateByIndex(0, &st), 0);
}

TEST(NcLibChnData, EncoderChannelNumberIndex) {
    auto d = Cache(12820, kSupported);
    auto chns = Join({EncChn(1, 0, 10, "a\r\nb"), EncChn(2, 0, 20), EncChn(3, 0, 10)});
    chns.push_back(0x5A);  // 205 bytes: three whole records
    ASSERT_EQ(d->UpdateEncChnList(chns.data(), (uint32_t)chns.size()), 1);
    EXPECT_EQ(d->GetEncChnNum(), 3u);
    uint8_t rec[68];
    ASSERT_EQ(d->GetEncChnByNo(10, rec), 1);
    EXPECT_EQ(rec[0], 3);  // the later channel with the same number takes the index
    ASSERT_EQ(d->GetEncChnByNo(20, rec), 1);
    EXPECT_EQ(rec[0], 2);
    EXPECT_EQ(d->GetEncChnByNo(30, rec), 0);
    std::vector<uint8_t> all = d->GetAllEncChn();
    ASSERT_EQ(all.size(), 3u * 68);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(&all[26]), 4), "a  b");

    // A shorter list rebuilds the index.
    auto one = EncChn(4, 1, 40);
    one.push_back(0);  // 69 bytes: one channel
    ASSERT_EQ(d->UpdateEncChnList(one.data(), (uint32_t)one.size()), 1);
    EXPECT_EQ(d->GetEncChnNum(), 1u);
    EXPECT_EQ(d->GetEncChnByNo(10, rec), 0);
    ASSERT_EQ(d->GetEncChnByNo(40, rec), 1);
    EXPECT_EQ(rec[5], 1);
    d->ClearAll();
    EXPECT_EQ(d->GetEncChnByNo(40, rec), 0);

    // Models whose channel number is the device number.
    d->SetTypeCode(kChnNoIsDevId);
    auto byDev = Join({EncChn(9, 0, 77), EncChn(12, 0, 78)});
    ASSERT_EQ(d->UpdateEncChnList(byDev.data(), (uint32_t)byDev.size()), 1);
    EXPECT_EQ(d->GetEncChnByNo(77, rec), 0);
    ASSERT_EQ(d->GetEncChnByNo(12, rec), 1);
    EXPECT_EQ(rec[62], 12);

    // More than 128 records: the first 128 are kept.
    std::vector<uint8_t> many;
    for (int i = 0; i < 130; i++) {
        auto r = EncChn(1, (uint8_t)i, (uint8_t)i);
        many.insert(many.end(), r.begin(), r.end());
    }
    d->SetTypeCode(kSupported);
    ASSERT_EQ(d->UpdateEncChnList(many.data(), (uint32_t)many.size()), 1);
    EXPECT_EQ(d->GetEncChnNum(), 128u);
    EXPECT_EQ(d->GetEncChnByNo(128, rec), 0);
    EXPECT_EQ(d->GetEncChnByNo(127, rec), 1);
}

TEST(NcLibChnData, DecoderChannelNumbersAreTheirPositions) {
    auto d = Cache(12820, kSupported);
    auto chns = Join({DecChn(130, 0), DecChn(130, 1), DecChn(131, 0)});
    ASSERT_EQ(d->UpdateDecChnList(chns.data(), (uint32_t)chns.size()), 1);
    uint8_t rec[75];
    for (uint8_t no = 1; no <= 3; no++) {
        ASSERT_EQ(d->GetDecChnByNo(no, rec), 1);
        EXPECT_EQ(rec[74], no);
    }
    ASSERT_EQ(d->GetDecChnByNo(3, rec), 1);
    EXPECT_EQ(rec[0], 131);
    EXPECT_EQ(d->GetDecChnByNo(99, rec), 0);  // what the NVR sent in that byte
    chns.push_back(0);                        // 76 bytes per 75: the list empties
    EXPECT_EQ(d->UpdateDecChnList(chns.data(), (uint32_t)chns.size()), 0);
    EXPECT_EQ(d->GetDecChnNum(), 0u);
    EXPECT_EQ(d->GetDecChnByNo(1, rec), 0);
}

TEST(NcLibChnData, FindDevByGuid) {
    auto d = Cache(12818, kSupported);
    auto enc = EncList({{1, "ABCDxyz", 0x0100000A}, {2, "WXYZ", 0x0200000A}, {3, "WXYZ", 0x0300000A}});
    ASSERT_EQ(d->GetEncBaseInfo(enc.data(), (uint32_t)enc.size()), 1);
    d->SetVersion(12820);
    auto dec = DecList({{130, "DEC0abc", 0}, {131, "QRST", 0x0400000A}});
    ASSERT_EQ(d->UpdateDecoderList(dec.data(), (uint32_t)dec.size()), 1);

    struct Case {
        const char* guid;
        uint32_t ip;
        int found;
        uint8_t dev;
    } cases[] = {
        {"ABCDxyz", 0, 1, 1},        // identity bytes: the address does not matter
        {"WXYZ", 0x0300000A, 1, 3},  // only the first four bytes: the address decides
        {"WXYZ", 0x0900000A, 0, 0},
        {"DEC0abc", 0x0900000A, 1, 130},
        {"QRST", 0x0400000A, 0, 0},  // a decoder needs identity bytes
        {"ABCDxy", 0, 0, 0},         // all 33 bytes are compared
        {"", 0, 0, 0},
    };
    for (const Case& c : cases) {
        char guid[33] = {};
        memcpy(guid, c.guid, strlen(c.guid));
        uint8_t out[2] = {0xEE, 0xEE};
        EXPECT_EQ(d->FindDevByGuid(out, guid, c.ip), c.found) << c.guid;
        EXPECT_EQ(out[0], c.found ? c.dev : 0xEE) << c.guid;
        if (c.found) {
            EXPECT_EQ(out[1], c.dev > 128 ? 2 : 1) << c.guid;
        }
    }
}

TEST(NcLibChnListing, EncoderAndDecoderChannelLines) {
    auto d = Cache(12818, kSupported);
    auto enc = EncList({{5, nullptr, 0}});
    ASSERT_EQ(d->GetEncBaseInfo(enc.data(), (uint32_t)enc.size()), 1);
    d->SetVersion(12820);
    auto dec = DecList({{130, nullptr, 0}});
    ASSERT_EQ(d->UpdateDecoderList(dec.data(), (uint32_t)dec.size()), 1);
    auto st = Join({CompactStatus(5, 17), CompactStatus(130, 23)});
    st[4 + 34 * 2 + 19] = 1;  // device 5 channel 2: NVR records
    ASSERT_EQ(d->UpdateAllStatus(st.data(), (uint32_t)st.size()), 1);
    auto ec = Join({EncChn(5, 2, 7, "door", 1), EncChn(6, 0, 12, "")});
    ASSERT_EQ(d->UpdateEncChnList(ec.data(), (uint32_t)ec.size()), 1);
    auto dc = DecChn(130, 1, "wall");
    ASSERT_EQ(d->UpdateDecChnList(dc.data(), (uint32_t)dc.size()), 1);

    std::vector<std::string> e = NcLibEncChnListing(*d);
    ASSERT_EQ(e.size(), 3u);
    EXPECT_EQ(e[0], "encoder channel number: 2\n");
    EXPECT_EQ(e[1], " 5-2 编号 7 \"door\" 视频源ok  前录no  NVR录yes 发码流yes\n");
    EXPECT_EQ(e[2], " 6-0 编号12 \"\" 视频源err 前录no  NVR录no  发码流no \n");  // unknown device
    std::vector<std::string> dl = NcLibDecChnListing(*d);
    ASSERT_EQ(dl.size(), 2u);
    EXPECT_EQ(dl[0], "decoder channel number: 1\n");
    EXPECT_EQ(dl[1], " 0-1 编号1 \"wall\" 接收视频yes 接收音频no \n");
}
