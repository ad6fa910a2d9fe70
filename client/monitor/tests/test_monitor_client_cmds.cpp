// The client menu items (external program, help, language), the device web page and the
// device tree's search box of a headless monitor window.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "client/core/nc_data_profile.h"
#include "client/monitor/connect_nty.h"
#include "client/monitor/monitor_client_cmds.h"
#include "client/monitor/monitor_wnd_base.h"
#include "client/uikit/tests/uikit_test_support.h"
#include "testing/support/test_support.h"

namespace {

namespace ua = corvane::uitk;
namespace fs = std::filesystem;

std::string ReadAll(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void WriteScript(const fs::path& p, const std::string& body) {
    std::ofstream(p) << "#!/bin/sh\n" << body << "\n";
    chmod(p.c_str(), 0755);
}

class MonitorClientCmdsTest : public uikittest::UikitTest {
protected:
    void SetUp() override {
        uikittest::UikitTest::SetUp();
        profile_ = std::make_unique<CNcDataProfile>((temp_ / "dovivo.ini").string());
        env_.box = [this](int text, int caption, const std::string&, uint32_t) {
            boxes_.push_back({text, caption});
            return IDOK;
        };
        // A stand-in for the desktop's opener that records its arguments, one per line, and
        // adds them to the list of every call.
        fs::create_directories(temp_ / "bin");
        WriteScript(temp_ / "bin" / "xdg-open",
                    "for a in \"$@\"; do echo \"$a\"; done > \"" + (temp_ / "opened").string() +
                        ".tmp\"; echo \"$*\" >> \"" + (temp_ / "calls").string() + "\"; mv \"" +
                        (temp_ / "opened").string() + ".tmp\" \"" + (temp_ / "opened").string() + "\"");
        oldPath_ = getenv("PATH") ? getenv("PATH") : "";
        setenv("PATH", ((temp_ / "bin").string() + ":" + oldPath_).c_str(), 1);
    }
    void TearDown() override {
        setenv("PATH", oldPath_.c_str(), 1);
        uikittest::UikitTest::TearDown();
    }
    // What the opener was given, once it ran.
    std::string Opened() {
        corvane_test::WaitUntil([&] { return fs::exists(temp_ / "opened"); }, 30000, 5);
        return ReadAll(temp_ / "opened");
    }
    std::unique_ptr<CNcDataProfile> profile_;
    TDevTreeEnv env_;
    std::vector<std::pair<int, int>> boxes_;
    std::string oldPath_;
};

TEST_F(MonitorClientCmdsTest, ExternalProgramRunsOnlyWhenEnabledAndWithoutAShell) {
    EXPECT_FALSE(RunExternalProgram(env_, profile_.get()));
    profile_->SetInt("ExtProgEnable", "Set", 1);
    profile_->SetString("ExternalProg", "Set", (temp_ / "missing").c_str());
    EXPECT_FALSE(RunExternalProgram(env_, profile_.get()));
    EXPECT_EQ(boxes_, (std::vector<std::pair<int, int>>{{30311, 168}, {202, 168}}));

    // A file name that a shell would take for two commands is just a file name here.
    const fs::path prog = temp_ / "tool; touch pwned";
    WriteScript(prog, "echo \"$#\" > \"" + (temp_ / "ran").string() + "\"");
    profile_->SetString("ExternalProg", "Set", prog.c_str());
    ASSERT_TRUE(RunExternalProgram(env_, profile_.get()));
    ASSERT_TRUE(corvane_test::WaitUntil([&] { return fs::exists(temp_ / "ran") && !ReadAll(temp_ / "ran").empty(); },
                                        30000, 5));
    EXPECT_EQ(ReadAll(temp_ / "ran"), "0\n");  // no arguments
    EXPECT_FALSE(fs::exists("pwned"));
    EXPECT_FALSE(fs::exists(temp_ / "pwned"));
}

// An edition named in the program folder's cfg.ini opens its own help file, whatever the language.
TEST_F(MonitorClientCmdsTest, HelpFileFollowsTheEditionOfTheProgramFolder) {
    const fs::path prog = temp_ / "edition", sys = temp_ / "edition-sys";
    fs::create_directories(prog);
    fs::create_directories(sys);
    struct {
        const char* key;
        const char* file;
    } cases[] = {{"edition_customer_a", "vidodovuza_en_custa.chm"},
                 {"edition_customer_b", "vidodovuza_en_custb.chm"},
                 {"edition_region_a", "vidodovuza.chm"},
                 {"edition_region_b", "vidodovuza.chm"},
                 {"other_switch", "vidodovuza_rus.chm"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        std::ofstream(prog / "cfg.ini") << "[stream]\n" << c.key << "=1\n";
        std::ofstream(prog / c.file) << "help";
        fs::remove(temp_ / "opened");
        ASSERT_TRUE(OpenHelp(env_, prog.string(), sys.string(), 9));
        EXPECT_EQ(Opened(), (prog / c.file).string() + "\n");
        fs::remove(prog / c.file);
    }
}

TEST_F(MonitorClientCmdsTest, HelpFileByLanguageGoesToTheOpenerAsOneArgument) {
    struct {
        int language;
        const char* file;
    } cases[] = {{1, "vidodovuza.chm"}, {9, "vidodovuza_rus.chm"}, {3, "vidodovuza_en.chm"}, {7, "vidodovuza_en.chm"}};
    for (const auto& c : cases) EXPECT_EQ(HelpFileName(c.language), c.file);

    const fs::path prog = temp_ / "prog dir", sys = temp_ / "sys";
    fs::create_directories(prog);
    fs::create_directories(sys);
    EXPECT_FALSE(OpenHelp(env_, prog.string(), sys.string(), 3));
    EXPECT_EQ(boxes_, (std::vector<std::pair<int, int>>{{208, 168}}));

    // Found in the system folder only: opened there, not through a command interpreter.
    std::ofstream(sys / "vidodovuza_rus.chm") << "help";
    ASSERT_TRUE(OpenHelp(env_, prog.string(), sys.string(), 9));
    EXPECT_EQ(Opened(), (sys / "vidodovuza_rus.chm").string() + "\n");
    fs::remove(temp_ / "opened");
    std::ofstream(prog / "vidodovuza_rus.chm") << "help";
    ASSERT_TRUE(OpenHelp(env_, prog.string(), sys.string(), 9));
    EXPECT_EQ(Opened(), (prog / "vidodovuza_rus.chm").string() + "\n");

    // An open help window only comes to the front: an opener started after it for a web page
    // is the only call on the list (one started for the help before it would have reached
    // the list first, at the machine's own pace, rather than within a fixed pause).
    fs::remove(temp_ / "opened");
    fs::remove(temp_ / "calls");
    uikittest::TestWnd help("<Window size=\"200,100\"><VerticalLayout /></Window>");
    ASSERT_TRUE(help.Create(nullptr, kHelpWindowTitle, WS_POPUP | WS_VISIBLE, 0, 0, 0, 200, 100));
    EXPECT_TRUE(OpenHelp(env_, prog.string(), sys.string(), 9));
    ASSERT_TRUE(OpenWebPage("http://after.help"));
    EXPECT_EQ(Opened(), "http://after.help\n");
    EXPECT_EQ(ReadAll(temp_ / "calls"), "http://after.help\n");
    EXPECT_EQ(boxes_.size(), 1u);
}

TEST_F(MonitorClientCmdsTest, DeviceWebPageOpensTheDottedAddress) {
    const uint8_t ip[4] = {192, 168, 1, 7};
    EXPECT_EQ(DeviceWebAddress(ip), "http://192.168.1.7");
    ASSERT_TRUE(OpenWebPage(DeviceWebAddress(ip)));
    EXPECT_EQ(Opened(), "http://192.168.1.7\n");
}

TEST_F(MonitorClientCmdsTest, LanguageItemsSwitchOnlyToAnotherLanguage) {
    ASSERT_EQ(CPaintManagerUI::GetLanguage(), 3);
    EXPECT_TRUE(ApplyMenuLanguage("Lang_EN", profile_.get()));
    EXPECT_EQ(profile_->GetString("dirirer", "language", "none"), "none");
    EXPECT_TRUE(ApplyMenuLanguage("Lang_RUS", profile_.get()));
    EXPECT_EQ(CPaintManagerUI::GetLanguage(), 9);
    EXPECT_EQ(profile_->GetString("dirirer", "language", ""), "Russian.rus");
    EXPECT_FALSE(ApplyMenuLanguage("Lang_XX", profile_.get()));
    CPaintManagerUI::SetLanguage(3);
}

class TreeSearchTest : public MonitorClientCmdsTest {
protected:
    void SetUp() override {
        MonitorClientCmdsTest::SetUp();
        services_.box = env_.box;
        wnd_ = std::make_unique<CMonitorWndBase>(MONITOR_WND_MAIN, nullptr);
        wnd_->m_pServices = &services_;
        ASSERT_TRUE(wnd_->Create(nullptr, "Monitor", WS_POPUP | WS_VISIBLE, 0, 0, 0, 1024, 768));
        tree_ = wnd_->GetDevTree();
        tree_->SetNvrLookup([](uint8_t, bool) { return true; });
        TDevTreeNodeDesc area;
        area.flags[0] = 1;
        area.name = "North";
        TDevTreeNode* a = tree_->AddNode(DEVTREE_NODE_AREA, nullptr, -1, area);
        TDevTreeNodeDesc nvr;
        nvr.flags[0] = 1;
        nvr.name = "gate";
        TDevTreeNode* n = tree_->AddNode(DEVTREE_NODE_NVR, a, -1, nvr);
        for (const char* dev : {"01 Cam door", "02 yard", "03 cam hall"}) {
            TDevTreeNodeDesc d;
            d.name = dev;
            tree_->AddNode(DEVTREE_NODE_ENC, n, -1, d);
        }
        tree_->SetItemExpanded(a, false);
        ua::PumpMessages();
    }
    void TearDown() override {
        wnd_.reset();
        MonitorClientCmdsTest::TearDown();
    }
    // Types the text and presses the search button; then lets the repeat timer run.
    std::string Search(const char* text) {
        ua::FindControl(wnd_->GetHWND(), "monitor_search_edit")->SetText(text);
        EXPECT_TRUE(ua::Click(wnd_->GetHWND(), "monitor_search_btn"));
        ua::AdvanceClock(TREE_SEARCH_REPEAT_MS);
        ua::PumpMessages();
        int sel = tree_->GetCurSel();
        return sel < 0 ? "" : CMonitorListUI::NodeOfRow(tree_->GetItemAt(sel))->name;
    }
    TMonitorConnectEnv services_;
    std::unique_ptr<CMonitorWndBase> wnd_;
    CMonitorListUI* tree_ = nullptr;
};

TEST_F(TreeSearchTest, SearchUnfoldsTheWayToADeviceAndWrapsAround) {
    EXPECT_FALSE(tree_->GetItemAt(2)->IsVisible());
    EXPECT_EQ(Search("CAM"), "01 Cam door");  // the area and its NVR unfold, then the row is selected
    EXPECT_TRUE(tree_->GetItemAt(2)->IsVisible());
    EXPECT_EQ(Search("CAM"), "03 cam hall");
    EXPECT_EQ(Search("CAM"), "01 Cam door");  // from the last match back to the first
    EXPECT_EQ(Search("hall"), "03 cam hall");
    EXPECT_EQ(Search("hall"), "03 cam hall");  // the only match, selected again
    EXPECT_TRUE(boxes_.empty());
    Search("nothing like it");
    EXPECT_EQ(boxes_, (std::vector<std::pair<int, int>>{{38321, 37999}}));

    // Only the NVR folded, its area open: the devices still unfold before one is selected.
    tree_->SetItemExpanded(CMonitorListUI::NodeOfRow(tree_->GetItemAt(1)), false);
    tree_->SelectItem(-1);
    EXPECT_EQ(Search("yard"), "02 yard");
    EXPECT_TRUE(tree_->GetItemAt(3)->IsVisible());
}

}  // namespace
