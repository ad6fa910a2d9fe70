// Every setting export against the camera simulator: the request each one sends (method,
// path, root element, a piece of its body) as the operation tables give it, and a write
// followed by a read that gives the written record back.
#include <gtest/gtest.h>

#include <arpa/inet.h>

#include <cstring>
#include <ctime>
#include <fstream>
#include <functional>
#include <string>

#include "camsdk/camsdk.h"
#include "camsdk/cgi/cam_xml.h"
#include "camsdk/cgi/xml_rw.h"
#include "camsdk/http_session.h"
#include "camsdk/mem_manager.h"
#include "camsdk/tests/camsim_log.h"
#include "camsdk/tests/camsim_process.h"
#include "testing/support/test_support.h"

namespace {

constexpr uint32_t kLoopback = 0x7F000001;

// A row pairs one call with the request it must cause. CheckRequest compares method, path and root
// exactly, so doubled slashes and trailing spaces in a path are part of the expectation, and looks
// for the body piece anywhere in the body.
struct TRow {
    const char* name;
    // A std::function lets lambdas that capture the test's records and lambdas that capture
    // nothing stand in one array. It passes the export's own return value through.
    std::function<int32_t(TIpcHandle*, int32_t*)> call;
    const char* method;
    const char* path;
    const char* root;      // "authenticationinfo" for a body that is the login alone, "" for none
    // An empty piece is found at position 0 of any body, so a row with "" here checks no body
    // text.
    const char* contains;  // a piece of the body
};

// The request log is what the fixture's methods share: an export sends a request, the simulator
// process writes it to the log, and Last reads the newest entry. A check therefore has to follow
// its call directly, because another export in between would replace the entry it looks at.
class Settings : public ::testing::Test {
protected:
    // The last request the camera saw has the row's method, path, root element and body piece.
    void CheckRequest(const TRow& r) const;
    // The order matters: the library is initialised before a handle is made, the simulator must
    // run before its port can be read, and the login comes before any test calls an export. A
    // failed ASSERT here keeps the test body from running, but TearDown still runs.
    void SetUp() override {
        int32_t err = 0;
        ASSERT_EQ(1, IPC_InitDll(0, 0, &err));
        // The user and password given to the simulator have to match the ones passed to
        // IPC_CreateHandle and IPC_Login below.
        m_sim = std::make_unique<CCamSimProcess>(std::vector<std::string>{"--user", "admin:admin", "--log", Log()});
        // No port number is handed to the simulator, so it is asked for the one it uses. Zero
        // counts as a failed start.
        ASSERT_NE(0, m_sim->Port());
        m_h = IPC_CreateHandle(kLoopback, m_sim->Port(), "admin", "admin");
        ASSERT_EQ(1, IPC_Login(&m_h, "admin", "admin", &err));
    }
    // The camera goes first, then the handle, then the library. A test that has already stopped
    // the simulator may still come through here, since reset on an empty unique_ptr does nothing.
    void TearDown() override {
        m_sim.reset();
        IPC_DestroyHandle();
        IPC_ReleaseDll();
    }
    std::string Log() const { return m_dir.File("requests.log"); }
    // The whole log is read again on each call. An empty log gives a default request, so that the
    // comparisons fail normally instead of calling back() on an empty vector.
    TCamSimRequest Last() const {
        auto all = ReadCamSimLog(Log());
        return all.empty() ? TCamSimRequest{} : all.back();
    }

    // Declared before m_sim so that it is built earlier and destroyed later: the directory has to
    // outlive the process that writes its log there.
    corvane_test::CTempDir m_dir{"camsdk-settings"};
    std::unique_ptr<CCamSimProcess> m_sim;
    TIpcHandle m_h = 0;
};

// Clears all bytes of the record, including the rest of its text arrays, because the tests compare
// records with memcmp. It suits plain data records for which all-zero bytes are a valid value.
template <typename T>
T Zero() {
    T t;
    memset(&t, 0, sizeof t);
    return t;
}

// The field must be a real array, since sizeof on a pointer would give the pointer's size. Longer
// text is cut and still terminated, and "%s" keeps a percent sign in the text from being read as a
// format. Bytes behind the terminator stay as they were, so a record that is compared later should
// start from Zero.
#define SET_TEXT(field, text) snprintf(field, sizeof field, "%s", text)

}  // namespace

// The records are filled first and the row lambdas capture them by reference, so they have to live
// until the loop is done. A changed value here usually means a changed body piece in the matching
// row.
TEST_F(Settings, EachExportSendsItsRequest) {
    // The leading 2 is the channel and appears in the path as //image//2//color. The second level,
    // 20, is the one the row looks for as contrastlevel.
    TIpcChnColor color{2, {10, 20, 30, 40}};
    TIpcChnInfrared infrared = Zero<TIpcChnInfrared>();
    SET_TEXT(infrared.tInfo.controlmode, "auto");
    TIpcChnShutter shutter = Zero<TIpcChnShutter>();
    SET_TEXT(shutter.tInfo.shutterlevel, "1/50");
    TIpcChnDynamicMode wdr = Zero<TIpcChnDynamicMode>();
    wdr.byChn = 1;
    // One record serves both the WDR and the HLC row. The WDR body must say "wdr" although the
    // record says "hlc", so the mode on the wire comes from the export and not from this field.
    SET_TEXT(wdr.tInfo.mode, "hlc");
    wdr.tInfo.level = 9;
    // Both parts end up in the path, //image//0//def//color, and the body is the login alone.
    TIpcImgDef def{0, "color"};
    TIpcFillLight fill = Zero<TIpcFillLight>();
    SET_TEXT(fill.mode, "auto");
    // The expected piece closes the root element right after its namespace attributes, so this
    // value must not produce a child element.
    uint8_t mtcf = 2;
    TIpcDeviceInfo device = Zero<TIpcDeviceInfo>();
    // The ampersand and the angle brackets have to arrive as &amp;, &lt; and &gt;. Unescaped they
    // would break the XML of the request.
    SET_TEXT(device.devicename, "A&B <cam>");
    TIpcAdvanced advanced = Zero<TIpcAdvanced>();
    uint8_t off = 0;
    TIpcRsInfo rs = Zero<TIpcRsInfo>();
    // 255 is the largest value that fits in eight bits. If it were handled as a signed byte, the
    // body would show a negative number.
    rs.addressnum = 255;
    TIpcLedFind led{0, "fast"};
    TIpcTimeAuto autoTime = Zero<TIpcTimeAuto>();
    // Mode 1 must come out as the word "inputprotocol". The expected piece runs on to the next
    // closing tag, so it also proves that nothing follows timemode when the other fields are
    // empty.
    autoTime.mode = 1;
    TIpcUserInfo user = Zero<TIpcUserInfo>();
    SET_TEXT(user.username, "guest");
    // The flags that are set become a comma-separated list in powertype, here "system,view",
    // without a trailing comma.
    user.rights.system = 1;
    user.rights.view = 1;
    // The row expects an all-zero record to send the address type "ip".
    TIpcVsip vsip = Zero<TIpcVsip>();
    TIpcDpss dpss = Zero<TIpcDpss>();
    // The IPv6 text is filled while the row looks at the IPv4 element: an address of zero still
    // travels, written as 0.0.0.0.
    SET_TEXT(dpss.ipaddrv6, "fe80::1");
    TIpcSnapEvent snapEvent{1, 2, 3};
    uint8_t disk = 4;
    TIpcUpnpPortMap maps[3] = {};
    TIpcUpnp upnp = Zero<TIpcUpnp>();
    // Filled by the SetUPnP row through its pointer and checked after the loop.
    uint32_t mapBytes = 0;
    TIpcGb28181 gb = Zero<TIpcGb28181>();
    // The text contains the mark that ends a CDATA section. The expected body splits it over two
    // sections, "x]]" in the first and ">y" in the second, so that the mark never appears whole
    // inside one.
    SET_TEXT(gb.owner, "x]]>y");
    TIpcGbEncChn enc[2] = {};

    // GetColor, GetHLC, GetDeviceInfo and GetDpss stand after the write of the same setting and
    // channel, so the camera has a record to answer with. Moving such a read above its write could
    // make it fail.
    const TRow rows[] = {
        {"SetColor", [&](TIpcHandle* h, int32_t* e) { return IPC_SetColor(h, &color, 0, e); }, "POST",
         "//vxsapi//image//2//color", "colorinfo", "<contrastlevel>20</contrastlevel>"},
        {"GetColor",
         [](TIpcHandle* h, int32_t* e) {
             TIpcColor c;
             return IPC_GetColor(h, 2, &c, 0, e);
         },
         "POST", "//vxsapi//image//2//color", "authenticationinfo", ""},
        {"SetInfrared", [&](TIpcHandle* h, int32_t* e) { return IPC_SetInfrared(h, &infrared, 0, e); }, "POST",
         "//vxsapi//image//0//infrared", "ininfraredinfo", "<controlmode>auto</controlmode>"},
        {"SetShutter", [&](TIpcHandle* h, int32_t* e) { return IPC_SetShutter(h, &shutter, 0, e); }, "POST",
         "//vxsapi//image//0//shutter", "shutterinfo", "<level>1/50</level>"},
        {"SetWDR", [&](TIpcHandle* h, int32_t* e) { return IPC_SetWDR(h, &wdr, 0, e); }, "POST",
         "//vxsapi//image//1//imageenhance//wdr", "dynamicmodeInfo", "<mode>wdr</mode>"},
        {"SetHLC", [&](TIpcHandle* h, int32_t* e) { return IPC_SetHLC(h, &wdr, 0, e); }, "POST",
         "//vxsapi//image//1//dynamicmode", "dynamicmodeInfo", "<hlclevel>9</hlclevel>"},
        {"GetHLC",
         [](TIpcHandle* h, int32_t* e) {
             TIpcDynamicMode d;
             return IPC_GetHLC(h, 1, &d, 0, e);
         },
         "POST", "//vxsapi//image//1//dynamicmode//hlc", "authenticationinfo", ""},
        {"Img_Def", [&](TIpcHandle* h, int32_t* e) { return IPC_Img_Def(h, &def, 0, e); }, "POST",
         "//vxsapi//image//0//def//color", "authenticationinfo", ""},
        {"SetColorSize", [](TIpcHandle* h, int32_t* e) { return IPC_SetColorSize(h, "warm", 0, e); }, "POST",
         "//vxsapi//image//1//colorize", "colorizeinfo", "<colorize>warm</colorize>"},
        {"GethotPointState",
         [](TIpcHandle* h, int32_t* e) {
             TIpcHotPoint p;
             return IPC_GethotPointState(h, &p, 64, e);
         },
         "GET", "//vxsapi//image//1//hotpointswitch", "", ""},
        {"SetFillLight", [&](TIpcHandle* h, int32_t* e) { return IPC_SetFillLight(h, &fill, 0, e); }, "POST",
         "//vxsapi//ext//plugin//filllight ", "filllightinfo", "\t\t<mode>auto</mode>\n\t</filllightinfo>"},
        {"SetMTCF", [&](TIpcHandle* h, int32_t* e) { return IPC_SetMTCF(h, &mtcf, 0, e); }, "POST",
         "//vxsapi//video//1//mtcf", "mtcfinfo", "XMLSchema\"/>"},
        {"SetDeviceInfo", [&](TIpcHandle* h, int32_t* e) { return IPC_SetDeviceInfo(h, &device, 0, e); }, "POST",
         "//vxsapi//system//deviceinfo", "deviceinfo", "<devicename>A&amp;B &lt;cam&gt;</devicename>"},
        {"GetDeviceInfo",
         [](TIpcHandle* h, int32_t* e) {
             TIpcDeviceInfo d;
             return IPC_GetDeviceInfo(h, &d, 0, e);
         },
         "GET", "//vxsapi//system//deviceinfo", "", ""},
        {"SetAdvanced", [&](TIpcHandle* h, int32_t* e) { return IPC_SetAdvanced(h, &advanced, 0, e); }, "POST",
         "//vxsapi//system//advanced", "advanceinfo", "<advanceinfo xmlns="},
        {"SetDynPluginState", [&](TIpcHandle* h, int32_t* e) { return IPC_SetDynPluginState(h, &off, 0, e); }, "POST",
         "//vxsapi//system//advanced", "advanceinfo", "<dynamicosdsupport>false</dynamicosdsupport>"},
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
        {"SetSSH", [](TIpcHandle* h, int32_t* e) { return IPC_SetSSH(h, 2, e); }, "POST", "//vxsapi//security//config",
         "configinfo", "<ssh>true</ssh>"},
        {"AddUser", [&](TIpcHandle* h, int32_t* e) { return IPC_AddUser(h, &user, 0, e); }, "POST",
         "//vxsapi//security//user//add", "userinfo", "<powertype>system,view</powertype>"},
        {"GetUserInfo",
         [](TIpcHandle* h, int32_t* e) {
             TIpcUserInfo u[2];
             // The byte count starts as the size of the two-record buffer and the user count as 0.
             // Both are passed by address, so the export can write its results there.
             uint32_t n = 0, bytes = sizeof u;
             return IPC_GetUserInfo(h, u, &n, &bytes, e);
         },
         "POST", "//vxsapi//security//users", "authenticationinfo", ""},
        {"SetVsip", [&](TIpcHandle* h, int32_t* e) { return IPC_SetVsip(h, &vsip, 0, e); }, "POST",
         "//vxsapi//network//1//norvvsip", "norvvsipinfo", "<addresstype>ip</addresstype>"},
        {"SetDpss", [&](TIpcHandle* h, int32_t* e) { return IPC_SetDpss(h, &dpss, 0, e); }, "POST",
         "//vxsapi//network//1//dpss", "dpssinfo", "<ipaddrv4>0.0.0.0</ipaddrv4>"},
        {"GetDpss",
         [](TIpcHandle* h, int32_t* e) {
             TIpcDpss d;
             return IPC_GetDpss(h, &d, 0, e);
         },
         "POST", "//vxsapi//network//1//dpss", "authenticationinfo", ""},
        {"SetUPnP", [&](TIpcHandle* h, int32_t* e) { return IPC_SetUPnP(h, &upnp, 0, maps, 3, &mapBytes, e); }, "POST",
         "//vxsapi//network//1//upnp", "upnpinfo", "<portmapmode />"},
        {"SetGB28181", [&](TIpcHandle* h, int32_t* e) { return IPC_SetGB28181(h, "1", &gb, 0, enc, 2, nullptr, 0, e); },
         "POST", "//vxsapi//network//1//gb28181//1", "gb28181info", "<owner><![CDATA[x]]]]><![CDATA[>y]]></owner>"},
        {"SetSnapEvent", [&](TIpcHandle* h, int32_t* e) { return IPC_SetSnapEvent(h, &snapEvent, 0, e); }, "POST",
         "//vxsapi//storage//snappicevent", "snappiceventinfo", "<snapspid>2</snapspid>"},
        {"DiskFomat", [&](TIpcHandle* h, int32_t* e) { return IPC_DiskFomat(h, &disk, 0, e); }, "POST",
         "//vxsapi//storage//format", "storageformatinfo", "<disksn>4</disksn>"},
    };
    // The checks on a row are EXPECTs, so one bad row does not hide the ones after it, and the
    // row's name is printed with each failure.
    for (const TRow& r : rows) {
        int32_t err = 0;
        EXPECT_EQ(1, r.call(&m_h, &err)) << r.name << " error " << err;
        CheckRequest(r);
    }
    // Three port maps at 46 bytes each give 138. The records are packed, so a new field in the map
    // record changes this number.
    EXPECT_EQ(3u * 46, mapBytes);
}

// Called right after the export under test, because it takes whatever request is newest in the
// log.
void Settings::CheckRequest(const TRow& r) const {
    {
        // One copy is taken so that the four comparisons look at the same request and the log is
        // read once.
        TCamSimRequest got = Last();
        EXPECT_EQ(r.method, got.method) << r.name;
        EXPECT_EQ(r.path, got.path) << r.name;
        EXPECT_EQ(r.root, got.root) << r.name;
        // The search is literal, tabs and line breaks included, so rows that span several elements
        // also fix the indentation of the body. The body is printed on failure.
        EXPECT_NE(std::string::npos, got.body.find(r.contains)) << r.name << "\n" << got.body;
    }
}

namespace {

// `rec` as a read gives it back after a write: the address field in network order in memory.
template <typename Rec>
Rec NetOrderAddr(Rec rec, uint32_t Rec::*field) {
    // The records are packed: the field is copied, never loaded in place.
    void* at = &(rec.*field);
    uint32_t value = 0;
    std::memcpy(&value, at, sizeof value);
    value = htonl(value);
    std::memcpy(at, &value, sizeof value);
    // The record came in by value, so the caller's copy keeps its host-order address and can still
    // be written to the camera.
    return rec;
}

// Writes `in`, reads it back and compares with `want` (the written record less what the
// read does not carry).
template <typename Rec, typename Set, typename Get>
void ExpectRoundTrip(const char* name, TIpcHandle* h, Set set, Get get, const Rec& want) {
    // The ASSERTs below leave this helper only. After a failed round trip the calling test goes on
    // with its next setting.
    int32_t err = 0;
    ASSERT_EQ(1, set(h, &err)) << name << " set, error " << err;
    Rec back;
    // Cleared so that bytes the read does not touch compare equal to the zeros of a record made
    // with Zero. Without it, stack contents would decide the result.
    memset(&back, 0, sizeof back);
    ASSERT_EQ(1, get(h, &back, &err)) << name << " get, error " << err;
    // All bytes count here, including those behind a text's terminator. A read that leaves old
    // text behind a shorter string fails although the strings look the same.
    EXPECT_EQ(0, memcmp(&want, &back, sizeof back)) << name;
}

}  // namespace

// Each block fills a record, writes it, reads it and compares. Where the camera does not give back
// exactly what was sent, a second record describes the expected read, so a change in what a
// setting carries has to be made in both.
TEST_F(Settings, ImageAndAssistWritesAreReadBack) {
    TIpcChnFocus focus = Zero<TIpcChnFocus>();
    // The channel belongs to the wrapper and not to the settings inside it. The read below has to
    // ask for the same channel 1, and only tInfo is compared.
    focus.byChn = 1;
    SET_TEXT(focus.tInfo.focusstyle, "auto");
    // The bracket has to be escaped on the way out and decoded on the way back for the text to
    // survive.
    SET_TEXT(focus.tInfo.focusmax, "9<10");
    ExpectRoundTrip(
        "Focus", &m_h, [&](TIpcHandle* h, int32_t* e) { return IPC_SetFocus(h, &focus, 0, e); },
        [](TIpcHandle* h, TIpcFocus* r, int32_t* e) {
            // The old text shows that this read replaces the tag text. IPC_GetVideoEnc, by
            // contrast, appends to what its buffer holds.
            char tag[IPC_TAG_TEXT_SIZE] = "old";
            uint32_t len = 0;
            int32_t rc = IPC_GetFocus(h, 1, r, 0, tag, &len, e);
            // An element without attributes is reported as its name, one space and the closing
            // bracket. focusmin is listed too, although the write left it empty.
            EXPECT_STREQ("<focusstyle ><focusmin ><focusmax >", tag);
            // The reported length does not count the terminator.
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
        // The days get the start times 00:00, 01:00 and so on to 06:00, so days that are swapped
        // or shifted on the way are noticed. The pattern stays five characters long because d is
        // below 10.
        snprintf(ircut.tInfo.atDay[d].starttime, 17, "0%d:00", d);
        SET_TEXT(ircut.tInfo.atDay[d].endtime, "20:00");
    }
    ExpectRoundTrip(
        "IrcutFilter", &m_h, [&](TIpcHandle* h, int32_t* e) { return IPC_SetIrcutFilter(h, &ircut, 0, e); },
        [](TIpcHandle* h, TIpcIrcutFilter* r, int32_t* e) {
            // Null for the tag buffer and its length has to be accepted when the caller does not
            // want the option tags.
            return IPC_GetIrcutFilter(h, 0, r, 0, nullptr, nullptr, e);
        },
        ircut.tInfo);

    // Written under "level" and "ininfraredinfo", read as "shutterlevel" and "infraredinfo".
    TIpcChnShutter shutter = Zero<TIpcChnShutter>();
    SET_TEXT(shutter.tInfo.shutermode, "manual");
    SET_TEXT(shutter.tInfo.shutterlevel, "1/100");
    ExpectRoundTrip(
        "Shutter", &m_h, [&](TIpcHandle* h, int32_t* e) { return IPC_SetShutter(h, &shutter, 0, e); },
        [](TIpcHandle* h, TIpcShutter* r, int32_t* e) { return IPC_GetShutter(h, 0, r, 0, nullptr, nullptr, e); },
        shutter.tInfo);
    TIpcChnInfrared ir = Zero<TIpcChnInfrared>();
    SET_TEXT(ir.tInfo.controlmode, "manual");
    ir.tInfo.level = 80;
    ExpectRoundTrip(
        "Infrared", &m_h, [&](TIpcHandle* h, int32_t* e) { return IPC_SetInfrared(h, &ir, 0, e); },
        [](TIpcHandle* h, TIpcInfrared* r, int32_t* e) { return IPC_GetInfrared(h, 0, r, 0, nullptr, nullptr, e); },
        ir.tInfo);

    // The level settings carry only their level; HLC reads from its own path.
    TIpcChnDynamicMode level = Zero<TIpcChnDynamicMode>();
    // This text must get lost on the way: onlyLevel, the record the read is compared with, has an
    // empty mode.
    SET_TEXT(level.tInfo.mode, "ignored");
    level.tInfo.level = 33;
    TIpcDynamicMode onlyLevel = Zero<TIpcDynamicMode>();
    onlyLevel.level = 33;
    ExpectRoundTrip(
        "Gamma", &m_h, [&](TIpcHandle* h, int32_t* e) { return IPC_SetGamma(h, &level, 0, e); },
        [](TIpcHandle* h, TIpcDynamicMode* r, int32_t* e) { return IPC_GetGamma(h, 0, r, nullptr, e); }, onlyLevel);
    // The same record goes out through a second export and must again come back with nothing but
    // its level.
    ExpectRoundTrip(
        "HLC", &m_h, [&](TIpcHandle* h, int32_t* e) { return IPC_SetHLC(h, &level, 0, e); },
        [](TIpcHandle* h, TIpcDynamicMode* r, int32_t* e) { return IPC_GetHLC(h, 0, r, 0, e); }, onlyLevel);

    TIpcAssTeleZoom tele = Zero<TIpcAssTeleZoom>();
    tele.mode = 1;
    tele.level = 7;  // any other code is "custom"
    tele.midwidth = 640;
    // 1.5 has an exact binary form, so it can go through text and back and still match in a byte
    // comparison. A value such as 1.1 would depend on how many digits are sent.
    tele.widescale = 1.5f;
    TIpcAssTeleZoom teleBack = tele;
    // Code 7 is sent as the word "custom", and that word is read back as code 3. The sent record
    // and the expected one therefore differ in this field alone.
    teleBack.level = 3;
    ExpectRoundTrip(
        "AssTeleZoom", &m_h, [&](TIpcHandle* h, int32_t* e) { return IPC_AssTeleZoomInfo(h, &tele, 0, e); },
        [](TIpcHandle* h, TIpcAssTeleZoom* r, int32_t* e) { return IPC_GetAssTeleZoomInfo(h, r, 0, e); }, teleBack);

    TIpcFillLight fill = Zero<TIpcFillLight>();
    SET_TEXT(fill.mode, "manual");
    // 300 does not fit in a byte. If it were cut to eight bits on the way, 44 would come back.
    fill.brightness = 300;
    fill.threshold = 20;
    ExpectRoundTrip(
        "FillLight", &m_h, [&](TIpcHandle* h, int32_t* e) { return IPC_SetFillLight(h, &fill, 0, e); },
        [](TIpcHandle* h, TIpcFillLight* r, int32_t* e) { return IPC_GetFillLight(h, r, 0, e); }, fill);

    int32_t err = 0;
    // The write takes a bare string and no record, so this pair is checked by hand instead of
    // through ExpectRoundTrip.
    ASSERT_EQ(1, IPC_SetColorSize(&m_h, "warm", 0, &err));
    TIpcColorize colorize;
    char choices[IPC_TAG_TEXT_SIZE];
    ASSERT_EQ(1, IPC_GetColorSize(&m_h, &colorize, sizeof colorize, choices, 0, &err));
    EXPECT_STREQ("warm", colorize.colorize);
}

// The same pattern of write, read and compare, with the two complications of this group: addresses
// change their byte order between write and read, and lists may be longer than the caller's
// buffer.
TEST_F(Settings, SystemNetworkAndStorageWritesAreReadBack) {
    TIpcDst dst{1, 3, 2, 0, 2, 10, 5, 0, 3, 60};
    ExpectRoundTrip(
        "DST", &m_h, [&](TIpcHandle* h, int32_t* e) { return IPC_SetDST(h, &dst, 0, e); },
        [](TIpcHandle* h, TIpcDst* r, int32_t* e) { return IPC_GetDST(h, r, 0, e); }, dst);

    TIpcRsInfo rs = Zero<TIpcRsInfo>();
    SET_TEXT(rs.mode, "rs485");
    rs.baudrate = 9600;
    rs.addressnum = 255;
    SET_TEXT(rs.controlprotocol, "pelco-d");
    ExpectRoundTrip(
        "RSInfo", &m_h, [&](TIpcHandle* h, int32_t* e) { return IPC_SetRSInfo(h, &rs, 0, e); },
        [](TIpcHandle* h, TIpcRsInfo* r, int32_t* e) { return IPC_GetRSInfo(h, r, 0, 0, 0, e); }, rs);

    // A write takes addresses as host-order numbers; a read stores them as inet_addr gives
    // them, in network order in memory, ready for a socket address.
    TIpcTcpIp ip = Zero<TIpcTcpIp>();
    SET_TEXT(ip.mac, "00:11:22:33:44:55");
    ip.mtu = 1500;
    ip.v4addresstype = 1;
    ip.v4autodns = 1;
    ip.v4ipaddress = 0xC0A80164;  // 192.168.1.100
    ip.v4subnetmask = 0xFFFFFF00;
    SET_TEXT(ip.v4dnsserver1, "8.8.8.8");
    // The expected record is a copy of the sent one with its two addresses replaced. The bytes are
    // laid down one by one, so the expectation does not depend on the byte order of the host.
    TIpcTcpIp ipRead = ip;
    const uint8_t kAddrBytes[4] = {192, 168, 1, 100}, kMaskBytes[4] = {255, 255, 255, 0};
    memcpy(&ipRead.v4ipaddress, kAddrBytes, 4);
    memcpy(&ipRead.v4subnetmask, kMaskBytes, 4);
    ExpectRoundTrip(
        "IpInfo", &m_h, [&](TIpcHandle* h, int32_t* e) { return IPC_SetIpInfo(h, &ip, 0, e); },
        [](TIpcHandle* h, TIpcTcpIp* r, int32_t* e) { return IPC_GetIpInfo(h, r, 0, e); }, ipRead);
    // The newest request is the read, so the write is the one before it, rbegin()[1]. 0xC0A80164
    // has to appear as C0 = 192, A8 = 168, 01 = 1 and 64 = 100.
    EXPECT_NE(std::string::npos, ReadCamSimLog(Log()).rbegin()[1].body.find("<ipaddress>192.168.1.100</ipaddress>"));

    TIpcSnmp snmp = Zero<TIpcSnmp>();
    snmp.svrport = 161;
    snmp.svrip = 0x0A000001;
    SET_TEXT(snmp.devadress, "hall");
    ExpectRoundTrip(
        "NSnmp", &m_h, [&](TIpcHandle* h, int32_t* e) { return IPC_SetNSnmp(h, &snmp, 0, e); },
        [](TIpcHandle* h, TIpcSnmp* r, int32_t* e) { return IPC_GetNSnmp(h, r, 0, e); },
        NetOrderAddr(snmp, &TIpcSnmp::svrip));

    TIpcWlan wlan = Zero<TIpcWlan>();
    // Quotes and an ampersand here, and angle brackets in the password, have to be escaped in the
    // request and decoded in the answer.
    SET_TEXT(wlan.ssid, "cam \"net\" & more");
    SET_TEXT(wlan.password, "p<w>d");
    wlan.channel = 11;
    ExpectRoundTrip(
        "WlanInfo", &m_h, [&](TIpcHandle* h, int32_t* e) { return IPC_SetWlanInfo(h, &wlan, 0, e); },
        [](TIpcHandle* h, TIpcWlan* r, int32_t* e) { return IPC_GetWlanInfo(h, r, 0, e); }, wlan);

    TIpcGb28181 gb = Zero<TIpcGb28181>();
    gb.enable = 1;
    gb.platport = 5060;
    gb.plataddrv4 = 0x7F000002;
    // This field travels in CDATA sections and contains their end mark, while the next one has
    // plain angle brackets. Both have to come back unchanged.
    SET_TEXT(gb.owner, "a]]>b");
    SET_TEXT(gb.setupaddress, "hall <2>");
    SET_TEXT(gb.userpassword, "secret");
    TIpcGbEncChn enc[2] = {{1, 0, "id1", "front"}, {2, 1, "id2", "back"}};
    int32_t err = 0;
    ASSERT_EQ(1, IPC_SetGB28181(&m_h, "1", &gb, 0, enc, 2, nullptr, 0, &err)) << err;
    TIpcGb28181 gbBack;
    TIpcGbEncChn encBack[1];
    // encCount goes in as the room in encBack, one entry, and comes out as the number the camera
    // has, two. A caller must not use the returned count as the number of entries it can read from
    // its buffer.
    uint32_t encCount = 1, alarmCount = 0;
    char tag[IPC_TAG_TEXT_SIZE];
    ASSERT_EQ(1,
              IPC_GetGB28181(&m_h, "1", &gbBack, sizeof gbBack, encBack, &encCount, nullptr, &alarmCount, tag, &err));
    // The platform address is the one field turned to network order. The rest must come back byte
    // for byte as written.
    const TIpcGb28181 gbRead = NetOrderAddr(gb, &TIpcGb28181::plataddrv4);
    EXPECT_EQ(0, memcmp(&gbRead, &gbBack, sizeof gb));
    EXPECT_EQ(2u, encCount);  // the camera's number; only the one entry that fits is written
    EXPECT_STREQ("front", encBack[0].name);

    // Positions: whole units in the record, millionths on the wire.
    TIpcWifiProbe probe = Zero<TIpcWifiProbe>();
    probe.enable = 1;
    probe.longitude = 121;
    // A negative value keeps its sign through the scaling: -31 times 1000000 is sent as -31000000.
    probe.latitude = -31;
    ASSERT_EQ(1, IPC_SetWifiProbe(&m_h, &probe, 0, &err));
    EXPECT_NE(std::string::npos, ReadCamSimLog(Log()).back().body.find("<longitude>121000000</longitude>"));
    EXPECT_NE(std::string::npos, ReadCamSimLog(Log()).back().body.find("<latitude>-31000000</latitude>"));

    TIpcStorageMgr mgr = Zero<TIpcStorageMgr>();
    SET_TEXT(mgr.fullmode, "overwrite");
    mgr.disknum = 2;
    // Only the second of the two announced disks is filled. The empty first one must keep its
    // place, or the data would come back in disks[0].
    mgr.disks[1].sn = 2;
    mgr.disks[1].diskcapacity = 1000;
    SET_TEXT(mgr.disks[1].type, "sd");
    ExpectRoundTrip(
        "StorageMgr", &m_h, [&](TIpcHandle* h, int32_t* e) { return IPC_SetStorageMgr(h, &mgr, 0, e); },
        [](TIpcHandle* h, TIpcStorageMgr* r, int32_t* e) {
            memset(r, 0, sizeof *r);
            return IPC_GetStorageMgr(h, r, sizeof *r, nullptr, nullptr, e);
        },
        mgr);

    // Written as "enabletimesnap"/"snapspid", read as "enable"/"snapspeed".
    TIpcSnapEvent snap{1, 3, 4};
    ExpectRoundTrip(
        "SnapEvent", &m_h, [&](TIpcHandle* h, int32_t* e) { return IPC_SetSnapEvent(h, &snap, 0, e); },
        [](TIpcHandle* h, TIpcSnapEvent* r, int32_t* e) {
            memset(r, 0, sizeof *r);
            return IPC_GetSnapEvent(h, r, 0, e);
        },
        snap);
}

// The event settings share the same kinds of parts: a list of alarm outputs, a list of areas or
// rules, and an error code when a selection is refused. The requests are inspected as well as the
// records, since limits on counts show first in the body.
TEST_F(Settings, EventRequestsAndTheirLinks) {
    int32_t err = 0;
    // Each record carries its own alarm-output links: a write before any read sends them, and
    // never more than five.
    TIpcDetect detect = Zero<TIpcDetect>();
    detect.enabled = 1;
    detect.vgawidth = 704;
    detect.vgaheight = 576;
    detect.alllevel = 3;
    detect.link.uploadcenter = 1;
    detect.link.snap = 1;
    // Asks for eight links although the loop below fills five. The request must announce five, and
    // the read gives five back.
    detect.link.a1count = 8;
    // Gives the pairs (0,1), (1,2), (0,3), (1,4) and (0,5), so neighbouring links differ in both
    // values.
    for (int i = 0; i < 5; ++i) detect.link.a1[i] = TIpcA1Link{uint8_t(i % 2), uint16_t(i + 1)};
    TIpcDetectArea areas[2] = {{{1, 2, 3, 4}, {5, 6, 7, 8}}, {{10, 20, 30, 40}, {50, 60, 70, 80}}};
    ASSERT_EQ(1, IPC_SetDetect(&m_h, &detect, 0, areas, 2, &err)) << err;
    // A copy is kept, because the read further down makes itself the newest request.
    TCamSimRequest req = Last();
    // The write has a single slash between event and detect, while the read below has a double
    // one. Each is compared exactly.
    EXPECT_EQ("//vxsapi//event/detect//1", req.path);
    EXPECT_NE(std::string::npos, req.body.find("<a1list size=\"5\">")) << req.body;
    EXPECT_NE(std::string::npos, req.body.find("<areas size=\"2\" max=\"4\">"));
    // With uploadcenter and snap set in the links, the body must still have no smtp element.
    EXPECT_EQ(std::string::npos, req.body.find("<smtp>"));

    TIpcDetect back;
    // There is room for six areas while two were written. The array is not cleared here, so the
    // zero checked in the third entry has to come from the read itself.
    TIpcDetectArea areasBack[6];
    char tag[IPC_TAG_TEXT_SIZE];
    uint32_t tagLen = 0;
    ASSERT_EQ(1, IPC_GetDetect(&m_h, &back, sizeof back, areasBack, 6, tag, &tagLen, &err)) << err;
    EXPECT_EQ("GET", Last().method);
    EXPECT_EQ("//vxsapi//event//detect//1", Last().path);
    detect.link.a1count = 5;  // what the camera kept and announces back
    EXPECT_EQ(0, memcmp(&detect, &back, sizeof back));
    EXPECT_EQ(0, memcmp(areas, areasBack, sizeof areas));
    EXPECT_EQ(0u, areasBack[2].x[0]);
    // Attributes are kept in the tag text just as the camera sent them, with a space before the
    // closing bracket.
    EXPECT_STREQ("<alllevel ><areas size=\"2\" max=\"4\" ><a1list size=\"5\" >", tag);
    EXPECT_EQ(strlen(tag), tagLen);

    // Without an area buffer the write still names one area.
    TIpcShieldAlarm shield = Zero<TIpcShieldAlarm>();
    ASSERT_EQ(1, IPC_SetShieldAlarm(&m_h, &shield, 0, nullptr, 0, &err));
    EXPECT_NE(std::string::npos, Last().body.find("<areas size=\"1\" max=\"4\"/>"));
    // With no links the list element is still sent, closed in itself with size 0.
    EXPECT_NE(std::string::npos, Last().body.find("<a1list size=\"0\"/>"));

    // Rules: only the selected slot travels, its index in the path.
    TIpcAreaDetect area = Zero<TIpcAreaDetect>();
    // The selection counts from 1, so 3 means area[2]. The number in the path is not the selection
    // but that slot's own index, 7.
    area.select = 3;
    area.area[2].index = 7;
    // Nine points are asked for, and the list in the request must say six.
    area.area[2].pointcount = 9;
    // A decoy: if the first slot were taken by mistake, the path would end in 1 instead of 7.
    area.area[0].index = 1;
    ASSERT_EQ(1, IPC_SetAreaDetectExit(&m_h, &area, 0, &err)) << err;
    req = Last();
    EXPECT_EQ("//vxsapi//event//1//areadetectout//7", req.path);
    EXPECT_NE(std::string::npos, req.body.find("<pointlist size=\"6\">"));
    EXPECT_EQ(std::string::npos, req.body.find("<threshold>"));
    EXPECT_NE(std::string::npos, req.body.find("<mediamode />"));
    // A selection of 5 is refused with return value 0 and error 8, the code the tests here expect
    // for arguments that cannot be used.
    area.select = 5;
    EXPECT_EQ(0, IPC_SetAreaDetectExit(&m_h, &area, 0, &err));
    EXPECT_EQ(8, err);

    TIpcWarningLine line = Zero<TIpcWarningLine>();
    line.enabled = 1;
    // Selection 1 stands for line[0], whose index 2 differs from it, so a mix-up of the two
    // numbers would be seen.
    line.select = 1;
    line.line[0].index = 2;
    line.line[0].level = 50;
    SET_TEXT(line.line[0].direction, "a2b");
    line.line[0].pt2 = TIpcPoint{100, 200};
    line.line[0].link.smtp = 1;
    line.line[0].link.a1count = 1;
    line.line[0].link.a1[0] = TIpcA1Link{1, 3};
    ExpectRoundTrip(
        "WarningLine", &m_h, [&](TIpcHandle* h, int32_t* e) { return IPC_SetWarningLine(h, &line, 0, e); },
        [](TIpcHandle* h, TIpcWarningLine* r, int32_t* e) { return IPC_GetWarningLine(h, r, sizeof *r, e); }, line);

    TIpcAlarmIn in = Zero<TIpcAlarmIn>();
    in.enabled = 1;
    in.alarmnum = 2;
    SET_TEXT(in.alarmname, "door");
    in.link.linkptzenable = 1;
    in.link.linkptzpreset = 4;
    ASSERT_EQ(1, IPC_SetAlarmIn(&m_h, &in, 0, &err));
    // The write must not carry a copyto element for this record.
    EXPECT_EQ(std::string::npos, Last().body.find("<copyto>"));
    TIpcAlarmIn inBack;
    ASSERT_EQ(1, IPC_GetAlarmIn(&m_h, "2", &inBack, sizeof inBack, tag, &tagLen, &err)) << err;
    EXPECT_EQ("alarminparam", Last().root);
    // The input number is passed to the read as text and travels in the body. It has to be the
    // alarmnum that was written, or the camera would be asked for another input.
    EXPECT_NE(std::string::npos, Last().body.find("<alarmnum>2</alarmnum>"));
    EXPECT_EQ(0, memcmp(&in, &inBack, sizeof in));

    TIpcAlarmOut out = Zero<TIpcAlarmOut>();
    SET_TEXT(out.type, "1");
    SET_TEXT(out.delay, "10s");
    ASSERT_EQ(1, IPC_SetAlarmOut(&m_h, &out, 0, &err));
    TIpcAlarmOut outBack;
    ASSERT_EQ(1, IPC_GetAlarmOut(&m_h, &outBack, sizeof outBack, &err));
    // The read asks for the type "all" and not for the "1" that was written, yet the record that
    // comes back still has to hold "1".
    EXPECT_NE(std::string::npos, Last().body.find("<type>all</type>"));
    EXPECT_EQ(0, memcmp(&out, &outBack, sizeof out));

    // The exception read keeps the caller's type whatever the camera names.
    TIpcException ex = Zero<TIpcException>();
    ex.enabled = 1;
    SET_TEXT(ex.type, "diskfull");
    ASSERT_EQ(1, IPC_SetExcept(&m_h, &ex, 0, &err));
    TIpcException exBack;
    // Asks for another type than the one written, so that the type of the answer and the type of
    // the caller can be told apart.
    ASSERT_EQ(1, IPC_GetExcept(&m_h, "netbroken", &exBack, sizeof exBack, tag, &tagLen, &err));
    EXPECT_STREQ("netbroken", exBack.type);
    EXPECT_STREQ("<a1list size=\"0\" >", tag);

    // A camera that does not answer: the exception write reports 10.
    m_sim.reset();
    // This is a static call, so it affects the whole process and not just this handle. It is
    // called again with zeros at the end of the test.
    camsdk::CHttpSession::SetTimingsForTest(1500, 200);
    // Cleared so that the 10 expected below can only come from this call.
    err = 0;
    EXPECT_EQ(0, IPC_SetExcept(&m_h, &ex, 0, &err));
    EXPECT_EQ(10, err);
    // Reached even if the two checks above fail, since those are EXPECTs and do not leave the
    // test.
    camsdk::CHttpSession::SetTimingsForTest(0, 0);
}

TEST_F(Settings, PtzCommandsAndSettings) {
    int32_t err = 0;
    // The event's name decides which speed elements are sent. A direction sends its speed twice,
    // as panspeed and tilspeed, a zoom sends ispspeed, and an unknown name is passed on without a
    // speed. The absent text checks that the other kind stays out.
    struct {
        TIpcPtzMove move;
        const char* want;
        const char* absent;
    } moves[] = {
        {{"moveleft", 5}, "<panspeed>5</panspeed>\n\t\t<tilspeed>5</tilspeed>", "<ispspeed>"},
        {{"zoomtele", 3}, "<ispspeed>3</ispspeed>", "<panspeed>"},
        {{"goaway", 3}, "<ptzevent>goaway</ptzevent>\n\t</ptzparam>", "speed>"},
    };
    for (auto& m : moves) {
        ASSERT_EQ(1, IPC_PtzMove(&m_h, &m.move, 0, &err)) << m.move.ptzevent;
        EXPECT_EQ("//vxsapi//video//ptz", Last().path);
        EXPECT_NE(std::string::npos, Last().body.find(m.want)) << Last().body;
        EXPECT_EQ(std::string::npos, Last().body.find(m.absent)) << m.move.ptzevent;
    }
    TIpcPtzCoordinate pos = Zero<TIpcPtzCoordinate>();
    // Negative so that the sign is checked. The factor 4 must stand as an attribute on both
    // coordinates.
    pos.x = -10;
    pos.y = 20;
    pos.mutiple = 4;
    SET_TEXT(pos.ptzevent, "ptposion_set");
    ASSERT_EQ(1, IPC_SetPtzCoorDinateEvt(&m_h, &pos, 0, &err));
    EXPECT_NE(std::string::npos, Last().body.find("<x mutiple=\"4\">-10</x>\n\t\t<y mutiple=\"4\">20</y>"));
    TIpcPtzPatternCmd pattern{1, "syncscan_rec"};
    ASSERT_EQ(1, IPC_SetPtzPatternEvt(&m_h, &pattern, 0, &err));
    EXPECT_EQ("//vxsapi//video//ptz//patterns//stare", Last().path);
    // The name "syncscan_rec" led to the path ending in stare. A name the export does not know has
    // no path, so the call is refused with error 8.
    SET_TEXT(pattern.ptzevent, "other");
    EXPECT_EQ(0, IPC_SetPtzPatternEvt(&m_h, &pattern, 0, &err));
    EXPECT_EQ(8, err);

    TIpcPtzWatchOn watch = Zero<TIpcPtzWatchOn>();
    watch.enable = 1;
    SET_TEXT(watch.mode, "syncscan");
    // Set on purpose although it must not be sent. The expected record gets 0 here after the read,
    // while syncscan and pathcruise have to come back as written.
    watch.waittime = 30;
    watch.syncscan = 2;
    watch.pathcruise = 3;
    ASSERT_EQ(1, IPC_SetPtzWatchOn(&m_h, &watch, 0, &err));
    EXPECT_EQ(std::string::npos, Last().body.find("<waittime>"));
    TIpcPtzWatchOn watchBack;
    ASSERT_EQ(1, IPC_GetPtzWatchOn(&m_h, &watchBack, sizeof watchBack, nullptr, nullptr, &err));
    watch.waittime = 0;
    EXPECT_EQ(0, memcmp(&watch, &watchBack, sizeof watch));

    // 20 slots: two a day, the last six neither sent nor filled.
    TIpcPtzTimeTask task{1, 60, {0, 0, 0}};
    TIpcPtzTimeSlot slots[20] = {};
    // Day and slot both count from 1: i = 0 is day 1 slot 1, i = 1 is day 1 slot 2, and i = 13 is
    // day 7 slot 2. Odd entries use a preset numbered i, even ones "hscan" with preset 0.
    for (int i = 0; i < 14; ++i) {
        slots[i].day = uint8_t(i / 2 + 1);
        slots[i].slot = uint8_t(i % 2 + 1);
        slots[i].enable = 1;
        SET_TEXT(slots[i].mode, i % 2 ? "preset" : "hscan");
        slots[i].preset = i % 2 ? uint16_t(i) : 0;
        SET_TEXT(slots[i].starttime, "08:00");
    }
    // A marker text that would show up in the request if a slot past the seven days were sent.
    for (int i = 14; i < 20; ++i) SET_TEXT(slots[i].mode, "unsent");
    ASSERT_EQ(1, IPC_SetTimeTask(&m_h, &task, 0, slots, 20, 0, &err));
    EXPECT_EQ(std::string::npos, Last().body.find("unsent"));
    TIpcPtzTimeTask taskBack;
    TIpcPtzTimeSlot slotsBack[20];
    ASSERT_EQ(1, IPC_GetTimeTask(&m_h, &taskBack, 0, slotsBack, 20, 0, nullptr, nullptr, &err)) << err;
    // The last six slots are expected as zeros, not as the marker. slotsBack was never cleared by
    // this test, so the read has to leave zeros there.
    memset(&slots[14], 0, sizeof(TIpcPtzTimeSlot) * 6);
    EXPECT_EQ(0, memcmp(&task, &taskBack, sizeof task));
    EXPECT_EQ(0, memcmp(slots, slotsBack, sizeof slots));

    TIpcPtzCruisePoint points[3] = {};
    // The stay times are 10, 20 and 30. On the wire the points count from 1, so points[2] is the
    // preset with index 3.
    for (int i = 0; i < 3; ++i) points[i].staytime = uint16_t(10 * (i + 1));
    ASSERT_EQ(1, IPC_SetPtzPathCruise(&m_h, 2, points, 3, &err));
    EXPECT_NE(std::string::npos, Last().body.find("<preset index=\"3\">\n\t\t\t\t\t<staytime>30</staytime>"));
    // Without the points nothing goes to the camera: no path emptied by mistake.
    const size_t seen = ReadCamSimLog(Log()).size();
    err = 0;
    EXPECT_EQ(0, IPC_SetPtzPathCruise(&m_h, 2, nullptr, 3, &err));
    EXPECT_EQ(8, err);
    EXPECT_EQ(seen, ReadCamSimLog(Log()).size());
}

// Video, audio, privacy areas and captions. Several records here ask for more than their request
// carries or leave a switch off, and the body is checked for what must be missing or limited.
TEST_F(Settings, VideoAudioAndOsdRequests) {
    int32_t err = 0;
    TIpcVideoEncSet enc = Zero<TIpcVideoEncSet>();
    enc.channel = 1;
    enc.index = 2;
    SET_TEXT(enc.param.resolution, "1920*1080");
    enc.param.maxdatarate = 4096;
    enc.param.framerate = 25;
    SET_TEXT(enc.param.videocodetype, "h264");
    ASSERT_EQ(1, IPC_SetVideoEnc(&m_h, &enc, 0, &err));
    EXPECT_EQ("//vxsapi//video//1//enc//2", Last().path);
    auto* back = new TIpcVideoEnc;
    // Has to start as an empty string, because the read appends its tags to the text already
    // there.
    char tag[IPC_TAG_TEXT_SIZE] = "";
    uint32_t tagLen = 0, size = 0;
    ASSERT_EQ(1, IPC_GetVideoEnc(&m_h, 1, 2, back, &size, tag, &tagLen, &err));
    EXPECT_EQ(0, memcmp(&enc.param, &back->param, sizeof enc.param));
    EXPECT_EQ(5380u, size);
    // A second read appends the option tags again.
    ASSERT_EQ(1, IPC_GetVideoEnc(&m_h, 1, 2, back, &size, tag, &tagLen, &err));
    EXPECT_STREQ(
        "<quality ><videocodetype ><maxdatarate ><iframespeed ><quality ><videocodetype ><maxdatarate >"
        "<iframespeed >",
        tag);
    delete back;

    TIpcAudioDecSet dec = Zero<TIpcAudioDecSet>();
    dec.tInfo.volume = 9;
    // The text is set while the record's output flag stays 0 from Zero, and it must then be left
    // out of the request.
    SET_TEXT(dec.tInfo.audoutputmode, "speaker");
    ASSERT_EQ(1, IPC_SetAudioDec(&m_h, &dec, 0, &err));
    EXPECT_EQ(std::string::npos, Last().body.find("audoutputmode"));  // the flag is off
    // The small letters "linein" select LINE-IN even in the middle of other text. "LineIn" below
    // differs only in case and ends up as MIC-IN, so callers have to pass lower case.
    ASSERT_EQ(1, IPC_SetAudioEncExt(&m_h, "xlineinx", 0, &err));
    EXPECT_NE(std::string::npos, Last().body.find("<select>\n\t\t\t<name>LINE-IN</name>"));
    ASSERT_EQ(1, IPC_SetAudioEncExt(&m_h, "LineIn", 0, &err));
    EXPECT_NE(std::string::npos, Last().body.find("<name>MIC-IN</name>"));

    TIpcVideoShieldSet shield = Zero<TIpcVideoShieldSet>();
    shield.tInfo.head.enabled = 1;
    shield.tInfo.head.vgawidth = 704;
    shield.tInfo.areacount = 2;
    // The two areas have 3 and 4 points, with x values 0, 1, 2 and 10, 11, 12, 13. Points that
    // slip into the other area or past its count would change the comparison.
    for (int a = 0; a < 2; ++a) {
        shield.tInfo.areas[a].count = uint8_t(3 + a);
        SET_TEXT(shield.tInfo.areas[a].type, a ? "poly" : "rect");
        for (int p = 0; p < 3 + a; ++p) shield.tInfo.areas[a].x[p] = uint16_t(10 * a + p);
    }
    ASSERT_EQ(1, IPC_SetVideoShield(&m_h, &shield, 0, &err));
    TIpcVideoShield shieldBack;
    ASSERT_EQ(1, IPC_GetVideoShield(&m_h, 0, &shieldBack, &size, tag, &tagLen, &err));
    EXPECT_EQ(0, memcmp(&shield.tInfo, &shieldBack, sizeof shieldBack));

    TIpcVideoRoiSet roi = Zero<TIpcVideoRoiSet>();
    // Three regions are claimed, yet the request must announce a list of size 1. The crop setting
    // below announces size 1 even for an all-zero record.
    roi.tInfo.count = 3;
    ASSERT_EQ(1, IPC_SetVideoRoi(&m_h, &roi, 0, &err));
    EXPECT_NE(std::string::npos, Last().body.find("<arealist max=\"1\" size=\"1\"/>"));
    TIpcVideoEncCutSet cut = Zero<TIpcVideoEncCutSet>();
    ASSERT_EQ(1, IPC_SetVideoEncCut(&m_h, &cut, 0, &err));
    EXPECT_NE(std::string::npos, Last().body.find("<regioncoordinateslist max=\"1\" size=\"1\"/>"));

    // Captions travel as CDATA sections; a "]]>" in the text cannot end the section early.
    TIpcOsdListSet list = Zero<TIpcOsdListSet>();
    list.count = 2;
    SET_TEXT(list.items[0].type, "text");
    SET_TEXT(list.items[0].context, "ABC");
    SET_TEXT(list.items[1].type, "date");
    // The text holds the end mark followed by something that looks like an element. If the section
    // ended early, x would be parsed as markup and the caption would come back damaged.
    SET_TEXT(list.items[1].context, "a]]><x/>b");
    list.items[1].x = 100;
    ASSERT_EQ(1, IPC_SetOsdList(&m_h, &list, 0, &err));
    EXPECT_NE(std::string::npos, Last().body.find("<context><![CDATA[ABC]]></context>"));
    EXPECT_STREQ("ABC", list.items[0].context);  // the caller's record is left as it was
    TIpcOsdList listBack;
    ASSERT_EQ(1, IPC_GetOsdList(&m_h, 0, &listBack, &size, &err));
    // The whole item array is compared, not just the two used entries. listBack is not cleared
    // here, so the read must zero the unused ones.
    EXPECT_EQ(0, memcmp(list.items, listBack.items, sizeof list.items));
    // An empty list is a valid write: the element still goes out, closed in itself with size 0.
    list.count = 0;
    ASSERT_EQ(1, IPC_SetOsdList(&m_h, &list, 0, &err));
    EXPECT_NE(std::string::npos, Last().body.find("<commparam/>\n\t\t<osdlist size=\"0\"/>"));
}

// No camera is needed here. The analysers get complete reply texts, with status line and blank
// line, so odd spellings and missing attributes can be tried directly.
TEST(SettingsReplies, AnalysersReadWhatCamerasAnnounce) {
    using namespace camsdk;
    // The new record is not initialised, yet entries the reply lacks are expected to be 0. The
    // analyser has to clear the record before it fills it.
    auto* enc = new TIpcVideoEnc;
    char tag[1024] = "";
    // The three caps differ on purpose: the first uses the attribute name "steamtype", the second
    // "streamtype", and the third has no attributes.
    const char* encReply =
        "HTTP/1.1 200 OK\r\n\r\n<videoencinfo><framerate>25</framerate><caplist>"
        "<cap steamtype=\"1\" streamid=\"2\"><resolutioncap opt=\"a,b\"/><frameratelist>"
        "<frameratecap range=\"1-30\"><min>1</min><max>30</max><def>25</def></frameratecap></frameratelist></cap>"
        "<cap streamtype=\"7\"/><cap/></caplist></videoencinfo>";
    ASSERT_TRUE(cgivideo::Analvze_GetVideoEnc(encReply, enc, nullptr, tag, sizeof tag, nullptr));
    EXPECT_EQ(1, enc->cap[0].streamtype);
    EXPECT_EQ(2, enc->cap[0].streamid);
    EXPECT_EQ(0, enc->cap[1].streamtype);  // "streamtype" is not the camera's "steamtype"
    // The option is kept as tag text, attribute included. The frame rate range below is kept as
    // the bare attribute value, with its default as a number.
    EXPECT_STREQ("<resolutioncap opt=\"a,b\" >", enc->cap[0].resolutioncap);
    EXPECT_STREQ("1-30", enc->cap[0].framerate[0].text);
    EXPECT_EQ(25, enc->cap[0].framerate[0].def);
    // The reply has three caps, so the fourth entry checks that unused ones are zero.
    EXPECT_EQ(0, enc->cap[3].streamid);
    delete enc;

    TIpcAudioDec dec;
    ASSERT_TRUE(
        cgiaudio::Analvze_GetAudioDec("HTTP/1.1 200 OK\r\n\r\n<audiodecinfo><audoutputmode a=\"istrue\" "
                                      "b=\"line\">spk</audoutputmode></audiodecinfo>",
                                      &dec, nullptr));
    // The attribute value "istrue" sets the flag, the second attribute is stored as text, and the
    // element's content becomes the mode.
    EXPECT_EQ(1, dec.outputflag);
    EXPECT_STREQ("line", dec.outputattr);
    EXPECT_STREQ("spk", dec.audoutputmode);

    TIpcOsdCap cap;
    ASSERT_TRUE(cgivideo::Analvze_GetOsdCap(
        "HTTP/1.1 200 OK\r\n\r\n<osdinfo><commparam><time><format opt=\"ymd\"/></time></commparam><osdcaps>"
        "<cap n=\"a\">true</cap><cap n=\"b\">false</cap><cap n=\"c\">TRUE</cap></osdcaps></osdinfo>",
        &cap, nullptr));
    // Names are collected for caps whose text is "true" in any case, each followed by a space, the
    // last one too. b is false and is left out.
    EXPECT_STREQ("a c ", cap.caps);
    EXPECT_STREQ("ymd", cap.timeformat);

    // Readers: a number stops at the first other character, a negative number wraps, a
    // truth value is "true" in any case and nothing else.
    CCamXml doc;
    ASSERT_TRUE(doc.Parse("<r><a>12abc</a><b>-3</b><c>true</c><t>True</t><y>yes</y><e/></r>"));
    const TXmlNode* r = doc.Root("r");
    struct {
        const char* name;
        uint16_t want;
    } nums[] = {{"a", 12}, {"b", 65533}, {"c", 0}};
    for (auto& n : nums) {
        // Starts at 7 so that a reader that finds the element but stores nothing is noticed. Text
        // without a leading number, such as "true", must give 0 and still count as found.
        uint16_t v = 7;
        EXPECT_TRUE(Analvze_XmlU16(r, &v, n.name));
        // -3 in sixteen bits is 65536 - 3 = 65533.
        EXPECT_EQ(n.want, v) << n.name;
    }
    // 5 is neither 0 nor 1, so a flag that is left alone can be told from one that was written.
    uint8_t flag = 5;
    EXPECT_TRUE(Analvze_XmlBool(r, &flag, "t"));
    EXPECT_EQ(1, flag);
    EXPECT_TRUE(Analvze_XmlBool(r, &flag, "y"));
    EXPECT_EQ(0, flag);
    // A missing element returns false and leaves the destination alone, so a caller's default
    // survives.
    flag = 5;
    EXPECT_FALSE(Analvze_XmlBool(r, &flag, "T"));  // names are compared in full and in case
    EXPECT_EQ(5, flag);
    // An element that is present but empty must overwrite this with an empty string, unlike a
    // missing one.
    char text[8] = "x";
    EXPECT_TRUE(Analvze_XmlStr(r, "e", text, sizeof text));
    EXPECT_STREQ("", text);
    // A size of 3 leaves room for two characters and the terminator, so "12abc" is stored as "12".
    EXPECT_TRUE(Analvze_XmlStr(r, "a", text, 3));  // the destination bounds what is stored
    EXPECT_STREQ("12", text);
}

// The ids returned by the start calls link the steps: 77 is needed to stop the live stream, 26 to
// fetch the record list and 31 to control the playback. The calls have to stay in this order.
TEST_F(Settings, LiveTalkSnapshotAndRecordings) {
    int32_t err = 0;
    // Live video: the source list's LINE-IN ids 2 and 5 give two audio channels.
    TIpcRealPlayParam play = Zero<TIpcRealPlayParam>();
    SET_TEXT(play.streamtype, "av");
    // This record takes the address in network order, unlike the address writes of the IP
    // settings. It still has to be printed as 127.0.0.1.
    play.localip = htonl(0x7F000001);
    play.rtcpvideoport = 5001;
    // Base port for the first audio channel. The audio ports come in pairs, so the channel with id
    // 2 gets 9000 and the next one, id 5, gets 9002.
    play.rtpaudioport = 9000;
    play.rtcpaudioport = 9001;
    TIpcRealPlayResult result{};
    uint32_t size = 0;
    EXPECT_EQ(77u, IPC_StartRealPlay(&m_h, 0, &play, 0, &result, &size, &err)) << err;
    auto log = ReadCamSimLog(Log());
    // Guards the index size() - 2 below: starting live video sends two requests, the source list
    // read and then the start itself.
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ("GET", log[log.size() - 2].method);
    EXPECT_EQ("//vxsapi//audio//enc//sourcelist", log[log.size() - 2].path);
    const std::string body = log.back().body;
    EXPECT_NE(std::string::npos, body.find("<localip>127.0.0.1</localip>"));
    EXPECT_NE(std::string::npos,
              body.find("<audioportlist size=\"2\">\n\t\t\t<chn id=\"2\">\n\t\t\t\t<rtpaudioport>9000<"));
    EXPECT_NE(std::string::npos, body.find("<chn id=\"5\">\n\t\t\t\t<rtpaudioport>9002</rtpaudioport>"));
    EXPECT_NE(std::string::npos, body.find("<streamtype>av</streamtype>"));
    // The plus sign makes a plain value out of the field. The records are packed, and the test
    // macros take references, which cannot be bound to a packed field.
    EXPECT_EQ(5101, +result.rtcpvideoport);
    EXPECT_EQ(9103, +result.rtcpaudioport);  // the last channel's
    EXPECT_EQ(4u, size);
    EXPECT_EQ(1, IPC_StopRealPlay(&m_h, 0, 77, &err));
    // An id of 0 names no stream and is refused with error 8.
    EXPECT_EQ(0, IPC_StopRealPlay(&m_h, 0, 0, &err));
    EXPECT_EQ(8, err);

    // The URL is taken as the camera wrote it.
    TIpcStreamId id{1, 2};
    TIpcRtspInfo info;
    // With 0 as the last argument the path carries the channel and stream of the id record. With
    // 1, as in the table of reads below, a shorter path without them is used.
    ASSERT_EQ(1, IPC_GetRtspUrl(&m_h, 0, &id, 0, &info, &size, &err, 0)) << err;
    EXPECT_EQ("//vxsapi//video//1//rtspinfo//2", Last().path);
    EXPECT_EQ("videortspparam", Last().root);
    EXPECT_STREQ("rtsp://127.0.0.1/1?a=1&amp;b=2", info.url);
    EXPECT_EQ(554, +info.port);

    TIpcCallPort call;
    EXPECT_EQ(9u, IPC_StartVoiceCall(&m_h, 2, &call, &size, &err)) << err;
    EXPECT_NE(std::string::npos, Last().body.find("<streamtype>rtsp_tcp</streamtype>"));
    EXPECT_EQ(6000, +call.rtp);
    uint8_t state = 0;
    ASSERT_EQ(1, IPC_VoiceCallState(&m_h, &state, &size, &err));
    EXPECT_EQ(1, state);

    const std::string picture = m_dir.File("snap.jpg");
    ASSERT_EQ(1, IPC_PuSnapShot(&m_h, 3, picture.c_str(), &err)) << err;
    EXPECT_EQ("/snappic/3.jpg", Last().path);
    std::ifstream f(picture, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    // The length 6 is given because the third byte is zero, where a string built from the literal
    // alone would end.
    EXPECT_EQ(std::string("\xFF\xD8\x00\x01\xFF\xD9", 6), bytes);

    TIpcVolume vol{1, 7};
    ASSERT_EQ(1, IPC_SetVideoVolume_RTCP(&m_h, &vol, 0, &err));
    TIpcVolume volBack{0, 0};
    // The 2 is the size of the record in bytes. volBack starts as zeros, so equal bytes afterwards
    // must have come from the camera.
    ASSERT_EQ(1, IPC_GetVideoVolume_RTCP(&m_h, &volBack, 2, &err));
    EXPECT_EQ(0, memcmp(&vol, &volBack, 2));

    // Recordings: the month of the latest year in which it has begun.
    TIpcRecMonth month;
    ASSERT_EQ(1, IPC_GetRecMonthInfo(&m_h, 12, &month, &size, &err)) << err;
    const time_t now = time(nullptr);
    struct tm local {};
    localtime_r(&now, &local);
    // tm_mon counts from 0 and tm_year from 1900. In June the month is 6, less than 12, so last
    // year's December is expected; in December itself it is the current year's.
    const int wantYear = local.tm_year + 1900 - (local.tm_mon + 1 < 12 ? 1 : 0);
    EXPECT_NE(std::string::npos, Last().body.find("<year>" + std::to_string(wantYear) + "</year>"));
    EXPECT_EQ(1, month.day[2]);
    EXPECT_EQ(1, month.day[9]);
    EXPECT_EQ(0, month.day[31]);  // the 32nd element is not read

    TIpcRecQuery query = Zero<TIpcRecQuery>();
    // Two kinds of recording are selected, and the check looks for the alarm one in the request.
    query.alarm = 1;
    query.manual = 1;
    EXPECT_EQ(26u, IPC_PreLoadRecordList(&m_h, &query, 0, &err));
    EXPECT_EQ("//vxsapi//rec/1//preparegetrecdata", Last().path);
    EXPECT_NE(std::string::npos, Last().body.find("<rectype>alarm</rectype>"));
    TIpcRecItem items[2];
    uint8_t finished = 0;
    // The result is the number the camera reports, 3, and can be greater than the room in items. A
    // caller has to limit its own loop to the size it passed.
    EXPECT_EQ(3u, IPC_GetRecordNext(&m_h, 26, 0, &finished, items, 2, &err));  // only two fit
    EXPECT_EQ(1, +items[0].rectype);
    EXPECT_EQ(0, +items[1].rectype);
    EXPECT_EQ(17u, +items[1].id);
    EXPECT_EQ(1, finished);

    TIpcRecPlayParam rp = Zero<TIpcRecPlayParam>();
    // In network order again, as in the live video record.
    rp.desip = htonl(0x7F000001);
    TIpcRecPlayResult rr;
    EXPECT_EQ(31u, IPC_StartRecordPlay(&m_h, &rp, 0, &rr, 0, 1, &err));
    EXPECT_EQ("//vxsapi//rec//startstream", Last().path);
    // The rate code 5 is sent as the word rate1_2. Code 9 has no word: the call still succeeds,
    // but its request has no rate element.
    ASSERT_EQ(1, IPC_SetRecordPlayRate(&m_h, 31, 5, &err));
    EXPECT_NE(std::string::npos, Last().body.find("<rate>rate1_2</rate>"));
    ASSERT_EQ(1, IPC_SetRecordPlayRate(&m_h, 31, 9, &err));
    EXPECT_EQ(std::string::npos, Last().body.find("<rate>"));
    ASSERT_EQ(1, IPC_GetRecordData(&m_h, 0, 0, 0, 0, &err));
    EXPECT_EQ("//vxsapi//rec//1//getrecdata", Last().path);
    EXPECT_EQ("authenticationinfo", Last().root);
    TIpcRecPlayState ps;
    ASSERT_EQ(1, IPC_Getrecplaystate(&m_h, 31, &ps, &size, &err));
    EXPECT_STREQ("playing", ps.state);
    EXPECT_EQ(90000u, +ps.timestamp);
}

// Three transfers with files in the test's own directory. The configuration calls are checked as
// soon as they return, while the firmware upload goes on after its start call and has to be waited
// for.
TEST_F(Settings, ConfigurationTransferAndUpgrade) {
    int32_t err = 0;
    // Upload: 1000 bytes in pieces of 200 are five full pieces and no empty sixth.
    const std::string file = m_dir.File("config.bin");
    {
        std::ofstream out(file, std::ios::binary);
        out << std::string(1000, 'c');
    }
    TIpcConfigFile cfg = Zero<TIpcConfigFile>();
    cfg.filelength = 1000;
    // 1000 divided by 200 leaves no remainder, the case in which a loop that ends one step late
    // would send an extra empty piece.
    cfg.sendlenmax = 200;
    SET_TEXT(cfg.path, file.c_str());
    ASSERT_EQ(1, IPC_ConfigUpload(&m_h, &cfg, 0, &err)) << err;
    auto log = ReadCamSimLog(Log());
    std::vector<std::string> pieces;
    // Other requests are in the log as well, so the pieces are picked out by their root element.
    for (auto& r : log)
        if (r.root == "uploadinfo") pieces.push_back(r.body);
    ASSERT_EQ(5u, pieces.size());
    // The last piece starts at 4 times 200 = 800, and its 200 bytes end exactly at the file's
    // length of 1000.
    EXPECT_NE(std::string::npos, pieces[4].find("<startpos>800</startpos>\n\t\t<datalen>200</datalen>"));
    // Pieces that could never be sent are refused before the camera is asked anything.
    const size_t requestsBefore = ReadCamSimLog(Log()).size();
    // A piece of 0 bytes would never get ahead in the file, and the other values are larger than
    // the export accepts. Each must give 0 and error 8.
    for (uint32_t piece : {0u, 0x7FFFFFFFu, 0xFFFFFFFFu, 40000u}) {
        cfg.sendlenmax = piece;
        err = 0;
        EXPECT_EQ(0, IPC_ConfigUpload(&m_h, &cfg, 0, &err)) << piece;
        EXPECT_EQ(8, err) << piece;
    }
    EXPECT_EQ(requestsBefore, ReadCamSimLog(Log()).size());

    // Download: the pieces are decoded into the file.
    const std::string saved = m_dir.File("saved.bin");
    // The record still holds the last refused piece size, 40000, from the loop above. The download
    // is expected to work all the same.
    SET_TEXT(cfg.path, saved.c_str());
    ASSERT_EQ(1, IPC_ConfigDownload(&m_h, &cfg, 0, &err)) << err;
    // Binary mode is needed because the expected content has all byte values, zero and line ends
    // included.
    std::ifstream in(saved, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string want = "camera configuration: ";
    for (int k = 0; k < 3; ++k)
        for (int i = 0; i < 256; ++i) want += char(i);
    EXPECT_EQ(want, bytes);

    // Firmware: announced, taken, uploaded; a second start while it runs starts nothing.
    const std::string pkg = m_dir.File("ipc.pkg");
    {
        std::ofstream out(pkg, std::ios::binary);
        out << std::string(100, 'p');
    }
    TIpcConfigFile up = Zero<TIpcConfigFile>();
    SET_TEXT(up.path, pkg.c_str());
    // Returns before the file has been sent, so the test has to wait for the upload request to
    // reach the log.
    ASSERT_EQ(1, IPC_SysUpload(&m_h, &up));
    EXPECT_TRUE(corvane_test::WaitUntil([&] {
        for (auto& r : ReadCamSimLog(Log()))
            if (r.path == "//vxsapi//system//upgrade//uploadfromfile") return true;
        return false;
    }));
    // Without this flag the loop below would pass even if the announcement had never been sent.
    bool announced = false;
    for (auto& r : ReadCamSimLog(Log())) {
        if (r.root != "prepareupgradeinfo") continue;
        announced = true;
        EXPECT_NE(std::string::npos, r.body.find("<sendlenmax>41984</sendlenmax>"));
        // The record gave no length, so the 100 has to come from the file itself.
        EXPECT_NE(std::string::npos, r.body.find("<upgradefilelength>100</upgradefilelength>"));
    }
    EXPECT_TRUE(announced);
    TIpcUploadState state;
    ASSERT_EQ(1, IPC_SysUploadState(&m_h, &state, 0, &err)) << err;
    EXPECT_STREQ("uploading", state.state);
    // The sum is 319: the 100 bytes of the file and the multipart text around them. The progress
    // must cover the body as sent and not just the file.
    EXPECT_GE(+state.progress, 100 + 178 + 41);  // the camera counted the whole multipart body
}

// The fixture is not used because this camera needs its own mode option. The steps of SetUp and
// TearDown are repeated by hand in the same order.
TEST(SettingsCamera, ConfigDownloadOfARepeatingCameraEnds) {
    int32_t err = 0;
    ASSERT_EQ(1, IPC_InitDll(0, 0, &err));
    corvane_test::CTempDir dir("camsdk-repeat");
    {
        // The inner block stops the simulator before the handle and the library are released. The
        // directory is declared outside it and lives longer.
        CCamSimProcess sim({"--user", "admin:admin", "--mode", "config-repeat"});
        TIpcHandle h = IPC_CreateHandle(kLoopback, sim.Port(), "admin", "admin");
        ASSERT_EQ(1, IPC_Login(&h, "admin", "admin", &err));
        TIpcConfigFile cfg = Zero<TIpcConfigFile>();
        SET_TEXT(cfg.path, dir.File("x.bin").c_str());
        // Set to a value the call should not give, so that the 9 below proves the export wrote its
        // own error.
        err = -1;
        // The call has to come back at all: a camera that keeps sending the same piece must not
        // hold the download in an endless loop.
        EXPECT_EQ(0, IPC_ConfigDownload(&h, &cfg, 0, &err));
        EXPECT_EQ(9, err);  // a failure never carries 0
    }
    IPC_DestroyHandle();
    IPC_ReleaseDll();
}

// Reads of settings the camera has never been given: only the request matters here (the
// camera answers that it has none).
TEST_F(Settings, EachReadSendsItsRequest) {
    // The macro builds a whole row, trailing comma included. IMAGE_READ(Iris, Iris, "iris") gives
    // the name "GetIris", a TIpcIris record, a call of IPC_GetIris for channel 3 and the path
    // //vxsapi//image//3//iris, which is joined from two adjacent literals.
    const TRow rows[] = {
#define IMAGE_READ(Thing, Rec, seg)             \
    {"Get" #Thing,                              \
     [](TIpcHandle* h, int32_t* e) {            \
         TIpc##Rec r;                           \
         return IPC_Get##Thing(h, 3, &r, 0, e); \
     },                                         \
     "POST",                                    \
     "//vxsapi//image//3//" seg,                \
     "authenticationinfo",                      \
     ""},
        IMAGE_READ(Color, Color, "color") IMAGE_READ(Iris, Iris, "iris") IMAGE_READ(Gain, Gain, "gain")
            IMAGE_READ(HLC, DynamicMode, "dynamicmode//hlc")
#undef IMAGE_READ
                {"GetWDR",
                 [](TIpcHandle* h, int32_t* e) {
                     TIpcDynamicMode r;
                     return IPC_GetWDR(h, 3, &r, nullptr, e);
                 },
                 "POST", "//vxsapi//image//3//imageenhance//wdr", "authenticationinfo", ""},
        {"GetBLC",
         [](TIpcHandle* h, int32_t* e) {
             // The path is the bare dynamicmode one, while the HLC read adds its own //hlc part.
             TIpcDynamicMode r;
             return IPC_GetBLC(h, 3, &r, nullptr, nullptr, nullptr, e);
         },
         "POST", "//vxsapi//image//3//dynamicmode", "authenticationinfo", ""},
        {"Get2DDenoise",
         [](TIpcHandle* h, int32_t* e) {
             TIpcNoiseReduce r;
             return IPC_Get2DDenoise(h, 3, &r, 0, nullptr, nullptr, e);
         },
         "POST", "//vxsapi//image//3//noisereduce2d", "authenticationinfo", ""},
        {"GetFillLight",
         [](TIpcHandle* h, int32_t* e) {
             // This path has no trailing space, whereas the write of the same setting expects one.
             TIpcFillLight r;
             return IPC_GetFillLight(h, &r, 0, e);
         },
         "POST", "//vxsapi//ext//plugin//filllight", "authenticationinfo", ""},
        {"GetAssTeleZoomInfo",
         [](TIpcHandle* h, int32_t* e) {
             TIpcAssTeleZoom r;
             return IPC_GetAssTeleZoomInfo(h, &r, 0, e);
         },
         "POST", "//vxsapi//assist//telezoom//1", "authenticationinfo", ""},
        {"GetMTCF",
         [](TIpcHandle* h, int32_t* e) {
             uint8_t m;
             return IPC_GetMTCF(h, &m, 0, e);
         },
         "POST", "//vxsapi//video//1//mtcf", "authenticationinfo", ""},
        {"GetSystemTime",
         [](TIpcHandle* h, int32_t* e) {
             TIpcSystemTime t;
             return IPC_GetSystemTime(h, &t, nullptr, e);
         },
         "GET", "//vxsapi//system//time//info", "", ""},
        {"GetDST",
         [](TIpcHandle* h, int32_t* e) {
             TIpcDst d;
             return IPC_GetDST(h, &d, 0, e);
         },
         "GET", "//vxsapi//system//time//summer", "", ""},
        {"GetBatteryStatus",
         [](TIpcHandle* h, int32_t* e) {
             uint16_t v;
             return IPC_GetBatteryStatus(h, &v, 0, e);
         },
         "GET", "//vxsapi//system//batterystatus//info", "", ""},
        {"GetUPnP",
         [](TIpcHandle* h, int32_t* e) {
             TIpcUpnp u;
             uint32_t bytes = 0;
             // No map buffer is given, so its size is 0, and the request must go out all the same.
             return IPC_GetUPnP(h, &u, sizeof u, nullptr, 0, &bytes, e);
         },
         "GET", "//vxsapi//network//1//upnp ", "", ""},
        {"GetAuthMode",
         [](TIpcHandle* h, int32_t* e) {
             char m[8];
             return IPC_GetAuthMode(h, m, 0, e);
         },
         "POST", "//vxsapi//network//1//authmode", "authenticationinfo", ""},
        {"GetGB28181",
         [](TIpcHandle* h, int32_t* e) {
             TIpcGb28181 g;
             uint32_t a = 0, b = 0;
             // The id text becomes the last part of the path. The encoder and alarm lists have no
             // buffer, and their counts go in as 0.
             return IPC_GetGB28181(h, "chn", &g, sizeof g, nullptr, &a, nullptr, &b, nullptr, e);
         },
         "GET", "//vxsapi//network//1//gb28181//chn", "", ""},
        {"GetFomatProgress",
         [](TIpcHandle* h, int32_t* e) {
             TIpcFormatState f;
             return IPC_GetFomatProgress(h, &f, sizeof f, e);
         },
         "POST", "//vxsapi//storage//formatstatus", "authenticationinfo", ""},
        {"GetSnapTime",
         [](TIpcHandle* h, int32_t* e) {
             TIpcSnapTime t;
             return IPC_GetSnapTime(h, &t, 0, e);
         },
         "GET", "//vxsapi//storage//snappictime", "", ""},
        {"GetAlarmOut",
         [](TIpcHandle* h, int32_t* e) {
             TIpcAlarmOut o;
             return IPC_GetAlarmOut(h, &o, sizeof o, e);
         },
         "POST", "//vxsapi//event//alarmout//1", "alarmoutparam", "<type>all</type>"},
        {"GetExcept",
         [](TIpcHandle* h, int32_t* e) {
             TIpcException x;
             return IPC_GetExcept(h, "diskfull", &x, sizeof x, nullptr, nullptr, e);
         },
         "POST", "//vxsapi//event//exception", "exceptionparam", "<type>diskfull</type>"},
        {"GetExceptType",
         [](TIpcHandle* h, int32_t* e) {
             char t[64];
             return IPC_GetExceptType(h, t, sizeof t, e);
         },
         "GET", "//vxsapi//event//exception//type", "", ""},
        {"GetObjectLeft",
         [](TIpcHandle* h, int32_t* e) {
             TIpcThingsEvt t;
             return IPC_GetObjectLeft(h, &t, sizeof t, e);
         },
         "GET", "//vxsapi//event//1//thingsevt//leaveover", "", ""},
        {"GetPtzPreset",
         [](TIpcHandle* h, int32_t* e) {
             TIpcPtzPreset p;
             // Preset 300 appears in the path as 44, because the number is cut to eight bits: 300
             // - 256 = 44.
             return IPC_GetPtzPreset(h, 300, &p, 0, e);
         },
         "GET", "//vxsapi//video//ptz//preset//44", "", ""},
        {"GetPtzRatio",
         [](TIpcHandle* h, int32_t* e) {
             TIpcPtzZoomRatio r;
             return IPC_GetPtzRatio(h, &r, sizeof r, e);
         },
         "GET", "//vxsapi//video//ptz//zoomratio ", "", ""},
        {"GetPtzPatternsInfo",
         [](TIpcHandle* h, int32_t* e) {
             TIpcPtzPatterns p;
             uint32_t n = 0;
             return IPC_GetPtzPatternsInfo(h, &p, &n, e);
         },
         "GET", "//vxsapi//video//ptz//patterns//info ", "", ""},
        {"GetOsdCap",
         [](TIpcHandle* h, int32_t* e) {
             TIpcOsdCap c;
             return IPC_GetOsdCap(h, 2, &c, nullptr, e);
         },
         "POST", "//vxsapi//video//2//osd//data", "authenticationinfo", ""},
        {"GetAudioEnc",
         [](TIpcHandle* h, int32_t* e) {
             TIpcAudioEnc a;
             return IPC_GetAudioEnc(h, 1, 2, &a, nullptr, nullptr, 0, e);
         },
         "POST", "//vxsapi//audio//1//enc//2", "authenticationinfo", ""},
        {"GetRtspUrl short",
         [](TIpcHandle* h, int32_t* e) {
             TIpcStreamId id{1, 1};
             TIpcRtspInfo i;
             // With 1 as the last argument the ids are missing from the path, and the body has the
             // cgi_metadata element.
             return IPC_GetRtspUrl(h, 0, &id, 0, &i, nullptr, e, 1);
         },
         "POST", "//vxsapi//video//rtspinfo", "videortspparam", "<videortspparam>\n\t\t<cgi_metadata>true"},
    };
    for (const TRow& r : rows) {
        int32_t err = 0;
        // Taken before the call so that the check below can require exactly one new request.
        // Without it, CheckRequest could compare with an older entry when a read sent nothing.
        const size_t before = ReadCamSimLog(Log()).size();
        r.call(&m_h, &err);
        // The return value is ignored, since the camera may have nothing to give. Error 8,
        // however, would mean that the export refused its arguments.
        EXPECT_NE(8, err) << r.name;
        ASSERT_EQ(before + 1, ReadCamSimLog(Log()).size()) << r.name;
        CheckRequest(r);
    }
}

// The probe's positions: the element's text as it stands, the ranges scaled by the exponent
// attribute; a number beyond 32 bits, read or written, is held at the end of the range.
TEST(SettingsCamera, WifiProbePositionsAndTheirRanges) {
    // A simulator with a fixed reply is started here, because the values out of range have to come
    // from the camera's side. The write that follows tests the same limits in the other direction.
    int32_t err = 0;
    ASSERT_EQ(1, IPC_InitDll(0, 0, &err));
    corvane_test::CTempDir dir("camsdk-probe");
    {
        // Attributes a and b are the ends of the range and c is the exponent. -18 with exponent 1
        // is -1.8 and is stored as -1, and 18 becomes 1, so the fraction is dropped towards zero.
        // The latitude's values do not fit in 32 bits.
        const std::string body =
            "<wifiprobeinfo><enable>true</enable>"
            "<longitude a=\"-18\" b=\"18\" c=\"1\">121</longitude>"
            "<latitude a=\"5000000000\" b=\"-5000000000\" c=\"-3\">99999999999</latitude>"
            "</wifiprobeinfo>";
        const std::string log = dir.File("requests.log");
        CCamSimProcess sim({"--reply-status", "200 OK", "--reply-body", body, "--log", log});
        TIpcHandle h = IPC_CreateHandle(kLoopback, sim.Port(), "admin", "admin");
        ASSERT_EQ(1, IPC_Login(&h, "admin", "admin", &err));
        TIpcWifiProbe probe = Zero<TIpcWifiProbe>();
        ASSERT_EQ(1, IPC_GetWifiProbe(&h, &probe, 0, &err)) << err;
        // The table lets all six fields be checked even when one fails, with its name in the
        // message.
        struct {
            const char* name;
            int32_t got, want;
        } const fields[] = {
            {"longitude", probe.longitude, 121},
            {"longitude range 1", probe.longituderange1, -1},
            {"longitude range 2", probe.longituderange2, 1},
            {"latitude", probe.latitude, INT32_MAX},
            {"latitude range 1", probe.latituderange1, INT32_MAX},
            {"latitude range 2", probe.latituderange2, INT32_MIN},
        };
        for (const auto& f : fields) EXPECT_EQ(f.want, f.got) << f.name;
        // Scaled to millionths this is 3000000000, more than the 2147483647 that 32 bits with a
        // sign can hold. It must stop at that limit and not wrap to a negative position.
        probe.longitude = 3000;
        probe.latitude = -3000;
        ASSERT_EQ(1, IPC_SetWifiProbe(&h, &probe, 0, &err));
        const std::string sent = ReadCamSimLog(log).back().body;
        EXPECT_NE(std::string::npos, sent.find("<longitude>2147483647</longitude>")) << sent;
        EXPECT_NE(std::string::npos, sent.find("<latitude>-2147483648</latitude>")) << sent;
    }
    // Runs after the inner block has stopped the simulator, in the same order as the fixture's
    // TearDown.
    IPC_DestroyHandle();
    IPC_ReleaseDll();
}
