/*
 * Drives a monitor body through its public calls and checks what arrives at fakes standing in for
 * its owner, play windows and streams. Nearly every test builds a BodyRig, sets a layout, and then
 * reads the fakes' counters and recorded lists. Those records accumulate over a test, so an
 * expected count covers everything done since the rig was built. Settings are read through
 * env.profile, so a test writes the key before the call that depends on it.
 */
#include <gtest/gtest.h>

#include "client/liveview/tests/fake_body_owner.h"

namespace {

int VisiblePanes(const CMonitorBodyUI& b) { return b.VisiblePaneCount(); }

TEST(MonitorBody, LayoutShowsItsPanesAndPlacesTheirPlayWindows) {
    BodyRig rig;
    rig.body->SetLayout(1, 4, false, true);
    EXPECT_EQ(VisiblePanes(*rig.body), 4);
    // Checks all 64 panes, so a play window placed for a hidden pane fails too.
    for (int i = 0; i < 64; i++) EXPECT_EQ(rig.plays[i].placed, i < 4) << i;
    EXPECT_EQ(rig.plays[1].place.left, 403);  // the second quarter, inside the pane's border
    // Pane indexes start at 0, but the names count from 01 with two digits.
    EXPECT_EQ(rig.body->Pane(0)->GetName(), CDuiString("MonitorBodyPane_01"));
    EXPECT_EQ(rig.body->Pane(63)->GetName(), CDuiString("MonitorBodyPane_64"));
}

// Changing the layout moves the play windows of panes that stay visible without touching
// their streams; panes that disappear are paused, panes that appear resumed.
TEST(MonitorBody, LayoutChangeKeepsTheStreamsOfPanesThatStayVisible) {
    BodyRig rig;
    rig.body->SetLayout(1, 9, false, true);
    // Viewing leaves the creates counter at 0, so the single create expected further down comes
    // from the layout growing again.
    for (int i = 0; i < 9; i++) rig.View(i, 1, (uint8_t)i);
    rig.body->SetLayout(1, 4, false, true);
    for (int i = 0; i < 4; i++) EXPECT_EQ(rig.plays[i].releases, 0) << i;
    for (int i = 4; i < 9; i++) EXPECT_EQ(rig.plays[i].releases, 1) << i;
    // Pausing releases the play port but keeps the stream running. That is why growing the layout
    // later needs creates but no starts.
    EXPECT_TRUE(rig.env.stops.empty());

    rig.body->SetLayout(1, 16, false, true);
    for (int i = 0; i < 4; i++) EXPECT_EQ(rig.plays[i].creates, 0) << i;
    for (int i = 4; i < 9; i++) EXPECT_EQ(rig.plays[i].creates, 1) << i;  // re-bound to their ports
    EXPECT_TRUE(rig.env.starts.empty());
    EXPECT_TRUE(rig.env.stops.empty());
}

TEST(MonitorBody, StreamSelectChoosesByVisiblePanes) {
    // Modes 3, 4 and 6 have a row on each side of their limit: mode 4 gives the major stream at 4
    // panes but not at 9. Mode 1 stays major even at 64 panes, and mode 2 stays minor even at one.
    struct {
        int mode, panes;
        bool major;
    } cases[] = {{4, 4, true},  {4, 9, false},  {3, 1, true},  {3, 4, false}, {5, 9, true},
                 {6, 16, true}, {6, 25, false}, {1, 64, true}, {2, 1, false}};
    for (auto c : cases) {
        BodyRig rig;
        rig.env.profile["StreamSelect"] = c.mode;
        rig.body->SetLayout(1, c.panes, false, false);
        // Starts from the opposite of the expected answer, so a call that leaves the value alone
        // fails.
        bool major = !c.major;
        rig.body->Pane(0)->SelectStreamMode(&major);
        EXPECT_EQ(major, c.major) << c.mode << "/" << c.panes;
    }
    BodyRig rig;
    rig.env.profile["StreamSelect"] = 9;
    bool major = false;
    rig.body->Pane(0)->SelectStreamMode(&major);
    EXPECT_FALSE(major);  // other values keep the wish
}

// A stream choice changed in the settings reaches the playing panes; choice 0 leaves them.
TEST(MonitorBody, ChangedStreamChoiceSwitchesThePlayingPanes) {
    BodyRig rig;
    rig.env.version = 13000;
    rig.body->SetLayout(1, 4, false, true);
    // Pane 0 starts on the minor stream and pane 1 on the major one, so each choice below affects
    // them differently.
    rig.View(0, 1, 0, 1);
    rig.View(1, 1, 1, 0);
    rig.env.profile["StreamSelect"] = 0;
    rig.body->ApplyStreamSelect();
    EXPECT_TRUE(rig.env.switches.empty());
    rig.env.profile["StreamSelect"] = 1;  // major stream everywhere
    rig.body->ApplyStreamSelect();
    // Pane 1 already plays the major stream, so only pane 0 switches.
    ASSERT_EQ(rig.env.switches.size(), 1u);
    EXPECT_EQ(rig.infos[0].byMinor, 0);
    rig.env.profile["StreamSelect"] = 2;  // secondary stream everywhere
    rig.body->ApplyStreamSelect();
    // Both panes now leave the major stream: the one earlier switch plus two makes three.
    EXPECT_EQ(rig.env.switches.size(), 3u);
    EXPECT_EQ(rig.infos[0].byMinor, 1);
    EXPECT_EQ(rig.infos[1].byMinor, 1);
}

TEST(MonitorBody, FocusMovesAudioAndBorder) {
    BodyRig rig;
    rig.body->SetLayout(1, 4, false, false);
    rig.body->SetFocusPane(2);
    EXPECT_EQ(rig.body->GetFocusPane(), rig.body->Pane(2));
    EXPECT_EQ(rig.body->Pane(2)->GetBorderColor(), PANE_BORDER_FOCUS);
    rig.body->SetFocusPane(3);
    EXPECT_EQ(rig.body->Pane(2)->GetBorderColor(), PANE_BORDER_NORMAL);
    EXPECT_FALSE(rig.body->Pane(2)->IsFocusPane());
    // Two focus changes, two refreshes; an extra one from SetLayout would show up here.
    EXPECT_EQ(rig.owner.ptzRefreshes, 2);

    BodyRig full;
    // While the owner reports a single full pane, a request for pane 5 ends up on pane 0.
    full.owner.singleFull = true;
    full.body->SetFocusPane(5);
    EXPECT_EQ(full.body->FocusIndex(), 0);
}

TEST(MonitorBody, PagingStopsAtBothEnds) {
    // At four panes a page, 15 rounds up to four pages, numbered 0 to 3 by Page().
    BodyRig rig(15);
    rig.body->SetLayout(1, 4, false, false);
    rig.body->SetBrowsePageMode(true);
    EXPECT_EQ(rig.body->PageCount(), 4);
    EXPECT_FALSE(rig.body->PrevPage());
    // Three steps lead from page 0 to page 3; the fourth is refused and leaves the page unchanged.
    for (int i = 0; i < 3; i++) EXPECT_TRUE(rig.body->NextPage());
    EXPECT_FALSE(rig.body->NextPage());
    EXPECT_EQ(rig.body->Page(), 3);
    EXPECT_TRUE(rig.body->Pane(12)->IsVisible());
    EXPECT_FALSE(rig.body->Pane(0)->IsVisible());
    int first = 0, last = 0;
    rig.body->GetPageRange(&first, &last);
    EXPECT_EQ(first, 12);
    EXPECT_EQ(last, 15);
    // JumpToPage counts from 1 while Page() counts from 0, so 1 means the first page.
    rig.body->JumpToPage(1);
    EXPECT_EQ(rig.body->Page(), 0);
    rig.body->JumpToPage(9);  // past the pages: ignored
    EXPECT_EQ(rig.body->Page(), 0);

    // Browse-page mode on an irregular layout falls back to four panes.
    BodyRig odd(15);
    odd.body->SetLayout(0, 6, false, false);
    odd.body->SetBrowsePageMode(true);
    ASSERT_EQ(odd.owner.layouts.size(), 1u);
    // The body asks its owner for the new layout. The recorded pair has the pane count first, the
    // reverse of SetLayout's argument order.
    EXPECT_EQ(odd.owner.layouts[0], std::make_pair(4, 1));
}

TEST(MonitorBody, PageCountOfABodyNotLaidOutIsOne) {
    FakePaneEnv env;
    FakeBodyOwner owner;
    owner.env = &env;
    // Built without a rig and never given a layout. One page is the minimum, so NextPage has
    // nowhere to go.
    CMonitorBodyUI body(&owner, &env);
    EXPECT_EQ(body.PageCount(), 1);
    EXPECT_FALSE(body.NextPage());
}

TEST(MonitorBody, MaximiseShowsOnePaneAndPausesTheOthers) {
    BodyRig rig;
    rig.env.version = 13000;
    rig.env.profile["AutoDbClickSwitch"] = 1;
    rig.body->SetLayout(1, 4, false, true);
    for (int i = 0; i < 4; i++) rig.View(i, 1, (uint8_t)i, 1);
    rig.body->ToggleMaxPane(1);
    EXPECT_EQ(rig.body->MaxPane(), 1);
    EXPECT_EQ(VisiblePanes(*rig.body), 1);
    EXPECT_EQ(rig.plays[1].releases, 0);
    EXPECT_EQ(rig.plays[0].releases + rig.plays[2].releases + rig.plays[3].releases, 3);
    // The maximised pane switched to its major stream, remembering the minor one.
    ASSERT_EQ(rig.env.switches.size(), 1u);
    EXPECT_EQ(rig.env.switches[0].tSrc.ChnIdx, 1);
    // The saved value follows the ChnIdx numbering, where major is 1 and minor is 2, not byMinor,
    // where minor is 1.
    EXPECT_EQ(rig.infos[1].bySavedStream, 2);

    rig.body->ToggleMaxPane(1);
    EXPECT_EQ(rig.body->MaxPane(), -1);
    EXPECT_EQ(VisiblePanes(*rig.body), 4);
    ASSERT_EQ(rig.env.switches.size(), 2u);  // back to the saved minor stream
    EXPECT_EQ(rig.env.switches[1].tSrc.ChnIdx, 2);
    EXPECT_EQ(rig.infos[1].byMinor, 1);

    BodyRig one;
    // With a single pane there is nothing to maximise, so the toggle leaves MaxPane at -1.
    one.body->SetLayout(1, 1, false, false);
    one.body->ToggleMaxPane(0);
    EXPECT_EQ(one.body->MaxPane(), -1);
}

TEST(MonitorBody, SchemeRoll) {
    BodyRig rig;
    rig.body->SetLayout(1, 4, false, false);
    // No rollable scheme: the cursor stays at 1 and nothing is selected.
    EXPECT_TRUE(rig.body->StartSchemeRoll(10));
    // The interval is given in seconds and the timer set in milliseconds: 10 becomes 10000.
    EXPECT_EQ(rig.owner.timers[TIMER_ID_SCHEME_ROLL], 10000u);
    EXPECT_EQ(rig.body->SchemeRollCursor(), 1);
    EXPECT_TRUE(rig.owner.selected.empty());
    EXPECT_FALSE(rig.body->StartSchemeRoll(10));  // already running
    EXPECT_TRUE(rig.body->StopSchemeRoll());
    EXPECT_FALSE(rig.body->StopSchemeRoll());

    rig.owner.rollSchemes = {3, 7};
    EXPECT_TRUE(rig.body->StartSchemeRoll(5));
    rig.body->SchemeRollToNext();
    rig.body->SchemeRollToNext();
    // Starting selects the first scheme at once, the first step moves to 7, and the second wraps
    // round to 3.
    EXPECT_EQ(rig.owner.selected, (std::vector<int>{3, 7, 3}));
    // Without this stop, the refusal below could come from the scheme roll already running instead
    // of from the channel rolls.
    rig.body->StopSchemeRoll();

    // A running channel roll keeps the scheme roll from starting and is listed.
    for (int i : {0, 2}) rig.infos[i].nRollState = 1;
    EXPECT_FALSE(rig.body->StartSchemeRoll(5));
    ASSERT_EQ(rig.owner.boxes.size(), 1u);
    // Panes 0 and 2 are listed by their one-based numbers, between the texts 185 and 186.
    EXPECT_EQ(rig.owner.boxes[0], "<185>1  3  <186>");
}

TEST(MonitorBody, AlarmBordersBlinkOnViewingPanesOfAlarmedDevices) {
    BodyRig rig;
    rig.body->SetLayout(1, 4, false, false);
    rig.View(0, 5, 0);
    rig.View(1, 6, 0);
    // The value is 256 + 5 = 261. Its low byte matches the 5 given to View for pane 0; pane 1
    // views 6 and is not alarmed, so it keeps its focus border.
    rig.owner.alarmDevs = {1u << 8 | 5};
    rig.body->SetFocusPane(1);
    rig.body->SetAlarmBorders(true);
    EXPECT_EQ(rig.body->Pane(0)->GetBorderColor(), PANE_BORDER_ALARM);
    EXPECT_EQ(rig.body->Pane(1)->GetBorderColor(), PANE_BORDER_FOCUS);
    rig.body->SetAlarmBorders(false);
    EXPECT_EQ(rig.body->Pane(0)->GetBorderColor(), PANE_BORDER_NORMAL);
}

}  // namespace
