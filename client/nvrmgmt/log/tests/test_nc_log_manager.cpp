// The log window against a standalone nvrsim holding 45 log entries, driven by clicks: the
// search asks for 20 entries at a time and the page buttons walk the three pages; the
// export fetches the three chunks and writes the file of the export's rules byte for byte.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "client/nvrmgmt/log/nc_log_manager.h"
#include "client/core/nc_nvr_data.h"
#include "compat/uitk/uitk_automation.h"
#include "compat/win32/win32_automation.h"
#include "nvrlink/core/conn/nc_scramble.h"
#include "nvrlink/core/data/nclib_data.h"
#include "nvrlink/core/nvr_events.h"
#include "testing/support/nclib_timings_scope.h"
#include "testing/support/nvrsim_env.h"
#include "testing/support/window_skins.h"

namespace {

namespace ua = corvane::uitk;

constexpr uint32_t kFirstEntry = 1800000000;

const auto* g_env = ::testing::AddGlobalTestEnvironment(new corvane_test::CNvrSimEnv());

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

uint32_t Index(const std::vector<uint8_t>& q) { return uint32_t(q[44] | q[45] << 8); }

class LogManagerSim : public corvane_test::CNvrSimClientTest {
protected:
    void SetUp() override {
        ASSERT_EQ(corvane_test::CNvrSimEnv::Get()->Control("logs 45 " + std::to_string(kFirstEntry)), "ok");
        CNvrSimClientTest::SetUp();
        ASSERT_TRUE(corvane_test::UseBuiltSkins());
        nvr = std::make_unique<CNcNvrData>(TNvrInfo{}, uint8_t(ins));
        // The desktop's save chooser, answered as the operator would: the name typed, or
        // Cancel when there is none.
        corvane::win32::SetChooserProvider([this](corvane::win32::ChooserKind kind, HWND owner,
                                                  const std::string& title, const std::string&,
                                                  std::vector<std::string>* out) {
            chooserCalls++;
            EXPECT_EQ(kind, corvane::win32::ChooserKind::Save);
            EXPECT_EQ(owner, h);
            EXPECT_EQ(title, LangStr(9329));
            if (chosen.empty()) return false;
            *out = {chosen};
            return true;
        });
        OpenWindow();
    }
    void OpenWindow() {
        closed = false;
        TNcLogManagerEnv env;
        CNcNvrData* n = nvr.get();
        env.manager = [n]() { return n->GetManagerDisp(); };
        env.lib = [n]() { return n->GetLibData(); };
        env.message = [this](const std::string& t) { messages.push_back(t); };
        env.nvrTime = [](const std::tm&, const std::tm&) { return kFirstEntry - 3600; };
        env.splitNvrTime = [](uint32_t v) {
            const time_t t = v;
            std::tm out{};
            gmtime_r(&t, &out);
            return out;
        };
        env.nvrNow = [] { return kFirstEntry + 86400; };
        env.localNow = [] {
            std::tm t{};
            t.tm_year = 119, t.tm_mon = 6, t.tm_mday = 9, t.tm_hour = 8, t.tm_min = 5, t.tm_sec = 3;
            return t;
        };
        env.closed = [this] { closed = true; };
        wnd = new CNcLogManager(std::move(env), uint8_t(ins));
        h = wnd->Create(nullptr, "NVRLogManagerWnd", WS_POPUP | WS_VISIBLE, 0, 0, 0, 0, 0);
        ASSERT_NE(h, nullptr);
        ua::PumpMessages();
    }
    void TearDown() override {
        if (h && ::IsWindow(h)) DestroyWindow(h);
        ua::PumpMessages();
        if (!closed) delete wnd;
        nvr.reset();
        corvane::win32::SetChooserProvider(nullptr);
        CNvrSimClientTest::TearDown();
        corvane_test::CNvrSimEnv::Get()->Control("reset");
    }
    std::vector<std::vector<uint8_t>> Queries() {
        std::vector<std::vector<uint8_t>> out;
        for (const auto& r : corvane_test::CNvrSimEnv::Get()->Requests())
            if (r.wEvent == NC_NVR_QUERY_LOG_REQ) out.push_back(r.body);
        return out;
    }
    bool Click(const char* name) {
        const size_t before = Queries().size();
        if (!ua::Click(h, name)) return false;
        return PumpUntil([&] { return Queries().size() > before && !ua::GetText(h, "PageNumEdit").empty(); });
    }

    std::unique_ptr<CNcNvrData> nvr;
    CNcLogManager* wnd = nullptr;
    HWND h = nullptr;
    std::vector<std::string> messages;
    std::string chosen;
    int chooserCalls = 0;
    bool closed = false;
};

TEST_F(LogManagerSim, TheSearchPagesTwentyEntriesAtATime) {
    ASSERT_TRUE(Click("SearchBtn"));
    ASSERT_TRUE(PumpUntil([&] { return ua::GetText(h, "PageNumEdit") == "1/3"; })) << ua::GetText(h, "PageNumEdit");
    EXPECT_EQ(wnd->RowCount(), 20u);
    EXPECT_EQ(wnd->GetItemText(ua::FindControl(h, "LogSearchResult"), 0, 5), std::string("entry 1"));
    EXPECT_EQ(wnd->GetItemText(ua::FindControl(h, "LogSearchResult"), 0, 2), std::string("user1"));
    EXPECT_FALSE(ua::IsEnabled(h, "PreviousPageBtn"));
    EXPECT_TRUE(ua::IsEnabled(h, "NextPageBtn"));
    EXPECT_TRUE(ua::IsEnabled(h, "DownloadBtn"));
    // The list asks its text callback with the row it draws.
    auto* list = dynamic_cast<CListUI*>(ua::FindControl(h, "LogSearchResult"));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->GetCount(), 20);
    EXPECT_STREQ(wnd->GetItemText(list->GetItemAt(0), 0, 4), "2027-01-15 08:00:00");
    std::vector<uint8_t> q = Queries().back();
    ASSERT_EQ(q.size(), 53u);
    EXPECT_EQ(q[0], 0x09) << "by time, ascending";
    EXPECT_EQ(Index(q), 0u);
    EXPECT_EQ(q[48], 20);
    EXPECT_EQ(q[52], 1) << "English";

    ASSERT_TRUE(Click("NextPageBtn"));
    ASSERT_TRUE(PumpUntil([&] { return ua::GetText(h, "PageNumEdit") == "2/3"; }));
    EXPECT_EQ(Index(Queries().back()), 20u);
    EXPECT_EQ(wnd->GetItemText(list->GetItemAt(0), 0, 5), std::string("entry 21"));
    EXPECT_TRUE(ua::IsEnabled(h, "PreviousPageBtn"));

    ASSERT_TRUE(Click("EndPageBtn"));
    ASSERT_TRUE(PumpUntil([&] { return ua::GetText(h, "PageNumEdit") == "3/3"; }));
    EXPECT_EQ(Index(Queries().back()), 40u);
    EXPECT_EQ(wnd->RowCount(), 5u);
    EXPECT_FALSE(ua::IsEnabled(h, "NextPageBtn"));
    EXPECT_TRUE(ua::IsEnabled(h, "FirstPageBtn"));
    EXPECT_TRUE(messages.empty());
    // The user filter: all users, the platform, the NVR's user "admin", the unauthorised.
    auto* users = dynamic_cast<CComboUI*>(ua::FindControl(h, "UserCombo"));
    ASSERT_NE(users, nullptr);
    ASSERT_EQ(users->GetCount(), 4);
    EXPECT_STREQ(users->GetItemAt(2)->GetText().GetData(), "admin");
}

// Without a log store the simulated NVR answers any query with its three entries: one page
// of three, counted as such, and no word of an empty result.
TEST_F(LogManagerSim, AResultOfThreeEntriesIsOnePageOfThree) {
    ASSERT_EQ(corvane_test::CNvrSimEnv::Get()->Control("logs 0 0"), "ok");
    ASSERT_TRUE(Click("SearchBtn"));
    ASSERT_TRUE(PumpUntil([&] { return wnd->RowCount() == 3; }));
    ua::PumpMessages();
    EXPECT_EQ(ua::GetText(h, "PageNumEdit"), "1/1");
    EXPECT_EQ(wnd->Total(), 3u);
    EXPECT_TRUE(messages.empty()) << messages.front();
    EXPECT_TRUE(ua::IsEnabled(h, "DownloadBtn"));
    EXPECT_FALSE(ua::IsEnabled(h, "NextPageBtn"));
    EXPECT_EQ(wnd->GetItemText(ua::FindControl(h, "LogSearchResult"), 2, 2), std::string("user3"));
}

// An NVR before version 5120: the user filter lists the users of the library's cache.
TEST_F(LogManagerSim, AnOlderNvrsUsersComeFromTheCache) {
    // The window of the set-up asks the NVR's user list, whose answer also sets the cache's
    // user count: it is in before the test's list replaces the cache's.
    ASSERT_TRUE(PumpUntil([&] {
        auto* first = dynamic_cast<CComboUI*>(ua::FindControl(h, "UserCombo"));
        return first && first->GetCount() == 4;
    }));
    DestroyWindow(h);
    ua::PumpMessages();
    CNCLibData* lib = nvr->GetLibData();
    lib->SetVersion(4096);
    const char* names[] = {"admin", "guard"};
    std::vector<uint8_t> body(4 + 74 * 2, 0);
    body[0] = 2;
    for (int i = 0; i < 2; i++) {
        uint8_t* rec = &body[4 + 74 * i];
        rec[0] = uint8_t(i + 1);
        uint8_t plain[32] = {};
        memcpy(plain, names[i], strlen(names[i]));
        uint16_t cap = 32;
        ASSERT_EQ(NcScramblePwd(plain, 32, rec + 8, &cap), 1);
    }
    lib->UpdateUserList(body.data(), uint32_t(body.size()));
    OpenWindow();
    auto* users = dynamic_cast<CComboUI*>(ua::FindControl(h, "UserCombo"));
    ASSERT_NE(users, nullptr);
    ASSERT_EQ(users->GetCount(), 5);
    EXPECT_STREQ(users->GetItemAt(2)->GetText().GetData(), "admin");
    EXPECT_EQ(users->GetItemAt(2)->GetTag(), 1u);
    EXPECT_STREQ(users->GetItemAt(3)->GetText().GetData(), "guard");
    EXPECT_EQ(users->GetItemAt(3)->GetTag(), 2u);
    EXPECT_EQ(users->GetItemAt(4)->GetTag(), 66u) << "the unauthorised last";
}

TEST_F(LogManagerSim, TheExportWritesEveryEntryInChunksOfTwenty) {
    ASSERT_TRUE(Click("SearchBtn"));
    ASSERT_TRUE(PumpUntil([&] { return ua::IsEnabled(h, "DownloadBtn"); }));
    chosen = ::testing::TempDir() + "/nvrlog_45_" + std::to_string(::getpid());
    std::remove((chosen + ".txt").c_str());
    const size_t before = Queries().size();
    ASSERT_TRUE(ua::Click(h, "DownloadBtn"));
    ASSERT_TRUE(PumpUntil([&] { return !messages.empty(); })) << "the export does not end";
    EXPECT_EQ(messages.back(), LangStr(38038));
    const auto q = Queries();
    ASSERT_EQ(q.size(), before + 3);
    EXPECT_EQ(Index(q[before]), 0u);
    EXPECT_EQ(Index(q[before + 1]), 20u);
    EXPECT_EQ(Index(q[before + 2]), 40u);
    EXPECT_EQ(wnd->ExportPath(), chosen + ".txt");
    const std::string golden =
        ReadAll(std::string(getenv("CORVANE_SOURCE_DIR")) + "/client/nvrmgmt/log/tests/golden/log_export_45.txt");
    ASSERT_FALSE(golden.empty());
    EXPECT_TRUE(ReadAll(chosen + ".txt") == golden);
    EXPECT_EQ(ua::GetText(h, "DownloadBtn"), LangStr(30048));
}

// A language change asks for the rows found again, in the new language's log language, and
// shows their texts in it.
TEST_F(LogManagerSim, ANewLanguageAsksTheRowsAgainInItsLogLanguage) {
    ASSERT_TRUE(Click("SearchBtn"));
    ASSERT_TRUE(PumpUntil([&] { return wnd->RowCount() == 20; }));
    const int before = CPaintManagerUI::GetLanguage();
    const size_t asked = Queries().size();
    CPaintManagerUI::SetLanguage(9);
    ::SendMessageA(h, UIMSG_LANGUAGE_CHANGED, 0, 0);
    const bool again = PumpUntil([&] { return Queries().size() > asked && wnd->RowCount() == 20; });
    const std::vector<uint8_t> q = Queries().back();
    CPaintManagerUI::SetLanguage(before);
    ASSERT_TRUE(again) << "the rows are not asked again";
    EXPECT_EQ(q[52], 4) << "the Russian log language";
    EXPECT_EQ(Index(q), 0u);
}

// While the list's rows are on their way the export is held back: they would be taken for the
// export's first chunk and written into its file twice.
TEST_F(LogManagerSim, AListQueryOnItsWayHoldsTheExportBack) {
    ASSERT_TRUE(Click("SearchBtn"));
    ASSERT_TRUE(PumpUntil([&] { return ua::IsEnabled(h, "DownloadBtn"); }));
    for (const char* button : {"SearchBtn", "NextPageBtn"}) {
        SCOPED_TRACE(button);
        ASSERT_TRUE(PumpUntil([&] { return ua::IsEnabled(h, button); }));
        ASSERT_EQ(
            corvane_test::CNvrSimEnv::Get()->Control("fault " + std::to_string(NC_NVR_QUERY_LOG_REQ) + " delay 1500 1"),
            "ok");
        const size_t asked = Queries().size();
        ASSERT_TRUE(ua::Click(h, button));
        ASSERT_TRUE(PumpUntil([&] { return Queries().size() > asked; }));
        EXPECT_FALSE(ua::IsEnabled(h, "DownloadBtn"));
        EXPECT_TRUE(PumpUntil([&] { return ua::IsEnabled(h, "DownloadBtn"); })) << "the rows' arrival frees it";
    }
}

// In a client language other than the two Chinese ones the file is written with the English
// labels, as the NVR's log language of the export is English.
TEST_F(LogManagerSim, TheExportOfAFrenchClientIsWrittenInEnglish) {
    ASSERT_TRUE(Click("SearchBtn"));
    ASSERT_TRUE(PumpUntil([&] { return ua::IsEnabled(h, "DownloadBtn"); }));
    chosen = ::testing::TempDir() + "/nvrlog_fr_" + std::to_string(::getpid());
    std::remove((chosen + ".txt").c_str());
    const int before = CPaintManagerUI::GetLanguage();
    const size_t asked = Queries().size();
    CPaintManagerUI::SetLanguage(10);
    // The language change asks for the rows again; the export waits for them.
    ASSERT_TRUE(PumpUntil([&] { return Queries().size() > asked && ua::IsEnabled(h, "DownloadBtn"); }));
    ASSERT_TRUE(ua::Click(h, "DownloadBtn"));
    const bool ended = PumpUntil([&] { return !messages.empty(); });
    CPaintManagerUI::SetLanguage(before);
    ASSERT_TRUE(ended) << "the export does not end";
    const std::string golden =
        ReadAll(std::string(getenv("CORVANE_SOURCE_DIR")) + "/client/nvrmgmt/log/tests/golden/log_export_45.txt");
    ASSERT_FALSE(golden.empty());
    EXPECT_TRUE(ReadAll(chosen + ".txt") == golden);
}

// While an export runs its button offers the stop, also after a language change; a refused
// chunk ends the export but leaves the stop offered, and the click then stops without asking
// for another file.
TEST_F(LogManagerSim, TheExportButtonStopsWhatItsTextSays) {
    corvane_test::CNvrSimEnv& sim = *corvane_test::CNvrSimEnv::Get();
    ASSERT_TRUE(Click("SearchBtn"));
    ASSERT_TRUE(PumpUntil([&] { return ua::IsEnabled(h, "DownloadBtn"); }));
    EXPECT_EQ(ua::GetText(h, "DownloadBtn"), LangStr(30048));
    chosen = ::testing::TempDir() + "/nvrlog_refused_" + std::to_string(::getpid()) + ".txt";
    ASSERT_EQ(sim.Control("fault " + std::to_string(NC_NVR_QUERY_LOG_REQ) + " silent 1"), "ok");
    // The next chunk's request waits one step, not thirty, for the library's request slot
    // the unanswered chunk holds, and then goes out.
    const corvane_test::CNcLibTimingsScope quick([](TNcLibTimings& t) { t.dwSlotWaitSteps = 1; });
    const size_t before = Queries().size();
    ASSERT_TRUE(ua::Click(h, "DownloadBtn"));
    ASSERT_TRUE(PumpUntil([&] { return Queries().size() == before + 1; }));
    EXPECT_EQ(ua::GetText(h, "DownloadBtn"), LangStr(30047));
    ::SendMessageA(h, UIMSG_LANGUAGE_CHANGED, 0, 0);
    EXPECT_EQ(ua::GetText(h, "DownloadBtn"), LangStr(30047)) << "a language change offers the start again";
    ASSERT_TRUE(ua::Click(h, "DownloadBtn"));
    ua::PumpMessages();
    EXPECT_EQ(ua::GetText(h, "DownloadBtn"), LangStr(30048));
    EXPECT_EQ(chooserCalls, 1);

    ASSERT_EQ(sim.Control("fault " + std::to_string(NC_NVR_QUERY_LOG_REQ) + " nack 7 1"), "ok");
    ASSERT_TRUE(ua::Click(h, "DownloadBtn"));
    ASSERT_TRUE(PumpUntil([&] { return !wnd->Exporting(); })) << "the refusal does not end the export";
    EXPECT_EQ(ua::GetText(h, "DownloadBtn"), LangStr(30047)) << "the refused export no longer offers its stop";
    const size_t asked = Queries().size();
    ASSERT_TRUE(ua::Click(h, "DownloadBtn"));
    ua::PumpMessages();
    EXPECT_EQ(ua::GetText(h, "DownloadBtn"), LangStr(30048));
    EXPECT_EQ(chooserCalls, 2) << "the stop asked for another file";
    EXPECT_EQ(Queries().size(), asked);
    std::remove(chosen.c_str());
}

// The export file lies on a full disk: the export ends as failed, and no cut file stays
// under the export's name.
TEST_F(LogManagerSim, AnExportOntoAFullDiskIsSaidToHaveFailed) {
    ASSERT_TRUE(Click("SearchBtn"));
    ASSERT_TRUE(PumpUntil([&] { return ua::IsEnabled(h, "DownloadBtn"); }));
    chosen = ::testing::TempDir() + "/nvrlog_full_" + std::to_string(::getpid()) + ".txt";
    std::remove(chosen.c_str());
    ASSERT_EQ(::symlink("/dev/full", chosen.c_str()), 0);  // every write there runs out of space
    ASSERT_TRUE(ua::Click(h, "DownloadBtn"));
    ASSERT_TRUE(PumpUntil([&] { return !messages.empty(); })) << "the export does not end";
    EXPECT_EQ(messages, std::vector<std::string>{LangStr(38208)});
    EXPECT_FALSE(wnd->Exporting());
    EXPECT_TRUE(ua::IsEnabled(h, "DownloadBtn"));
    std::remove(chosen.c_str());
}

TEST_F(LogManagerSim, AFileThatCannotBeOpenedIsSaidAndNothingIsAsked) {
    ASSERT_TRUE(Click("SearchBtn"));
    ASSERT_TRUE(PumpUntil([&] { return ua::IsEnabled(h, "DownloadBtn"); }));
    chosen = ::testing::TempDir() + "/no_such_folder/x/nvrlog";
    const size_t before = Queries().size();
    ASSERT_TRUE(ua::Click(h, "DownloadBtn"));
    ua::PumpMessages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], LangStr(61943));
    EXPECT_EQ(Queries().size(), before);
    EXPECT_FALSE(wnd->Exporting());
    EXPECT_TRUE(ua::IsEnabled(h, "CancelBtn"));
}

}  // namespace
