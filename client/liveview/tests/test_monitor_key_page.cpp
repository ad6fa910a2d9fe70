// The serial keyboard page over a scripted main window: which ports it lists, the line
// settings it shows and builds, and starting and stopping a keyboard.
#include <gtest/gtest.h>

#include <map>

#include "client/liveview/monitor_key_page.h"
#include "client/liveview/tests/headless_skin.h"
#include "client/uikit/wnd_base.h"
#include "compat/uitk/combo.h"
#include "compat/uitk/uitk_automation.h"

namespace {

// Ports 3 and 4 exist; 4 is held by another program; a keyboard runs on port 5.
struct KeyOwner : IMonitorKeyOwner {
    // Running keyboards by port number: the line settings, then the number of the NVR each one
    // serves.
    std::map<uint8_t, std::pair<TOspCommState, uint16_t>> running;
    std::vector<std::pair<uint16_t, std::string>> nvrs{{7, "North"}, {9, "South"}};
    std::vector<std::string> boxes;
    std::vector<TOspCommState> applied;
    int opens = 0, closes = 0;
    // The fields are baud rate, data bits, parity and stop bits, so port 5 runs at 4800 with 7
    // data bits, odd parity and two stop bits, for NVR 9.
    KeyOwner() { running[5] = {TOspCommState{4800, 7, 1, 2, 0}, 9}; }
    // A false return means the port is idle and leaves both outputs untouched.
    bool KeyboardOf(uint8_t port, TOspCommState* line, uint16_t* ins) override {
        auto it = running.find(port);
        if (it == running.end()) return false;
        *line = it->second.first;
        *ins = it->second.second;
        return true;
    }
    // Recording the start makes KeyboardOf report the port as running, which is how the page sees
    // the change after OnSet.
    bool StartMonitorKeyboard(SERIALHANDLE, uint16_t ins, uint8_t port, const TOspCommState& line) override {
        running[port] = {line, ins};
        return true;
    }
    bool StopMonitorKeyboard(uint8_t port) override { return running.erase(port) != 0; }
    // Port 5 cannot be opened either; it gets into the list only because its keyboard is running.
    bool CanOpenPort(int port) override { return port == 3; }
    std::vector<std::pair<uint16_t, std::string>> LoggedInNvrs() override { return nvrs; }
    // These defaults let the NVR checks pass; a test changes one of them to make a start fail.
    bool nvrExists = true;
    int connectState = 4;
    bool NvrExists(uint16_t) override { return nvrExists; }
    int ConnectState(uint16_t) override { return connectState; }
    void ShowBox(const std::string& caption, const std::string& text) override {
        boxes.push_back(caption + ":" + text);
    }
    // Each text is its own number, so a box reads as caption, colon and text number, whatever the
    // language.
    std::string LangText(CTextNo t) override { return std::to_string(t.Number()); }
    // Opens and closes are counted so a test can tell that no port was left open.
    SERIALHANDLE OpenPort(uint8_t) override {
        opens++;
        return 42;
    }
    void ClosePort(SERIALHANDLE) override { closes++; }
    // The baud rate and data bits differ from the page's own defaults of 9600 and 8, so a test can
    // tell which of the two ended up in the lists.
    bool GetLine(SERIALHANDLE, TOspCommState* s) override {
        *s = TOspCommState{19200, 6, 2, 0, 0};
        return true;
    }
    bool SetLine(SERIALHANDLE, const TOspCommState& s) override {
        applied.push_back(s);
        return true;
    }
};

// The order of the entries matters because the tests compare indexes: baud entry 2 is 9600, data
// bit entry n is 5 + n, and the parity entries n, o, e match the codes 0, 1, 2. The port and NVR
// lists start empty and are filled by the page.
const char kPageSkin[] =
    "<Window><VerticalLayout name=\"MonitorKeyBoard\">"
    "<Combo name=\"monitorkeyserialport\" /><Combo name=\"monitorkeyserialporttype\" />"
    "<Combo name=\"monitorkeybaudrate\"><ListLabelElement text=\"2400\" /><ListLabelElement text=\"4800\" />"
    "<ListLabelElement text=\"9600\" /><ListLabelElement text=\"19200\" /></Combo>"
    "<Combo name=\"monitorkeydatabit\"><ListLabelElement text=\"5\" /><ListLabelElement text=\"6\" />"
    "<ListLabelElement text=\"7\" /><ListLabelElement text=\"8\" /></Combo>"
    "<Combo name=\"monitorkeystopbit\"><ListLabelElement text=\"1\" /><ListLabelElement text=\"2\" /></Combo>"
    "<Combo name=\"monitorkeycheckbit\"><ListLabelElement text=\"n\" /><ListLabelElement text=\"o\" />"
    "<ListLabelElement text=\"e\" /></Combo>"
    "<Combo name=\"monitorkeyfluidcontrol\" /><Combo name=\"monitorkeyselectednvr\" />"
    "<Label name=\"monitorkeyCurState\" /><Button name=\"monitorkeySet\" />"
    "</VerticalLayout></Window>";

struct PageWnd : CWndBase {
    const char* GetWindowClassName() const override { return "KeyPageWnd"; }
    LPCSTR GetSkinFile() override { return kPageSkin; }
    // Does nothing, so control events never reach the page; the tests call its handlers
    // themselves.
    void Notify(TNotifyUI&) override {}
};

// Gives each test a real window built from the skin above and a page already initialised over it.
// The page looks its controls up by name, so the window has to exist before InitPage runs.
class MonitorKeyPage : public ::testing::Test {
protected:
    void SetUp() override {
        UseHeadlessSkin();
        ASSERT_TRUE(wnd.Create(nullptr, "KeyPageWnd", WS_POPUP | WS_VISIBLE, 0, 0, 0, 300, 300));
        corvane::uitk::PumpMessages();
        ASSERT_TRUE(page.InitPage());
    }
    void TearDown() override {
        DestroyWindow(wnd);
        // Handles the messages left by the destroyed window before the language strings are freed.
        corvane::uitk::PumpMessages();
        CPaintManagerUI::FreeLangStrings();
    }
    CComboUI* Combo(const char* n) { return static_cast<CComboUI*>(wnd.m_PaintManager.FindControl(n)); }
    CControlUI* Ctl(const char* n) { return wnd.m_PaintManager.FindControl(n); }
    // Selecting an item alone would not load the port's line here, so the handler is called right
    // after it.
    void SelectPort(int index) {
        Combo("monitorkeyserialport")->SelectItem(index);
        page.OnPortSelected();
    }

    KeyOwner owner;
    PageWnd wnd;
    // Declared last because it keeps pointers to the window's paint manager and the owner; members
    // are destroyed in reverse order, so the page goes first.
    CMonitorKey page{&wnd.m_PaintManager, &owner};
};

TEST_F(MonitorKeyPage, ListsFreeAndRunningPortsAndShowsTheirLines) {
    auto* ports = Combo("monitorkeyserialport");
    ASSERT_EQ(ports->GetCount(), 2);  // COM4 is held elsewhere
    EXPECT_STREQ(ports->GetItemAt(0)->GetText().GetData(), "COM3");
    EXPECT_STREQ(ports->GetItemAt(1)->GetText().GetData(), "COM5");
    EXPECT_EQ(Combo("monitorkeyselectednvr")->GetCount(), 2);
    // The idle port: its current line, then baud entry 2 and 8 data bits; the port is closed again.
    EXPECT_EQ(Combo("monitorkeybaudrate")->GetCurSel(), 2);
    // Entry 3 is 8 data bits, replacing the 6 read from the port; the even parity checked next is
    // kept as read.
    EXPECT_EQ(Combo("monitorkeydatabit")->GetCurSel(), 3);
    EXPECT_EQ(Combo("monitorkeycheckbit")->GetCurSel(), 2);
    EXPECT_EQ(owner.opens, owner.closes);
    EXPECT_EQ(Ctl("monitorkeyCurState")->GetTextLangNum(), 42313);
    // The running port: its keyboard's line and NVR, the lists locked.
    SelectPort(1);
    // Port 5's line as list entries: 4800 is entry 1, 7 data bits entry 2, two stop bits entry 1,
    // and NVR 9 the second name.
    EXPECT_EQ(Combo("monitorkeybaudrate")->GetCurSel(), 1);
    EXPECT_EQ(Combo("monitorkeydatabit")->GetCurSel(), 2);
    EXPECT_EQ(Combo("monitorkeystopbit")->GetCurSel(), 1);
    EXPECT_EQ(Combo("monitorkeyselectednvr")->GetCurSel(), 1);
    EXPECT_FALSE(Combo("monitorkeybaudrate")->IsEnabled());
    // The button shows text 42316 while a keyboard runs and 42315 when the port is idle.
    EXPECT_EQ(Ctl("monitorkeySet")->GetTextLangNum(), 42316);
}

TEST_F(MonitorKeyPage, StartsAndStopsTheKeyboardOfThePort) {
    SelectPort(0);
    // Picks 5 data bits, even parity and two stop bits; the baud list stays at its default of
    // 9600.
    Combo("monitorkeydatabit")->SelectItem(0);
    Combo("monitorkeycheckbit")->SelectItem(2);
    Combo("monitorkeystopbit")->SelectItem(1);
    EXPECT_EQ(page.LineText(), "COM3:9600,e,5,2");
    page.OnSet();
    ASSERT_EQ(owner.running.count(3), 1u);
    // No NVR was picked, so the first in the list, number 7, is used.
    EXPECT_EQ(owner.running[3].second, 7);
    ASSERT_EQ(owner.applied.size(), 1u);
    EXPECT_EQ(owner.applied[0].BaudRate, 9600u);
    EXPECT_EQ(owner.applied[0].ByteSize, 5);
    EXPECT_EQ(owner.applied[0].Parity, 2);
    EXPECT_EQ(owner.applied[0].StopBits, 2);
    EXPECT_TRUE(page.IsModified());
    EXPECT_EQ(owner.boxes.back(), "OK:41171");
    EXPECT_EQ(Ctl("monitorkeySet")->GetTextLangNum(), 42316);
    // "Set" again stops it and turns the button back to start.
    page.OnSet();
    EXPECT_EQ(owner.running.count(3), 0u);
    EXPECT_EQ(owner.boxes.back(), "OK:41172");
    EXPECT_EQ(Ctl("monitorkeySet")->GetTextLangNum(), 42315);
    EXPECT_TRUE(Combo("monitorkeybaudrate")->IsEnabled());
}

TEST_F(MonitorKeyPage, WithoutALoggedInNvrSetFails) {
    // SetUp has already filled the lists, so the ports must be loaded again for the empty NVR list
    // to take effect.
    owner.nvrs.clear();
    EXPECT_FALSE(page.LoadPorts());
    EXPECT_EQ(Combo("monitorkeyselectednvr")->GetCount(), 0);
    page.OnSet();
    EXPECT_EQ(owner.boxes, std::vector<std::string>{"Error:42314"});
    EXPECT_EQ(owner.running.count(3), 0u);
}

// An NVR that is gone or not logged in is named in its own box before the failure (text 9319
// is the page's caption in the settings window, not a message).
TEST_F(MonitorKeyPage, AGoneOrLoggedOutNvrIsNamedBeforeTheFailure) {
    // Each row breaks one condition and leaves the other good, so the first box shows which check
    // refused the start.
    const struct {
        bool exists;
        int state;
        const char* box;
    } cases[] = {{false, 4, "168:65002"}, {true, 2, "168:9320"}};
    for (const auto& c : cases) {
        // Both rows share one owner, so boxes from the previous row have to go before the whole
        // list is compared.
        owner.boxes.clear();
        owner.nvrExists = c.exists;
        owner.connectState = c.state;
        SelectPort(0);
        page.OnSet();
        EXPECT_EQ(owner.boxes, (std::vector<std::string>{c.box, "Error:42314"})) << c.box;
        EXPECT_EQ(owner.running.count(3), 0u);
    }
}

TEST(BuildCommState, LineTexts) {
    // The expected numbers are the codes stored in the state, not the digits in the text: one stop
    // bit is 0, two are 2, and parity n is 0, o is 1. The rejected texts have an unknown parity
    // letter, 9 data bits, a zero baud rate, or no settings after the port.
    const struct {
        const char* text;
        bool ok;
        uint32_t baud;
        int data, parity, stop;
    } cases[] = {
        {"COM3:9600,n,8,1", true, 9600, 8, 0, 0}, {"COM12:115200,o,7,2", true, 115200, 7, 1, 2},
        {"COM3:9600,x,8,1", false, 0, 0, 0, 0},   {"COM3:9600,n,9,1", false, 0, 0, 0, 0},
        {"COM3:0,n,8,1", false, 0, 0, 0, 0},      {"COM3", false, 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        TOspCommState s{};
        ASSERT_EQ(BuildCommState(c.text, &s), c.ok) << c.text;
        // For a rejected text only the return value is checked; nothing is assumed about what the
        // state then holds.
        if (!c.ok) continue;
        EXPECT_EQ(s.BaudRate, c.baud);
        EXPECT_EQ(s.ByteSize, c.data);
        EXPECT_EQ(s.Parity, c.parity);
        EXPECT_EQ(s.StopBits, c.stop);
    }
}

}  // namespace
