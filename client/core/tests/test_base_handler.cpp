#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "client/core/nclib_msg_handle.h"
#include "client/core/tests/center_fixture.h"
#include "client/core/tests/fake_main_frame.h"
#include "compat/uitk/uitk.h"
#include "nvrlink/core/nclib_wm.h"
#include "testing/support/test_support.h"

namespace {

// The frame, and the synopsis and e-map pages that follow the end of a synchronisation.
class CBaseFrame : public CFakeMainFrame, public INcEMapSink, public INcSummarySink {
public:
    explicit CBaseFrame(CNcLocalDataCenter* dc) : CFakeMainFrame(dc) {}
    NcEMapSinkSlot::Registration m_eMapReg{this};
    NcSummarySinkSlot::Registration m_summaryReg{this};
    void OnSynopsisSyncEnd(uint16_t) override { log.push_back("synopsis"); }
    bool HasEMapTree() override { return false; }
    void EMapNotifyNvrChanged(uint16_t) override {}
    void EMapNotifyObservers(uint32_t, uint32_t) override {}
    INcCallWnd* FindEMapMediaCtrl(uint8_t) override { return nullptr; }
    CNcNvrData* FindNvrTreeItem(uint16_t ins) override { return m_dc->GetNvrData(ins); }
    void MonitorWndsSetNvrItemText(uint16_t, const std::string&) override { log.push_back("label"); }
    void SetDefaultPwdCheckState(uint16_t, int s) override { log.push_back("state:" + std::to_string(s)); }
    void RemoveDefaultPwdCheck(uint16_t) override { log.push_back("unwatch"); }
    int NvrMessageBox(const std::string& text, const std::string& caption, uint32_t, bool over, bool single) override {
        log.push_back(std::string("box") + (over ? ":over" : "") + (single ? ":single" : ""));
        boxes.push_back(caption + "|" + text);
        return 1;
    }
    void OnSyncEndViews(uint16_t) override { log.push_back("views"); }
    void MonitorWndsRebrowseNvrPanes(uint16_t) override { log.push_back("rebrowse"); }
    int RunDefaultPwdTips(uint16_t, const uint8_t*) override {
        log.push_back("tips");
        return tips;
    }
    int RunDefaultPwdModify(uint16_t, const std::string&, const uint8_t*) override {
        log.push_back("modify");
        return 1;
    }
    // The network configuration read at the end of a sync; `hold` keeps it unanswered, as
    // a silent NVR does, for at most 20 s.
    void SyncNetPortConfig(uint16_t) override {
        std::unique_lock<std::mutex> g(m_lock);
        reader = std::this_thread::get_id();
        ++reading;
        m_released.wait_for(g, std::chrono::seconds(20), [this] { return !m_hold; });
        --reading;
        ++read;
    }
    void Hold(bool on) {
        {
            std::lock_guard<std::mutex> g(m_lock);
            m_hold = on;
        }
        m_released.notify_all();
    }
    void OnNvrDisconnect(uint16_t) override { log.push_back("disconnected"); }
    void OnAlarmLinkageNty(WPARAM) override { log.push_back("linkage"); }
    std::vector<std::string> log, boxes;
    int tips = 1;
    std::atomic<int> reading{0}, read{0};
    std::thread::id reader;

private:
    std::mutex m_lock;
    std::condition_variable m_released;
    bool m_hold = false;
};

WPARAM W(uint16_t r, uint16_t ins) { return (static_cast<WPARAM>(ins) << 16) | r; }
using Strings = std::vector<std::string>;

class BaseHandler : public CenterTest {
protected:
    void SetUp() override {
        CenterTest::SetUp();
        OpenAsAdmin();
        TNvrInfo r = Record("hall");
        r.IsSavNvrPwd = 0;
        ASSERT_TRUE(m_center->NVRFuncAddNvr(&m_ins, &r));
        m_nvr = m_center->GetNvrData(m_ins);
        std::strcpy(m_nvr->NvrPwd, "typed");
    }
    uint16_t m_ins = 0;
    CNcNvrData* m_nvr = nullptr;
};

TEST_F(BaseHandler, RefusedLogins) {
    CBaseFrame f(m_center.get());
    CNclibMsgBaseHandle h(&f);
    m_nvr->IsAutoConnect = 1;
    h.Handle(nullptr, WM_NCLIB_LOGIN_RES, W(51, m_ins), 48020);
    EXPECT_EQ(f.log, (Strings{"label"}));
    EXPECT_EQ(m_nvr->IsAutoConnect, 1);
    EXPECT_STREQ(m_nvr->NvrPwd, "");
    f.log.clear();
    h.Handle(nullptr, WM_NCLIB_LOGIN_RES, W(51, m_ins), 21);
    EXPECT_EQ(f.log, (Strings{"unwatch", "box:over:single", "label"}));
    EXPECT_EQ(m_nvr->IsAutoConnect, 0);
    EXPECT_EQ(Scalar("select IsAutoConnect from NvrTable"), 0);
}

// The box of a failed login names the NVR and why: each refusal of the account its own text,
// a timeout the address in use.
TEST_F(BaseHandler, FailedLoginBoxesNameTheReason) {
    corvane_test::CTempDir lang("base_lang");
    static const char* const kFiles[10] = {
        "LangStringCn.xml",  "LangStringTw.xml",   "LangStringEn.xml",  "LangStringHe.xml",  "LangStringEku.xml",
        "LangStringTur.xml", "LangStringThai.xml", "LangStringCze.xml", "LangStringRus.xml", "LangStringFran.xml"};
    for (const char* file : kFiles) std::ofstream(lang.Path() / file) << "<Language></Language>\n";
    CPaintManagerUI::SetResourcePath((lang.Path().string() + "/").c_str());
    CPaintManagerUI::SetResourceZip("");
    CPaintManagerUI::FreeLangStrings();
    ASSERT_TRUE(CPaintManagerUI::LoadLangStrings());
    ASSERT_TRUE(CPaintManagerUI::LoadLangFile(
        "<Language><String num=\"168\" text=\"Login\"/><String num=\"244\" text=\"%s refused: %s\"/>"
        "<String num=\"300\" text=\"locked\"/><String num=\"301\" text=\"expired\"/>"
        "<String num=\"302\" text=\"in use\"/><String num=\"245\" text=\"other\"/>"
        "<String num=\"246\" text=\"%s at %s:%d does not answer\"/></Language>",
        3));
    CPaintManagerUI::SetLanguage(3);
    CBaseFrame f(m_center.get());
    CNclibMsgBaseHandle h(&f);
    m_nvr->IsAutoConnect = 0;
    m_nvr->DefaultLoginMode = 0;
    const struct {
        int sub;
        const char* why;
    } refusals[] = {{1, "locked"}, {2, "expired"}, {4, "in use"}, {3, "other"}, {0, "other"}};
    for (const auto& r : refusals) {
        f.boxes.clear();
        h.Handle(nullptr, WM_NCLIB_LOGIN_RES, W(51, m_ins), (r.sub << 8) | 23);
        EXPECT_EQ(f.boxes, (Strings{std::string("Login|hall refused: ") + r.why})) << r.sub;
    }
    f.boxes.clear();
    h.Handle(nullptr, WM_NCLIB_LOGIN_RES, W(1, m_ins), 0);
    EXPECT_EQ(f.boxes, (Strings{"Login|hall at " + std::string(m_nvr->NvrAddr) + ":" + std::to_string(m_nvr->NvrPort) +
                                " does not answer"}));
    CPaintManagerUI::FreeLangStrings();
}

TEST_F(BaseHandler, TimedOutLogins) {
    CBaseFrame f(m_center.get());
    CNclibMsgBaseHandle h(&f);
    m_nvr->IsAutoConnect = 1;
    h.Handle(nullptr, WM_NCLIB_LOGIN_RES, W(1, m_ins), 0);
    EXPECT_EQ(f.log, (Strings{"state:0", "label"}));
    f.log.clear();
    m_nvr->IsAutoConnect = 0;
    h.Handle(nullptr, WM_NCLIB_LOGIN_RES, W(1, m_ins), 0);
    EXPECT_EQ(f.log, (Strings{"box", "label"}));
    f.log.clear();
    h.Handle(nullptr, WM_NCLIB_LOGIN_RES, W(1, 99), 0);  // an NVR the trees do not know
    h.Handle(nullptr, WM_NCLIB_NVR_ALARMLINKAGE_NTY, W(0, m_ins), 0);
    h.Handle(nullptr, 5099, W(0, m_ins), 0);
    EXPECT_TRUE(f.log.empty());
}

TEST_F(BaseHandler, SynchronisationStatesAndTheDefaultPasswordCheck) {
    CBaseFrame f(m_center.get());
    CNclibMsgBaseHandle h(&f);
    // A login only starts the synchronisation: the synopsis page waits for its end.
    h.Handle(nullptr, WM_NCLIB_LOGIN_RES, W(0, m_ins), 0);
    EXPECT_EQ(std::count(f.log.begin(), f.log.end(), "synopsis"), 0);
    f.log.clear();
    h.Handle(nullptr, WM_NCLIB_SYNCDATA_STATE_NTY, W(51, m_ins), 22);
    h.Handle(nullptr, WM_NCLIB_SYNCDATA_STATE_NTY, W(51, m_ins), 3);
    h.Handle(nullptr, WM_NCLIB_SYNCDATA_STATE_NTY, W(51, m_ins), (10 << 16) | 3);
    EXPECT_TRUE(f.log.empty());
    h.Handle(nullptr, WM_NCLIB_SYNCDATA_STATE_NTY, W(51, m_ins), (2 << 16) | 3);
    h.Handle(nullptr, WM_NCLIB_SYNCDATA_STATE_NTY, W(0, m_ins), 5);
    EXPECT_EQ(f.log, (Strings{"label", "label"}));
    f.log.clear();
    std::strcpy(m_nvr->NvrPwd, NcDataGetDefaultUserPwd());
    f.tips = 2;  // the operator declines
    h.Handle(nullptr, WM_NCLIB_SYNCDATA_STATE_NTY, W(0, m_ins), 22);
    EXPECT_EQ(f.log, (Strings{"label", "synopsis", "views", "rebrowse", "tips"}));
    f.log.clear();
    f.tips = 1;
    std::strcpy(m_nvr->NvrPwd, NcDataGetDefaultUserPwd());
    h.Handle(nullptr, WM_NCLIB_SYNCDATA_STATE_NTY, W(0, m_ins), 22);
    EXPECT_EQ(f.log, (Strings{"label", "synopsis", "views", "rebrowse", "tips", "modify"}));
    f.log.clear();
    h.Handle(nullptr, WM_NCLIB_DISC_OSP_NTY, W(0, m_ins), 0);
    EXPECT_EQ(f.log, (Strings{"disconnected"}));
    // Both syncs read the network configuration (before the frame goes).
    EXPECT_TRUE(corvane_test::WaitUntil([&] { return f.read == 2; }, 30000));
}

// The network configuration of a finished sync is read away from the window thread: an NVR
// that leaves it unanswered does not hold the handler, nor the panes' starts behind it.
TEST_F(BaseHandler, AnUnansweredReadAtTheSyncEndHoldsNeitherTheWindowThreadNorThePanes) {
    CBaseFrame f(m_center.get());
    CNclibMsgBaseHandle h(&f);
    f.Hold(true);
    h.Handle(nullptr, WM_NCLIB_SYNCDATA_STATE_NTY, W(0, m_ins), 22);
    EXPECT_EQ(f.log, (Strings{"label", "synopsis", "views", "rebrowse"}));
    EXPECT_TRUE(corvane_test::WaitUntil([&] { return f.reading == 1; }, 30000)) << "the window thread waited";
    EXPECT_EQ(f.read, 0);
    // The next sync's read waits its turn behind the unanswered one.
    h.Handle(nullptr, WM_NCLIB_SYNCDATA_STATE_NTY, W(0, m_ins), 22);
    f.Hold(false);
    EXPECT_TRUE(corvane_test::WaitUntil([&] { return f.read == 2; }, 30000));
    EXPECT_NE(f.reader, std::this_thread::get_id());
}

}  // namespace
