/*
 * Drives the picture-in-picture window and its naming dialog as an operator would, with clicks and
 * keys on a headless window system. The fixture stands in for the NVR: its callbacks serve a
 * capability and a stored configuration, record each write, and answer message boxes from a queue.
 * A test sets the fixture's members first and then opens the window; afterwards it compares
 * controls, writes and messages with what it expects. Stored and written records are raw bytes, so
 * the tests also pin down the byte layout.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <deque>

#include "client/settings/virtual/pip_body.h"
#include "client/settings/virtual/pip_custom_named.h"
#include "client/settings/virtual/pip_setting.h"
#include "client/settings/virtual/tests/golden.h"
#include "client/uikit/data_exchange.h"
#include "client/uikit/lang_str.h"
#include "compat/uitk/uitk_automation.h"
#include "compat/win32/win32_automation.h"
#include "testing/support/window_skins.h"

namespace {

namespace ua = corvane::uitk;
using vctest::Hex;

// The window that owns those under test. Its skin is given as markup in place of a file name, so
// it needs no skin file.
class COwner : public CWndBase {
public:
    const char* GetWindowClassName() const override { return "PipTestMain"; }
    LPCSTR GetSkinFile() override { return "<Window size=\"1000,760\"><VerticalLayout/></Window>"; }
    void Notify(TNotifyUI&) override {}
};

struct TWrite {
    uint8_t kind;
    std::vector<uint8_t> data;
};

// A channel record of layout 9 with device 2 as main picture and device 3 in the centre cell
// of a 3 x 3 grid over 1920 x 1080 (x 640, y 360, 640 x 360), named by the NVR.
std::vector<uint8_t> StoredChannel(uint8_t no, const char* name) {
    // Starting from zeros leaves whatever is not set below empty, among it the other fifteen
    // little pictures.
    std::vector<uint8_t> r(418, 0);
    r[0] = no;
    // At most 32 bytes are copied; a name of full length has no terminator.
    std::memcpy(&r[1], name, std::min<size_t>(std::strlen(name), 32));
    r[34] = 25;                  // frame rate
    r[35] = 0x00, r[36] = 0x02;  // 512 kbit/s
    r[37] = 0x80, r[38] = 0x07;  // 1920
    r[39] = 0x38, r[40] = 0x04;  // 1080
    r[41] = 9;                   // layout
    r[43] = 1;                   // one little picture
    // A picture takes 18 bytes, with the device first and x, y, width and height at 8, 10, 12 and
    // 14. The main one starts at 45, so the first little one is at 63.
    r[45] = 2;                   // main picture: device 2, the whole picture
    r[45 + 12] = 0x80, r[45 + 13] = 0x07;
    r[45 + 14] = 0x38, r[45 + 15] = 0x04;
    r[63] = 3;                             // little picture 1: device 3 ...
    r[63 + 8] = 0x80, r[63 + 9] = 0x02;    // x 640
    r[63 + 10] = 0x68, r[63 + 11] = 0x01;  // y 360
    r[63 + 12] = 0x80, r[63 + 13] = 0x02;  // 640 wide
    r[63 + 14] = 0x68, r[63 + 15] = 0x01;  // 360 high
    r[351] = 2;                            // audio of device 2
    r[353] = 50;                           // I-frame interval
    return r;
}

class PipSettingTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        corvane::win32::SelectBackend("headless");
        // With the test clock a test moves time itself with AdvanceClock and does not have to
        // wait.
        corvane::win32::UseTestClock();
        ASSERT_TRUE(corvane_test::UseBuiltSkins());
    }
    void SetUp() override {
        m_env.byNvrIndex = 1;
        m_env.nvrKnown = [] { return true; };
        m_env.connected = [] { return true; };
        // Read when the window asks, so a test has to change m_channels or m_littleMax before
        // Open.
        m_env.getCapability = [this](void* data, uint32_t size) {
            std::memset(data, 0, size);
            static_cast<uint8_t*>(data)[0] = m_channels;
            static_cast<uint8_t*>(data)[1] = m_littleMax;
            return 0;
        };
        // Six devices in order: with item 0 for no picture, item n of a source combo is device n.
        // Device 5 alone has its flag set, which shows whether the flag reaches a written record.
        m_env.pipSources = [] {
            std::vector<TPipSource> out;
            for (uint8_t d = 1; d <= 6; ++d)
                out.push_back({d, 0, d, "cam-" + std::to_string(d), d != 4, uint8_t(d == 5)});
            return out;
        };
        m_env.getCfg = [this](uint8_t* kind, void* data, uint32_t size, uint16_t* len) {
            *kind = m_kind;
            *len = uint16_t(std::min<size_t>(size, m_cfg.size()));
            // An empty configuration copies nothing, since data() of an empty vector may be null.
            if (*len) std::memcpy(data, m_cfg.data(), *len);
            return 0;
        };
        m_env.setCfg = [this](uint8_t kind, const void* data, uint16_t len, uint32_t* restart, uint8_t* preview) {
            auto* b = static_cast<const uint8_t*>(data);
            // The write is recorded before the result is given, so refused writes count in
            // m_writes too. The bytes are copied because the buffer belongs to the caller.
            m_writes.push_back({kind, std::vector<uint8_t>(b, b + len)});
            *restart = 1;
            *preview = 0;
            return m_setResult;
        };
        // Counts the restart and returns 0, the value to the right of the comma.
        m_env.reboot = [this] { return ++m_reboots, 0; };
        m_env.messageBox = [this](HWND, const char* text, const char*, UINT) {
            m_boxes.push_back(text);
            // With no answer queued the box is answered with 6, which is IDYES; a test that wants
            // a no queues 7, IDNO.
            if (m_answers.empty()) return 6;
            const int a = m_answers.front();
            m_answers.pop_front();
            return a;
        };
        // Forgets the window once it reports that it has closed, so that Wnd() and TearDown do not
        // use an old pointer.
        m_env.closed = [this] { m_pWnd = nullptr; };
        ASSERT_TRUE(m_main.Create(nullptr, "PipTestMain", WS_POPUP | WS_VISIBLE, 0, 0, 1000, 760));
        ua::PumpMessages();
    }
    // The window under test goes before its owner, and the messages are pumped in between so that
    // its closing is handled while the owner still exists.
    void TearDown() override {
        if (m_pWnd && ::IsWindow(Wnd())) ::DestroyWindow(Wnd());
        ua::PumpMessages();
        if (::IsWindow(m_main.GetHWND())) ::DestroyWindow(m_main.GetHWND());
        ua::PumpMessages();
    }
    // The NVR holds picture in picture: four channels, the first as StoredChannel.
    void HoldPip() {
        m_kind = 3;
        m_cfg = StoredChannel(1, "Hall");
        // Channels 2 to 4 have a number and nothing else, so they show how the window treats a
        // channel without name or pictures. The whole configuration is 4 * 418 + 11 = 1683 bytes.
        for (uint8_t i = 2; i <= 4; ++i) {
            std::vector<uint8_t> c(418, 0);
            c[0] = i;
            m_cfg.insert(m_cfg.end(), c.begin(), c.end());
        }
        const std::vector<uint8_t> common = Hex("0002 14 0102030405060708");  // 512, 20, kept bytes
        m_cfg.insert(m_cfg.end(), common.begin(), common.end());
    }
    void Open() {
        m_pWnd = new CPIPSetting(m_env);
        // Takes the place of the modal dialog, which would wait for input. An empty m_newName
        // plays the operator who cancels: the result is 2, not 1.
        m_pWnd->SetRename([this](const std::string& old, std::string* name) {
            m_renamedFrom = old;
            *name = m_newName;
            return m_newName.empty() ? 2 : 1;
        });
        ASSERT_TRUE(m_pWnd->Create(m_main.GetHWND(), "pipsetting", WS_POPUP | WS_VISIBLE, 0, 0, 760, 680));
        ua::PumpMessages();
        ua::ManagerOf(Wnd())->PaintNow();
    }
    HWND Wnd() const { return m_pWnd ? m_pWnd->GetHWND() : nullptr; }
    void Click(const char* name) {
        ua::ManagerOf(Wnd())->PaintNow();
        ASSERT_TRUE(ua::Click(Wnd(), name)) << name;
        ua::PumpMessages();
    }
    CComboUI* Combo(const char* name) { return dynamic_cast<CComboUI*>(ua::FindControl(Wnd(), name)); }
    // Moves a combo's selection to `index` with the keyboard, as the operator would.
    void Choose(const char* name, int index) {
        CComboUI* c = Combo(name);
        // A failed ASSERT leaves only this helper; the test that called it runs on.
        ASSERT_TRUE(c) << name;
        // The signed distance from the present item: going from item 2 to item 0 gives -2, so
        // VK_UP is pressed twice.
        const int n = index - c->GetCurSel();
        Click(name);
        for (int i = 0; i < (n < 0 ? -n : n); ++i) ua::PressKey(n < 0 ? VK_UP : VK_DOWN);
        ua::PressKey(VK_RETURN);
        ua::PumpMessages();
        // Fails when the window has moved the selection back, so a choice that is meant to be
        // refused cannot be made through this helper.
        ASSERT_EQ(c->GetCurSel(), index) << name;
    }
    void Retype(const char* edit, const std::string& text) {
        Click(edit);
        ua::PressKey(VK_END);
        // Eight presses empty any field of up to eight characters.
        for (int i = 0; i < 8; ++i) ua::PressKey(VK_BACK);
        ua::TypeText(text);
        ua::PumpMessages();
    }

    TVirtualChnEnv m_env;
    COwner m_main;
    CPIPSetting* m_pWnd = nullptr;
    // Kind 0 with an empty m_cfg is an NVR that has no virtual channel; HoldPip changes both.
    uint8_t m_channels = 4, m_littleMax = 16, m_kind = 0;
    std::vector<uint8_t> m_cfg;
    std::vector<TWrite> m_writes;
    int m_setResult = 0, m_reboots = 0;
    std::vector<std::string> m_boxes;
    std::deque<int> m_answers;
    std::string m_renamedFrom, m_newName;
};

TEST_F(PipSettingTest, AStoredChannelIsShownAndAnUnchangedOneIsNotWrittenAgain) {
    HoldPip();
    Open();
    EXPECT_TRUE(dynamic_cast<CCheckButtonUI*>(ua::FindControl(Wnd(), "checkBtnPIP"))->GetCheck());
    EXPECT_TRUE(ua::IsVisible(Wnd(), "verPIPConfigInfo"));
    // The named channel shows its name, the others the prefix and the index from 0.
    CComboUI* chn = Combo("comboPipChnName");
    ASSERT_EQ(chn->GetCount(), 4);
    EXPECT_EQ(std::string(chn->GetItemAt(0)->GetText().GetData()), "Hall");
    EXPECT_EQ(std::string(chn->GetItemAt(1)->GetText().GetData()), std::string(LangStr(11771)) + "1");
    // The tag is the channel number from 1 while the text counts from 0, so the second item has
    // tag 2 and the text ends in 1.
    EXPECT_EQ(chn->GetItemAt(1)->GetTag(), UINT_PTR(2));
    EXPECT_EQ(Combo("comboPIPMode")->GetCurSel(), 1);
    EXPECT_TRUE(ua::IsVisible(Wnd(), "PipBodyPane9"));
    EXPECT_FALSE(ua::IsVisible(Wnd(), "PipBodyPane10"));
    // The item equals the device number, as item 0 stands for no picture.
    EXPECT_EQ(Combo("comboMainPic")->GetCurSel(), 2);
    EXPECT_EQ(Combo("comboAudioSrc")->GetCurSel(), 2);
    // The centre cell of the 3 x 3 grid holds device 3; a cell no picture matches has none.
    EXPECT_EQ(Combo("comboLittlePic5")->GetCurSel(), 3);
    EXPECT_EQ(Combo("comboLittlePic1")->GetCurSel(), 0);
    // The frame rates start at 1, so 25 is item 24.
    EXPECT_EQ(Combo("comboEncodeFrameRate")->GetCurSel(), 24);
    EXPECT_EQ(ua::GetText(Wnd(), "editEncodeBitRate"), "512");
    EXPECT_EQ(ua::GetText(Wnd(), "editIFrameRateInterval"), "50");
    EXPECT_EQ(ua::GetText(Wnd(), "editUploadBandwidthCap"), "512");
    EXPECT_EQ(ua::GetText(Wnd(), "editMaximumDelay"), "20");
    // Nothing differs from what was read, so the save neither writes nor complains.
    Click("btnSave");
    EXPECT_TRUE(m_writes.empty());
    EXPECT_TRUE(m_boxes.empty());

    // Device 5 (its base record flag set) goes to the first cell: the write is the 429 bytes.
    Choose("comboLittlePic1", 5);
    Click("btnSave");
    ASSERT_EQ(m_writes.size(), 1u);
    EXPECT_EQ(m_writes[0].kind, 3);
    std::vector<uint8_t> want = StoredChannel(1, "Hall");
    want[43] = 2;
    // Little picture 1 is the first cell (device 5, flag 1, 0,0 640 x 360), 2 the centre.
    std::vector<uint8_t> first = Hex("05 00000000 01 0000 0000 0000 8002 6801 0000");
    std::vector<uint8_t> centre = Hex("03 00000000 00 0000 8002 6801 8002 6801 0000");
    // Little pictures are written in the order of their cells. The new one in the first cell takes
    // the first place at byte 63, and the centre one moves on to byte 81.
    std::copy(first.begin(), first.end(), want.begin() + 63);
    std::copy(centre.begin(), centre.end(), want.begin() + 63 + 18);
    // The main picture covers the whole picture.
    const std::vector<uint8_t> common = Hex("0002 14 0102030405060708");
    // The eight bytes after the delay have no control in the window and have to come back as they
    // were read. With the 11 common bytes the write is 418 + 11 = 429.
    want.insert(want.end(), common.begin(), common.end());
    EXPECT_EQ(m_writes[0].data, want);
    // The write asked for a restart: closing offers it.
    m_answers = {6};
    Click("btnclose");
    // The fake setCfg reports a restart with each write, which is what leads to this question; the
    // queued 6 accepts it.
    EXPECT_EQ(m_boxes.back(), LangStr(11779));
    EXPECT_EQ(m_reboots, 1);
}

TEST_F(PipSettingTest, AWriteIsCheckedBeforeAnythingIsSent) {
    // An item of 0 means that the picture is left unchosen.
    struct TCase {
        const char* what;
        int mainPic, littlePic;
        int message;
    } const cases[] = {
        {"no main picture", 0, 1, 11781},
        {"no little picture", 1, 0, 11782},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one fixture, so what the case before recorded has to go.
        m_writes.clear();
        m_boxes.clear();
        Open();
        Click("checkBtnPIP");
        // Switching on asks a question first, and the default answer is yes. That box is the first
        // of the two counted below.
        ASSERT_EQ(m_boxes.size(), 1u);
        EXPECT_EQ(m_boxes[0], LangStr(11778));
        EXPECT_TRUE(ua::IsVisible(Wnd(), "verPIPConfigInfo"));
        if (c.mainPic) Choose("comboMainPic", c.mainPic);
        if (c.littlePic) Choose("comboLittlePic1", c.littlePic);
        Click("btnSave");
        EXPECT_TRUE(m_writes.empty());
        ASSERT_EQ(m_boxes.size(), 2u);
        EXPECT_EQ(m_boxes[1], LangStr(c.message));
        ::DestroyWindow(Wnd());
        // Lets the closing finish before the next case opens its own window.
        ua::PumpMessages();
    }
}

TEST_F(PipSettingTest, EditsKeepTheirRange) {
    Open();
    Click("checkBtnPIP");
    // A fresh channel shows the usual encoding.
    EXPECT_EQ(ua::GetText(Wnd(), "editEncodeBitRate"), "1024");
    EXPECT_EQ(ua::GetText(Wnd(), "editIFrameRateInterval"), "75");
    Retype("editEncodeBitRate", "9999");
    // The value is pulled down to the upper limit while typing, before any save: 9999 becomes
    // 6144, and below 99 becomes 60.
    EXPECT_EQ(ua::GetText(Wnd(), "editEncodeBitRate"), "6144");
    Retype("editMaximumDelay", "99");
    EXPECT_EQ(ua::GetText(Wnd(), "editMaximumDelay"), "60");
}

TEST_F(PipSettingTest, AChoiceBeyondTheLittlePictureMaximumIsUndoneAndSaid) {
    m_littleMax = 2;
    Open();
    Click("checkBtnPIP");
    Choose("comboLittlePic1", 1);
    Choose("comboLittlePic2", 2);
    // Done by hand because Choose would insist that the new item stays selected.
    ASSERT_TRUE(ua::Click(Wnd(), "comboLittlePic3"));
    ua::PumpMessages();
    ua::PressKey(VK_DOWN);
    ua::PressKey(VK_RETURN);
    ua::PumpMessages();
    EXPECT_EQ(Combo("comboLittlePic3")->GetCurSel(), 0);
    // Moves the test clock on and pumps again, so that a message shown by a timer has come up too.
    ua::AdvanceClock(10);
    ua::PumpMessages();
    ASSERT_FALSE(m_boxes.empty());
    // The question from switching on is already in the list, so only the last entry can tell that
    // this message came.
    EXPECT_EQ(m_boxes.back(), FormatLangInt(LangStr(11783), 2));
    // If the text had no place for the number, both sides above would still be equal; this makes
    // sure that the maximum is really named.
    EXPECT_NE(m_boxes.back().find('2'), std::string::npos);
}

TEST_F(PipSettingTest, AnotherKindOfVirtualChannelIsEndedOnlyWhenTheOperatorSaysSo) {
    // A kind other than picture in picture: the window shows its switch as off, and the 72 bytes
    // are not shown as channels.
    m_kind = 2;
    m_cfg.assign(72, 0);
    Open();
    EXPECT_FALSE(dynamic_cast<CCheckButtonUI*>(ua::FindControl(Wnd(), "checkBtnPIP"))->GetCheck());
    EXPECT_FALSE(ua::IsVisible(Wnd(), "verPIPConfigInfo"));
    m_answers = {7};
    Click("btnSave");
    // Comparing the whole list shows that the question came once and that nothing followed the no.
    EXPECT_EQ(m_boxes, (std::vector<std::string>{LangStr(11739)}));
    EXPECT_TRUE(m_writes.empty());
    m_answers = {6};
    Click("btnSave");
    ASSERT_EQ(m_writes.size(), 1u);
    // Ending the other kind is a write of kind 0 without any data.
    EXPECT_EQ(m_writes[0].kind, 0);
    EXPECT_TRUE(m_writes[0].data.empty());
    EXPECT_EQ(m_pWnd->LastKind(), 0);
    // Done: a second save sends nothing.
    Click("btnSave");
    EXPECT_EQ(m_writes.size(), 1u);
}

TEST_F(PipSettingTest, ARefusedWriteIsSaidAndTheChannelStaysUnwritten) {
    HoldPip();
    // Any result but 0 stands for a refusal by the NVR.
    m_setResult = 7;
    Open();
    Choose("comboLittlePic1", 5);
    Click("btnSave");
    ASSERT_EQ(m_writes.size(), 1u);
    EXPECT_EQ(m_boxes.back(), LangStr(11784));
    m_setResult = 0;
    Click("btnSave");
    EXPECT_EQ(m_writes.size(), 2u);  // tried again: the NVR did not hold it
}

TEST_F(PipSettingTest, AChannelKeepsItsEditsWhileAnotherIsShown) {
    HoldPip();
    Open();
    Choose("comboLittlePic1", 5);
    // Item 1 is channel 2, which is stored without pictures, so both combos have to go back to
    // item 0.
    Choose("comboPipChnName", 1);
    EXPECT_EQ(Combo("comboLittlePic1")->GetCurSel(), 0);
    EXPECT_EQ(Combo("comboMainPic")->GetCurSel(), 0);
    Choose("comboPipChnName", 0);
    // The edit was never saved: it can only come from what the window kept. The stored main and
    // centre pictures have to survive the change of channel as well.
    EXPECT_EQ(Combo("comboLittlePic1")->GetCurSel(), 5);
    EXPECT_EQ(Combo("comboLittlePic5")->GetCurSel(), 3);
    EXPECT_EQ(Combo("comboMainPic")->GetCurSel(), 2);
}

TEST_F(PipSettingTest, NoMoreChannelsAreOfferedThanTheWindowHolds) {
    m_channels = 6;
    Open();
    // The window keeps its edits in arrays of fixed size, so the NVR's count of 6 is cut to 4.
    EXPECT_EQ(Combo("comboPipChnName")->GetCount(), 4);
}

TEST_F(PipSettingTest, ARenamedChannelIsWrittenWithItsNewName) {
    HoldPip();
    Open();
    m_newName = "Lobby";
    Click("btnCustomChnName");
    EXPECT_EQ(m_renamedFrom, "Hall");
    // The list shows the new name at once, before it is written.
    EXPECT_EQ(std::string(Combo("comboPipChnName")->GetItemAt(0)->GetText().GetData()), "Lobby");
    Click("btnSave");
    ASSERT_EQ(m_writes.size(), 1u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&m_writes[0].data[1]), 5), "Lobby");
    // The name fills bytes 1 to 5, so byte 6 has to be the zero that ends it.
    EXPECT_EQ(m_writes[0].data[6], 0);
}

TEST_F(PipSettingTest, TheBodyLaysItsPanesOutAsASquareGrid) {
    Open();
    Click("checkBtnPIP");
    auto* body = dynamic_cast<CPipBodyUI*>(ua::FindControl(Wnd(), "PipBody"));
    ASSERT_TRUE(body);
    struct TCase {
        int item, panes, comboWidth;
    } const cases[] = {{0, 4, 180}, {1, 9, 150}, {2, 16, 110}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.panes);
        Choose("comboPIPMode", c.item);
        EXPECT_EQ(body->GetPaneCount(), c.panes);
        for (int k = 1; k <= 16; ++k)
            EXPECT_EQ(ua::IsVisible(Wnd(), ("PipBodyPane" + std::to_string(k)).c_str()), k <= c.panes) << k;
        const RECT b = body->GetPos();
        const int side = c.panes == 4 ? 2 : c.panes == 9 ? 3 : 4;
        const RECT last = ua::FindControl(Wnd(), ("PipBodyPane" + std::to_string(c.panes)).c_str())->GetPos();
        // The cell width is rounded down, so the last pane may end short of the body: 500 wide in
        // 3 columns gives cells of 166 and an end at 498.
        EXPECT_EQ(last.right, b.left + side * ((b.right - b.left) / side));
        const RECT combo = Combo("comboLittlePic1")->GetPos();
        const RECT pic = ua::FindControl(Wnd(), "ctrlLittlePic1")->GetPos();
        EXPECT_EQ(combo.right - combo.left, c.comboWidth);
        // The combo is centred in its cell: in one 166 wide, a combo of 150 starts 8 from the
        // left.
        EXPECT_EQ(combo.left, pic.left + ((b.right - b.left) / side - c.comboWidth) / 2);
    }
    // A layout that is not among the three has no combo width.
    EXPECT_EQ(PipComboWidth(5), 0);
}

// Borrows the owner window and the recorded message boxes of the base fixture. The dialog object
// belongs to the test, so its name and handle can still be read after its window has closed.
class PipNameTest : public PipSettingTest {
protected:
    void OpenDialog(const std::string& old) {
        m_pDlg = std::make_unique<CPIPCustomNamed>(1, old, m_env.messageBox);
        ASSERT_TRUE(m_pDlg->Create(m_main.GetHWND(), "pipcustomnamed", WS_POPUP | WS_VISIBLE, 0, 0, 360, 170));
        ua::PumpMessages();
        ua::ManagerOf(m_pDlg->GetHWND())->PaintNow();
    }
    HWND Dlg() const { return m_pDlg->GetHWND(); }
    void TearDown() override {
        // The dialog has to go first, as the base fixture then destroys the window that owns it.
        if (m_pDlg && ::IsWindow(Dlg())) ::DestroyWindow(Dlg());
        PipSettingTest::TearDown();
    }
    std::unique_ptr<CPIPCustomNamed> m_pDlg;
};

TEST_F(PipNameTest, TheNewNameRefusesPunctuationAndIsCutTo32Bytes) {
    OpenDialog("Hall");
    EXPECT_EQ(ua::GetText(Dlg(), "labelOldChnNmae"), "Hall");
    ASSERT_TRUE(ua::Click(Dlg(), "editNewChnNmae"));
    ua::PumpMessages();
    // The count is static and may already hold beeps from earlier tests, so only its growth means
    // something.
    const int beeps = CEditUI::GetBeepCount();
    // The literal is split before the c because a hex escape takes every hex digit that follows,
    // and "\xACc" would be read as one number. The slash and the two-byte character are both to be
    // refused.
    ua::TypeText(
        "a/b\xA3\xAC"
        "c");
    ua::PumpMessages();
    EXPECT_EQ(ua::GetText(Dlg(), "editNewChnNmae"), "abc");
    EXPECT_GT(CEditUI::GetBeepCount(), beeps);
    ua::TypeText(std::string(37, 'x'));
    ua::PumpMessages();
    ASSERT_TRUE(ua::Click(Dlg(), "btnSave"));
    ua::PumpMessages();
    // Three characters plus 37 make 40 typed bytes; the name keeps 32 of them, so 29 of the x
    // remain.
    EXPECT_EQ(m_pDlg->Name(), "abc" + std::string(29, 'x'));
    EXPECT_FALSE(::IsWindow(Dlg()));
}

TEST_F(PipNameTest, AnEmptyNameIsRefusedAndTheDialogStays) {
    OpenDialog("Hall");
    // Saved with nothing typed: the old name is shown beside the field and does not count as a new
    // one.
    ASSERT_TRUE(ua::Click(Dlg(), "btnSave"));
    ua::PumpMessages();
    EXPECT_EQ(m_boxes, (std::vector<std::string>{LangStr(11789)}));
    EXPECT_TRUE(::IsWindow(Dlg()));
    // The refusal leaves the name that the dialog was opened with.
    EXPECT_EQ(m_pDlg->Name(), "Hall");
}

}  // namespace
