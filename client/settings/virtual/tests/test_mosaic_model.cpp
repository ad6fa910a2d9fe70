/*
 * Runs the mosaic model with its worker thread and checks both the geometry it computes and the
 * notifications it sends. The fixture starts the worker, attaches a recorder and takes a 1920 x
 * 1080 picture. Layouts are announced from the worker thread, so a test waits on the recorder
 * before it reads positions; the region tests then compute the areas and look at them or at the
 * records built from them. Expected numbers are worked out by hand, and one case is held against
 * hand-written bytes.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>

#include "client/settings/virtual/tests/golden.h"
#include "client/settings/virtual/video_drag_model.h"

namespace {

// Records the notifications the worker thread sends.
class CRecorder : public CVideoDragPixelMgrObserver {
public:
    void Update(int id, const TMosaicNotify* n) override {
        std::lock_guard<std::mutex> g(m_mutex);
        // The notification is copied, so the list does not depend on how long the pointer stays
        // valid.
        m_seen.push_back({id, *n});
        m_cond.notify_all();
    }
    // Waits until `id` was seen `count` times.
    bool WaitFor(int id, size_t count = 1) {
        // The predicate counts what was already seen, so a notification that came before the wait
        // is not missed. After five seconds the result is false instead of a test that hangs.
        std::unique_lock<std::mutex> l(m_mutex);
        return m_cond.wait_for(l, std::chrono::seconds(5), [&] { return Count(id) >= count; });
    }
    size_t Seen(int id) {
        std::lock_guard<std::mutex> g(m_mutex);
        return Count(id);
    }
    std::vector<std::pair<int, TMosaicNotify>> All() {
        std::lock_guard<std::mutex> g(m_mutex);
        return m_seen;
    }

private:
    // Takes no lock: the callers hold m_mutex already, and a std::mutex must not be locked twice
    // by one thread.
    size_t Count(int id) const {
        size_t n = 0;
        for (const auto& s : m_seen) n += s.first == id;
        return n;
    }
    std::mutex m_mutex;
    std::condition_variable m_cond;
    std::vector<std::pair<int, TMosaicNotify>> m_seen;
};

// The position is in the top byte, then 1, the device and the channel: Key(3, 2) is 0x03010200.
uint32_t Key(int position, int dev, int chn = 0) { return uint32_t(position) << 24 | 1u << 16 | dev << 8 | chn; }

// Positions count from 1 and each source's device has the same number, so a device number in a
// result tells which position it came from.
std::vector<TMosaicSource> Sources(int n, uint16_t w, uint16_t h) {
    std::vector<TMosaicSource> v;
    for (int i = 1; i <= n; ++i) v.push_back({Key(i, i), w, h});
    return v;
}

class MosaicModel : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_model.StartThread());
        // Attached before any source is added, so that the first scale notification is recorded
        // too.
        m_model.AttachObserver(&m_rec);
        m_model.byNvrIndex = 1;
    }
    // The worker has to end here: m_rec is declared after m_model and so is destroyed before it,
    // and a running worker could still call it.
    void TearDown() override { m_model.StopThread(); }
    // Lays the sources out and waits for every announcement.
    void Lay(uint8_t type, const std::vector<TMosaicSource>& s) {
        // The count runs over the whole test, so this waits for the right announcements only on
        // the first layout of a test.
        m_model.AddSources(type, s);
        ASSERT_TRUE(m_rec.WaitFor(kMosaicAddSource, s.size()));
    }
    // The device lookup knows every device and echoes its number, with type 2. The tests expect 1
    // for a computed layout and 0 for one that failed.
    int Calc() {
        return m_model.CalcMosaicAreas(
            [](uint8_t dev, TDevInfo* out) {
                out->tDevNo.byDevId = dev;
                out->tDevNo.byDevType = 2;
                return true;
            },
            [] { return true; });
    }
    // A position that is not found fails the test but still returns a default window; ASSERT
    // cannot be used in a function that returns a value.
    TDragWindowInfo At(int position) {
        TDragWindowInfo w;
        EXPECT_TRUE(m_model.FindByPosition(position, &w));
        return w;
    }
    CVideoDragPixelMgrSubject m_model{1920, 1080};
    CRecorder m_rec;
};

}  // namespace

TEST_F(MosaicModel, LayoutPlacesTheSourcesInTheirCellsBelowTheCanvasTop) {
    Lay(7, Sources(4, 704, 576));
    // Two columns 704 apart and two rows 576 apart, starting at y 500: the second row is at 500 +
    // 576 = 1076. The anchor is the middle of a source, 352 and 288 further on.
    const int want[4][2] = {{0, 500}, {704, 500}, {0, 1076}, {704, 1076}};
    for (int p = 1; p <= 4; ++p) {
        EXPECT_EQ(At(p).nX, want[p - 1][0]);
        EXPECT_EQ(At(p).nY, want[p - 1][1]);
        EXPECT_EQ(At(p).nAnchorX, want[p - 1][0] + 352);
        EXPECT_EQ(At(p).nAnchorY, want[p - 1][1] + 288);
    }
    EXPECT_EQ(m_model.CanvasFactor(), 4.0f);
    EXPECT_FLOAT_EQ(m_model.Scale(), 0.25f);
    // The scale first, then the layout, then one announcement per source.
    const auto all = m_rec.All();
    ASSERT_GE(all.size(), 6u);
    EXPECT_EQ(all[0].first, kMosaicScaling);
    // Scales are sent as whole ten-thousandths: 0.25 becomes 2500.
    EXPECT_EQ(all[0].second.nParam1, 2500);
    EXPECT_EQ(all[1].first, kMosaicLayout);
    EXPECT_EQ(all[1].second.nParam1, 7);
}

TEST_F(MosaicModel, ASourceCountThatDoesNotFillTheGridLaysNothingOut) {
    m_model.AddSources(7, Sources(3, 704, 576));
    m_model.SetShowArea(0, 0.5f, 0.5f);  // a later change comes through: the layout was handled
    ASSERT_TRUE(m_rec.WaitFor(kMosaicShowArea));
    EXPECT_EQ(m_rec.Seen(kMosaicLayout), 0u);
    EXPECT_EQ(m_rec.Seen(kMosaicAddSource), 0u);
    // A layout would have put position 2 at y 500.
    EXPECT_EQ(At(2).nY, 0);
}

TEST_F(MosaicModel, WideRowsGetTheirCanvasAndScaleSteps) {
    Lay(36, Sources(6, 1920, 1080));
    EXPECT_EQ(m_model.CanvasFactor(), 13.0f);
    EXPECT_EQ(m_model.ScaleSteps(), (std::vector<float>{0.1f, 0.4f, 0.5f, 0.8f, 1.0f}));
}

TEST_F(MosaicModel, BringingASourceToTheFrontMovesThoseAboveItDown) {
    Lay(7, Sources(4, 704, 576));
    m_model.BringToFront(Key(3, 3));
    // The order was 1, 2, 3, 4 from the front. Source 3 takes 1, the two that were above it go
    // down one, and source 4 below it stays.
    EXPECT_EQ(At(3).nZOrder, 1);
    EXPECT_EQ(At(1).nZOrder, 2);
    EXPECT_EQ(At(2).nZOrder, 3);
    EXPECT_EQ(At(4).nZOrder, 4);
}

TEST_F(MosaicModel, ResolutionStepsKeepTheAspect) {
    Lay(32, Sources(2, 1920, 1080));
    m_model.ChangeResolution(Key(1, 1), -1);
    // One step down takes 16 off the width, and the height follows at 16:9: 1904 * 9 / 16 = 1071.
    EXPECT_EQ(At(1).wShowWidth, 1904);
    EXPECT_EQ(At(1).wShowHeight, 1071);
    // Every window is placed again and the scale said once more.
    EXPECT_TRUE(m_rec.WaitFor(kMosaicWindowPos, 2));
    EXPECT_TRUE(m_rec.WaitFor(kMosaicScaling, 2));
}

TEST_F(MosaicModel, MovingADroppedSourceMapsAreaPointsToTheComposite) {
    Lay(32, Sources(2, 704, 576));
    // Canvas factor 4, scale 0.25: an area point is four composite units.
    m_model.MoveWindowTo(Key(2, 2), 7, 100, 150);
    EXPECT_EQ(At(2).nX, 400);
    EXPECT_EQ(At(2).nY, 600);
    EXPECT_EQ(At(2).nZOrder, 1);
    ASSERT_TRUE(m_rec.WaitFor(kMosaicWindowPos));
}

TEST_F(MosaicModel, AShowAreaBeyondTheCanvasIsIgnored) {
    m_model.SetShowArea(3, 1.2f, 0.5f);
    m_model.SetShowArea(3, 0.25f, 0.5f);
    ASSERT_TRUE(m_rec.WaitFor(kMosaicShowArea));
    const auto all = m_rec.All();
    // The refused area came first, so it would have been recorded before the one waited for; a
    // single entry shows that it was not announced.
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].second.nParam1, 2500);
    EXPECT_EQ(all[0].second.nParam2, 5000);
    EXPECT_EQ(all[0].second.nParam3, 3);
}

TEST_F(MosaicModel, RegionsOfARowKeepTheTopSourceWholeAndTheCommonBand) {
    Lay(32, Sources(2, 704, 576));
    // The right one overlaps the left by 40 units and sits 20 lower; the left is on top.
    m_model.MoveWindowTo(Key(2, 2), 0, (704 - 40) / 4, (500 + 20) / 4);
    // The move left the right source at x 664, y 520 and in front, so the left one has to be
    // brought back on top before the regions are computed.
    m_model.BringToFront(Key(1, 1));
    ASSERT_EQ(Calc(), 1);
    const TMosaicWindowArea a1 = m_model.Area(1), a2 = m_model.Area(2);
    EXPECT_EQ(a1.nDstX, 0);
    EXPECT_EQ(a1.nDstWidth, 704);
    EXPECT_EQ(a2.nDstX, 40);
    EXPECT_EQ(a2.nDstWidth, 664);
    // Both span only the rows they share.
    EXPECT_EQ(a1.nDstY, 20);
    // The left source covers rows 500 to 1076 and the right one 520 to 1096. They share 520 to
    // 1076, which is 556 rows, starting 20 down in the left and at the top of the right.
    EXPECT_EQ(a1.nDstHeight, 556);
    EXPECT_EQ(a2.nDstY, 0);
    EXPECT_EQ(a2.nDstHeight, 556);
    // Shown at its own size, a source has the same region in both units.
    EXPECT_EQ(a2.nSrcX, 40);
    EXPECT_EQ(a2.wSrcWidth, 664);
    EXPECT_EQ(a1.tDevInfo.tDevNo.byDevId, 1);
}

TEST_F(MosaicModel, AutomaticCuttingOfARowOfFourGivesTheGoldenRecords) {
    Lay(34, Sources(4, 704, 576));
    m_model.byFillMode = kFillAutoCut;
    ASSERT_EQ(Calc(), 1);
    const std::vector<TVideoMosaicArea> recs = m_model.BuildAreaRecords();
    ASSERT_EQ(recs.size(), 4u);
    // Compared as raw bytes, so a moved or resized field or a stray value in a reserved one fails
    // as well as a wrong size.
    EXPECT_EQ(vctest::Bytes(recs.data(), recs.size() * sizeof(TVideoMosaicArea)), vctest::RowOfFourCutRecords());
}

TEST_F(MosaicModel, ThreeRowsOfTwoSendSixRecordsTheLastTwoEmpty) {
    Lay(8, Sources(6, 704, 576));
    Calc();
    const std::vector<TVideoMosaicArea> recs = m_model.BuildAreaRecords();
    ASSERT_EQ(recs.size(), 6u);
    EXPECT_EQ(recs[0].nDstWidth, 704);
    EXPECT_EQ(recs[3].nDstHeight, 576);
    // The third row, positions 5 and 6, keeps its records and window numbers but has no size.
    EXPECT_EQ(recs[4].nDstWidth, 0);
    EXPECT_EQ(recs[5].nDstHeight, 0);
    EXPECT_EQ(recs[5].byWindowIndex, 6);
}

TEST_F(MosaicModel, AMissingPositionFailsTheComputation) {
    std::vector<TMosaicSource> s = Sources(2, 704, 576);
    // Positions 1 and 3 are given for a layout of two, so position 2 has no source.
    s[1].dwKey = Key(3, 2);
    m_model.AddSources(32, s);
    EXPECT_EQ(Calc(), 0);
    EXPECT_EQ(m_model.BuildAreaRecords()[1].nDstWidth, 0);
}
