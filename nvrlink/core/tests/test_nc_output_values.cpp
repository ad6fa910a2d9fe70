// Decoder-output blocks sized by the NVR type, network settings, volumes, the tracking
// result, the empty scheme table and the poll-plan update test of the NVR data cache.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "nvrlink/core/data/nclib_data.h"

namespace {

// The type code goes in before any block is stored, because the decoder-output sizes checked below
// depend on it.
std::unique_ptr<CNCLibData> Cache(uint8_t type) {
    auto d = std::make_unique<CNCLibData>(nullptr);
    d->SetTypeCode(type);
    return d;
}

// Byte i is seed + 7 * i modulo 256, so seed 1 gives 1, 8, 15. As 7 is odd, 256 neighbouring bytes
// all differ, and a copy from a slightly wrong offset shows up.
std::vector<uint8_t> Pattern(size_t n, uint8_t seed) {
    std::vector<uint8_t> v(n);
    for (size_t i = 0; i < n; i++) v[i] = (uint8_t)(seed + i * 7);
    return v;
}

// Number of leading bytes of `got` equal to `want`, and that the rest still holds `guard`.
size_t CopiedPrefix(const std::vector<uint8_t>& got, const std::vector<uint8_t>& want, uint8_t guard) {
    // The count also stops at a guard byte that matches, so `want` must not contain the guard and
    // must be at least as long as `got`.
    size_t n = 0;
    while (n < got.size() && got[n] == want[n] && got[n] != guard) n++;
    // A changed byte behind the prefix, whether a wrong value or a write too far, gives
    // (size_t)-1, which equals none of the expected sizes.
    for (size_t i = n; i < got.size(); i++)
        if (got[i] != guard) return (size_t)-1;
    return n;
}

}  // namespace

TEST(NcOutputValues, DecoderOutputTablesFollowTheType) {
    struct Case {
        // Type 65 copies 2 * 322 = 644 block bytes, 16 * 16 = 256 map bytes and 16 * 14 = 224
        // attribute bytes; type 69 copies 322, 1024 and 896. Types with 0 still return 1 but leave
        // the three buffers untouched.
        uint8_t type;
        uint32_t blockRecs;
        uint32_t entries;
    } cases[] = {{65, 2, 16},  {66, 2, 16}, {69, 1, 64}, {70, 1, 64}, {181, 1, 64},
                 {184, 1, 64}, {185, 0, 0}, {67, 0, 0},  {40, 0, 0},  {2, 0, 0}};
    for (const Case& c : cases) {
        auto d = Cache(c.type);
        std::vector<uint8_t> rec = Pattern(26, 1), block = Pattern(644, 3), map = Pattern(1024, 5),
                             attr = Pattern(896, 9);
        for (auto* v : {&block, &map, &attr})
            for (uint8_t& b : *v)
                if (b == 0xCC) b = 0xCD;  // keep the guard value out of the patterns
        ASSERT_EQ(d->SetDecOutputCfg(rec.data(), block.data()), 1);
        ASSERT_EQ(d->SetDecOutputMap(map.data()), 1);
        ASSERT_EQ(d->SetDecOutputAttr(attr.data()), 1);

        // Each buffer has room for the largest case: 2 * 322, 64 * 16 and 64 * 14 bytes. Smaller
        // types must leave the guard in the tail.
        std::vector<uint8_t> r(26, 0xCC), b(644, 0xCC), m(1024, 0xCC), a(896, 0xCC);
        ASSERT_EQ(d->GetDecOutputCfg(r.data(), b.data()), 1);
        ASSERT_EQ(d->GetDecOutputMap(m.data()), 1);
        ASSERT_EQ(d->GetDecOutputAttr(a.data()), 1);
        EXPECT_EQ(r, rec) << (int)c.type;  // every type keeps the output record
        EXPECT_EQ(CopiedPrefix(b, block, 0xCC), c.blockRecs * 322u) << (int)c.type;
        EXPECT_EQ(CopiedPrefix(m, map, 0xCC), c.entries * 16u) << (int)c.type;
        EXPECT_EQ(CopiedPrefix(a, attr, 0xCC), c.entries * 14u) << (int)c.type;

        // Null tables are skipped on both sides; ClearAll keeps the blocks.
        EXPECT_EQ(d->SetDecOutputCfg(nullptr, nullptr), 1);
        EXPECT_EQ(d->SetDecOutputMap(nullptr), 1);
        EXPECT_EQ(d->GetDecOutputCfg(nullptr, nullptr), 1);
        EXPECT_EQ(d->GetDecOutputAttr(nullptr), 1);
        d->ClearAll();
        // Starts as zeros, so a getter that wrote nothing would fail the comparison. A match also
        // shows that the null set above did not overwrite the record.
        std::vector<uint8_t> r2(26, 0);
        d->GetDecOutputCfg(r2.data(), nullptr);
        EXPECT_EQ(r2, rec);
    }
}

TEST(NcOutputValues, NetworkVolumesAndTrackingResult) {
    auto d = Cache(40);
    CNcOutputData& o = d->Outputs();
    std::vector<uint8_t> net = Pattern(971, 11), eth = Pattern(60, 13);
    o.SetNetParam(net.data());
    o.SetNetEthExParam(nullptr);  // skipped
    // The 0xAA fill proves that the getter writes zeros for the Ethernet part while none has been
    // stored, rather than leaving the buffer alone.
    std::vector<uint8_t> n(971, 0), e(60, 0xAA);
    o.GetNetParam(n.data(), e.data());
    EXPECT_EQ(n, net);
    EXPECT_EQ(e, std::vector<uint8_t>(60, 0));
    o.SetNetEthExParam(eth.data());
    // Four different bytes reveal a truncated or reordered word.
    o.SetEncVolume(0x01020304, 7);
    o.SetDecVolume(9, 1);
    const uint32_t margins[4] = {1, 2, 3, 4};
    ASSERT_EQ(d->SetCropParam(reinterpret_cast<const uint8_t*>(margins), sizeof(margins)), 1);
    d->ClearAll();  // network, audio and crop values stay
    uint32_t crop[4] = {};
    d->GetCropParam(crop);
    EXPECT_EQ(std::vector<uint32_t>(crop, crop + 4), std::vector<uint32_t>(margins, margins + 4));
    o.GetNetParam(nullptr, e.data());
    EXPECT_EQ(e, eth);
    uint32_t w = 0;
    uint8_t b = 0;
    o.GetEncVolume(&w, &b);
    EXPECT_EQ(w, 0x01020304u);
    EXPECT_EQ(b, 7);
    o.GetDecVolume(&w, nullptr);
    EXPECT_EQ(w, 9u);

    EXPECT_FALSE(o.SetTrackMonitorResult(nullptr, 100));
    // One body is very short and one long; both are accepted. Only the return value is checked,
    // not the stored result.
    std::vector<uint8_t> small = Pattern(10, 1), big = Pattern(7000, 2);
    EXPECT_TRUE(o.SetTrackMonitorResult(small.data(), (uint32_t)small.size()));  // never read past the body
    EXPECT_TRUE(o.SetTrackMonitorResult(big.data(), (uint32_t)big.size()));
}

TEST(NcOutputValues, EmptySchemeTableAndPollPlanUpdate) {
    auto d = Cache(40);
    const CNcOutputData& o = d->Outputs();
    uint8_t entry[NCLIB_TWSCHEME_LEN] = {};
    EXPECT_EQ(o.GetTwSchemeCount(), 0u);
    // On an empty table the list call accepts 0 and refuses 1, while the single-entry getter
    // refuses even 0.
    EXPECT_EQ(o.GetTwSchemeList(entry, 0), 1);
    EXPECT_EQ(o.GetTwSchemeList(entry, 1), 0);
    EXPECT_EQ(o.GetTwScheme(entry, 0), 0);

    // The second byte alone decides: 1 means an update, whatever the first byte or a trailing byte
    // holds. Bodies under two bytes give 0.
    struct Case {
        std::vector<uint8_t> body;
        int want;
    } cases[] = {{{0, 1}, 1}, {{5, 1, 9}, 1}, {{0, 2}, 0}, {{0, 3}, 0}, {{0, 0}, 0}, {{1}, 0}, {{}, 0}};
    // The empty body goes in as a null pointer with length 0, so that case covers null input too.
    for (const Case& c : cases)
        EXPECT_EQ(o.IsChnCyclePlanUpdate(c.body.empty() ? nullptr : c.body.data(), (uint32_t)c.body.size()), c.want)
            << c.body.size();
}
