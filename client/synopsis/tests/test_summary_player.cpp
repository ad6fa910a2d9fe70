// The synopsis player over composer folders written from ground truth: it draws the composed
// frames into its window, pauses, seeks to the last frame and plays again from the first,
// and says so when a pass finds no object.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "client/synopsis/summary_player.h"
#include "client/uikit/tests/uikit_test_support.h"
#include "compat/win32/win32_automation.h"
#include "synopsis/condenser/tests/fixture_writer.h"
#include "testing/support/test_support.h"
#include "testing/support/window_skins.h"

namespace fs = std::filesystem;
namespace ua = uikittest::ua;

namespace {

struct CInfoLog : ISummaryPlayInfo {
    std::mutex mu;
    std::vector<TSummaryPlayInfo> infos;
    void OnPlayInfo(const TSummaryPlayInfo* info) override {
        std::lock_guard<std::mutex> g(mu);
        if (info) infos.push_back(*info);
    }
    std::vector<TSummaryPlayInfo> Take() {
        std::lock_guard<std::mutex> g(mu);
        return std::move(infos);
    }
};

// Pixels of the window whose red is well above green and blue.
int RedPixels(HWND hwnd) {
    corvane::win32::SurfaceLock s;
    if (!corvane::win32::LockWindowSurface(hwnd, &s)) return 0;
    int n = 0;
    for (int y = 0; y < s.height; ++y)
        for (int x = 0; x < s.width; ++x) {
            const uint32_t c = s.pixels[y * s.pitch + x];
            n += ((c >> 16) & 0xFF) > 150 && ((c >> 8) & 0xFF) < 90 && (c & 0xFF) < 90;
        }
    corvane::win32::UnlockWindowSurface(hwnd, false);
    return n;
}

// Pixels whose green is well above red and blue: the scene has none.
int GreenPixels(HWND hwnd) {
    corvane::win32::SurfaceLock s;
    if (!corvane::win32::LockWindowSurface(hwnd, &s)) return 0;
    int n = 0;
    for (int y = 0; y < s.height; ++y)
        for (int x = 0; x < s.width; ++x) {
            const uint32_t c = s.pixels[y * s.pitch + x];
            n += ((c >> 8) & 0xFF) > 150 && ((c >> 16) & 0xFF) < 90 && (c & 0xFF) < 90;
        }
    corvane::win32::UnlockWindowSurface(hwnd, false);
    return n;
}

class SummaryPlayerTest : public uikittest::UikitTest {
protected:
    void SetUp() override {
        UikitTest::SetUp();
        ASSERT_TRUE(corvane_test::UseBuiltSkins());
        root = fs::temp_directory_path() / ("summary_player_" + std::to_string(getpid()));
        fs::remove_all(root);
        // The composer keeps its work files under TMPDIR.
        fs::create_directories(root / "tmp");
        setenv("TMPDIR", (root / "tmp").c_str(), 1);
        condenser_test::Scene scene;
        scene.movers.push_back({1, 5, 60, 20, 100, 4, 0, 48, 40, {81, 90, 240}, 1});
        condenser_test::WriteV300Dir(root / "task", scene);
        player = std::make_unique<CWndVideoSummaryShow>();
        ASSERT_TRUE(player->Create(nullptr, "WndVideoSummaryShow", WS_POPUP | WS_VISIBLE, 0, 0, 0, 352, 288));
        ua::PumpMessages();
    }
    void TearDown() override {
        if (player && ::IsWindow(player->GetHWND())) ::DestroyWindow(player->GetHWND());
        player.reset();
        unsetenv("TMPDIR");
        fs::remove_all(root);
        UikitTest::TearDown();
    }
    bool WaitFor(const std::function<bool()>& cond) {
        return corvane_test::WaitUntil(
            [&] {
                ua::PumpMessages();
                return cond();
            },
            20000);
    }
    fs::path root;
    std::unique_ptr<CWndVideoSummaryShow> player;
};

}  // namespace

TEST_F(SummaryPlayerTest, PlaysTheComposedFramesPausesAndPlaysAgainFromTheFirst) {
    CInfoLog log;
    player->SetPlayInfoSink(&log);
    EXPECT_FALSE(player->PlaySummary(CWndVideoSummaryShow::DefaultTerms()));  // nothing open
    ASSERT_TRUE(player->OpenSummary((root / "task").string()));
    ASSERT_TRUE(player->PlaySummary(CWndVideoSummaryShow::DefaultTerms()));
    const int len = player->FrameCount();
    ASSERT_GT(len, 10);
    // The red object reaches the screen.
    ASSERT_TRUE(WaitFor([&] { return player->DrawCount() >= 3 && RedPixels(player->GetHWND()) > 100; }));

    player->Pause();
    EXPECT_FALSE(player->Feeding());
    EXPECT_TRUE(player->Paused());
    const int drawn = player->DrawCount(), at = player->CurrentFrame();
    player->Resume();
    ASSERT_TRUE(WaitFor([&] { return player->DrawCount() > drawn + 2; }));
    EXPECT_GE(player->CurrentFrame(), at);

    // The slider's last value names the last frame; after it the synopsis starts again.
    log.Take();
    player->SeekTo(len);
    player->SeekTo(len + 1);  // past the end: ignored
    std::vector<TSummaryPlayInfo> seen;
    ASSERT_TRUE(WaitFor([&] {
        for (const TSummaryPlayInfo& i : log.Take()) seen.push_back(i);
        for (size_t k = 1; k < seen.size(); ++k)
            if (seen[k - 1].nFrameNo == len - 1 && seen[k].nFrameNo == 0) return true;
        return false;
    }));
    for (const TSummaryPlayInfo& i : seen) {
        EXPECT_EQ(i.nFrameCount, len);
        EXPECT_LT(i.nFrameNo, len);
    }

    player->SpeedUp();
    player->SpeedUp();
    player->SpeedUp();
    EXPECT_EQ(player->Speed(), 4.0f);
    for (int k = 0; k < 5; ++k) player->SlowDown();
    EXPECT_EQ(player->Speed(), 0.25f);

    // Another density plans again; the level it has and levels outside 1 to 5 are refused.
    EXPECT_FALSE(player->SetPlayLevel(CWndVideoSummaryShow::kLevelStart));
    EXPECT_FALSE(player->SetPlayLevel(6));
    ASSERT_TRUE(player->SetPlayLevel(5));
    EXPECT_TRUE(WaitFor([&] { return player->Feeding(); }));

    player->Stop();
    EXPECT_FALSE(player->Feeding());
    EXPECT_EQ(player->CurrentFrame(), 0);
}

TEST_F(SummaryPlayerTest, FramesScaledToTheWindowKeepTheirColours) {
    // An object moving 3 pixels a frame stands at an odd column every other frame; drawn
    // larger than the picture, no frame shows a colour the scene does not have.
    condenser_test::Scene scene;
    scene.movers.push_back({1, 5, 80, 20, 100, 3, 0, 48, 40, {81, 90, 240}, 1});
    condenser_test::WriteV300Dir(root / "odd", scene);
    ::MoveWindow(player->GetHWND(), 0, 0, 1291, 917, TRUE);
    ua::PumpMessages();
    ASSERT_TRUE(player->OpenSummary((root / "odd").string()));
    ASSERT_TRUE(player->PlaySummary(CWndVideoSummaryShow::DefaultTerms()));
    int green = 0, seen = -1;
    ASSERT_TRUE(WaitFor([&] {
        if (player->DrawCount() != seen) {
            seen = player->DrawCount();
            green = std::max(green, GreenPixels(player->GetHWND()));
        }
        return seen > 20 && RedPixels(player->GetHWND()) > 1000;
    }));
    player->Stop();
    EXPECT_EQ(green, 0);
}

TEST_F(SummaryPlayerTest, APassWithoutObjectsShowsTheNotice) {
    ASSERT_TRUE(player->OpenSummary((root / "task").string()));
    TOAFilterTerms cars = CWndVideoSummaryShow::DefaultTerms();
    cars.l32ObjTypeFilter = 2;  // the scene holds a person only
    EXPECT_FALSE(player->PlaySummary(cars));
    CControlUI* notice = ua::FindControl(player->GetHWND(), "SummaryVideoPane");
    ASSERT_NE(notice, nullptr);
    EXPECT_TRUE(notice->IsVisible());
    // Without the term it plays, and the notice goes.
    ASSERT_TRUE(player->PlaySummary(CWndVideoSummaryShow::DefaultTerms()));
    EXPECT_FALSE(notice->IsVisible());
    EXPECT_TRUE(WaitFor([&] { return player->DrawCount() > 0; }));
    // Equal start and end times are no stretch at all.
    TOAFilterTerms none = CWndVideoSummaryShow::DefaultTerms();
    none.s64StartTime = none.s64EndTime = 1700000001000;
    EXPECT_FALSE(player->PlaySummary(none));
}

TEST(SummaryPlayerTime, FramesBecomeTimeAtTheFramePeriod) {
    const struct {
        int frames;
        int32_t h, m, s;
    } cases[] = {{0, 0, 0, 0}, {13, 0, 0, 0}, {14, 0, 0, 1}, {822, 0, 1, 0}, {49316, 1, 0, 0}};
    for (const auto& c : cases) {
        int32_t hms[3];
        CWndVideoSummaryShow::FrameTime(c.frames, hms);
        EXPECT_EQ(hms[0], c.h) << c.frames;
        EXPECT_EQ(hms[1], c.m) << c.frames;
        EXPECT_EQ(hms[2], c.s) << c.frames;
    }
}
