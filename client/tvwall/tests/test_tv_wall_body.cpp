// The TV-wall body headless: a scheme's panes placed from the cache's geometry or on the
// default grid, their labels and buttons, the remote-login blinking, the save results and the
// cleared body.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "client/tvwall/tv_wall_auto_size_label.h"
#include "client/tvwall/tests/fake_tv_wall_body.h"
#include "client/tvwall/tv_wall_body.h"
#include "client/tvwall/tv_wall_pane_decor.h"
#include "client/uikit/tests/uikit_test_support.h"
#include "compat/win32/win32_automation.h"

namespace {

using tvwalltest::BodyWnd;
using tvwalltest::FakeEnv;
using tvwalltest::kNvr;

class TvWallBody : public uikittest::UikitTest {
protected:
    void SetUp() override {
        UikitTest::SetUp();
        CPaintManagerUI::SetResourcePath(TVWALL_SKIN_DIR "/");
        env_.enc = {{1 * 256 + 0, "gate"}, {1 * 256 + 1, "yard"}, {2 * 256 + 0, "hall"}, {4 * 256 + 0, "roof"}};
        env_.dec = {{200 * 256 + 0, "tv-a"}, {200 * 256 + 1, "tv-b"}, {200 * 256 + 2, "tv-c"}, {200 * 256 + 3, "tv-d"}};
        wnd_ = std::make_unique<BodyWnd>(&env_, 9);
        ASSERT_TRUE(wnd_->Open(0, 0, 1200, 800));
        body_ = static_cast<CTVWallBodyUI*>(wnd_->m_PaintManager.FindControl("TvwallBody"));
        ASSERT_NE(body_, nullptr);
        ASSERT_EQ(body_->GetCount(), 10);
    }
    void TearDown() override {
        wnd_.reset();
        UikitTest::TearDown();
    }
    CControlUI* Sub(int pane, const char* name) {
        return wnd_->m_PaintManager.FindSubControlByName(body_->GetItemAt(pane), name);
    }
    std::string Enc(int pane) {
        return static_cast<CTVWallAutoSizeLabelUI*>(Sub(pane, "AutoSizeLabelEnc"))->GetLabelText();
    }
    FakeEnv env_;
    std::unique_ptr<BodyWnd> wnd_;
    CTVWallBodyUI* body_ = nullptr;
};

TEST_F(TvWallBody, StoredGeometryIsKeptAndABrokenOneGivesTheGridOnlyForSquareCounts) {
    env_.Pane(0, 0, 1, 0, 200, 0, {10, 20, 300, 200});
    env_.Pane(0, 1, 1, 1, 200, 1, {400, 20, 300, 200});
    body_->ShowScheme(kNvr, 0, false);
    ASSERT_EQ(body_->PaneCount(), 2);
    const RECT r = body_->GetPos();
    const RECT p = body_->GetItemAt(1)->GetPos();
    EXPECT_EQ(p.left - r.left, 400);
    EXPECT_EQ(p.top - r.top, 20);
    EXPECT_EQ(p.right - p.left, 300);
    EXPECT_EQ(p.bottom - p.top, 200);
    EXPECT_TRUE(body_->GetItemAt(1)->IsVisible());
    EXPECT_FALSE(body_->GetItemAt(2)->IsVisible());
    EXPECT_FALSE(body_->EmptyTip()->IsVisible());
    EXPECT_TRUE(env_.saved.empty());

    // Four panes, one of them with no geometry: the 2 x 2 grid from (5, 5), scheme changed.
    for (int i = 0; i < 4; ++i) env_.Pane(1, i, 1, 0, 200, uint8_t(i), {uint16_t(10 + i), 10, 100, 100});
    std::memset(env_.Geo(1, 2), 0, 8);
    body_->ShowScheme(kNvr, 1, false);
    const int w = std::min(555, int(r.right - r.left - 2) / 2);
    EXPECT_EQ(env_.Geo(1, 0)[0], 5);
    EXPECT_EQ(env_.Geo(1, 0)[1], 5);
    EXPECT_EQ(env_.Geo(1, 1)[0], 5 + w);
    EXPECT_EQ(env_.Geo(1, 3)[2], w - 1);
    ASSERT_EQ(env_.saved.size(), 1u);
    EXPECT_EQ(env_.saved[0], std::make_pair(true, 1));

    // Three panes past the canvas are left where they stand.
    for (int i = 0; i < 3; ++i) env_.Pane(2, i, 1, 0, 200, uint8_t(i), {1900, 0, 200, 100});
    body_->ShowScheme(kNvr, 2, false);
    EXPECT_EQ(env_.Geo(2, 0)[0], 1900);
    EXPECT_EQ(env_.saved.size(), 1u);
}

TEST(TvWallGrid, CellsFollowTheAreaWithinTheirBounds) {
    struct Case {
        int k, w, h, m;
        uint16_t x, y, width, height;
    } cases[] = {
        {2, 1000, 800, 1, 5 + 499, 5, 498, 374},  // (1000 - 2) / 2 = 499, height capped at 375
        {2, 300, 200, 1, 5 + 186, 5, 185, 125},   // 149 -> 186, 99 -> 126
        {3, 2000, 1200, 4, 5 + 555, 5 + 375, 554, 374},
        {1, 400, 200, 0, 5, 5, 397, 197},
    };
    for (const Case& c : cases) {
        uint16_t g[4];
        TvWallGridCell(c.k, c.w, c.h, c.m, g);
        EXPECT_EQ(g[0], c.x) << c.k << " " << c.w;
        EXPECT_EQ(g[1], c.y) << c.k << " " << c.w;
        EXPECT_EQ(g[2], c.width) << c.k << " " << c.w;
        EXPECT_EQ(g[3], c.height) << c.k << " " << c.w;
    }
}

TEST_F(TvWallBody, LabelsAndButtonsOfLocalAndRemoteSources) {
    env_.Pane(0, 0, 1, 1, 200, 0, {10, 10, 300, 200});
    env_.Pane(0, 1, 9, 0, 200, 1, {400, 10, 300, 200});  // a camera of another NVR
    env_.Pane(0, 2, 2, 0, 0, 0, {10, 300, 300, 200});    // no output
    TNcTvWallTables& t = env_.schemes[0];
    env_.RemotePane(0, 1, 0, "far", "cam");
    t.abyStyle[42 + 14] = 1;  // pane 0 shows the sub stream
    body_->ShowScheme(kNvr, 0, false);
    const std::string sub = CPaintManagerUI::GetLangString(64) ? CPaintManagerUI::GetLangString(64) : "";
    EXPECT_EQ(Enc(0), "yard-" + sub);
    EXPECT_EQ(static_cast<CTVWallAutoSizeLabelUI*>(Sub(0, "AutoSizeLabelDec"))->GetLabelText(), "tv-a");
    EXPECT_EQ(std::string(Sub(0, "TvPaneSn")->GetText().GetData()), "TV-1");
    EXPECT_TRUE(Sub(0, "EncClose")->IsVisible());
    EXPECT_TRUE(Sub(0, "TvChnRoll")->IsEnabled());
    EXPECT_TRUE(Sub(0, "TvChnPlayback")->IsEnabled());
    EXPECT_EQ(Enc(1).rfind("far-cam-", 0), 0u);
    EXPECT_FALSE(Sub(1, "TvChnRoll")->IsEnabled());
    EXPECT_FALSE(Sub(1, "TvChnPlayback")->IsEnabled());
    EXPECT_EQ(body_->Item(1)->nRemote, 1);
    EXPECT_FALSE(Sub(2, "TvChnPlayback")->IsEnabled());  // no output found
    EXPECT_FALSE(Sub(2, "DecClose")->IsVisible());

    // A remote NVR name filling its 33 bytes and ending on the first byte of a two-byte
    // character: the label drops that half instead of showing a broken character.
    char* far = reinterpret_cast<char*>(t.abyDetail + 64 + 143 + 76);
    std::memset(far, 'N', 32);
    far[32] = char(0xB0);
    body_->ShowScheme(kNvr, 0, true);
    EXPECT_EQ(Enc(1).rfind(std::string(32, 'N') + "-cam-", 0), 0u);

    // A scheme that is not the running one offers neither roll nor playback.
    env_.current = 5;
    body_->ShowScheme(kNvr, 0, true);
    EXPECT_FALSE(Sub(0, "TvChnRoll")->IsEnabled());
    EXPECT_FALSE(Sub(0, "TvChnPlayback")->IsEnabled());

    // Cleared: every pane hidden, the tip shown.
    body_->ClearScheme();
    EXPECT_EQ(body_->PaneCount(), 0);
    EXPECT_EQ(body_->Nvr(), CTVWallBodyUI::kNoNvr);
    for (int i = 0; i < 9; ++i) EXPECT_FALSE(body_->GetItemAt(i)->IsVisible());
    EXPECT_TRUE(body_->EmptyTip()->IsVisible());
}

TEST_F(TvWallBody, ARefusedRemoteLoginBlinksThePanesOfThatNvrUntilItSucceeds) {
    env_.Pane(0, 0, 9, 0, 200, 0, {10, 10, 300, 200});
    env_.Pane(0, 1, 1, 0, 200, 1, {400, 10, 300, 200});
    const uint32_t address = 0x0A00000A;
    env_.RemotePane(0, 0, address, "far", "cam");
    body_->ShowScheme(kNvr, 0, false);

    // A pane of a local camera on a label holding the remote NVR's name: not that NVR's pane.
    env_.enc[1 * 256 + 0] = "far gate";
    body_->ShowScheme(kNvr, 0, true);
    body_->OnRemoteLoginStatus(0x01010101, (uint32_t(kNvr) << 16) | 48006);  // no pane shows that address
    EXPECT_FALSE(body_->BlinkRunning());
    body_->OnRemoteLoginStatus(address, (uint32_t(kNvr + 1) << 16) | 48006);  // another NVR's report
    EXPECT_FALSE(body_->BlinkRunning());
    body_->OnRemoteLoginStatus(address, (uint32_t(kNvr) << 16) | 48006);
    ASSERT_TRUE(body_->BlinkRunning());
    EXPECT_TRUE(Sub(0, "ErrText")->IsVisible());
    EXPECT_EQ(std::string(Sub(0, "ErrText")->GetText().GetData()), "error 48006");
    EXPECT_FALSE(Sub(1, "ErrText")->IsVisible());
    std::vector<DWORD> colours;
    for (int i = 0; i < 3; ++i) {
        corvane::win32::AdvanceTestClock(CTVWallBodyUI::kBlinkMs);
        uikittest::ua::PumpMessages();
        colours.push_back(body_->GetItemAt(0)->GetBorderColor());
    }
    EXPECT_EQ(colours,
              (std::vector<DWORD>{CTVWallBodyUI::kBlinkGreen, CTVWallBodyUI::kBlinkRed, CTVWallBodyUI::kBlinkGreen}));
    EXPECT_EQ(body_->GetItemAt(1)->GetBorderColor(), CTVWallBodyUI::kBorderNormal);

    body_->OnRemoteLoginStatus(address, uint32_t(kNvr) << 16);
    EXPECT_FALSE(Sub(0, "ErrText")->IsVisible());
    corvane::win32::AdvanceTestClock(CTVWallBodyUI::kBlinkMs);
    uikittest::ua::PumpMessages();
    EXPECT_FALSE(body_->BlinkRunning());
    EXPECT_EQ(body_->GetItemAt(0)->GetBorderColor(), CTVWallBodyUI::kBorderNormal);
}

TEST_F(TvWallBody, SaveResultsCommitOrPutBackTheShownNvrsScheme) {
    env_.Pane(3, 0, 1, 0, 200, 0, {10, 10, 300, 200});
    body_->ShowScheme(kNvr, 3, false);
    const WPARAM ok = WPARAM(kNvr) << 16, failed = (WPARAM(kNvr) << 16) | 10;
    body_->OnSchemeSaveResult(ok, 4);
    EXPECT_EQ(env_.commits, std::vector<uint32_t>{4});
    EXPECT_TRUE(env_.boxes.empty());  // a scheme the NVR took needs no box: the wall shows it
    body_->OnSchemeSaveResult((WPARAM(7) << 16) | 10, (55309 << 16) | 4);  // another NVR
    EXPECT_TRUE(env_.reverts.empty());
    EXPECT_TRUE(env_.boxes.empty());

    // Put back: the cache's saved state shows again, and the NVR's error text.
    std::memset(env_.Geo(3, 0), 0, 8);
    env_.Pane(3, 1, 1, 1, 200, 1, {400, 10, 300, 200});
    body_->OnSchemeSaveResult(failed, (55309 << 16) | 4);
    EXPECT_EQ(env_.reverts, std::vector<uint32_t>{4});
    EXPECT_EQ(body_->PaneCount(), 2);
    EXPECT_EQ(env_.boxes, std::vector<std::string>{"error 55309"});
    // Failed put-back: only the box.
    env_.revertOk = false;
    body_->OnSchemeSaveResult(failed, (55309 << 16) | 4);
    EXPECT_EQ(env_.boxes.size(), 2u);
    body_->OnSchemeSaveResult((WPARAM(kNvr) << 16) | 3, 4);  // other results: nothing
    EXPECT_EQ(env_.reverts.size(), 2u);
    EXPECT_EQ(env_.commits.size(), 1u);
}

TEST_F(TvWallBody, ShowingRefusesBadNumbersTooFewPanesAndTheShownSchemeUnlessForced) {
    for (int i = 0; i < 11; ++i) env_.Pane(4, i, 1, 0, 200, 0, {10, 10, 100, 100});
    body_->ShowScheme(kNvr, 4, false);  // 11 panes, the body has 10 children
    EXPECT_EQ(body_->PaneCount(), 0);
    env_.Pane(5, 0, 1, 0, 200, 0, {10, 10, 100, 100});
    for (auto [nvr, scheme] : {std::pair<uint16_t, int>{0, 5}, {0x1FF, 5}, {129, 5}, {kNvr, 16}, {kNvr, -1}}) {
        body_->ShowScheme(nvr, scheme, true);
        EXPECT_EQ(body_->PaneCount(), 0) << nvr << " " << scheme;
    }
    body_->ShowScheme(kNvr, 5, false);
    ASSERT_EQ(body_->PaneCount(), 1);
    env_.Pane(5, 1, 1, 1, 200, 1, {200, 10, 100, 100});
    body_->ShowScheme(kNvr, 5, false);
    EXPECT_EQ(body_->PaneCount(), 1);
    body_->ShowScheme(kNvr, 5, true);
    EXPECT_EQ(body_->PaneCount(), 2);
    int index = -1;
    EXPECT_TRUE(body_->FindPaneIndex(body_->GetItemAt(1), &index));
    EXPECT_EQ(index, 1);
    EXPECT_FALSE(body_->FindPaneIndex(body_->GetItemAt(2), &index));
}

TEST_F(TvWallBody, SquareLayoutsKeepTheFirstPanesAndAddedPanesStartEmptyAtTheTopLeft) {
    for (int i = 0; i < 4; ++i)
        env_.Pane(6, i, 1, uint8_t(i % 2), 200, uint8_t(i), {uint16_t(10 + 300 * i), 10, 250, 150});
    body_->ShowScheme(kNvr, 6, false);
    const std::string first = Enc(0);
    body_->SetLayoutStyle(5);  // not a square
    EXPECT_EQ(body_->PaneCount(), 4);
    body_->SetLayoutStyle(9);
    ASSERT_EQ(body_->PaneCount(), 9);
    EXPECT_EQ(env_.schemes[6].abyStyle[8], 9);
    EXPECT_EQ(Enc(0), first);
    EXPECT_EQ(Enc(8), "");
    const RECT r = body_->GetPos();
    const int w = std::min(555, int(r.right - r.left - 2) / 3), h = std::min(375, int(r.bottom - r.top - 2) / 3);
    EXPECT_EQ(env_.Geo(6, 4)[0], 5 + w);
    EXPECT_EQ(env_.Geo(6, 4)[1], 5 + h);
    for (int i = 0; i < 9; ++i) EXPECT_TRUE(body_->GetItemAt(i)->IsVisible()) << i;
    EXPECT_EQ(env_.saved.back(), std::make_pair(true, 6));
    body_->SetLayoutStyle(1);
    EXPECT_EQ(body_->PaneCount(), 1);
    for (int i = 1; i < 9; ++i) EXPECT_FALSE(body_->GetItemAt(i)->IsVisible()) << i;

    // A pane added behind a stale entry starts empty at (10, 10), selected.
    env_.Pane(6, 1, 2, 0, 200, 3, {400, 10, 100, 100});
    env_.schemes[6].abyStyle[8] = 1;
    body_->AddPane();
    ASSERT_EQ(body_->PaneCount(), 2);
    EXPECT_EQ(env_.schemes[6].abyStyle[8], 2);
    EXPECT_EQ(env_.schemes[6].abyStyle[42 + 36], 0);
    EXPECT_EQ(std::vector<uint16_t>(env_.Geo(6, 1), env_.Geo(6, 1) + 4), (std::vector<uint16_t>{10, 10, 277, 187}));
    EXPECT_EQ(body_->m_pSelectedPane, body_->GetItemAt(1));
    EXPECT_EQ(std::string(Sub(1, "TvPaneSn")->GetText().GetData()), "TV-2");
    // The NVR's capacity bounds the panes.
    env_.capacity = 2;
    body_->AddPane();
    EXPECT_EQ(body_->PaneCount(), 2);
    EXPECT_EQ(env_.boxes.size(), 1u);
}

TEST_F(TvWallBody, TakingASourceOrAnOutputOffIsSentWhenTheSchemeRunsAndPutBackWhenThatFails) {
    env_.Pane(0, 0, 1, 0, 200, 0, {10, 10, 300, 200});
    env_.Pane(0, 1, 1, 1, 200, 1, {400, 10, 300, 200});
    env_.current = 0;
    body_->ShowScheme(kNvr, 0, false);
    ASSERT_TRUE(Sub(0, "TvChnRoll")->IsEnabled());
    // The wall refuses: the pane shows its camera again with its buttons.
    env_.applyOk = false;
    body_->OnPaneButtonClick(Sub(0, "EncClose"));
    EXPECT_EQ(env_.applied, std::vector<int>{0});
    EXPECT_EQ(Enc(0).rfind("gate-", 0), 0u);
    EXPECT_EQ(env_.schemes[0].abyStyle[42], 1);
    EXPECT_TRUE(Sub(0, "TvChnRoll")->IsEnabled());
    EXPECT_TRUE(env_.saved.empty());
    // Taken: the reference is empty, the label too, roll off, the scheme changed.
    env_.applyOk = true;
    body_->OnPaneButtonClick(Sub(0, "EncClose"));
    EXPECT_EQ(env_.schemes[0].abyStyle[42], 0);
    EXPECT_EQ(Enc(0), "");
    EXPECT_FALSE(Sub(0, "EncClose")->IsVisible());
    EXPECT_FALSE(Sub(0, "TvChnRoll")->IsEnabled());
    EXPECT_EQ(env_.saved.back(), std::make_pair(true, 0));
    // A scheme that does not run changes only the cache.
    env_.current = 3;
    env_.applied.clear();
    body_->OnPaneButtonClick(Sub(1, "DecClose"));
    EXPECT_TRUE(env_.applied.empty());
    EXPECT_EQ(env_.schemes[0].abyStyle[42 + 36 + 16], 0);
    EXPECT_EQ(static_cast<CTVWallAutoSizeLabelUI*>(Sub(1, "AutoSizeLabelDec"))->GetLabelText(), "");
    EXPECT_FALSE(Sub(1, "TvChnPlayback")->IsEnabled());
    EXPECT_EQ(body_->PaneIndexOf(Sub(1, "DecClose")), 1);
    EXPECT_EQ(body_->PaneIndexOf(body_->EmptyTip()), -1);
}

// The wall answers later: the edit shows meanwhile; a refusal puts the scheme back as it was
// and the panes show it again, an answer that takes it leaves the edit.
TEST_F(TvWallBody, AnEditTheWallRefusesLaterIsTakenBackWithTheAnswer) {
    for (int i = 0; i < 3; ++i)
        env_.Pane(0, i, 1, uint8_t(i % 2), 200, uint8_t(i), {uint16_t(10 + 300 * i), 10, 250, 150});
    env_.current = 0;
    env_.answerLater = true;
    body_->ShowScheme(kNvr, 0, false);
    const TNcTvWallTables before = env_.schemes[0];
    const struct {
        const char* what;
        std::function<void()> edit;
        int panesMeanwhile;
    } edits[] = {
        {"close a pane", [&] { body_->OnPaneButtonClick(Sub(1, "TvPaneClose")); }, 2},
        {"take a source off", [&] { body_->OnPaneButtonClick(Sub(0, "EncClose")); }, 3},
        {"take an output off", [&] { body_->OnPaneButtonClick(Sub(2, "DecClose")); }, 3},
    };
    for (const auto& e : edits) {
        SCOPED_TRACE(e.what);
        env_.answers.clear();
        e.edit();
        ASSERT_EQ(env_.answers.size(), 1u);
        EXPECT_EQ(body_->PaneCount(), e.panesMeanwhile);
        EXPECT_NE(std::memcmp(&before, &env_.schemes[0], sizeof before), 0) << "the edit does not show";
        env_.answers[0](false);
        EXPECT_EQ(std::memcmp(&before, &env_.schemes[0], sizeof before), 0);
        EXPECT_EQ(body_->PaneCount(), 3);
        EXPECT_EQ(Enc(0).rfind("gate-", 0), 0u);
    }
    // Taken: the closed pane stays closed.
    env_.answers.clear();
    body_->OnPaneButtonClick(Sub(1, "TvPaneClose"));
    ASSERT_EQ(env_.answers.size(), 1u);
    env_.answers[0](true);
    EXPECT_EQ(body_->PaneCount(), 2);
    EXPECT_EQ(env_.schemes[0].abyStyle[8], 2);
}

TEST_F(TvWallBody, AClosedPaneLeavesTheSchemeAndThePanesAfterItMoveUp) {
    for (int i = 0; i < 3; ++i)
        env_.Pane(0, i, 1, uint8_t(i % 2), 200, uint8_t(i), {uint16_t(10 + 300 * i), 10, 250, 150});
    env_.current = 0;
    body_->ShowScheme(kNvr, 0, false);
    // A channel roll on that output refuses the close.
    env_.rollOutput = 2;
    body_->OnPaneButtonClick(Sub(1, "TvPaneClose"));
    EXPECT_EQ(body_->PaneCount(), 3);
    EXPECT_EQ(env_.boxes.size(), 1u);
    // The wall refuses the change: every scheme is as before.
    env_.rollOutput = 0;
    env_.applyOk = false;
    const TNcTvWallTables before = env_.schemes[0];
    body_->OnPaneButtonClick(Sub(1, "TvPaneClose"));
    EXPECT_EQ(body_->PaneCount(), 3);
    EXPECT_EQ(std::memcmp(&before, &env_.schemes[0], sizeof before), 0);
    // Taken: pane 2 becomes the second, numbered TV-2, at its own geometry.
    env_.applyOk = true;
    body_->OnPaneButtonClick(Sub(1, "TvPaneClose"));
    ASSERT_EQ(body_->PaneCount(), 2);
    EXPECT_EQ(env_.schemes[0].abyStyle[8], 2);
    EXPECT_EQ(env_.schemes[0].abyStyle[42 + 36 + 21], 2);  // its output channel
    EXPECT_EQ(env_.Geo(0, 1)[0], 610);
    EXPECT_EQ(env_.schemes[0].abyStyle[42 + 2 * 36], 0);
    EXPECT_FALSE(body_->GetItemAt(1)->IsVisible());
    EXPECT_EQ(body_->Item(1)->pPane, body_->GetItemAt(2));
    EXPECT_EQ(std::string(Sub(2, "TvPaneSn")->GetText().GetData()), "TV-2");
    EXPECT_EQ(env_.saved.back(), std::make_pair(true, 0));
}

// The put-back after a refused close restores every scheme onto itself, also when the cache
// lacks a scheme in between.
TEST_F(TvWallBody, ARefusedClosePutsEverySchemeBackOntoItselfPastAMissingOne) {
    for (int s = 0; s < 16; ++s)
        env_.Pane(s, 0, 1, uint8_t(s % 2), 200, uint8_t(s % 4), {uint16_t(10 + s), 10, 250, 150});
    env_.Pane(4, 1, 2, 0, 200, 1, {400, 10, 250, 150});
    env_.missing = {2};
    env_.current = 4;
    env_.applyOk = false;
    const std::vector<TNcTvWallTables> before = env_.schemes;
    body_->ShowScheme(kNvr, 4, false);
    body_->OnPaneButtonClick(Sub(0, "TvPaneClose"));
    EXPECT_EQ(body_->PaneCount(), 2);
    for (int s = 0; s < 16; ++s)
        EXPECT_EQ(std::memcmp(&before[size_t(s)], &env_.schemes[size_t(s)], sizeof before[0]), 0) << "scheme " << s;
}

TEST_F(TvWallBody, DroppedChannelsTakeTheirPaneAndARefusedOneShowsItsTextForFourSeconds) {
    env_.Pane(0, 0, 1, 0, 200, 0, {10, 10, 300, 200});
    env_.Pane(0, 1, 1, 1, 200, 1, {400, 10, 300, 200});
    env_.enc[9 * 256 + 2] = "lane";  // a camera of NVR 9
    env_.current = 5;                // the shown scheme does not run until said below
    body_->ShowScheme(kNvr, 0, false);
    CControlUI* pane = body_->GetItemAt(0);
    EXPECT_FALSE(body_->DropOnPane("MDLDragDataObject", 3, (kNvr << 16) | (4 << 8), pane));
    // The sub stream of a local camera.
    ASSERT_TRUE(body_->DropOnPane("TDLDragDataObject", 4, (kNvr << 16) | (4 << 8), pane));
    const uint8_t* e = env_.schemes[0].abyStyle + 42;
    EXPECT_EQ(e[0], 4);
    EXPECT_EQ(e[14], 1);
    const std::string sub = CPaintManagerUI::GetLangString(64) ? CPaintManagerUI::GetLangString(64) : "";
    EXPECT_EQ(Enc(0), "roof-" + sub);
    EXPECT_EQ(body_->m_pSelectedPane, pane);
    EXPECT_EQ(env_.saved.back(), std::make_pair(true, 0));
    // A camera of another NVR on a scheme that does not run: only the cache, both buttons off.
    ASSERT_TRUE(body_->DropOnPane("TDLDragDataObject", 2, (9u << 16) | (9 << 8) | 2, body_->GetItemAt(1)));
    EXPECT_EQ(env_.schemes[0].abyDetail[1], 1);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(env_.schemes[0].abyDetail + 64 + 143 + 109)), "lane");
    EXPECT_EQ(Enc(1).rfind("far-lane-", 0), 0u);
    EXPECT_FALSE(Sub(1, "TvChnRoll")->IsEnabled());
    EXPECT_FALSE(Sub(1, "TvChnPlayback")->IsEnabled());
    EXPECT_TRUE(env_.applied.empty());
    // An output another pane has already: the box, nothing changes.
    const size_t boxes = env_.boxes.size();
    body_->DropOnPane("TDLDragDataObject", 5, (kNvr << 16) | (200 << 8) | 1, pane);
    EXPECT_EQ(env_.boxes.size(), boxes + 1);
    EXPECT_EQ(e[16 + 5], 0);
    EXPECT_EQ(static_cast<CTVWallAutoSizeLabelUI*>(Sub(0, "AutoSizeLabelDec"))->GetLabelText(), "tv-a");
    // On the running scheme a refused apply puts the pane back.
    env_.current = 0;
    env_.applyOk = false;
    body_->DropOnPane("TDLDragDataObject", 5, (kNvr << 16) | (200 << 8) | 3, pane);
    EXPECT_EQ(env_.applied, std::vector<int>{0});
    EXPECT_EQ(e[16 + 5], 0);
    EXPECT_EQ(static_cast<CTVWallAutoSizeLabelUI*>(Sub(0, "AutoSizeLabelDec"))->GetLabelText(), "tv-a");
    env_.applyOk = true;
    body_->DropOnPane("TDLDragDataObject", 5, (kNvr << 16) | (200 << 8) | 3, pane);
    EXPECT_EQ(e[16 + 5], 3);
    EXPECT_EQ(static_cast<CTVWallAutoSizeLabelUI*>(Sub(0, "AutoSizeLabelDec"))->GetLabelText(), "tv-d");
    // A wall that takes no other NVR's cameras: the text on the pane, gone after 4 s.
    env_.refuseRemote = true;
    body_->DropOnPane("TDLDragDataObject", 2, (9u << 16) | (9 << 8) | 2, pane);
    EXPECT_TRUE(Sub(0, "ErrText")->IsVisible());
    EXPECT_EQ(e[0], 4);
    corvane::win32::AdvanceTestClock(CTVWallBodyUI::kErrTextMs);
    uikittest::ua::PumpMessages();
    EXPECT_FALSE(Sub(0, "ErrText")->IsVisible());
    EXPECT_FALSE(body_->m_bErrShown);
}

TEST_F(TvWallBody, PaneButtonsOpenTheOutputsRollAndBindAFreePlaybackTaskOnce) {
    env_.Pane(0, 0, 1, 0, 200, 0, {10, 10, 300, 200});
    env_.Pane(0, 1, 1, 1, 200, 3, {400, 10, 300, 200});
    env_.current = 5;
    body_->ShowScheme(kNvr, 0, false);
    body_->OnPaneButtonClick(Sub(1, "TvChnRoll"));
    EXPECT_EQ(env_.rollWnds, std::vector<int>{1});
    // All record-play tasks busy: nothing is bound or shown.
    body_->OnPaneButtonClick(Sub(1, "TvChnPlayback"));
    EXPECT_TRUE(env_.playbacks.empty());
    EXPECT_EQ(body_->m_anPlayTask[1], -1);
    // Task 5 free: bound to the pane and its output shown; the next click keeps that task.
    env_.freeTask = 5;
    body_->OnPaneButtonClick(Sub(1, "TvChnPlayback"));
    env_.freeTask = 6;
    body_->OnPaneButtonClick(Sub(1, "TvChnPlayback"));
    EXPECT_EQ(env_.playbacks, (std::vector<std::vector<int>>{{5, 3, kNvr, 200}, {5, 3, kNvr, 200}}));
    EXPECT_EQ(body_->m_nPlaybackScheme, 0);
    body_->OnPaneButtonClick(Sub(1, "StopPlay"));
    EXPECT_EQ(env_.stoppedTasks, std::vector<int>{5});
    EXPECT_EQ(body_->m_anPlayTask[1], -1);
}

// A playback on the output names the played camera on the pane; once the player ends it
// (its task back to no state), the pane names its own source again, with its close button.
// Two closes whose answers come later close the two panes pressed, not the pane that moved
// into the place of the second.
TEST_F(TvWallBody, ClosesAnsweredLaterCloseThePanesPressed) {
    for (int i = 0; i < 3; ++i)
        env_.Pane(0, i, 1, uint8_t(i % 2), 200, uint8_t(i), {uint16_t(10 + 300 * i), 10, 250, 150});
    body_->ShowScheme(kNvr, 0, false);
    env_.askLater = true;
    body_->OnPaneButtonClick(Sub(0, "TvPaneClose"));
    body_->OnPaneButtonClick(Sub(1, "TvPaneClose"));
    for (size_t k = 0; k < env_.rollAsks.size(); ++k) env_.rollAsks[k]();
    ASSERT_EQ(body_->PaneCount(), 1);
    EXPECT_EQ(body_->Item(0)->pPane, body_->GetItemAt(2));
    EXPECT_EQ(env_.schemes[0].abyStyle[42 + 21], 2) << "the third pane's output is left";
}

// A playback bound to an output moves with its pane when a pane before it closes.
TEST_F(TvWallBody, APlaybackStaysWithItsPaneWhenAPaneBeforeItCloses) {
    for (int i = 0; i < 3; ++i)
        env_.Pane(0, i, 1, uint8_t(i % 2), 200, uint8_t(i), {uint16_t(10 + 300 * i), 10, 250, 150});
    env_.current = 0;
    body_->ShowScheme(kNvr, 0, false);
    env_.freeTask = 5;
    body_->OnPaneButtonClick(Sub(2, "TvChnPlayback"));
    ASSERT_EQ(body_->m_anPlayTask[2], 5);
    body_->SetPanePlayState(5, 1, "played", true);
    body_->OnPaneButtonClick(Sub(0, "TvPaneClose"));
    ASSERT_EQ(body_->PaneCount(), 2);
    EXPECT_EQ(body_->m_anPlayTask[1], 5);
    EXPECT_EQ(body_->m_anPlayState[1], 1);
    EXPECT_EQ(body_->m_anPlayTask[2], -1);
    EXPECT_EQ(body_->m_anPlayState[2], 0);
    EXPECT_TRUE(env_.stoppedTasks.empty());
    // The task's reports and the stop button reach the pane that plays.
    body_->SetPanePlayState(5, 2, "played", true);
    EXPECT_EQ(body_->m_anPlayState[1], 2);
    body_->OnPaneButtonClick(Sub(2, "StopPlay"));
    EXPECT_EQ(env_.stoppedTasks, std::vector<int>{5});
}

// A close the wall refuses later brings the pane back, and the playback goes back to its pane.
TEST_F(TvWallBody, APlaybackGoesBackWithItsPaneWhenTheWallRefusesTheCloseLater) {
    for (int i = 0; i < 3; ++i)
        env_.Pane(0, i, 1, uint8_t(i % 2), 200, uint8_t(i), {uint16_t(10 + 300 * i), 10, 250, 150});
    env_.current = 0;
    env_.answerLater = true;
    body_->ShowScheme(kNvr, 0, false);
    env_.freeTask = 5;
    body_->OnPaneButtonClick(Sub(2, "TvChnPlayback"));
    body_->SetPanePlayState(5, 1, "played", true);
    body_->OnPaneButtonClick(Sub(0, "TvPaneClose"));
    ASSERT_EQ(env_.answers.size(), 1u);
    ASSERT_EQ(body_->m_anPlayTask[1], 5);
    env_.answers[0](false);
    ASSERT_EQ(body_->PaneCount(), 3);
    EXPECT_EQ(body_->m_anPlayTask[2], 5);
    EXPECT_EQ(body_->m_anPlayState[2], 1);
    EXPECT_EQ(body_->m_anPlayTask[1], -1);
    EXPECT_EQ(body_->m_anPlayTask[0], -1);
}

TEST_F(TvWallBody, AnEndedPlaybackGivesThePaneItsSourcesNameBack) {
    env_.Pane(0, 0, 1, 1, 200, 0, {10, 10, 300, 200});
    body_->ShowScheme(kNvr, 0, false);
    const std::string main = CPaintManagerUI::GetLangString(63) ? CPaintManagerUI::GetLangString(63) : "";
    env_.freeTask = 3;
    body_->OnPaneButtonClick(Sub(0, "TvChnPlayback"));
    ASSERT_EQ(body_->m_anPlayTask[0], 3);
    body_->SetPanePlayState(3, 3, "gate", true);
    EXPECT_EQ(Enc(0), "gate");
    EXPECT_FALSE(Sub(0, "EncClose")->IsVisible());
    EXPECT_TRUE(Sub(0, "AutoSizeLabelPlayStatus")->IsVisible());
    body_->SetPanePlayState(3, 0, std::string(), false);
    EXPECT_EQ(Enc(0), "yard-" + main);
    EXPECT_TRUE(Sub(0, "EncClose")->IsVisible());
    EXPECT_FALSE(Sub(0, "AutoSizeLabelPlayStatus")->IsVisible());
}

// Renamed cameras and outputs: the shown NVR's panes take the new names; another NVR's
// lists leave them as they are.
TEST_F(TvWallBody, RenamedChannelsOfTheShownNvrRenameItsPanes) {
    env_.Pane(0, 0, 1, 0, 200, 1, {10, 10, 300, 200});
    body_->ShowScheme(kNvr, 0, false);
    const std::string main = CPaintManagerUI::GetLangString(63) ? CPaintManagerUI::GetLangString(63) : "";
    ASSERT_EQ(Enc(0), "gate-" + main);
    env_.enc[1 * 256 + 0] = "front gate";
    env_.dec[200 * 256 + 1] = "tv-left";
    body_->RefreshNvrPaneLabels(kNvr + 1);
    EXPECT_EQ(Enc(0), "gate-" + main);
    body_->RefreshNvrPaneLabels(kNvr);
    EXPECT_EQ(Enc(0), "front gate-" + main);
    EXPECT_EQ(static_cast<CTVWallAutoSizeLabelUI*>(Sub(0, "AutoSizeLabelDec"))->GetLabelText(), "tv-left");
}

TEST_F(TvWallBody, ACameraDroppedOnTheRollingOutputOfTheRunningSchemeStopsTheRollBeforeTheApply) {
    env_.Pane(0, 0, 1, 0, 200, 0, {10, 10, 300, 200});
    env_.Pane(0, 1, 1, 1, 200, 1, {400, 10, 300, 200});
    env_.rollOutput = 2;
    env_.current = 5;
    body_->ShowScheme(kNvr, 0, false);
    // Not the running scheme: the roll is left alone.
    body_->DropOnPane("TDLDragDataObject", 2, (kNvr << 16) | (2 << 8), body_->GetItemAt(1));
    EXPECT_TRUE(env_.rollStops.empty());
    env_.current = 0;
    body_->DropOnPane("TDLDragDataObject", 2, (kNvr << 16) | (1 << 8), body_->GetItemAt(0));
    EXPECT_TRUE(env_.rollStops.empty());
    body_->DropOnPane("TDLDragDataObject", 2, (kNvr << 16) | (2 << 8), body_->GetItemAt(1));
    EXPECT_EQ(env_.rollStops, (std::vector<std::pair<int, int>>{{2, 1}}));
    EXPECT_EQ(env_.applied, (std::vector<int>{0, 0}));
}

void Mouse(CControlUI* pane, int type, POINT p) {
    TEventUI e;
    e.Type = type;
    e.pSender = pane;
    e.ptMouse = p;
    pane->DoEvent(e);
}

TEST_F(TvWallBody, APaneIsSelectedMovedSnappedToItsNeighbourAndResizedWithinItsLimits) {
    env_.Pane(0, 0, 1, 0, 200, 0, {10, 10, 300, 200});
    env_.Pane(0, 1, 1, 1, 200, 1, {700, 600, 300, 200});
    body_->ShowScheme(kNvr, 0, false);
    env_.saved.clear();
    CControlUI* a = body_->GetItemAt(0);
    CControlUI* b = body_->GetItemAt(1);
    const RECT r = body_->GetPos();
    auto at = [&](int x, int y) { return POINT{r.left + x, r.top + y}; };
    // A click selects; the other pane keeps the normal border.
    Mouse(a, UIEVENT_BUTTONDOWN, at(150, 100));
    EXPECT_EQ(body_->m_pSelectedPane, a);
    EXPECT_EQ(a->GetBorderColor(), CTVWallBodyUI::kBorderSelected);
    EXPECT_EQ(b->GetBorderColor(), CTVWallBodyUI::kBorderNormal);
    // Far from the neighbour the pane follows the mouse; the geometry follows the pane.
    Mouse(a, UIEVENT_MOUSEMOVE, at(180, 120));
    EXPECT_EQ(std::vector<uint16_t>(env_.Geo(0, 0), env_.Geo(0, 0) + 4), (std::vector<uint16_t>{40, 30, 300, 200}));
    EXPECT_EQ(env_.saved.back(), std::make_pair(true, 0));
    // Its right edge within 24 pixels of the neighbour's left edge: it lies just left of it.
    for (int k = 1; k <= 17; ++k) Mouse(a, UIEVENT_MOUSEMOVE, at(180 + 20 * k, 120));
    EXPECT_EQ(a->GetPos().right, b->GetPos().left - 1);
    EXPECT_EQ(a->GetPos().top, r.top + 30);
    EXPECT_EQ(b->GetBorderColor(), CTVWallBodyUI::kBorderSnap);
    Mouse(a, UIEVENT_BUTTONUP, at(520, 120));
    EXPECT_EQ(body_->m_pSnapTarget, nullptr);
    EXPECT_EQ(b->GetBorderColor(), CTVWallBodyUI::kBorderNormal);
    // The bottom-right handle: at most 555 x 375, at least 185 x 125.
    RECT h[8];
    CTVWallBodyPaneUI::HandlesOf(a->GetPos(), h);
    Mouse(a, UIEVENT_BUTTONDOWN, POINT{h[7].left + 2, h[7].top + 2});
    Mouse(a, UIEVENT_MOUSEMOVE, POINT{a->GetPos().left + 900, a->GetPos().top + 900});
    EXPECT_EQ(a->GetWidth(), 555);
    EXPECT_EQ(a->GetHeight(), 375);
    Mouse(a, UIEVENT_MOUSEMOVE, POINT{a->GetPos().left + 20, a->GetPos().top + 20});
    EXPECT_EQ(a->GetWidth(), 185);
    EXPECT_EQ(a->GetHeight(), 125);
    Mouse(a, UIEVENT_BUTTONUP, POINT{0, 0});
    EXPECT_EQ(env_.Geo(0, 0)[2], 185);
    EXPECT_EQ(env_.Geo(0, 0)[3], 125);
}

// The selected pane's control leaves the scheme unselected: when a later layout takes the
// control up again it has the normal border and no handles.
TEST_F(TvWallBody, AClosedSelectedPaneComesBackUnselected) {
    for (int i = 0; i < 3; ++i)
        env_.Pane(0, i, 1, uint8_t(i % 2), 200, uint8_t(i), {uint16_t(10 + 300 * i), 10, 250, 150});
    body_->ShowScheme(kNvr, 0, false);
    CControlUI* closed = body_->GetItemAt(1);
    const RECT r = body_->GetPos();
    Mouse(closed, UIEVENT_BUTTONDOWN, POINT{r.left + 400, r.top + 80});
    Mouse(closed, UIEVENT_BUTTONUP, POINT{r.left + 400, r.top + 80});
    ASSERT_EQ(body_->m_pSelectedPane, closed);
    body_->OnPaneButtonClick(Sub(1, "TvPaneClose"));
    ASSERT_EQ(body_->PaneCount(), 2);
    EXPECT_EQ(body_->m_pSelectedPane, nullptr);
    body_->SetLayoutStyle(4);
    ASSERT_EQ(body_->Item(2)->pPane, closed);
    EXPECT_FALSE(static_cast<CTVWallBodyPaneUI*>(closed)->m_bSelected);
    EXPECT_EQ(closed->GetBorderColor(), CTVWallBodyUI::kBorderNormal);
}

// With no panes the tip shows where and as wide as the skin places it, so that its text
// is not cut.
TEST_F(TvWallBody, TheEmptyTipKeepsItsSkinPlaceAndWidth) {
    CControlUI* tip = body_->EmptyTip();
    ASSERT_NE(tip, nullptr);
    ASSERT_TRUE(tip->IsVisible());
    const RECT b = body_->GetPos(), t = tip->GetPos();
    EXPECT_EQ((std::vector<LONG>{t.left - b.left, t.top - b.top, t.right - b.left, t.bottom - b.top}),
              (std::vector<LONG>{10, 10, 310, 32}));
}

// Of two overlapping panes the selected one lies on top: it is drawn over the other, and a
// press where they overlap is its own.
TEST_F(TvWallBody, TheSelectedPaneIsDrawnOverAndHitBeforeAPaneLaterInTheList) {
    env_.Pane(0, 0, 1, 0, 200, 0, {10, 10, 300, 200});
    env_.Pane(0, 1, 1, 1, 200, 1, {100, 100, 300, 200});
    body_->ShowScheme(kNvr, 0, false);
    const RECT r = body_->GetPos();
    auto at = [&](int x, int y) { return POINT{r.left + x, r.top + y}; };
    auto pane = [&](int i) { return static_cast<CTVWallBodyPaneUI*>(body_->GetItemAt(i)); };
    HWND h = wnd_->GetHWND();
    ASSERT_TRUE(uikittest::ua::Drag(h, at(50, 50), at(50, 50)));
    ASSERT_TRUE(pane(0)->m_bSelected);
    uikittest::ua::PumpMessages();
    corvane::win32::Image img;
    ASSERT_TRUE(uikittest::ua::Capture(h, &img));
    // The bottom-right handle of the selected pane lies inside the later pane.
    const POINT handle = at(305, 205);
    EXPECT_EQ(img.pixels[size_t(handle.y) * img.width + handle.x] & 0xFFFFFF, 0xFFFF00u);
    ASSERT_TRUE(uikittest::ua::Drag(h, at(200, 150), at(220, 170)));
    EXPECT_TRUE(pane(0)->m_bSelected);
    EXPECT_FALSE(pane(1)->m_bSelected);
    EXPECT_EQ(std::vector<uint16_t>(env_.Geo(0, 0), env_.Geo(0, 0) + 4), (std::vector<uint16_t>{30, 30, 300, 200}));
    EXPECT_EQ(std::vector<uint16_t>(env_.Geo(0, 1), env_.Geo(0, 1) + 4), (std::vector<uint16_t>{100, 100, 300, 200}));
}

// A pane that an edit selects (added, or given a camera or an output by a drop) is selected
// for the mouse too: the first press moves it, and the pane selected before loses its handles.
TEST_F(TvWallBody, AnAddedOrDroppedOnPaneMovesAtTheFirstPress) {
    env_.Pane(0, 0, 1, 0, 200, 0, {700, 500, 300, 200});
    body_->ShowScheme(kNvr, 0, false);
    const RECT r = body_->GetPos();
    auto pane = [&](int i) { return static_cast<CTVWallBodyPaneUI*>(body_->GetItemAt(i)); };
    auto geo = [&](int i) { return std::vector<uint16_t>(env_.Geo(0, i), env_.Geo(0, i) + 4); };
    HWND h = wnd_->GetHWND();
    ASSERT_TRUE(uikittest::ua::Drag(h, POINT{r.left + 800, r.top + 600}, POINT{r.left + 810, r.top + 600}));
    ASSERT_TRUE(pane(0)->m_bSelected);

    body_->AddPane();
    uikittest::ua::PumpMessages();  // laid out
    EXPECT_TRUE(pane(1)->m_bSelected);
    EXPECT_FALSE(pane(0)->m_bSelected);
    EXPECT_EQ(pane(0)->GetBorderColor(), CTVWallBodyUI::kBorderNormal);
    ASSERT_TRUE(uikittest::ua::Drag(h, POINT{r.left + 100, r.top + 100}, POINT{r.left + 140, r.top + 140}));
    EXPECT_EQ(geo(1), (std::vector<uint16_t>{50, 50, 277, 187}));

    ASSERT_TRUE(body_->DropOnPane("TDLDragDataObject", 2, (uint32_t(kNvr) << 16) | (2 << 8) | 0, pane(0)));
    EXPECT_EQ(Enc(0).rfind("hall-", 0), 0u);
    EXPECT_TRUE(pane(0)->m_bSelected);
    EXPECT_FALSE(pane(1)->m_bSelected);
    ASSERT_TRUE(uikittest::ua::Drag(h, POINT{r.left + 850, r.top + 600}, POINT{r.left + 800, r.top + 560}));
    EXPECT_EQ(geo(0), (std::vector<uint16_t>{660, 460, 300, 200}));

    // Shown again, the scheme starts with no pane selected: the control keeps no handles.
    body_->ShowScheme(kNvr, 0, true);
    EXPECT_EQ(body_->m_pSelectedPane, nullptr);
    EXPECT_FALSE(pane(0)->m_bSelected);
    EXPECT_EQ(pane(0)->GetBorderColor(), CTVWallBodyUI::kBorderNormal);
}

// The pane's decorations hand the mouse and the pointer's shape to the pane: over the
// selected pane's corner the size cursor shows, over its tool bar filler the hand, and a
// drag that starts on the filler moves the pane.
TEST_F(TvWallBody, ThePanesDecorationsPassThePointerShapeAndTheMouseToThePane) {
    env_.Pane(0, 0, 1, 0, 200, 0, {100, 100, 300, 200});
    body_->ShowScheme(kNvr, 0, false);
    CControlUI* pane = body_->GetItemAt(0);
    HWND h = wnd_->GetHWND();
    const RECT p = pane->GetPos();
    ASSERT_TRUE(uikittest::ua::Drag(h, POINT{p.left + 150, p.top + 60}, POINT{p.left + 150, p.top + 60}));
    ASSERT_TRUE(static_cast<CTVWallBodyPaneUI*>(pane)->m_bSelected);
    auto shapeAt = [&](POINT client) {
        POINT screen = client;
        ClientToScreen(h, &screen);
        corvane::win32::InjectMouseMove(screen.x, screen.y);
        uikittest::ua::PumpMessages();
        return GetCursor();
    };
    EXPECT_EQ(shapeAt(POINT{p.left + 2, p.top + 2}), LoadCursorA(nullptr, IDC_SIZENWSE));
    CControlUI* filler = wnd_->m_PaintManager.FindSubControlByName(pane, "TVWallToolbarExt");
    ASSERT_NE(filler, nullptr);
    const RECT f = filler->GetPos();
    const POINT mid{(f.left + f.right) / 2, (f.top + f.bottom) / 2};
    EXPECT_EQ(wnd_->m_PaintManager.FindControl(mid), filler);
    EXPECT_EQ(shapeAt(mid), LoadCursorA(nullptr, IDC_HAND));
    // A drag from the channel region's filler (three levels below the pane) moves it.
    CControlUI* gap = wnd_->m_PaintManager.FindSubControlByName(pane, "TVWallRgnExt");
    ASSERT_NE(gap, nullptr);
    const RECT g = gap->GetPos();
    const POINT from{(g.left + g.right) / 2, (g.top + g.bottom) / 2};
    EXPECT_EQ(wnd_->m_PaintManager.FindControl(from), gap);
    ASSERT_TRUE(uikittest::ua::Drag(h, from, POINT{from.x + 30, from.y + 20}));
    EXPECT_EQ(std::vector<uint16_t>(env_.Geo(0, 0), env_.Geo(0, 0) + 4), (std::vector<uint16_t>{130, 120, 300, 200}));
}

}  // namespace

// The canvas is wider than the body: its scroll bar brings the panes on the right into view,
// a press on the bar is the bar's even over a pane, and what an edit stores stays in canvas
// pixels.
TEST_F(TvWallBody, TheScrollBarBringsThePanesOnTheRightIntoView) {
    body_->SetAttribute("hscrollbar", "true");
    env_.Pane(0, 0, 1, 0, 200, 0, {1200, 600, 300, 200});
    env_.Pane(0, 1, 1, 1, 200, 1, {1550, 100, 300, 200});
    body_->ShowScheme(kNvr, 0, false);
    const RECT r = body_->GetPos();
    const int range = 2000 - (r.right - r.left);
    ASSERT_TRUE(body_->IsHScrollVisible());
    EXPECT_EQ(body_->HScrollRange(), range);
    EXPECT_EQ(body_->MovableArea().bottom, r.bottom - CTVWallBodyUI::kHScrollHeight);
    CControlUI* a = body_->GetItemAt(0);
    CControlUI* b = body_->GetItemAt(1);
    EXPECT_EQ(b->GetPos().left, r.left + 1550);
    HWND h = wnd_->GetHWND();

    // The thumb dragged past the bar's right end: the canvas's right edge at the body's.
    const RECT thumb = body_->HScrollThumbRect();
    ASSERT_TRUE(uikittest::ua::Drag(h, POINT{thumb.left + 5, thumb.top + 3}, POINT{r.right + 50, thumb.top + 3}));
    EXPECT_EQ(body_->HScrollPos(), range);
    EXPECT_EQ(b->GetPos().left, r.left + 1550 - range);
    EXPECT_EQ(a->GetPos().left, r.left + 1200 - range);
    EXPECT_EQ(body_->m_pSelectedPane, nullptr);

    // A pane moved there stores its place on the canvas.
    const POINT in{b->GetPos().left + 150, b->GetPos().top + 100};
    ASSERT_TRUE(uikittest::ua::Drag(h, in, POINT{in.x + 20, in.y + 30}));
    EXPECT_EQ(std::vector<uint16_t>(env_.Geo(0, 1), env_.Geo(0, 1) + 4), (std::vector<uint16_t>{1570, 130, 300, 200}));

    // The wheel scrolls by a line; a press beside the thumb, over the pane that reaches under
    // the bar, pages back without selecting it.
    ASSERT_TRUE(uikittest::ua::Wheel(h, "TvwallBody", 120));
    EXPECT_EQ(body_->HScrollPos(), range - CTVWallBodyUI::kHScrollLine);
    const POINT bar{a->GetPos().left + 5, r.bottom - CTVWallBodyUI::kHScrollHeight / 2};
    ASSERT_LT(bar.x, body_->HScrollThumbRect().left);
    ASSERT_TRUE(uikittest::ua::ClickAt(h, bar));
    EXPECT_EQ(body_->HScrollPos(), 0);
    EXPECT_EQ(body_->m_pSelectedPane, b);
    EXPECT_EQ(b->GetPos().left, r.left + 1570);

    // Shown again by force, the canvas starts at its left edge.
    ASSERT_TRUE(uikittest::ua::Drag(h, POINT{body_->HScrollThumbRect().left + 5, thumb.top + 3},
                                    POINT{r.left + 300, thumb.top + 3}));
    EXPECT_GT(body_->HScrollPos(), 0);
    body_->ShowScheme(kNvr, 0, true);
    EXPECT_EQ(body_->HScrollPos(), 0);
    EXPECT_EQ(body_->GetItemAt(0)->GetPos().left, r.left + 1200);
}
