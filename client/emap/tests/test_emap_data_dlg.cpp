// The export and import dialogs of a user's maps on the headless back end, driven by
// clicks: the package proposed in the documents folder, the package chosen in the file
// chooser, the worker's rows and end on the UI thread, the import beside the maps of another
// user, and the detail list.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "client/emap/emap_data_export_ui.h"
#include "client/emap/emap_data_load_ui.h"
#include "client/emap/emap_package.h"
#include "client/emap/tests/emap_host_wnd.h"
#include "client/emap/tests/emap_test_support.h"
#include "client/uikit/tests/uikit_test_support.h"
#include "compat/uitk/list.h"
#include "testing/support/test_support.h"
#include "compat/win32/win32_automation.h"

namespace {

namespace ua = corvane::uitk;
namespace cw = corvane::win32;

std::string Lang(int n) { return CPaintManagerUI::GetLangString(n); }

class EMapDataDialogs : public uikittest::UikitTest {
protected:
    CTempDir from{"emapexp"}, to{"emapimp"};
    std::unique_ptr<CRecordingEMapManager> source, target;
    CChooserAnswers chooserAnswers;

    void SetUp() override {
        UikitTest::SetUp();
        ASSERT_TRUE(UseEMapSkinsInEnglish());
        WriteBytes(from.File("plan.bmp"), RampBmp(40, 30));
        source = std::make_unique<CRecordingEMapManager>(from.Path().string());
        target = std::make_unique<CRecordingEMapManager>(to.Path().string());
        source->ReloadForUser(1);
        target->ReloadForUser(1);
        Make(*source, EMAP_TYPE_AREA, "Plant", 0);
        Make(*source, EMAP_TYPE_PICTURE, "Gate", 1);
        Make(*target, EMAP_TYPE_AREA, "Yard", 0);
    }
    void Make(CNCDataEMapManagerEx& m, uint8_t type, const char* name, uint8_t parent) {
        TEMapAddInfo a;
        a.Type = type;
        CopyEMapText(a.szName, name);
        CopyEMapText(a.szPicPath, from.File("plan.bmp").c_str());
        ASSERT_EQ(m.CreateMap(a, parent), 1);
    }
    HWND Open(CEMapDataDlgUI* dlg) {
        HWND h = dlg->Create(nullptr, dlg->GetWindowClassName(), WS_POPUP | WS_VISIBLE, 0, 0, 0, CEMapDataDlgUI::kWidth,
                             CEMapDataDlgUI::kHeight);
        ua::PumpMessages();
        return h;
    }
    // The control of the dialog's own part.
    static CControlUI* Part(HWND h, const char* part, const char* name) {
        CControlUI* box = ua::FindControl(h, part);
        return box ? static_cast<CContainerUI*>(box)->FindSubControl(name) : nullptr;
    }
    static void Click(HWND h, CControlUI* c) {
        ASSERT_NE(c, nullptr);
        ASSERT_TRUE(ua::Click(h, c));
        ua::PumpMessages();
    }
    template <typename Done>
    static bool PumpUntil(Done done) {
        return corvane_test::WaitUntil(
            [&] {
                ua::PumpMessages();
                return bool(done());
            },
            30000, 2);
    }
};

TEST_F(EMapDataDialogs, ExportThenImportIntoAUserWithMapsOfHisOwn) {
    const char* part = "EMapLoadExportData";
    auto exporter = std::make_unique<CEMapDataExportUI>(source.get());
    HWND h = Open(exporter.get());
    ASSERT_NE(h, nullptr);
    EXPECT_TRUE(ua::IsVisible(h, part));
    EXPECT_TRUE(ua::IsVisible(h, "EMapLoadExportData_name"));
    EXPECT_FALSE(ua::IsVisible(h, "EMapLoadData"));
    // Proposed in the documents folder, not in the root of a drive.
    const std::string proposed = exporter->PackagePath();
    EXPECT_EQ(proposed, CEMapDataExportUI::ProposedPackage());
    EXPECT_GT(proposed.size(), std::string("/tempemap.vxm").size());
    EXPECT_EQ(proposed.substr(proposed.size() - 13), "/tempemap.vxm");
    EXPECT_EQ(Part(h, part, "emap_data_sum")->GetText().Str(), "{y 4}{n}1") << "one map has a data file";

    const std::string pkg = from.File("maps.vxm");
    chooserAnswers = {pkg};
    Click(h, Part(h, part, "emap_data_browser"));
    EXPECT_EQ(Part(h, part, "emap_data_name")->GetText().Str(), pkg);
    EXPECT_EQ(Part(h, part, "emap_data_load_status")->GetText().Str(), Lang(40129));
    Click(h, Part(h, part, "emap_data_begin"));
    ASSERT_TRUE(PumpUntil([&] { return Part(h, part, "emap_data_load_status")->GetText().Str() == Lang(41125); }));
    EXPECT_FALSE(exporter->IsRunning());
    EXPECT_EQ(Part(h, part, "emap_data_export")->GetText().Str(), "{y 4}{n}1");
    EXPECT_EQ(static_cast<CListUI*>(Part(h, part, "emapex_list_data"))->GetCount(), 1);
    TEMapPackage parsed;
    ASSERT_TRUE(ParseEMapPackage(ReadBytes(pkg), &parsed));
    EXPECT_EQ(parsed.entries.size(), 1u);
    EXPECT_TRUE(exporter->PackagePath().empty()) << "a new export needs a new choice";

    // The detail button folds the list away and back.
    Click(h, Part(h, part, "emap_data_detail"));
    RECT rc{};
    ::GetWindowRect(h, &rc);
    EXPECT_EQ(rc.bottom - rc.top, CEMapDataDlgUI::kExpandedHeight);
    EXPECT_EQ(Part(h, part, "emap_data_detail")->GetText().Str().substr(Lang(41202).size()), "\xE2\x96\xB2");
    Click(h, Part(h, part, "emap_data_detail"));
    ::GetWindowRect(h, &rc);
    EXPECT_EQ(rc.bottom - rc.top, CEMapDataDlgUI::kHeight);
    Click(h, Part(h, part, "emap_data_close"));
    EXPECT_FALSE(::IsWindow(h));

    const char* loadPart = "EMapLoadData";
    auto importer = std::make_unique<CEMapDataLoadUI>(target.get());
    HWND h2 = Open(importer.get());
    ASSERT_NE(h2, nullptr);
    EXPECT_TRUE(ua::IsVisible(h2, "EMapLoadData_name"));
    Click(h2, Part(h2, loadPart, "emap_data_begin"));  // nothing chosen: nothing happens
    EXPECT_EQ(target->MapIds().size(), 1u);
    chooserAnswers = {pkg};
    Click(h2, Part(h2, loadPart, "emap_data_browser"));
    EXPECT_EQ(Part(h2, loadPart, "emap_data_load_status")->GetText().Str(), Lang(40128));
    Click(h2, Part(h2, loadPart, "emap_data_begin"));
    ASSERT_TRUE(PumpUntil([&] { return Part(h2, loadPart, "emap_data_load_status")->GetText().Str() == Lang(41120); }));
    EXPECT_EQ(target->MapIds(), (std::vector<uint8_t>{1, 2, 3}));
    TEMapInfo gate;
    ASSERT_TRUE(target->GetEMapInfo(3, &gate));
    EXPECT_STREQ(gate.EMapName, "Gate");
    EXPECT_EQ(gate.ParentEMapID, 2);
    EXPECT_EQ(std::string(gate.EMapConfigFile).rfind(target->GetConfigPath() + "/", 0), 0u);
    // The start row and the map's row.
    EXPECT_EQ(static_cast<CListUI*>(Part(h2, loadPart, "emapex_list_data"))->GetCount(), 2);
    ASSERT_TRUE(ua::Click(h2, "closebtn"));
    ua::PumpMessages();
    EXPECT_FALSE(::IsWindow(h2));
}

TEST_F(EMapDataDialogs, APackageWithMoreMapsThanThereIsRoomForIsRefusedAndAddsNothing) {
    // 128 maps in the index beside the target's one.
    std::string index;
    for (int id = 1; id <= 128; ++id)
        index += "[" + std::to_string(65536 + id) + "]\r\nEMapID=" + std::to_string(id) +
                 "\r\nUserID=1\r\nType=1\r\nShowIndex=" + std::to_string(id) + "\r\nEMapName=A" + std::to_string(id) +
                 "\r\n";
    std::string pkg(4, '\0');
    pkg[0] = char(128);
    pkg.append(124, '\0');
    for (int i = 0; i < 4; ++i) pkg.push_back(char(index.size() >> (8 * i)));
    pkg += index;
    WriteBytes(from.File("full.vxm"), pkg);

    std::vector<std::string> said;
    TEMapDataDlgEnv env;
    env.message = [&](const std::string& text, const std::string& caption) { said.push_back(text + "|" + caption); };
    auto importer = std::make_unique<CEMapDataLoadUI>(target.get(), env);
    HWND h = Open(importer.get());
    chooserAnswers = {from.File("full.vxm")};
    Click(h, Part(h, "EMapLoadData", "emap_data_browser"));
    Click(h, Part(h, "EMapLoadData", "emap_data_begin"));
    EXPECT_EQ(said, std::vector<std::string>{Lang(41118) + "|" + Lang(41102)});
    EXPECT_EQ(Part(h, "EMapLoadData", "emap_data_load_status")->GetText().Str(), Lang(41119));
    EXPECT_FALSE(importer->IsRunning());
    EXPECT_EQ(target->MapIds().size(), 1u);
    ASSERT_TRUE(ua::Click(h, "closebtn"));
    ua::PumpMessages();
}

// A package written by hand: its count, its index and its entries (size, map, name, data).
std::string HandPackage(uint32_t count, const std::string& index, const std::string& entries) {
    std::string pkg;
    for (uint32_t v : {count}) pkg.append({char(v), char(v >> 8), char(v >> 16), char(v >> 24)});
    pkg.append(124, '\0');
    const uint32_t n = uint32_t(index.size());
    pkg.append({char(n), char(n >> 8), char(n >> 16), char(n >> 24)});
    return pkg + index + entries;
}

std::string HandEntry(uint32_t id, const std::string& name, const std::string& data) {
    std::string head;
    for (uint32_t v : {uint32_t(data.size()), id}) head.append({char(v), char(v >> 8), char(v >> 16), char(v >> 24)});
    std::string field = name;
    field.resize(260, '\0');
    return head + field + data;
}

std::string PictureSection(uint32_t id, const std::string& name, const std::string& file) {
    return "[" + std::to_string(65536 + id) + "]\r\nEMapID=" + std::to_string(id) +
           "\r\nUserID=1\r\nParentEMapID=0\r\nType=" + std::to_string(EMAP_TYPE_PICTURE) +
           "\r\nShowIndex=" + std::to_string(id) + "\r\nEMapName=" + name + "\r\nEMapConfigFile=" + file + "\r\n";
}

// Imports whose maps cannot all have data of their own: a map the package carries no file of,
// named like a map of the data folder, starts without data beside that map and leaves it
// alone; a map whose data cannot be written fails the import, and nothing is added.
TEST_F(EMapDataDialogs, AnImportNeverTakesAnotherMapsFileAndFailsWhenItsDataCannotBeWritten) {
    Make(*target, EMAP_TYPE_PICTURE, "Gate", 1);
    TEMapCameraInfoEx p;
    p.byEMapId = 2, p.byNvrId = 1, p.byDevId = 2, p.byChnId = 0;
    target->AddMonitorPoint(p);
    target->SaveMaps();
    TEMapInfo gate;
    ASSERT_TRUE(target->GetEMapInfo(2, &gate));
    const std::string gateFile = gate.EMapConfigFile, gateBytes = ReadBytes(gateFile);
    const std::string gateName = std::filesystem::path(gateFile).filename().string();
    std::filesystem::create_directories(target->GetConfigPath() + "/blocked.vxml");
    const struct {
        const char* what;
        std::string package;
        std::string status;
        size_t maps;
    } cases[] = {
        {"no file in the package", HandPackage(1, PictureSection(1, "Gate", "C:\\maps\\" + gateName), ""), Lang(41120),
         3},
        {"data that cannot be written",
         HandPackage(1, PictureSection(1, "Door", "C:\\maps\\blocked.vxml"), HandEntry(1, "Door", "door data")),
         Lang(41119), 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteBytes(from.File("hand.vxm"), c.package);
        auto importer = std::make_unique<CEMapDataLoadUI>(target.get());
        HWND h = Open(importer.get());
        chooserAnswers = {from.File("hand.vxm")};
        Click(h, Part(h, "EMapLoadData", "emap_data_browser"));
        Click(h, Part(h, "EMapLoadData", "emap_data_begin"));
        ASSERT_TRUE(PumpUntil([&] { return !importer->IsRunning(); }));
        EXPECT_EQ(Part(h, "EMapLoadData", "emap_data_load_status")->GetText().Str(), c.status);
        EXPECT_EQ(target->MapIds().size(), c.maps);
        ASSERT_TRUE(ua::Click(h, "closebtn"));
        ua::PumpMessages();
    }
    TEMapInfo imported;
    ASSERT_TRUE(target->GetEMapInfo(3, &imported));
    EXPECT_STREQ(imported.EMapName, "Gate");
    EXPECT_NE(std::string(imported.EMapConfigFile), gateFile) << "the imported map took the folder's map's file";
    EXPECT_EQ(std::string(imported.EMapConfigFile).rfind(target->GetConfigPath() + "/", 0), 0u);
    EXPECT_EQ(target->MapPointCount(3), 0);
    target->SaveMaps();
    target->ReloadForUser(1);
    EXPECT_EQ(ReadBytes(gateFile), gateBytes);
    EXPECT_EQ(target->MapPointCount(2), 1) << "the folder's map lost its point";
    EXPECT_TRUE(std::filesystem::is_empty(target->GetConfigPath() + "/blocked.vxml"));
}

}  // namespace
