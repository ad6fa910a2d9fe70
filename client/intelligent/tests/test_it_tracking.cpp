// The tracking view in a window of its own: which NVRs it lists, the records its search and
// monitor buttons send, the result file read over the NVR's share into pages of the grid,
// and the live pictures of a monitored camera.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <thread>

#include "client/intelligent/tests/face_page_host.h"
#include "client/intelligent/tracking/it_image_select.h"
#include "client/intelligent/tracking/it_tracking.h"
#include "client/uikit/lang_str.h"
#include "client/uikit/tests/uikit_test_support.h"
#include "compat/uitk/button.h"
#include "compat/uitk/check_button.h"
#include "compat/uitk/combo.h"
#include "nvrlink/core/nclib_wm.h"
#include "testing/support/test_support.h"

namespace {

namespace ua = uikittest::ua;
namespace fs = std::filesystem;

class ViewWnd : public CWndBase {
public:
    explicit ViewWnd(TITEnv env) : env_(std::move(env)) {}
    ~ViewWnd() override {
        if (IsWindow(m_hWnd)) DestroyWindow(m_hWnd);
    }
    const char* GetWindowClassName() const override { return "TrackingTestWnd"; }
    LPCSTR GetSkinFile() override {
        return "<Window size=\"1920,900\"><VerticalLayout><IntelligentTracking /></VerticalLayout></Window>";
    }
    CControlUI* CreateControl(const char* cls) override {
        if (std::strcmp(cls, CUIIntelligentTracking::kTag) == 0)
            return view = new CUIIntelligentTracking(env_, &m_PaintManager);
        return CWndBase::CreateControl(cls);
    }
    void Notify(TNotifyUI& msg) override {
        if (view) view->Notify(msg);
    }
    CUIIntelligentTracking* view = nullptr;

private:
    TITEnv env_;
};

struct TSent {
    int ins, flag;
    TITRecord rec;
    std::array<uint32_t, 5> plate;
};

uint32_t U32(const TITRecord& r, size_t at) {
    return uint32_t(r[at]) | uint32_t(r[at + 1]) << 8 | uint32_t(r[at + 2]) << 16 | uint32_t(r[at + 3]) << 24;
}

class TrackingViewTest : public uikittest::UikitTest {
protected:
    void SetUp() override {
        UikitTest::SetUp();
        share = tmp.Path() / "share";
        fs::create_directories(share / "it");
        setenv("CORVANE_SHARES", ("127.0.0.1/share=" + share.string()).c_str(), 1);
        TITEnv env;
        env.nvrExists = [this](int ins) { return versions.count(ins) != 0; };
        env.nvrVersion = [this](int ins) { return versions.count(ins) ? versions[ins] : 0u; };
        env.nvrModelCode = [this](int ins) { return models[ins]; };
        env.nvrName = [](int ins) { return "NVR " + std::to_string(ins); };
        env.cameras = [](int) { return std::vector<TITCamera>{{"01 Gate", 4, 0}, {"02 Yard", 6, 0}}; };
        env.cameraModel = [](int, int dev) { return dev == 4 ? std::string("CAM-G1") : std::string("CAM-G2"); };
        env.modelGroup = [](const std::string& m) { return m == "CAM-G1" ? 1 : m == "CAM-G2" ? 2 : 0; };
        env.deviceOnline = [](int, int) { return true; };
        env.hasRight = [](int) { return true; };
        env.query = [this](int ins, const TITRecord& r, const std::array<uint32_t, 5>& plate, int* result) {
            sent.push_back({ins, 2, r, plate});
            *result = queryResult;
            return true;
        };
        env.monitor = [this](int ins, const TITRecord& r, int flag, int* result) {
            sent.push_back({ins, flag, r, {}});
            *result = 0;
            return true;
        };
        env.resultPath = [](int) { return std::string("/share/it/result.txt"); };
        env.nvrAddress = [](int) { return std::string("127.0.0.1"); };
        env.deleteFile = [this](const std::string& p) { return deleted.push_back(p), 0; };
        env.wait = [this](bool on) { waits.push_back(on); };
        env.message = [this](const std::string& t) { messages.push_back(t); };
        env.errorText = [](uint32_t code) { return "NVR error " + std::to_string(code); };
        env.postLoad = [this] {
            view()->OnImagesLoad(nullptr, [this] { view()->OnImagesDecoded(); });
            view()->OnImagesLoaded();
        };
        env.snapshotFolder = [this] { return (tmp.Path() / "snap").string(); };
        env.createDirs = [](const std::string& p) {
            std::error_code ec;
            fs::create_directories(p, ec);
            return fs::is_directory(p);
        };
        env.postDownload = [this](int job) { posted.push_back(job); };
        env.messageTitled = [this](CTextNo title, const std::string& t) {
            titles.push_back(title.Number());
            messages.push_back(t);
        };
        env.ask = [this](const std::string& t) {
            messages.push_back(t);
            return answer;
        };
        versions = {{1, 12840}, {2, 12833}, {3, 12840}};
        models = {{1, 116}, {2, 116}, {3, 90}};
        wnd = std::make_unique<ViewWnd>(env);
        ASSERT_TRUE(wnd->Create(nullptr, "Tracking", WS_POPUP | WS_VISIBLE, 0, 0, 0, 1920, 900));
        ua::PumpMessages();
        ASSERT_NE(wnd->view, nullptr);
        wnd->view->BindImageControls();
    }
    void TearDown() override {
        wnd.reset();
        g_ITResultFiles.clear();
        for (TITDownloadJob* j : {&g_ITDownloadAll, &g_ITDownloadSel}) j->busy.store(0), j->cancel.store(0);
        unsetenv("CORVANE_SHARES");
        UikitTest::TearDown();
    }
    CUIIntelligentTracking* view() { return wnd->view; }
    CUIITImageSelectBody* grid() {
        return dynamic_cast<CUIITImageSelectBody*>(view()->FindSubControl("ImageSelectBody"));
    }
    CComboUI* Combo(const char* n) { return dynamic_cast<CComboUI*>(view()->FindSubControl(n)); }
    bool Click(const char* n) {
        const bool ok = ua::Click(wnd->GetHWND(), view()->FindSubControl(n));
        ua::PumpMessages();
        return ok;
    }
    // Writes n pictures and the result file naming them.
    void WriteResults(int n) {
        std::ofstream out(share / "it" / "result.txt");
        out << "path=/share/it/pics\n";
        fs::create_directories(share / "it" / "pics");
        for (int i = 0; i < n; ++i) {
            const std::string name = std::to_string(100 + i) + "_cam_" + std::to_string(1767225600 + i) + ".jpg";
            facetest::WriteBmp(share / "it" / "pics" / name, 32, 18);
            out << i << " " << name << "\n";
        }
    }
    corvane_test::CTempDir tmp{"it_view"};
    fs::path share;
    std::map<int, uint32_t> versions;
    std::map<int, int> models;
    std::unique_ptr<ViewWnd> wnd;
    std::vector<TSent> sent;
    std::vector<std::string> deleted, messages;
    std::vector<bool> waits;
    std::vector<int> posted, titles;
    bool answer = false;
    int queryResult = 0;
};

// Only tracking NVRs of version 12834 or later are listed, once each, in both lists; the
// first one listed is selected with its cameras.
TEST_F(TrackingViewTest, OnlyTrackingNvrsAreListedOnceWithTheirCameras) {
    for (int ins : {1, 2, 3, 1}) view()->AddNvr(ins);
    for (const char* n : {"IntelligentTrackNVRCombox", "ITMonitorNVRCombox"}) {
        ASSERT_EQ(Combo(n)->GetCount(), 1) << n;
        EXPECT_EQ(Combo(n)->GetCurSel(), 0);
    }
    EXPECT_EQ(Combo("IntelligentTrackCameraCombox")->GetCount(), 2);
    EXPECT_STREQ(Combo("IntelligentTrackCameraCombox")->GetItemAt(0)->GetUserData().GetData(),
                 std::to_string(4 << 16).c_str());
    view()->RemoveNvr(1);
    EXPECT_EQ(Combo("IntelligentTrackNVRCombox")->GetCount(), 0);
    EXPECT_EQ(Combo("IntelligentTrackCameraCombox")->GetCount(), 0);
    EXPECT_EQ(Combo("ITMonitorCameraCombox")->GetCount(), 0);
}

// The select-all box is as wide as its text needs in each language.
TEST_F(TrackingViewTest, TheSelectAllBoxTakesTheWidthItsLanguageNeeds) {
    const struct {
        int language, width;
    } cases[] = {{1, 55}, {2, 55}, {3, 90}, {4, 80}, {6, 105}, {8, 90}, {9, 110}, {10, 126}};
    for (const auto& c : cases) {
        CPaintManagerUI::SetLanguage(c.language);
        view()->Init();
        CControlUI* box = view()->FindSubControl("SelAllCheck");
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->GetFixedWidth(), c.width) << "language " << c.language;
        EXPECT_EQ(box->GetParent()->GetFixedWidth(), c.width) << "language " << c.language;
    }
    CPaintManagerUI::SetLanguage(3);
    view()->Init();
}

// A language chosen from the menu after the view was built: entering the selection mode
// gives the select-all box the width of the new language.
TEST_F(TrackingViewTest, TheSelectionModeTakesTheSelectAllWidthOfTheLanguageNowChosen) {
    view()->AddNvr(1);
    WriteResults(2);
    view()->StartQuery();
    view()->OnQueryNotify(WM_NCLIB_ITQUERY_RESULT_NTY, 0, 0);
    CPaintManagerUI::SetLanguage(6);
    ASSERT_TRUE(Click("IT_Image_SelMode"));
    CControlUI* box = view()->FindSubControl("SelAllCheck");
    EXPECT_TRUE(box->GetParent()->IsVisible());
    EXPECT_EQ(box->GetFixedWidth(), 105);
    EXPECT_EQ(box->GetParent()->GetFixedWidth(), 105);
    CPaintManagerUI::SetLanguage(3);
}

// The two human-feature options take the width and the images of the language: a narrow
// look for the Chinese texts, wider ones for the others; every image is one the program has.
TEST_F(TrackingViewTest, TheHumanFeatureOptionsTakeTheLooksOfTheLanguage) {
    const struct {
        int language, head, body;
        const char *hot, *pushed, *selected;
    } cases[] = {{1, 42, 42, "530", "564", "565"},
                 {2, 42, 42, "530", "564", "565"},
                 {3, 112, 82, "672", "673", "671"},
                 {9, 112, 82, "672", "673", "671"}};
    auto res = [](const char* n) { return "res='" + std::string(n) + "' restype='png'"; };
    for (const auto& c : cases) {
        CPaintManagerUI::SetLanguage(c.language);
        view()->Init();
        for (const char* name : {"IT_filter_human_head_shoulder", "IT_filter_human_all_body"}) {
            auto* o = dynamic_cast<COptionUI*>(view()->FindSubControl(name));
            ASSERT_NE(o, nullptr) << name;
            const bool head = std::string(name).find("head") != std::string::npos;
            EXPECT_EQ(o->GetFixedWidth(), head ? c.head : c.body) << name << " " << c.language;
            EXPECT_EQ(std::string(o->GetHotImage()).rfind(res(c.hot), 0), 0u) << o->GetHotImage();
        }
        for (const char* n : {c.hot, c.pushed, c.selected})
            EXPECT_NE(view()->GetManager()->GetImageEx(n, "png"), nullptr) << "no image " << n;
    }
    EXPECT_EQ(view()->GetManager()->GetImageEx("9999", "png"), nullptr);
    CPaintManagerUI::SetLanguage(3);
    view()->Init();
}

// The search button sends the form's record: times of the segment controls with its flag, a
// colour only when its option is visible, the plate cut to 19 characters; then it waits.
TEST_F(TrackingViewTest, TheSearchButtonSendsTheFormsRecord) {
    view()->AddNvr(1);
    ASSERT_TRUE(Click("TimeSegment"));
    EXPECT_FALSE(view()->FindSubControl("NormalMode")->IsVisible());
    ASSERT_TRUE(Click("IT_filter_red_btn"));
    ASSERT_TRUE(Click("IT_filter_people_btn"));
    ASSERT_TRUE(Click("IntelligentTrackReginThird"));
    view()->FindSubControl("EditCarLicense")->SetText("ABCDEFGHIJKLMNOPQRSTUVWXY");
    ASSERT_TRUE(Click("IntelligentTrackSearchBtn"));
    ASSERT_EQ(sent.size(), 1u);
    const TITRecord& r = sent[0].rec;
    EXPECT_EQ(U32(r, 0), 0x1Fu | kITFlagColour | kITFlagObject | kITFlagRegion);
    EXPECT_EQ(U32(r, 18), 4u);
    EXPECT_EQ(U32(r, 26), 0x8u);
    EXPECT_EQ(U32(r, 22), 0x1u);
    EXPECT_EQ(U32(r, 42), 0x4u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(sent[0].plate.data())), "ABCDEFGHIJKLMNOPQRS");
    EXPECT_FALSE(view()->FindSubControl("IntelligentTrackSearchBtn")->IsEnabled());
    EXPECT_TRUE(view()->m_bQuerying);
    EXPECT_EQ(waits, std::vector<bool>{true});

    // A camera of group 2 hides the colours: the selected red no longer counts.
    Combo("IntelligentTrackCameraCombox")->SelectItem(1);
    ua::PumpMessages();
    EXPECT_FALSE(view()->FindSubControl("param_color")->IsVisible());
    EXPECT_TRUE(view()->FindSubControl("param_human_feature")->IsVisible());
    sent.clear();
    view()->StartQuery();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(U32(sent[0].rec, 0) & kITFlagColour, 0u);
    EXPECT_EQ(U32(sent[0].rec, 26), 0u);
}

// Both forms ask for today from its first second to its last, not for one moment.
TEST_F(TrackingViewTest, BothFormsStartWithTodaysWholeDay) {
    view()->AddNvr(1);
    const time_t now = time(nullptr);
    struct tm today {};
    localtime_r(&now, &today);
    for (bool segment : {false, true}) {
        sent.clear();
        if (segment) {
            ASSERT_TRUE(Click("TimeSegment"));
        }
        ASSERT_TRUE(Click("IntelligentTrackSearchBtn"));
        view()->OnQueryNotify(WM_NCLIB_ITQUERY_RESULT_NTY, 1, 0);
        ASSERT_EQ(sent.size(), 1u) << segment;
        const TITRecord& r = sent[0].rec;
        const uint8_t start[] = {uint8_t(today.tm_mon + 1), uint8_t(today.tm_mday), 0, 0, 0};
        const uint8_t end[] = {uint8_t(today.tm_mon + 1), uint8_t(today.tm_mday), 23, 59, 59};
        EXPECT_EQ(r[4] | (r[5] << 8), today.tm_year + 1900) << segment;
        EXPECT_EQ(std::vector<uint8_t>(r.begin() + 6, r.begin() + 11), std::vector<uint8_t>(start, start + 5))
            << segment;
        EXPECT_EQ(r[11] | (r[12] << 8), today.tm_year + 1900) << segment;
        EXPECT_EQ(std::vector<uint8_t>(r.begin() + 13, r.begin() + 18), std::vector<uint8_t>(end, end + 5)) << segment;
    }
}

// A query whose result file holds no picture, or that left none, says that nothing was found
// and gives the search back.
TEST_F(TrackingViewTest, AQueryThatFindsNothingSaysSo) {
    view()->AddNvr(1);
    for (bool file : {true, false}) {
        messages.clear();
        if (file)
            WriteResults(0);
        else
            fs::remove(share / "it" / "result.txt");
        ASSERT_TRUE(Click("IntelligentTrackSearchBtn"));
        view()->OnQueryNotify(WM_NCLIB_ITQUERY_RESULT_NTY, 0, 0);
        ua::PumpMessages();
        EXPECT_EQ(messages, std::vector<std::string>{LangStr(625)}) << file;
        EXPECT_TRUE(view()->FindSubControl("IntelligentTrackSearchBtn")->IsEnabled()) << file;
        EXPECT_FALSE(view()->m_bQuerying) << file;
    }
}

TEST_F(TrackingViewTest, AnEmptyCameraListSendsNothing) {
    ASSERT_TRUE(Click("IntelligentTrackSearchBtn"));
    EXPECT_TRUE(sent.empty());
    EXPECT_EQ(messages, std::vector<std::string>{LangStr(618)});
}

// The result file becomes the result list, the first page goes into the grid and is loaded,
// the file is deleted; 100 pictures make 3 pages of 36 for a camera outside group 1.
TEST_F(TrackingViewTest, TheResultFileFillsThePagesOfTheGrid) {
    view()->AddNvr(1);
    Combo("IntelligentTrackCameraCombox")->SelectItem(1);
    WriteResults(100);
    view()->StartQuery();
    view()->OnQueryNotify(WM_NCLIB_ITQUERY_RESULT_NTY, 0, 0);
    ua::PumpMessages();
    ASSERT_EQ(g_ITResultFiles.size(), 100u);
    EXPECT_EQ(g_ITResultFiles[0], "\\\\127.0.0.1\\share\\it\\pics\\100_cam_1767225600.jpg");
    EXPECT_EQ(deleted, std::vector<std::string>{"\\\\127.0.0.1\\share\\it\\result.txt"});
    EXPECT_TRUE(grid()->m_bLargeMode);
    EXPECT_STREQ(view()->FindSubControl("CurPage")->GetText().GetData(), "1/3");
    EXPECT_TRUE(grid()->m_vecPanes[35]->HasPicture());
    EXPECT_TRUE(grid()->m_vecPanes[36]->m_strFile.empty());
    EXPECT_EQ(g_bITLoading.load(), 0);
    EXPECT_TRUE(view()->FindSubControl("IntelligentTrackSearchBtn")->IsEnabled());
    ASSERT_TRUE(Click("IT_Image_sel_next_page"));
    ASSERT_TRUE(Click("IT_Image_sel_next_page"));
    EXPECT_STREQ(view()->FindSubControl("CurPage")->GetText().GetData(), "3/3");
    EXPECT_TRUE(grid()->m_vecPanes[27]->HasPicture());
    EXPECT_TRUE(grid()->m_vecPanes[28]->m_strFile.empty());
    ASSERT_TRUE(Click("IT_Image_sel_next_page"));
    EXPECT_EQ(messages, std::vector<std::string>{LangStr(619)});
    EXPECT_EQ(view()->m_nCurPage, 2);
    // A page number typed key by key: a number past the last page is held at it, and Go
    // shows the page typed.
    ASSERT_TRUE(Click("GotoPage"));
    for (int i = 0; i < 3; ++i) ua::PressKey(VK_BACK);
    ua::PumpMessages();
    ASSERT_STREQ(view()->FindSubControl("GotoPage")->GetText().GetData(), "");
    ua::TypeText("9");
    ua::PumpMessages();
    EXPECT_STREQ(view()->FindSubControl("GotoPage")->GetText().GetData(), "3");
    ua::PressKey(VK_BACK);
    ua::TypeText("2");
    ASSERT_TRUE(Click("IT_Image_sel_goto"));
    EXPECT_STREQ(view()->FindSubControl("CurPage")->GetText().GetData(), "2/3");
    EXPECT_EQ(view()->m_nCurPage, 1);
    // The right key without a selection selects the first pane and shows its time.
    grid()->m_pSelPane = nullptr;
    EXPECT_TRUE(view()->OnKeyDown(VK_RIGHT));
    EXPECT_EQ(grid()->Selected(), grid()->m_vecPanes[0]);
    EXPECT_FALSE(std::string(view()->FindSubControl("image_name")->GetText().GetData()).empty());
}

// The load thread only decodes: its pictures wait until the window thread takes them, and
// land only in panes still waiting for those files; the selected pane's goes to the big picture.
TEST_F(TrackingViewTest, DecodedPicturesLandOnlyInThePanesStillWaitingForThem) {
    view()->AddNvr(1);
    Combo("IntelligentTrackCameraCombox")->SelectItem(1);
    WriteResults(100);
    view()->StartQuery();
    view()->OnQueryNotify(WM_NCLIB_ITQUERY_RESULT_NTY, 0, 0);
    ua::PumpMessages();
    ASSERT_EQ(g_ITResultFiles.size(), 100u);
    CUIITImageSelectPane* first = grid()->m_vecPanes[0];
    CUIITImageSelectPane* second = grid()->m_vecPanes[1];

    grid()->SetImage(1);
    int notices = 0;
    grid()->DelayLoadImage(nullptr, [&] { ++notices; });
    EXPECT_EQ(notices, 36);
    EXPECT_FALSE(first->HasPicture()) << "the load thread filled a pane itself";
    // The page changes before the window thread takes them: page 2's pictures go.
    grid()->SetImage(2);
    grid()->TakeDecodedImages();
    EXPECT_FALSE(first->HasPicture());
    EXPECT_TRUE(first->m_bNeedLoad);

    grid()->DelayLoadImage(nullptr, [] {});
    second->ClearImage();
    ASSERT_TRUE(ua::Click(wnd->GetHWND(), first));
    ua::PumpMessages();
    ASSERT_EQ(grid()->Selected(), first);
    grid()->TakeDecodedImages();
    EXPECT_TRUE(first->HasPicture());
    EXPECT_FALSE(second->HasPicture()) << "a cleared pane took the picture of its old file";
    auto* big = dynamic_cast<CUIITImageBrowseControl*>(view()->FindSubControl("ITImageBody"));
    ASSERT_NE(big, nullptr);
    EXPECT_EQ(big->File(), first->m_strFile);
    EXPECT_TRUE(big->HasPicture());
}

TEST_F(TrackingViewTest, RefusedAndTimedOutQueriesEndTheWait) {
    view()->AddNvr(1);
    const struct {
        int result;
        uintptr_t value;
        std::vector<std::string> messages;
    } cases[] = {
        {1, 0, {}},
        {10, 56300, {"NVR error 56300"}},
        {10, 7, {LangStr(618)}},
    };
    for (const auto& c : cases) {
        messages.clear();
        view()->StartQuery();
        view()->OnQueryNotify(WM_NCLIB_ITQUERY_RESULT_NTY, c.result, c.value);
        EXPECT_FALSE(view()->m_bQuerying) << c.result;
        EXPECT_TRUE(view()->FindSubControl("IntelligentTrackSearchBtn")->IsEnabled()) << c.result;
        EXPECT_EQ(messages, c.messages) << c.result;
    }
    // Refused by the dispatcher at once (result 51): no answer comes, so the view does not wait.
    messages.clear();
    waits.clear();
    queryResult = 51;
    ASSERT_TRUE(Click("IntelligentTrackSearchBtn"));
    EXPECT_FALSE(view()->m_bQuerying);
    EXPECT_TRUE(view()->FindSubControl("IntelligentTrackSearchBtn")->IsEnabled());
    EXPECT_TRUE(waits.empty());
    EXPECT_EQ(messages, std::vector<std::string>{"NVR error 51"});
}

// Monitoring a second camera first stops the first; live entries 1 and 3 add two pictures in
// that order, a vehicle with its plate and colour text.
TEST_F(TrackingViewTest, LivePicturesOfAMonitoredCamera) {
    view()->AddNvr(1);
    ASSERT_TRUE(Click("IT_Monitor"));
    view()->StartMonitor();
    Combo("ITMonitorCameraCombox")->SelectItem(1);
    view()->StartMonitor();
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[1].flag, 0);
    EXPECT_EQ(U32(sent[1].rec, 18), 4u);
    EXPECT_EQ(U32(sent[1].rec, 0), 0u);
    EXPECT_EQ(sent[2].flag, 1);
    EXPECT_EQ(U32(sent[2].rec, 18), 6u);
    EXPECT_EQ(U32(sent[2].rec, 0), kITFlagBase | kITFlagClarity);

    fs::create_directories(share / "live");
    facetest::WriteBmp(share / "live" / "a.jpg", 32, 18);
    facetest::WriteBmp(share / "live" / "c.jpg", 32, 18);
    std::vector<uint8_t> body(kITMonitorBody, 0);
    std::strcpy(reinterpret_cast<char*>(body.data()), "/share/live/");
    std::strcpy(reinterpret_cast<char*>(body.data() + 512), "a.jpg#1");
    std::strcpy(reinterpret_cast<char*>(body.data() + 512 + 2 * 1024), "c.jpg#2#AB123#8");
    view()->OnMonitorNotify(0, body.data());
    EXPECT_EQ(view()->m_nPeopleCount, 1);
    EXPECT_EQ(view()->m_nCarCount, 1);
    auto* g = grid();
    EXPECT_EQ(g->m_vecPanes[0]->m_strFile, "\\\\127.0.0.1\\share\\live\\a.jpg");
    EXPECT_EQ(g->m_vecPanes[1]->m_strFile, "\\\\127.0.0.1\\share\\live\\c.jpg");
    EXPECT_TRUE(g->m_vecPanes[1]->HasPicture());
    const std::string vehicle = std::string(LangStr(60129)) + " AB123 " + LangStr(60130) + " " + LangStr(60026);
    EXPECT_EQ(std::string(g->m_vecPanes[1]->m_szLiveText), vehicle);
    EXPECT_EQ(std::string(view()->FindSubControl("LabelCarLicense")->GetText().GetData()), vehicle);
    EXPECT_EQ(g->Selected(), g->m_vecPanes[1]);
}

// In large mode the 37th live picture finds every pane taken: the grid starts again.
TEST_F(TrackingViewTest, AFullGridOfLivePicturesStartsAgain) {
    auto* g = grid();
    g->SetLargeMode(true);
    fs::create_directories(share / "live");
    facetest::WriteBmp(share / "live" / "p.jpg", 16, 9);
    for (int i = 0; i < 37; ++i) g->PushMonitorImage("\\\\127.0.0.1\\share\\live\\p.jpg", "");
    int occupied = 0;
    for (CUIITImageSelectPane* p : g->VisiblePanes()) occupied += p->m_bOccupied;
    EXPECT_EQ(occupied, 1);
    EXPECT_TRUE(g->m_vecPanes[0]->m_bOccupied);
}

std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// "Download All" copies every result picture into a time-named folder under the snapshot
// folder, byte for byte; a missing picture and a name that would leave the folder are
// counted and shown, not passed over. While it runs, the button asks whether to cancel, the
// checked-pictures download is refused, and a confirmed cancel stops before the next file.
TEST_F(TrackingViewTest, DownloadAllCopiesEveryPictureAndCountsTheOnesItCouldNot) {
    view()->AddNvr(1);
    WriteResults(3);
    {
        std::ofstream out(share / "it" / "result.txt", std::ios::app);
        out << "9 404_cam_1767225700.jpg\n"
            << "9 ../../escape.jpg\n";
    }
    view()->StartQuery();
    view()->OnQueryNotify(WM_NCLIB_ITQUERY_RESULT_NTY, 0, 0);
    ASSERT_EQ(g_ITResultFiles.size(), 5u);
    ASSERT_TRUE(Click("IT_Image_Download_All"));
    ASSERT_EQ(posted, std::vector<int>{kITJobAll});
    EXPECT_STREQ(view()->FindSubControl("IT_Image_Download_All")->GetText().GetData(), LangStr(617));
    const std::string dest = g_ITDownloadAll.dest;
    const std::string folder = fs::path(dest).parent_path().filename().string();
    EXPECT_EQ(fs::path(dest).parent_path().parent_path(), tmp.Path() / "snap");
    EXPECT_EQ(folder.size(), 14u) << folder;
    EXPECT_EQ(folder.find_first_not_of("0123456789"), std::string::npos) << folder;

    // Pressed again: the question, answered no; the other download is refused.
    ASSERT_TRUE(Click("IT_Image_Download_All"));
    ASSERT_TRUE(Click("IT_Image_SelMode"));
    ASSERT_TRUE(Click("IT_Image_Download"));
    EXPECT_EQ(messages, (std::vector<std::string>{LangStr(621), LangStr(627)}));
    EXPECT_EQ(titles, std::vector<int>{10732});
    EXPECT_EQ(posted.size(), 1u);

    // A new query refills the list while the job runs: the job keeps its own list.
    g_ITResultFiles.clear();
    view()->OnDownloadJob(kITJobAll, nullptr);
    view()->OnDownloadDone(kITJobAll);
    EXPECT_EQ(g_ITDownloadAll.copied, 3);
    EXPECT_EQ(g_ITDownloadAll.failed, 2);
    for (int i = 0; i < 3; ++i) {
        const std::string name = std::to_string(100 + i) + "_cam_" + std::to_string(1767225600 + i) + ".jpg";
        EXPECT_EQ(ReadAll(fs::path(dest) / name), ReadAll(share / "it" / "pics" / name)) << name;
    }
    EXPECT_FALSE(fs::exists(tmp.Path() / "snap" / "escape.jpg"));
    EXPECT_FALSE(fs::exists(share / "escape.jpg"));
    EXPECT_STREQ(view()->FindSubControl("IT_Image_Download_All")->GetText().GetData(), LangStr(610));
    EXPECT_TRUE(view()->FindSubControl("DownloadStatus")->IsVisible());
    EXPECT_EQ(std::string(view()->FindSubControl("DownloadTip3")->GetText().GetData()), dest);
    EXPECT_TRUE(view()->FindSubControl("DownloadTip4")->IsVisible());
    view()->OnTimer(CUIIntelligentTracking::kStatusTimer, view()->FindSubControl("DownloadStatus"));
    EXPECT_FALSE(view()->FindSubControl("DownloadStatus")->IsVisible());

    // A second job, cancelled: the third press says the cancel is under way; nothing copied.
    view()->OnQueryNotify(WM_NCLIB_ITQUERY_RESULT_NTY, 0, 0);
    messages.clear();
    titles.clear();
    answer = true;
    view()->OnBtnDownloadAll();
    view()->OnBtnDownloadAll();
    view()->OnBtnDownloadAll();
    EXPECT_EQ(messages, (std::vector<std::string>{LangStr(621), LangStr(622)}));
    EXPECT_EQ(titles, std::vector<int>{10732});
    view()->OnDownloadJob(kITJobAll, nullptr);
    EXPECT_EQ(g_ITDownloadAll.copied + g_ITDownloadAll.failed, 0);
    view()->OnDownloadDone(kITJobAll);
    EXPECT_EQ(g_ITDownloadAll.busy.load(), 0);
    EXPECT_EQ(g_ITDownloadAll.cancel.load(), 0);
}

// The checked pictures go into an "s" folder; with none checked the button says so.
TEST_F(TrackingViewTest, DownloadOfTheCheckedPictures) {
    view()->AddNvr(1);
    WriteResults(4);
    view()->StartQuery();
    view()->OnQueryNotify(WM_NCLIB_ITQUERY_RESULT_NTY, 0, 0);
    ASSERT_TRUE(Click("IT_Image_SelMode"));
    ASSERT_TRUE(Click("IT_Image_Download"));
    EXPECT_EQ(messages, std::vector<std::string>{LangStr(626)});
    EXPECT_EQ(titles, std::vector<int>{168});
    ASSERT_TRUE(ua::Click(wnd->GetHWND(), grid()->m_vecPanes[1]->Check()));
    ua::PumpMessages();
    ASSERT_TRUE(Click("IT_Image_Download"));
    ASSERT_EQ(posted, std::vector<int>{kITJobSelected});
    EXPECT_TRUE(view()->FindSubControl("IT_Image_Canecl_Download")->IsVisible());
    EXPECT_FALSE(view()->FindSubControl("IT_Image_Download")->IsVisible());
    EXPECT_EQ(fs::path(g_ITDownloadSel.dest).parent_path().filename().string().rfind('s', 0), 0u);
    view()->OnDownloadJob(kITJobSelected, nullptr);
    view()->OnDownloadDone(kITJobSelected);
    EXPECT_EQ(g_ITDownloadSel.copied, 1);
    EXPECT_TRUE(fs::exists(fs::path(g_ITDownloadSel.dest) / "101_cam_1767225601.jpg"));
    EXPECT_TRUE(view()->FindSubControl("IT_Image_Download")->IsVisible());
    EXPECT_FALSE(view()->FindSubControl("DownloadTip4")->IsVisible());
}

TEST(ITDownload, JobFoldersAndUnusableNames) {
    std::tm t{};
    t.tm_year = 2026 - 1900, t.tm_mon = 2, t.tm_mday = 5, t.tm_hour = 7, t.tm_min = 8, t.tm_sec = 9;
    EXPECT_EQ(ITJobFolder("/snap", t, false, 1234), "/snap/20260305070809/");
    EXPECT_EQ(ITJobFolder("/snap/", t, true, 1234), "/snap/s20260305070809_1234/");
    for (const char* path : {"\\\\h\\s\\..", "\\\\h\\s\\", "\\\\h\\s\\a/b.jpg", "."})
        EXPECT_FALSE(ITCopyFileToFolder(path, "/tmp/")) << path;
}

TEST(ITImageSelectBody, RowHeights) {
    EXPECT_EQ(CUIITImageSelectBody::RowHeight(965, false), 108);
    EXPECT_EQ(CUIITImageSelectBody::RowHeight(965, true), 216);
}

// The UI thread's wait for the image-load thread blocks until the thread ends its page; the
// stop it asked for is cleared with it.
TEST(ITLoadState, AWaitForTheLoaderBlocksUntilItEndsItsPage) {
    ITBeginLoad();
    std::thread loader([] {
        while (g_bITLoadAbort.load() == 0) std::this_thread::yield();
        ITEndLoad();
    });
    ITWaitLoadIdle();
    EXPECT_EQ(g_bITLoading.load(), 0);
    EXPECT_EQ(g_bITLoadAbort.load(), 0);
    loader.join();
    ITWaitLoadIdle();  // idle: returns at once
}

}  // namespace
