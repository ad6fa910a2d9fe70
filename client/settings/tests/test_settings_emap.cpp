// The e-map page of the settings window, through clicks and the colour, font and folder
// choosers: the e-map data manager's values shown and stored through its setters, a label
// height no option stands for kept, the label colour in the manager's byte order, the font
// record changed when its chooser closes, and the data folder checked typed or chosen.
#include <cstring>
#include <filesystem>

#include "client/emap/nc_data_emap_manager_ex.h"
#include "client/uikit/lang_str.h"
#include "compat/win32/win32_automation.h"
#include "test_settings_support.h"

namespace settingstest {
namespace {

namespace fs = std::filesystem;
namespace cw = corvane::win32;

// Runs the page against a real e-map manager whose settings live in the test's temporary folder.
// The fixture owns the manager and the environment holds a plain pointer to it. m_map is released
// only with the fixture, after TearDown, so the pointer stays valid while the base class tears
// down.
class SettingsEMapPage : public SettingsTest {
protected:
    void SetUp() override {
        // The base class goes first: m_dir and m_env are used right after it. The manager has to
        // be in m_env before OpenPage opens the window.
        SettingsTest::SetUp();
        m_map = std::make_unique<CNCDataEMapManagerEx>(nullptr, nullptr, m_dir->Path().string());
        m_env.emap = m_map.get();
    }
    void TearDown() override {
        // The providers set by the tests capture locals of the test body by reference. Those are
        // gone by now, so a provider left in place would work on dead variables when a later test
        // opens a chooser.
        cw::SetColorChooserProvider(nullptr);
        cw::SetFontChooserProvider(nullptr);
        cw::SetChooserProvider(nullptr);
        SettingsTest::TearDown();
    }
    void OpenPage() {
        ASSERT_TRUE(Open());
        ShowPage("SysEMapfunc");
    }
    std::string Stored(const char* key) {
        // A new profile is opened on the file for each read, so the result is what was stored and
        // not what the manager holds in memory. "unset" marks a key that was never written.
        CNcDataProfile profile(m_dir->File("dovivo.ini"));
        return profile.GetString("EmapInfo", key, "unset");
    }

    std::unique_ptr<CNCDataEMapManagerEx> m_map;
};

TEST_F(SettingsEMapPage, ShowsTheManagersValuesAndStoresEachThroughItsSetter) {
    m_map->SetShowNvrName(0);
    m_map->SetLittlemapShowChildArea(1);
    m_map->SetEMapViewQuality(1);
    m_map->SetCameraFontHeight(16);
    OpenPage();
    // Each row gives the state at opening and, where a key is set, the value after one click. The
    // rows without a key are the radio buttons already chosen, Radiomidfont for height 16 and
    // ViewAssis for quality 1; they are looked at but not clicked.
    const struct {
        const char* control;
        bool shown;
        const char* key;  // stored after one click and Save
        const char* stored;
    } rows[] = {
        {"check_show_name", true, "CameraShowCameraName", "0"},
        {"check_show_nvr_name", false, "CameraShowNvrName", "1"},
        {"check_auto_browse", true, "CameraAutoFindAlarmCamara", "0"},
        {"check_show_monitorpoint", true, "LittlemapShowCamera", "0"},
        {"check_show_childmap", true, "LittlemapShowChildArea", "0"},
        {"Radiomidfont", true, nullptr, nullptr},
        {"ViewAssis", true, nullptr, nullptr},
        {"Radiobigfont", false, "CameraFontHeight", "40"},
        {"ViewMain", false, "EMapViewQuality", "0"},
    };
    for (const auto& r : rows) EXPECT_EQ(IsOn(r.control), r.shown) << r.control;
    EXPECT_EQ(ua::GetText(Wnd(), "config_file_location_edit"), m_map->GetConfigPath());
    EXPECT_EQ(ua::GetText(Wnd(), "currentfont"), "Arial");
    for (const auto& r : rows) {
        if (r.key) Click(r.control);
    }
    Click("Savebtn");
    for (const auto& r : rows) {
        if (r.key) {
            EXPECT_EQ(Stored(r.key), r.stored) << r.key;
        }
    }
    // The setters must change the running manager as well as the file, so its members are checked
    // too.
    EXPECT_EQ(m_map->m_nCameraFontHeight, 40u);
    EXPECT_EQ(m_map->m_dwViewQuality, 0u);
    EXPECT_EQ(m_map->m_bShowCameraName, 0u);
    EXPECT_TRUE(m_boxes.empty());
}

TEST_F(SettingsEMapPage, AHeightNoOptionStandsForIsKept) {
    m_map->SetCameraFontHeight(12);
    OpenPage();
    for (const char* option : {"Radiobigfont", "Radiomidfont", "Radiosmallfont"}) EXPECT_FALSE(IsOn(option));
    // With no option chosen, Save has no height to take from the buttons and must leave the 12
    // alone.
    Click("Savebtn");
    EXPECT_EQ(Stored("CameraFontHeight"), "12");
}

TEST_F(SettingsEMapPage, TheChosenColourIsStoredAlphaRedGreenBlueFromTheTopByteDown) {
    m_map->SetCameraFontColorSet(0xFF332211u);
    COLORREF offered = 0;
    cw::SetColorChooserProvider([&](HWND, COLORREF initial, COLORREF*, COLORREF* chosen) {
        // As a COLORREF this is 0x332211, with red in the lowest byte. Red and blue must change
        // places to give 0xFF112233; a plain copy would give 0xFF332211, the colour the test
        // started with, and fail below.
        offered = initial;
        *chosen = RGB(17, 34, 51);
        return true;
    });
    OpenPage();
    EXPECT_EQ(Control("currentcolor")->GetBkColor(), 0xFF332211u);
    Click("colorbtn");
    EXPECT_EQ(offered, RGB(0x33, 0x22, 0x11));
    EXPECT_EQ(Control("currentcolor")->GetBkColor(), 0xFF112233u);
    EXPECT_EQ(m_map->m_dwCameraFontColor, 0xFF332211u);  // nothing before Save
    Click("Savebtn");
    EXPECT_EQ(m_map->m_dwCameraFontColor, 0xFF112233u);
    // The number is read as 64 bits and then cut to 32, so the check holds whether the text is
    // 4279312947 or the same bits as a negative int.
    EXPECT_EQ(uint32_t(std::stoll(Stored("CameraFontColorSet"))), 0xFF112233u);
}

TEST_F(SettingsEMapPage, TheFontChooserWritesTheManagersRecordAtOnceAndTheFaceAtSave) {
    std::string offeredFace;
    cw::SetFontChooserProvider([&](HWND, LOGFONTA* font) {
        offeredFace = font->lfFaceName;
        std::strcpy(font->lfFaceName, "DejaVu Sans");
        font->lfHeight = -21;
        return true;
    });
    OpenPage();
    Click("fontbtn");
    EXPECT_EQ(offeredFace, "Arial");
    EXPECT_EQ(ua::GetText(Wnd(), "currentfont"), "DejaVu Sans");
    EXPECT_STREQ(m_map->m_tMapNameFont.lfFaceName, "DejaVu Sans");
    EXPECT_EQ(m_map->m_tMapNameFont.lfHeight, -21);
    // The manager's font record has already changed here, but the face name reaches the file only
    // with Save.
    EXPECT_EQ(Stored("CameraFontSet"), "unset");
    Click("Savebtn");
    EXPECT_EQ(Stored("CameraFontSet"), "DejaVu Sans");
    // A cancelled chooser changes nothing.
    cw::SetFontChooserProvider([](HWND, LOGFONTA* font) {
        // The record is altered before the refusal, so the page must not let the chooser's changes
        // through to the manager unless it returns true.
        std::strcpy(font->lfFaceName, "Other");
        return false;
    });
    Click("fontbtn");
    EXPECT_EQ(ua::GetText(Wnd(), "currentfont"), "DejaVu Sans");
    EXPECT_STREQ(m_map->m_tMapNameFont.lfFaceName, "DejaVu Sans");
}

TEST_F(SettingsEMapPage, TheDataFolderIsCheckedTypedOrChosen) {
    const std::string maps = m_dir->File("maps");
    fs::create_directories(maps);
    std::string answer;
    cw::SetChooserProvider(
        [&](cw::ChooserKind, HWND, const std::string&, const std::string&, std::vector<std::string>* chosen) {
            *chosen = {answer};
            return true;
        });
    OpenPage();
    const std::string loaded = ua::GetText(Wnd(), "config_file_location_edit");
    answer = "/proc";
    Click("configfilelocationbtn");
    // A chosen folder is checked at once, and a refused one leaves the edit as it was.
    EXPECT_EQ(ua::GetText(Wnd(), "config_file_location_edit"), loaded);
    answer = maps;
    Click("configfilelocationbtn");
    // A chosen folder gets a closing slash, while a typed one is stored as typed, as the last Save
    // shows.
    EXPECT_EQ(ua::GetText(Wnd(), "config_file_location_edit"), maps + "/");
    Retype("config_file_location_edit", "/etc/maps");
    Click("Savebtn");
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(m_boxes[0], LangStr(60001));
    EXPECT_EQ(Stored("ConfigPath"), loaded);
    Retype("config_file_location_edit", maps);
    Click("Savebtn");
    // The boxes add up over the test, so a count still at 1 means that this Save raised none.
    EXPECT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(Stored("ConfigPath"), maps);
    // The manager keeps its folder until it reads the setting again.
    EXPECT_EQ(m_map->GetConfigPath(), loaded);
}

}  // namespace
}  // namespace settingstest
