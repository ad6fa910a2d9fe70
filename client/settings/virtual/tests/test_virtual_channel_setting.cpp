#include <cstring>

#include "client/settings/virtual/screen_style.h"
#include "client/settings/virtual/tests/golden.h"
#include "client/settings/virtual/tests/virtual_test_env.h"
#include "compat/win32/win32_automation.h"

using namespace vctest;

namespace {

// A mosaic record of style 34 with devices 1 to 4 on its panes, as the NVR would hold it.
std::vector<uint8_t> RowOfFourRecord() {
    std::vector<uint8_t> r =
        Hex("19 0004 8007 3804 2200"
            " 0100000000000000 0200000000000000 0300000000000000 0400000000000000");
    r.resize(202, 0);
    return r;
}

CScreenStyleUI* Pane(HWND wnd, int i) {
    return dynamic_cast<CScreenStyleUI*>(ua::FindControl(wnd, ("id_" + std::to_string(i)).c_str()));
}

}  // namespace

TEST_F(VirtualChannelTest, ARowOfFourPlacedByTheOperatorIsWrittenAsTheMosaicRecord) {
    Open();
    Click("CHK_VirtualSetting");
    Click("Button_Style_HOR_FOUR");
    for (int i = 1; i <= 4; ++i) EXPECT_TRUE(ua::IsVisible(Wnd(), ("id_" + std::to_string(i)).c_str())) << i;
    EXPECT_FALSE(ua::IsVisible(Wnd(), "id_5"));
    for (int i = 1; i <= 4; ++i) Place(i, i - 1);
    EXPECT_EQ(ua::GetText(Wnd(), "id_1"), "cam-1");
    // The state word 0 marks a device offline.
    EXPECT_EQ(ua::GetText(Wnd(), "id_4"), std::string("cam-4(") + LangStr(10201) + ")");
    Answer({6, 7});  // switch on: yes; restart: no
    Click("Button_OK");
    ASSERT_EQ(m_nvr.writes.size(), 1u);
    EXPECT_EQ(m_nvr.writes[0].kind, 1);
    // 30 frames, 1 Mbit/s and 704 x 400 are the window's first choices.
    std::vector<uint8_t> want =
        Hex("1e 0004 c002 9001 2200"
            " 0100000000000000 0200000000000000 0300000000000000 0400000000000000");
    want.resize(202, 0);
    EXPECT_EQ(m_nvr.writes[0].data, want);
    // Switched on at the NVR: byte 2 of the status word is 1, then the restart is offered.
    ASSERT_EQ(m_nvr.onvifWrites.size(), 1u);
    EXPECT_EQ(m_nvr.onvifWrites[0], (std::vector<uint8_t>{1, 1, 1, 0}));
    EXPECT_EQ(Boxes(), (std::vector<int>{11737, 9356}));
    EXPECT_EQ(m_nvr.reboots, 0);
    EXPECT_TRUE(m_pWnd->WasOn());
}

TEST_F(VirtualChannelTest, AStoredMosaicShowsItsStyleAndSources) {
    m_nvr.kind = 1;
    m_nvr.cfg = RowOfFourRecord();
    Open();
    EXPECT_TRUE(dynamic_cast<CCheckButtonUI*>(ua::FindControl(Wnd(), "CHK_VirtualSetting"))->GetCheck());
    EXPECT_TRUE(ua::IsSelected(Wnd(), "Radio_CustomMosaic"));
    EXPECT_TRUE(ua::IsSelected(Wnd(), "Button_Style_HOR_FOUR"));
    for (int i = 1; i <= 4; ++i) {
        ASSERT_TRUE(Pane(Wnd(), i));
        EXPECT_EQ(Pane(Wnd(), i)->GetSource(), uint32_t(1 << 16 | i << 8)) << i;
        EXPECT_EQ(Pane(Wnd(), i)->GetTag(), UINT_PTR(i - 1)) << i;
    }
    EXPECT_TRUE(m_pWnd->WasOn());
    EXPECT_EQ(ua::GetText(Wnd(), "Edit_EncodeBitRate"), "1024");
}

TEST_F(VirtualChannelTest, TheSaveChecksStopBeforeAnythingIsWritten) {
    struct TCase {
        const char* what;
        std::vector<TPuResItem> res;  // the NVR's channels
        int placed;                   // panes given a channel by the operator
        int message;
    } const cases[] = {
        {"a visible pane without a source", {}, 3, 11733},
        {"mixed resolutions",
         {Res(1, 0, 704, 576), Res(2, 0, 704, 576), Res(3, 0, 1280, 720), Res(4, 0, 704, 576)},
         4,
         11734},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        m_nvr = TFakeNvr{};
        m_nvr.res = c.res.empty() ? std::vector<TPuResItem>{Res(1, 0, 704, 576), Res(2, 0, 704, 576),
                                                            Res(3, 0, 704, 576), Res(4, 0, 704, 576)}
                                  : c.res;
        m_boxNumbers.clear();
        Open();
        Click("CHK_VirtualSetting");
        Click("Button_Style_HOR_FOUR");
        for (int i = 1; i <= c.placed; ++i) Place(i, i - 1);
        Click("Button_OK");
        EXPECT_TRUE(m_nvr.writes.empty());
        EXPECT_EQ(Boxes(), (std::vector<int>{c.message}));
        ::DestroyWindow(Wnd());
        ua::PumpMessages();
        m_nvr.writes.clear();
    }
}

TEST_F(VirtualChannelTest, AStoredSourceTheNvrNoLongerListsStopsTheSave) {
    m_nvr.kind = 1;
    m_nvr.cfg = RowOfFourRecord();
    m_nvr.res.resize(3);  // device 4 is gone: its pane's tag is out of range
    Open();
    Click("Button_OK");
    EXPECT_TRUE(m_nvr.writes.empty());
    EXPECT_EQ(Boxes(), (std::vector<int>{11733}));
}

TEST_F(VirtualChannelTest, ADeclinedSwitchLeavesTheNvrAndTheFlagAsTheyWere) {
    Open();
    Click("CHK_VirtualSetting");
    Click("Radio_ZeroEncode");
    Answer({7});
    Click("Button_OK");
    ASSERT_EQ(m_nvr.writes.size(), 1u);
    EXPECT_EQ(m_nvr.writes[0].kind, 2);
    EXPECT_EQ(Boxes(), (std::vector<int>{11737, 11738}));
    EXPECT_TRUE(m_nvr.onvifWrites.empty());
    EXPECT_FALSE(m_pWnd->WasOn());
    // Asked again on the next save, since the NVR's switch is still off.
    m_boxNumbers.clear();
    Answer({6, 7});
    Click("Button_OK");
    EXPECT_EQ(m_nvr.writes.size(), 1u);  // the same zero-encode record is not sent again
    EXPECT_EQ(Boxes(), (std::vector<int>{11737, 9356}));
    EXPECT_TRUE(m_pWnd->WasOn());
}

TEST_F(VirtualChannelTest, AFailedSwitchWriteIsReportedAndNoRestartOffered) {
    m_nvr.onvifSetResult = 10;
    Open();
    Click("CHK_VirtualSetting");
    Click("Radio_ZeroEncode");
    Click("Button_OK");
    ASSERT_EQ(m_boxes.size(), 2u);
    EXPECT_EQ(m_boxes[1], "error 10");
    EXPECT_FALSE(m_pWnd->WasOn());
    EXPECT_EQ(m_nvr.reboots, 0);
}

TEST_F(VirtualChannelTest, AMosaicRecordOfAnotherLengthIsNotReadButANewMosaicCanBeBuilt) {
    m_nvr.kind = 1;
    m_nvr.cfg = RowOfFourRecord();
    m_nvr.cfg.resize(201);
    Open();
    // The channel is on, its mosaic empty.
    EXPECT_TRUE(dynamic_cast<CCheckButtonUI*>(ua::FindControl(Wnd(), "CHK_VirtualSetting"))->GetCheck());
    EXPECT_TRUE(ua::IsSelected(Wnd(), "Radio_CustomMosaic"));
    EXPECT_TRUE(m_pWnd->WasOn());
    EXPECT_EQ(m_pWnd->LastKind(), 1);
    ASSERT_TRUE(Pane(Wnd(), 1));
    EXPECT_EQ(Pane(Wnd(), 1)->GetSource(), 255u) << "nothing of the record was taken";
    // The device list is there: the operator builds a row of two and saves it.
    Click("Button_Style_Hor_2");
    Place(1, 0);
    Place(2, 1);
    EXPECT_EQ(ua::GetText(Wnd(), "id_2"), "cam-2");
    Click("Button_OK");
    ASSERT_EQ(m_nvr.writes.size(), 1u);
    EXPECT_EQ(m_nvr.writes[0].kind, 1);
    EXPECT_EQ(m_nvr.writes[0].data.size(), 202u);
}

TEST_F(VirtualChannelTest, TheFiveSixAndEightPaneRowsNeedTheNvrsRegistrationFlag) {
    for (bool flag : {false, true}) {
        m_env.regFlag16 = [flag] { return flag; };
        Open();
        for (const char* style : {"Button_Style_HOR_FIVE", "Button_Style_HOR_SIX", "Button_Style_HOR_EIGHT"})
            EXPECT_EQ(ua::IsVisible(Wnd(), style), flag) << style << " with the flag " << flag;
        EXPECT_TRUE(ua::IsVisible(Wnd(), "Button_Style_HOR_FOUR"));
        ::DestroyWindow(Wnd());
        ua::PumpMessages();
    }
}

TEST_F(VirtualChannelTest, APictureInPictureChannelIsShownAndEndedOnlyWhenTheOperatorAgrees) {
    m_nvr.kind = 3;
    m_nvr.cfg.assign(429, 7);
    Open();
    EXPECT_TRUE(ua::IsVisible(Wnd(), "Label_PipPresent"));
    Answer({7});
    Click("Button_OK");
    EXPECT_TRUE(m_nvr.writes.empty());
    EXPECT_EQ(Boxes(), (std::vector<int>{11741}));
    Answer({6});
    Click("Button_OK");
    ASSERT_EQ(m_nvr.writes.size(), 1u);
    EXPECT_EQ(m_nvr.writes[0].kind, 0);
}

TEST_F(VirtualChannelTest, ZeroEncodeEditsAreLimitedAtEveryKeystroke) {
    // The zero-encode parameters are edited on the picture-in-picture models, whose virtual
    // channel is zero encode only.
    m_nvr.pip = true;
    Open();
    Click("CHK_VirtualSetting");
    EXPECT_EQ(Boxes(), (std::vector<int>{11749}));
    EXPECT_EQ(m_pWnd->Kind(), 2);
    // The options show the zero encoding the window edits, not the mosaic.
    EXPECT_TRUE(dynamic_cast<COptionUI*>(ua::FindControl(Wnd(), "Radio_ZeroEncode"))->IsSelected());
    EXPECT_FALSE(dynamic_cast<COptionUI*>(ua::FindControl(Wnd(), "Radio_CustomMosaic"))->IsSelected());
    // "15" and a typed 0 make 150, beyond the 60 allowed: the field holds 60 at once.
    Click("Edit_MaximumDelay");
    ua::PressKey(VK_END);
    ua::TypeText("0");
    EXPECT_EQ(ua::GetText(Wnd(), "Edit_MaximumDelay"), "60");
    Click("Button_OK");
    ASSERT_EQ(m_nvr.writes.size(), 1u);
    EXPECT_EQ(Boxes(), (std::vector<int>{11749}));  // no switch prompts on these models
    std::vector<uint8_t> want = Hex("1e 0004 c002 9001 00 96 0004 3c");
    want.resize(72, 0);
    EXPECT_EQ(m_nvr.writes[0].data, want);
}

TEST_F(VirtualChannelTest, TheEditorGetsTheSourcesOfThePanesAfterTheSave) {
    m_nvr.kind = 1;
    m_nvr.cfg = RowOfFourRecord();
    Open();
    Click("Btn_HD");
    Click("Button_Mosaic");
    ASSERT_EQ(m_nvr.writes.size(), 1u);
    // The preset's picture, frame rate and bit rate are what is written.
    EXPECT_EQ(std::vector<uint8_t>(m_nvr.writes[0].data.begin(), m_nvr.writes[0].data.begin() + 9),
              Hex("0c 0002 0005 d002 2200"));
    EXPECT_TRUE(m_boxNumbers.empty());  // no prompts on the way to the editor
    ASSERT_TRUE(m_editorRun);
    EXPECT_EQ(m_editorType, 34);
    EXPECT_EQ(m_editorW, 1280);
    EXPECT_EQ(m_editorH, 720);
    ASSERT_EQ(m_editorSources.size(), 4u);
    for (uint32_t i = 0; i < 4; ++i) {
        EXPECT_EQ(m_editorSources[i].dwKey, (i + 1) << 24 | 1u << 16 | (i + 1) << 8);
        EXPECT_EQ(m_editorSources[i].wWidth, 704);
    }
}

TEST_F(VirtualChannelTest, ChoosingAStyleClearsEverySourceAndAnAssignedChannelMoves) {
    m_nvr.kind = 1;
    m_nvr.cfg = RowOfFourRecord();
    Open();
    Place(1, 1);  // channel of device 2 moves from pane 2 to pane 1
    EXPECT_EQ(Pane(Wnd(), 1)->GetTag(), UINT_PTR(1));
    EXPECT_EQ(Pane(Wnd(), 2)->GetTag(), UINT_PTR(255));
    EXPECT_EQ(ua::GetText(Wnd(), "id_2"), "");
    Click("Button_Style_HOR_FOUR");
    for (int i = 1; i <= 4; ++i) EXPECT_EQ(Pane(Wnd(), i)->GetSource(), 255u) << i;
    EXPECT_EQ(m_pWnd->Mosaic().abySource[0][kSourceDevAt], 0);
}

TEST_F(VirtualChannelTest, AnUnchangedStoredMosaicIsWrittenAgainAndTheEditorTakesTheReplysPreview) {
    // Reopened on a mosaic the NVR holds: "Button_OK" and "Button_Mosaic" each send it again,
    // and the editor's preview is the flag of the NVR's reply, whatever the status word says.
    struct TCase {
        const char* name;
        uint8_t previewFlag, switchByte;
        bool preview;
    };
    const TCase cases[] = {
        {"reply with preview, switch off", 1, 2, true},
        {"reply without preview, switch on", 0, 1, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        m_nvr.kind = 1;
        m_nvr.cfg = RowOfFourRecord();
        m_nvr.previewFlag = c.previewFlag;
        m_nvr.onvif[2] = c.switchByte;
        m_editorRun = false;
        Open();
        Click("Button_OK");
        ASSERT_EQ(m_nvr.writes.size(), 1u);
        EXPECT_EQ(m_nvr.writes[0].kind, 1);
        Click("Button_Mosaic");
        ASSERT_EQ(m_nvr.writes.size(), 2u);
        EXPECT_EQ(m_nvr.writes[1].kind, 1);
        ASSERT_TRUE(m_editorRun);
        EXPECT_EQ(m_editorPreview, c.preview);
        ::DestroyWindow(Wnd());
        ua::PumpMessages();
        m_nvr.writes.clear();
    }
}

namespace {

uint32_t PixelOf(HWND hwnd, int x, int y) {
    corvane::win32::SurfaceLock s;
    if (!corvane::win32::LockWindowSurface(hwnd, &s)) return 0;
    const uint32_t c = x >= 0 && y >= 0 && x < s.width && y < s.height ? s.pixels[y * s.pitch + x] : 0;
    corvane::win32::UnlockWindowSurface(hwnd, false);
    return c & 0xFFFFFF;
}

}  // namespace

// A pane given round corners has its border drawn round: the corner pixel stays clear where a
// square border would cover it; the straight part of the edge is drawn either way.
TEST_F(VirtualChannelTest, APaneWithRoundCornersHasItsBorderDrawnRound) {
    Open();
    Click("CHK_VirtualSetting");
    Click("Button_Style_HOR_FOUR");
    CScreenStyleUI* pane = Pane(Wnd(), 1);
    ASSERT_NE(pane, nullptr);
    const RECT r = pane->GetPos();
    ::UpdateWindow(Wnd());
    ua::PumpMessages();
    const uint32_t squareCorner = PixelOf(Wnd(), r.left, r.top);
    const uint32_t edge = PixelOf(Wnd(), (r.left + r.right) / 2, r.top);
    EXPECT_EQ(squareCorner, edge);
    pane->SetBorderRound(SIZE{12, 12});
    pane->Invalidate();
    ua::PumpMessages();
    EXPECT_NE(PixelOf(Wnd(), r.left, r.top), edge);
    EXPECT_EQ(PixelOf(Wnd(), (r.left + r.right) / 2, r.top), edge);
}

// With its colour adjustment on, a round border is drawn lighter (the kit's adjustment with
// hue 100, saturation 100, lightness 180): grey 0xAAAAAA becomes 0xEEEEEE, the focus blue
// 0x2AA1D3 0xD5F6D4. A square border follows the process-wide adjustment instead.
TEST_F(VirtualChannelTest, RoundBordersWithColourAdjustmentAreDrawnLighter) {
    Open();
    Click("CHK_VirtualSetting");
    Click("Button_Style_HOR_FOUR");
    CScreenStyleUI* focused = Pane(Wnd(), 1);
    CScreenStyleUI* other = Pane(Wnd(), 2);
    ASSERT_NE(focused, nullptr);
    ASSERT_NE(other, nullptr);
    ASSERT_TRUE(ua::Click(Wnd(), focused));
    ua::PumpMessages();
    auto edgeOf = [&](CScreenStyleUI* pane) {
        ::UpdateWindow(Wnd());
        ua::PumpMessages();
        const RECT r = pane->GetPos();
        return PixelOf(Wnd(), (r.left + r.right) / 2, r.top);
    };
    EXPECT_EQ(edgeOf(focused), 0x2AA1D3u);
    EXPECT_EQ(edgeOf(other), 0xAAAAAAu);
    for (CScreenStyleUI* pane : {focused, other}) {
        pane->SetBorderRound(SIZE{12, 12});
        pane->SetAttribute("colorhsl", "true");
    }
    EXPECT_EQ(edgeOf(focused), 0xD5F6D4u);
    EXPECT_EQ(edgeOf(other), 0xEEEEEEu);
    for (CScreenStyleUI* pane : {focused, other}) pane->SetBorderRound(SIZE{0, 0});
    EXPECT_EQ(edgeOf(other), 0xAAAAAAu);
    CPaintManagerUI::SetHSL(true, 180, 100, 50);
    other->Invalidate();
    EXPECT_EQ(edgeOf(other), 0x555555u);
    CPaintManagerUI::SetHSL(false, 180, 100, 100);
}
