// The control channel's commands on the simulator of this process: what each sets, and the
// answers to bad lines.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "nvrlink/core/nvr_events.h"
#include "testing/nvrsim/replies_dispatch.h"
#include "testing/nvrsim/replies_nvr.h"
#include "testing/nvrsim/sim_control.h"
#include "testing/nvrsim/sim_face.h"
#include "testing/nvrsim/sim_gps.h"
#include "testing/nvrsim/sim_tracking.h"
#include "testing/support/test_support.h"

namespace {

TEST(SimControl, CommandsAnswerOkOrAReason) {
    nvrsim::CNvrSim sim;
    int resets = 0;
    const auto reset = [&] { resets++; };
    const struct {
        const char* line;
        const char* answer;
    } cases[] = {
        {"notify 14001 00ff", "ok 0"},  // no session logged in
        {"notify 14001 -", "ok 0"},
        {"notify 14001 0f0", "error usage: notify EVENT HEX"},
        {"notify x 00", "error usage: notify EVENT HEX"},
        {"fault 14300 nack 42", "ok"},
        {"fault 14300 nack 42 2", "ok"},
        {"fault 14300 nack", "error usage: fault EVENT nack VALUE [TIMES]"},
        {"fault 14300 nack 70000", "error cause above 65535"},
        {"fault 14300 silent", "ok"},
        {"fault 14300 silent 0", "error usage: fault EVENT silent [TIMES]"},
        {"fault 14300 delay 1500", "ok"},
        {"fault 14300 drop 1", "ok"},
        {"fault 14301 short 1", "ok"},
        {"fault 14301 garble", "ok"},
        {"fault 14301 garble 0", "error usage: fault EVENT garble [TIMES]"},
        {"fault 14300 explode", "error unknown fault 'explode' (nack, silent, delay, drop, short, garble)"},
        {"fault-count", "ok nack 0 silent 0 delay 0 drop 0 short 0 garble 0"},  // set, none applied
        {"fault-count 14300", "error usage: fault-count"},
        {"clear 14300", "ok"},
        {"clear all", "ok"},
        {"clear", "error usage: clear EVENT|all"},
        {"item 13 00112233445566778899aabbccddeeff", "ok"},
        {"item 32 00", "error items of type 32 and 49 have sub-items"},
        {"item 300 00", "error usage: item TYPE HEX"},
        {"records 3:1700000000:30", "ok"},
        {"records none", "ok"},
        {"records 0:1", "error usage: records COUNT:START[:SECONDS]|none"},
        {"capture", "error usage: capture FILE [FILE]..."},
        {"capture /tmp/a.jpg", "error no share folder (--share DIR)"},
        {"track-pictures /nonexistent/a.jpg 3", "error cannot read '/nonexistent/a.jpg'"},
        {"track-pictures /nonexistent/a.jpg 0", "ok"},
        {"track-pictures /tmp/a.jpg 1001", "error at most 1000 pictures"},
        {"track-pictures /tmp/a.jpg", "error usage: track-pictures FILE COUNT"},
        {"gps 1 -31.5 -0.5", "ok 0"},
        {"gps 64 90 180", "ok 0"},
        {"gps 65 0 0", "error usage: gps ID LAT LNG"},
        {"gps 1 -90.5 0", "error usage: gps ID LAT LNG"},
        {"gps 1 10", "error usage: gps ID LAT LNG"},
        {"gps 1 1e999 0", "error usage: gps ID LAT LNG"},
        {"alarm 0 4 1 1", "ok 0"},
        {"alarm 2 4 1 1", "error usage: alarm START|END(0|1) TYPE ORIGIN DETAIL"},
        {"alarm 0 4 256 1", "error usage: alarm START|END(0|1) TYPE ORIGIN DETAIL"},
        {"found gate@10.1.1.5 yard@10.1.1.6@ONVIF", "ok"},
        {"found none", "ok"},
        {"found", "error usage: found ALIAS@A.B.C.D[@TYPENAME]...|none"},
        {"found gate@10.1.1.300", "error usage: found ALIAS@A.B.C.D[@TYPENAME]...|none"},
        {"found @10.1.1.5", "error usage: found ALIAS@A.B.C.D[@TYPENAME]...|none"},
        {"found gate@10.1.1.5@IPC@x", "error usage: found ALIAS@A.B.C.D[@TYPENAME]...|none"},
        {"record-fail query 44002", "ok"},
        {"record-fail play 44003 2", "ok"},
        {"record-fail play 0", "error usage: record-fail query|play CODE [TIMES] | record-fail off"},
        {"record-fail play 70000", "error usage: record-fail query|play CODE [TIMES] | record-fail off"},
        {"record-fail stop 44002", "error usage: record-fail query|play CODE [TIMES] | record-fail off"},
        {"record-fail off", "ok"},
        {"reset", "ok"},
        {"reset now", "error usage: reset"},
        {"", "error empty command"},
        {"reboot", "error unknown command 'reboot'"},
    };
    for (const auto& c : cases) EXPECT_EQ(nvrsim::RunSimControl(sim, c.line, reset), c.answer) << c.line;
    EXPECT_EQ(resets, 1);
    EXPECT_EQ(nvrsim::SimItem(13), (std::vector<uint8_t>{0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88, 0x99,
                                                         0xaa, 0xbb, 0xcc, 0xdd, 0xee, 0xff}));
    nvrsim::ResetSimItems();
    EXPECT_EQ(nvrsim::SimItem(50).size(), 1u);  // the disk sleep switch
}

// A camera or a decoder of the wall goes offline and online again; an unknown device is named.
TEST(SimControl, DeviceStateTakesCamerasAndDecoders) {
    nvrsim::CNvrSim sim;
    nvrsim::TSimConfig c = sim.Config();
    nvrsim::TSimDevice cam, dec;
    cam.byId = 1;
    dec.byId = 200;
    c.devices = {cam};
    c.decoders = {dec};
    sim.Configure(c);
    const auto none = [] {};
    EXPECT_EQ(nvrsim::RunSimControl(sim, "device-state 200 offline", none), "ok 0");
    EXPECT_FALSE(sim.Config().decoders[0].bOnline);
    EXPECT_TRUE(sim.Config().devices[0].bOnline);
    EXPECT_EQ(nvrsim::RunSimControl(sim, "device-state 1 offline", none), "ok 0");
    EXPECT_FALSE(sim.Config().devices[0].bOnline);
    EXPECT_EQ(nvrsim::RunSimControl(sim, "device-state 200 online", none), "ok 0");
    EXPECT_TRUE(sim.Config().decoders[0].bOnline);
    EXPECT_EQ(nvrsim::RunSimControl(sim, "device-state 7 online", none), "error no device 7");
    EXPECT_EQ(nvrsim::RunSimControl(sim, "device-state 200 away", none), "error usage: device-state ID online|offline");
}

std::string ReadAll(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A tracking query with pictures set writes its result file into the share: a folder line,
// one numbered line per picture, each ending with a line feed, and the pictures in the
// folder, each the picture with its own trailer. Without pictures the fixed folder is named.
TEST(SimTracking, AQueryWritesItsResultFileAndPicturesIntoTheShare) {
    namespace fs = std::filesystem;
    corvane_test::CTempDir tmp("simtrack");
    const fs::path share = tmp / "tracks", jpeg = tmp / "p.jpg";
    std::ofstream(jpeg, std::ios::binary) << "\xff\xd8JPEG\xff\xd9";
    nvrsim::SetSimShareDir(share.string());
    EXPECT_EQ(nvrsim::SimWriteTrackResult(), "/ramdisk/track/1");
    ASSERT_EQ(nvrsim::SetSimTrackPictures(jpeg.string(), 3), "ok");
    const std::string path = nvrsim::SimWriteTrackResult();
    ASSERT_EQ(path.rfind("/tracks/track/result_", 0), 0u) << path;
    const std::string text = ReadAll(share / path.substr(std::string("/tracks/").size()));
    std::vector<std::string> lines;
    for (size_t at = 0, lf; (lf = text.find('\n', at)) != std::string::npos; at = lf + 1)
        lines.push_back(text.substr(at, lf - at));
    ASSERT_EQ(lines.size(), 4u) << text;
    ASSERT_EQ(text.back(), '\n');
    ASSERT_EQ(lines[0].rfind("path=/tracks/track/q", 0), 0u) << lines[0];
    const fs::path folder = share / lines[0].substr(std::string("path=/tracks/").size());
    const char* const kinds[] = {"_person_", "_car_", "_person_"};
    for (int i = 1; i <= 3; ++i) {
        const std::string prefix = std::to_string(i) + " " + std::to_string(1000 + i) + kinds[i - 1];
        ASSERT_EQ(lines[size_t(i)].rfind(prefix, 0), 0u) << lines[size_t(i)];
        const std::string name = lines[size_t(i)].substr(lines[size_t(i)].find(' ') + 1);
        EXPECT_EQ(ReadAll(folder / name), "\xff\xd8JPEG\xff\xd9picture " + std::to_string(i)) << name;
    }
    // The detail of the second picture: the time of its name and the cameras given; another
    // key has none.
    const std::string second = lines[2].substr(lines[2].rfind('_') + 1);
    const uint32_t taken = uint32_t(std::stoul(second));
    const std::vector<uint8_t> detail = nvrsim::SimTrackSighting(1002, {3, 5});
    std::vector<uint8_t> want(29, 0);
    for (int i = 0; i < 4; ++i) want[size_t(4 + i)] = uint8_t(taken >> (8 * i));
    want[13] = 3;
    want[17] = 5;
    EXPECT_EQ(detail, want);
    EXPECT_TRUE(nvrsim::SimTrackSighting(1004, {3}).empty());
    nvrsim::ResetSimTracking();
    EXPECT_TRUE(nvrsim::SimTrackSighting(1002, {3}).empty());
    EXPECT_EQ(nvrsim::SimWriteTrackResult(), "/ramdisk/track/1");
    nvrsim::SetSimShareDir("");
}

// The linkage notice after an alarm: the alarm record with the alarm's time at 17, then the
// pair count and the pairs (channel, device), byte by byte.
TEST(SimAlarm, TheLinkageNoticeCarriesTheRecordItsTimeAndTheOriginsFirstChannel) {
    const struct {
        uint8_t end, origin;
        uint32_t start, stop;
        uint8_t time[4];  // at 17, little-endian
        std::vector<uint8_t> pairs;
    } cases[] = {
        {0, 3, 0x01020304, 0, {0x04, 0x03, 0x02, 0x01}, {1, 0, 3}},           // started: its start time
        {1, 3, 0x01020304, 0x0a0b0c0d, {0x0d, 0x0c, 0x0b, 0x0a}, {1, 0, 3}},  // ended: its end time
        {0, 0, 0x01020304, 0, {0x04, 0x03, 0x02, 0x01}, {0}},                 // the NVR's own: no pairs
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.end) * 10 + c.origin);
        const std::vector<uint8_t> alarm = nvrsim::BuildAlarmNotice(c.end, 4, c.origin, 2, c.start, c.stop);
        const std::vector<uint8_t> link = nvrsim::BuildAlarmLinkNotice(alarm);
        ASSERT_EQ(link.size(), 797u + c.pairs.size());
        std::vector<uint8_t> want = alarm;
        std::copy(std::begin(c.time), std::end(c.time), want.begin() + 17);
        want.insert(want.end(), c.pairs.begin(), c.pairs.end());
        EXPECT_EQ(link, want);
        EXPECT_EQ(link[0], c.end);
        EXPECT_EQ(link[2], 4);
        EXPECT_EQ(link[10], c.origin);
        EXPECT_EQ(link[11], 2);
    }
}

// The report of a device at 31.5 S, 0.5 W, byte by byte; the capability table marks it.
TEST(SimGps, ReportAndCapabilityOfAPosition) {
    nvrsim::SetSimGps({{3, -31.5, -0.5}});
    std::vector<uint8_t> r = nvrsim::SimGpsReport(3);
    ASSERT_EQ(r.size(), 53u);
    for (int i = 1; i <= 4; i++) r[i] = 0;  // the time of the fix
    std::vector<uint8_t> expected(53, 0);
    expected[0] = 1;                                              // GPS device type
    expected[5] = 1;                                              // fix available
    expected[6] = 'S';                                            // south
    expected[7] = 31;                                             // whole degrees of latitude
    expected[8] = 0x20, expected[9] = 0xa1, expected[10] = 0x07;  // 500000 millionths
    expected[12] = 'W';                                           // west
    expected[13] = 0;                                             // whole degrees of longitude
    expected[14] = 0x20, expected[15] = 0xa1, expected[16] = 0x07;
    expected[31] = 8;  // satellites
    expected[45] = 3;  // GPS id
    EXPECT_EQ(r, expected);
    const std::vector<uint8_t> cap = nvrsim::SimGpsCapability();
    ASSERT_EQ(cap.size(), 65u);
    EXPECT_EQ(cap[3], 1);
    EXPECT_EQ(cap[1], 0);
    // A device without a receiver: no fix, its id kept.
    r = nvrsim::SimGpsReport(2);
    EXPECT_EQ(r[5], 0);
    EXPECT_EQ(r[45], 2);
    EXPECT_EQ(r[7], 0);
    nvrsim::SetSimGps({});
}

}  // namespace
