// The library tab of the face page: paging over a library's live pictures, the detail of the
// chosen tile, deletion, the search picture; and the add-picture dialog with its record.
#include <gtest/gtest.h>

#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "client/intelligent/face_recognition.h"
#include "client/intelligent/facecmp/facecmp_types.h"
#include "client/intelligent/fr_add_local_image.h"
#include "client/intelligent/fr_monitor_image_pane.h"
#include "client/intelligent/tests/face_page_host.h"
#include "client/uikit/lang_str.h"
#include "client/uikit/tests/uikit_test_support.h"
#include "compat/uitk/button.h"

namespace {

namespace ua = uikittest::ua;
using facetest::PageWnd;

// 45 slots of which slot 10 (image id 10) was cleared: 44 live pictures, two pages.
std::vector<TFacePerson> Library(int lib, int slots) {
    // Slot i sits at index i - 1. The cleared slot keeps its place as a default record, as the
    // page has to skip it by itself.
    std::vector<TFacePerson> out;
    for (int i = 1; i <= slots; ++i) {
        TFacePerson p;
        if (i != 10) {
            p.imageId = uint32_t(i);
            p.path = "/lib/" + std::to_string(lib) + "/" + std::to_string(i) + ".jpg";
            p.name = "person " + std::to_string(i);
        }
        out.push_back(p);
    }
    return out;
}

// Runs the page in a real window with an environment of callbacks that log into the fixture. Tests
// steer the answers through queryOk, slotCount, deleteCode and chosen, which the callbacks read
// when called, so a change takes effect on the next click.
class FaceLibraryTest : public uikittest::UikitTest {
protected:
    void SetUp() override {
        UikitTest::SetUp();
        TFacePageEnv env;
        env.nvrExists = [](int ins) { return ins == 3; };
        env.queryLibrary = [this](int lib, std::vector<TFacePerson>& slots) {
            // Logged before the failure check, so a refused query is counted too.
            queries.push_back(lib);
            if (!queryOk) return false;
            slots = Library(lib, slotCount);
            // Every library begins with the same detailed person; the others have only an id, a
            // path and a name.
            if (!slots.empty()) slots[0] = first;
            return true;
        };
        env.deleteImage = [this](uint32_t id, int lib, uint32_t& code) {
            deleted.push_back({int(id), lib});
            code = deleteCode;
            return deleteCode == 0;
        };
        env.choosePicture = [this](HWND) { return chosen; };
        env.message = [this](const std::string& text) { messages.push_back(text); };
        wnd = std::make_unique<PageWnd>(env);
        ASSERT_TRUE(wnd->Create(nullptr, "FacePage", WS_POPUP | WS_VISIBLE, 0, 0, 0, 1500, 900));
        ua::PumpMessages();
        wnd->page->InitPage();
        // Filling this after InitPage is early enough, as the record is copied only when a library
        // is queried.
        first.imageId = 1;
        first.path = "/lib/1/1.jpg";
        first.name = "Ann";
        first.sex = 2;
        first.age = 41;
        first.job = "pilot";
        first.gatheringTime = 1700000000;
        first.custom[2] = {"Badge", "B-7"};
    }
    // The window goes first, while the toolkit and the members its callbacks use are still there.
    void TearDown() override {
        wnd.reset();
        UikitTest::TearDown();
    }
    // A failed ASSERT_TRUE leaves only this helper; the calling test goes on with its next line.
    void Click(const char* name) {
        ASSERT_TRUE(ua::Click(wnd->GetHWND(), name)) << name;
        ua::PumpMessages();
    }
    CFRMonitorImagePane* Pane(const std::string& name) {
        return dynamic_cast<CFRMonitorImagePane*>(wnd->page->FindSubControl(name.c_str()));
    }
    CFRMonitorImagePane* Tile(int i) { return Pane("FeatureLibImagePane_" + std::to_string(i)); }
    std::string Text(const char* name) { return wnd->page->FindSubControl(name)->GetText().GetData(); }
    bool Shown(const char* name) { return wnd->page->FindSubControl(name)->IsVisible(); }
    // The caret is put at the end and six backspaces clear the field, enough for the longest
    // number typed here, which has five digits.
    void TypePage(const std::string& text) {
        Click("editPageIndex");
        ua::PressKey(VK_END);
        for (int i = 0; i < 6; ++i) ua::PressKey(VK_BACK);
        ua::TypeText(text);
        ua::PumpMessages();
    }
    // Lists the ids of visible tiles in grid order; hidden tiles are skipped because they may
    // still hold a record from an earlier page.
    std::vector<uint32_t> TileIds() {
        std::vector<uint32_t> ids;
        for (int i = 0; i < CFaceRecognition::kLibPanes; ++i)
            if (Tile(i)->m_bShown) ids.push_back(Tile(i)->m_record.imageId);
        return ids;
    }
    std::string PageCount(int n) {
        char text[64];
        std::snprintf(text, sizeof text, LangStr(60326), n);
        return text;
    }

    // Members are destroyed in reverse order, so by itself this window would outlive the lists its
    // callbacks write to; TearDown therefore resets it explicitly.
    std::unique_ptr<PageWnd> wnd;
    std::vector<int> queries;
    std::vector<std::pair<int, int>> deleted;
    std::vector<std::string> messages;
    bool queryOk = true;
    int slotCount = 45;
    uint32_t deleteCode = 0;
    std::string chosen;
    TFacePerson first;
};

// Both ends are included. Ids(1, 41, 10) has 40 entries, one full page, and Ids(42, 45) the
// remaining four.
std::vector<uint32_t> Ids(uint32_t from, uint32_t to, uint32_t skip = 0) {
    std::vector<uint32_t> out;
    for (uint32_t i = from; i <= to; ++i)
        if (i != skip) out.push_back(i);
    return out;
}

// The library tab opens on the blacklist; pages count live pictures only, so the cleared
// slot neither leaves a gap nor pushes a picture onto both pages.
TEST_F(FaceLibraryTest, PagesHoldFortyLivePicturesAndThePagingButtonsStayInRange) {
    Click("optionFRFeatureLibConfig");
    EXPECT_EQ(queries, std::vector<int>{1});
    EXPECT_EQ(Text("labelImagePage"), PageCount(2));
    EXPECT_EQ(Text("editPageIndex"), "1");
    EXPECT_EQ(TileIds(), Ids(1, 41, 10));
    EXPECT_EQ(wnd->page->m_pSelLibPane, Tile(0));
    // A border of 2 marks the selected tile; tiles that are not selected have 0.
    EXPECT_EQ(wnd->page->FindSubControl("verFeatureLibImagePane_0")->GetBorderSize(), 2);

    // Next is pressed again on the last page and Previous again on the first, and each time the
    // page, tiles and page number must stay the same.
    struct {
        const char* button;
        int page;
        std::vector<uint32_t> ids;
    } steps[] = {
        {"BtnNextPage", 2, Ids(42, 45)},        {"BtnNextPage", 2, Ids(42, 45)}, {"BtnPreviousPage", 1, Ids(1, 41, 10)},
        {"BtnPreviousPage", 1, Ids(1, 41, 10)}, {"BtnEndPage", 2, Ids(42, 45)},  {"BtnFirstPage", 1, Ids(1, 41, 10)},
    };
    for (const auto& s : steps) {
        Click(s.button);
        EXPECT_EQ(wnd->page->m_nCurPage, s.page) << s.button;
        EXPECT_EQ(TileIds(), s.ids) << s.button;
        EXPECT_EQ(Text("editPageIndex"), std::to_string(s.page)) << s.button;
    }
    // The last page selects its first tile and shows its person.
    Click("BtnEndPage");
    EXPECT_EQ(wnd->page->m_pSelLibPane, Tile(0));
    EXPECT_EQ(Text("labelDetailImageName"), "person 42");
    // The second page fills tiles 0 to 3 only, so the fifth tile, in use on the first page, must
    // have been hidden.
    EXPECT_FALSE(Tile(4)->m_bShown);
}

TEST_F(FaceLibraryTest, GoToPageRefusesPagesThatDoNotExist) {
    Click("optionFRFeatureLibConfig");
    // There are two pages, so 0, 3 and 99999 all lie outside the range.
    for (const char* typed : {"0", "", "3", "99999"}) {
        // Cleared in each round so that the comparison below proves exactly one message per
        // refused entry.
        messages.clear();
        TypePage(typed);
        Click("btnGoPage");
        EXPECT_EQ(messages, std::vector<std::string>{LangStr(60220)}) << "'" << typed << "' " << Text("editPageIndex");
        EXPECT_EQ(wnd->page->m_nCurPage, 1);
    }
    messages.clear();
    TypePage("2");
    Click("btnGoPage");
    EXPECT_TRUE(messages.empty()) << Text("editPageIndex");
    EXPECT_EQ(TileIds(), Ids(42, 45));
}

// A click on a tile frames it and fills the detail column from its record; custom fields
// with a title fill the rows from the top.
TEST_F(FaceLibraryTest, AClickedTileShowsItsPersonAndMovesTheFrame) {
    // Set before the tab is opened, since the query triggered by that click copies the record.
    first.custom[0] = {"", "no title"};
    Click("optionFRFeatureLibConfig");
    EXPECT_EQ(Text("labelDetailImageName"), "Ann");
    EXPECT_EQ(Text("labelDetailImageSex"), LangStr(60235));
    EXPECT_EQ(Text("labelDetailImageAge"), "41");
    EXPECT_EQ(Text("labelDetailImageJob"), "pilot");
    const time_t t = 1700000000;
    std::tm tm{};
    // The page shows local time, so the expected text is computed in the machine's own zone. The
    // numbers are not padded with zeros.
    localtime_r(&t, &tm);
    char when[64];
    std::snprintf(when, sizeof when, "%d/%d/%d %d:%d:%d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour,
                  tm.tm_min, tm.tm_sec);
    EXPECT_EQ(Text("labelDetailGatheringTime"), when);
    EXPECT_TRUE(Shown("horDetailCustom_0"));
    // The field at index 2 appears in row 0, because the untitled fields before it take up no row.
    EXPECT_EQ(Text("labelDetailCustomTitle_0"), "Badge");
    EXPECT_EQ(Text("labelDetailCustom_0"), "B-7");
    EXPECT_FALSE(Shown("horDetailCustom_1"));
    EXPECT_EQ(Pane("FeatureLibDetailImagePane")->Path(), "/lib/1/1.jpg");

    Click("FeatureLibImagePane_5");
    EXPECT_EQ(wnd->page->m_pSelLibPane, Tile(5));
    EXPECT_EQ(wnd->page->FindSubControl("verFeatureLibImagePane_5")->GetBorderSize(), 2);
    EXPECT_EQ(wnd->page->FindSubControl("verFeatureLibImagePane_0")->GetBorderSize(), 0);
    // Tile 5 is the sixth picture. Library() gives it no sex, age or time, so the values of the
    // person shown before must disappear.
    EXPECT_EQ(Text("labelDetailImageName"), "person 6");
    EXPECT_EQ(Text("labelDetailImageSex"), "");
    EXPECT_EQ(Text("labelDetailImageAge"), "");
    EXPECT_EQ(Text("labelDetailGatheringTime"), "");  // time 0 shows nothing
    EXPECT_FALSE(Shown("horDetailCustom_0"));
}

TEST_F(FaceLibraryTest, DeletingNamesTheShownPictureAndLibraryAndLeavesTheGrid) {
    Click("optionFRFeatureLibConfig");
    Click("radioBtnWhiteLib");
    EXPECT_EQ(queries, (std::vector<int>{1, 2}));
    Click("FeatureLibImagePane_12");
    Click("btnFLibDeleteDetailImage");
    // Tile 12 is the thirteenth live picture; with id 10 skipped its id is 14, not 13. The library
    // number is 2, the one just chosen.
    EXPECT_EQ(deleted, (std::vector<std::pair<int, int>>{{14, 2}}));
    EXPECT_EQ(messages, std::vector<std::string>{LangStr(60223)});
    EXPECT_TRUE(Tile(12)->m_bShown);  // until the library is loaded again
    // Any code but 0 makes the callback fail, and the page must put that code into its message.
    deleteCode = 10013;
    Click("btnFLibDeleteDetailImage");
    char failed[128];
    std::snprintf(failed, sizeof failed, LangStr(60222), 10013);
    EXPECT_EQ(messages.back(), failed);
    // The library shown is not loaded again; another one is, from its first page.
    Click("radioBtnWhiteLib");
    // Still two queries: choosing the library already shown does not list it again.
    EXPECT_EQ(queries.size(), 2u);
    Click("radioBtnRealTimeLib");
    EXPECT_EQ(queries, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(Tile(0)->Path(), first.path);
    EXPECT_EQ(wnd->page->m_nCurPage, 1);
}

// A library that cannot be listed leaves the grid and the paging texts as they were; an
// empty library shows no tile and selects none.
TEST_F(FaceLibraryTest, AFailedOrEmptyListingShowsNoTiles) {
    Click("optionFRFeatureLibConfig");
    queryOk = false;
    Click("radioBtnWhiteLib");
    // After the failed query no tile is visible, while the page count checked next still comes
    // from the library shown before.
    EXPECT_TRUE(TileIds().empty());
    EXPECT_EQ(Text("labelImagePage"), PageCount(2));
    EXPECT_FALSE(Shown("horDetailName"));
    queryOk = true;
    // With no slots the callback also skips placing the detailed first person.
    slotCount = 0;
    Click("radioBtnRealTimeLib");
    EXPECT_TRUE(TileIds().empty());
    EXPECT_EQ(wnd->page->m_pSelLibPane, nullptr);
    Click("btnFLibDeleteDetailImage");  // nothing shown: nothing to delete
    EXPECT_TRUE(deleted.empty());
}

TEST_F(FaceLibraryTest, TheSearchPaneTakesTheChosenPicture) {
    Click("optionFRFeatureLibConfig");
    Click("FeatureLibSearchImagePane");
    EXPECT_FALSE(Pane("FeatureLibSearchImagePane")->m_bShown);  // cancelled
    // The callback returns this member's value at the time of the click, so the second click on
    // the same pane gets a picture.
    chosen = "/home/op/face.jpg";
    Click("FeatureLibSearchImagePane");
    EXPECT_TRUE(Pane("FeatureLibSearchImagePane")->m_bShown);
    EXPECT_EQ(Pane("FeatureLibSearchImagePane")->Path(), chosen);
}

// The add-picture dialog: the custom rows, the record handed over and its refusals.
class AddPictureTest : public uikittest::UikitTest {
protected:
    // Opens the dialog for instance 3, the only one nvrExists accepts. The instance and library
    // are set before Create, so they are in place when the window is built.
    void SetUp() override {
        UikitTest::SetUp();
        env.nvrExists = [](int ins) { return ins == 3; };
        env.nvrAddress = [](int) { return std::string("127.0.0.1"); };
        // The path is filled in even when an error code is returned, so the dialog has to go by
        // the code alone.
        env.sambaPath = [this](int, std::string& path) {
            path = "/share/nvr";
            return sambaResult;
        };
        // Each record is logged before the result is decided, so a failed put also counts as sent.
        env.putToShare = [this](const TFaceLibPutParam& p, int lib, uint32_t& code) {
            puts.push_back(p);
            libs.push_back(lib);
            code = putCode;
            return putCode == 0;
        };
        env.choosePicture = [](HWND) { return std::string("/home/op/ann.jpg"); };
        env.message = [this](const std::string& text) { messages.push_back(text); };
        dlg = std::make_unique<CFRAddLocalImageIntoLib>(env);
        dlg->m_nIns = 3;
        dlg->m_nLib = 1;
        ASSERT_TRUE(dlg->Create(nullptr, "dlgFRAddLocalImageIntoLib", WS_POPUP | WS_VISIBLE, 0, 0, 0, 600, 560));
        ua::PumpMessages();
    }
    // A test may end with the dialog still open; its native window is destroyed before the object
    // behind it.
    void TearDown() override {
        if (dlg && IsWindow(dlg->GetHWND())) DestroyWindow(dlg->GetHWND());
        dlg.reset();
        UikitTest::TearDown();
    }
    void Click(const char* name) {
        ASSERT_TRUE(ua::Click(dlg->GetHWND(), name)) << name;
        ua::PumpMessages();
    }
    void Type(const char* edit, const std::string& text) {
        Click(edit);
        ua::TypeText(text);
        ua::PumpMessages();
    }
    bool RowShown(int i) { return ua::IsVisible(dlg->GetHWND(), ("horCustom_" + std::to_string(i)).c_str()); }

    TFacePageEnv env;
    std::unique_ptr<CFRAddLocalImageIntoLib> dlg;
    std::vector<TFaceLibPutParam> puts;
    std::vector<int> libs;
    std::vector<std::string> messages;
    int sambaResult = 0;
    uint32_t putCode = 0;
};

TEST_F(AddPictureTest, CustomRowsShowUpToFourAndADeletedRowIsEmptied) {
    // The fifth press goes beyond the four rows; i < press is then true for all of them, so
    // nothing may change.
    for (int press = 1; press <= 5; ++press) {
        Click("btnCustomAdd");
        for (int i = 0; i < 4; ++i) EXPECT_EQ(RowShown(i), i < press) << press << " " << i;
    }
    // The text typed here must be gone when the row comes back, which shows that deleting empties
    // a row as well as hiding it.
    Type("editCustomTitle_1", "Badge");
    Click("btnCustomDelete_1");
    EXPECT_FALSE(RowShown(1));
    Click("btnCustomAdd");  // the first hidden row again, empty
    EXPECT_TRUE(RowShown(1));
    EXPECT_EQ(ua::GetText(dlg->GetHWND(), "editCustomTitle_1"), "");
}

TEST_F(AddPictureTest, TheRecordCarriesTheFormWithFieldsInTheirRowsAndCut) {
    Click("btnAddImageIntoLib");
    EXPECT_EQ(messages, std::vector<std::string>{LangStr(60224)});  // no picture yet
    EXPECT_TRUE(puts.empty());

    Click("AddLocalImagePane");
    // Forty letters go in and 31 are expected in the record: a name that is too long is cut, not
    // refused.
    Type("editImageName", std::string(40, 'n'));
    // A negative age must arrive in the record as 0.
    Type("editImageAge", "-4");
    Type("editImageJob", "pilot");
    Click("radioBtnWomen");
    for (int i = 0; i < 4; ++i) Click("btnCustomAdd");
    Type("editCustomTitle_1", "Badge");
    Type("editCustom_1", "B-7");
    Type("editCustomTitle_3", "Car");
    Type("editCustom_3", "red");
    // This row is deleted below although it has a title, so an empty title3 proves that deleted
    // rows do not reach the record.
    Type("editCustomTitle_2", "gone");
    Click("btnCustomDelete_0");
    Click("btnCustomDelete_2");
    messages.clear();
    Click("btnAddImageIntoLib");
    // The form keeps its content after a successful put, so a second click sends another record.
    Click("btnAddImageIntoLib");  // twice: two records
    ASSERT_EQ(puts.size(), 2u);
    EXPECT_EQ(messages, (std::vector<std::string>{LangStr(60226), LangStr(60226)}));
    const TFaceLibPutParam& p = puts[0];
    EXPECT_STREQ(p.nvrAddress, "127.0.0.1");
    EXPECT_STREQ(p.sambaPath, "/share/nvr");
    EXPECT_EQ(libs[0], 1);
    EXPECT_EQ(p.info.dwImageId, 0u);
    EXPECT_STREQ(p.info.szFeaName, "/home/op/ann.jpg");
    EXPECT_EQ(std::string(p.info.PersonName), std::string(31, 'n'));
    EXPECT_EQ(p.info.PersonAge, 0);
    EXPECT_EQ(p.info.PersonSex, 2);
    EXPECT_STREQ(p.info.PersonJob, "pilot");
    EXPECT_STREQ(p.info.title1, "");
    // Rows 1 and 3 land in the second and fourth fields: the record keeps row positions and does
    // not close the gaps left by deleted rows.
    EXPECT_STREQ(p.info.title2, "Badge");
    EXPECT_STREQ(p.info.data2, "B-7");
    EXPECT_STREQ(p.info.title3, "");
    EXPECT_STREQ(p.info.title4, "Car");
    EXPECT_STREQ(p.info.data4, "red");
    // The time depends on when the test runs, so it is only checked for being set.
    EXPECT_NE(p.info.time, 0u);
}

TEST_F(AddPictureTest, ANvrWithoutShareOrAFailedPutIsReportedWithItsCode) {
    Click("AddLocalImagePane");
    char text[128];
    // The share lookup fails first, so the code 7 is reported and no put is attempted.
    sambaResult = 7;
    Click("btnAddImageIntoLib");
    std::snprintf(text, sizeof text, LangStr(60225), 7);
    EXPECT_EQ(messages, std::vector<std::string>{text});
    EXPECT_TRUE(puts.empty());
    sambaResult = 0;
    // Now the share is found and the put itself fails; the same message text carries the other
    // code.
    putCode = 10019;
    Click("btnAddImageIntoLib");
    std::snprintf(text, sizeof text, LangStr(60225), 10019);
    EXPECT_EQ(messages.back(), text);
    // An instance without NVR sends nothing and says nothing.
    dlg->m_nIns = 4;
    messages.clear();
    Click("btnAddImageIntoLib");
    EXPECT_TRUE(messages.empty());
    // The one record is from the failed put above; instance 4 has added none.
    EXPECT_EQ(puts.size(), 1u);
}

// The page's buttons open the dialogs only with an NVR; the dialog takes the chosen library.
TEST_F(FaceLibraryTest, TheAddPictureButtonNeedsAnNvrAndOpensTheDialogOnTheChosenLibrary) {
    Click("optionFRFeatureLibConfig");
    Click("btnAddLocalImageIntoLib");
    // No NVR has been chosen yet, so the click yields only this message.
    EXPECT_EQ(messages, std::vector<std::string>{LangStr(60221)});
    messages.clear();
    bool opened = false;
    // Queued before the dialog is opened, because the opening call below returns only once the
    // dialog has closed; this callback finds the dialog and presses its close button.
    uikittest::RunSoon(wnd->GetHWND(), [&] {
        HWND dlg = ua::FindWindowByClassOrTitle("FRAddLocalImageIntoLib", nullptr);
        // A failure here leaves only the callback, with opened still false, so the check at the
        // end fails too.
        ASSERT_TRUE(dlg);
        opened = true;
        ASSERT_TRUE(uikittest::QueueClick(dlg, "closebtn"));
    });
    wnd->page->m_nCurNvr = 3;
    wnd->page->OpenAddLocalImage();
    EXPECT_TRUE(opened);
}

TEST_F(FaceLibraryTest, TheAlarmRecordButtonNeedsAnNvrAndOpensTheRecordDialog) {
    // The record is added without an NVR: its entry and playback button appear all the same, and
    // only the click is refused.
    wnd->page->AddAlarmRecord("/cap/a_1.jpg", "/lib/1/1.jpg", 0.9f, "a_1.jpg");
    ua::PumpMessages();
    auto* entry = dynamic_cast<CContainerUI*>(wnd->page->FindSubControl("FRAlarmSection_0"));
    CControlUI* rec = entry->FindSubControl("btnAlarmImageRec");
    ASSERT_TRUE(rec->IsVisible());
    ASSERT_TRUE(ua::Click(wnd->GetHWND(), rec));
    ua::PumpMessages();
    EXPECT_EQ(messages, std::vector<std::string>{LangStr(60221)});
    bool opened = false;
    // As with the add-picture dialog, the closing click has to be queued before OpenRecPlayback is
    // called.
    uikittest::RunSoon(wnd->GetHWND(), [&] {
        HWND dlg = ua::FindWindowByClassOrTitle("FRRecPlayback", nullptr);
        ASSERT_TRUE(dlg);
        opened = true;
        ASSERT_TRUE(uikittest::QueueClick(dlg, "closebtn"));
    });
    wnd->page->m_nCurNvr = 3;
    wnd->page->OpenRecPlayback();
    EXPECT_TRUE(opened);
}

}  // namespace
