// The device-list file: the layout written by hand from the format, read back, and the
// files the import refuses.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>

#include "client/app/device_list_xml.h"
#include "testing/support/test_support.h"

namespace {

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TNvrInfo Nvr(const char* area, const char* name) {
    TNvrInfo r{};
    snprintf(r.AreaName, sizeof r.AreaName, "%s", area);
    snprintf(r.NvrName, sizeof r.NvrName, "%s", name);
    return r;
}

class DeviceListFile : public ::testing::Test {
protected:
    void SetUp() override {
        std::strcpy(user.Area[0], "default");
        std::strcpy(user.Area[1], "Hall");
        std::strcpy(user.Area[3], "Empty");  // slot 2 empty
        north = Nvr("Hall", "North");
        std::strcpy(north.NvrUserName, "admin");
        std::strcpy(north.NvrPwd, "secret");
        std::strcpy(north.NvrAddr, "10.0.0.5");
        north.NvrPort = 6036;
        north.AddrTypeRemote = 1;
        std::strcpy(north.NvrAddrRemote, "nvr.example");
        north.NvrPortRemote = 7000;
        north.IsUseSocks5 = 1;
        std::strcpy(north.Socks5Addr, "10.0.0.9");
        north.Socks5Port = 1080;
        std::strcpy(north.Socks5UserName, "proxy");
        std::strcpy(north.Socks5Pwd, "proxypass");
        north.DefaultLoginMode = 1;
        lobby = Nvr("default", "A&B \"1\"");
        std::strcpy(lobby.NvrUserName, "op");
        lobby.AddrType = 1;
        std::strcpy(lobby.NvrAddr, "<lobby>");
        lobby.NvrPort = 1730;
        stray = Nvr("Nowhere", "Stray");
    }
    std::string Write(const std::string& text) {
        std::string p = dir.File("in.xml");
        std::ofstream(p, std::ios::binary) << text;
        return p;
    }
    corvane_test::CTempDir dir;
    TNcUserInfo user{};
    TNvrInfo north, lobby, stray;
};

TEST_F(DeviceListFile, ExportIsByteExactAndCarriesNoPassword) {
    std::string out = dir.File("out.xml");
    // The default area's NVR comes first in slot order but is written after the areas; a
    // value holding a double quotation mark is printed in single quotation marks.
    ASSERT_TRUE(WriteDeviceListFile(out.c_str(), &user, {&lobby, &north, &stray}));
    EXPECT_EQ(ReadAll(out), ReadAll(std::string(APP_FIXTURE_DIR) + "/device_list.xml"));
    EXPECT_FALSE(WriteDeviceListFile(dir.File("missing/out.xml").c_str(), &user, {&north}));
    EXPECT_FALSE(WriteDeviceListFile(nullptr, &user, {&north}));
}

TEST_F(DeviceListFile, ReadBackGivesTheRecordsAndTheAreasOnce) {
    std::vector<std::string> areas;
    std::vector<TNvrInfo> recs;
    std::string fixture = std::string(APP_FIXTURE_DIR) + "/device_list.xml";
    ASSERT_TRUE(ReadDeviceListFile(fixture.c_str(), &areas, &recs));
    EXPECT_EQ(areas, (std::vector<std::string>{"Hall", "Empty", "default"}));
    ASSERT_EQ(recs.size(), 2u);
    EXPECT_STREQ(recs[0].NvrName, "North");
    EXPECT_STREQ(recs[0].NvrAddrRemote, "nvr.example");
    EXPECT_EQ(recs[0].NvrPortRemote, 7000);
    EXPECT_EQ(recs[0].DefaultLoginMode, 1);
    EXPECT_STREQ(recs[0].NvrPwd, "");
    EXPECT_STREQ(recs[0].Socks5Pwd, "");
    EXPECT_STREQ(recs[1].NvrName, "A&B \"1\"");
    EXPECT_STREQ(recs[1].NvrAddr, "<lobby>");

    // Two root-level NVRs add their area once; a carried proxy password is taken; an AREA
    // child that is not an NVR is ignored; a long text is cut to its field.
    std::string longName(400, 'x');
    std::string p = Write("<default><NVR AreaName=\"a1\" NvrName=\"" + longName +
                          "\" Socks5Pwd=\"pp\" PortLocal=\"abc\" /><NVR AreaName=\"a2\" NvrName=\"n2\" />"
                          "<AREA AreaName=\"z\"><GROUP /><NVR NvrName=\"n3\" AreaName=\"z\" /></AREA></default>");
    ASSERT_TRUE(ReadDeviceListFile(p.c_str(), &areas, &recs));
    EXPECT_EQ(areas, (std::vector<std::string>{"a1", "z"}));
    ASSERT_EQ(recs.size(), 3u);
    EXPECT_EQ(std::strlen(recs[0].NvrName), sizeof recs[0].NvrName - 1);
    EXPECT_STREQ(recs[0].Socks5Pwd, "pp");
    EXPECT_EQ(recs[0].NvrPort, 0);
}

TEST_F(DeviceListFile, RefusedFilesKeepNothing) {
    const char* bad[] = {
        "<Default><NVR NvrName=\"a\" /></Default>",           // root name is case-sensitive
        "<default><NVR NvrName=\"a\" /><GROUP /></default>",  // unknown child of the root
        "",                                                   // no element at all
        "<default><NVR",                                      // not well-formed
        "<default><AREA AreaName=\"\xF0",                     // ends inside a UTF-8 character
    };
    for (const char* text : bad) {
        std::vector<std::string> areas{"keep"};
        std::vector<TNvrInfo> recs(1);
        EXPECT_FALSE(ReadDeviceListFile(Write(text).c_str(), &areas, &recs)) << text;
        EXPECT_TRUE(areas.empty() && recs.empty()) << text;
    }
    std::vector<std::string> areas;
    std::vector<TNvrInfo> recs;
    EXPECT_FALSE(ReadDeviceListFile(dir.File("none.xml").c_str(), &areas, &recs));
}

}  // namespace
