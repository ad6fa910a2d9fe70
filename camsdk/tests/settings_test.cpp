// Every setting export against the camera simulator: the request each one sends (method,
// path, root element, a piece of its body) as the operation tables give it, and a write
// followed by a read that gives the written record back.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "camsdk/camsdk.h"
#include "camsdk/mem_manager.h"
#include "camsdk/tests/camsim_log.h"
#include "camsdk/tests/camsim_process.h"
#include "testing/support/test_support.h"

namespace {

constexpr uint32_t kLoopback = 0x7F000001;

class Settings : public ::testing::Test {
protected:
    void SetUp() override {
        int32_t err = 0;
        ASSERT_EQ(1, IPC_InitDll(0, 0, &err));
        m_sim = std::make_unique<CCamSimProcess>(std::vector<std::string>{"--user", "admin:admin", "--log", Log()});
        ASSERT_NE(0, m_sim->Port());
        m_h = IPC_CreateHandle(kLoopback, m_sim->Port(), "admin", "admin");
        ASSERT_EQ(1, IPC_Login(&m_h, "admin", "admin", &err));
    }
    void TearDown() override {
        m_sim.reset();
        IPC_DestroyHandle();
        IPC_ReleaseDll();
    }
    std::string Log() const { return m_dir.File("requests.log"); }
    TCamSimRequest Last() const {
        auto all = ReadCamSimLog(Log());
        return all.empty() ? TCamSimRequest{} : all.back();
    }

    corvane_test::CTempDir m_dir{"camsdk-settings"};
    std::unique_ptr<CCamSimProcess> m_sim;
    TIpcHandle m_h = 0;
};

template <typename T>
T Zero() {
    T t;
    memset(&t, 0, sizeof t);
    return t;
}

#define SET_TEXT(field, text) snprintf(field, sizeof field, "%s", text)

struct TRow {
    const char* name;
    std::function<int32_t(TIpcHandle*, int32_t*)> call;
    const char* method;
    const char* path;
    const char* root;      // "authenticationinfo" for a body that is the login alone, "" for none
    const char* contains;  // a piece of the body
};

}  // namespace

TEST_F(Settings, EachExportSendsItsRequest) {
    TIpcChnColor color{2, {10, 20, 30, 40}};
    TIpcChnInfrared infrared = Zero<TIpcChnInfrared>();
    SET_TEXT(infrared.tInfo.controlmode, "auto");
    TIpcChnShutter shutter = Zero<TIpcChnShutter>();
    SET_TEXT(shutter.tInfo.shutterlevel, "1/50");
    TIpcChnDynamicMode wdr = Zero<TIpcChnDynamicMode>();
    wdr.byChn = 1;
    SET_TEXT(wdr.tInfo.mode, "hlc");
    wdr.tInfo.level = 9;
    TIpcImgDef def{0, "color"};
    TIpcFillLight fill = Zero<TIpcFillLight>();
    SET_TEXT(fill.mode, "auto");
    uint8_t mtcf = 2;
    TIpcDeviceInfo device = Zero<TIpcDeviceInfo>();
    SET_TEXT(device.devicename, "A&B <cam>");
    TIpcAdvanced advanced = Zero<TIpcAdvanced>();
    uint8_t off = 0;
    TIpcRsInfo rs = Zero<TIpcRsInfo>();
    rs.addressnum = 255;
    TIpcLedFind led{0, "fast"};
    TIpcTimeAuto autoTime = Zero<TIpcTimeAuto>();
    autoTime.mode = 1;
    TIpcUserInfo user = Zero<TIpcUserInfo>();
    SET_TEXT(user.username, "guest");
    user.rights.system = 1;
    user.rights.view = 1;
    TIpcVsip vsip = Zero<TIpcVsip>();
    TIpcDpss dpss = Zero<TIpcDpss>();
    SET_TEXT(dpss.ipaddrv6, "fe80::1");
    TIpcSnapEvent snapEvent{1, 2, 3};
    uint8_t disk = 4;
    TIpcUpnpPortMap maps[3] = {};
    TIpcUpnp upnp = Zero<TIpcUpnp>();
    uint32_t mapBytes = 0;
    TIpcGb28181 gb = Zero<TIpcGb28181>();
    SET_TEXT(gb.owner, "x]]>y");
    TIpcGbEncChn enc[2] = {};

    const TRow rows[] = {
        {"SetColor", [&](TIpcHandle* h, int32_t* e) { return IPC_SetColor(h, &color, 0, e); }, "POST",
         "//vxsapi//image//2//color", "colorinfo", "<contrastlevel>20</contrastlevel>"},
        {"GetColor", [](TIpcHandle* h, int32_t* e) { TIpcColor c; return IPC_GetColor(h, 2, &c, 0, e); }, "POST",
         "//vxsapi//image//2//color", "authenticationinfo", ""},
        {"SetInfrared", [&](TIpcHandle* h, int32_t* e) { return IPC_SetInfrared(h, &infrared, 0, e); }, "POST",
         "//vxsapi//image//0//infrared", "ininfraredinfo", "<controlmode>auto</controlmode>"},
        {"SetShutter", [&](TIpcHandle* h, int32_t* e) { return IPC_SetShutter(h, &shutter, 0, e); }, "POST",
         "//vxsapi//image//0//shutter", "shutterinfo", "<level>1/50</level>"},
        {"SetWDR", [&](TIpcHandle* h, int32_t* e) { return IPC_SetWDR(h, &wdr, 0, e); }, "POST",
         "//vxsapi//image//1//imageenhance//wdr", "dynamicmodeInfo", "<mode>wdr</mode>"},
        {"SetHLC", [&](TIpcHandle* h, int32_t* e) { return IPC_SetHLC(h, &wdr, 0, e); }, "POST",
         "//vxsapi//image//1//dynamicmode", "dynamicmodeInfo", "<hlclevel>9</hlclevel>"},
        {"GetHLC", [](TIpcHandle* h, int32_t* e) { TIpcDynamicMode d; return IPC_GetHLC(h, 1, &d, 0, e); }, "POST",
         "//vxsapi//image//1//dynamicmode//hlc", "authenticationinfo", ""},
        {"Img_Def", [&](TIpcHandle* h, int32_t* e) { return IPC_Img_Def(h, &def, 0, e); }, "POST",
         "//vxsapi//image//0//def//color", "authenticationinfo", ""},
        {"SetColorSize", [](TIpcHandle* h, int32_t* e) { return IPC_SetColorSize(h, "warm", 0, e); }, "POST",
         "//vxsapi//image//1//colorize", "colorizeinfo", "<colorize>warm</colorize>"},
        {"GethotPointState", [](TIpcHandle* h, int32_t* e) { TIpcHotPoint p; return IPC_GethotPointState(h, &p, 64, e); },
         "GET", "//vxsapi//image//1//hotpointswitch", "", ""},
        {"SetFillLight", [&](TIpcHandle* h, int32_t* e) { return IPC_SetFillLight(h, &fill, 0, e); }, "POST",
         "//vxsapi//ext//plugin//filllight ", "filllightinfo", "\t\t<mode>auto</mode>\n\t</filllightinfo>"},
        {"SetMTCF", [&](TIpcHandle* h, int32_t* e) { return IPC_SetMTCF(h, &mtcf, 0, e); }, "POST",
         "//vxsapi//video//1//mtcf", "mtcfinfo", "XMLSchema\"/>"},
        {"SetDeviceInfo", [&](TIpcHandle* h, int32_t* e) { return IPC_SetDeviceInfo(h, &device, 0, e); }, "POST",
         "//vxsapi//system//deviceinfo", "deviceinfo", "<devicename>A&amp;B &lt;cam&gt;</devicename>"},
        {"GetDeviceInfo", [](TIpcHandle* h, int32_t* e) { TIpcDeviceInfo d; return IPC_GetDeviceInfo(h, &d, 0, e); },
         "GET", "//vxsapi//system//deviceinfo", "", ""},
        {"SetAdvanced", [&](TIpcHandle* h, int32_t* e) { return IPC_SetAdvanced(h, &advanced, 0, e); }, "POST",
         "//vxsapi//system//advanced", "advanceinfo", "<advanceinfo xmlns="},
        {"SetDynPluginState", [&](TIpcHandle* h, int32_t* e) { return IPC_SetDynPluginState(h, &off, 0, e); },
         "POST", "//vxsapi//system//advanced", "advanceinfo", "<dynamicosdsupport>false</dynamicosdsupport>"},
        {"SetRSInfo", [&](TIpcHandle* h, int32_t* e) { return IPC_SetRSInfo(h, &rs, 0, e); }, "POST",
         "//vxsapi//system//rs", "rsinfo", "<addressnum>255</addressnum>"},
        {"LedFind", [&](TIpcHandle* h, int32_t* e) { return IPC_LedFind(h, &led, 0, 0, 0, e); }, "POST",
         "//vxsapi//system//rs", "ledfindinfo", "<speed>fast</speed>"},
        {"SystemReboot", [](TIpcHandle* h, int32_t* e) { return IPC_SystemReboot(h, e); }, "POST",
         "//vxsapi//system//reboot", "authenticationinfo", ""},
        {"RecoverFactory", [](TIpcHandle* h, int32_t* e) { return IPC_RecoverFactory(h, "soft", e); }, "POST",
         "//vxsapi//system//factorydefault", "factorydefaultinfo", "<speed>soft</speed>"},
        {"SetTimeAuto", [&](TIpcHandle* h, int32_t* e) { return IPC_SetTimeAuto(h, &autoTime, 0, e); }, "POST",
         "/vxsapi/system/time/auto", "systemtimeautoinfo", "<timemode>inputprotocol</timemode>\n\t</"},
        {"SetSSH", [](TIpcHandle* h, int32_t* e) { return IPC_SetSSH(h, 2, e); }, "POST",
         "//vxsapi//security//config", "configinfo", "<ssh>true</ssh>"},
        {"AddUser", [&](TIpcHandle* h, int32_t* e) { return IPC_AddUser(h, &user, 0, e); }, "POST",
         "//vxsapi//security//user//add", "userinfo", "<powertype>system,view</powertype>"},
        {"GetUserInfo",
         [](TIpcHandle* h, int32_t* e) {
             TIpcUserInfo u[2];
             uint32_t n = 0, bytes = sizeof u;
             return IPC_GetUserInfo(h, u, &n, &bytes, e);
         },
         "POST", "//vxsapi//security//users", "authenticationinfo", ""},
        {"SetVsip", [&](TIpcHandle* h, int32_t* e) { return IPC_SetVsip(h, &vsip, 0, e); }, "POST",
         "//vxsapi//network//1//norvvsip", "norvvsipinfo", "<addresstype>ip</addresstype>"},
        {"SetDpss", [&](TIpcHandle* h, int32_t* e) { return IPC_SetDpss(h, &dpss, 0, e); }, "POST",
         "//vxsapi//network//1//dpss", "dpssinfo", "<ipaddrv4>0.0.0.0</ipaddrv4>"},
        {"GetDpss", [](TIpcHandle* h, int32_t* e) { TIpcDpss d; return IPC_GetDpss(h, &d, 0, e); }, "POST",
         "//vxsapi//network//1//dpss", "authenticationinfo", ""},
        {"SetUPnP", [&](TIpcHandle* h, int32_t* e) { return IPC_SetUPnP(h, &upnp, 0, maps, 3, &mapBytes, e); },
         "POST", "//vxsapi//network//1//upnp", "upnpinfo", "<portmapmode />"},
        {"SetGB28181",
         [&](TIpcHandle* h, int32_t* e) { return IPC_SetGB28181(h, "1", &gb, 0, enc, 2, nullptr, 0, e); }, "POST",
         "//vxsapi//network//1//gb28181//1", "gb28181info", "<owner><![CDATA[x]]]]><![CDATA[>y]]></owner>"},
        {"SetSnapEvent", [&](TIpcHandle* h, int32_t* e) { return IPC_SetSnapEvent(h, &snapEvent, 0, e); }, "POST",
         "//vxsapi//storage//snappicevent", "snappiceventinfo", "<snapspid>2</snapspid>"},
        {"DiskFomat", [&](TIpcHandle* h, int32_t* e) { return IPC_DiskFomat(h, &disk, 0, e); }, "POST",
         "//vxsapi//storage//format", "storageformatinfo", "<disksn>4</disksn>"},
    };
    for (const TRow& r : rows) {
        int32_t err = 0;
        EXPECT_EQ(1, r.call(&m_h, &err)) << r.name << " error " << err;
        TCamSimRequest got = Last();
        EXPECT_EQ(r.method, got.method) << r.name;
        EXPECT_EQ(r.path, got.path) << r.name;
        EXPECT_EQ(r.root, got.root) << r.name;
        EXPECT_NE(std::string::npos, got.body.find(r.contains)) << r.name << "\n" << got.body;
    }
    EXPECT_EQ(3u * 46, mapBytes);
}

namespace {

// Writes `in`, reads it back and compares with `want` (the written record less what the
// read does not carry).
template <typename Rec, typename Set, typename Get>
void ExpectRoundTrip(const char* name, TIpcHandle* h, Set set, Get get, const Rec& want) {
    int32_t err = 0;
    ASSERT_EQ(1, set(h, &err)) << name << " set, error " << err;
    Rec back;
    memset(&back, 0, sizeof back);
    ASSERT_EQ(1, get(h, &back, &err)) << name << " get, error " << err;
    EXPECT_EQ(0, memcmp(&want, &back, sizeof back)) << name;
}

}  // namespace

TEST_F(Settings, ImageAndAssistWritesAreReadBack) {
    TIpcChnFocus focus = Zero<TIpcChnFocus>();
    focus.byChn = 1;
    SET_TEXT(focus.tInfo.focusstyle, "auto");
    SET_TEXT(focus.tInfo.focusmax, "9<10");
    ExpectRoundTrip("Focus", &m_h, [&](TIpcHandle* h, int32_t* e) { return IPC_SetFocus(h, &focus, 0, e); },
                    [](TIpcHandle* h, TIpcFocus* r, int32_t* e) {
                        char tag[IPC_TAG_TEXT_SIZE] = "old";
                        uint32_t len = 0;
                        int32_t rc = IPC_GetFocus(h, 1, r, 0, tag, &len, e);
                        EXPECT_STREQ("<focusstyle ><focusmin ><focusmax >", tag);
                        EXPECT_EQ(strlen(tag), len);
                        return rc;
                    },
                    focus.tInfo);

    TIpcChnIrcutFilter ircut = Zero<TIpcChnIrcutFilter>();
    SET_TEXT(ircut.tInfo.ircutfiltertype, "daynight_time");
    SET_TEXT(ircut.tInfo.trigger, "light");
    ircut.tInfo.photolevel = 7;
    for (int d = 0; d < 7; ++d) {
        ircut.tInfo.atDay[d].enable = 1;
        snprintf(ircut.tInfo.atDay[d].starttime, 17, "0%d:00", d);
        SET_TEXT(ircut.tInfo.atDay[d].endtime, "20:00");
    }
    ExpectRoundTrip("IrcutFilter", &m_h, [&](TIpcHandle* h, int32_t* e) { return IPC_SetIrcutFilter(h, &ircut, 0, e); },
                    [](TIpcHandle* h, TIpcIrcutFilter* r, int32_t* e) {
                        return IPC_GetIrcutFilter(h, 0, r, 0, nullptr, nullptr, e);
                    },
                    ircut.tInfo);

    // Written under "level" and "ininfraredinfo", read as "shutterlevel" and "infraredinfo".
    TIpcChnShutter shutter = Zero<TIpcChnShutter>();
    SET_TEXT(shutter.tInfo.shutermode, "manual");
    SET_TEXT(shutter.tInfo.shutterlevel, "1/100");
    ExpectRoundTrip("Shutter", &m_h, [&](TIpcHandle* h, int32_t* e) { return IPC_SetShutter(h, &shutter, 0, e); },
                    [](TIpcHandle* h, TIpcShutter* r, int32_t* e) {
                        return IPC_GetShutter(h, 0, r, 0, nullptr, nullptr, e);
                    },
                    shutter.tInfo);
    TIpcChnInfrared ir = Zero<TIpcChnInfrared>();
    SET_TEXT(ir.tInfo.controlmode, "manual");
    ir.tInfo.level = 80;
    ExpectRoundTrip("Infrared", &m_h, [&](TIpcHandle* h, int32_t* e) { return IPC_SetInfrared(h, &ir, 0, e); },
                    [](TIpcHandle* h, TIpcInfrared* r, int32_t* e) {
                        return IPC_GetInfrared(h, 0, r, 0, nullptr, nullptr, e);
                    },
                    ir.tInfo);

    // The level settings carry only their level; HLC reads from its own path.
    TIpcChnDynamicMode level = Zero<TIpcChnDynamicMode>();
    SET_TEXT(level.tInfo.mode, "ignored");
    level.tInfo.level = 33;
    TIpcDynamicMode onlyLevel = Zero<TIpcDynamicMode>();
    onlyLevel.level = 33;
    ExpectRoundTrip("Gamma", &m_h, [&](TIpcHandle* h, int32_t* e) { return IPC_SetGamma(h, &level, 0, e); },
                    [](TIpcHandle* h, TIpcDynamicMode* r, int32_t* e) { return IPC_GetGamma(h, 0, r, nullptr, e); },
                    onlyLevel);
    ExpectRoundTrip("HLC", &m_h, [&](TIpcHandle* h, int32_t* e) { return IPC_SetHLC(h, &level, 0, e); },
                    [](TIpcHandle* h, TIpcDynamicMode* r, int32_t* e) { return IPC_GetHLC(h, 0, r, 0, e); },
                    onlyLevel);

    TIpcAssTeleZoom tele = Zero<TIpcAssTeleZoom>();
    tele.mode = 1;
    tele.level = 7;  // any other code is "custom"
    tele.midwidth = 640;
    tele.widescale = 1.5f;
    TIpcAssTeleZoom teleBack = tele;
    teleBack.level = 3;
    ExpectRoundTrip("AssTeleZoom", &m_h, [&](TIpcHandle* h, int32_t* e) { return IPC_AssTeleZoomInfo(h, &tele, 0, e); },
                    [](TIpcHandle* h, TIpcAssTeleZoom* r, int32_t* e) { return IPC_GetAssTeleZoomInfo(h, r, 0, e); },
                    teleBack);

    TIpcFillLight fill = Zero<TIpcFillLight>();
    SET_TEXT(fill.mode, "manual");
    fill.brightness = 300;
    fill.threshold = 20;
    ExpectRoundTrip("FillLight", &m_h, [&](TIpcHandle* h, int32_t* e) { return IPC_SetFillLight(h, &fill, 0, e); },
                    [](TIpcHandle* h, TIpcFillLight* r, int32_t* e) { return IPC_GetFillLight(h, r, 0, e); }, fill);

    int32_t err = 0;
    ASSERT_EQ(1, IPC_SetColorSize(&m_h, "warm", 0, &err));
    TIpcColorize colorize;
    char choices[IPC_TAG_TEXT_SIZE];
    ASSERT_EQ(1, IPC_GetColorSize(&m_h, &colorize, sizeof colorize, choices, 0, &err));
    EXPECT_STREQ("warm", colorize.colorize);
}

TEST_F(Settings, SystemNetworkAndStorageWritesAreReadBack) {
    TIpcDst dst{1, 3, 2, 0, 2, 10, 5, 0, 3, 60};
    ExpectRoundTrip("DST", &m_h, [&](TIpcHandle* h, int32_t* e) { return IPC_SetDST(h, &dst, 0, e); },
                    [](TIpcHandle* h, TIpcDst* r, int32_t* e) { return IPC_GetDST(h, r, 0, e); }, dst);

    TIpcRsInfo rs = Zero<TIpcRsInfo>();
    SET_TEXT(rs.mode, "rs485");
    rs.baudrate = 9600;
    rs.addressnum = 255;
    SET_TEXT(rs.controlprotocol, "pelco-d");
    ExpectRoundTrip("RSInfo", &m_h, [&](TIpcHandle* h, int32_t* e) { return IPC_SetRSInfo(h, &rs, 0, e); },
                    [](TIpcHandle* h, TIpcRsInfo* r, int32_t* e) { return IPC_GetRSInfo(h, r, 0, 0, 0, e); }, rs);

    // Addresses are host-order numbers both ways, so a read record can be written back.
    TIpcTcpIp ip = Zero<TIpcTcpIp>();
    SET_TEXT(ip.mac, "00:11:22:33:44:55");
    ip.mtu = 1500;
    ip.v4addresstype = 1;
    ip.v4autodns = 1;
    ip.v4ipaddress = 0xC0A80164;  // 192.168.1.100
    ip.v4subnetmask = 0xFFFFFF00;
    SET_TEXT(ip.v4dnsserver1, "8.8.8.8");
    ExpectRoundTrip("IpInfo", &m_h, [&](TIpcHandle* h, int32_t* e) { return IPC_SetIpInfo(h, &ip, 0, e); },
                    [](TIpcHandle* h, TIpcTcpIp* r, int32_t* e) { return IPC_GetIpInfo(h, r, 0, e); }, ip);
    EXPECT_NE(std::string::npos, ReadCamSimLog(Log()).rbegin()[1].body.find("<ipaddress>192.168.1.100</ipaddress>"));

    TIpcSnmp snmp = Zero<TIpcSnmp>();
    snmp.svrport = 161;
    snmp.svrip = 0x0A000001;
    SET_TEXT(snmp.devadress, "hall");
    ExpectRoundTrip("NSnmp", &m_h, [&](TIpcHandle* h, int32_t* e) { return IPC_SetNSnmp(h, &snmp, 0, e); },
                    [](TIpcHandle* h, TIpcSnmp* r, int32_t* e) { return IPC_GetNSnmp(h, r, 0, e); }, snmp);

    TIpcWlan wlan = Zero<TIpcWlan>();
    SET_TEXT(wlan.ssid, "cam \"net\" & more");
    SET_TEXT(wlan.password, "p<w>d");
    wlan.channel = 11;
    ExpectRoundTrip("WlanInfo", &m_h, [&](TIpcHandle* h, int32_t* e) { return IPC_SetWlanInfo(h, &wlan, 0, e); },
                    [](TIpcHandle* h, TIpcWlan* r, int32_t* e) { return IPC_GetWlanInfo(h, r, 0, e); }, wlan);

    TIpcGb28181 gb = Zero<TIpcGb28181>();
    gb.enable = 1;
    gb.platport = 5060;
    gb.plataddrv4 = 0x7F000002;
    SET_TEXT(gb.owner, "a]]>b");
    SET_TEXT(gb.setupaddress, "hall <2>");
    SET_TEXT(gb.userpassword, "secret");
    TIpcGbEncChn enc[2] = {{1, 0, "id1", "front"}, {2, 1, "id2", "back"}};
    int32_t err = 0;
    ASSERT_EQ(1, IPC_SetGB28181(&m_h, "1", &gb, 0, enc, 2, nullptr, 0, &err)) << err;
    TIpcGb28181 gbBack;
    TIpcGbEncChn encBack[1];
    uint32_t encCount = 1, alarmCount = 0;
    char tag[IPC_TAG_TEXT_SIZE];
    ASSERT_EQ(1, IPC_GetGB28181(&m_h, "1", &gbBack, sizeof gbBack, encBack, &encCount, nullptr, &alarmCount, tag, &err));
    EXPECT_EQ(0, memcmp(&gb, &gbBack, sizeof gb));
    EXPECT_EQ(2u, encCount);  // the camera's number; only the one entry that fits is written
    EXPECT_STREQ("front", encBack[0].name);

    // Positions: whole units in the record, millionths on the wire.
    TIpcWifiProbe probe = Zero<TIpcWifiProbe>();
    probe.enable = 1;
    probe.longitude = 121;
    probe.latitude = -31;
    ASSERT_EQ(1, IPC_SetWifiProbe(&m_h, &probe, 0, &err));
    EXPECT_NE(std::string::npos, ReadCamSimLog(Log()).back().body.find("<longitude>121000000</longitude>"));
    EXPECT_NE(std::string::npos, ReadCamSimLog(Log()).back().body.find("<latitude>-31000000</latitude>"));

    TIpcStorageMgr mgr = Zero<TIpcStorageMgr>();
    SET_TEXT(mgr.fullmode, "overwrite");
    mgr.disknum = 2;
    mgr.disks[1].sn = 2;
    mgr.disks[1].diskcapacity = 1000;
    SET_TEXT(mgr.disks[1].type, "sd");
    ExpectRoundTrip("StorageMgr", &m_h, [&](TIpcHandle* h, int32_t* e) { return IPC_SetStorageMgr(h, &mgr, 0, e); },
                    [](TIpcHandle* h, TIpcStorageMgr* r, int32_t* e) {
                        memset(r, 0, sizeof *r);
                        return IPC_GetStorageMgr(h, r, sizeof *r, nullptr, nullptr, e);
                    },
                    mgr);

    // Written as "enabletimesnap"/"snapspid", read as "enable"/"snapspeed".
    TIpcSnapEvent snap{1, 3, 4};
    ExpectRoundTrip("SnapEvent", &m_h, [&](TIpcHandle* h, int32_t* e) { return IPC_SetSnapEvent(h, &snap, 0, e); },
                    [](TIpcHandle* h, TIpcSnapEvent* r, int32_t* e) {
                        memset(r, 0, sizeof *r);
                        return IPC_GetSnapEvent(h, r, 0, e);
                    },
                    snap);
}
