// The deletion run against a host that notes every step: one request at a time, the next
// only after the reply and the pause, and each way a run ends early.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "client/nvrmgmt/admin/devices/del_dev_run.h"

namespace {

// Stands in for the page: the steps it is asked for go into log as text, so one string comparison
// checks both which steps ran and their order. DecoderInUse and KillTimer leave no entry, so the
// expected logs say nothing about them.
class CNoteHost : public IDelDevRunHost {
public:
    EDelSend SendDelete(uint8_t devId) override {
        Note("send " + std::to_string(devId));
        auto it = sends.find(devId);
        // A device without an entry in sends counts as sent, so a test lists only the ids whose
        // send should end another way.
        return it == sends.end() ? kDelSent : it->second;
    }
    bool DecoderInUse(uint8_t devId) override { return devId == inUse; }
    bool ClearRestoreSwitch() override {
        Note("clear");
        return clearWorks;
    }
    bool Ask(int text) override {
        Note("ask " + std::to_string(text));
        return answer;
    }
    void Tell(int text, uint32_t code) override { Note("tell " + std::to_string(text) + " " + std::to_string(code)); }
    void SetTimer(int id, int ms) override { Note("timer " + std::to_string(id) + " " + std::to_string(ms)); }
    void KillTimer(int) override {}
    void Lock(bool locked) override { Note(locked ? "lock" : "unlock"); }
    void Note(const std::string& s) { log += (log.empty() ? "" : ", ") + s; }
    // Empties the log as it hands it out, so each expectation covers just the steps since the
    // previous Take.
    std::string Take() {
        std::string out = log;
        log.clear();
        return out;
    }

    std::string log;
    std::map<uint8_t, EDelSend> sends;
    uint8_t inUse = 0;
    bool answer = true;
    bool clearWorks = true;
};

// Gives the rows still in the list, with an x after a checked one: {2, true}, {3, false} becomes
// "2x 3 ". The trailing space is part of the expected strings.
std::string Rows(const CDelDevRun& run) {
    std::string out;
    for (const TDelRunRow& r : run.m_vecRows) out += std::to_string(r.byDevId) + (r.bChecked ? "x " : " ");
    return out;
}

class DelDevRun : public ::testing::Test {
protected:
    // The unchecked 3 sits between checked rows, so a run has to step over it and leave it in the
    // list.
    void SetUp() override { run_.m_vecRows = {{2, true}, {3, false}, {5, true}, {130, true}}; }
    CNoteHost host_;
    // Declared after host_, so the host exists before the run is built on it and is destroyed
    // after it.
    CDelDevRun run_{host_, 1500};
};

TEST_F(DelDevRun, EachDeviceGoesAfterTheReplyAndThePause) {
    run_.m_vecRows[3].bChecked = false;
    run_.Start();
    EXPECT_TRUE(run_.m_bBusy);
    // Timer 2 is the wait for the reply, 40000 ms, and is set after the send; timer 1 is the pause
    // between devices.
    EXPECT_EQ(host_.Take(), "lock, send 2, timer 2 40000");
    run_.OnNvrDelDvsRes(kDelResDeleted, 0);
    EXPECT_EQ(host_.Take(), "timer 1 1500");  // nothing is sent before the pause is over
    run_.OnTimer(ID_TIMER_DEL_DEVICE);
    EXPECT_EQ(host_.Take(), "send 5, timer 2 40000");
    run_.OnNvrDelDvsRes(kDelResDeleted, 0);
    run_.OnTimer(ID_TIMER_DEL_DEVICE);
    // The pause follows the last deletion too: timer 1 is set before the unlock, and no third send
    // comes.
    EXPECT_EQ(host_.Take(), "timer 1 1500, unlock");
    EXPECT_EQ(Rows(run_), "3 130 ");
    EXPECT_FALSE(run_.m_bIsRemoving);
    EXPECT_FALSE(run_.m_bBusy);
}

TEST_F(DelDevRun, ADeviceTheNvrDroppedLeavesTheListWithoutARequest) {
    host_.sends[2] = kDelGone;
    run_.Start();
    // With kDelGone no reply will come, so the run goes straight to the pause and sets no reply
    // wait.
    EXPECT_EQ(host_.Take(), "lock, send 2, timer 1 1500");
    run_.OnTimer(ID_TIMER_DEL_DEVICE);
    EXPECT_EQ(host_.Take(), "send 5, timer 2 40000");
    EXPECT_EQ(Rows(run_), "3 5x 130x ");
}

TEST_F(DelDevRun, ARestorePolicyRefusalAnsweredYesSendsTheSameDeviceAgain) {
    run_.Start();
    host_.Take();
    run_.OnNvrDelDvsRes(kDelResRefused, kDelCodeRestorePolicy);
    // The row of device 2 keeps its check through the refusal, which is why the next pause ends in
    // a send of 2 and not of 5.
    EXPECT_EQ(host_.Take(), "ask 10081, clear, timer 1 1500");
    run_.OnTimer(ID_TIMER_DEL_DEVICE);
    EXPECT_EQ(host_.Take(), "send 2, timer 2 40000");
}

TEST_F(DelDevRun, EarlyEndsGiveThePageBackWithTheChecksKept) {
    struct Case {
        const char* name;
        bool answer;
        bool clearWorks;
        uint16_t result;
        uint32_t code;
        const char* log;
    } cases[] = {
        {"library time-out", true, true, kDelResTimeout, 0, "tell 10085 0, unlock"},
        {"policy refusal, No", false, true, kDelResRefused, kDelCodeRestorePolicy, "ask 10081, unlock"},
        {"policy switch not cleared", true, false, kDelResRefused, kDelCodeRestorePolicy, "ask 10081, clear, unlock"},
        {"other refusal", true, true, kDelResRefused, 55001, "tell 10082 55001, unlock"},
    };
    for (const Case& c : cases) {
        CNoteHost host;
        host.answer = c.answer;
        host.clearWorks = c.clearWorks;
        CDelDevRun run(host, 1500);
        run.m_vecRows = {{2, true}, {5, true}};
        run.Start();
        // Drops the steps of Start, so the log compared below holds only the reaction to the
        // reply.
        host.Take();
        run.OnNvrDelDvsRes(c.result, c.code);
        EXPECT_EQ(host.Take(), c.log) << c.name;
        EXPECT_EQ(Rows(run), "2x 5x ") << c.name;
        EXPECT_FALSE(run.m_bIsRemoving) << c.name;
        EXPECT_FALSE(run.m_bBusy) << c.name;
    }
}

TEST_F(DelDevRun, NoReplyWithinTheWaitEndsTheRunAndALateReplyChangesNothing) {
    run_.Start();
    host_.Take();
    run_.OnTimer(ID_TIMER_DEL_TIMEOUT);
    EXPECT_EQ(host_.Take(), "tell 10085 0, unlock");
    // The run is already over, so even a reply that reports success must not take row 2 out of the
    // list.
    run_.OnNvrDelDvsRes(kDelResDeleted, 0);
    EXPECT_EQ(host_.Take(), "");
    EXPECT_EQ(Rows(run_), "2x 3 5x 130x ");
}

TEST_F(DelDevRun, ADecoderInUseIsSentOnlyAfterYes) {
    run_.m_vecRows = {{130, true}};
    host_.inUse = 130;
    host_.answer = false;
    run_.Start();
    EXPECT_EQ(host_.Take(), "lock, ask 10080, unlock");
    // The No left 130 checked, so a second Start asks about the same row again.
    host_.answer = true;
    run_.Start();
    EXPECT_EQ(host_.Take(), "lock, ask 10080, send 130, timer 2 40000");
}

TEST_F(DelDevRun, ARunWithNothingCheckedOrNothingSentEndsAtOnce) {
    for (TDelRunRow& r : run_.m_vecRows) r.bChecked = false;
    run_.Start();
    EXPECT_EQ(host_.Take(), "lock, unlock");
    EXPECT_FALSE(run_.m_bBusy);

    run_.m_vecRows[0].bChecked = true;
    host_.sends[2] = kDelNotSent;
    run_.Start();
    // A failed send sets neither timer: with no request out there is no reply to wait for, and the
    // page is unlocked at once.
    EXPECT_EQ(host_.Take(), "lock, send 2, unlock");
    EXPECT_FALSE(run_.m_bIsRemoving);
}

}  // namespace
