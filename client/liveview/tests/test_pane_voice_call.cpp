#include <gtest/gtest.h>

#include "client/liveview/tests/fake_call_env.h"

namespace {

TNcCallRec Rec(uint8_t dev, uint8_t cookie, uint8_t ins) {
    TNcCallRec r;
    r.byDvsId = dev;
    r.byChnId = cookie;
    r.byInsId = ins;
    return r;
}

TEST(PaneVoiceCall, StartAnswerAndStop) {
    FakeCallEnv env;
    CPaneVoiceCall call(&env, 5);
    call.SetTarget(2, 3, 1);
    call.RequestVoiceCall();
    ASSERT_EQ(env.starts.size(), 1u);
    EXPECT_EQ(env.starts[0].byDvsId, 3);
    EXPECT_EQ(env.starts[0].byChnId, 5);  // the cookie: the pane number
    EXPECT_EQ(env.starts[0].byInsId, 2);
    EXPECT_EQ(call.Volume(), 255);

    // A reply for another window's cookie changes nothing.
    const TNcCallRec other = Rec(3, 6, 2);
    call.OnStartCallRes(2u << 16, 0, &other);
    EXPECT_FALSE(call.IsCalling());
    const TNcCallRec mine = Rec(3, 5, 2);
    call.OnStartCallRes(2u << 16, 0, &mine);
    EXPECT_TRUE(call.IsCalling());
    EXPECT_EQ(env.state.byState, 1);
    EXPECT_EQ(env.state.pOwner, &call);

    EXPECT_EQ(call.StopVoiceCall(2), 1);
    call.OnStopCallRes(2u << 16, 0, &mine, false);
    EXPECT_FALSE(call.IsCalling());
    EXPECT_EQ(env.state.byState, 0);
    EXPECT_EQ(env.encoderStops, 1);
    EXPECT_EQ(env.looks, (std::vector<bool>{true, false}));
}

TEST(PaneVoiceCall, RefusalsAndChecks) {
    FakeCallEnv env;
    CPaneVoiceCall call(&env, 5);
    call.SetTarget(2, 3, 1);
    env.talks = false;
    EXPECT_EQ(call.StartVoiceCall(255), 0);
    EXPECT_EQ(env.texts, std::vector<std::string>{"T187"});
    env.talks = true;
    env.right = false;
    EXPECT_EQ(call.StartVoiceCall(255), 0);
    EXPECT_TRUE(env.starts.empty());
    env.right = true;
    EXPECT_EQ(call.StartVoiceCall(255), 1);
    // The NVR refuses (error 17, cookie 5 in bits 8..15): the tip shows the error's text.
    call.OnStartCallRes(2u << 16 | 51, 17u << 16 | 5u << 8, nullptr);
    EXPECT_EQ(env.tips, std::vector<std::string>{"E17"});
    EXPECT_FALSE(call.IsCalling());
    // No encoder: the call state stays empty.
    env.encoder = false;
    const TNcCallRec mine = Rec(3, 5, 2);
    call.OnStartCallRes(2u << 16, 0, &mine);
    EXPECT_EQ(env.state.byState, 0);
    EXPECT_EQ(env.state.pOwner, nullptr);
}

TEST(PaneVoiceCall, AnotherCallOrABroadcastOfTheNvr) {
    FakeCallEnv env;
    CPaneVoiceCall first(&env, 1), second(&env, 2);
    first.SetTarget(4, 1, 0);
    second.SetTarget(4, 1, 0);
    first.RequestVoiceCall();
    const TNcCallRec r1 = Rec(1, 1, 4);
    first.OnStartCallRes(4u << 16, 0, &r1);
    ASSERT_EQ(env.state.pOwner, &first);
    env.answer = false;
    second.RequestVoiceCall();
    EXPECT_EQ(env.asked, std::vector<uint32_t>{196});
    EXPECT_EQ(env.starts.size(), 1u);  // "No": nothing else
    env.answer = true;
    second.RequestVoiceCall();
    ASSERT_EQ(env.stops.size(), 1u);
    EXPECT_EQ(env.stops[0].byChnId, 1);  // the first window's call is stopped
    EXPECT_EQ(env.starts.size(), 2u);

    FakeCallEnv bc;
    bc.state.byState = 2;
    CPaneVoiceCall c(&bc, 3);
    c.SetTarget(7, 1, 0);
    c.RequestVoiceCall();
    EXPECT_EQ(bc.asked, std::vector<uint32_t>{312});
    ASSERT_EQ(bc.stops.size(), 1u);
    EXPECT_EQ(bc.stops[0].byDvsId, 0);
    EXPECT_EQ(bc.stops[0].byChnId, 7);
    EXPECT_EQ(bc.waiters, 1);
    EXPECT_TRUE(bc.starts.empty());
}

TEST(PaneVoiceCall, EndAndDropOnlyTheirOwnCall) {
    FakeCallEnv env;
    CPaneVoiceCall call(&env, 5), other(&env, 6);
    call.SetTarget(2, 3, 1);
    other.SetTarget(2, 3, 1);
    call.StartVoiceCall(200);
    const TNcCallRec mine = Rec(3, 5, 2);
    call.OnStartCallRes(2u << 16, 0, &mine);
    EXPECT_EQ(other.EndVoiceCall(2), 0);
    EXPECT_EQ(other.DropVoiceCall(2), 0);
    EXPECT_EQ(call.EndVoiceCall(2), 1);
    EXPECT_EQ(env.state.byState, 0);
    EXPECT_EQ(env.stops.size(), 1u);
    call.OnStartCallRes(2u << 16, 0, &mine);
    EXPECT_EQ(call.DropVoiceCall(2), 1);
    EXPECT_EQ(env.stops.size(), 1u);  // dropped without a stop request
}

}  // namespace
