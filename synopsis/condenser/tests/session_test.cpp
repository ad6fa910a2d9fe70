/*
 * Drives the exported calls of the condenser on real sessions and checks their return codes, their
 * outputs and what they leave on disk. The Session fixture opens one session on two data
 * directories that do not exist, which is enough for argument, order and lifetime checks. DirInfo
 * opens its session from within the test, after the test has written the directories to be read.
 * Filter passes report through Callbacks, whose counters the tests wait on. TMPDIR, the allocation
 * fault and the print hook belong to the whole process, so these tests must not run at the same
 * time in one process.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "osbase/tests/test_util.h"
#include "synopsis/condenser/condenser.h"
#include "synopsis/condenser/tests/alloc_fault.h"
#include "synopsis/condenser/tests/fixture_writer.h"
#include "testing/support/test_support.h"

namespace fs = std::filesystem;

namespace {

// Keeps the last status a filter pass reported. The fields are atomic because a test polls them
// while a pass may be reporting from another thread.
struct Callbacks {
    std::atomic<int> calls{0};
    std::atomic<int32_t> err{0}, finished{0}, objs{-1};
    static void OnObjNum(TOAFilterStatus* s, void* ctx) {
        auto* c = static_cast<Callbacks*>(ctx);
        c->err = s->l32ErrCode;
        c->finished = s->l32Finished;
        c->objs = s->l32ObjNum;
        // The count goes up last, so a test that sees it change also sees the error, end flag and
        // object number of that report.
        c->calls++;
    }
    // Ignores its report, but has to exist because a filter without a directory callback is
    // refused.
    static void OnDirInfo(TOADirReport*, void*) {}
};

// One open session per test. The filter holds a pointer to cb, so the session has to be closed in
// TearDown, before the members are destroyed.
struct Session : ::testing::Test {
    corvane_test::CTempDir tmp{"condenser_session"};
    // Directory names lie in one flat array of fixed slots; name i starts at i * OA_DATA_DIR_LEN
    // and the zero fill ends it.
    std::vector<char> dirs = std::vector<char>(2 * OA_DATA_DIR_LEN, 0);
    void* h = nullptr;
    Callbacks cb;
    TOAFilterIn filter{};

    void SetUp() override {
        // Must come before the open, which creates the session's folder below TMPDIR.
        setenv("TMPDIR", tmp.Path().c_str(), 1);
        snprintf(dirs.data(), OA_DATA_DIR_LEN, "%s", tmp.File("data0").c_str());
        snprintf(dirs.data() + OA_DATA_DIR_LEN, OA_DATA_DIR_LEN, "%s", tmp.File("data1").c_str());
        TOASynopOpenIn in{sizeof(TOASynopOpenIn), 2, dirs.data(), {}};
        ASSERT_EQ(OASynopOpen(&h, &in), 0);
        filter.u32StructSize = sizeof filter;
        filter.l32FilterMode = 1;
        // A start and an end of -1 leave the time window open.
        filter.tFilterTerms.s64StartTime = -1;
        filter.tFilterTerms.s64EndTime = -1;
        filter.pfGetObjNumFunc = Callbacks::OnObjNum;
        filter.pvGetObjNumContext = &cb;
        filter.pfGetDirInfoFunc = Callbacks::OnDirInfo;
    }
    void TearDown() override {
        // A test that closes the session itself sets h to null, which keeps it from being closed
        // twice here.
        if (h) {
            EXPECT_EQ(OASynopClose(h), 0);
        }
    }
    // The data directories are never created, so whatever is listed here was made by open
    // sessions.
    std::vector<fs::path> TmpEntries() {
        std::vector<fs::path> v;
        for (const auto& e : fs::directory_iterator(tmp.Path())) v.push_back(e.path());
        return v;
    }
};

// Collects the printed lines while it lives.
struct LogCapture {
    // The print hook is a plain function without a context argument, so its text has to be static.
    // That allows one capture at a time, and the mutex covers lines printed from several threads.
    static inline std::mutex mutex;
    static inline std::string text;
    // Member initialisers run before the constructor body, so this saves the earlier hook and not
    // Hook itself; the destructor puts it back.
    TAVPrintFunc previous = AVGetGlobal()->GetPrintFunc();
    LogCapture() {
        std::lock_guard<std::mutex> lock(mutex);
        text.clear();
        AVGetGlobal()->SetPrintFunc(Hook);
    }
    ~LogCapture() { AVGetGlobal()->SetPrintFunc(previous); }
    static s32 Hook(const char* line) {
        std::lock_guard<std::mutex> lock(mutex);
        text += line;
        return static_cast<s32>(strlen(line));
    }
    // Returns a copy made under the lock, so the caller can search it while more lines arrive.
    std::string Text() {
        std::lock_guard<std::mutex> lock(mutex);
        return text;
    }
};

}  // namespace

// The sets must be equal, so an extra exported symbol fails the test just as a missing one does.
TEST(SessionExports, DynamicSymbolsAreExactlyTheInterface) {
    bool ok = false;
    std::set<std::string> names = corvane_test::DefinedDynamicSymbols(CONDENSER_LIB_PATH, ok);
    ASSERT_TRUE(ok);
    const std::set<std::string> expect = {
        "OASynopOpen",    "OASynopFilter",         "OASynopGetFilterObj", "OASynopStartPlay",  "OASynopPlay",
        "OASynopSavePic", "OASynopGetInfo",        "OASynopGetVersion",   "OASynopGetMemSize", "OASynopDebug",
        "OASynopReload",  "OASynopAnalyzeErrCode", "OASynopClose"};
    EXPECT_EQ(names, expect);
}

TEST(SessionOpen, RefusesBadArguments) {
    char dir[OA_DATA_DIR_LEN] = "/nonexistent";
    // A marker that is never dereferenced; finding it unchanged at the end shows that no refused
    // open wrote to the handle.
    void* h = reinterpret_cast<void*>(0x1);
    TOASynopOpenIn in{sizeof(TOASynopOpenIn), 1, dir, {}};
    EXPECT_EQ(OASynopOpen(nullptr, &in), OA_ERR_PARAM);
    EXPECT_EQ(OASynopOpen(&h, nullptr), OA_ERR_PARAM);
    // One field is broken at a time and put right before the next, so each refusal can only come
    // from that field.
    in.u32StructSize = 48 + 1;
    EXPECT_EQ(OASynopOpen(&h, &in), OA_ERR_PARAM);
    in.u32StructSize = sizeof in;
    in.l32DataDirNum = 0;
    EXPECT_EQ(OASynopOpen(&h, &in), OA_ERR_PARAM);
    in.l32DataDirNum = 1;
    in.ps8DataDir = nullptr;
    EXPECT_EQ(OASynopOpen(&h, &in), OA_ERR_PARAM);
    EXPECT_EQ(h, reinterpret_cast<void*>(0x1));  // the handle is left untouched
    EXPECT_EQ(OASynopClose(nullptr), OA_ERR_PARAM);
}

// Refuses one buffer per case, chosen by its size and by how many requests of that size come
// first. With skip 1, for example, the first request for 1920 * 1088 = 2088960 bytes is served and
// the second fails, and the log must name 2088960 and 0x8540007a.
TEST(SessionOpen, AFailedBufferIsNamedByItsCodeAndLeavesNothingBehind) {
    AllocFault::Install();
    corvane_test::CTempDir tmp{"condenser_openfault"};
    const char* previousTmp = getenv("TMPDIR");
    // The value is copied because the storage behind getenv may change once the variable is set.
    // After that the pointer only tells whether TMPDIR was set.
    const std::string savedTmp = previousTmp ? previousTmp : "";
    setenv("TMPDIR", tmp.Path().c_str(), 1);
    std::vector<char> dirs(OA_DATA_DIR_LEN, 0);
    snprintf(dirs.data(), OA_DATA_DIR_LEN, "%s", tmp.File("data0").c_str());
    const struct {
        u32 size;
        int skip;  // requests of that size served before the refused one
        const char* code;
    } cases[] = {
        {1920 * 1088 * 3, 0, "0x85400076"},      // composite picture
        {1920 * 1088, 1, "0x8540007a"},          // largest mask, after the mask
        {1920 * 1088 * 4, 1, "0x8540007d"},      // weight sums, after the filter's frame buffer
        {1048576, 0, "0x8540007e"},              // coded data
        {1920 * 1088 * 3 / 2, 0, "0x85400085"},  // best picture
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        // Made anew for each case; its constructor empties the text, so a line from an earlier
        // case cannot satisfy the search.
        LogCapture log;
        AllocFault::skip = c.skip;
        AllocFault::size = c.size;
        void* h = nullptr;
        TOASynopOpenIn in{sizeof(TOASynopOpenIn), 1, dirs.data(), {}};
        EXPECT_EQ(OASynopOpen(&h, &in), OA_ERR_NOMEM);
        AllocFault::Reset();
        // The caller gets no handle to close, so the failed open has to release everything itself.
        EXPECT_EQ(h, nullptr);
        EXPECT_NE(
            log.Text().find("/OASynopOpen: AVMalloc Buffer[" + std::to_string(c.size) + "] error[" + c.code + "]"),
            std::string::npos)
            << log.Text();
        EXPECT_TRUE(fs::is_empty(tmp.Path()));  // the session's folder went with the tear-down
    }
    // Unset and empty are different states of the variable, so a TMPDIR that was not set is
    // removed again.
    if (previousTmp)
        setenv("TMPDIR", savedTmp.c_str(), 1);
    else
        unsetenv("TMPDIR");
}

TEST_F(Session, OpenMakesAPrivateTempDirAndCloseRemovesIt) {
    auto entries = TmpEntries();
    ASSERT_EQ(entries.size(), 1u);
    const std::string name = entries[0].filename().string();
    EXPECT_GE(name.size(), 16u);
    EXPECT_LE(name.size(), 32u);
    EXPECT_EQ(name.find_first_not_of("0123456789abcdef"), std::string::npos) << name;
    // The mask keeps the permission bits alone; they must be exactly 0700, with nothing for group
    // or others.
    EXPECT_EQ(fs::status(entries[0]).permissions() & fs::perms::all, fs::perms::owner_all);
    // A file inside makes sure that closing removes the folder with its contents, which a plain
    // rmdir would refuse.
    std::ofstream(entries[0] / "sg0.fgvm") << "x";
    int32_t mem = 0;
    EXPECT_EQ(OASynopGetMemSize(h, &mem), 0);
    // The pools take 425 MiB, the play frame buffers some 57 MB and the seamless-cloning
    // working set about as much again.
    EXPECT_GT(mem, 425 * 1048576 + 57448512 + 50000000);
    EXPECT_EQ(OASynopGetMemSize(h, nullptr), OA_ERR_PARAM);
    // A second session has a directory of its own.
    void* h2 = nullptr;
    TOASynopOpenIn in{sizeof(TOASynopOpenIn), 1, dirs.data(), {}};
    ASSERT_EQ(OASynopOpen(&h2, &in), 0);
    // Both folders exist side by side, and closing the second session must leave the first one
    // usable.
    EXPECT_EQ(TmpEntries().size(), 2u);
    EXPECT_EQ(OASynopClose(h2), 0);
    EXPECT_EQ(OASynopClose(h), 0);
    // Tells TearDown that the session is already closed.
    h = nullptr;
    EXPECT_TRUE(TmpEntries().empty());
}

TEST_F(Session, FilterTermsAreChecked) {
    struct Case {
        const char* name;
        // A plain function pointer is enough, since lambdas without captures convert to it.
        void (*change)(TOAFilterIn&);
    };
    // The refused bits lie just outside the accepted masks tested below: 0x5 for size, 0xF for
    // direction, 0x3FFF for colour and 0x7 for type, each with bit 28 allowed as well. Size bit 1
    // is a gap inside its mask.
    const Case cases[] = {
        {"no object callback", [](TOAFilterIn& f) { f.pfGetObjNumFunc = nullptr; }},
        {"no directory callback", [](TOAFilterIn& f) { f.pfGetDirInfoFunc = nullptr; }},
        {"end before start", [](TOAFilterIn& f) { f.tFilterTerms.s64StartTime = 10, f.tFilterTerms.s64EndTime = 9; }},
        {"size bit 1", [](TOAFilterIn& f) { f.tFilterTerms.l32ObjSizeFilter = 0x2; }},
        {"direction bit 4", [](TOAFilterIn& f) { f.tFilterTerms.l32ObjDirectionFilter = 0x10; }},
        {"colour bit 14", [](TOAFilterIn& f) { f.tFilterTerms.l32ObjColorFilter = 0x4000; }},
        {"type bit 3", [](TOAFilterIn& f) { f.tFilterTerms.l32ObjTypeFilter = 0x8; }},
        {"eleven regions", [](TOAFilterIn& f) { f.tFilterTerms.l32ROIFilterNum = 11; }},
        {"region type 2",
         [](TOAFilterIn& f) { f.tFilterTerms.l32ROIFilterNum = 2, f.tFilterTerms.atOAROI[1].eRoiType = 2; }},
        {"21 lines", [](TOAFilterIn& f) { f.tFilterTerms.l32CrossLineNum = 21; }},
        {"video index folder missing",
         [](TOAFilterIn& f) { f.l32SaveVideoObjNums = 1, strcpy(f.as8VideoIdx, "/nonexistent/folder"); }},
        {"struct size", [](TOAFilterIn& f) { f.u32StructSize = 5752; }},
    };
    for (const Case& c : cases) {
        // Each case starts from a fresh copy of the valid filter, so its one change is the only
        // reason for a refusal.
        TOAFilterIn f = filter;
        c.change(f);
        EXPECT_EQ(OASynopFilter(h, &f), OA_ERR_PARAM) << c.name;
    }
    EXPECT_EQ(OASynopFilter(nullptr, &filter), OA_ERR_PARAM);
    EXPECT_EQ(OASynopFilter(h, nullptr), OA_ERR_PARAM);
    // Accepted edges: every allowed bit with bit 28, an open window, a type 2 region beyond
    // the region count. (Mode 0 checks the terms without starting a pass.)
    TOAFilterIn ok = filter;
    ok.l32FilterMode = 0;
    ok.tFilterTerms.l32ObjSizeFilter = 0x10000005;
    ok.tFilterTerms.l32ObjDirectionFilter = 0x1000000F;
    ok.tFilterTerms.l32ObjColorFilter = 0x10003FFF;
    ok.tFilterTerms.l32ObjTypeFilter = 0x10000007;
    ok.tFilterTerms.l32ROIFilterNum = 1;
    // The same type in the same slot is refused above, where the count is 2; with a count of 1 the
    // slot is not looked at.
    ok.tFilterTerms.atOAROI[1].eRoiType = 2;
    ok.tFilterTerms.l32CrossLineNum = 20;
    ok.l32SaveVideoObjNums = 1;
    snprintf(ok.as8VideoIdx, sizeof ok.as8VideoIdx, "%s", tmp.Path().c_str());
    EXPECT_EQ(OASynopFilter(h, &ok), 0);
    EXPECT_EQ(cb.calls, 0);  // no pass has run: mode 0 reports nothing
}

TEST_F(Session, AFilterPassReportsItsEndAndModeZeroRepeatsIt) {
    ASSERT_EQ(OASynopFilter(h, &filter), 0);
    // The filter call returns before the pass is over, so the end has to be waited for.
    ASSERT_TRUE(corvane_test::WaitUntil([&] { return cb.calls.load() == 1; }));
    EXPECT_EQ(cb.finished, 1);
    // Neither data directory exists: every segment fails and the pass says so.
    EXPECT_EQ(cb.err, OA_ERR_INTERNAL);
    TOAFilterIn poll = filter;
    poll.l32FilterMode = 0;
    EXPECT_EQ(OASynopFilter(h, &poll), 0);
    // Mode 0 calls back before it returns, so the count is checked without waiting.
    EXPECT_EQ(cb.calls, 2);
    EXPECT_EQ(cb.finished, 1);
}

// Calls each operation before the step it depends on. Bad arguments give OA_ERR_PARAM even though
// the order is wrong too, so the arguments are checked first; OA_ERR_ORDER appears only when they
// are valid.
TEST_F(Session, OperationsRefuseCallsBeforeTheirStep) {
    TOAGetFilterObjIn gi{sizeof gi, 0, 1, 0};
    TOAGetFilterObjOut go{sizeof go, 0, nullptr};
    EXPECT_EQ(OASynopGetFilterObj(h, &gi, &go), OA_ERR_PARAM);  // the page check comes first
    gi.u32StructSize = 12;
    EXPECT_EQ(OASynopGetFilterObj(h, &gi, &go), OA_ERR_PARAM);
    EXPECT_EQ(OASynopGetFilterObj(h, nullptr, &go), OA_ERR_PARAM);

    TOASynopSPIn sp{sizeof sp, 3, [](TOAStartPlayStatus*, void*) {}, nullptr};
    EXPECT_EQ(OASynopStartPlay(h, &sp), OA_ERR_ORDER);
    // The values on either side of the level range; the level 3 used above passes this check and
    // gets as far as the order error.
    for (int32_t level : {0, 6}) {
        TOASynopSPIn bad = sp;
        bad.ePlayLevel = level;
        EXPECT_EQ(OASynopStartPlay(h, &bad), OA_ERR_PARAM) << level;
    }
    sp.pfGetSPRetFunc = nullptr;
    EXPECT_EQ(OASynopStartPlay(h, &sp), OA_ERR_PARAM);

    TOASynopIn pin{sizeof pin, 0};
    TOASynopOut pout{};
    pout.u32StructSize = sizeof pout;
    EXPECT_EQ(OASynopPlay(h, &pin, &pout), OA_ERR_ORDER);
    pout.u32StructSize = 88 + 1;
    EXPECT_EQ(OASynopPlay(h, &pin, &pout), OA_ERR_PARAM);

    TOASavePicIn si{sizeof si, 0, 1};
    TOASavePicOut so{};
    so.u32StructSize = sizeof so;
    // The marker must be replaced by null: a refused save clears the frame pointer, so the caller
    // cannot mistake an old value for a picture.
    so.ptPicFrame = reinterpret_cast<TAlgFrame*>(0x1);
    EXPECT_EQ(OASynopSavePic(h, &si, &so), OA_ERR_ORDER);
    EXPECT_EQ(so.ptPicFrame, nullptr);

    // The session has two directories, numbered 0 and 1, so 2 is the first number past the end.
    TOASynopGetDirInfoIn di{sizeof di, 2};
    TOASynopGetDirInfoOut dout{};
    dout.u32StructSize = sizeof dout;
    EXPECT_EQ(OASynopGetInfo(h, &di, &dout), OA_ERR_PARAM);
    di.l32DirNo = -1;
    EXPECT_EQ(OASynopGetInfo(h, &di, &dout), OA_ERR_PARAM);
}

TEST_F(Session, VersionErrorTextsAndDebug) {
    std::vector<char> buf(1500, 'x');
    int32_t len = 0;
    // The buffer must hold at least 1500 bytes; 1499 is one short.
    EXPECT_EQ(OASynopGetVersion(buf.data(), 1499, &len), OA_ERR_PARAM);
    EXPECT_EQ(OASynopGetVersion(nullptr, 1500, &len), OA_ERR_PARAM);
    EXPECT_EQ(OASynopGetVersion(buf.data(), 1500, nullptr), OA_ERR_PARAM);
    ASSERT_EQ(OASynopGetVersion(buf.data(), 1500, &len), 0);
    // The length leaves out the terminating zero.
    EXPECT_EQ(len, static_cast<int32_t>(strlen(buf.data())));
    // Searching backwards from position 0 can only match at the start, so this checks the prefix
    // and leaves the compile time open.
    EXPECT_EQ(std::string(buf.data()).rfind("Version: DUVODAZARA_v100.Synop.100,0,0,005,tmp2, Compile time: ", 0), 0u);

    EXPECT_EQ(OASynopAnalyzeErrCode(h, buf.data(), 1499), OA_ERR_PARAM);
    ASSERT_EQ(OASynopAnalyzeErrCode(h, buf.data(), 1500), 0);
    // The buffer still held the version text, so 1500 zeros mean that the call overwrote all of
    // it.
    EXPECT_EQ(std::count(buf.begin(), buf.end(), 0), 1500);

    TOASynopDebugIn din{sizeof din, {}};
    TOASynopDebugOut dout{sizeof dout, {}};
    EXPECT_EQ(OASynopDebug(h, &din, &dout), 0);
    din.u32StructSize = 8;
    EXPECT_EQ(OASynopDebug(h, &din, &dout), OA_ERR_PARAM);
    OASynopReload();
}

namespace {

// Has no SetUp, because the directories differ per test and must be written before Open is called.
struct DirInfo : ::testing::Test {
    corvane_test::CTempDir tmp{"condenser_dirinfo"};
    std::vector<char> dirs;
    void* h = nullptr;

    void Open(const std::vector<std::filesystem::path>& paths) {
        setenv("TMPDIR", tmp.Path().c_str(), 1);
        dirs.assign(paths.size() * OA_DATA_DIR_LEN, 0);
        for (size_t i = 0; i < paths.size(); ++i)
            snprintf(dirs.data() + i * OA_DATA_DIR_LEN, OA_DATA_DIR_LEN, "%s", paths[i].c_str());
        TOASynopOpenIn in{sizeof(TOASynopOpenIn), static_cast<int32_t>(paths.size()), dirs.data(), {}};
        ASSERT_EQ(OASynopOpen(&h, &in), 0);
    }
    void TearDown() override {
        if (h) OASynopClose(h);
    }
    // Clears the result first, so that values from an earlier query cannot pass a check.
    int32_t Get(int32_t dirNo, TOASynopGetDirInfoOut* out) {
        TOASynopGetDirInfoIn in{sizeof in, dirNo};
        *out = {};
        // Has to follow the clearing, which would otherwise wipe the size.
        out->u32StructSize = sizeof *out;
        return OASynopGetInfo(h, &in, out);
    }
};

// Format and size are checked before the bytes are touched. One comparison then runs from the
// first plane through all three, so it also requires the planes to lie back to back without row
// padding: 352 x 288 is 152064 bytes.
bool PictureIs(const TImage* img, int32_t w, int32_t h, condenser_test::Yuv c) {
    if (img->u32Format != UTI_FMT_I420 || img->atPlane[0].l32Width != w || img->atPlane[0].l32Height != h) return false;
    const auto want = condenser_test::SolidI420(w, h, c);
    return memcmp(img->atPlane[0].pvBuffer, want.data(), want.size()) == 0;
}

}  // namespace

TEST_F(DirInfo, FirstBackgroundOfEachVersion) {
    using namespace condenser_test;
    Scene v300;
    Scene big;
    big.bgW = 2560;
    big.bgH = 1440;
    big.videoW = 2560;
    big.videoH = 1440;
    big.background = {30, 90, 200};
    Scene v201;
    v201.background = {200, 60, 70};
    WriteV300Dir(tmp / "d300", v300);
    WriteV300Dir(tmp / "big", big);
    WriteV300Dir(tmp / "d201", v300);  // index data too, but the background file decides
    WriteV201Background(tmp / "d201" / "clip.bg", v201);
    // The slash at the end of the third name is deliberate input: such a path must work like the
    // others.
    Open({tmp / "d300", tmp / "big", tmp / "d201/"});

    TOASynopGetDirInfoOut out{};
    ASSERT_EQ(Get(0, &out), 0);
    EXPECT_EQ(out.l32VideoWidth, 704);
    EXPECT_EQ(out.l32VideoHeight, 576);
    EXPECT_TRUE(PictureIs(out.ptBgImg, 352, 288, v300.background));
    const uint8_t flags300[8] = {1, 1, 1, 1, 1, 0, 1, 1};
    EXPECT_EQ(memcmp(out.au8DirFlags, flags300, 8), 0);

    ASSERT_EQ(Get(1, &out), 0);  // larger than the buffer made at open: it grows
    EXPECT_TRUE(PictureIs(out.ptBgImg, 2560, 1440, big.background));

    ASSERT_EQ(Get(2, &out), 0);
    EXPECT_TRUE(PictureIs(out.ptBgImg, 352, 288, v201.background));
    // Differs from the flags of the first directory only in the seventh byte, which is 0 here
    // although the index data is the same.
    const uint8_t flags201[8] = {1, 1, 1, 1, 1, 0, 0, 1};
    EXPECT_EQ(memcmp(out.au8DirFlags, flags201, 8), 0);
}

// Two kinds of failure are kept apart: OA_ERR_NO_INDEX where no index is found, including a
// directory that does not exist, and OA_ERR_INTERNAL where data is found but gives no background.
TEST_F(DirInfo, MissingOrDamagedDataIsRefused) {
    using namespace condenser_test;
    namespace fs = std::filesystem;
    Scene s;
    fs::create_directories(tmp / "control" / "fd_task1");
    fs::create_directories(tmp / "control" / "bd_end_ef");
    // An index file does exist here, but inside a control folder, so the refusal shows that such
    // folders are passed over.
    WriteFile((tmp / "control" / "fd_task1" / "a.idx").string(), IndexFile({}, 10).b);
    const std::string noBg = WriteV300Dir(tmp / "nobg", s);
    // Overwrites the index just written with one that holds only a history record.
    WriteFile(noBg, IndexFile({HistRecord(1, {1})}, 10).b);  // no background record
    const std::string shortDat = WriteV300Dir(tmp / "short", s);
    // Swapping the last three letters of the index name for dat gives the data file beside it,
    // which is then cut to 1000 bytes, too few for the picture.
    WriteFile(shortDat.substr(0, shortDat.size() - 3) + "dat", std::vector<uint8_t>(1000, 0));
    fs::create_directories(tmp / "bad201");
    Bytes hugeHeader;
    // The header announces 100000 x 100000 pixels and no picture follows. The product,
    // 10000000000, does not fit in 32 bits either.
    hugeHeader.I32(0).I32(100000).I32(100000).I32(704).I32(576).I32(0).I32(0).I32(0);
    WriteFile((tmp / "bad201" / "x.bg").string(), hugeHeader.b);
    Open({tmp / "control", tmp / "nobg", tmp / "short", tmp / "bad201", tmp / "missing"});
    TOASynopGetDirInfoOut out{};
    EXPECT_EQ(Get(0, &out), OA_ERR_NO_INDEX);  // only control and end folders
    EXPECT_EQ(Get(1, &out), OA_ERR_INTERNAL);
    EXPECT_EQ(Get(2, &out), OA_ERR_INTERNAL);
    EXPECT_EQ(Get(3, &out), OA_ERR_INTERNAL);
    EXPECT_EQ(Get(4, &out), OA_ERR_NO_INDEX);
}
