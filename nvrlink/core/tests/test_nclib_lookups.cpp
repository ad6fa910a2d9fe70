// Read operations of the NVR data cache on devices, channels and found devices, the section
// hooks, and the identity values of a cache that has no connection.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "nvrlink/core/conn/nc_ins_cfg.h"
#include "nvrlink/core/data/nclib_data.h"
#include "nvrlink/core/msg/nclib_defs.h"
#include "nvrlink/core/tests/cache_bodies.h"

using namespace cachetest;

namespace {

constexpr uint8_t kSupported = 40;
constexpr uint8_t kUnsupported = 20;

// Encoders 5 (online, two alarm inputs) and 6 (offline); decoders 130 (online) and 131
// (offline).
std::unique_ptr<CNCLibData> TwoOfEach() {
    auto d = Cache(12818, kUnsupported);
    auto enc = EncList({{5, 1, 2}, {6, 2, 0}});
    EXPECT_EQ(d->GetEncBaseInfo(enc.data(), (uint32_t)enc.size()), 1);
    d->SetVersion(12820);
    auto dec = DecList({{130, 1}, {131, 2}});
    EXPECT_EQ(d->UpdateDecoderList(dec.data(), (uint32_t)dec.size()), 1);
    return d;
}

}  // namespace

TEST(NcLibLookups, DeviceFamilies) {
    auto d = TwoOfEach();
    EXPECT_EQ(d->GetEncCount(), 2);
    EXPECT_EQ(d->GetDecCount(), 2);
    uint8_t id = 0xEE;
    EXPECT_EQ(d->GetEncIdByIndex(&id, 1), 1);
    EXPECT_EQ(id, 6);
    id = 0xEE;
    EXPECT_EQ(d->GetEncIdByIndex(&id, 2), 0);  // index equal to the count
    EXPECT_EQ(id, 0xEE);
    EXPECT_EQ(d->GetDecIdByIndex(&id, 0), 1);
    EXPECT_EQ(id, 130);

    TDevFullInfo full;
    ASSERT_EQ(d->GetDvsInfo(5, &full), 1);
    EXPECT_EQ(full.tInfo.tDevNo.byDevId, 5);
    EXPECT_EQ(full.bOnline, 1u);
    ASSERT_EQ(d->GetDecInfo(131, &full), 1);
    EXPECT_EQ(full.bOnline, 0u);
    EXPECT_EQ(d->GetDvsInfo(0, &full), 0);    // number 0 names no device
    EXPECT_EQ(d->GetDvsInfo(130, &full), 0);  // a decoder is not an encoder
    TDevInfo base;
    EXPECT_EQ(d->GetDecBaseInfo(130, &base), 1);
    EXPECT_EQ(base.dwIpAddr, 0x8200000Au);
    uint32_t online = 7;
    EXPECT_EQ(d->GetDvsOnline(6, &online), 1);
    EXPECT_EQ(online, 0u);
    EXPECT_EQ(d->IsEncIdExist(6), 1);
    EXPECT_EQ(d->IsEncIdExist(7), 0);
    EXPECT_EQ(d->IsDecIdExist(131), 1);

    TDevFullInfo all[2];
    all[0].bInUse = 0x5A;
    EXPECT_EQ(d->GetAllDvsInfo(all, 1), 0);  // capacity below the count: nothing copied
    EXPECT_EQ(all[0].bInUse, 0x5Au);
    EXPECT_EQ(d->GetAllDvsInfo(all, 2), 1);
    EXPECT_EQ(all[1].tInfo.tDevNo.byDevId, 6);
    EXPECT_EQ(d->GetAllDecInfo(all, 2), 1);
    EXPECT_EQ(all[0].tInfo.tDevNo.byDevId, 130);
}

TEST(NcLibLookups, ExistenceWithConditions) {
    auto d = TwoOfEach();
    // The login user may view device 6, channel 0.
    TNvrUserInfo user;
    user.aChnPri[0].DevId = 6;
    user.aChnPri[0].byPri = 2;
    d->SetLoginUserInfo(user);
    struct Case {
        bool decoder;
        uint8_t dev;
        uint32_t flags;
        bool withOut;
        int result;
        int notFound;  // -1: no output given
    } cases[] = {
        {false, 99, 0, false, 1, -1},  // no flags, no output: yes without looking
        {false, 99, 0, true, 0, 1},   {false, 5, 0, true, 1, 0},
        {false, 5, 1, true, 1, 0},    {false, 6, 1, true, 0, 0},  // present but offline
        {false, 99, 1, true, 0, 1},                               // absent
        {false, 5, 4, true, 1, 0},                                // has alarm inputs
        {false, 6, 4, true, 0, 0},                                // none
        {false, 5, 2, true, 0, 0},    {false, 5, 8, true, 1, 0},
        {false, 5, 17, true, 0, 0},  // online, but the login user has no right on it
        {false, 6, 16, true, 1, 0},  // visible
        {false, 6, 17, true, 0, 0},  // visible but offline
        {true, 130, 1, true, 1, 0},   {true, 131, 1, true, 0, 0},
        {true, 131, 0, true, 1, 0},   {true, 132, 1, true, 0, 1},
        {true, 132, 0, false, 1, -1},
    };
    for (const Case& c : cases) {
        int notFound = 0x55;
        int* out = c.withOut ? &notFound : nullptr;
        int r = c.decoder ? d->IsDecExist(c.dev, c.flags, out) : d->IsDvsExist(c.dev, c.flags, out);
        EXPECT_EQ(r, c.result) << (int)c.dev << " flags " << c.flags;
        if (c.notFound >= 0) {
            EXPECT_EQ(notFound, c.notFound) << (int)c.dev << " flags " << c.flags;
        }
    }
    auto empty = Cache(12820, kSupported);
    EXPECT_EQ(empty->IsDvsExist(3, 0, nullptr), 1);
}

TEST(NcLibLookups, ChannelFamilies) {
    auto d = Cache(12820, kSupported);
    auto enc = Join({EncChn(5, 0, 1, 0x33), EncChn(5, 1, 2), EncChn(6, 2, 3), EncChn(7, 3, 4), EncChn(7, 1, 5)});
    ASSERT_EQ(d->UpdateEncChnList(enc.data(), (uint32_t)enc.size()), 1);
    auto dec = Join({DecChn(130, 0), DecChn(130, 1), DecChn(131, 0)});
    ASSERT_EQ(d->UpdateDecChnList(dec.data(), (uint32_t)dec.size()), 1);

    EXPECT_EQ(d->GetEncChnCount(), 5);
    EXPECT_EQ(d->GetDecChnCount(), 3);
    uint8_t chn = 0xEE, dev = 0xEE;
    EXPECT_EQ(d->GetEncChnIdByIndex(&chn, &dev, 2), 1);
    EXPECT_EQ(chn, 2);
    EXPECT_EQ(dev, 6);
    EXPECT_EQ(d->GetEncChnIdByIndex(&chn, &dev, 5), 0);
    EXPECT_EQ(d->GetDecChnIdByIndex(&chn, &dev, 1), 1);
    EXPECT_EQ(chn, 1);
    EXPECT_EQ(dev, 130);
    EXPECT_EQ(d->GetDecChnIdByIndex(&chn, &dev, 3), 0);

    uint16_t index = 0xEEEE;
    EXPECT_EQ(d->GetEncChnIndex(&index, 7, 1), 1);
    EXPECT_EQ(index, 4);
    EXPECT_EQ(d->GetEncChnIndex(&index, 6, 0), 0);
    uint8_t attr = 0;
    EXPECT_EQ(d->GetEncChnAttr(&attr, 5, 0), 1);
    EXPECT_EQ(attr, 0x33);
    EXPECT_EQ(d->GetEncChnAttr(&attr, 5, 9), 0);

    uint8_t rec[68] = {};
    ASSERT_EQ(d->GetEncChnInfo(1, 5, rec), 1);
    EXPECT_EQ(rec[62], 2);
    EXPECT_EQ(rec[67], 0xC7);
    EXPECT_EQ(d->GetEncChnInfo(5, 1, rec), 0);  // arguments are (channel index, device)
    ASSERT_EQ(d->GetEncChnInfoByIndex(3, rec), 1);
    EXPECT_EQ(rec[62], 4);
    EXPECT_EQ(d->GetEncChnInfoByIndex(5, rec), 0);
    uint8_t drec[75] = {};
    ASSERT_EQ(d->GetDecChnInfo(0, 131, drec), 1);
    EXPECT_EQ(drec[74], 3);
    ASSERT_EQ(d->GetDecChnInfoByIndex(1, drec), 1);
    EXPECT_EQ(drec[74], 2);
    EXPECT_EQ(d->GetDecChnInfo(2, 130, drec), 0);

    // Counted over all 128 slots: the empty slots past the count hold device number 0.
    struct Count {
        uint8_t dev;
        int enc;
        int dec;
    } counts[] = {{5, 2, 0}, {7, 2, 0}, {8, 0, 0}, {130, 0, 2}, {0, 123, 125}};
    for (const Count& c : counts) {
        EXPECT_EQ(d->CountEncChnOfDev(c.dev), c.enc) << (int)c.dev;
        EXPECT_EQ(d->CountDecChnOfDev(c.dev), c.dec) << (int)c.dev;
    }

    // The first channel of the device with index 0, 1 or 2.
    ASSERT_EQ(d->GetFirstEncChnOfDev(7, rec), 1);
    EXPECT_EQ(rec[5], 1);
    auto only3 = EncChn(9, 3, 9);
    ASSERT_EQ(d->UpdateEncChnList(only3.data(), (uint32_t)only3.size()), 1);
    EXPECT_EQ(d->GetFirstEncChnOfDev(9, rec), 0);
}

TEST(NcLibLookups, WholeChannelListsAndClientValues) {
    auto d = Cache(12820, kSupported);
    auto enc = Join({EncChn(5, 0, 1), EncChn(5, 1, 2)});
    ASSERT_EQ(d->UpdateEncChnList(enc.data(), (uint32_t)enc.size()), 1);
    auto dec = Join({DecChn(130, 0), DecChn(130, 1)});
    ASSERT_EQ(d->UpdateDecChnList(dec.data(), (uint32_t)dec.size()), 1);

    std::vector<uint8_t> out(3 * 80, 0xAB);
    EXPECT_EQ(d->GetAllEncChn(out.data(), 1), 1);  // too small: nothing copied, yet 1
    EXPECT_EQ(out[0], 0xAB);
    EXPECT_EQ(d->GetAllEncChn(out.data(), 2), 1);
    EXPECT_EQ(out[72 + 5], 1);  // second record at the 72-byte stride
    EXPECT_EQ(out[67], 0xC7);
    for (int i = 68; i < 72; i++) EXPECT_EQ(out[i], 0) << i;
    EXPECT_EQ(out[144], 0xAB);

    ASSERT_EQ(d->SetDecChnValue(0, 130, 7), 1);
    ASSERT_EQ(d->SetDecChnValue(1, 130, 0xA1B2C3D4), 1);
    EXPECT_EQ(d->SetDecChnValue(2, 130, 1), 0);
    std::fill(out.begin(), out.end(), 0xAB);
    EXPECT_EQ(d->GetAllDecChn(out.data(), 1), 0);
    EXPECT_EQ(out[0], 0xAB);
    ASSERT_EQ(d->GetAllDecChn(out.data(), 2), 1);
    const uint8_t second[] = {0x00, 0xD4, 0xC3, 0xB2, 0xA1};  // spare byte, then the value
    EXPECT_EQ(memcmp(&out[80 + 75], second, 5), 0);
    EXPECT_EQ(out[80 + 74], 2);
    EXPECT_EQ(out[76], 7);

    // Clearing names the channel whose value goes; the other channels keep theirs.
    ASSERT_EQ(d->ClearDecChnValue(1, 130), 1);
    ASSERT_EQ(d->GetAllDecChn(out.data(), 2), 1);
    EXPECT_EQ(out[76], 7);
    EXPECT_EQ(out[80 + 76], 0);
    // A rebuilt list starts without client values.
    ASSERT_EQ(d->UpdateDecChnList(dec.data(), (uint32_t)dec.size()), 1);
    ASSERT_EQ(d->GetAllDecChn(out.data(), 2), 1);
    EXPECT_EQ(out[76], 0);
}

TEST(NcLibLookups, FoundDevices) {
    auto d = Cache(12820, kSupported);
    auto body = Join({DevRecord({21}), DevRecord({22}), DevRecord({21, 1, 3})});
    body.resize(body.size() + 100, 0xEE);  // not a whole record
    ASSERT_EQ(d->SetFindDevList(body.data(), (uint32_t)body.size()), 1);
    EXPECT_EQ(d->GetFindDevCount(), 3);
    TDevInfo dev;
    ASSERT_EQ(d->GetFindDevByIndex(2, &dev), 1);
    EXPECT_EQ(dev.abyCap[5], 3);
    EXPECT_EQ(d->GetFindDevByIndex(3, &dev), 0);
    ASSERT_EQ(d->GetFindDevById(21, &dev), 1);
    EXPECT_EQ(dev.abyCap[5], 0);  // the first with that number
    uint16_t index = 0xEEEE;
    ASSERT_EQ(d->FindFindDevIndex(22, &index), 1);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(d->FindFindDevIndex(23, &index), 0);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(d->FindFindDevIndex(0, &index), 0);

    TDevInfo list[3];
    EXPECT_EQ(d->GetFindDevList(list, 2), 0);
    EXPECT_EQ(list[0].tDevNo.byDevId, 0);
    EXPECT_EQ(d->GetFindDevList(list, 3), 1);
    EXPECT_EQ(list[1].tDevNo.byDevId, 22);

    uint8_t ext[2 * 42];
    memset(ext, 0xEE, sizeof(ext));
    EXPECT_EQ(d->GetFindDevExtList(ext, 2), 0);
    for (uint8_t b : ext) ASSERT_EQ(b, 0);

    // More than 256 records: the first 256 are taken.
    std::vector<uint8_t> many;
    for (int i = 0; i < 257; i++) PutDevice(many, {(uint8_t)(i % 250 + 1)});
    ASSERT_EQ(d->SetFindDevList(many.data(), (uint32_t)many.size()), 1);
    EXPECT_EQ(d->GetFindDevCount(), 256);

    TDevInfo arr[2];
    arr[0].tDevNo.byDevId = 40;
    arr[1].tDevNo.byDevId = 41;
    ASSERT_EQ(d->SetFindDevListFromArray(2, arr), 1);
    EXPECT_EQ(d->GetFindDevCount(), 2);
    EXPECT_EQ(d->SetFindDevListFromArray(3, nullptr), 0);  // refused: the list stays
    EXPECT_EQ(d->GetFindDevCount(), 2);
    EXPECT_EQ(d->SetFindDevList(nullptr, 123), 0);
    EXPECT_EQ(d->GetFindDevCount(), 2);
    ASSERT_EQ(d->SetFindDevListFromArray(-1, arr), 1);
    EXPECT_EQ(d->GetFindDevCount(), 0);
    ASSERT_EQ(d->SetFindDevListFromArray(1, arr), 1);
    d->ClearFindDevList();
    EXPECT_EQ(d->GetFindDevCount(), 0);
    ASSERT_EQ(d->SetFindDevListFromArray(1, arr), 1);
    d->ClearAll();
    EXPECT_EQ(d->GetFindDevCount(), 0);
}

namespace {
// A cache whose hook refuses one section and counts what it grants and gets back.
class CRefusingCache : public CNCLibData {
public:
    CRefusingCache() : CNCLibData(nullptr) {}
    int LockSection(int section) const override {
        if (section == refused) return 0;
        granted++;
        return 1;
    }
    int UnlockSection(int) const override {
        returned++;
        return 1;
    }
    int refused = -1;
    mutable int granted = 0;
    mutable int returned = 0;
};
}  // namespace

TEST(NcLibLookups, SectionHooks) {
    CRefusingCache d;
    d.SetVersion(12818);
    d.SetTypeCode(kUnsupported);
    auto enc = EncList({{5}});
    ASSERT_EQ(d.GetEncBaseInfo(enc.data(), (uint32_t)enc.size()), 1);
    d.SetVersion(12820);
    auto dec = DecList({{130}});
    ASSERT_EQ(d.UpdateDecoderList(dec.data(), (uint32_t)dec.size()), 1);
    auto ec = EncChn(5, 0, 1);
    ASSERT_EQ(d.UpdateEncChnList(ec.data(), (uint32_t)ec.size()), 1);
    auto dc = DecChn(130, 0);
    ASSERT_EQ(d.UpdateDecChnList(dc.data(), (uint32_t)dc.size()), 1);
    TDevInfo arr[1];
    arr[0].tDevNo.byDevId = 9;
    ASSERT_EQ(d.SetFindDevListFromArray(1, arr), 1);

    uint8_t rec[75];
    TDevFullInfo full;
    TChnInfo st;
    auto table = DevRecord({5});
    struct Case {
        int section;
        const char* what;
        std::function<int()> op;
    } cases[] = {
        {NCSEC_FINDDEV, "GetFindDevCount", [&] { return (int)d.GetFindDevCount(); }},
        {NCSEC_FINDDEV, "GetFindDevById", [&] { return d.GetFindDevById(9, arr); }},
        {NCSEC_ENC, "GetEncCount", [&] { return (int)d.GetEncCount(); }},
        {NCSEC_ENC, "GetDvsInfo", [&] { return d.GetDvsInfo(5, &full); }},
        {NCSEC_DEC, "GetDecInfo", [&] { return d.GetDecInfo(130, &full); }},
        {NCSEC_ENCCHN, "GetEncChnInfo", [&] { return d.GetEncChnInfo(0, 5, rec); }},
        {NCSEC_ENCCHN, "GetDecChnState", [&] { return d.GetDecChnState(0, 130, &st); }},
        {NCSEC_DECCHN, "GetDecChnInfo", [&] { return d.GetDecChnInfo(0, 130, rec); }},
        {NCSEC_OTHER, "UpdateDevInfo", [&] { return d.UpdateDevInfo(table.data(), (uint32_t)table.size(), nullptr); }},
    };
    for (const Case& c : cases) {
        d.refused = c.section;
        d.granted = d.returned = 0;
        EXPECT_EQ(c.op(), 0) << c.what;
        EXPECT_EQ(d.returned, d.granted) << c.what;  // nothing handed back that was refused
    }
    d.refused = -1;
    for (const Case& c : cases) {
        if (c.section == NCSEC_OTHER) continue;
        d.granted = d.returned = 0;
        EXPECT_NE(c.op(), 0) << c.what;
        EXPECT_GE(d.granted, 1) << c.what;
        EXPECT_EQ(d.returned, d.granted) << c.what;
    }
    // The readers without a hook go on while their section is refused.
    d.refused = NCSEC_ENC;
    EXPECT_EQ(d.IsDvsExist(5, 1, nullptr), 1);
    d.refused = NCSEC_ENCCHN;
    EXPECT_EQ(d.GetFirstEncChnOfDev(5, rec), 1);
    EXPECT_EQ(d.GetEncChnState(0, 5, &st), 1);
    CNCLibData plain(nullptr);
    EXPECT_EQ(plain.LockSection(3), 1);
    EXPECT_EQ(plain.UnlockSection(3), 1);
    EXPECT_EQ(plain.IsSectionLocked(3), 0);
}

namespace {
class TimeZone {
public:
    explicit TimeZone(const char* tz) {
        const char* old = getenv("TZ");
        m_bHad = old != nullptr;
        if (old) m_sOld = old;
        setenv("TZ", tz, 1);
        tzset();
    }
    ~TimeZone() {
        if (m_bHad)
            setenv("TZ", m_sOld.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

private:
    bool m_bHad = false;
    std::string m_sOld;
};
}  // namespace

TEST(NcLibLookups, TimeZoneBias) {
    struct Case {
        const char* tz;
        int hours;
    } cases[] = {{"UTC0", 0}, {"EST5", -5}, {"JST-9", 9}, {"IST-5:30", 5}, {"NST3:30", -3}};
    for (const Case& c : cases) {
        TimeZone zone(c.tz);
        CNCLibData d(nullptr);  // not logged in: type code 2
        EXPECT_EQ(d.GetTimeZoneBias(), c.hours) << c.tz;
        d.SetTypeCode(kSupported);
        EXPECT_EQ(d.GetTimeZoneBias(), 0) << c.tz;
    }
}

TEST(NcLibLookups, IdentityOfANewCache) {
    CNCLibData d(nullptr);
    EXPECT_EQ(d.GetNvrVersion(), 2560);
    EXPECT_EQ(d.GetNvrType(), 2);
    EXPECT_EQ(d.GetMaxDvsNum(), 64);
    EXPECT_EQ(d.GetEncCount(), 0);
    EXPECT_EQ(d.GetHwRevFlag(), 0u);
    d.SetHwRevFlag(1);
    EXPECT_EQ(d.GetHwRevFlag(), 1u);
    EXPECT_EQ(d.IsCacheValid(), 1);
    EXPECT_EQ(d.GetInsId(), 0);
    EXPECT_EQ(d.GetConnState(), 0);
    EXPECT_EQ(d.SetConnState(3), 3);
    EXPECT_EQ(d.SetConnState(9), 0);
    EXPECT_EQ(d.GetNvrIp(), 0u);
    uint16_t ports[4] = {1, 1, 1, 1};
    EXPECT_EQ(d.GetChnRelayPorts(0, ports), 0);
    EXPECT_EQ(d.GetSeqNo(), 0);
    EXPECT_EQ(d.NextSeqNo(), 1);
    EXPECT_EQ(d.NextSeqNo(), 2);
    EXPECT_EQ(d.GetSeqNo(), 2);
    void* block = malloc(64);
    d.SetUserBuffer(block);
    EXPECT_EQ(d.GetUserBuffer(), block);
    d.FreeUserBuffer();  // released to the heap (the sanitizer build checks it)
    EXPECT_EQ(d.GetUserBuffer(), nullptr);
    int tag = 0;
    d.SetAttachedPtr(&tag);
    EXPECT_EQ(d.GetAttachedPtr(), &tag);
    EXPECT_EQ(d.OnReserved3(1, 2), 1);
    EXPECT_EQ(d.OnReserved4(1), 0);
}

TEST(NcLibLookups, ConnectionStateOfTheOwningConnection) {
    TNcConInfo info{};
    info.wInsId = 9;
    info.dwLocalIp = 0x0D0C0B0A;
    CNCInsCfg cfg(&info);  // not in the library's table: its table values read 0
    CNCLibData* d = cfg.m_pcLibData;
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->GetInsId(), 9);
    EXPECT_EQ(d->SetConnState(NCSTATE_LOGOUT), NCSTATE_LOGOUT);
    EXPECT_EQ(cfg.m_tNcConnect.dwLocalIp, 0x0D0C0B0Au);  // copied before logging out
    EXPECT_EQ(d->GetConnState(), NCSTATE_LOGOUT);
    EXPECT_EQ(d->SetConnState(5), 0);
    EXPECT_EQ(cfg.GetState(), 0u);
    cfg.SetState(7);
    EXPECT_EQ(d->GetConnState(), 0);
    EXPECT_EQ(d->GetNvrIp(), 0u);
    cfg.m_tNcConnect.byConnByte = 0x21;
    cfg.m_tNcConnect.wReserved = 0x4321;
    EXPECT_EQ(d->GetConnByte(), 0x21);
    EXPECT_EQ(d->GetConnReservedWord(), 0x4321);
    TNcChnPort port;
    d->SetVersion(2560);
    EXPECT_EQ(d->GetChnMediaAddr(23, &port), 1);
    EXPECT_EQ(d->GetChnMediaAddr(24, &port), 0);  // 24 channels below version 5120
}

// A cache that never got a decoder list reads as one with an empty list; a status record
// or a device record of a decoder finds no slot, and clearing after a list empties it.
TEST(NcLibLookups, DecodersBeforeAndAfterTheFirstList) {
    auto d = Cache(12818, kUnsupported);
    d->SetVersion(12820);
    std::vector<uint8_t> status(NCLIB_STATUS_ITEM, 0);
    status[0] = 130;
    for (int pass = 0; pass < 2; pass++) {
        EXPECT_EQ(d->GetDecCount(), 0);
        uint8_t id = 0xEE;
        EXPECT_EQ(d->GetDecIdByIndex(&id, 0), 0);
        TDevFullInfo full;
        EXPECT_EQ(d->GetDecInfo(130, &full), 0);
        TDevChnList chn;
        EXPECT_EQ(d->GetDecChnList(130, &chn), 0);
        EXPECT_TRUE(d->GetAllDecInfo().empty());
        EXPECT_EQ(d->GetAllDecInfo(nullptr, 0), 1);
        d->UpdateAllStatus(status.data(), (uint32_t)status.size());  // no decoder slot to write
        auto dec = DecList({{130, 1}});
        ASSERT_EQ(d->UpdateDecoderList(dec.data(), (uint32_t)dec.size()), 1);
        EXPECT_EQ(d->GetDecInfo(130, &full), 1);
        d->ClearAll();
    }
}
