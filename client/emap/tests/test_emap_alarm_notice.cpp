// An NVR alarm record reaching the e-map: what is stored, what is disposed of, and the
// linked cameras the NVR's version reports.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "client/emap/emap_alarm_notice.h"
#include "client/emap/tests/emap_test_support.h"
#include "compat/uitk/paint_manager.h"
#include "nvrlink/core/debug/nclib_log.h"

namespace {

// Builds a record with a distinct value in each field the tests read back. The type is laid out
// low byte first: 0x01020304 gives 04 03 02 01 at bytes 2 to 5. In the tests below, state 0 raises
// an alarm and state 1 ends it.
TNvrAlarmInfo Record(uint8_t state, uint8_t dev, uint32_t type) {
    TNvrAlarmInfo r;
    r.abyHead[0] = state;
    r.abyHead[1] = 1;
    for (int i = 0; i < 4; ++i) r.abyHead[2 + i] = uint8_t(type >> (8 * i));
    r.abyHead[10] = dev;
    r.abyHead[17] = 0x44;
    // Link i carries i + 1, so a zero read back means that the link was not taken over, and not
    // that it is the first one.
    for (int i = 0; i < 128; ++i) r.aLink[i] = {uint32_t(i + 1), 1, 2};
    r.adwTail[0] = 7, r.adwTail[1] = 9;
    return r;
}

TEST(EMapAlarmNotice, RecordFields) {
    const TEMapAlarmInfo a = EMapAlarmOfNvrRecord(Record(0, 5, 0x01020304), 12820);
    EXPECT_EQ(a.byCategory, 1);
    EXPECT_EQ(a.dwAlarmType, 0x01020304u);
    EXPECT_EQ(a.byDevId, 5);
    EXPECT_EQ(a.dwValue3, 0x44u);
    EXPECT_EQ(a.atLink[127].dwValue, 128u);
    EXPECT_EQ(a.dwValue4, 7u);
    EXPECT_EQ(a.dwValue5, 9u);
    // One version lower, just 64 links count: link 63 still reads 64, while link 64 reads 0
    // although the record holds 65 there.
    const TEMapAlarmInfo older = EMapAlarmOfNvrRecord(Record(0, 5, 3), 12819);
    EXPECT_EQ(older.atLink[63].dwValue, 64u);
    EXPECT_EQ(older.atLink[64].dwValue, 0u);
}

// The NVR's whole alarm block holds its alarm where the NVR's version and layout put it: the
// short record first (its tail word at 117), the older layout at 121 (64 linked cameras, its
// two tail words behind them), the newer one at 534 (128 cameras).
TEST(EMapAlarmNotice, TheAlarmBlockIsReadInThePartOfTheNvrsLayout) {
    // Offsets are from the start of the block. The head takes 21 bytes and a link 6, so the older
    // tail lies at 121 + 21 + 384 = 526, and the newer one at 534 + 21 + 768 = 1323, which is the
    // 789 added in the table.
    const struct {
        uint16_t version;
        bool oldLayout;
        size_t at, links, tail;
    } cases[] = {
        {5119, false, 0, 0, 117}, {5120, true, 121, 64, 121 + 21 + 64 * 6}, {12820, false, 534, 128, 534 + 789}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.at);
        // Zeroed anew for each case, so a read at another layout's offset finds 0 where 5 and 3
        // are expected.
        uint8_t block[NCLIB_ALLALARM_LEN] = {};
        block[c.at + 10] = 5;  // the device
        block[c.at + 2] = 3;   // the type
        // Just the lowest byte of a link's item is written; the largest value, 128, still fits in
        // it.
        for (size_t i = 0; i < c.links; ++i) block[c.at + 21 + 6 * i] = uint8_t(i + 1);
        block[c.tail] = 7;
        // The short record has one tail word and no links, so its second word is expected to come
        // back as 0.
        if (c.links) block[c.tail + 4] = 9;
        const TNvrAlarmInfo r = NvrAlarmOfAllAlarmBlock(block, c.version, c.oldLayout);
        EXPECT_EQ(r.abyHead[10], 5);
        EXPECT_EQ(r.abyHead[2], 3);
        EXPECT_EQ(uint32_t(r.aLink[0].dwItem), c.links ? 1u : 0u);
        EXPECT_EQ(uint32_t(r.aLink[127].dwItem), c.links == 128 ? 128u : 0u);
        EXPECT_EQ(uint32_t(r.adwTail[0]), 7u);
        EXPECT_EQ(uint32_t(r.adwTail[1]), c.links ? 9u : 0u);
    }
}

// An alarm counts when its NVR and device match a camera on a map. The ids are taken as given out
// in order: the area is 1, the picture map 2, and the camera is placed on map 2.
TEST(EMapAlarmNotice, OnlyPlacedCamerasKeepAnAlarm) {
    CTempDir dir{"emapalarm"};
    CRecordingEMapManager mgr(dir.Path().string());
    WriteBytes(dir.File("p.jpg"), FakeJpeg(100));
    mgr.ReloadForUser(1);
    TEMapAddInfo a;
    a.Type = EMAP_TYPE_AREA;
    mgr.CreateMap(a, 0);
    a.Type = EMAP_TYPE_PICTURE;
    CopyEMapText(a.szName, "m");
    CopyEMapText(a.szPicPath, dir.File("p.jpg").c_str());
    mgr.CreateMap(a, 1);
    TEMapCameraInfoEx c;
    c.byEMapId = 2, c.byNvrId = 3, c.byDevId = 5;
    mgr.AddMonitorPoint(c);
    // Drops the events of the set-up, so the checks see those of the alarms alone.
    mgr.Take();
    EMapOnNvrAlarmNty(&mgr, Record(0, 6, 2), 3, 12820);  // no camera of device 6 on a map
    EMapOnNvrAlarmNty(&mgr, Record(0, 0, 2), 3, 12820);  // device 0
    EXPECT_TRUE(mgr.Take().empty());
    EMapOnNvrAlarmNty(&mgr, Record(0, 5, 2), 3, 12820);
    EMapOnNvrAlarmNty(&mgr, Record(1, 5, 2), 3, 12820);
    // Both events carry the same id, made of NVR 3 and device 5, so the second record removes the
    // very alarm that the first one added.
    EXPECT_EQ(mgr.Take(),
              (EMapEvents{{HINT_EMAP_ALARM_ADD, EMapAlarmId(3, 5)}, {HINT_EMAP_ALARM_DEL, EMapAlarmId(3, 5)}}));
}

// The debug log tells each alarm with its type's text and kind; a type without text has no
// type line.
TEST(EMapAlarmNotice, TheLogNamesTheAlarmsTypeAndKind) {
    CTempDir dir{"emapalarmlog"};
    CRecordingEMapManager mgr(dir.Path().string());
    // The log's folder, level and file switch are global to the process, so they are saved here
    // and put back before the results are checked.
    const std::string before = NcLibLogDir();
    const uint8_t level = g_byNcLogLevel;
    const uint32_t file = g_bNcLogFile;
    NcLibSetLogDir(dir.Path().c_str());
    g_byNcLogLevel = NCLOG_DEBUG;
    g_bNcLogFile = 1;
    // Language tables in which English names type 2 only.
    for (const char* name :
         {"LangStringCn.xml", "LangStringTw.xml", "LangStringEn.xml", "LangStringHe.xml", "LangStringEku.xml",
          "LangStringTur.xml", "LangStringThai.xml", "LangStringCze.xml", "LangStringRus.xml", "LangStringFran.xml"})
        std::ofstream(dir.File(name)) << "<Language>"
                                      << (std::string(name) == "LangStringEn.xml"
                                              ? "<String num=\"41157\" text=\"Motion\"/>"
                                              : "")
                                      << "</Language>\n";
    const std::string resources = CPaintManagerUI::GetResourcePath().GetData();
    const std::string zip = CPaintManagerUI::GetResourceZip().GetData();
    CPaintManagerUI::SetResourcePath((dir.Path().string() + "/").c_str());
    CPaintManagerUI::SetResourceZip("");
    // Tables loaded by an earlier test are dropped first, so the texts come from the files just
    // written.
    CPaintManagerUI::FreeLangStrings();
    ASSERT_TRUE(CPaintManagerUI::LoadLangStrings());
    // Selects the English table, the one that has a text for type 2.
    CPaintManagerUI::SetLanguage(3);
    // Type 15 has no text in the tables, and category 0 differs from the 1 that Record sets, so
    // its kind would be told in other words than the first alarm's.
    TNvrAlarmInfo service = Record(0, 5, 15);
    service.abyHead[1] = 0;
    EMapOnNvrAlarmNty(&mgr, Record(0, 5, 2), 3, 12820);
    EMapOnNvrAlarmNty(&mgr, service, 3, 12820);
    g_byNcLogLevel = level;
    g_bNcLogFile = file;
    NcLibSetLogDir(before.c_str());
    CPaintManagerUI::FreeLangStrings();
    CPaintManagerUI::SetResourcePath(resources.c_str());
    CPaintManagerUI::SetResourceZip(zip.c_str());
    // Read in binary, so the search below sees the bytes as they were written, line ends included.
    std::ifstream in(dir.File("gui.log"), std::ios::binary);
    std::stringstream log;
    log << in.rdbuf();
    const std::string text = log.str();
    EXPECT_NE(text.find("(CNcEMapDevTreeEx::OnNvrAlarmDisposalNtf)2类型为2:Motion (设备告警)\n"), std::string::npos)
        << text;
    // The two absences belong together: neither the type line nor the kind may appear for the
    // alarm without a text.
    EXPECT_EQ(text.find("2类型为15"), std::string::npos) << text;
    EXPECT_EQ(text.find("业务告警"), std::string::npos) << "a type without text is told without its kind";
}

}  // namespace
