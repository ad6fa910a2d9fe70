// The alarm window's feature tests against the device-type codes and versions they are
// told by, and their fallbacks for an NVR that is not known.
#include <gtest/gtest.h>

#include "client/nvrmgmt/alarm/nvr_alarm_models.h"

namespace {

// Builds a known NVR. Tests that pass just a code are checked at version 12900, so a version limit
// set above that would change their results.
TAlarmNvrModel Nvr(int code, uint16_t version = 12900) { return {true, code, version}; }

TEST(AlarmModels, AnUnknownNvrFallsBackToTheDefaultLayout) {
    // A default-constructed model stands for an NVR that is not known. The LED and the one-screen
    // row are then on, while the other features tested here are off.
    const TAlarmNvrModel none;
    EXPECT_TRUE(HasAlarmLed(none));
    EXPECT_TRUE(ShowOneScreenRow(none));
    EXPECT_FALSE(HasAuxOutput(none));
    EXPECT_FALSE(ShowAuxOutputRow(none));
    EXPECT_FALSE(ShowAuxHdmiRow(none));
    EXPECT_FALSE(HasEighteenInputs(none));
    EXPECT_FALSE(IsIo12Locked(none));
    EXPECT_FALSE(IsNoAlarmIoModel(none));
    EXPECT_FALSE(IsCompactModel(none));
    EXPECT_FALSE(HasFurtherAlarmTypes(none));
}

TEST(AlarmModels, OneScreenRowByModelAndVersion) {
    // The limit differs by code: at version 12831 code 150 has the row and code 100 does not,
    // which gets it at 12832. Code 20 has it even at 12000.
    struct {
        int code;
        uint16_t version;
        bool shown;
    } const cases[] = {{150, 12830, false}, {150, 12831, true}, {100, 12900, true},
                       {100, 12831, false}, {100, 12832, true}, {20, 12000, true}};
    for (const auto& c : cases)
        EXPECT_EQ(ShowOneScreenRow(Nvr(c.code, c.version)), c.shown) << c.code << " " << c.version;
}

TEST(AlarmModels, InputsOutputsAndAuxiliaryOutputsOfSomeModels) {
    // Code 176 is locked and without outputs, yet does not count as a model without alarm inputs
    // and outputs. The three tests answer separately and one cannot stand in for another.
    EXPECT_TRUE(IsIo12Locked(Nvr(176)));
    EXPECT_FALSE(IsNoAlarmIoModel(Nvr(176)));
    EXPECT_TRUE(IsVlNoOutputModel(Nvr(176)));
    for (int code : {95, 114, 118, 130, 169, 174}) EXPECT_TRUE(IsNoAlarmIoModel(Nvr(code))) << code;
    // 94, 115 and 131 sit right beside codes of the list above, so a range widened by one fails
    // here.
    for (int code : {94, 115, 131, 135, 205}) EXPECT_FALSE(IsNoAlarmIoModel(Nvr(code))) << code;
    const TAlarmNvrModel m116 = Nvr(116);
    EXPECT_TRUE(HasAuxOutput(m116));
    EXPECT_TRUE(ShowAuxHdmiRow(m116));
    EXPECT_TRUE(HasAuxHdmiOutput(m116));
    EXPECT_TRUE(HasAlarmLed(m116));
}

// The codes the feature tests hold for, as lists of ranges, checked code by code.
bool InRanges(int code, std::initializer_list<std::pair<int, int>> ranges) {
    // Both ends of a range belong to it, so a single code is written {37, 37}. An empty list holds
    // for no code.
    for (auto [lo, hi] : ranges)
        if (code >= lo && code <= hi) return true;
    return false;
}

TEST(AlarmModels, EveryCodeOfTheAuxiliaryAndLedTests) {
    // Equality is checked for every code, so one missing from the list must give false, just as a
    // listed one must give true. A change to the ranges in the feature tests needs the same change
    // here.
    for (int code = 0; code <= 255; ++code) {
        const TAlarmNvrModel m = Nvr(code);
        EXPECT_EQ(HasAuxOutput(m), InRanges(code, {{6, 9},
                                                   {29, 33},
                                                   {37, 37},
                                                   {43, 45},
                                                   {65, 66},
                                                   {69, 80},
                                                   {82, 94},
                                                   {96, 98},
                                                   {100, 102},
                                                   {105, 105},
                                                   {108, 111},
                                                   {114, 117},
                                                   {120, 120},
                                                   {123, 168},
                                                   {175, 184},
                                                   {188, 193}}))
            << code;
        // Both ranges lie inside those of HasAuxOutput: 86 to 88 within 82 to 94, and 115 to 117
        // within 114 to 117.
        EXPECT_EQ(ShowAuxHdmiRow(m), InRanges(code, {{86, 88}, {115, 117}})) << code;
        // The last range runs to the end of the loop, so the LED is present from code 206 up,
        // while 205 has none.
        EXPECT_EQ(
            HasAlarmLed(m),
            InRanges(
                code,
                {{0, 46}, {65, 66}, {69, 80}, {82, 94}, {115, 117}, {131, 134}, {149, 159}, {181, 184}, {206, 255}}))
            << code;
    }
}

TEST(AlarmModels, FurtherTypesFromVersion12829AndCompactOnSetY) {
    EXPECT_FALSE(HasFurtherAlarmTypes(Nvr(20, 12828)));
    EXPECT_TRUE(HasFurtherAlarmTypes(Nvr(20, 12829)));
    EXPECT_TRUE(IsCompactModel(Nvr(93)));
    EXPECT_TRUE(IsCompactModel(Nvr(94)));
    EXPECT_FALSE(IsCompactModel(Nvr(95)));
    // Code 100 stops being a legacy snap model at 12831, one version before its one-screen row
    // appears at 12832. The two limits must not be merged.
    EXPECT_TRUE(IsLegacySnapModel(Nvr(100, 12830)));
    EXPECT_FALSE(IsLegacySnapModel(Nvr(100, 12831)));
}

}  // namespace

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "client/nvrmgmt/alarm/nvr_alarm_cfg.h"
#include "client/nvrmgmt/alarm/nvr_alarm_save_worker.h"

namespace {

// Waits for a condition with a deadline.
template <class F>
bool WaitFor(F done, int ms = 5000) {
    // The condition is tested before the clock, so one that already holds succeeds even with no
    // time left. It is polled on the calling thread, so what it reads from another thread must be
    // atomic or locked.
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::yield();
    }
    return true;
}

TEST(AlarmSaveWorker, SignalsDuringAPassGiveExactlyOneFurtherPass) {
    std::mutex m;
    std::condition_variable cv;
    bool release = false;
    std::atomic<int> started{0}, passes{0};
    // Each pass counts itself as started, blocks until released, then takes the release back, so
    // one letGo frees exactly one pass.
    CAlarmSaveWorker worker([&] {
        ++started;
        std::unique_lock<std::mutex> lock(m);
        cv.wait(lock, [&] { return release; });
        release = false;
        ++passes;
    });
    worker.Signal();
    ASSERT_TRUE(WaitFor([&] { return started == 1; }));
    // The first pass is still blocked here, so these three signals must merge into one waiting
    // pass.
    for (int i = 0; i < 3; ++i) worker.Signal();
    // The flag is set under the mutex, so the change cannot fall between the worker's check of it
    // and its wait.
    auto letGo = [&] {
        std::lock_guard<std::mutex> lock(m);
        release = true;
        cv.notify_all();
    };
    letGo();
    // The second release has to wait until the second pass has started. Given earlier, it could
    // merge with the first in the one flag, and the second pass would block for good.
    ASSERT_TRUE(WaitFor([&] { return started == 2; }));
    letGo();
    ASSERT_TRUE(WaitFor([&] { return passes == 2; }));
    // Ended and joined, the worker has run every pass it was going to: no third one.
    EXPECT_TRUE(worker.End(1000));
    EXPECT_EQ(started.load(), 2);
}

TEST(AlarmSaveWorker, AWorkerInsideAPassIsLetGoAndKeepsWhatItHolds) {
    auto held = std::make_shared<int>(7);
    std::atomic<bool> inPass{false}, release{false}, read{false};
    std::weak_ptr<int> watch = held;
    {
        CAlarmSaveWorker worker([held, &inPass, &release, &read] {
            inPass = true;
            while (!release) std::this_thread::yield();
            read = *held == 7;
        });
        // Drops the test's own reference. From here the number lives only through the callable
        // given to the worker, and watch shows when that is gone.
        held.reset();
        worker.Signal();
        ASSERT_TRUE(WaitFor([&] { return inPass.load(); }));
        // The pass is still spinning on release, so End gives up after its time and reports false.
        EXPECT_FALSE(worker.End(100));
    }
    // The worker object is destroyed, but the running pass still needs its captures, so they must
    // be alive.
    EXPECT_FALSE(watch.expired());
    release = true;
    // The callable refers to atomics on this stack, so the test waits until it has read the number
    // and been destroyed before returning.
    ASSERT_TRUE(WaitFor([&] { return read.load() && watch.expired(); }));
}

TEST(AlarmRecords, TheAliasIsCutAtACharacterBoundaryWithinItsField) {
    // Four bytes beyond the field, filled with 0xEE, show whether a write runs past its end.
    uint8_t alias[alarmrec::kAliasLen + 4];
    std::memset(alias, 0xEE, sizeof(alias));
    const std::string ascii(40, 'a');
    alarmrec::SetAliasText(alias, ascii);
    EXPECT_EQ(alarmrec::AliasText(alias), std::string(32, 'a'));
    EXPECT_EQ(alias[alarmrec::kAliasLen - 1], 0);
    EXPECT_EQ(alias[alarmrec::kAliasLen], 0xEE);  // nothing written past the record
    // 31 ASCII bytes and a two-byte character: the character does not fit and goes whole.
    alarmrec::SetAliasText(alias, std::string(31, 'b') + "\xB1\xA8");
    EXPECT_EQ(alarmrec::AliasText(alias), std::string(31, 'b'));
    // A shorter text over a longer one must read back alone, with no b left behind it.
    alarmrec::SetAliasText(alias, "\xB1\xA8\xBE\xAF");
    EXPECT_EQ(alarmrec::AliasText(alias), "\xB1\xA8\xBE\xAF");
}

TEST(AlarmRecords, KindsMapToTheNvrsAlarmTypes) {
    // The index is the kind. Kinds 1 and 2 map to 3 and 1, kinds 3 to 14 run from 50 to 61, and
    // kind 15 breaks the run with 71.
    const uint32_t expected[] = {0, 3, 1, 50, 51, 52, 53, 54, 55, 56, 57, 58, 59, 60, 61, 71};
    for (int kind = 0; kind < 16; ++kind) EXPECT_EQ(AlarmTypeOfKind(kind), expected[kind]) << kind;
}

}  // namespace
