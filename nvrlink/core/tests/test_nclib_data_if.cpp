// The NVR data cache used only through its abstract interface: identity, device and
// channel lookups, type tests, the paired operations, the TV-wall and plan reads with their
// section hook, and destruction through the interface.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "nvrlink/core/data/nclib_data.h"
#include "nvrlink/core/data/nclib_data_if.h"
#include "nvrlink/core/tests/cache_bodies.h"

using namespace cachetest;

namespace {

// Encoders 5 (online, two alarm inputs) and 6 (offline), decoder 130, encoder channels
// 5/0 (number 1) and 6/2 (number 3). Handed out as the interface only.
std::unique_ptr<INCLibData> Filled(uint8_t type) {
    // The order matters. The version stays below 12820 while the encoder list goes in, since newer
    // versions can expect the protobuf form, and is raised before the decoder list. The requested
    // type comes last, so it has no part in how the bodies are read.
    auto d = Cache(12818, 20);
    auto enc = EncList({{5, 1, 2}, {6, 2, 0}});
    EXPECT_EQ(d->GetEncBaseInfo(enc.data(), (uint32_t)enc.size()), 1);
    d->SetVersion(12820);
    auto dec = DecList({{130, 1}});
    EXPECT_EQ(d->UpdateDecoderList(dec.data(), (uint32_t)dec.size()), 1);
    auto chn = Join({EncChn(5, 0, 1, 0x33), EncChn(6, 2, 3)});
    EXPECT_EQ(d->UpdateEncChnList(chn.data(), (uint32_t)chn.size()), 1);
    d->SetTypeCode(type);
    // The pointer converts to the interface type, so the cache is later deleted through
    // INCLibData, which needs a virtual destructor for that.
    return d;
}

// A cache whose hook refuses section 5.
class COtherRefused : public CNCLibData {
public:
    COtherRefused() : CNCLibData(nullptr) {}
    // Takes no lock; it only answers 0 for NCSEC_OTHER and 1 for the other sections, so a guarded
    // call sees a refusal.
    int LockSection(int section) const override { return section == NCSEC_OTHER ? 0 : 1; }
};

}  // namespace

TEST(NcLibDataIf, IdentityAndLookups) {
    std::unique_ptr<INCLibData> d = Filled(40);
    EXPECT_EQ(d->GetNvrVersion(), 12820);
    EXPECT_EQ(d->GetNvrType(), 40);
    EXPECT_EQ(d->GetMaxDvsNum(), 64);
    EXPECT_EQ(d->GetMpuStyle(), 17u);
    EXPECT_EQ(d->IsCacheValid(), 1);

    EXPECT_EQ(d->GetEncCount(), 2);
    TDevFullInfo full;
    ASSERT_EQ(d->GetDvsInfo(5, &full), 1);
    EXPECT_EQ(full.tInfo.tDevNo.byDevId, 5);
    EXPECT_EQ(full.bOnline, 1u);
    // Encoders and decoders are looked up separately: 130 is in the decoder list, so this call
    // does not find it although IsDecIdExist does.
    EXPECT_EQ(d->GetDvsInfo(130, &full), 0);
    EXPECT_EQ(d->IsDecIdExist(130), 1);
    // Both calls below return 0, and this flag tells the reasons apart: 0 for a device that is
    // held but offline, 1 for one that is not held. The start value -1 shows that it is written.
    int notFound = -1;
    EXPECT_EQ(d->IsDvsExist(6, 1, &notFound), 0);  // present but offline
    EXPECT_EQ(notFound, 0);
    EXPECT_EQ(d->IsDvsExist(7, 1, &notFound), 0);  // absent
    EXPECT_EQ(notFound, 1);

    uint8_t rec[NCLIB_ENCCHN_ITEM] = {};
    // The lookup goes by channel number, not by position: number 3 belongs to device 6, channel 2,
    // the second record loaded.
    ASSERT_EQ(d->GetEncChnByNo(3, rec), 1);
    EXPECT_EQ(rec[0], 6);
    EXPECT_EQ(rec[5], 2);
    uint8_t attr = 0;
    ASSERT_EQ(d->GetEncChnAttr(&attr, 5, 0), 1);
    EXPECT_EQ(attr, 0x33);
    EXPECT_EQ(d->GetEncChnByNo(9, rec), 0);

    // Clears the channels, devices and MPU style but not the type code, so the cache can take new
    // lists for the same NVR.
    EXPECT_EQ(d->ClearAll(), 1);
    EXPECT_EQ(d->GetEncChnByNo(3, rec), 0);
    EXPECT_EQ(d->GetEncCount(), 0);
    EXPECT_EQ(d->GetMpuStyle(), 0u);
    EXPECT_EQ(d->GetNvrType(), 40);  // identity stays
}

TEST(NcLibDataIf, TypeAndVersionTests) {
    struct Case {
        uint8_t type;
        uint16_t version;
        int supported, class06, class10, class64, maxChn, oldProtocol;
    } cases[] = {
        {2, 2560, 0, 0, 0, 0, 16, 1},
        {33, 12820, 1, 1, 1, 0, 4, 0},
        {95, 12817, 1, 0, 0, 0, 4, 1},
        {95, 12818, 1, 0, 0, 1, 4, 1},
    };
    for (const Case& c : cases) {
        auto concrete = Cache(c.version, c.type);
        // Reading through a const reference proves that these tests can be called on a const
        // cache.
        const INCLibData& d = *concrete;
        SCOPED_TRACE(testing::Message() << "type " << (int)c.type << " version " << c.version);
        EXPECT_EQ(d.IsSupportedNvr(), c.supported);
        EXPECT_EQ(d.IsNvrClass06(), c.class06);
        EXPECT_EQ(d.IsNvrClass10(), c.class10);
        EXPECT_EQ(d.IsNvrClass64(), c.class64);
        EXPECT_EQ(d.GetMaxChnNum(), c.maxChn);
        EXPECT_EQ(d.IsOldProtocol(), c.oldProtocol);
        EXPECT_EQ(d.IsVersion2560(), c.version == 2560 ? 1 : 0);
    }
}

// Each operation that occupies two slots answers the same in its const and non-const form.
TEST(NcLibDataIf, PairedOperationsAgree) {
    std::unique_ptr<INCLibData> d = Filled(40);
    // Calls through d choose the non-const overloads and calls through c the const ones, on the
    // same object.
    const INCLibData& c = *d;
    EXPECT_EQ(d->GetConnState(), 0);  // no connection object
    EXPECT_EQ(c.GetConnState(), 0);
    for (uint16_t state : {0, 3, 4, 5, 0xFFFF}) {
        // States 1 to 4 are kept and anything else becomes 0, so 4 returns 4 while 5 and 0xFFFF
        // return 0.
        uint16_t want = state >= 1 && state <= 4 ? state : 0;
        EXPECT_EQ(d->SetConnState(state), want);
        EXPECT_EQ(c.SetConnState(state), want);
    }
    TNcChnPort port{};
    // Only the agreement of the two forms is checked, not which result they give.
    EXPECT_EQ(d->GetChnMediaAddr(0, &port), c.GetChnMediaAddr(0, &port));
    TNvrUserInfo info{};
    info.szUserName[0] = 'k';
    d->SetLoginUserInfo(info);
    EXPECT_EQ(d->GetLoginUserInfo().szUserName[0], 'k');
    EXPECT_EQ(c.GetLoginUserInfo().szUserName[0], 'k');
}

TEST(NcLibDataIf, TvWallStylesAndPlans) {
    std::unique_ptr<INCLibData> d = Filled(40);
    std::vector<uint8_t> styles(NCLIB_MAX_TVWALL * NCLIB_TWSTYLE_LEN), panes(NCLIB_MAX_TVWALL * NCLIB_TWPANE_LEN),
        details(NCLIB_MAX_TVWALL * NCLIB_TWDETAIL_LEN);
    // The marks differ per wall and sit at the edges of the style and detail records, so a wrong
    // stride or a copy cut short would show in the comparisons below.
    for (uint32_t i = 0; i < NCLIB_MAX_TVWALL; i++) {
        styles[i * NCLIB_TWSTYLE_LEN] = (uint8_t)(i + 1);  // wall number
        styles[i * NCLIB_TWSTYLE_LEN + NCLIB_TWSTYLE_LEN - 1] = 0xA0;
        panes[i * NCLIB_TWPANE_LEN + 7] = (uint8_t)(0x40 + i);
        details[i * NCLIB_TWDETAIL_LEN + NCLIB_TWDETAIL_LEN - 1] = (uint8_t)(0x80 + i);
    }
    d->SetTvWallStyles(styles.data(), panes.data(), details.data());
    std::vector<uint8_t> s2(styles.size()), p2(panes.size()), d2(details.size());
    uint32_t count = 0;
    // All three buffers are required: with the detail buffer null the call is refused and reports
    // no walls.
    EXPECT_EQ(d->GetTvWallStyles(s2.data(), p2.data(), nullptr, &count), 0);
    EXPECT_EQ(count, 0u);
    ASSERT_EQ(d->GetTvWallStyles(s2.data(), p2.data(), d2.data(), &count), 1);
    EXPECT_EQ(count, NCLIB_MAX_TVWALL);
    EXPECT_EQ(s2, styles);
    EXPECT_EQ(p2, panes);
    EXPECT_EQ(d2, details);

    // Saved copy and undo through the interface.
    ASSERT_EQ(d->SaveTvWallStyle(3), 1);
    // Saving goes by wall number and this access by index: wall 3 is index 2, whose pane mark is
    // 0x40 + 2 = 0x42. The change to 0 must be undone by the restore.
    d->GetTvWallStylePtrs(2)->abyPane[7] = 0;
    ASSERT_EQ(d->RestoreTvWallStyle(3), 1);
    EXPECT_EQ(d->GetTvWallStylePtrs(2)->abyPane[7], 0x42);
    EXPECT_EQ(d->SaveTvWallStyle(99), 0);

    std::vector<uint8_t> plans(NCLIB_MAX_TWPLAN * NCLIB_TWPLAN_LEN, 0xEE);
    EXPECT_EQ(d->GetTwCyclePlanWord(), 0u);
    // An empty plan table is a success with count 0, not a failure; the 7 must be overwritten.
    count = 7;
    ASSERT_EQ(d->GetTwCyclePlans(plans.data(), &count), 1);
    EXPECT_EQ(count, 0u);
}

// A filled plan table cannot be handed out whole yet; it is refused rather than reported
// as copied.
TEST(NcLibDataIf, FilledPlanTableIsCopiedWhole) {
    CNCLibData d(nullptr);
    std::vector<uint8_t> one(NCLIB_TWPLAN_LEN, 0);
    one[0] = 9;
    // Marks the last byte, so the comparison below also catches a plan that is copied only in
    // part.
    one[NCLIB_TWPLAN_LEN - 1] = 0x5A;
    ASSERT_EQ(d.Outputs().UpdateTwCyclePlans(one.data(), (uint32_t)one.size(), false), 1);
    INCLibData& i = d;
    std::vector<uint8_t> plans(NCLIB_MAX_TWPLAN * NCLIB_TWPLAN_LEN, 0xEE);
    uint32_t count = 77;
    // A filled table is copied: the call returns 1, sets the count to 1 and writes just that plan,
    // leaving the rest of the buffer at 0xEE.
    EXPECT_EQ(i.GetTwCyclePlans(plans.data(), &count), 1);
    EXPECT_EQ(count, 1u);
    EXPECT_TRUE(std::equal(one.begin(), one.end(), plans.begin()));
    EXPECT_EQ(plans[NCLIB_TWPLAN_LEN], 0xEE);  // nothing written past the plans held
    EXPECT_EQ(i.GetTwCyclePlanCount(), 1u);
    // The plan is found by its number, 9, held in byte 0; as an index 9 would lie past the single
    // plan.
    EXPECT_EQ(i.GetTwCyclePlan(plans.data(), 9), 1);
}

TEST(NcLibDataIf, SectionFiveHookGuardsWallAndPlanReads) {
    COtherRefused concrete;
    INCLibData& d = concrete;
    std::vector<uint8_t> s(NCLIB_MAX_TVWALL * NCLIB_TWSTYLE_LEN), p(NCLIB_MAX_TVWALL * NCLIB_TWPANE_LEN),
        t(NCLIB_MAX_TVWALL * NCLIB_TWDETAIL_LEN), plans(NCLIB_MAX_TWPLAN * NCLIB_TWPLAN_LEN);
    uint32_t count = 5;
    EXPECT_EQ(d.GetTvWallStyles(s.data(), p.data(), t.data(), &count), 0);
    // Without the refusal an empty table returns 1 and count 0, so the result 0 and the untouched
    // 5 come from the hook.
    EXPECT_EQ(d.GetTwCyclePlans(plans.data(), &count), 0);
    EXPECT_EQ(count, 5u);
    EXPECT_EQ(d.SaveTvWallStyle(0), 0);
    EXPECT_EQ(d.RestoreTvWallStyle(0), 0);
}

// Screens, addressed channels and settings reach the output data through the interface.
TEST(NcLibDataIf, OutputValuesRoundTrip) {
    std::unique_ptr<INCLibData> d = Filled(40);
    // The height is in the upper 16 bits and the width in the lower: 1920 by 1080 is 0x04380780.
    TNcAuxScreenInfo aux{(1080u << 16) | 1920u, 60};
    TNcAuxScreenInfo aux2{(720u << 16) | 1280u, 50};
    ASSERT_EQ(d->SetAuxScreenInfo(aux, nullptr, nullptr), 1);
    ASSERT_EQ(d->SetAuxScreen2Info(aux2, nullptr, nullptr), 1);
    TNcAuxScreenInfo got{};
    ASSERT_EQ(d->GetAuxScreenInfo(&got, nullptr, nullptr), 1);
    EXPECT_EQ(got.dwResolution, aux.dwResolution);
    // Reuses the same output record: a rate of 50 instead of 60 shows that the two screens are
    // stored apart.
    ASSERT_EQ(d->GetAuxScreen2Info(&got, nullptr, nullptr), 1);
    EXPECT_EQ(got.wRate, 50);

    TDevChnNo c;
    c.tDevNo.byDevId = 5;
    c.ChnIdx = 2;
    d->SetAuxPicChn2(c);
    EXPECT_EQ(d->GetAuxPicChn2().ChnIdx, 2);
    // The first picture channel has its own storage, so setting the second must not change it.
    EXPECT_EQ(d->GetAuxPicChn().tDevNo.byDevType, 255);  // untouched: device type 255

    d->SetEncVolume(7, 3);
    uint32_t dw = 0;
    uint8_t by = 0;
    d->GetEncVolume(&dw, &by);
    EXPECT_EQ(dw, 7u);
    EXPECT_EQ(by, 3);
    // The length 8 counts the characters without a terminator; the getter still returns a
    // zero-terminated string.
    EXPECT_TRUE(d->SetTrackJpegPath("/x/y.jpg", 8));
    EXPECT_STREQ(d->GetTrackJpegPath(), "/x/y.jpg");
    d->SetMpuStyle(9);
    EXPECT_EQ(d->GetMpuStyle(), 9u);
}
