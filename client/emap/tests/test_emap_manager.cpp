// The data manager: its events, the map configuration file, points, alarms, the data tree
// and the picture load queue.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "client/emap/emap_ini_file.h"
#include "client/emap/tests/emap_test_support.h"

namespace {

// The high half of a HINT_EMAP_MODIFY value is the kind of change and the low half the map id:
// kKind1 | 1 is 0x10001. Selecting or renaming a map sends kind 1, a new picture kind 2.
constexpr uint32_t kKind1 = 0x10000;

// Runs the manager against real files in a temporary folder and checks the events and messages it
// recorded. SetUp() loads no user, because some cases look at the state before ReloadForUser().
// The helpers create maps through CreateMap() and take their ids from the recorded events;
// Reopen() puts a new manager in place of the old one, so that what it knows afterwards comes from
// disk. Take() hands over the recorded events and empties the list, so a call whose result is
// dropped just clears earlier ones.
class EMapManagerTest : public ::testing::Test {
protected:
    CTempDir dir{"emapmgr"};
    std::unique_ptr<CRecordingEMapManager> mgr = std::make_unique<CRecordingEMapManager>(dir.Path().string());

    void SetUp() override { WriteBytes(dir.File("plan.jpg"), FakeJpeg(3000)); }

    uint8_t Area(const char* name, uint8_t parent = 0) {
        TEMapAddInfo a;
        a.Type = EMAP_TYPE_AREA;
        CopyEMapText(a.szName, name);
        EXPECT_EQ(mgr->CreateMap(a, parent), 1);
        return LastAdded();
    }
    uint8_t Picture(const char* name, uint8_t parent, TEMapRect zone = {}) {
        TEMapAddInfo a;
        a.Type = EMAP_TYPE_PICTURE;
        a.LeftPos = zone.left, a.RightPos = zone.right, a.TopPos = zone.top, a.BottomPos = zone.bottom;
        CopyEMapText(a.szName, name);
        CopyEMapText(a.szPicPath, dir.File("plan.jpg").c_str());
        EXPECT_EQ(mgr->CreateMap(a, parent), 1);
        return LastAdded();
    }
    // CreateMap() returns success and not the id, so the id comes from the newest HINT_EMAP_ADD.
    // Its value has the parent in the high half and the map in the low: 0x10002 is map 2 under map
    // 1, and the cast to uint8_t leaves 2. A Take() between the creation and this call would leave
    // nothing to find, and the result would be 0.
    uint8_t LastAdded() {
        for (auto it = mgr->events.rbegin(); it != mgr->events.rend(); ++it)
            if (it->first == HINT_EMAP_ADD) return uint8_t(it->second);
        return 0;
    }
    TEMapCameraInfoEx Camera(uint8_t map, uint8_t nvr, uint8_t dev, uint8_t chn) {
        TEMapCameraInfoEx p;
        p.byEMapId = map, p.byNvrId = nvr, p.byDevId = dev, p.byChnId = chn;
        snprintf(p.abyEleName, sizeof p.abyEleName, "cam %d-%d-%d", nvr, dev, chn);
        return p;
    }
    TEMapInfo Info(uint8_t id) {
        TEMapInfo r;
        EXPECT_EQ(mgr->GetEMapInfo(id, &r), 1) << int(id);
        return r;
    }
    void Reopen(uint8_t user = 1) {
        // The old manager is destroyed first; the assignment alone would build the new one while
        // the old one still existed.
        mgr.reset();
        mgr = std::make_unique<CRecordingEMapManager>(dir.Path().string());
        mgr->ReloadForUser(user);
    }
};

TEST_F(EMapManagerTest, SettingsDefaultsAndTheirWrites) {
    EXPECT_EQ(mgr->m_bShowCameraName, 1u);
    EXPECT_EQ(mgr->m_bShowNvrName, 1u);
    EXPECT_EQ(mgr->m_nCameraFontHeight, 10u);
    EXPECT_EQ(mgr->m_strCameraFontSet, "Arial");
    EXPECT_STREQ(mgr->m_tMapNameFont.lfFaceName, "Arial");
    EXPECT_EQ(mgr->m_dwCameraFontColor, 0u);
    EXPECT_EQ(mgr->m_bLittlemapShowCamera, 1u);
    EXPECT_EQ(mgr->m_bLittlemapShowChildArea, 0u);
    EXPECT_EQ(mgr->m_dwViewQuality, 1u);
    EXPECT_EQ(mgr->m_bAutoFindAlarmCamera, 1u);
    // A fresh profile: the user's documents folder, made when missing.
    const std::string folder = std::string(getenv("HOME")) + "/Documents/My NVR EMaps";
    EXPECT_EQ(mgr->GetConfigPath(), folder);
    EXPECT_TRUE(std::filesystem::is_directory(folder));
    CEMapIniFile profile(dir.File("dovivo.ini"));
    EXPECT_EQ(profile.GetText("EmapInfo", "ConfigPath"), folder);

    mgr->Take();
    mgr->SetCameraFontHeight(14);
    mgr->SetEMapViewQuality(2);
    mgr->SetShowNvrName(0);
    mgr->SetLittlemapShowCamera(0);
    // Four setters give three events, so at least one setting changes without telling the
    // observers.
    EXPECT_EQ(mgr->Take(), (EMapEvents{{HINT_EMAP_CAMERA_FONT, 0}, {HINT_EMAP_CAMERA_MODIFY, 0}, {HINT_EMAP_VIEW, 0}}));
    // A second reader finds the new values, so the setters write at once and do not wait for the
    // user's data to be released.
    CEMapIniFile after(dir.File("dovivo.ini"));
    EXPECT_EQ(after.GetInt("EmapInfo", "CameraFontHeight"), 14);
    EXPECT_EQ(after.GetInt("EmapInfo", "EMapViewQuality"), 2);
    // The default of 1 makes a missing key fail here; the 0 has to come from the file.
    EXPECT_EQ(after.GetInt("EmapInfo", "CameraShowNvrName", 1), 0);
}

TEST_F(EMapManagerTest, EventsOfAddSelectAlarmAndDelete) {
    mgr->ReloadForUser(1);
    EXPECT_EQ(mgr->Take(), (EMapEvents{{HINT_EMAP_MAPLIST, 0}, {HINT_EMAP_RELOAD, 0}}));

    // The first map becomes current at once, hence VIEWTYPE_CHANGE with its id. Its ADD value is
    // plain 1, as it has no parent to put in the high half.
    const uint8_t plant = Area("Plant");
    EXPECT_EQ(mgr->Take(), (EMapEvents{{HINT_EMAP_ADD, 1},
                                       {HINT_EMAP_ALARM_SHOW, 0},
                                       {HINT_EMAP_MODIFY, kKind1 | 1},
                                       {HINT_EMAP_VIEWTYPE_CHANGE, 1}}));
    const uint8_t gate = Picture("Gate", plant);
    EXPECT_EQ(mgr->Take(), (EMapEvents{{HINT_EMAP_ADD, 0x10002}, {HINT_EMAP_EDITMODE, 1}, {HINT_EMAP_VIEW, 1}}));
    EXPECT_EQ(mgr->m_byCurMapId, plant) << "a new picture map does not become current";

    // Going from the area to a picture map sends VIEWTYPE_CHANGE with parent and id, 0x10002, and
    // MODIFY names plant, the map being left. Between two picture maps, as from gate to yard
    // below, HINT_EMAP_SELECT takes the place of VIEWTYPE_CHANGE.
    mgr->SelectMap(gate);
    EXPECT_EQ(mgr->Take(), (EMapEvents{{HINT_EMAP_ALARM_SHOW, 0},
                                       {HINT_EMAP_MODIFY, kKind1 | plant},
                                       {HINT_EMAP_VIEWTYPE_CHANGE, 0x10002}}));
    mgr->SelectMap(gate);
    EXPECT_TRUE(mgr->Take().empty());
    const uint8_t yard = Picture("Yard", plant);
    mgr->Take();
    mgr->SelectMap(yard);
    EXPECT_EQ(mgr->Take(), (EMapEvents{{HINT_EMAP_ALARM_SHOW, 0},
                                       {HINT_EMAP_MODIFY, kKind1 | gate},
                                       {HINT_EMAP_SELECT, uint32_t(plant) << 16 | yard}}));
    // Three maps have been selected by now; the sum is 1 when the mark moved along instead of
    // piling up.
    int defaults = 0;
    for (uint8_t id : mgr->MapIds()) defaults += Info(id).DefaultShow;
    EXPECT_EQ(defaults, 1);

    // Channel 0 of NVR 2, device 5 on the yard; its device raises and ends an alarm.
    const uint32_t alarm = EMapAlarmId(2, 5);
    // Both points belong to the device that alarms, but the alarm reaches channel 0 alone. Channel
    // 1 shows that a matching NVR and device are not enough.
    ASSERT_EQ(mgr->AddMonitorPoint(Camera(yard, 2, 5, 0)), 1);
    ASSERT_EQ(mgr->AddMonitorPoint(Camera(yard, 2, 5, 1)), 1);
    mgr->Take();
    TEMapAlarmInfo raised;
    raised.dwAlarmType = 3, raised.byDevId = 5;
    mgr->AddAlarmData(alarm, raised);
    TEMapCameraInfoEx p;
    mgr->GetMonitorPoint(EMapPointKey(yard, 2, 5, 0), &p);
    EXPECT_EQ(p.nAlarmState, 1);
    mgr->GetMonitorPoint(EMapPointKey(yard, 2, 5, 1), &p);
    EXPECT_EQ(p.nAlarmState, 0);
    // Placing a camera writes the map's file; the alarm state of the others stays.
    ASSERT_EQ(mgr->AddMonitorPoint(Camera(yard, 2, 6, 0)), 1);
    mgr->GetMonitorPoint(EMapPointKey(yard, 2, 5, 0), &p);
    EXPECT_EQ(p.nAlarmState, 1);
    // An alarm ends under its own type: disposing type 4 returns 1, yet the stored type 3 stays
    // and no event is sent. That is why the list below has two ALARM_ADD but a single ALARM_DEL.
    TEMapAlarmInfo other = raised;
    other.dwAlarmType = 4;
    EXPECT_EQ(mgr->DisposeAlarmData(alarm, other), 1);
    EXPECT_EQ(mgr->GetAlarmData(alarm, nullptr), 1) << "another type keeps the record";
    mgr->AddAlarmData(alarm, raised);
    EXPECT_EQ(mgr->DisposeAlarmData(alarm, raised), 1);
    EXPECT_EQ(mgr->Take(), (EMapEvents{{HINT_EMAP_ALARM_ADD, alarm},
                                       {HINT_EMAP_CAMERA_ADD, EMapPointKey(yard, 2, 6, 0)},
                                       {HINT_EMAP_ALARM_ADD, alarm},
                                       {HINT_EMAP_ALARM_DEL, alarm}}));
    mgr->GetMonitorPoint(EMapPointKey(yard, 2, 5, 0), &p);
    EXPECT_EQ(p.nAlarmState, 0);

    // A camera placed while its device's alarm is stored starts alarmed.
    mgr->AddAlarmData(EMapAlarmId(3, 1), raised);
    // Drops the ALARM_ADD sent for storing the alarm, so the one expected below comes from placing
    // channel 0, ahead of its CAMERA_ADD. Channel 1 is placed without one.
    mgr->Take();
    mgr->AddMonitorPoint(Camera(gate, 3, 1, 0));
    mgr->AddMonitorPoint(Camera(gate, 3, 1, 1));
    EXPECT_EQ(mgr->Take(), (EMapEvents{{HINT_EMAP_ALARM_ADD, EMapAlarmId(3, 1)},
                                       {HINT_EMAP_CAMERA_ADD, EMapPointKey(gate, 3, 1, 0)},
                                       {HINT_EMAP_CAMERA_ADD, EMapPointKey(gate, 3, 1, 1)}}));
    mgr->ClearNvrAlarms(3);
    EXPECT_EQ(mgr->Take(), (EMapEvents{{HINT_EMAP_ALARM_NVRCLEAR, 3}}));

    // Deleting the current map selects its parent when it has no sibling left after it.
    mgr->DeleteMap(gate);
    mgr->Take();
    mgr->DeleteMap(yard);
    EXPECT_EQ(mgr->Take(), (EMapEvents{{HINT_EMAP_DELETE, uint32_t(plant) << 16 | yard},
                                       {HINT_EMAP_ALARM_SHOW, 0},
                                       {HINT_EMAP_MODIFY, kKind1 | plant},
                                       {HINT_EMAP_VIEWTYPE_CHANGE, plant}}));
    EXPECT_EQ(mgr->FindPointMap(EMapPointKey(0, 2, 5, 0)), 0);
    // Id 0 deletes the whole list: alarms, maps and selection are each reported by one event with
    // value 0.
    mgr->DeleteMap(0);
    EXPECT_EQ(mgr->Take(), (EMapEvents{{HINT_EMAP_ALARM_CLEAR, 0}, {HINT_EMAP_DELETE, 0}, {HINT_EMAP_SELECT, 0}}));
    EXPECT_TRUE(mgr->MapIds().empty());
}

TEST_F(EMapManagerTest, MapIdsAndNames) {
    mgr->ReloadForUser(1);
    // 128 maps fill the list, and the next CreateMap() gives 0 and a message. Once map 5 is
    // deleted its id is the one free, so the new area gets it.
    for (int i = 0; i < 128; ++i) Area(("A" + std::to_string(i)).c_str());
    TEMapAddInfo a;
    a.Type = EMAP_TYPE_AREA;
    EXPECT_EQ(mgr->CreateMap(a, 0), 0);
    EXPECT_EQ(mgr->messages, std::vector<int>{41107});
    mgr->DeleteMap(5);
    EXPECT_EQ(Area("again"), 5);

    mgr->DeleteMap(0);
    const uint8_t plant = Area("Plant");
    TEMapInfo hall;
    // AddEMap() takes the id from the caller and makes equal names differ by a counter: Hall,
    // Hall(1), Hall(2).
    hall.EMapID = 10, hall.ParentEMapID = plant, hall.Type = EMAP_TYPE_AREA, hall.UserID = 1;
    CopyEMapText(hall.EMapName, "Hall");
    for (uint8_t id : {10, 11, 12}) {
        hall.EMapID = id;
        ASSERT_EQ(mgr->AddEMap(hall), 1);
    }
    EXPECT_STREQ(Info(11).EMapName, "Hall(1)");
    EXPECT_STREQ(Info(12).EMapName, "Hall(2)");

    // Names that would leave the data folder are refused, by every road in.
    for (const char* bad : {"../up", "a/b", "a\\b", ".."}) {
        TEMapAddInfo p;
        p.Type = EMAP_TYPE_PICTURE;
        CopyEMapText(p.szName, bad);
        CopyEMapText(p.szPicPath, dir.File("plan.jpg").c_str());
        EXPECT_EQ(mgr->CreateMap(p, plant), 0) << bad;
        CopyEMapText(hall.EMapName, bad);
        hall.EMapID = 20;
        EXPECT_EQ(mgr->AddEMap(hall), 0) << bad;
    }
    // Here the name is fine, but the file path given with it lies outside the data folder. The
    // call is refused and leaves no file behind.
    TEMapAddInfo outside;
    outside.Type = EMAP_TYPE_PICTURE;
    CopyEMapText(outside.szName, "fine");
    CopyEMapText(outside.szPicPath, dir.File("plan.jpg").c_str());
    CopyEMapText(outside.szFilePath, dir.File("elsewhere.vxml").c_str());
    EXPECT_EQ(mgr->CreateMap(outside, plant), 0);
    EXPECT_FALSE(std::filesystem::exists(dir.File("elsewhere.vxml")));
    for (auto& entry : std::filesystem::recursive_directory_iterator(dir.Path()))
        if (entry.path().extension() == ".vxml") {
            EXPECT_EQ(entry.path().parent_path(), mgr->GetConfigPath()) << entry.path();
        }
}

TEST_F(EMapManagerTest, DataFileNameAndNewPicture) {
    mgr->ReloadForUser(1);
    const uint8_t plant = Area("Plant");
    const uint8_t gate = Picture("Gate", plant);
    const std::string file = Info(gate).EMapConfigFile;
    // The file name is the parent's name, the map's name and a run of digits. The 5 taken off
    // below is the length of .vxml, which leaves just the digits in tick.
    const std::string prefix = mgr->GetConfigPath() + "/Plant_Gate_";
    ASSERT_EQ(file.compare(0, prefix.size(), prefix), 0) << file;
    const std::string tick = file.substr(prefix.size(), file.size() - prefix.size() - 5);
    EXPECT_GE(tick.size(), 8u);
    EXPECT_EQ(tick.find_first_not_of("0123456789"), std::string::npos);
    EXPECT_TRUE(std::filesystem::exists(CompanionIniPath(file)));

    // A new picture over the same file drops the points; a text file is refused first.
    mgr->AddMonitorPoint(Camera(gate, 1, 1, 0));
    TEMapAddInfo change;
    CopyEMapText(change.szName, "Gate");
    CopyEMapText(change.szFilePath, file.c_str());
    // The extension says JPEG and the content does not, so the check has to look into the file.
    WriteBytes(dir.File("notes.jpg"), "text, not a picture");
    CopyEMapText(change.szPicPath, dir.File("notes.jpg").c_str());
    mgr->Take();
    EXPECT_EQ(mgr->ModifyMap(gate, change), 0);
    EXPECT_EQ(mgr->messages.back(), 40130);
    EXPECT_EQ(mgr->MapPointCount(gate), 1) << "nothing lost";
    CopyEMapText(change.szPicPath, dir.File("plan.jpg").c_str());
    // A picture whose new file cannot be written leaves the map and its points as they were.
    const std::string blocked = mgr->GetConfigPath() + "/Plant_Gate_blocked.vxml";
    // A directory under the target's name makes writing the file fail whatever rights the user
    // has.
    std::filesystem::create_directory(blocked);
    CopyEMapText(change.szFilePath, blocked.c_str());
    EXPECT_EQ(mgr->ModifyMap(gate, change), 0);
    EXPECT_EQ(mgr->MapPointCount(gate), 1) << "the points went before the new file was written";
    EXPECT_STREQ(Info(gate).EMapConfigFile, file.c_str());
    // Back to the map's own file, now written over with the new picture: the points go and the
    // event carries kind 2.
    CopyEMapText(change.szFilePath, file.c_str());
    EXPECT_EQ(mgr->ModifyMap(gate, change), 1);
    EXPECT_EQ(mgr->MapPointCount(gate), 0);
    EXPECT_EQ(mgr->Take().back(), (std::pair<uint32_t, uint32_t>{HINT_EMAP_MODIFY, 2u << 16 | gate}));
}

TEST_F(EMapManagerTest, TheConfigurationFileIsWrittenAndReadBack) {
    mgr->ReloadForUser(1);
    const uint8_t plant = Area("Plant");
    const uint8_t gate = Picture("Gate", plant, {0.1f, 0.5f, 0.2f, 0.6f});
    TEMapInfo r = Info(gate);
    // Just the low eight bits come back after the reload: 300 - 256 = 44.
    r.SrcPointX = 300;
    mgr->UpdateMap(gate, r);
    mgr->AddMonitorPoint(Camera(gate, 1, 2, 3));
    // The file is opened right after this call, so releasing the user's data has to have written
    // it.
    mgr->ReleaseUserData();

    CEMapIniFile file(mgr->MapConfigPath());
    // A map's section is named user << 16 | map id, here 65536 + 2 = 65538, so two users can have
    // the same map ids.
    const std::string s = std::to_string(1 << 16 | gate);
    EXPECT_EQ(file.GetText(s, "LeftPos"), "0.100000");
    EXPECT_EQ(file.GetText(s, "BottomPos"), "0.600000");
    EXPECT_EQ(file.GetInt(s, "ParentEMapID"), plant);
    EXPECT_EQ(file.GetText(s, "EMapConfigFile"), r.EMapConfigFile);

    Reopen();
    ASSERT_EQ(mgr->MapIds(), (std::vector<uint8_t>{plant, gate}));
    EXPECT_EQ(Info(gate).SrcPointX, 44);
    EXPECT_FLOAT_EQ(Info(gate).RightPos, 0.5f);
    EXPECT_EQ(mgr->MapPointCount(gate), 1);
    EXPECT_EQ(mgr->m_byCurMapId, 0);
    Reopen(2);
    EXPECT_TRUE(mgr->MapIds().empty());

    // The data folder changed and the client started again: the maps keep their stored files.
    mgr->SetConfigPath(dir.File("moved").c_str());
    Reopen();
    EXPECT_EQ(mgr->GetConfigPath(), dir.File("moved"));
    ASSERT_EQ(mgr->MapIds(), (std::vector<uint8_t>{plant, gate}));
    EXPECT_STREQ(Info(gate).EMapConfigFile, r.EMapConfigFile);
    EXPECT_EQ(mgr->MapPointCount(gate), 1);
}

// The placed cameras of one NVR take the names its channels have now, on every map, and the
// maps' files keep them; a channel the NVR does not name, another NVR's camera and a name
// already right change nothing.
TEST_F(EMapManagerTest, PlacedCamerasFollowTheirChannelsNames) {
    mgr->ReloadForUser(1);
    const uint8_t plant = Area("Plant");
    const uint8_t gate = Picture("Gate", plant), yard = Picture("Yard", plant);
    // Of the five, the two on NVR 1's device 2 are renamed. Device 3 is given an empty name and
    // keeps its own, 2-2-0 is another NVR's, and device 4 already has the name returned for it.
    // That makes the 2 expected below, with one event for each renamed point.
    for (const auto& c : {Camera(gate, 1, 2, 0), Camera(yard, 1, 2, 1), Camera(gate, 1, 3, 0), Camera(gate, 2, 2, 0),
                          Camera(yard, 1, 4, 0)})
        ASSERT_EQ(mgr->AddMonitorPoint(c), 1);
    mgr->events.clear();
    const auto names = [](uint8_t dev, uint8_t) {
        return dev == 2 ? std::string("North gate") : dev == 4 ? std::string("cam 1-4-0") : std::string();
    };
    EXPECT_EQ(mgr->FollowChannelNames(1, names), 2);
    // What the maps' files hold now, read by a manager of their own.
    CRecordingEMapManager files(dir.Path().string());
    const auto nameOf = [&](uint8_t map, uint8_t nvr, uint8_t dev, uint8_t chn = 0) {
        TEMapCameraInfoEx p;
        return files.GetMonitorPoint(EMapPointKey(map, nvr, dev, chn), &p) ? std::string(p.abyEleName) : "(none)";
    };
    using TEvents = std::vector<std::pair<uint32_t, uint32_t>>;
    const TEvents modified = {{HINT_EMAP_CAMERA_MODIFY, EMapPointKey(gate, 1, 2, 0)},
                              {HINT_EMAP_CAMERA_MODIFY, EMapPointKey(yard, 1, 2, 1)}};
    EXPECT_EQ(mgr->events, modified);
    EXPECT_EQ(mgr->FollowChannelNames(1, names), 0) << "the names are right already";
    files.ReloadForUser(1);
    EXPECT_EQ(nameOf(gate, 1, 2), "North gate");
    EXPECT_EQ(nameOf(yard, 1, 2, 1), "North gate");
    EXPECT_EQ(nameOf(gate, 1, 3), "cam 1-3-0");
    EXPECT_EQ(nameOf(gate, 2, 2), "cam 2-2-0");
    EXPECT_EQ(nameOf(yard, 1, 4), "cam 1-4-0");
}

// Saving or deleting all maps of user 0 removes only the sections that carry "NCUserID" 0:
// the map sections of the other users carry no such key and stay.
TEST_F(EMapManagerTest, UserZeroKeepsTheOtherUsersMaps) {
    // The section numbers are user << 16 | id: 131073 is map 1 of user 2 and 196609 is map 1 of
    // user 3. They are written before the load, since ReloadForUser() reads the file.
    WriteBytes(mgr->MapConfigPath(),
               "[131073]\r\nEMapID=1\r\nUserID=2\r\nType=1\r\nEMapName=Depot\r\n"
               "[196609]\r\nEMapID=1\r\nUserID=3\r\nType=1\r\nEMapName=Yard\r\n"
               "[old]\r\nNCUserID=0\r\nEMapID=1\r\n");
    mgr->ReloadForUser(0);
    Area("Plant");
    for (int round = 0; round < 2; ++round) {
        round == 0 ? mgr->SaveMapConfig(0) : mgr->DeleteMapConfig(0);
        const std::vector<std::string> names = CEMapIniFile(mgr->MapConfigPath()).SectionNames();
        SCOPED_TRACE(round == 0 ? "save" : "delete");
        EXPECT_NE(std::find(names.begin(), names.end(), "131073"), names.end());
        EXPECT_NE(std::find(names.begin(), names.end(), "196609"), names.end());
        EXPECT_EQ(std::find(names.begin(), names.end(), "old"), names.end());
    }
    Reopen(2);
    EXPECT_EQ(mgr->MapIds(), std::vector<uint8_t>{1});
}

// A new file name moves the data file and its INI; when they cannot move the map keeps its
// file and the call fails.
TEST_F(EMapManagerTest, ARenamedMapMovesItsFilesOrStaysAsItWas) {
    mgr->ReloadForUser(1);
    const uint8_t gate = Picture("Gate", Area("Plant"));
    mgr->AddMonitorPoint(Camera(gate, 1, 1, 0));
    mgr->SaveMaps();
    const std::string file = Info(gate).EMapConfigFile, moved = mgr->GetConfigPath() + "/Plant_Gate2_1.vxml";
    // No picture path is set, so ModifyMap() takes the change as a rename and keeps picture and
    // points.
    TEMapAddInfo change;
    CopyEMapText(change.szName, "Gate2");
    CopyEMapText(change.szFilePath, moved.c_str());
    // Another file has the new name: it is not overwritten.
    WriteBytes(moved, "another map's file");
    EXPECT_EQ(mgr->ModifyMap(gate, change), 0);
    EXPECT_EQ(ReadBytes(moved), "another map's file");
    EXPECT_STREQ(Info(gate).EMapConfigFile, file.c_str());
    EXPECT_TRUE(std::filesystem::exists(file));
    std::filesystem::remove(moved);
    // The companion INI cannot take the new name: the data file goes back.
    std::filesystem::create_directory(CompanionIniPath(moved));
    // The data file has moved by the time its INI fails on the directory, so the first step has to
    // be undone. A rename left half done would give the map two files that no longer share a name.
    EXPECT_EQ(mgr->ModifyMap(gate, change), 0);
    EXPECT_TRUE(std::filesystem::exists(file));
    EXPECT_TRUE(std::filesystem::exists(CompanionIniPath(file)));
    EXPECT_FALSE(std::filesystem::exists(moved));
    EXPECT_STREQ(Info(gate).EMapConfigFile, file.c_str());
    std::filesystem::remove(CompanionIniPath(moved));
    mgr->Take();
    EXPECT_EQ(mgr->ModifyMap(gate, change), 1);
    EXPECT_STREQ(Info(gate).EMapConfigFile, moved.c_str());
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_TRUE(std::filesystem::exists(CompanionIniPath(moved)));
    EXPECT_EQ(mgr->Take().back(), (std::pair<uint32_t, uint32_t>{HINT_EMAP_MODIFY, 1u << 16 | gate}));
    Reopen();
    EXPECT_EQ(mgr->MapPointCount(gate), 1) << "the point stays with the moved file";
}

TEST_F(EMapManagerTest, DamagedOrCrowdedConfigurationFiles) {
    std::string text;
    // Many sections of other users first: their names fill far more than 4096 bytes.
    for (int user = 2; user <= 6; ++user)
        for (int id = 1; id <= 128; ++id)
            text += "[" + std::to_string(user << 16 | id) + "]\r\nEMapID=" + std::to_string(id) +
                    "\r\nUserID=" + std::to_string(user) + "\r\nType=1\r\n";
    const std::string folder = mgr->GetConfigPath();
    auto section = [&](int id, const std::string& body) {
        text += "[" + std::to_string(1 << 16 | id) + "]\r\nEMapID=" + std::to_string(id) + "\r\nUserID=1\r\n" + body;
    };
    // An empty ZoomFactor and a key left out, such as LeftPos, both read as 0.
    section(1, "Type=1\r\nEMapName=Plant\r\nZoomFactor=\r\n");
    section(2, "Type=2\r\nParentEMapID=1\r\nEMapName=Gate\r\nEMapConfigFile=" + folder + "/g.vxml\r\n");
    // A picture map needs its parent: 3 is dropped for its missing parent 9, and 5 goes with it
    // because its parent 3 is gone. Area 4 has the same missing parent and stays. Map 6 falls for
    // the .. in its file path and map 8 for those in its name.
    section(3, "Type=2\r\nParentEMapID=9\r\nEMapName=Orphan\r\nEMapConfigFile=" + folder + "/o.vxml\r\n");
    section(4, "Type=1\r\nParentEMapID=9\r\nEMapName=Lone area\r\n");
    section(5, "Type=2\r\nParentEMapID=3\r\nEMapName=Orphan's child\r\nEMapConfigFile=" + folder + "/c.vxml\r\n");
    section(6, "Type=2\r\nParentEMapID=1\r\nEMapName=Up\r\nEMapConfigFile=" + folder + "/../u.vxml\r\n");
    // A map stored with a file of another folder (the data folder changed since) keeps it.
    section(7, "Type=2\r\nParentEMapID=1\r\nEMapName=Abroad\r\nEMapConfigFile=/tmp/abroad.vxml\r\n");
    section(8, "Type=1\r\nEMapName=../../etc\r\n");
    // Ids 0 and 200 lie outside the 1 to 128 a user's maps can have: 65536 is user 1 with id 0,
    // and 65736 is 65536 + 200.
    text += "[65536]\r\nEMapID=0\r\nUserID=1\r\nType=1\r\n[65736]\r\nEMapID=200\r\nUserID=1\r\nType=1\r\n";
    WriteBytes(mgr->MapConfigPath(), text);

    mgr->ReloadForUser(1);
    EXPECT_EQ(mgr->MapIds(), (std::vector<uint8_t>{1, 2, 4, 7}));
    EXPECT_FLOAT_EQ(Info(1).ZoomFactor, 0.0f);
    EXPECT_FLOAT_EQ(Info(1).LeftPos, 0.0f);
    EXPECT_EQ(mgr->m_byStartMapId, 1);
}

TEST_F(EMapManagerTest, EditsSurviveAFailedWrite) {
    mgr->ReloadForUser(1);
    const uint8_t gate = Picture("Gate", Area("Plant"));
    mgr->AddMonitorPoint(Camera(gate, 1, 1, 0));
    const std::string file = Info(gate).EMapConfigFile;
    const std::string saved = ReadBytes(file);
    // With the file away from its place the save fails, and bModified must stay 1. Clearing it
    // would lose the edit, as the next SaveMaps() would see nothing to write.
    std::filesystem::rename(file, file + ".away");
    TEMapCameraInfoEx moved = Camera(gate, 1, 1, 0);
    moved.fXPos = 0.75f;
    mgr->SetMonitorPoint(moved.Key(), moved);
    mgr->SaveMaps();
    EXPECT_EQ(Info(gate).bModified, 1u) << "the edit is still to be written";
    std::filesystem::rename(file + ".away", file);
    mgr->SaveMaps();
    EXPECT_EQ(Info(gate).bModified, 0u);
    TEMapPointList back;
    ReadMapPoints(file, gate, 0, nullptr, back);
    EXPECT_FLOAT_EQ(back.at(moved.Key()).fXPos, 0.75f);
    EXPECT_NE(ReadBytes(file), saved);
}

TEST_F(EMapManagerTest, PointsPerMapAreLimitedTo270) {
    mgr->ReloadForUser(1);
    const uint8_t gate = Picture("Gate", Area("Plant"));
    // i / 16 and i % 16 give each point its own device and channel, up to device 16, channel 13
    // for i = 269. Equal pairs would replace a point instead of adding one, and the limit would
    // not be reached.
    for (int i = 0; i < EMAP_MAX_POINTS; ++i)
        ASSERT_EQ(mgr->AddMonitorPoint(Camera(gate, 1, uint8_t(i / 16), uint8_t(i % 16))), 1);
    const std::string before = ReadBytes(Info(gate).EMapConfigFile);
    mgr->Take();
    // The refused point leaves a message but no event, and the file stays as it was, byte for
    // byte.
    EXPECT_EQ(mgr->AddMonitorPoint(Camera(gate, 2, 0, 0)), 0);
    EXPECT_EQ(mgr->messages, std::vector<int>{41114});
    EXPECT_TRUE(mgr->Take().empty());
    EXPECT_EQ(ReadBytes(Info(gate).EMapConfigFile), before);
    EXPECT_EQ(mgr->AddMonitorPoint(Camera(gate, 1, 0, 0)), 1) << "replacing a placed camera is no new point";
    // The picture starts at byte 10240 and is still whole there after 270 points were written.
    EXPECT_EQ(before.substr(10240, 3000), FakeJpeg(3000));
}

TEST_F(EMapManagerTest, DeletingPoints) {
    mgr->ReloadForUser(1);
    const uint8_t gate = Picture("Gate", Area("Plant"));
    mgr->AddMonitorPoint(Camera(gate, 1, 1, 0));
    mgr->Take();
    EXPECT_EQ(mgr->DeleteMonitorPoint(EMapPointKey(gate, 1, 1, 0)), 1);
    EXPECT_EQ(mgr->Take(), (EMapEvents{{HINT_EMAP_CAMERA_DEL, EMapPointKey(gate, 1, 1, 0)}}));
    TEMapPointList back;
    ReadMapPoints(Info(gate).EMapConfigFile, gate, 0, nullptr, back);
    EXPECT_TRUE(back.empty());
    // A point whose map record is missing stays.
    mgr->SetMonitorPoint(EMapPointKey(77, 1, 1, 0), Camera(77, 1, 1, 0));
    mgr->Take();
    EXPECT_EQ(mgr->DeleteMonitorPoint(EMapPointKey(77, 1, 1, 0)), 0);
    EXPECT_TRUE(mgr->Take().empty());
    EXPECT_EQ(mgr->GetMonitorPoint(EMapPointKey(77, 1, 1, 0), nullptr), 1);
}

TEST_F(EMapManagerTest, LocatingACamera) {
    mgr->ReloadForUser(1);
    const uint8_t plant = Area("Plant");
    const uint8_t gate = Picture("Gate", plant);
    mgr->AddMonitorPoint(Camera(gate, 1, 1, 0));
    mgr->Take();
    // Plant is current, so this call switches to gate and sends no LOCATE event. The second call
    // finds gate current and sends it.
    mgr->LocateCamera(EMapPointKey(gate, 1, 1, 0));
    EXPECT_EQ(mgr->m_byCurMapId, gate);
    for (auto& [event, value] : mgr->Take()) EXPECT_NE(event, HINT_EMAP_CAMERA_LOCATE);
    mgr->LocateCameraParts(gate, 1, 1, 0);
    EXPECT_EQ(mgr->Take(), (EMapEvents{{HINT_EMAP_CAMERA_LOCATE, EMapPointKey(gate, 1, 1, 0)}}));
}

TEST_F(EMapManagerTest, NextMapAfterADeletion) {
    mgr->ReloadForUser(1);
    const uint8_t plant = Area("Plant");
    std::vector<uint8_t> kids;
    for (const char* n : {"a", "b", "c", "d"}) kids.push_back(Picture(n, plant));
    TEMapInfo gone = Info(kids[1]);
    mgr->DeleteMap(kids[1]);  // not current: nothing selected
    // The result is the sibling that takes over from the given place, or the last one when the
    // place is beyond it: 9 gives d, as 4 does.
    struct Case {
        uint8_t showIndex;
        uint8_t next;
    } cases[] = {{2, kids[2]}, {3, kids[3]}, {4, kids[3]}, {9, kids[3]}};
    for (const Case& c : cases) {
        gone.ShowIndex = c.showIndex;
        EXPECT_EQ(mgr->GetNextMapByShowIndex(gone), c.next) << int(c.showIndex);
    }
    // A parent without child maps gives the parent's own id, whether or not 55 has a record.
    gone.ParentEMapID = 55;
    EXPECT_EQ(mgr->GetNextMapByShowIndex(gone), 55);
}

TEST_F(EMapManagerTest, DataTreeAndTopMaps) {
    mgr->ReloadForUser(1);
    const uint8_t a1 = Area("area");
    const uint8_t m2 = Picture("two", a1), m3 = Picture("three", m2), m4 = Picture("four", a1);
    Reopen();  // built from the file, as at a login
    uint8_t ids[EMAP_MAX_MAPS];
    int n = 0;
    // Descendants come depth first, m3 right after its parent m2, while GetChildIds() stops at one
    // level. The count is set back to 0 before each query.
    mgr->GetDescendantIds(a1, ids, &n);
    EXPECT_EQ(std::vector<uint8_t>(ids, ids + n), (std::vector<uint8_t>{m2, m3, m4}));
    n = 0;
    mgr->GetChildIds(a1, ids, &n);
    EXPECT_EQ(std::vector<uint8_t>(ids, ids + n), (std::vector<uint8_t>{m2, m4}));
    struct Case {
        uint8_t id;
        int depth;
        uint8_t top;
    } cases[] = {{a1, 2, 0}, {m2, 3, m2}, {m3, 4, m2}, {m4, 3, m4}};
    // An area without a parent has depth 2, and each level below adds 1. The top map is the
    // picture map directly under the area: m2 for m3, the map itself for m2 and m4, and 0 for the
    // area.
    for (const Case& c : cases) {
        EMapDataTree* node = EMapDataTree::Find(mgr->DataTree(), c.id);
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->nDepth, c.depth) << int(c.id);
        EXPECT_EQ(mgr->GetTopMapId(c.id), c.top) << int(c.id);
    }
    n = 0;
    mgr->GetAreaFamily(m3, ids, &n);
    EXPECT_EQ(std::vector<uint8_t>(ids, ids + n), (std::vector<uint8_t>{m2, m3}));
    // Ids taken from the tree can outlive their maps, so a caller has to ask GetEMapInfo() before
    // relying on one.
    mgr->DeleteMap(m3);
    n = 0;
    mgr->GetChildIds(m2, ids, &n);
    EXPECT_EQ(std::vector<uint8_t>(ids, ids + n), (std::vector<uint8_t>{m3})) << "the node stays until the next login";
    EXPECT_EQ(mgr->GetEMapInfo(m3, nullptr), 0);
}

TEST_F(EMapManagerTest, PictureLoadQueue) {
    mgr->MoveToNextAreaLoadPic();
    EXPECT_TRUE(mgr->Take().empty()) << "nothing before a login";
    mgr->ReloadForUser(1);
    mgr->Take();
    mgr->MoveToNextAreaLoadPic();
    mgr->MoveToNextAreaLoadPic();
    EXPECT_EQ(mgr->Take(), (EMapEvents{{HINT_EMAP_LOADPIC_BEGIN, 0}, {HINT_EMAP_LOADPIC, 0}}));
    // Slots 0 to 8 finish with 4 and 7 left over. AreaPicLoaded() returns the next slot still to
    // load, so finishing 4 gives 7; once 7 is done too, nothing is pending and the queue sends
    // END.
    for (uint32_t i = 0; i < 9; ++i)
        if (i != 4 && i != 7) mgr->AreaPicLoaded(i);
    EXPECT_EQ(mgr->AreaPicLoaded(4), 7);
    mgr->Take();
    mgr->MoveToNextAreaLoadPic();
    EXPECT_EQ(mgr->Take(), (EMapEvents{{HINT_EMAP_LOADPIC_BEGIN, 0}, {HINT_EMAP_LOADPIC, 7}}));
    mgr->AreaPicLoaded(7);
    EXPECT_EQ(mgr->Take(), (EMapEvents{{HINT_EMAP_LOADPIC_END, 0}}));
    EXPECT_EQ(mgr->IsAreaPicPending(), 0);
    // Slot 9 is past the last one and is ignored, while 3 starts the finished queue again with a
    // new BEGIN.
    mgr->ReloadAreaPic(9);
    EXPECT_TRUE(mgr->Take().empty());
    mgr->ReloadAreaPic(3);
    EXPECT_EQ(mgr->Take(), (EMapEvents{{HINT_EMAP_LOADPIC_BEGIN, 0}, {HINT_EMAP_LOADPIC, 3}}));
}

TEST_F(EMapManagerTest, ModesAndWindows) {
    mgr->SetChildMode(1);
    // Leaving edit mode also ends child mode, which is the second SETCHILD, with value 0.
    mgr->SetEditMode(0);
    // The event holds the old window index in the high half and the new one in the low, each cut
    // to 16 bits. No window is -1 and becomes 0xFFFF, so going from none to 85 gives 0xFFFF0055,
    // and going back gives 85 << 16 | 0xFFFF. The fixture's own address serves as a non-null
    // window pointer.
    mgr->SetActivePlayWindow(this, 85);
    mgr->SetActivePlayWindow(nullptr, -1);
    EXPECT_EQ(mgr->Take(), (EMapEvents{{HINT_EMAP_SETCHILD, 1},
                                       {HINT_EMAP_SETCHILD, 0},
                                       {HINT_EMAP_EDITMODE, 0},
                                       {HINT_EMAP_VIEW, 0},
                                       {HINT_EMAP_PLAYWND_ACTIVE, 0xFFFF0055},
                                       {HINT_EMAP_PLAYWND_ACTIVE, 85u << 16 | 0xFFFF}}));
    EXPECT_EQ(mgr->m_pActivePlayWnd, nullptr);
    EXPECT_EQ(mgr->NotifyNvrChanged(3), 1) << "no data centre, no NVR";
}

}  // namespace
