// The all-groups and filter-groups files: what is written comes back, damaged files are refused.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "osbase/tests/test_util.h"
#include "synopsis/condenser/oa_pass.h"
#include "synopsis/condenser/tests/v300_writer.h"

using namespace condenser;
namespace fs = std::filesystem;

namespace {

// Gives each test its own temporary directory, pool, data and pass, so no list or file carries
// over from one test to the next. SetUp initialises data before pass, because OAPassInit is handed
// the address of data.
struct GroupFile : ::testing::Test {
    corvane_test::CTempDir tmp{"condenser_groupfile"};
    // The lists and vectors that tests create from this pool are not freed one by one; TearDown
    // drops the whole pool.
    TOAMemPool* pool = OACreateMemPool(4 * MIN_MEMPOOL_SIZE, 8);
    TOAFilterData data{};
    TOAPass pass{};
    std::string dir;
    void SetUp() override {
        ASSERT_EQ(OAFilterDataInit(&data, pool), 0);
        ASSERT_EQ(OAPassInit(&pass, &data), 0);
        dir = tmp.Path().string() + "/";
        // The pass keeps a pointer into dir's own buffer, so dir must not be changed after this;
        // tests build their paths with dir + "...", which makes new strings.
        pass.ps8TmpDir = dir.c_str();
        pass.l32SegIdx = 2;
        // The directory name is the segment index set above, and the tests look for the written
        // files under it.
        fs::create_directories(dir + "2");
        TOACurSegInfo& s = data.tCurSegInfo;
        s.l32Version = 300, s.l32SrcWidth = 704, s.l32SrcHeight = 576, s.l32BgWidth = 352, s.l32BgHeight = 288;
        // The first and last time come back in the file name: 1000 and 5000 give
        // sg2_st1000_et5000.agvm.
        s.s64FirstTime = 1000, s.s64LastTime = 5000, s.l32TotalFrames = 100, s.l32FramesPerBin = 10;
    }
    void TearDown() override { OADestroyMemPool(pool); }
    // Appends an object with insts instances, 40 time units apart. Everything not set here stays
    // zero or null, ptVehInfoList included, so a test that wants vehicles must create that list
    // itself.
    TOAObj* Object(TOAGroup* g, int32_t id, int32_t insts) {
        auto* o = static_cast<TOAObj*>(OAListPushBack(g->pt2DObjsList, sizeof(TOAObj)));
        *o = {};
        o->l32ObjId = id, o->l32BestInstIdx = 0, o->s64EndTime = 2000;
        o->ptObjInstList = OAListCreate(pool);
        for (int32_t k = 0; k < insts; ++k) {
            TOAObjInst i{};
            // With three instances the times are 1000, 1040 and 1080, and l32X repeats the index.
            i.s64Time = 1000 + 40 * k, i.l32X = k;
            OAListPushBackCopy(o->ptObjInstList, &i, sizeof i);
        }
        return o;
    }
    // Appends a group with an empty object list. The list hands back bare space in the pool, so
    // the whole record is assigned; the 7 is the l32GroupStart that the round trip looks for.
    TOAGroup* NewGroup(TOAList* l) {
        auto* g = static_cast<TOAGroup*>(OAListPushBack(l, sizeof(TOAGroup)));
        *g = {7, OAListCreate(pool), 0, 30, 30};
        return g;
    }
};

}  // namespace

// The file is read back into the same data it was written from. One group afterwards, not two,
// shows that the read replaces the list's contents and does not add to them.
TEST_F(GroupFile, AllGroupsRoundTripWithCrossingObjects) {
    TOAGroup* g = NewGroup(data.ptAllGroupsList);
    TOAObj* car = Object(g, 1, 3);
    car->l32Type = 2;
    // Only this object gets a vehicle list, so the file has to tell an object with vehicles from
    // one without.
    car->ptVehInfoList = OAListCreate(pool);
    TOAVehInfo v{};
    snprintf(v.as8PlateText, sizeof v.as8PlateText, "AB123");
    OAListPushBackCopy(car->ptVehInfoList, &v, sizeof v);
    Object(g, 2, 2);  // no vehicles
    TOACrossObj next{};
    // Both times lie beyond the segment's last time of 5000, and the end differs from the 2000
    // that Object sets, so the values checked below can only come from this record.
    next.tInfo.l32ObjId = 2, next.tInfo.s64EndTime = 9000, next.tInfo.s64BestTime = 8000;
    OAListPushBackCopy(data.ptNextCrossList, &next, sizeof next);
    char path[512];
    ASSERT_EQ(OAWriteAllGroupFile(&pass, path, sizeof path), 0);
    EXPECT_EQ(fs::path(path).filename(), "sg2_st1000_et5000.agvm");
    // After a successful write, only the final name is left and no temporary file stays beside it.
    EXPECT_FALSE(fs::exists(dir + "2/sg2.agtmp"));

    ASSERT_EQ(OAReadAllGroupFile(&data, path), 0);
    ASSERT_EQ(OAListGetLength(data.ptAllGroupsList), 1);
    TOAGroup* r = OAListFirst<TOAGroup>(data.ptAllGroupsList);
    EXPECT_EQ(r->l32GroupStart, 7);
    ASSERT_EQ(OAListGetLength(r->pt2DObjsList), 2);
    TOAObj* o1 = OAListFirst<TOAObj>(r->pt2DObjsList);
    // The next element is found from the element's own address, without the list; objects come
    // back in the order they were pushed.
    TOAObj* o2 = OAListNext(o1);
    ASSERT_EQ(OAListGetLength(o1->ptVehInfoList), 1);
    EXPECT_STREQ(OAListFirst<TOAVehInfo>(o1->ptVehInfoList)->as8PlateText, "AB123");
    EXPECT_EQ(OAListGetLength(o1->ptObjInstList), 3);
    // OAListAt gives null past the end, so a missing instance shows up as 0 against 1080 and not
    // as a crash.
    EXPECT_EQ(OAListAt(o1->ptObjInstList, 2) ? static_cast<TOAObjInst*>(OAListAt(o1->ptObjInstList, 2))->s64Time : 0,
              1080);
    // A list that was null when written comes back null, not as an empty list.
    EXPECT_EQ(o2->ptVehInfoList, nullptr);
    // The object that goes on in the next segment carries that segment's end and best time.
    EXPECT_EQ(o2->s64EndTime, 9000);
    EXPECT_EQ(o2->s64BestTime, 8000);
    // Object set the index to 0. It becomes -1 because the best time now belongs to the next
    // segment, so no instance held here matches it.
    EXPECT_EQ(o2->l32BestInstIdx, -1);
    EXPECT_EQ(OAListGetLength(data.ptNextCrossList), 1);
    EXPECT_EQ(data.tCurSegInfo.l32FramesPerBin, 10);
}

// Every object starts out as 1500 to 2000, and its crossing records say 300 to 9000. A record in
// the previous list replaces the start, one in the next list replaces the end, and the next record
// in turn receives the object's start.
TEST_F(GroupFile, ObjectsAreCompletedFromBothCrossingLists) {
    TOAGroup* g = NewGroup(data.ptAllGroupsList);
    const struct {
        int32_t id;
        bool prev, next;
        int64_t start, end, nextStart;
    } cases[] = {
        {1, true, false, 300, 2000, 0},      // came from the previous segment
        {2, false, true, 1500, 9000, 1500},  // goes on into the next one
        {3, true, true, 300, 9000, 300},     // through the whole segment: its life's start both ways
        {4, false, false, 1500, 2000, 0},
    };
    for (const auto& c : cases) {
        Object(g, c.id, 2)->s64StartTime = 1500;
        TOACrossObj x{};
        x.tInfo.l32ObjId = c.id, x.tInfo.s64StartTime = 300, x.tInfo.s64EndTime = 9000;
        if (c.prev) OAListPushBackCopy(data.ptCurCrossList, &x, sizeof x);
        // The start is cleared before the record goes into the next list, so 1500 or 300 found
        // there afterwards must have been filled in from the object.
        x.tInfo.s64StartTime = 0;
        if (c.next) OAListPushBackCopy(data.ptNextCrossList, &x, sizeof x);
    }
    char path[512];
    ASSERT_EQ(OAWriteAllGroupFile(&pass, path, sizeof path), 0);
    ASSERT_EQ(OAReadAllGroupFile(&data, path), 0);
    TOAObj* o = OAListFirst<TOAObj>(OAListFirst<TOAGroup>(data.ptAllGroupsList)->pt2DObjsList);
    // This list holds only the cases with next set, ids 2 and 3, so its pointer moves on only for
    // those while o moves on for every case.
    TOACrossObj* next = OAListFirst<TOACrossObj>(data.ptNextCrossList);
    for (const auto& c : cases) {
        ASSERT_NE(o, nullptr);
        EXPECT_EQ(o->s64StartTime, c.start) << c.id;
        EXPECT_EQ(o->s64EndTime, c.end) << c.id;
        if (c.next) {
            ASSERT_NE(next, nullptr);
            EXPECT_EQ(next->tInfo.s64StartTime, c.nextStart) << c.id;
            next = OAListNext(next);
        }
        o = OAListNext(o);
    }
}

// A group is put in the list first, so the empty list checked after the refusal shows that the
// read cleared what was there.
TEST_F(GroupFile, ASectionRunningPastTheFileIsRefused) {
    NewGroup(data.ptAllGroupsList);
    char path[512];
    ASSERT_EQ(OAWriteAllGroupFile(&pass, path, sizeof path), 0);
    std::vector<uint8_t> b;
    {
        // The inner block closes the stream before the same path is written again.
        std::ifstream f(path, std::ios::binary);
        b.assign(std::istreambuf_iterator<char>(f), {});
    }
    // The first section (data files) starts after the 56-byte header; make it one byte too long.
    int32_t len = 0;
    memcpy(&len, b.data() + 60, 4);
    // The section's length field is at byte 60 and its content starts at 64, so size - 64 is the
    // longest length that fits. In a 100-byte file that is 36, and 37 is written.
    len = static_cast<int32_t>(b.size()) - 64 + 1;
    memcpy(b.data() + 60, &len, 4);
    condenser_test::WriteFile(path, b);
    EXPECT_EQ(OAReadAllGroupFile(&data, path), OA_E_AG_READ);
    EXPECT_EQ(OAListGetLength(data.ptAllGroupsList), 0);
    b.resize(30);  // shorter than the header
    condenser_test::WriteFile(path, b);
    EXPECT_EQ(OAReadAllGroupFile(&data, path), OA_E_AG_READ);
}

TEST_F(GroupFile, FilterGroupsFileCarriesThePlayLengthInItsName) {
    TOAGroup* g = NewGroup(pass.pt3DFilterGroupsList);
    Object(g, 5, 4);
    const int32_t show = 3;
    OAVectorPushBack(pass.pl32BMShowFrameList, &show);
    // These two numbers go into the file name as ff120 and tf480, and the reader returns them as
    // l32PlayFloorNum and l32PlayTopNum.
    pass.l32PlayFloorNum = 120, pass.l32PlayCeilNum = 480;
    ASSERT_EQ(OAWriteFilterGroupFile(&pass), 0);
    const std::string path = dir + "2/sg2_ff120_tf480.fgvm";
    ASSERT_TRUE(fs::exists(path));
    // The caller supplies the lists and vectors to be filled; the read also succeeds with the
    // outputs left null here.
    TOAFilterGroups t{
        {}, 0, 0, nullptr, OAVectorCreate(pool, 1, 4), OAVectorCreate(pool, 1, 28), nullptr, OAListCreate(pool)};
    ASSERT_EQ(OAReadFilterGroupFile(&t, pool, path.c_str()), 0);
    EXPECT_EQ(t.l32PlayFloorNum, 120);
    EXPECT_EQ(t.l32PlayTopNum, 480);
    EXPECT_EQ(t.tSeg.l32BgWidth, 352);
    ASSERT_EQ(OAVectorGetActualSize(t.pl32ShowFrameList), 1);
    EXPECT_EQ(*static_cast<int32_t*>(OAVectorAt(t.pl32ShowFrameList, 0)), 3);
    ASSERT_EQ(OAListGetLength(t.ptGroupList), 1);
    // A header alone is a segment without groups; a name without the play length is refused.
    condenser_test::WriteFile(dir + "2/sg9_ff1_tf2.fgvm", std::vector<uint8_t>(24, 0));
    EXPECT_EQ(OAReadFilterGroupFile(&t, pool, (dir + "2/sg9_ff1_tf2.fgvm").c_str()), 0);
    // t still held the group from the read before, so a count of zero shows that old groups do not
    // survive a new read.
    EXPECT_EQ(OAListGetLength(t.ptGroupList), 0);
    EXPECT_EQ(OAReadFilterGroupFile(&t, pool, (dir + "2/sg9.fgvm").c_str()), OA_E_FG_READ);
    // With the caller's read buffer the same segment read again takes no new pool block; a
    // smaller file reuses it too.
    uint8_t* pu8Buf = nullptr;
    int32_t l32BufSize = 0;
    // The reader gets the addresses of the caller's pointer and size, so it can set both when
    // there is no buffer yet. Both variables must live as long as t is read into.
    t.ppu8ReadBuf = &pu8Buf;
    t.pl32ReadBufSize = &l32BufSize;
    ASSERT_EQ(OAReadFilterGroupFile(&t, pool, path.c_str()), 0);
    ASSERT_NE(pu8Buf, nullptr);
    const uint8_t* pu8First = pu8Buf;
    EXPECT_EQ(l32BufSize, int32_t(fs::file_size(path)));
    ASSERT_EQ(OAReadFilterGroupFile(&t, pool, path.c_str()), 0);
    EXPECT_EQ(OAListGetLength(t.ptGroupList), 1);
    ASSERT_EQ(OAReadFilterGroupFile(&t, pool, (dir + "2/sg9_ff1_tf2.fgvm").c_str()), 0);
    EXPECT_EQ(pu8Buf, pu8First);
    // The size is the buffer's capacity, not the length of the last file: it stays at the larger
    // file's size after the 24-byte one is read.
    EXPECT_EQ(l32BufSize, int32_t(fs::file_size(path)));
}

// A filter-groups file that cannot be read whole is refused under the reader's own name, with
// the group list left empty; names that do not fit the pool have a code of their own.
TEST_F(GroupFile, AFilterGroupsFileThatCannotBeKeptIsRefusedWithItsCode) {
    Object(NewGroup(pass.pt3DFilterGroupsList), 5, 4);
    const int32_t show = 3;
    OAVectorPushBack(pass.pl32BMShowFrameList, &show);
    pass.l32PlayFloorNum = 1, pass.l32PlayCeilNum = 2;
    ASSERT_EQ(OAWriteFilterGroupFile(&pass), 0);
    const std::string path = dir + "2/sg2_ff1_tf2.fgvm";
    std::vector<uint8_t> b;
    {
        std::ifstream f(path, std::ios::binary);
        b.assign(std::istreambuf_iterator<char>(f), {});
    }
    // The group record is made one byte longer than what is left of the file.
    for (size_t pos = 24; pos + 8 <= b.size();) {
        // Each section is a 4-byte kind, a 4-byte length and then the content. The walk starts
        // behind the 24-byte header and steps by 8 plus the length until it meets the group
        // record.
        int32_t kind = 0, len = 0;
        memcpy(&kind, b.data() + pos, 4);
        memcpy(&len, b.data() + pos + 4, 4);
        if (kind == 3) {
            // If the record began at byte 24 of a 200-byte file, 168 bytes would be left for its
            // content and the length would become 169.
            len = static_cast<int32_t>(b.size() - pos - 8 + 1);
            memcpy(b.data() + pos + 4, &len, 4);
            break;
        }
        pos += 8 + static_cast<size_t>(len);
    }
    condenser_test::WriteFile(path, b);
    TOAFilterGroups t{{}, 0, 0, OAListCreate(pool), nullptr, nullptr, nullptr, OAListCreate(pool)};
    testing::internal::CaptureStdout();
    EXPECT_EQ(OAReadFilterGroupFile(&t, pool, path.c_str()), OA_E_FG_READ);
    // Text still held in the stdout buffer has to be flushed before the capture is taken.
    fflush(stdout);
    const std::string log = testing::internal::GetCapturedStdout();
    // The message is checked in two pieces, so the text between them is not fixed by this test.
    EXPECT_NE(log.find("oa_manage_file("), std::string::npos) << log;
    EXPECT_NE(log.find("/OAReadFilterGroupFile: OA_FILE_STRUCT_GROUP Error!"), std::string::npos) << log;
    EXPECT_EQ(OAListGetLength(t.ptGroupList), 0);

    // More names than a small pool holds, read through the caller's own buffer.
    constexpr int32_t kNames = 5000;
    // The 24-byte header is followed by kind, length and count, 12 bytes, and then 5000 names of
    // 255 bytes: 1,275,036 bytes in all.
    std::vector<uint8_t> f(24 + 12 + static_cast<size_t>(kNames) * 255, 0);
    // The first six values are the header. The section's length, 4 + kNames * 255, counts the
    // 4-byte name count as well as the names.
    const int32_t head[9] = {300, 704, 576, 352, 288, 0, 0, 4 + kNames * 255, kNames};
    memcpy(f.data(), head, sizeof head);
    const std::string names = dir + "2/sg3_ff1_tf2.fgvm";
    condenser_test::WriteFile(names, f);
    TOAMemPool* small = OACreateMemPool(MIN_MEMPOOL_SIZE, 8);
    // The buffer already holds the whole file, so the small pool is not needed for the file's
    // bytes and runs out while the names are being stored.
    std::vector<uint8_t> buf(f.size());
    uint8_t* pu8Buf = buf.data();
    int32_t l32Cap = static_cast<int32_t>(buf.size());
    TOAFilterGroups n{{}, 0, 0, OAListCreate(small), nullptr, nullptr, nullptr, nullptr, &pu8Buf, &l32Cap};
    EXPECT_EQ(OAReadFilterGroupFile(&n, small, names.c_str()), OA_E_LIST_PUSH_COPY);
    EXPECT_EQ(pu8Buf, buf.data());  // the caller's buffer was used as it was
    OADestroyMemPool(small);
}

// The per-segment reset leaves valid, empty lists and vectors even after a damaged list or a
// lost vector, making them anew from the pool.
TEST_F(GroupFile, TheSegmentResetRemakesADamagedListAndALostVector) {
    // The first case needs something to clear, so two lists are filled. The cases then run on the
    // same data and pass, each starting from what the reset before it left.
    NewGroup(pass.pt3DFilterGroupsList);
    OAListPushBack(pass.ptSubDirList, 255);
    const struct {
        const char* what;
        void (*damage)(TOAFilterData*, TOAPass*);
    } cases[] = {
        {"no damage", [](TOAFilterData*, TOAPass*) {}},
        {"damaged list", [](TOAFilterData*, TOAPass* p) { p->ptIdxFileList->l32ListFlag = 0; }},
        {"damaged group list", [](TOAFilterData* d, TOAPass*) { d->ptAllGroupsList->l32ListFlag = 0; }},
        {"lost vector", [](TOAFilterData* d, TOAPass*) { d->ptFilterBgInfoVector = nullptr; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.damage(&data, &pass);
        // Success is 1 here, whereas the init calls in SetUp return 0.
        ASSERT_EQ(OAInitSegment(&pass), 1);
        // The pointers are read again after each reset, because a damaged list may have been
        // replaced by a new one at another address.
        for (TOAList* l : {data.ptAllGroupsList, pass.pt3DFilterGroupsList, data.ptDatFileList, data.pl32XmlObjIDList,
                           pass.ptSubDirList, pass.ptIdxFileList, pass.ptReadFileList}) {
            ASSERT_EQ(OAListCheck(l), OA_LIST_VALID);
            EXPECT_EQ(OAListGetLength(l), 0);
        }
        ASSERT_NE(data.ptFilterBgInfoVector, nullptr);
        EXPECT_EQ(OAVectorGetActualSize(data.ptFilterBgInfoVector), 0);
        // A vector made anew must keep the element size, or later pushes would copy the wrong
        // number of bytes.
        EXPECT_EQ(data.ptFilterBgInfoVector->l32ElementSize, 28);
        // This is the start value for a running minimum: no id can be above it.
        EXPECT_EQ(data.tCurSegInfo.l32MinObjId, INT32_MAX);
    }
}
