// The standalone simulator's options: the command line, the INI file, and refusals of bad
// values with a reason.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "testing/nvrsim/sim_options.h"
#include "testing/support/test_support.h"

using nvrsim::ParseSimOptions;
using nvrsim::TSimOptions;

namespace {

// Feeds argument lists and small INI files to ParseSimOptions, then checks the fields it fills in
// or the reason it gives for a refusal. Parse puts the program name in front, so the tests list
// only options and the parser still gets an argv of the usual shape. The insert changes a copy of
// the list, but its pointers are the callers', so their strings have to live until the call
// returns. Tests that use a file write it before they parse, and each parse that is checked for
// its result starts from a fresh TSimOptions.
bool Parse(std::vector<const char*> args, TSimOptions* o, std::string* error) {
    args.insert(args.begin(), "nvrsim");
    return ParseSimOptions((int)args.size(), args.data(), o, error);
}

}  // namespace

// Devices keep the order they are given in: index 0 is device 3, then 9, 12 and 14. A
// --device-caps or --gps option names a device by id, not by index, so 9:1:2:3 fills devices[1]
// although it is the first of its kind.
TEST(SimOptions, CommandLineSetsTheNvr) {
    TSimOptions o;
    std::string error;
    ASSERT_TRUE(Parse({"--listen",        "127.0.0.2",
                       "--port",          "4100",
                       "--nvr-version",   "0x3214",
                       "--type-code",     "96",
                       "--max-dev",       "64",
                       "--user",          "alice:secret",
                       "--user",          "bob:pw:7",
                       "--device",        "3:yard:offline:10.1.2.3:4",
                       "--device",        "9:door",
                       "--decoder",       "200:wall:online:10.1.2.9:4",
                       "--device",        "12:found:online:10.1.2.12:0:ONVIF",
                       "--device",        "14:watch:online:10.1.2.14:1:IPC2100:2",
                       "--login-flag",    "3",
                       "--plan-function", "1",
                       "--device-caps",   "9:1:2:3",
                       "--device-caps",   "3:0:0:0:4:2",
                       "--gps",           "3:-31.5:-0.5",
                       "--gps",           "9:0.25:179"},
                      &o, &error))
        << error;
    EXPECT_EQ(o.listen, "127.0.0.2");
    EXPECT_EQ(o.wPort, 4100);
    // Hexadecimal is taken here; the INI test gives the same number in decimal, 12820.
    EXPECT_EQ(o.config.wVersion, 0x3214);
    EXPECT_EQ(o.config.byTypeCode, 96);
    EXPECT_EQ(o.config.wMaxDev, 64);
    // The first user and device given replace the defaults.
    ASSERT_EQ(o.config.users.size(), 2u);
    EXPECT_EQ(o.config.users[0].name, "alice");
    EXPECT_EQ(o.config.users[0].password, "secret");
    // alice has no third field and gets id 1; bob's third field gives 7.
    EXPECT_EQ(o.config.users[0].byId, 1);
    EXPECT_EQ(o.config.users[1].byId, 7);
    ASSERT_EQ(o.config.devices.size(), 4u);
    EXPECT_EQ(o.config.devices[0].byId, 3);
    EXPECT_EQ(o.config.devices[0].alias, "yard");
    EXPECT_FALSE(o.config.devices[0].bOnline);
    // The first octet lies in the lowest byte on a little-endian host: 10 is 0x0a, then 1, 2 and 3
    // go upwards, which makes 0x0302010a.
    EXPECT_EQ(o.config.devices[0].dwIp, 0x0302010au);  // 10.1.2.3 as it stands in memory
    EXPECT_EQ(o.config.devices[0].byChannels, 4);
    // Device 9 is given by id and alias alone, so its online state, single channel and IPC2100
    // model are the defaults.
    EXPECT_TRUE(o.config.devices[1].bOnline);
    EXPECT_EQ(o.config.devices[1].byChannels, 1);
    // The counts after the id are audio encoders, serial ports and camera inputs, here 1, 2 and 3.
    // Two more may follow for alarm inputs and outputs, as in 3:0:0:0:4:2.
    EXPECT_EQ(o.config.devices[1].byAudioEncoders, 1);
    EXPECT_EQ(o.config.devices[1].bySerialPorts, 2);
    EXPECT_EQ(o.config.devices[1].byCameraInputs, 3);
    EXPECT_EQ(o.config.devices[0].bySerialPorts, 0);
    EXPECT_EQ(o.config.devices[1].byAlarmInputs, 0);
    EXPECT_EQ(o.config.devices[0].byAlarmInputs, 4);
    EXPECT_EQ(o.config.devices[0].byAlarmOutputs, 2);
    EXPECT_EQ(o.config.devices[1].typeName, "IPC2100");
    // A device found but not registered has no channels, and its model text is given.
    EXPECT_EQ(o.config.devices[2].byChannels, 0);
    EXPECT_EQ(o.config.devices[2].typeName, "ONVIF");
    // The login user's channel rights on a device (every right unless given), and the flag
    // byte of the login answer.
    EXPECT_EQ(o.config.devices[2].byChnRights, 7);
    // Device 14's seventh field gives 2. The table of refusals has 8 in that place, one above the
    // full rights of 7.
    EXPECT_EQ(o.config.devices[3].byChnRights, 2);
    EXPECT_EQ(o.config.byLoginFlag, 3);
    EXPECT_EQ(o.config.byPlanFunction, 1);
    // Decoders are a list of their own; their channels are the wall's outputs.
    ASSERT_EQ(o.config.decoders.size(), 1u);
    EXPECT_EQ(o.config.decoders[0].byId, 200);
    EXPECT_EQ(o.config.decoders[0].alias, "wall");
    EXPECT_EQ(o.config.decoders[0].byChannels, 4);
    // GPS receivers with signed positions.
    ASSERT_EQ(o.gps.size(), 2u);
    EXPECT_EQ(o.gps[0].byDevice, 3);
    EXPECT_DOUBLE_EQ(o.gps[0].dLatitude, -31.5);
    EXPECT_DOUBLE_EQ(o.gps[0].dLongitude, -0.5);
    EXPECT_DOUBLE_EQ(o.gps[1].dLongitude, 179);
}

// Most rows sit just outside a limit or have one field too few or too many, so a change to a range
// or a field count shows up here.
TEST(SimOptions, BadOptionsAreRefusedWithAReason) {
    // Ids split the two lists: 129 is refused as a device, 128 and 256 as decoders. A decoder also
    // needs a channel, while a device may have none, and it takes no rights field. Device caps
    // have three or five counts, so two and four are refused. Records start a minute apart, so a
    // length of 60 would touch the next one, and five records from 4294967295 would run past 32
    // bits.
    const struct {
        std::vector<const char*> args;
        // For several options the reason uses the INI key's spelling, so --type-code gives "bad
        // typecode" and --rec-event "bad recevent".
        const char* reason;
    } cases[] = {
        {{"--port"}, "needs a value"},
        {{"--port", "65536"}, "bad port"},
        {{"--port", "-1"}, "bad port"},
        {{"--port", "12ab"}, "bad port"},
        {{"--type-code", "256"}, "bad typecode"},
        {{"--listen", "localhost"}, "bad listen address"},
        {{"--user", "nopassword"}, "bad user"},
        {{"--user", ":pw"}, "bad user"},
        {{"--user", "a:b:0"}, "bad user"},
        {{"--user", "a:b:1:extra"}, "bad user"},
        {{"--device", "0:zero"}, "bad device"},
        {{"--device", "129:big"}, "bad device"},
        {{"--device", "1:cam:maybe"}, "bad device"},
        {{"--device", "1:cam:online:10.0.0"}, "bad device"},
        {{"--device-caps", "5:1:1:1"}, "bad device caps"},
        {{"--device-caps", "1:1:1"}, "bad device caps"},
        {{"--device-caps", "1:1:1:1:1"}, "bad device caps"},
        {{"--device-caps", "1:1:256:1"}, "bad device caps"},
        {{"--device", "1:cam:online:10.0.0.1:65"}, "bad device"},
        {{"--device", "1:cam:online:10.0.0.1:1:"}, "bad device"},
        {{"--device", "1:cam:online:10.0.0.1:1:ONVIF:extra"}, "bad device"},
        {{"--device", "1:cam:online:10.0.0.1:1:ONVIF:8"}, "bad device"},
        {{"--decoder", "200:wall:online:10.0.0.1:4:DEC:2"}, "bad decoder"},
        {{"--login-flag", "256"}, "bad loginflag"},
        {{"--plan-function", "256"}, "bad planfunc"},
        {{"--decoder", "128:low"}, "bad decoder"},
        {{"--decoder", "256:high"}, "bad decoder"},
        {{"--decoder", "200:wall:online:10.0.0.1:0"}, "bad decoder"},
        {{"--gps", "0:1:1"}, "bad gps"},
        {{"--gps", "1:-31.5"}, "bad gps"},
        {{"--gps", "1:north:1"}, "bad gps"},
        {{"--gps", "1:1:180.5"}, "bad gps"},
        {{"--records", "0:1700000000"}, "bad records"},
        {{"--records", "5"}, "bad records"},
        {{"--records", "5:1700000000:60"}, "bad records"},
        {{"--records", "5:1700000000:0"}, "bad records"},
        {{"--records", "5:4294967295"}, "bad records"},
        {{"--rec-event", "4:1700000000:1700000030"}, "bad recevent"},
        {{"--rec-event", "1:1700000030:1700000000"}, "bad recevent"},
        {{"--rec-event", "1:1700000000"}, "bad recevent"},
        {{"--rec-tag", "4294967296"}, "bad rectag"},
        {{"--rec-tag", "noon"}, "bad rectag"},
        {{"--status", "12:35:48"}, "bad status"},
        {{"--status", "12:35:101:V3.2.1"}, "bad status"},
        {{"--status", "12:35:48:V3.2.1.2311-07051"}, "bad status"},  // longer than its 16-byte field
        {{"--frobnicate", "1"}, "unknown option"},
        {{"--config", "/nonexistent/nvrsim.ini"}, "cannot open"},
        {{"--control", "0"}, "bad control port"},
        {{"--control", "70000"}, "bad control port"},
        {{"--ftp", "10.0.0.5:2121:u:p"}, "bad ftp"},  // an account for a test's own server only
        {{"--ftp", "127.0.0.1:0:u:p"}, "bad ftp"},
        {{"--ftp", "127.0.0.1:2121::p"}, "bad ftp"},
        {{"--ftp", "127.0.0.1:2121:u"}, "bad ftp"},
        {{"--ftp", "127.0.0.1:2121:u:password-of-thirty-one-bytes-xy"}, "bad ftp"},
        {{"--items", "/nonexistent/items.ini"}, "cannot open"},
    };
    for (const auto& c : cases) {
        // Fresh options and error text for each row keep one refusal from hiding or causing
        // another.
        TSimOptions o;
        std::string error;
        EXPECT_FALSE(Parse(c.args, &o, &error)) << c.args[0];
        // Only a part of the message has to match, so the text around the reason may change
        // freely.
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.args[0] << ": " << error;
    }
}

TEST(SimOptions, IniFileAndCommandLineCombineInOrder) {
    corvane_test::CTempDir dir("nvrsim_ini");
    const std::string ini = dir.File("nvr.ini");
    // The unnamed stream closes at the end of the statement, so the whole file is on disk before
    // the parser opens it. The lines end in \r\n, and the \r must not become part of a value such
    // as the last channel count. Entries count from 0 up to EntryNum.
    std::ofstream(ini) << "[nvr]\r\nport = 4200\r\nversion = 12820\r\ntypecode = 41\r\n"
                       << "[users]\r\nEntryNum = 2\r\nEntry0 = carol:pw1\r\nEntry1 = dave:pw2:5\r\n"
                       << "[devices]\r\nEntryNum = 1\r\nEntry0 = 4:gate:online:10.0.0.4:2\r\n";
    TSimOptions o;
    std::string error;
    ASSERT_TRUE(Parse({"--config", ini.c_str(), "--port", "4300", "--user", "erin:pw3"}, &o, &error)) << error;
    EXPECT_EQ(o.wPort, 4300);  // the later option wins
    EXPECT_EQ(o.config.wVersion, 12820);
    EXPECT_EQ(o.config.byTypeCode, 41);
    // Only the defaults give way to the first user; the file's two stay and erin comes third.
    ASSERT_EQ(o.config.users.size(), 3u);  // the command line's user is added
    EXPECT_EQ(o.config.users[1].name, "dave");
    EXPECT_EQ(o.config.users[1].byId, 5);
    EXPECT_EQ(o.config.users[2].name, "erin");
    ASSERT_EQ(o.config.devices.size(), 1u);
    EXPECT_EQ(o.config.devices[0].alias, "gate");

    // Opening the file again empties it, so only the broken entry is left. It has no password, and
    // a file entry is refused with the same reason as a --user option.
    std::ofstream(ini) << "[users]\r\nEntryNum = 1\r\nEntry0 = broken\r\n";
    TSimOptions bad;
    EXPECT_FALSE(Parse({"--config", ini.c_str()}, &bad, &error));
    EXPECT_NE(error.find("bad user"), std::string::npos) << error;
}

// The records' alarm events and tags, from the INI file and the command line, in order.
TEST(SimOptions, RecordEventsAndTagsFromTheIniFileAndTheCommandLine) {
    corvane_test::CTempDir dir("nvrsim_ini");
    const std::string ini = dir.File("nvr.ini");
    std::ofstream(ini) << "[nvr]\r\nrecevent = 2:1700000000:1700000030\r\nrectag = 1700000100\r\n";
    TSimOptions o;
    std::string error;
    // An event may start and end in the same second; only an end before the start is refused, as
    // the table above shows.
    ASSERT_TRUE(Parse({"--config", ini.c_str(), "--rec-event", "0:1800000000:1800000000", "--rec-tag", "1800000005"},
                      &o, &error))
        << error;
    ASSERT_EQ(o.recEvents.size(), 2u);
    EXPECT_EQ(o.recEvents[0].dwKind, 2u);
    EXPECT_EQ(o.recEvents[0].dwStart, 1700000000u);
    EXPECT_EQ(o.recEvents[0].dwEnd, 1700000030u);
    EXPECT_EQ(o.recEvents[1].dwKind, 0u);
    EXPECT_EQ(o.recEvents[1].dwEnd, 1800000000u);
    // The file's tag comes first because --config stands before --rec-tag.
    EXPECT_EQ(o.recTags, (std::vector<uint32_t>{1700000100u, 1800000005u}));
}

// Records of channel 0, one a minute from the start, from the INI file and the command line.
TEST(SimOptions, RecordStoreFromTheIniFileAndTheCommandLine) {
    corvane_test::CTempDir dir("nvrsim_ini");
    const std::string ini = dir.File("nvr.ini");
    std::ofstream(ini) << "[nvr]\r\nrecords = 600:1700000000\r\n";
    TSimOptions o;
    std::string error;
    // The third field is the length in seconds: 2:1800000000:4 makes records that start at
    // 1800000000 and 1800000060, each ending 4 seconds after its start.
    ASSERT_TRUE(Parse({"--config", ini.c_str(), "--records", "2:1800000000:4"}, &o, &error)) << error;
    ASSERT_EQ(o.records.size(), 602u);
    EXPECT_EQ(o.records[0].dwStart, 1700000000u);
    // Without a length a record lasts 59 seconds, so it ends one second before the next begins.
    EXPECT_EQ(o.records[0].dwEnd, 1700000059u);
    EXPECT_EQ(o.records[599].dwStart, 1700000000u + 599 * 60);
    EXPECT_EQ(o.records[599].byChn, 0);
    EXPECT_EQ(o.records[601].dwStart, 1800000060u);
    EXPECT_EQ(o.records[601].dwEnd, 1800000064u);
}

TEST(SimOptions, TestOptionsAndTheItemsFile) {
    corvane_test::CTempDir dir;
    // An ofstream does not create missing folders, so the folder has to exist before the files are
    // written.
    std::filesystem::create_directories(dir.Path());
    std::ofstream(dir.File("items.ini"))
        << "[items]\n; seeds\n13=00112233445566778899aabbccddeeff\n64=02\r\n[values]\n14321=0a0b\n";
    std::ofstream(dir.File("bad.ini")) << "13=0011\nfour=00\n";
    TSimOptions o;
    std::string error;
    // The string behind the items path is a temporary that lives until the full expression ends,
    // which is after Parse has returned.
    ASSERT_TRUE(Parse({"--request-log", "/tmp/r.log", "--control", "4242", "--ftp", "127.0.0.1:2121:nvr:pa:ss",
                       "--items", dir.File("items.ini").c_str(), "--summary-task", "/tmp/task"},
                      &o, &error))
        << error;
    EXPECT_EQ(o.requestLog, "/tmp/r.log");
    EXPECT_EQ(o.summaryTask, "/tmp/task");
    EXPECT_EQ(o.nControlPort, 4242);
    ASSERT_TRUE(o.bFtpGiven);
    EXPECT_EQ(o.ftp.wPort, 2121);
    EXPECT_EQ(o.ftp.user, "nvr");
    // The password is everything after the third colon, so it may hold colons itself, unlike the
    // fields of --user.
    EXPECT_EQ(o.ftp.password, "pa:ss");
    EXPECT_EQ(o.config.byThroughNat, 1);  // the windows take the mapped port
    ASSERT_EQ(o.items.size(), 2u);
    EXPECT_EQ(o.items[0].first, 13);
    // Two hex digits make one byte, so the 32 digits give 16.
    EXPECT_EQ(o.items[0].second.size(), 16u);
    EXPECT_EQ(o.items[1].second, std::vector<uint8_t>{2});
    // A get answer's event past the item types' byte, in the [values] section only.
    ASSERT_EQ(o.values.size(), 1u);
    EXPECT_EQ(o.values[0].first, 14321);
    EXPECT_EQ(o.values[0].second, (std::vector<uint8_t>{0x0a, 0x0b}));

    TSimOptions bad;
    EXPECT_FALSE(Parse({"--items", dir.File("bad.ini").c_str()}, &bad, &error));
    EXPECT_NE(error.find("bad.ini:2: expected TYPE=HEX"), std::string::npos) << error;
    const struct {
        const char* text;
        const char* error;
    } kBadValues[] = {{"13=0a\n[values]\n65536=00\n", "values.ini:3: expected EVENT=HEX"},
                      {"[values]\nevent=00\n", "values.ini:2: expected EVENT=HEX"},
                      {"[items]\n300=00\n", "values.ini:2: expected TYPE=HEX"}};
    for (const auto& c : kBadValues) {
        // Every row rewrites the same file, so the old text has to be cut off first.
        std::ofstream(dir.File("values.ini"), std::ios::trunc) << c.text;
        TSimOptions badValues;
        EXPECT_FALSE(Parse({"--items", dir.File("values.ini").c_str()}, &badValues, &error)) << c.text;
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
}
