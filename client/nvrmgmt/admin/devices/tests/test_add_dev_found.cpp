// The devices a LAN search lists: the NVR's own devices drop out while they are online
// there, matched by identity or, for a blank identity, by address.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "client/nvrmgmt/admin/devices/add_dev_found.h"
#include "nvrlink/core/data/nclib_data.h"
#include "nvrlink/core/tests/cache_bodies.h"

namespace {

class CNoOwner : public INcDataOwner {
public:
    uint16_t GetInsId() const override { return 1; }
    uint32_t GetState() const override { return 0; }
    void SetState(uint32_t) override {}
    TNcConnect& ConnBlock() override { return conn; }
    TNcConInfo* OwnRecord() override { return nullptr; }
    const TNcConInfo* TableRecord() const override { return nullptr; }
    void SetCheckSuppress(uint32_t) override {}
    const TNcChnPort* ChnPorts() const override { return ports; }
    TNcChnPort* ChnPorts() override { return ports; }
    int ChnRelayPorts(uint32_t, uint16_t[4]) const override { return 0; }
    int FetchRecParam(uint8_t, uint8_t, uint8_t[NCLIB_RECPARAM_ITEM]) override { return 1; }
    bool OnLibraryTask() const override { return false; }
    TNcConnect conn{};
    TNcChnPort ports[128]{};
};

TDevInfo Found(const char* alias, const char* guid, uint32_t ip, uint8_t type = 255) {
    TDevInfo d;
    strncpy(d.achAlias, alias, sizeof(d.achAlias) - 1);
    strncpy(d.achTypeName, "ONVIF", sizeof(d.achTypeName) - 1);
    memcpy(d.achGuid, guid, strlen(guid));
    d.dwIpAddr = ip;
    d.tDevNo.byDevType = type;
    return d;
}

TEST(AddDevFound, TheNvrsOnlineDevicesDropOutOfTheSearchResult) {
    CNoOwner owner;
    CNCLibData cache(&owner);
    cache.SetVersion(12818);
    cache.SetTypeCode(20);
    // Device 2 online and 4 offline, with identities; 3 online with a blank identity at 10.0.0.3.
    auto enc = cachetest::EncList({{2, 1}, {3, 1}, {4, 2}});
    const char* guids[] = {"ID-0002-camera", "", "ID-0004-camera"};
    for (size_t k = 0; k < 3; k++) memcpy(&enc[64 + 123 * k + 82], guids[k], strlen(guids[k]));
    ASSERT_EQ(cache.GetEncBaseInfo(enc.data(), uint32_t(enc.size())), 1);

    const TDevInfo found[] = {
        Found("gate", "ID-0002-camera", 0x0900000A),  // held and online: dropped
        Found("hall", "ID-0004-camera", 0x0400000A),  // held but offline: listed
        Found("yard", "ID-0009-camera", 0x0900000A),  // new: listed
        Found("roof", "", 0x0300000A),                // blank identity at 3's address: dropped
        Found("shed", "", 0x0800000A),                // blank identity elsewhere: listed
    };
    ASSERT_EQ(cache.SetFindDevListFromArray(5, found), 1);
    std::string aliases;
    for (const TDevInfo& d : CollectFoundDevs(cache)) aliases += FoundDevColumn(d, 0) + " ";
    EXPECT_EQ(aliases, "hall yard shed ");

    ASSERT_EQ(cache.SetFindDevListFromArray(0, nullptr), 1);
    EXPECT_TRUE(CollectFoundDevs(cache).empty());
}

TEST(AddDevFound, ColumnTextsOfAFoundDevice) {
    const TDevInfo d = Found("yard", "ID", 0x0A01A8C0u);
    EXPECT_EQ(FoundDevColumn(d, 0), "yard");
    EXPECT_EQ(FoundDevColumn(d, 1), "192.168.1.10");
    EXPECT_EQ(FoundDevColumn(d, 2), "ONVIF");
    EXPECT_EQ(FoundDevColumn(d, 4), "");
    struct Case {
        uint8_t type;
        int text;
    } cases[] = {{2, 395}, {5, 396}, {255, 397}, {0, 0}, {3, 0}};
    for (const Case& c : cases) EXPECT_EQ(FoundDevTypeText(c.type).Number(), c.text) << int(c.type);
}

}  // namespace
