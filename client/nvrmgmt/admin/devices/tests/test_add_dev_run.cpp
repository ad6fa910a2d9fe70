// The adding run against a host that notes every step: one device at a time after the
// reply and the pause, the ONVIF login asked once when it is to serve the whole run, and
// each way a run ends.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "client/nvrmgmt/admin/devices/add_dev_run.h"

namespace {

TDevInfo Dev(const char* alias, const char* type, uint8_t devType = 2) {
    TDevInfo d;
    strncpy(d.achAlias, alias, sizeof(d.achAlias) - 1);
    strncpy(d.achTypeName, type, sizeof(d.achTypeName) - 1);
    d.tDevNo.byDevType = devType;
    return d;
}

class CNoteHost : public IAddDevRunHost {
public:
    bool AskOnvifLogin(const TDevInfo& dev, TOnvifLogin* login) override {
        Note(std::string("login ") + dev.achAlias);
        if (!loginGiven) return false;
        *login = {"admin", "pw-1", samePwd};
        return true;
    }
    bool AskKind(const TDevInfo& dev, bool* decoder) override {
        Note(std::string("kind ") + dev.achAlias);
        *decoder = true;
        return kindGiven;
    }
    bool AskRtspUrl(const TDevInfo& dev, std::string* url) override {
        Note(std::string("url ") + dev.achAlias);
        *url = "rtsp://10.0.0.9/main";
        return urlGiven;
    }
    bool SendVtcp(const TDevInfo& dev) override {
        Note(std::string("vtcp ") + dev.achAlias);
        return sendWorks;
    }
    bool SendRtsp(const TDevInfo& dev, const std::string& url) override {
        Note(std::string("rtsp ") + dev.achAlias + " " + url);
        return sendWorks;
    }
    bool SendAdd(const TDevInfo& dev, const TOnvifLogin* login) override {
        Note(std::string("add ") + dev.achAlias + " type " + std::to_string(dev.tDevNo.byDevType) +
             (login ? " as " + login->strUser : ""));
        return sendWorks;
    }
    void Tell(int text, uint32_t code) override { Note("tell " + std::to_string(text) + " " + std::to_string(code)); }
    void SetTimer(int id, int ms) override { Note("timer " + std::to_string(id) + " " + std::to_string(ms)); }
    void KillTimer(int) override {}
    void Lock(bool locked) override { Note(locked ? "lock" : "unlock"); }
    void Note(const std::string& s) { log += (log.empty() ? "" : ", ") + s; }
    std::string Take() {
        std::string out = log;
        log.clear();
        return out;
    }
    std::string log;
    bool loginGiven = true;
    bool samePwd = false;
    bool kindGiven = true;
    bool urlGiven = true;
    bool sendWorks = true;
};

std::string Rows(const CAddDevRun& run) {
    std::string out;
    for (const TAddRunRow& r : run.m_vecRows) out += std::string(r.tDev.achAlias) + (r.bChecked ? "x " : " ");
    return out;
}

class AddDevRun : public ::testing::Test {
protected:
    CNoteHost host_;
    CAddDevRun run_{host_};
};

TEST_F(AddDevRun, TwoFoundDevicesGoOneAfterTheOtherAndLeaveTheList) {
    run_.m_vecRows = {{Dev("gate", "IPC"), true}, {Dev("hall", "IPC"), false}, {Dev("yard", "IPC"), true}};
    run_.OnBtnAddDvs();
    EXPECT_EQ(host_.Take(), "lock, add gate type 2");
    run_.OnNvrAddDvsRes(kAddResAdded, 0);
    EXPECT_EQ(host_.Take(), "timer 200 1500");  // nothing goes before the pause is over
    run_.OnTimer(ID_TIMER_ADD_NEXT);
    // From the second device on the run has its own reply wait.
    EXPECT_EQ(host_.Take(), "timer 300 40000, add yard type 2");
    run_.OnNvrAddDvsRes(kAddResAdded, 0);
    run_.OnTimer(ID_TIMER_ADD_NEXT);
    EXPECT_EQ(host_.Take(), "timer 200 1500, timer 300 40000, unlock");
    EXPECT_EQ(Rows(run_), "hall ");
    EXPECT_FALSE(run_.m_bAdding);
}

TEST_F(AddDevRun, OneOnvifLoginServesTheRunOnlyWhenTheOperatorSaysSo) {
    for (bool same : {false, true}) {
        CNoteHost host;
        host.samePwd = same;
        CAddDevRun run(host);
        run.m_vecRows = {{Dev("cam1", "ONVIF"), true}, {Dev("cam2", "ONVIF-x"), true}};
        run.OnBtnAddDvs();
        run.OnNvrAddDvsRes(kAddResAdded, 0);
        run.OnTimer(ID_TIMER_ADD_NEXT);
        EXPECT_EQ(host.Take(), same ? "lock, login cam1, add cam1 type 2 as admin, timer 200 1500, timer 300 40000, "
                                      "timer 300 40000, add cam2 type 2 as admin"
                                    : "lock, login cam1, add cam1 type 2 as admin, timer 200 1500, timer 300 40000, "
                                      "login cam2, timer 300 40000, add cam2 type 2 as admin")
            << same;
    }
}

TEST_F(AddDevRun, ADeviceOfUnknownKindIsAddedAsTheOperatorChose) {
    run_.m_vecRows = {{Dev("box", "IPC", 255), true}};
    run_.OnBtnAddDvs();
    EXPECT_EQ(host_.Take(), "lock, kind box, add box type 5");
}

TEST_F(AddDevRun, EveryEarlyEndGivesTheWindowBack) {
    struct Case {
        const char* name;
        bool loginGiven, sendWorks;
        int reply;  // -1 none, else the result; 300 the reply timer
        uint32_t code;
        const char* log;
    } cases[] = {
        {"login cancelled", false, true, -1, 0, "lock, login cam1, unlock"},
        {"not sent", true, false, -1, 0, "lock, login cam1, add cam1 type 2 as admin, unlock"},
        {"library time-out", true, true, kAddResTimeout, 0, "unlock"},
        {"refused, own text", true, true, kAddResRefused, kAddCodeOwnText, "tell 10086 43011, unlock"},
        {"refused", true, true, kAddResRefused, 43002, "tell 0 43002, unlock"},
        {"no reply in time", true, true, 300, 0, "tell 10071 0, unlock"},
    };
    for (const Case& c : cases) {
        CNoteHost host;
        host.loginGiven = c.loginGiven;
        host.sendWorks = c.sendWorks;
        CAddDevRun run(host);
        run.m_vecRows = {{Dev("cam1", "ONVIF"), true}};
        run.OnBtnAddDvs();
        if (c.reply >= 0) {
            host.Take();
            if (c.reply == 300)
                run.OnTimer(ID_TIMER_ADD_TIMEOUT);
            else
                run.OnNvrAddDvsRes(uint16_t(c.reply), c.code);
        }
        EXPECT_EQ(host.Take(), c.log) << c.name;
        EXPECT_FALSE(run.m_bAdding) << c.name;
        EXPECT_EQ(Rows(run), "cam1x ") << c.name;
        // A reply that comes after the run ended starts nothing.
        run.OnNvrAddDvsRes(kAddResRefused, 43002);
        EXPECT_EQ(host.Take(), "") << c.name;
        EXPECT_FALSE(run.m_bAdding) << c.name;
    }
}

// A VTCP device and an RTSP source go by their own requests and are answered by the second
// kind of reply; a dialog of the run holds the reply wait while the operator answers it.
TEST_F(AddDevRun, VtcpAndRtspRowsGoByTheirOwnRequestsAndReplies) {
    run_.m_vecRows = {{Dev("box", kTypeNameVtcp), true}, {Dev("src", kTypeNameRtsp), true}, {Dev("gate", "IPC"), true}};
    run_.OnBtnAddDvs();
    EXPECT_EQ(host_.Take(), "lock, vtcp box");
    run_.OnNvrAddDvsRes30(kAddResAdded, 0);
    run_.OnTimer(ID_TIMER_ADD_NEXT);
    EXPECT_EQ(host_.Take(), "timer 200 1500, timer 300 40000, url src, timer 300 40000, rtsp src rtsp://10.0.0.9/main");
    run_.OnNvrAddDvsRes30(kAddResAdded, 0);
    run_.OnTimer(ID_TIMER_ADD_NEXT);
    EXPECT_EQ(host_.Take(), "timer 200 1500, timer 300 40000, add gate type 2");
    EXPECT_EQ(Rows(run_), "gatex ");
    run_.OnNvrAddDvsRes(kAddResAdded, 0);
    EXPECT_EQ(host_.Take(), "timer 200 1500");
    // A reply of an RTSP source added by its address, outside the run's wait, changes nothing.
    run_.OnNvrAddDvsRes30(kAddResAdded, 0);
    EXPECT_EQ(host_.Take(), "");
    EXPECT_TRUE(run_.m_bAdding);
    EXPECT_EQ(Rows(run_), "");
}

TEST_F(AddDevRun, AVtcpOrRtspRowEndsTheRunAsItsReplySays) {
    const struct Case {
        const char* name;
        const char* type;
        bool urlGiven;
        int reply;  // -1 none
        uint32_t code;
        const char* log;
    } cases[] = {
        {"address cancelled", kTypeNameRtsp, false, -1, 0, "lock, url src, unlock"},
        {"time-out", kTypeNameRtsp, true, kAddResTimeout, 0, "tell 10071 0, unlock"},
        {"refused", kTypeNameVtcp, true, kAddResRefused, 43002, "tell 0 43002, unlock"},
        {"unknown answer", kTypeNameVtcp, true, 42132, 0, "tell 0 42132, unlock"},
    };
    for (const Case& c : cases) {
        CNoteHost host;
        host.urlGiven = c.urlGiven;
        CAddDevRun run(host);
        run.m_vecRows = {{Dev("src", c.type), true}, {Dev("gate", "IPC"), true}};
        run.OnBtnAddDvs();
        if (c.reply >= 0) {
            host.Take();
            run.OnNvrAddDvsRes30(uint16_t(c.reply), c.code);
        }
        EXPECT_EQ(host.Take(), c.log) << c.name;
        EXPECT_FALSE(run.m_bAdding) << c.name;
        EXPECT_FALSE(run.m_bWaitReply) << c.name;
        EXPECT_EQ(Rows(run), "srcx gatex ") << c.name;
    }
}

// The NVR's own code for a device (42132 with its body) is none of the three known results:
// that device is left with its text and the run goes on with the next.
TEST_F(AddDevRun, AnUnknownAnswerLeavesTheDeviceAndTheRunGoesOn) {
    run_.m_vecRows = {{Dev("gate", "IPC"), true}, {Dev("yard", "IPC"), true}};
    run_.OnBtnAddDvs();
    host_.Take();
    run_.OnNvrAddDvsRes(42132, 0);
    EXPECT_EQ(host_.Take(), "tell 0 42132, timer 200 1500");
    EXPECT_TRUE(run_.m_bAdding);
    run_.OnTimer(ID_TIMER_ADD_NEXT);
    EXPECT_EQ(host_.Take(), "timer 300 40000, add yard type 2");
    run_.OnNvrAddDvsRes(kAddResAdded, 0);
    run_.OnTimer(ID_TIMER_ADD_NEXT);
    EXPECT_FALSE(run_.m_bAdding);
    EXPECT_EQ(Rows(run_), "gate ");
}

}  // namespace
