// The camera rename and the ONVIF login dialogs, driven by clicks and typing. The rename runs
// against a standalone nvrsim: the typed name reaches the NVR as one rename request, byte
// for byte, and the dialog closes; refused names show their message and send nothing. The
// ONVIF login collects its two texts within their bounds and cancels on Escape and on the
// NVR's loss. Every dialog of the device administration ends by its own buttons and by Escape
// with the result it always gave.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "client/nvrmgmt/admin/devices/add_dev_replace_dlg.h"
#include "client/nvrmgmt/admin/devices/con_onvif_dev_info.h"
#include "client/nvrmgmt/admin/devices/dlg_chn_alias.h"
#include "client/nvrmgmt/admin/devices/rtsp_pwd_dlg.h"
#include "client/nvrmgmt/admin/devices/set_dvs_reg_ip_dlg.h"
#include "client/nvrmgmt/admin/gb_attrs/zi_dir_ozovi_ravidi_viv.h"
#include "client/nvrmgmt/admin/users/dlg_default_password_tips.h"
#include "client/uikit/lang_str.h"
#include "compat/uitk/uitk_automation.h"
#include "compat/win32/win32_automation.h"
#include "nvrlink/core/nclib_app.h"
#include "nvrlink/core/nclib_wm.h"
#include "nvrlink/core/dispatch/disp_interfaces.h"
#include "nvrlink/core/nvr_events.h"
#include "testing/support/nvrsim_env.h"
#include "testing/support/window_skins.h"

namespace {

namespace ua = corvane::uitk;

// Registered while the program's globals are set up, before the tests run. googletest takes
// ownership of the object, so nothing here deletes it.
const auto* g_env = ::testing::AddGlobalTestEnvironment(new corvane_test::CNvrSimEnv());

// The result a dialog closed with (-1 while open); the test owns the object.
template <class Dlg>
class CClosing : public Dlg {
public:
    using Dlg::Dlg;
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override {
        // A dialog's result travels as the wParam of WM_CLOSE. It is noted before the dialog
        // handles the message, since that handling may end the window.
        if (uMsg == WM_CLOSE) closedWith = int(wParam);
        return Dlg::HandleMessage(uMsg, wParam, lParam);
    }
    // DestroyWindow sends no WM_CLOSE, so a window ended that way leaves this at -1.
    int closedWith = -1;
};

// The fixture handles the window only; the dialog object belongs to the derived fixture or the
// test and has to outlive its window.
class AdminDlgTest : public corvane_test::CNvrSimClientTest {
protected:
    void SetUp() override {
        CNvrSimClientTest::SetUp();
        // A failed ASSERT in the base leaves only the base's SetUp, so the failure has to be asked
        // for before going on.
        if (HasFatalFailure()) return;
        ASSERT_TRUE(corvane_test::UseBuiltSkins());
        env = corvane_test::CNvrSimEnv::Get();
    }
    void TearDown() override {
        // Runs before the fixture's members are destroyed, so a dialog held by a derived fixture
        // is still alive while its window goes.
        if (h && ::IsWindow(h)) ::DestroyWindow(h);
        ua::PumpMessages();
        CNvrSimClientTest::TearDown();
    }
    template <class W>
    void Open(W* dlg, DWORD style) {
        h = dlg->Create(nullptr, "", style, 0, 0, 0, 0, 0);
        // This ends only Open, not the test that called it.
        ASSERT_NE(h, nullptr);
        ::ShowWindow(h, SW_SHOW);
        ua::PumpMessages();
    }
    // The click gives the edit the keyboard. Typing adds to the text already there, as the address
    // test relies on.
    void TypeInto(const char* edit, const std::string& text) {
        ASSERT_TRUE(ua::Click(h, edit)) << edit;
        ua::TypeText(text);
        ua::PumpMessages();
    }
    // Clicks a button whose handling shows a message box, answers the box with its OK and
    // gives the box's text ("" when none showed). The answerer starts between press and
    // release, so that it runs inside the box's modal loop.
    std::string ClickAnsweringBox(const char* button) {
        POINT pt{};
        // EXPECT rather than ASSERT, because googletest's fatal checks need a function that
        // returns void.
        EXPECT_TRUE(ua::ControlCenter(h, ua::FindControl(h, button), &pt)) << button;
        corvane::win32::InjectMouseMove(pt.x, pt.y);
        corvane::win32::InjectMouseButton(pt.x, pt.y, 0, true);
        ua::PumpMessages();
        uikittest::CBoxAnswerer box(h, {"IDOK_ONE"});
        box.Looks(200);
        corvane::win32::InjectMouseButton(pt.x, pt.y, 0, false);
        // The release is handled in this pump, which therefore runs the box's modal loop and comes
        // back once the box has been answered.
        ua::PumpMessages();
        return box.Text();
    }
    // The mark is the length of the request log at an earlier moment, so only entries from that
    // index on are looked at.
    std::vector<corvane_test::TLoggedRequest> RenamesSince(size_t mark) {
        std::vector<corvane_test::TLoggedRequest> out;
        const auto all = env->Requests();
        for (size_t i = mark; i < all.size(); ++i)
            if (all[i].wEvent == NC_NVR_RENAMECHN_REQ) out.push_back(all[i]);
        return out;
    }
    std::function<IManagerDisp*()> Manager() {
        // The instance is copied, so the returned function does not depend on the fixture. The
        // dispatcher is looked up again at each call, not kept.
        const uint16_t i = ins;
        return [i] { return NcLibGetManagerDisp(i); };
    }

    corvane_test::CNvrSimEnv* env = nullptr;
    // The window opened last, and the only one TearDown destroys; a test that opens a second one
    // must see the first gone.
    HWND h = nullptr;
};

constexpr DWORD kRenameStyle = WS_POPUP | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_CAPTION | WS_SYSMENU;

class ChnAliasDlg : public AdminDlgTest {
protected:
    void SetUp() override {
        AdminDlgTest::SetUp();
        if (HasFatalFailure()) return;
        dlg = std::make_unique<CClosing<CDlgChnAlias>>(Manager());
        // The fields are filled before Open, because the window shows the old name as soon as it
        // is up.
        dlg->m_strOrgAlias = "01 Entrance";
        dlg->m_byDevId = 1;
        dlg->m_byChnIdx = 0;
        dlg->m_byInsId = uint8_t(ins);
        Open(dlg.get(), kRenameStyle);
    }
    std::unique_ptr<CClosing<CDlgChnAlias>> dlg;
};

TEST_F(ChnAliasDlg, TheTypedNameGoesToTheNvrAndTheDialogCloses) {
    EXPECT_EQ(ua::GetText(h, "Edit_OrgAlias"), "01 Entrance");
    // Refused characters and blanks do not arrive in the new name.
    TypeInto("Edit_NewAlias", "Gate; East-2");
    // The semicolon and the blank are dropped and the inner minus sign stays: 12 typed characters
    // leave 10, the length byte of the request below.
    EXPECT_EQ(ua::GetText(h, "Edit_NewAlias"), "GateEast-2");
    const size_t mark = env->Requests().size();
    ASSERT_TRUE(ua::Click(h, "IDOK"));
    ASSERT_TRUE(PumpUntil([&] { return !RenamesSince(mark).empty(); }));
    // Device 1 of type 2, the channel word (valid, channel 0), the length and the name.
    const std::vector<uint8_t> golden = {1, 2, 0, 0, 1, 0, 0, 0, 10, 'G', 'a', 't', 'e', 'E', 'a', 's', 't', '-', '2'};
    const auto sent = RenamesSince(mark);
    // Exactly one request: a click handled twice would send the name twice.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].body, golden);
    // Cancel closes this dialog with 0 as well, so the result alone does not show that a name was
    // sent; the request log does.
    EXPECT_EQ(dlg->closedWith, 0);
    EXPECT_FALSE(::IsWindow(h));
}

// The dialog opens with the keys in the new name: a name typed at once, with no click
// first, is the name sent.
TEST_F(ChnAliasDlg, ANameTypedAtOnceIsTheNewName) {
    ua::TypeText("Foyer");
    ua::PumpMessages();
    EXPECT_EQ(ua::GetText(h, "Edit_NewAlias"), "Foyer");
    EXPECT_EQ(ua::GetText(h, "Edit_OrgAlias"), "01 Entrance");
    const size_t mark = env->Requests().size();
    ASSERT_TRUE(ua::Click(h, "IDOK"));
    ASSERT_TRUE(PumpUntil([&] { return !RenamesSince(mark).empty(); }));
    const std::vector<uint8_t> golden = {1, 2, 0, 0, 1, 0, 0, 0, 5, 'F', 'o', 'y', 'e', 'r'};
    // The first element exists, because the wait above ended only once the list was not empty.
    EXPECT_EQ(RenamesSince(mark)[0].body, golden);
}

TEST_F(ChnAliasDlg, RefusedNamesShowTheirMessageAndSendNothing) {
    const size_t mark = env->Requests().size();
    EXPECT_EQ(ClickAnsweringBox("IDOK"), LangStr(10561));  // empty
    // The edit lets the leading minus sign in; it is the check on OK that refuses it.
    TypeInto("Edit_NewAlias", "-gate");
    EXPECT_EQ(ClickAnsweringBox("IDOK"), LangStr(10562));
    // Messages still in the queue are handled first, so that a late close or request would be
    // noticed by the checks below.
    ua::PumpMessages();
    EXPECT_TRUE(RenamesSince(mark).empty());
    EXPECT_EQ(dlg->closedWith, -1);
    EXPECT_TRUE(::IsWindow(h));
}

TEST_F(ChnAliasDlg, CancelAndTheNvrsLossCloseWithoutSending) {
    const size_t mark = env->Requests().size();
    // A name that would be accepted, so an empty log at the end comes from the closing and not
    // from a refused name.
    TypeInto("Edit_NewAlias", "yard");
    // Another NVR's loss leaves the dialog open; its own closes it.
    ::SendMessageA(h, WM_NCLIB_DISC_OSP_NTY, WPARAM(uint8_t(ins + 1)) << 16, 0);
    ua::PumpMessages();
    EXPECT_TRUE(::IsWindow(h));
    ::SendMessageA(h, WM_NCLIB_DISC_OSP_NTY, WPARAM(ins) << 16, 0);
    ASSERT_TRUE(PumpUntil([&] { return !::IsWindow(h); }));
    EXPECT_EQ(dlg->closedWith, 0);

    // The old dialog object is deleted by this assignment, which is allowed only because its
    // window was seen to be gone.
    dlg = std::make_unique<CClosing<CDlgChnAlias>>(Manager());
    Open(dlg.get(), kRenameStyle);
    ASSERT_TRUE(ua::Click(h, "IDCANCEL"));
    ASSERT_TRUE(PumpUntil([&] { return !::IsWindow(h); }));
    // The mark dates from the start of the test, so this covers both dialogs.
    EXPECT_TRUE(RenamesSince(mark).empty());
}

TEST(ChnAliasNames, RefusedCharactersAndBlanksAreTakenOut) {
    const struct {
        const char* text;
        const char* cleaned;
    } cases[] = {
        {"Gate East", "GateEast"},
        {"a@b#c$d&e(f)g*h/i:j;k~l\\m|n'o[p]q{r}s<t>u!v?w\"x\ty", "abcdefghijklmnopqrstuvwxy"},
        // Two-byte marks of code page 936 (full-width comma, ellipsis, book-title marks) go
        // as units; a Chinese character stays.
        {"\xD6\xD0\xA3\xAC\xA1\xAD\xA1\xAD\xA1\xB6x\xA1\xB7", "\xD6\xD0x"},
        {"front-door.2", "front-door.2"},
    };
    for (const auto& c : cases) EXPECT_EQ(StripRefusedAliasChars(c.text), c.cleaned) << c.text;
    // The check gives a value carrying the number of the message to show; for an accepted name it
    // converts to false.
    EXPECT_EQ(CheckNewAlias("").Number(), 10561);
    for (const char* bad : {"+a", "-a", ".a"}) EXPECT_EQ(CheckNewAlias(bad).Number(), 10562) << bad;
    EXPECT_FALSE(CheckNewAlias("a-b"));  // a minus sign inside the name is accepted
}

class OnvifLoginDlg : public AdminDlgTest {
protected:
    void SetUp() override {
        AdminDlgTest::SetUp();
        if (HasFatalFailure()) return;
        TDevInfo dev;
        std::strcpy(dev.achAlias, "Lobby IPC");
        dev.dwIpAddr = 0x1401A8C0;  // 192.168.1.20, first octet in the lowest byte
        dlg = std::make_unique<CClosing<CConOnvifDevInfo>>(Manager());
        dlg->m_byInsId = uint8_t(ins);
        // The device is handed over before Open, since the name and address are expected on the
        // window right after it opens.
        dlg->SetDevInfo(&dev);
        Open(dlg.get(), WS_POPUPWINDOW | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_DLGFRAME);
    }
    std::unique_ptr<CClosing<CConOnvifDevInfo>> dlg;
};

TEST_F(OnvifLoginDlg, LoginTextsWithinTheirBoundsAreTaken) {
    EXPECT_EQ(ua::GetText(h, "IDC_STATIC_DEV_NAME"), "Lobby IPC");
    EXPECT_EQ(ua::GetText(h, "IDC_STATIC_IP_ADDR"), "192.168.1.20");
    EXPECT_TRUE(ua::IsVisible(h, "IDC_CHECK_SAME_PSW"));
    EXPECT_FALSE(ua::IsVisible(h, "IDC_EDIT_DEV_ID"));
    // Only letters and digits reach the login edits.
    TypeInto("IDC_EDIT_USER", "ad-min");
    EXPECT_EQ(ua::GetText(h, "IDC_EDIT_USER"), "admin");
    EXPECT_EQ(ClickAnsweringBox("idok_onvif"), LangStr(10129));  // an empty password
    // One character more than is accepted. The edit takes all 33; the length is checked only on
    // OK.
    TypeInto("IDC_EDIT_PWD", std::string(33, 'p'));
    EXPECT_EQ(ClickAnsweringBox("idok_onvif"), LangStr(10130));
    EXPECT_EQ(dlg->closedWith, -1);
    // Takes one character off, leaving the longest password allowed, 32. No click comes first, so
    // the password edit must have the keyboard back after the message box.
    ua::PressKey(VK_BACK);
    ASSERT_TRUE(ua::Click(h, "IDC_CHECK_SAME_PSW"));
    ASSERT_TRUE(ua::Click(h, "idok_onvif"));
    ASSERT_TRUE(PumpUntil([&] { return !::IsWindow(h); }));
    EXPECT_EQ(dlg->closedWith, int(CConOnvifDevInfo::RESULT_OK));
    EXPECT_EQ(dlg->m_strUser, "admin");
    EXPECT_EQ(dlg->m_strPwd, std::string(32, 'p'));  // 32 characters are accepted
    EXPECT_TRUE(dlg->m_bSamePwd);
}

TEST_F(OnvifLoginDlg, TooLongUserNameIsRefusedAndEscapeCancels) {
    TypeInto("IDC_EDIT_USER", std::string(33, 'u'));
    // The password is empty here too, yet the message is the one for the user name: the name is
    // checked first.
    EXPECT_EQ(ClickAnsweringBox("idok_onvif"), LangStr(10128));
    // Escape is not an OK: the login is not taken.
    ua::PressKey(VK_ESCAPE);
    ASSERT_TRUE(PumpUntil([&] { return !::IsWindow(h); }));
    EXPECT_EQ(dlg->closedWith, int(CConOnvifDevInfo::RESULT_CANCEL));
}

TEST_F(OnvifLoginDlg, TheNvrsLossCancels) {
    ::SendMessageA(h, WM_NCLIB_DISC_OSP_NTY, WPARAM(ins) << 16, 0);
    ASSERT_TRUE(PumpUntil([&] { return !::IsWindow(h); }));
    EXPECT_EQ(dlg->closedWith, int(CConOnvifDevInfo::RESULT_CANCEL));
}

// There is no SetUp here, since each test picks the dialog's mode when it opens it.
class RtspPwdDlg : public AdminDlgTest {
protected:
    // This Open hides the base's template of the same name, hence the qualified call below.
    void Open(bool addressMode) {
        // A second call deletes the dialog of the first, so that one's window must have ended
        // before.
        dlg = std::make_unique<CClosing<CRtspPwdDlg>>(Manager());
        dlg->m_byInsId = uint8_t(ins);
        dlg->m_bPwdMode = addressMode ? TRUE : FALSE;
        AdminDlgTest::Open(dlg.get(), WS_POPUPWINDOW | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_DLGFRAME);
    }
    std::unique_ptr<CClosing<CRtspPwdDlg>> dlg;
};

TEST_F(RtspPwdDlg, TheAddressIsTakenWithoutItsSurroundingSpacesAndABlankOneIsRefused) {
    Open(true);
    EXPECT_TRUE(ua::IsVisible(h, "RTSPPWD"));
    EXPECT_TRUE(ua::IsVisible(h, "Header_password"));
    EXPECT_FALSE(ua::IsVisible(h, "DEVICETYPE"));
    EXPECT_FALSE(ua::IsVisible(h, "Header_Devicetype"));
    EXPECT_EQ(ClickAnsweringBox("IDOK"), LangStr(30290));
    TypeInto("IDC_EDIT_PASSWORD", "   ");
    // Three spaces are trimmed to nothing and get the same message as an empty field.
    EXPECT_EQ(ClickAnsweringBox("IDOK"), LangStr(30290));
    EXPECT_EQ(dlg->closedWith, -1);
    // The field holds at most 256 characters.
    TypeInto("IDC_EDIT_PASSWORD", " rtsp://10.1.1.9/" + std::string(260, 'a'));
    // The three spaces typed before are still in the edit. With them the text would be 3 + 1 + 16
    // + 260 = 280 characters, and the edit stops at 256.
    EXPECT_EQ(ua::GetText(h, "IDC_EDIT_PASSWORD").size(), 256u);
    ASSERT_TRUE(ua::Click(h, "IDOK"));
    ASSERT_TRUE(PumpUntil([&] { return !::IsWindow(h); }));
    EXPECT_EQ(dlg->closedWith, int(CRtspPwdDlg::RESULT_OK));
    // Of the 256 characters 4 are leading spaces and 16 the address up to its slash, which leaves
    // 236 letters.
    EXPECT_EQ(dlg->m_strText, "rtsp://10.1.1.9/" + std::string(256 - 4 - 16, 'a'));
}

TEST_F(RtspPwdDlg, TheKindIsTheChosenOneAndStaysAnEncoderWhenNoneIsChosen) {
    // The empty choice clicks no radio button and so shows the kind the dialog starts with.
    for (const char* choice : {"", "IDC_RADIO_DECODER", "IDC_RADIO_ENCODER"}) {
        Open(false);
        EXPECT_TRUE(ua::IsVisible(h, "DEVICETYPE"));
        EXPECT_TRUE(ua::IsVisible(h, "Header_Devicetype"));
        EXPECT_FALSE(ua::IsVisible(h, "RTSPPWD"));
        if (*choice) {
            ASSERT_TRUE(ua::Click(h, choice));
        }
        ua::PumpMessages();
        ASSERT_TRUE(ua::Click(h, "IDOK"));
        ASSERT_TRUE(PumpUntil([&] { return !::IsWindow(h); })) << choice;
        EXPECT_EQ(dlg->closedWith, int(CRtspPwdDlg::RESULT_OK)) << choice;
        // True for the decoder alone: no choice and the encoder both leave the flag at FALSE.
        EXPECT_EQ(dlg->m_bDecoder != FALSE, std::string(choice) == "IDC_RADIO_DECODER") << choice;
    }
}

TEST_F(RtspPwdDlg, CancelAndOnlyItsOwnNvrsLossCloseIt) {
    Open(true);
    ::SendMessageA(h, WM_NCLIB_DISC_OSP_NTY, WPARAM(uint8_t(ins + 1)) << 16, 0);
    ua::PumpMessages();
    EXPECT_TRUE(::IsWindow(h)) << "another NVR's loss closed the dialog";
    ::SendMessageA(h, WM_NCLIB_DISC_OSP_NTY, WPARAM(ins) << 16, 0);
    ASSERT_TRUE(PumpUntil([&] { return !::IsWindow(h); }));
    // Unlike the ONVIF login, which reports its NVR's loss as a cancel, this dialog has a result
    // of its own for it.
    EXPECT_EQ(dlg->closedWith, int(CRtspPwdDlg::RESULT_NVR_GONE));
    Open(false);
    ASSERT_TRUE(ua::Click(h, "IDCANCEL"));
    ASSERT_TRUE(PumpUntil([&] { return !::IsWindow(h); }));
    EXPECT_EQ(dlg->closedWith, int(CRtspPwdDlg::RESULT_CANCEL));
}

TEST(RtspAddressText, OnlySpacesAreTrimmed) {
    const struct {
        const char* typed;
        const char* taken;
    } cases[] = {{"  rtsp://a/b  ", "rtsp://a/b"}, {"\trtsp://a/b\t", "\trtsp://a/b\t"}, {"   ", ""}, {"a b", "a b"}};
    // Tabs are kept, and a tab at either end also shields what lies behind it; spaces inside the
    // text stay.
    for (const auto& c : cases) EXPECT_EQ(TrimSpaces(c.typed), c.taken) << c.typed;
}

// The stored text of a block: each camera's place as two digits, five attributes as one
// digit each, then reserved zeros; a short or broken text leaves its cameras at 0.
TEST(GbAttrBlocks, ABlockIsReadAndWrittenAsTheNvrStoresIt) {
    // Starts as zeros, so attributes that no parsed text covers read as 0, meaning unset.
    TGbAttrTable t{};
    std::string text;
    for (int i = 0; i < 16; i++) text += (i == 0 ? "1143219" : "0312345") + std::string(i < 15 ? 9 : 8, '0');
    // Fifteen cameras take 7 digits and 9 zeros, 16 characters each; the last has one zero less.
    // That is 15 * 16 + 15 = 255.
    ASSERT_EQ(text.size(), kGbBlockChars);
    // Blocks count from 1, with 16 cameras of 6 values each, so block 2 starts at index 16 * 6 =
    // 96.
    ParseGbBlock(text.data(), text.size(), 2, &t);
    // The first camera's "1143219" is read as place 11, then 4, 3, 2, 1 and 9; the second's
    // "0312345" as place 3, then 1 to 5.
    EXPECT_EQ(std::vector<uint8_t>(t.begin() + 16 * 6, t.begin() + 16 * 6 + 12),
              (std::vector<uint8_t>{11, 4, 3, 2, 1, 9, 3, 1, 2, 3, 4, 5}));
    EXPECT_EQ(FormatGbBlock(t, 2), text) << "the values go back as they came";
    // A value out of range becomes 1 and not the largest allowed. The third value, 3, is above its
    // own largest as well and also turns into 1.
    ClampGbAttrs(&t);
    // A place of 11 and a direction of 9 are above their largest, the 0s of block 1 unset.
    EXPECT_EQ(std::vector<uint8_t>(t.begin() + 16 * 6, t.begin() + 16 * 6 + 6),
              (std::vector<uint8_t>{1, 4, 1, 2, 1, 1}));
    EXPECT_EQ(t[0], 1);
    TGbAttrTable s{};
    ParseGbBlock("07x1", 4, 1, &s);  // short, with a character that is no digit
    // "07" is the place, the x counts as 0 and the last character gives 1. The values past the end
    // of the text stay 0.
    EXPECT_EQ(std::vector<uint8_t>(s.begin(), s.begin() + 12),
              (std::vector<uint8_t>{7, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(GbBlockName(16), "xinjianggbdata16");
}

class GbAttrWnd : public AdminDlgTest {
protected:
    // The windows live until the fixture has destroyed the last one's window.
    CZIDirOzoviRavidiViv* Open() {
        // The instance is copied, so the dispatcher lookup stays valid whatever becomes of this
        // function's locals.
        const uint16_t i = ins;
        auto wnd = std::make_unique<CZIDirOzoviRavidiViv>(
            [i]() -> INVRDisp* {
                IManagerDisp* m = NcLibGetManagerDisp(i);
                return m ? m->GetNVRDisp() : nullptr;
            },
            [this](const std::string& text) { told.push_back(text); });
        // The unique_ptr owns the window object; if it also deleted itself when its window ended,
        // it would be deleted twice.
        wnd->m_bDeleteSelf = false;
        wnd->m_byNvrIndex = uint8_t(ins);
        AdminDlgTest::Open(wnd.get(), WS_POPUP | WS_VISIBLE);
        wnds.push_back(std::move(wnd));
        return wnds.back().get();
    }
    // Opens the list, goes down the given number of entries and takes that one. The tests start
    // from the first entry, so 2 steps reach value 3.
    void Choose(const char* combo, int down) {
        ASSERT_TRUE(ua::Click(h, combo)) << combo;
        for (int i = 0; i < down; i++) ua::PressKey(VK_DOWN);
        ua::PressKey(VK_RETURN);
        ua::PumpMessages();
    }
    std::vector<corvane_test::TLoggedRequest> SavesSince(size_t mark) {
        std::vector<corvane_test::TLoggedRequest> out;
        const auto all = env->Requests();
        for (size_t i = mark; i < all.size(); ++i)
            if (all[i].wEvent == NC_NVR40_SAVE_USER_DATA_REQ) out.push_back(all[i]);
        return out;
    }
    // What the window wanted to tell the operator, collected here in place of a message box.
    std::vector<std::string> told;
    std::vector<std::unique_ptr<CZIDirOzoviRavidiViv>> wnds;
};

// An NVR that never stored the attributes shows 1 everywhere and the first save writes all
// 16 blocks; afterwards a change writes only its camera's block, and the window opened
// again shows what was stored.
TEST_F(GbAttrWnd, TheChangedBlocksAreWrittenAndReadBack) {
    ASSERT_GE(ins, 1);
    Open();
    auto* chn = dynamic_cast<CComboUI*>(ua::FindControl(h, "gb_zaridezu_camera_chn_combo"));
    // 16 blocks of 16 cameras.
    ASSERT_EQ(chn->GetCount(), 256);
    // Entries count from 0 and channels from 1, so entry 16 is channel 17, the first camera of
    // block 2.
    EXPECT_EQ(std::string(chn->GetItemAt(16)->GetText().GetData()),
              "{x 0}{i playback_camera_online.png}{x 0} \xCD\xA8\xB5\xC0 17");
    EXPECT_TRUE(chn->GetListInfo()->bShowHtml) << "the chosen channel would show its markup as text";
    EXPECT_EQ(ua::GetText(h, "gb_zaridezu_camera_direction_combo"), "\xB6\xAB");  // east, value 1
    Choose("gb_zaridezu_camera_chn_combo", 16);
    Choose("gb_zaridezu_camera_direction_combo", 2);  // south
    size_t mark = env->Requests().size();
    ASSERT_TRUE(ua::Click(h, "zaridezu_expand_setting_btn"));
    ua::PumpMessages();
    auto saves = SavesSince(mark);
    ASSERT_EQ(saves.size(), 16u);
    std::string text;
    // Only the first camera differs: its last digit, the direction, is 3 after two steps down from
    // 1.
    for (int i = 0; i < 16; i++) text += (i == 0 ? "0111113" : "0111111") + std::string(i < 15 ? 9 : 8, '0');
    // The request has the block's name at byte 2 and its text at byte 35. The text's 255
    // characters end at byte 289, which leaves one zero byte after them.
    std::vector<uint8_t> want(291, 0);
    want[0] = 255;
    // Copies the 15 letters only; the zero that ends the name comes from the filled vector.
    std::memcpy(&want[2], "xinjianggbdata2", 15);
    std::memcpy(&want[35], text.data(), text.size());
    // The blocks are sent in order, so the second request carries block 2.
    EXPECT_EQ(saves[1].body, want);

    Choose("gb_zaridezu_camera_install_combo", 1);  // indoor
    mark = env->Requests().size();
    ASSERT_TRUE(ua::Click(h, "zaridezu_expand_setting_btn"));
    ua::PumpMessages();
    saves = SavesSince(mark);
    ASSERT_EQ(saves.size(), 1u) << "only the block of camera 17 changed";
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&saves[0].body[2])), "xinjianggbdata2");
    // The installation digit is now 2, and the direction 3 from the earlier save is still there.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&saves[0].body[35]), 7), "0112113");
    EXPECT_TRUE(told.empty());
    ::DestroyWindow(h);
    ua::PumpMessages();

    // A new window object, so the texts checked below can only come from what the NVR gave back.
    Open();
    Choose("gb_zaridezu_camera_chn_combo", 16);
    EXPECT_EQ(ua::GetText(h, "gb_zaridezu_camera_direction_combo"), "\xC4\xCF");
    EXPECT_EQ(ua::GetText(h, "gb_zaridezu_camera_install_combo"), "\xCA\xD2\xC4\xDA");
}

// A block the NVR refuses is reported and stays changed, so that the next save sends it again.
TEST_F(GbAttrWnd, ARefusedBlockIsReportedAndSentAgain) {
    Open();
    ASSERT_EQ(env->Control("fault " + std::to_string(NC_NVR40_SAVE_USER_DATA_REQ) + " nack 7 1"), "ok");
    size_t mark = env->Requests().size();
    ASSERT_TRUE(ua::Click(h, "zaridezu_expand_setting_btn"));
    ua::PumpMessages();
    // A refused block does not stop the others: all 16 are still sent.
    EXPECT_EQ(SavesSince(mark).size(), 16u);
    // One block was refused, and one message is told.
    EXPECT_EQ(told, std::vector<std::string>{LangStr(62777)});
    mark = env->Requests().size();
    ASSERT_TRUE(ua::Click(h, "zaridezu_expand_setting_btn"));
    ua::PumpMessages();
    const auto saves = SavesSince(mark);
    ASSERT_EQ(saves.size(), 1u) << "the refused block was taken as saved, or the others were sent again";
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&saves[0].body[2])), "xinjianggbdata1");
    // The count has not grown, so the second save was accepted.
    EXPECT_EQ(told.size(), 1u);
}

// Each device administration dialog, opened against the simulated NVR, ended by a click on
// one of its closing buttons or by Escape: the result it closes with (-1: it stays open).
class AdminDlgCloses : public AdminDlgTest {
protected:
    struct TOpened {
        // Owns the dialog. The result function reads the same object through a plain pointer, so
        // it may be called only while this member lives.
        std::unique_ptr<CWndBase> wnd;
        std::function<int()> result;
    };
    template <class Dlg, class Setup>
    TOpened Make(std::unique_ptr<CClosing<Dlg>> dlg, Setup setup) {
        // The fields are set before the window is created, as the other fixtures do.
        setup(*dlg);
        Open(dlg.get(), WS_POPUPWINDOW | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_DLGFRAME);
        // Taken before the unique_ptr is moved from; the move changes the owner, not the address
        // of the dialog.
        CClosing<Dlg>* raw = dlg.get();
        return {std::move(dlg), [raw] { return raw->closedWith; }};
    }
    TOpened OpenNamed(const std::string& which) {
        const uint8_t nvr = uint8_t(ins);
        if (which == "replace")
            return Make(std::make_unique<CClosing<CAddDevReplaceDlg>>(Manager()),
                        [nvr](CAddDevReplaceDlg& d) { d.m_byInsId = nvr; });
        if (which == "onvif")
            return Make(std::make_unique<CClosing<CConOnvifDevInfo>>(Manager()),
                        [nvr](CConOnvifDevInfo& d) { d.m_byInsId = nvr; });
        if (which == "alias")
            return Make(std::make_unique<CClosing<CDlgChnAlias>>(Manager()), [nvr](CDlgChnAlias& d) {
                d.m_strOrgAlias = "01 Entrance";
                d.m_byDevId = 1;
                d.m_byInsId = nvr;
            });
        if (which == "default password")
            return Make(std::make_unique<CClosing<CDlgDefaultPasswordTips>>(
                            []() -> std::optional<std::string> { return std::string("10.1.1.9"); }),
                        [nvr](CDlgDefaultPasswordTips& d) { d.m_byInsId = nvr; });
        if (which == "rtsp")
            return Make(std::make_unique<CClosing<CRtspPwdDlg>>(Manager()), [nvr](CRtspPwdDlg& d) {
                d.m_byInsId = nvr;
                d.m_bPwdMode = TRUE;
            });
        if (which == "register ip")
            return Make(std::make_unique<CClosing<CSetDvsRegIpDlg>>(Manager()),
                        [nvr](CSetDvsRegIpDlg& d) { d.m_byNvrInsId = nvr; });
        // Reached for any name not matched above, so a misspelt name in the table would open this
        // window without complaint.
        const uint16_t i = ins;
        auto gb = std::make_unique<CClosing<CZIDirOzoviRavidiViv>>([i]() -> INVRDisp* {
            IManagerDisp* m = NcLibGetManagerDisp(i);
            return m ? m->GetNVRDisp() : nullptr;
        });
        return Make(std::move(gb), [nvr](CZIDirOzoviRavidiViv& d) {
            // TOpened owns the object, so the window must not delete itself when it ends.
            d.m_bDeleteSelf = false;
            d.m_byNvrIndex = nvr;
        });
    }
};

TEST_F(AdminDlgCloses, EachDialogEndsByItsButtonsAndByEscapeWithItsOwnResult) {
    // A null button name stands for the Escape key and must not be passed on to Click.
    constexpr const char* kEscape = nullptr;
    const struct {
        const char* dialog;
        const char* button;  // kEscape: the key
        int result;
    } cases[] = {
        {"replace", "CANCEL", int(CAddDevReplaceDlg::RESULT_CANCEL)},
        {"replace", kEscape, int(CAddDevReplaceDlg::RESULT_CANCEL)},
        {"onvif", "close", int(CConOnvifDevInfo::RESULT_CANCEL)},
        {"onvif", "idcancel_onvif", int(CConOnvifDevInfo::RESULT_CANCEL)},
        {"alias", "IDCANCEL", 0},
        {"alias", "closebtn", 0},
        {"alias", kEscape, 1},
        {"default password", "Btn_DefaultPasswordOK", int(CDlgDefaultPasswordTips::RESULT_CHANGE)},
        {"default password", "Btn_DefaultPasswordCancel", int(CDlgDefaultPasswordTips::RESULT_DECLINE)},
        {"default password", "Btn_DefaultPasswordClose", int(CDlgDefaultPasswordTips::RESULT_DECLINE)},
        {"default password", kEscape, -1},  // only its buttons end the prompt
        {"rtsp", kEscape, int(CRtspPwdDlg::RESULT_CANCEL)},
        {"register ip", "IDCANCEL_SetRegIp", int(CSetDvsRegIpDlg::RESULT_CANCEL)},
        {"register ip", kEscape, int(CSetDvsRegIpDlg::RESULT_CANCEL)},
        {"gb attributes", "zaridezu_expand_closebtn", 1},
        {"gb attributes", "zaridezu_expand_back_btn", 1},
        {"gb attributes", kEscape, 1},
    };
    for (const auto& c : cases) {
        const std::string what = std::string(c.dialog) + " / " + (c.button ? c.button : "Escape");
        TOpened d = OpenNamed(c.dialog);
        // Also stops the test when the opening failed, because the check inside Open ends only
        // that function.
        ASSERT_TRUE(::IsWindow(h)) << what;
        if (c.button) {
            ASSERT_TRUE(ua::Click(h, c.button)) << what;
        } else {
            ::SetForegroundWindow(h);
            // The key is not aimed at a window, so the dialog is brought to the foreground first.
            ua::PressKey(VK_ESCAPE);
        }
        // A negative result means that the dialog must survive the key.
        if (c.result < 0) {
            ua::PumpMessages();
            EXPECT_TRUE(::IsWindow(h)) << what;
            EXPECT_EQ(d.result(), -1) << what;
            ::DestroyWindow(h);
            // The window is destroyed and its messages handled before the round ends, because the
            // dialog object is deleted with d.
            ua::PumpMessages();
            continue;
        }
        // Waiting for the window's end, rather than for a result, also ensures that the object is
        // not deleted under a living window.
        ASSERT_TRUE(PumpUntil([&] { return !::IsWindow(h); })) << what;
        EXPECT_EQ(d.result(), c.result) << what;
    }
}

}  // namespace
