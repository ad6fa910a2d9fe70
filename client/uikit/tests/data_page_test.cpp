// The page framework: what the controllers forward, and the NVR helpers of the pages.
#include "client/uikit/data_page.h"
#include "client/uikit/nvr_message_box.h"
#include "compat/uitk/notify_types.h"
#include "uikit_test_support.h"

namespace uikittest {
namespace {

// A page that logs every call as "<name>:<operation>".
class LogPage : public INvrDataPage {
public:
    // saveOk and modified fix the answers of SaveData and IsModified, so a test can choose which
    // page stops a walk. The log is borrowed and must outlive the page, since the destructor still
    // writes to it.
    LogPage(const char* name, std::vector<std::string>* log, bool saveOk = true, bool modified = false)
        : INvrDataPage(name, nullptr, 5), log_(log), saveOk_(saveOk), modified_(modified) {}
    // This entry is how a test sees that a controller deleted its pages, and in which order.
    ~LogPage() override { log_->push_back(Name() + ":destroyed"); }
    bool LoadData(CControlUI*) override { return Log("load", true); }
    bool SaveData(CControlUI*) override { return Log("save", saveOk_); }
    bool UpdateData(CControlUI* c, bool save) override {
        // The name of the entry holds both arguments: the digit is the save flag, and a final "c"
        // means that a container was passed.
        return Log(c ? (save ? "update1c" : "update0c") : save ? "update1" : "update0", true);
    }
    // False on purpose, so that a controller passing on the answer of its pages would be noticed.
    bool CheckData(CControlUI*) override { return Log("check", false); }
    bool InitPage() override { return Log("init", true); }
    // Takes a click of the control named as the page.
    bool Notify(TNotifyUI& msg) override {
        // A message without a sender is not taken.
        return Log("notify", msg.pSender && msg.pSender->GetName() == Name().c_str());
    }
    bool IsModified(CControlUI*) override { return Log("modified", modified_); }
    bool OnPageClose(int) override { return Log("close", true); }
    void UpdateLanguage(CControlUI*) override { Log("lang", true); }
    void SetContext(CControlUI* c, int v) override {
        // The base class stores the value, which GetContext returns later; without this call only
        // the log would change.
        IDataPage::SetContext(c, v);
        Log("context", true);
    }

private:
    std::string Name() { return GetName().Str(); }
    bool Log(const char* what, bool result) {
        log_->push_back(Name() + ":" + what);
        return result;
    }
    std::vector<std::string>* log_;
    bool saveOk_, modified_;
};

using Log = std::vector<std::string>;

// With no pages there is nothing that could fail, so saving succeeds and the page counts as ready,
// while loading, notifying and the modified check answer false.
TEST(DataCtrlTest, EmptyControllerAnswersTheDefaults) {
    CDataCtrl ctrl(nullptr);
    TNotifyUI msg;
    EXPECT_FALSE(ctrl.LoadData(nullptr));
    EXPECT_TRUE(ctrl.SaveData(nullptr));
    EXPECT_FALSE(ctrl.Notify(msg));
    EXPECT_FALSE(ctrl.IsModified(nullptr));
    EXPECT_TRUE(ctrl.IsPageReady(nullptr));
    EXPECT_TRUE(ctrl.SetCurPageName("p"));
    EXPECT_EQ(ctrl.GetCurPageName(), "p");
}

TEST(DataCtrlTest, SaveStopsAtTheFirstFailingPage) {
    Log log;
    LogPage a("a", &log), b("b", &log, false), c("c", &log);
    CDataCtrl ctrl(nullptr);
    // The pages are locals of the test, so this controller only borrows them and they must stay
    // alive while it is used.
    for (IDataPage* p : {&a, &b, &c}) ctrl.AddPage(p);
    EXPECT_FALSE(ctrl.SaveData(nullptr));
    // The failure of b ends the walk, so c is never asked to save.
    EXPECT_EQ(log, (Log{"a:save", "b:save"}));
    log.clear();
    // Load reads each page and then shows it; check visits each page once and never fails.
    EXPECT_FALSE(ctrl.LoadData(nullptr));
    // Each page is shown right after its own load, before the next page is read. LoadData answers
    // false even though every page returned true, so its result does not tell whether the load
    // worked.
    EXPECT_EQ(log, (Log{"a:load", "a:update0", "b:load", "b:update0", "c:load", "c:update0"}));
    log.clear();
    EXPECT_TRUE(ctrl.CheckData(nullptr));
    EXPECT_EQ(log, (Log{"a:check", "b:check", "c:check"}));
}

TEST(DataCtrlTest, ContainersSelectPagesByName) {
    Log log;
    // Both pages report a change, so a false from IsModified can only mean that no page was asked.
    LogPage a("a", &log, true, true), b("b", &log, true, true);
    CDataCtrl ctrl(nullptr);
    ctrl.AddPage(&a);
    ctrl.AddPage(&b);
    ctrl.AddPage(&b);  // added twice: visited twice
    CContainerUI pageB, other;
    pageB.SetName("b");
    other.SetName("B");  // names match case-sensitively
    // The name of the container picks the pages, and both entries of b are visited.
    EXPECT_TRUE(ctrl.SaveData(&pageB));
    EXPECT_EQ(log, (Log{"b:save", "b:save"}));
    log.clear();
    EXPECT_FALSE(ctrl.IsModified(&other));
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(ctrl.IsModified(nullptr));
    // The first page with a change settles the answer, so b is not asked.
    EXPECT_EQ(log, (Log{"a:modified"}));
    log.clear();
    ctrl.SetContext(&pageB, 0x050302);
    EXPECT_EQ(b.GetContext(), 0x050302);
    EXPECT_EQ(a.GetContext(), 0);
    log.clear();
    TNotifyUI msg;
    CControlUI button;
    button.SetName("b");
    msg.sType = uinotify::kBnClick;
    msg.pSender = &button;
    EXPECT_TRUE(ctrl.Notify(msg));
    // The walk goes on past a, which does not take the click, and ends at the first entry of b,
    // which does. The second entry of b is not called.
    EXPECT_EQ(log, (Log{"a:notify", "b:notify"}));
    log.clear();
    EXPECT_TRUE(ctrl.OnPageClose(0));
    // Closing reaches all three entries, although each of them answers true.
    EXPECT_EQ(log.size(), 3u);
}

TEST(DvsDataCtrlTest, AddressesThePageAtTheCurrentIndexAndOwnsItsPages) {
    Log log;
    CTabLayoutUI tab;
    CContainerUI* items[2] = {new CContainerUI, new CContainerUI};
    for (auto* i : items) tab.Add(i);
    {
        // The inner scope destroys the controller while the log is still alive, so the entries of
        // the page destructors can be checked after it.
        CDvsDataCtrl ctrl(nullptr);
        ctrl.AddPage(new LogPage("p0", &log, false));
        ctrl.AddPage(new LogPage("p1", &log));
        // Here m_nCurPage picks the page, not the name of a container. The load reaches p1 and
        // still answers false.
        ctrl.m_nCurPage = 1;
        EXPECT_FALSE(ctrl.LoadData(&tab));
        EXPECT_TRUE(ctrl.SaveData(&tab));
        EXPECT_EQ(log, (Log{"p1:load", "p1:save"}));
        ctrl.m_nCurPage = 0;
        EXPECT_FALSE(ctrl.SaveData(&tab));
        EXPECT_FALSE(ctrl.SaveData(nullptr));
        log.clear();
        // These are the indexes just outside the two pages. No page is called: the save counts as
        // done and the load does not.
        for (int index : {-1, 2}) {
            ctrl.m_nCurPage = index;
            EXPECT_TRUE(ctrl.SaveData(&tab));
            EXPECT_FALSE(ctrl.LoadData(&tab));
        }
        EXPECT_TRUE(log.empty());
        // The index is still 2 from the loop, so these calls have no page to address and give
        // their defaults; the page value 9 is not kept either.
        EXPECT_TRUE(ctrl.CheckData(&tab));
        EXPECT_FALSE(ctrl.IsModified(&tab));
        ctrl.SetPageValue(9);
        EXPECT_EQ(ctrl.GetPageValue(), 0);
        EXPECT_TRUE(log.empty());
        // UpdateData without a container goes to page 0 alone, even with the current index out of
        // range.
        ctrl.UpdateData(nullptr, true);
        EXPECT_EQ(log, (Log{"p0:update1"}));
        log.clear();
    }
    EXPECT_EQ(log, (Log{"p0:destroyed", "p1:destroyed"}));
}

class NvrPageTest : public UikitTest {
protected:
    void SetUp() override {
        UikitTest::SetUp();
        // The host is given the addresses of these members, so the fake NVR records the requests
        // and the balloons collect the messages shown to the operator.
        InstallHost(&nvr, &balloons);
    }
    FakeNvr nvr;
    std::vector<std::string> balloons;
    Log log;
};

TEST_F(NvrPageTest, ConfigurationBlocksGoToThePagesNvr) {
    LogPage page("p", &log);
    uint8_t buf[4] = {0};
    EXPECT_TRUE(GetNvrCfgParam(&page, 2, buf, sizeof buf));
    EXPECT_EQ(buf[0], 0x5A);
    nvr.getResult = 13;
    EXPECT_FALSE(GetNvrCfgParam(&page, 2, buf, sizeof buf));
    EXPECT_TRUE(SetNvrCfgParam(&page, 18, buf, 4, 1));
    nvr.setResult = 42167;
    // Only a show value of 1 reports a failure in a balloon; 0 and 2 just return false.
    for (int show : {0, 2}) EXPECT_FALSE(SetNvrCfgParam(&page, 18, buf, 4, show));
    EXPECT_TRUE(balloons.empty());
    EXPECT_FALSE(SetNvrCfgParam(&page, 18, buf, 4, 1));
    ASSERT_EQ(balloons.size(), 1u);
    // Result 42167 has a text of its own, while other codes such as 51 are shown as "error" and
    // the number.
    EXPECT_EQ(balloons[0], "At most 256 items.");
    nvr.setResult = 51;
    EXPECT_FALSE(SetNvrCfgParam(&page, 18, buf, 4, 1));
    EXPECT_EQ(balloons.back(), "error 51");
    // Refused requests are listed too: two reads, then five writes of which only the first
    // succeeded.
    EXPECT_EQ(nvr.requests, (Log{"get 2 4", "get 2 4", "set 18 4", "set 18 4", "set 18 4", "set 18 4", "set 18 4"}));
    // A page without an NVR: nothing read or sent, and the save is told as failed.
    LogPage none("n", &log);
    // The number is passed as a pointer to its bytes, and there is no NVR 7. The failed save below
    // is told as error 56 without a request being sent.
    none.SetNvrIndex(0, "\x07");
    nvr.requests.clear();
    EXPECT_FALSE(GetNvrCfgParam(&none, 2, buf, sizeof buf));
    EXPECT_FALSE(SetNvrCfgParam(&none, 2, buf, 4, 1));
    EXPECT_EQ(balloons.back(), "error 56");
    EXPECT_TRUE(nvr.requests.empty());
    // Only kind 0 sets the NVR number.
    none.SetNvrIndex(1, "\x05");
    EXPECT_EQ(none.GetNvrIndex(), 7);
}

// Version 10242 is still too old: reading and writing answer true without sending anything, so
// success does not mean that the record was filled. From 10243 on both are sent. A missing NVR is
// a failure, not a quiet success.
TEST_F(NvrPageTest, ExtensionParameterNeedsAVersionAbove10242) {
    LogPage page("p", &log);
    char record[8] = {0};
    nvr.version = 10242;
    EXPECT_TRUE(page.GetCmsiExtParam(record));
    EXPECT_TRUE(page.SetCmsiExtParam(record));
    EXPECT_TRUE(nvr.requests.empty());
    nvr.version = 10243;
    EXPECT_TRUE(page.GetCmsiExtParam(record));
    EXPECT_TRUE(page.SetCmsiExtParam(record));
    EXPECT_EQ(nvr.requests, (Log{"getcmsi", "setcmsi"}));
    nvr.setResult = 7;
    EXPECT_FALSE(page.SetCmsiExtParam(record));
    EXPECT_EQ(balloons, (Log{"error 7"}));
    LogPage none("n", &log);
    none.SetNvrIndex(0, "\x09");
    EXPECT_FALSE(none.GetCmsiExtParam(record));
    EXPECT_FALSE(none.SetCmsiExtParam(record));
}

TEST_F(NvrPageTest, RebootIsSentOnlyWhenTheOperatorSaysYes) {
    TestWnd owner("<Window size=\"300,200\"><VerticalLayout/></Window>");
    ASSERT_TRUE(owner.Open());
    struct PageOn : LogPage {
        // The page needs an owner window for its question, so the paint manager of the open window
        // is set here.
        PageOn(CPaintManagerUI* pm, std::vector<std::string>* l) : LogPage("p", l) { m_pOwner = pm; }
    } page(&owner.m_PaintManager, &log);
    for (const char* answer : {"IDCANCEL", "IDOK"}) {
        // The answerer has to exist before the question is asked. Cancel comes first, and the
        // single "reboot" at the end shows that only IDOK sent one.
        CBoxAnswerer box(owner, {answer});
        box.Looks(1);
        page.ConfirmNvrAction();
        EXPECT_EQ(box.Text(), "Reboot the NVR now?");
    }
    EXPECT_EQ(nvr.requests, (Log{"reboot"}));
}

}  // namespace
}  // namespace uikittest
