// The picture query window against a standalone nvrsim and its FTP server: 45 pictures of
// today are searched, paged 20 at a time and previewed over FTP (a picture previewed once
// comes back from its local copy); the type filter reaches the query; the checked pictures
// are downloaded byte for byte into the picture folder; a picture is deleted and tagged on
// the NVR. Names from the NVR that would leave the picture folder are refused.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "client/nvrmgmt/picture/nvr_pic_query_wnd.h"
#include "client/nvrmgmt/picture/tests/pic_files.h"
#include "client/nvrmgmt/picture/tests/pic_wnd_fixture.h"
#include "client/uikit/lang_str.h"
#include "client/uikit/local_time.h"
#include "client/uikit/ui_thread_waits.h"
#include "compat/uitk/list.h"
#include "compat/uitk/list_text_element_ex.h"
#include "nvrlink/core/conn/nc_syn_reply.h"
#include "nvrlink/core/nvr_events.h"

namespace {

namespace ua = corvane::uitk;
namespace fs = std::filesystem;

const auto* g_env = ::testing::AddGlobalTestEnvironment(new corvane_test::CNvrSimEnv({.args = {}, .bFtp = true}));

constexpr int kPictures = 45;

uint32_t Le32(const uint8_t* p) { return uint32_t(p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24); }

std::string Bytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class PicQueryTest : public pictest::CPicWndTest {
protected:
    // As the main window finds it: the window fills its own slot while it is open.
    INcPictureWnd* QueryWnd() override { return NcPicQuerySlot::Get(); }
    void SetUp() override {
        CPicWndTest::SetUp();
        if (HasFatalFailure()) return;
        root = fs::temp_directory_path() / ("pic_query_" + std::to_string(::getpid()));
        fs::create_directories(root / "temp");
        const fs::path folder = corvane_test::CNvrSimEnv::Get()->FtpRoot() + "/pictures";
        fs::create_directories(folder);
        ASSERT_TRUE(pictest::WriteJpeg((folder / "pic1.jpg").string(), 640, 360, "green"));
        ASSERT_TRUE(pictest::WriteJpeg((folder / "pic2.jpg").string(), 320, 240, "blue"));
        for (int k = 3; k <= kPictures; ++k)
            fs::copy_file(folder / (k % 2 ? "pic1.jpg" : "pic2.jpg"), folder / ("pic" + std::to_string(k) + ".jpg"),
                          fs::copy_options::overwrite_existing);
        const struct tm now = TimeGetLocalTm(GetCurrentTime64());
        today = MakeTime64(now.tm_year + 1900, now.tm_mon + 1, now.tm_mday, 0, 0, 0);
        corvane_test::CNvrSimEnv::Get()->Control("clear all");
        ASSERT_EQ(corvane_test::CNvrSimEnv::Get()->Control("pictures " + std::to_string(kPictures) + " " +
                                                           std::to_string(today + 60) + " 120"),
                  "ok " + std::to_string(kPictures));
    }
    void TearDown() override {
        NcLibSetSynWaitHook(nullptr);
        CPicWndTest::TearDown();
        fs::remove_all(root);
    }
    void Open() {
        TNvrPicQueryEnv env;
        FillNvrEnv(env);
        env.picPath = [this] { return (root / "saved").string() + "/"; };
        env.tempFolder = [this] { return (root / "temp").string() + "/"; };
        env.throughProxy = [this](uint8_t) { return throughProxy; };
        env.closed = [this](CNVRPicSnapShotQueryWnd*) {
            closed = true;
            wnd = nullptr;
        };
        wnd = new CNVRPicSnapShotQueryWnd(std::move(env));
        wnd->m_byNvrInsId = uint8_t(ins);
        ShowOpened(wnd->Create(nullptr, "NVRPicSnapShotQueryWnd", kStyle, 0, 0, 0, 0, 0));
        // The tag names arrive and end the type combo.
        ASSERT_TRUE(PumpUntil([&] { return !Logged(NC_NVR20_GET_GRABPTAGCONTENT_REQ).empty(); }));
        ASSERT_TRUE(PumpUntil([&] { return ua::GetText(h, "nvr_pic_search_type_combo") == LangStr(50630); }));
    }
    CListUI* List() { return dynamic_cast<CListUI*>(ua::FindControl(h, "nvr_pic_search_list")); }
    int Rows() { return List() ? List()->GetCount() : -1; }
    CControlUI* Row(int k) { return List() ? List()->GetItemAt(k) : nullptr; }
    std::string RowText(int k, int column) {
        auto* row = dynamic_cast<CListTextElementUI*>(Row(k));
        return row ? row->GetText(column) : "";
    }
    // Clicks a row on its file name, away from the check box and the delete icon.
    bool ClickRow(int k) {
        CControlUI* row = Row(k);
        if (!row) return false;
        const RECT r = row->GetPos();
        return ua::ClickAt(h, POINT{r.left + 100, (r.top + r.bottom) / 2});
    }
    bool ClickRowCheck(int k) {
        auto* row = dynamic_cast<CListTextElementUIEx*>(Row(k));
        return row && row->GetColumnControl(0) && ua::Click(h, row->GetColumnControl(0));
    }
    bool ClickRowDelete(int k) {
        CControlUI* row = Row(k);
        CControlUI* header = ua::FindControl(h, "pic_search_list_del");
        if (!row || !header) return false;
        const RECT r = row->GetPos(), hd = header->GetPos();
        return ua::ClickAt(h, POINT{hd.left + 20, (r.top + r.bottom) / 2});
    }
    bool Searched(int pageRows) {
        return PumpUntil([&] { return Rows() == pageRows; }, 10000);
    }
    bool Previewed(const char* size) {
        return PumpUntil([&] { return ua::GetText(h, "nvrpicsearch_resolution_value") == size; }, 20000);
    }
    size_t PreviewFiles() {
        return size_t(std::distance(fs::directory_iterator(root / "temp"), fs::directory_iterator{}));
    }

    CNVRPicSnapShotQueryWnd* wnd = nullptr;
    bool throughProxy = false;
    int64_t today = 0;
    fs::path root;
};

TEST_F(PicQueryTest, SearchesTheDayPagesAndPreviewsEachPictureOnce) {
    // Neither the opening (the FTP port the NVR names through NAT) nor the search waits for
    // the NVR on the window thread.
    UikitSetUiThread();
    NcLibSetSynWaitHook(&UikitNoteAwaitedRequest);
    UikitResetUiThreadWaits();
    Open();
    EXPECT_EQ(ua::GetText(h, "nvr_pic_search_duration_edit"), "24");
    ASSERT_TRUE(ua::Click(h, "nvr_pic_search_btn"));
    ASSERT_TRUE(Searched(20));
    NcLibSetSynWaitHook(nullptr);
    EXPECT_EQ(UikitUiThreadWaits(), 0u) << (UikitUiThreadWaitNames().empty() ? "" : UikitUiThreadWaitNames()[0]);
    // The default search: the whole of today, the one source item (code 1), the first 20.
    const auto queries = Logged(NC_NVR_QUERY_GRABP_REQ);
    ASSERT_EQ(queries.size(), 1u);
    const auto& q = queries[0].body;
    ASSERT_EQ(q.size(), 27u);
    EXPECT_EQ(q[0] | q[1] << 8, 0x81);
    EXPECT_EQ(Le32(&q[11]), uint32_t(today));
    EXPECT_EQ(Le32(&q[15]), uint32_t(today + 24 * 3600));
    EXPECT_EQ(Le32(&q[19]), 0u);
    EXPECT_EQ(Le32(&q[23]), 20u);
    EXPECT_EQ(ua::GetText(h, "nvr_pic_query_page_num"), "1 / 3");
    EXPECT_EQ(RowText(0, 1), "pic1.jpg");
    EXPECT_EQ(RowText(0, 3), LangStr(50408));
    EXPECT_EQ(RowText(1, 3), LangStr(50410));
    EXPECT_EQ(RowText(3, 3), LangStr(50634));
    EXPECT_EQ(RowText(0, 4), "cam-1");
    // The first row is previewed at once.
    ASSERT_TRUE(Previewed("640 * 360"));
    EXPECT_EQ(ua::GetText(h, "nvrpicsearch_picture_value"), "pic1.jpg");
    EXPECT_EQ(ua::GetText(h, "nvr_picsearch_tag_edit2"), "Tag 2");
    EXPECT_TRUE(ua::IsEnabled(h, "nvr_picsearch_apply_btn"));
    ASSERT_TRUE(ClickRow(1));
    ASSERT_TRUE(Previewed("320 * 240"));
    EXPECT_EQ(PreviewFiles(), 2u);
    ASSERT_TRUE(ClickRow(0));
    ASSERT_TRUE(Previewed("640 * 360"));
    EXPECT_EQ(PreviewFiles(), 2u);  // from the local copy

    // Paging: next, next (the last 5), next does nothing, first, last.
    const struct {
        const char* button;
        int rows;
        const char* label;
        uint32_t start;
    } steps[] = {
        {"nvr_pic_query_next_page_btn", 20, "2 / 3", 20},     {"nvr_pic_query_next_page_btn", 5, "3 / 3", 40},
        {"nvr_pic_query_first_page_btn", 20, "1 / 3", 0},     {"nvr_pic_query_last_page_btn", 5, "3 / 3", 40},
        {"nvr_pic_query_previous_page_btn", 20, "2 / 3", 20},
    };
    for (const auto& s : steps) {
        const size_t sent = Logged(NC_NVR_QUERY_GRABP_REQ).size();
        ASSERT_TRUE(ua::Click(h, s.button)) << s.button;
        ASSERT_TRUE(PumpUntil([&] { return ua::GetText(h, "nvr_pic_query_page_num") == s.label && Rows() == s.rows; }))
            << s.button << " " << s.label;
        const auto all = Logged(NC_NVR_QUERY_GRABP_REQ);
        ASSERT_EQ(all.size(), sent + 1) << s.button;
        EXPECT_EQ(Le32(&all.back().body[19]), s.start) << s.button;
    }
    ASSERT_TRUE(ua::Click(h, "nvr_pic_query_last_page_btn"));
    ASSERT_TRUE(PumpUntil([&] { return Rows() == 5; }));
    const size_t sent = Logged(NC_NVR_QUERY_GRABP_REQ).size();
    ASSERT_TRUE(ua::Click(h, "nvr_pic_query_next_page_btn"));
    ua::PumpMessages();
    EXPECT_EQ(Logged(NC_NVR_QUERY_GRABP_REQ).size(), sent);
}

TEST_F(PicQueryTest, TheTypeAndTimeFiltersReachTheQuery) {
    Open();
    // Video loss: every fourth picture from the second.
    ASSERT_TRUE(ua::Click(h, "nvr_pic_search_type_combo"));
    ua::PumpMessages();
    for (int i = 0; i < 30; ++i) ua::PressKey(VK_UP);
    ua::PressKey(VK_DOWN);
    ua::PressKey(VK_DOWN);
    ua::PressKey(VK_RETURN);
    ua::PumpMessages();
    ASSERT_EQ(ua::GetText(h, "nvr_pic_search_type_combo"), LangStr(50410));
    // One hour from 00:00 holds the first 30 pictures (one each two minutes).
    ASSERT_TRUE(ua::Click(h, "nvr_pic_search_duration_edit"));
    ua::PressKey(VK_END);
    ua::PressKey(VK_BACK);
    ua::PressKey(VK_BACK);
    ua::TypeText("1");
    ASSERT_TRUE(ua::Click(h, "nvr_pic_search_btn"));
    ASSERT_TRUE(Searched(8));
    const auto q = Logged(NC_NVR_QUERY_GRABP_REQ).back().body;
    EXPECT_EQ(q[0] | q[1] << 8, 0x83);
    EXPECT_EQ(q[10], 1);
    EXPECT_EQ(Le32(&q[15]) - Le32(&q[11]), 3600u);
    for (int k = 0; k < 8; ++k) EXPECT_EQ(RowText(k, 3), LangStr(50410)) << k;
    EXPECT_EQ(ua::GetText(h, "nvr_pic_query_page_num"), "1 / 1");

    // Hours outside 1..720 become 1 as they are typed, letters are refused; without the
    // time check no range.
    const struct {
        const char* typed;
        const char* shown;
    } kDurations[] = {{"0", "1"}, {"721", "1"}, {"abc", ""}, {"a2b4c", "24"}};
    for (const auto& d : kDurations) {
        ASSERT_TRUE(ua::Click(h, "nvr_pic_search_duration_edit"));
        ua::PressKey(VK_END);
        for (int i = 0; i < 4; ++i) ua::PressKey(VK_BACK);
        ua::TypeText(d.typed);
        EXPECT_EQ(ua::GetText(h, "nvr_pic_search_duration_edit"), d.shown) << d.typed;
    }
    ASSERT_TRUE(ua::Click(h, "nvr_pic_query_time_check"));
    EXPECT_FALSE(ua::IsEnabled(h, "nvr_pic_search_duration_edit"));
    ASSERT_TRUE(ua::Click(h, "nvr_pic_search_btn"));
    ASSERT_TRUE(PumpUntil([&] { return (Logged(NC_NVR_QUERY_GRABP_REQ).back().body[0] & 0x01) == 0; }));
    ASSERT_TRUE(Searched(11));
}

TEST_F(PicQueryTest, DownloadsTheCheckedPicturesByteForByte) {
    Open();
    ASSERT_TRUE(ua::Click(h, "nvr_pic_search_btn"));
    ASSERT_TRUE(Searched(20));
    ASSERT_TRUE(Previewed("640 * 360"));
    // Nothing checked: the tip, no transfer.
    ASSERT_TRUE(ua::Click(h, "nvrpicquery_download_btn"));
    EXPECT_EQ(ua::GetText(h, "nvrpicquery2_errtips"), LangStr(50640));
    for (int k : {1, 2, 4, 7}) ASSERT_TRUE(ClickRowCheck(k)) << k;
    // Reached through a SOCKS5 proxy: the download starts with a word that it may be slow.
    EXPECT_NE(ua::GetText(h, "nvrpicquery_errtips"), LangStr(50638));
    throughProxy = true;
    ASSERT_TRUE(ua::Click(h, "nvrpicquery_download_btn"));
    EXPECT_EQ(ua::GetText(h, "nvrpicquery_errtips"), LangStr(50638));
    EXPECT_TRUE(ua::IsVisible(h, "nvr_picquery_domodal_wnd"));
    ASSERT_TRUE(PumpUntil([&] { return !ua::IsVisible(h, "nvr_picquery_domodal_wnd"); }, 30000));
    const fs::path nvr = corvane_test::CNvrSimEnv::Get()->FtpRoot() + "/pictures";
    for (int n : {2, 3, 5, 8}) {
        const std::string name = "pic" + std::to_string(n) + ".jpg";
        ASSERT_TRUE(fs::exists(root / "saved" / name)) << name;
        EXPECT_EQ(Bytes(root / "saved" / name), Bytes(nvr / name)) << name;
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(root / "saved"), fs::directory_iterator{}), 4);
    EXPECT_EQ(ua::GetText(h, "nvrpic_download_wait_value"), "0%");
}

// A picture that cannot be stored (a folder stands where its file would go) fails to download
// for another reason than a missing remote file: the failure is told, the next picture still
// comes, and the cover goes, so that the window can be closed.
TEST_F(PicQueryTest, AFailedDownloadMovesTheQueueOnAndLeavesTheWindowClosable) {
    Open();
    ASSERT_TRUE(ua::Click(h, "nvr_pic_search_btn"));
    ASSERT_TRUE(Searched(20));
    ASSERT_TRUE(Previewed("640 * 360"));
    fs::create_directories(root / "saved" / "pic2.jpg" / "taken");
    for (int k : {1, 2}) ASSERT_TRUE(ClickRowCheck(k)) << k;
    ASSERT_TRUE(ua::Click(h, "nvrpicquery_download_btn"));
    ASSERT_TRUE(PumpUntil([&] { return !ua::IsVisible(h, "nvr_picquery_domodal_wnd"); }, 30000));
    EXPECT_EQ(ua::GetText(h, "nvrpicquery_errtips"), LangStr(50611));
    const fs::path nvr = corvane_test::CNvrSimEnv::Get()->FtpRoot() + "/pictures";
    EXPECT_EQ(Bytes(root / "saved" / "pic3.jpg"), Bytes(nvr / "pic3.jpg"));
    ASSERT_TRUE(ua::Click(h, "nvrsnapshotqueryclosebtn"));
    EXPECT_TRUE(PumpUntil([&] { return closed; }));
}

TEST_F(PicQueryTest, DeletesOnePictureAfterTheQuestionAndTagsTheSelectedOne) {
    Open();
    ASSERT_TRUE(ua::Click(h, "nvr_pic_search_btn"));
    ASSERT_TRUE(Searched(20));
    ASSERT_TRUE(Previewed("640 * 360"));
    // The client's question over the window: No keeps the picture, Yes deletes it.
    const auto deleteAnswering = [&](const char* button) {
        uikittest::CBoxAnswerer box(h, {button});
        EXPECT_TRUE(ClickRowDelete(2));
        ua::PumpMessages();
        return box.Text();
    };
    EXPECT_EQ(deleteAnswering("IDCANCEL"), LangStr(50641));
    ua::PumpMessages();
    EXPECT_TRUE(Logged(NC_NVR_DEL_GRABP_REQ).empty());
    const uint32_t id = uint32_t(Row(2)->GetTag());
    EXPECT_EQ(deleteAnswering("IDOK"), LangStr(50641));
    ASSERT_TRUE(PumpUntil([&] { return Logged(NC_NVR_DEL_GRABP_REQ).size() == 1; }));
    const auto del = Logged(NC_NVR_DEL_GRABP_REQ)[0].body;
    ASSERT_EQ(del.size(), 524u);
    EXPECT_EQ(Le32(del.data()), id);
    EXPECT_EQ(Rows(), 19);
    EXPECT_EQ(RowText(2, 1), "pic4.jpg");

    // Tag 1 renamed and ticked for the selected picture; blank names are refused.
    ASSERT_TRUE(PumpUntil([&] { return ua::IsEnabled(h, "nvr_picsearch_apply_btn"); }, 20000));
    ASSERT_TRUE(ua::Click(h, "nvr_picsearch_tag_edit1"));
    ua::PressKey(VK_END);
    for (int i = 0; i < 5; ++i) ua::PressKey(VK_BACK);
    ua::TypeText("  ");
    ASSERT_TRUE(ua::Click(h, "nvr_picsearch_apply_btn"));
    EXPECT_EQ(ua::GetText(h, "nvrpicquery2_errtips"), LangStr(50639));
    EXPECT_TRUE(Logged(NC_NVR20_SET_PICTAG_REQ).empty());
    ASSERT_TRUE(ua::Click(h, "nvr_picsearch_tag_edit1"));
    ua::PressKey(VK_END);
    ua::PressKey(VK_BACK);
    ua::PressKey(VK_BACK);
    ua::TypeText("Gate");
    ASSERT_TRUE(ua::Click(h, "nvr_picsearch_tag1"));
    const uint32_t tagged = uint32_t(List()->GetItemAt(List()->GetCurSel())->GetTag());
    ASSERT_TRUE(ua::Click(h, "nvr_picsearch_apply_btn"));
    ASSERT_TRUE(PumpUntil([&] { return Logged(NC_NVR20_SET_PICTAG_REQ).size() == 1; }));
    const auto names = Logged(NC_NVR20_SET_GRABPTAGCONTENT_REQ);
    ASSERT_EQ(names.size(), 1u);
    EXPECT_STREQ(reinterpret_cast<const char*>(&names[0].body[0]), "Gate");
    const auto marks = Logged(NC_NVR20_SET_PICTAG_REQ)[0].body;
    ASSERT_EQ(marks.size(), 528u);
    EXPECT_EQ(Le32(marks.data()), tagged);
    EXPECT_EQ(marks[522], 1);
    EXPECT_EQ(Le32(&marks[524]), 1u);
    // The NVR's folder, not the preview's local path, goes back in the record.
    EXPECT_STREQ(reinterpret_cast<const char*>(&marks[17]), "/pictures/");
    EXPECT_EQ(ua::GetText(h, "nvrpicquery2_errtips"), LangStr(29112));

    // The renamed tag is a type item now, and searching by it finds that picture only.
    ASSERT_TRUE(ua::Click(h, "nvr_pic_search_type_combo"));
    ua::PumpMessages();
    for (int i = 0; i < 30; ++i) ua::PressKey(VK_DOWN);
    ua::PressKey(VK_UP);
    ua::PressKey(VK_UP);
    ua::PressKey(VK_RETURN);
    ua::PumpMessages();
    ASSERT_EQ(ua::GetText(h, "nvr_pic_search_type_combo"), "Gate");
    ASSERT_TRUE(ua::Click(h, "nvr_pic_search_btn"));
    ASSERT_TRUE(Searched(1));
    EXPECT_EQ(uint32_t(Row(0)->GetTag()), tagged);
    const auto q = Logged(NC_NVR_QUERY_GRABP_REQ).back().body;
    EXPECT_EQ(q[0] | q[1] << 8, 0x91);
    EXPECT_EQ(q[10], 5);
}

TEST(PicQueryFiles, ANameFromTheNvrStaysInsideThePictureFolder) {
    const struct {
        const char* name;
        const char* file;
    } cases[] = {
        {"pic1.jpg", "/pics/pic1.jpg"},
        {"/a/b/pic2.jpg", "/pics/pic2.jpg"},
        {"..", ""},
        {"a/..", ""},
        {"sub\\..\\x.jpg", "/pics/x.jpg"},
        {"", ""},
        {"dir/", ""},
        {"bad\nname.jpg", ""},
        {"c:x.jpg", ""},
        {"../../etc/passwd", "/pics/passwd"},
    };
    for (const auto& c : cases) EXPECT_EQ(CNVRPicSnapShotQueryWnd::LocalPicFile("/pics/", c.name), c.file) << c.name;

    const fs::path dir = fs::temp_directory_path() / ("pic_folder_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    const fs::path cwd = fs::current_path();
    EXPECT_TRUE(CNVRPicSnapShotQueryWnd::EnsurePicPathExists(dir.string() + "/"));
    EXPECT_TRUE(fs::is_directory(dir));
    EXPECT_TRUE(CNVRPicSnapShotQueryWnd::EnsurePicPathExists(dir.string()));
    EXPECT_EQ(fs::current_path(), cwd);
    std::ofstream(dir / "file").put('x');
    EXPECT_FALSE(CNVRPicSnapShotQueryWnd::EnsurePicPathExists((dir / "file").string()));
    EXPECT_FALSE(CNVRPicSnapShotQueryWnd::EnsurePicPathExists((dir / "a" / "b").string()));
    fs::remove_all(dir);
}

}  // namespace
