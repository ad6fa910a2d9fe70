// The block manager of a recording: frames as chains of 1,024-byte blocks, the counters,
// the process-wide table of managers, and its debug print.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "media/recorder/asf_mem_mgr.h"
#include "media/recorder/rec_buff.h"
#include "media/recorder/rp_debug_cmds.h"
#include "media/recorder/rp_print.h"
#include "platform/osp/osp.h"
#include "testing/support/test_support.h"

namespace {

// First block: u32 length, u32 block size, the next pointer; further blocks: the next pointer.
constexpr u32 kHead = 1024 - 8 - sizeof(void*);
// With 8-byte pointers a first block holds 1,008 data bytes and a further one 1,016.
constexpr u32 kNext = 1024 - sizeof(void*);

// i * 7 alone repeats every 256 bytes; the i / 251 term breaks that (byte 0 is 0, byte 256 is 1),
// so data put back in the wrong place shows.
std::vector<u8> Pattern(u32 n) {
    std::vector<u8> v(n);
    for (u32 i = 0; i < n; ++i) v[i] = static_cast<u8>(i * 7 + i / 251);
    return v;
}

// The count starts at 1 because the head is itself a block, also for a frame of 0 bytes.
int Blocks(const TAsfMemHead* c) {
    int n = 1;
    for (const TAsfMemBlock* b = c->m_pNext; b; b = b->m_pNext) ++n;
    return n;
}

// Creates managers and destroys whatever a test left.
class AsfMemMgr : public ::testing::Test {
protected:
    // Returns null once the table is full; only real managers are noted for TearDown.
    CAsfMemMgr* New() {
        CAsfMemMgr* m = CAsfMemMgr::Create();
        if (m) m_made.push_back(m);
        return m;
    }
    void Drop(CAsfMemMgr* m) {
        // Taken off the list first, or TearDown would destroy the manager a second time.
        std::erase(m_made, m);
        CAsfMemMgr::Destroy(m);
    }
    void TearDown() override {
        for (CAsfMemMgr* m : m_made) CAsfMemMgr::Destroy(m);
    }
    std::vector<CAsfMemMgr*> m_made;
};

TEST_F(AsfMemMgr, ChainsHoldTheDataInBlocksOfTheGivenLayout) {
    struct TCase {
        u32 length;
        int blocks;
    };
    // The lengths sit on both sides of each block border. The last one, 2 MiB, leaves 2,096,144
    // bytes after the first block, which need 2,064 further blocks, 2,065 in all.
    const TCase cases[] = {{0, 1},
                           {1, 1},
                           {kHead, 1},
                           {kHead + 1, 2},
                           {kHead + kNext, 2},
                           {kHead + kNext + 1, 3},
                           {2097152, 1 + static_cast<int>((2097152 - kHead + kNext - 1) / kNext)}};
    CAsfMemMgr* m = New();
    ASSERT_NE(m, nullptr);
    u64 bytes = 0;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.length);
        const std::vector<u8> data = Pattern(c.length + 1);  // never empty: a frame of 0 bytes has data
        TAsfMemHead* chain = m->Malloc(data.data(), c.length);
        ASSERT_NE(chain, nullptr);
        EXPECT_EQ(chain->m_dwDataLen, c.length);
        EXPECT_EQ(chain->m_dwBlockSize, 1024u);
        EXPECT_EQ(Blocks(chain), c.blocks);
        std::vector<u8> back(c.length + 16, 0xEE);
        EXPECT_EQ(m->Read(chain, back.data(), static_cast<u32>(back.size())), c.length);
        // The end is moved back by one to leave out the extra byte that Pattern added.
        EXPECT_TRUE(std::equal(data.begin(), data.end() - 1, back.begin()));
        EXPECT_EQ(back[c.length], 0xEE);  // nothing written past the data
        bytes += c.length;
    }
    const u32 n = static_cast<u32>(std::size(cases));
    EXPECT_EQ(m->MallocTimes(), n);
    // No Free is called in this test: Read gives the chain back itself, so a chain must not be
    // used or freed after it.
    EXPECT_EQ(m->FreeTimes(), n);
    EXPECT_EQ(m->MallocBytes(), bytes);
    EXPECT_EQ(m->FreeBytes(), bytes);
}

TEST_F(AsfMemMgr, ReadCutsToTheCapacityAndNullDataTakesNoBlock) {
    CAsfMemMgr* m = New();
    const std::vector<u8> data = Pattern(3000);
    std::vector<u8> small(kHead + 10);
    // The capacity of kHead + 10 ends ten bytes into the second block, so the cut falls inside a
    // chain and not on a block border.
    EXPECT_EQ(m->Read(m->Malloc(data.data(), 3000), small.data(), static_cast<u32>(small.size())), kHead + 10);
    EXPECT_TRUE(std::equal(small.begin(), small.end(), data.begin()));
    // The whole length counts as freed.
    EXPECT_EQ(m->FreeBytes(), 3000u);
    EXPECT_EQ(m->Malloc(nullptr, 10), nullptr);
    // Still 1: the refused call with null data is not counted.
    EXPECT_EQ(m->MallocTimes(), 1u);
    m->Free(m->Malloc(data.data(), 3000));
    EXPECT_EQ(m->FreeTimes(), 2u);
    EXPECT_EQ(m->FreeBytes(), 6000u);
}

TEST_F(AsfMemMgr, BlocksComeFromThePlatformPoolWhileItRuns) {
    CAsfMemMgr* heap = New();
    EXPECT_FALSE(heap->FromPool());
    ASSERT_TRUE(OspInit(0, 0));
    // The source of the blocks is settled when a manager is created: this one, made after OspInit,
    // uses the pool, while the earlier one stays on the heap.
    CAsfMemMgr* pool = New();
    EXPECT_TRUE(pool->FromPool());
    const std::vector<u8> data = Pattern(5000);
    std::vector<u8> back(5000);
    EXPECT_EQ(pool->Read(pool->Malloc(data.data(), 5000), back.data(), 5000), 5000u);
    EXPECT_EQ(back, data);
    OspQuit();
    // Without its pool the manager refuses frames, and the buffer says so.
    EXPECT_EQ(pool->Malloc(data.data(), 5000), nullptr);
    CRecBuff b;
    b.Create(1500, pool);
    b.SetAudioNum(1);
    TRecFrame f;
    f.m_byStreamIdx = 1;
    f.m_dwFrameId = 1;
    f.m_bKeyFrame = 1;
    f.m_pData = data.data();
    f.m_dwDataSize = 100;
    EXPECT_EQ(b.InputFrame(f), RPCTRL_NO_BLOCK);
    // The two refused frames leave the counter at the one successful Malloc.
    EXPECT_EQ(pool->MallocTimes(), 1u);
    // The heap manager goes on working.
    heap->Free(heap->Malloc(data.data(), 5000));
    EXPECT_EQ(heap->FreeTimes(), 1u);
}

TEST_F(AsfMemMgr, TheTableStaysPackedAndHoldsAtMost1024Managers) {
    std::vector<const CAsfMemMgr*> seen;
    auto list = [&] {
        seen.clear();
        return CAsfMemMgr::ForEach([&](const CAsfMemMgr& m) { seen.push_back(&m); });
    };
    // Managers made elsewhere in the process may already be listed, so the expected numbers are
    // relative to this one.
    const int before = list();
    CAsfMemMgr* a = New();
    CAsfMemMgr* b = New();
    CAsfMemMgr* c = New();
    ASSERT_EQ(list(), before + 3);
    // Dropping the middle one shows that the gap is closed and that a and c keep their order.
    Drop(b);
    ASSERT_EQ(list(), before + 2);
    EXPECT_EQ(seen[before], a);
    EXPECT_EQ(seen[before + 1], c);
    // Runs until Create returns null, which means the table is full.
    while (New()) {
    }
    EXPECT_EQ(list(), CAsfMemMgr::kMaxMgrs);
    Drop(a);
    EXPECT_NE(New(), nullptr);  // a freed entry can be taken again
}

TEST_F(AsfMemMgr, MemmgrinfoPrintsEveryManagerAndTheTotal) {
    corvane_test::CTempDir dir;
    RpSetLogFolder(dir.Path().string());
    const int others = CAsfMemMgr::ForEach([](const CAsfMemMgr&) {});
    CAsfMemMgr* m = New();
    const std::vector<u8> data = Pattern(2000);
    TAsfMemHead* held = m->Malloc(data.data(), 2000);
    m->Free(m->Malloc(data.data(), 500));
    // A rotation of one file puts all lines into rpc_err0.txt, which is read below; the call after
    // the print restores the defaults, logging off and 10 files.
    rpc_setwlog(1, 1);
    memmgrinfo();
    rpc_setwlog(0, 10);
    std::stringstream log;
    log << std::ifstream(dir.File("rpc_err0.txt")).rdbuf();
    const std::string text = log.str();
    EXPECT_NE(text.find("Malloc Times:2, Free Times:1\n"), std::string::npos) << text;
    // 2000 + 500 bytes were taken and only the 500 given back, so the two totals differ while the
    // first chain is held.
    EXPECT_NE(text.find("Malloc Bytes:2500, Free Bytes:500\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Total AsfMemMgr number:" + std::to_string(others + 1) + "\n"), std::string::npos) << text;
    EXPECT_NE(text.find(") info\n"), std::string::npos);
    // The chain goes back before TearDown destroys its manager.
    m->Free(held);
}

}  // namespace
