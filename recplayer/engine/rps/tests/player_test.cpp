// Players on a generated store: commands, states, pacing at several rates, end of play.
#include "platform/osapi/osapi.h"
#include "platform/osapi/osapi_internal.h"
#include "rps.h"
#include "rps_player.h"
#include "rps_print.h"
#include "store_fixture.h"
#include "testing/support/test_support.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <regex>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

namespace {

struct TSent {
    uint64_t qwAtMs;
    uint32_t dwFrameId, dwSecond, dwMilli, dwSsrc;
};

std::mutex g_mtx;
std::vector<TSent> g_vecSent;
std::atomic<int> g_nEnds{0};

uint64_t NowMs() {
    using namespace std::chrono;
    return uint64_t(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

void OnSend(TRpdFrameInfo* f, uintptr_t) {
    uint32_t ssrc = 0;
    memcpy(&ssrc, f->m_pbyVideoBuf1 + 4 + 8, 4);
    std::lock_guard<std::mutex> lk(g_mtx);
    g_vecSent.push_back({NowMs(), f->FrameId, f->m_dwTimeSecond, f->m_dwTimeMilliSecond, ssrc});
}

void OnProgress(uint32_t, int32_t, uint32_t t) {
    if (t == 0xFFFFFFFF) ++g_nEnds;
}

constexpr uint32_t T0 = 1700000000;

// A store with one record of 25 frames per second and one player service.
struct CService {
    corvane_test::CTempDir dir{"rpsply"};
    CStoreFixture fx{dir.Path().string(), 3, true, 64, 2};
    explicit CService(uint32_t dwFrames = 30, uint32_t dwPlayers = 1) {
        TFixBlock b;
        TFixRecord r;
        r.dwStart = T0;
        r.wDuration = uint16_t(dwFrames / 25 + 1);
        for (uint32_t i = 0; i < dwFrames; ++i) {
            TFixFrame f;
            f.dwSecond = T0 + i * 40 / 1000;
            f.dwMilli = i * 40 % 1000;
            f.bKey = i % 10 == 0;
            f.dwVideoBytes = 300;
            r.vecFrames.push_back(f);
        }
        b.vecRecords = {r};
        fx.vecBlocks = {b};
        fx.Write();
        TRpdataInitParam p;
        uint8_t byDisk = 0;
        uint16_t wPart = 0;
        EXPECT_EQ(rpdata2_init(&p, nullptr), 0);
        EXPECT_EQ(rpdata2_disk_add(0, fx.strPath.c_str(), &byDisk), 0);
        TPartInfoParm parm = fx.Parm();
        EXPECT_EQ(rpdata2_partition_add(0, byDisk, 0, &parm, &wPart), 0);
        RPInitParam ip;
        ip.m_dwInitPlyNum = dwPlayers;
        EXPECT_EQ(RPSInit(&ip, nullptr), 0);
        std::lock_guard<std::mutex> lk(g_mtx);
        g_vecSent.clear();
        g_nEnds = 0;
    }
    ~CService() {
        RPSQuit();
        rpdata2_exit(0);
    }
    TPlayParam Param(uint32_t dwRate = 16) const {
        TPlayParam t;
        t.dwReqTimeBegin = t.dwStartPoint = T0;
        t.dwReqTimeEnd = T0 + 10;
        t.dwRate = dwRate;
        t.pfSendCB = OnSend;
        t.pfPlayProgCB = OnProgress;
        return t;
    }
};

bool WaitFor(const std::function<bool()>& fn, int nMs) {
    for (int i = 0; i < nMs / 10; ++i) {
        if (fn()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return fn();
}

TEST(RecPlayer, CallsAreCheckedAgainstStateAndLimits) {
    uint32_t id = 0;
    EXPECT_EQ(RPPlyOpen(&id), RPS_ERR_NOT_STARTED);
    RPInitParam ip;
    ip.m_dwInitPlyNum = 65;
    EXPECT_EQ(RPSInit(&ip, nullptr), RPS_ERR_PLY_NUM);
    CService s(30, 1);
    EXPECT_EQ(RPSInit(&ip, nullptr), RPS_ERR_STARTED);
    ASSERT_EQ(RPPlyOpen(&id), 0);
    uint32_t id2 = 0;
    EXPECT_EQ(RPPlyOpen(&id2), RPS_ERR_NO_PLAYER);
    EXPECT_EQ(RPPlyPause(id), RPS_ERR_STATE);
    EXPECT_EQ(RPPlySetSpeed(id, 0), RPS_ERR_RATE);
    EXPECT_EQ(RPPlySetSpeed(7, 16), RPS_ERR_PLY_ID);
    TPlayParam t = s.Param();
    t.bStartPaused = 1;
    uint32_t out[2] = {0, 0};
    ASSERT_EQ(RPPlyStart(id, &t, out), 0);
    EXPECT_EQ(out[0], T0);
    EXPECT_EQ(out[1], T0 * 90000u);
    EXPECT_EQ(RPPlyStart(id, &t, nullptr), RPS_ERR_STATE);
    EXPECT_EQ(RPPlyClose(id), RPS_ERR_STATE);
    EXPECT_EQ(RPPlySetPos(id, T0 + 11), RPS_ERR_POS);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    {
        std::lock_guard<std::mutex> lk(g_mtx);
        EXPECT_TRUE(g_vecSent.empty()) << "a paused player sends nothing";
    }
    EXPECT_EQ(RPPlyResume(id), 0);
    EXPECT_EQ(RPPlyResume(id), RPS_ERR_STATE);
    EXPECT_TRUE(WaitFor([] { return g_nEnds.load() > 0; }, 5000));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(g_nEnds.load(), 1);
    {
        std::lock_guard<std::mutex> lk(g_mtx);
        ASSERT_EQ(g_vecSent.size(), 30u);
        for (size_t i = 1; i < g_vecSent.size(); ++i) EXPECT_EQ(g_vecSent[i].dwFrameId, g_vecSent[i - 1].dwFrameId + 1);
    }
    EXPECT_EQ(RPPlyStop(id), 0);
    EXPECT_EQ(RPPlyClose(id), 0);
    EXPECT_EQ(RPPlyClose(id), 0);
}

// The first key frame of the span has its data elsewhere than its entry says: the start
// steps over it and play begins at the next key frame.
TEST(RecPlayer, StartStepsOverAKeyFrameWhoseDataIsElsewhere) {
    CService s(30, 1);  // key frames 0, 10 and 20
    s.fx.MoveFrameData(0, 0, s.fx.tDes.dwFrmDataSize);
    uint32_t id = 0;
    ASSERT_EQ(RPPlyOpen(&id), 0);
    TPlayParam t = s.Param();
    uint32_t out[2] = {0, 0};
    ASSERT_EQ(RPPlyStart(id, &t, out), 0);
    EXPECT_EQ(out[0], T0);
    EXPECT_EQ(out[1], T0 * 90000u + 400 * 90);
    ASSERT_TRUE(WaitFor([] { return g_nEnds.load() > 0; }, 8000));
    std::lock_guard<std::mutex> lk(g_mtx);
    ASSERT_EQ(g_vecSent.size(), 20u);
    EXPECT_EQ(g_vecSent.front().dwMilli, 400u);
    RPPlyStop(id);
}

size_t Count(const std::string& s, const std::string& what) {
    size_t n = 0;
    for (size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + 1)) ++n;
    return n;
}

// The frame prints of rpsplyfrm (TS, PKT, READ) and the callback print of rpsplycb follow
// the selected player; -1 selects every player for the frame prints.
TEST(RecPlayer, DetailPrintsOfTheSelectedPlayer) {
    CService s(30, 1);
    rps_register_commands();
    rps_set_debug(2, 0);
    uint32_t id = 0;
    ASSERT_EQ(RPPlyOpen(&id), 0);
    const std::string strId = "[RPS PLY " + std::to_string(id) + "] ";
    const TPlayParam t = s.Param(32);
    auto play = [&](std::initializer_list<std::string> cmds) {
        g_nEnds = 0;
        testing::internal::CaptureStdout();
        for (const std::string& c : cmds) osapi::ShellRunLine(c.c_str());
        TPlayParam tp = t;
        EXPECT_EQ(RPPlyStart(id, &tp, nullptr), 0);
        EXPECT_TRUE(WaitFor([] { return g_nEnds.load() > 0; }, 8000));
        RPPlyStop(id);
        return testing::internal::GetCapturedStdout();
    };
    const std::string strSel = std::to_string(id);
    std::string strOut = play({"rpsplyfrm " + strSel + ", 7", "rpsplycb " + strSel});
    EXPECT_EQ(Count(strOut, strId + "TS media:"), 30u);
    EXPECT_EQ(Count(strOut, strId + "CB frame:"), 30u);
    EXPECT_EQ(Count(strOut, strId + "READ video:"), 30u);
    EXPECT_EQ(Count(strOut, strId + "PKT video"), 30u);  // one packet per frame in the store
    EXPECT_NE(strOut.find(strId + "TS media:" + std::to_string(uint64_t(T0) * 1000) + " "), std::string::npos);
    // Another player selected: nothing of this one.
    strOut = play({"rpsplyfrm " + std::to_string(id + 5) + ", 7", "rpsplycb " + std::to_string(id + 5)});
    for (const char* sz : {"TS media:", "PKT ", "READ video:", "CB frame:"})
        EXPECT_EQ(strOut.find(sz), std::string::npos) << sz;
    // Every player for the frame prints (both commands select the one player setting, so
    // rpsplyfrm comes last); type 4 alone leaves PKT and READ off.
    strOut = play({"rpsplycb " + std::to_string(id + 5), "rpsplyfrm -1, 4"});
    EXPECT_EQ(Count(strOut, strId + "TS media:"), 30u);
    for (const char* sz : {"PKT ", "READ video:", "CB frame:"}) EXPECT_EQ(strOut.find(sz), std::string::npos) << sz;
    rps_set_debug(2, 0);
}

// The reader that reaches the end of its record looks for the next one in the span and,
// finding none, says so before the end is told.
TEST(RecPlayer, TheEndOfARecordIsLoggedWithTheSearchForTheNext) {
    CService s(30, 1);
    rps_set_debug(2, 0);
    uint32_t id = 0;
    ASSERT_EQ(RPPlyOpen(&id), 0);
    testing::internal::CaptureStdout();
    TPlayParam t = s.Param(64);
    ASSERT_EQ(RPPlyStart(id, &t, nullptr), 0);
    const bool bEnded = WaitFor([] { return g_nEnds.load() > 0; }, 8000);
    RPPlyStop(id);
    RPPlyClose(id);
    const std::string strOut = testing::internal::GetCapturedStdout();
    ASSERT_TRUE(bEnded);
    const std::string strId = std::to_string(id);
    EXPECT_NE(strOut.find("[read_proc]playId:" + strId + " One record reach end.\n"), std::string::npos);
    EXPECT_NE(strOut.find("[RPS PLY " + strId + "] readProc: rpdata_search_one() no record. wRet: "), std::string::npos)
        << strOut;
}

// With the allocation switch of rpsdbg on, the start-up prints the size of each object it
// makes; each group of objects is reported made.
TEST(RecPlayer, StartUpReportsWhatItMakes) {
    rps_set_debug(2, 6);
    testing::internal::CaptureStdout();
    { CService s(30, 1); }
    rps_set_debug(2, 0);
    const std::string strOut = testing::internal::GetCapturedStdout();
    for (const char* sz : {"[RPS] mem alloc Player: ", "[RPS] mem alloc RecMgr: ", "[RPS] mem alloc PlyMgr: ",
                           "[RPS] mem alloc BakMgr_E: ", "[RPS] RPSInit() Players create ok.\n",
                           "[RPS] RPSInit() SyncGroups create ok.\n"})
        EXPECT_NE(strOut.find(sz), std::string::npos) << sz;
    EXPECT_NE(strOut.find("[RPS] mem alloc Player: " + std::to_string(sizeof(CRpsPlayer)) + ".\n"), std::string::npos);
}

// Refused calls say which call failed and for which player; the command trace switch of
// rpsdbg shows each command handed over and its answer, named by its target.
TEST(RecPlayer, RefusedCallsAndTracedCommandsAreLogged) {
    CService s(30, 1);
    rps_register_commands();
    rps_set_debug(2, 0);
    uint32_t id = 0, id2 = 0;
    ASSERT_EQ(RPPlyOpen(&id), 0);
    testing::internal::CaptureStdout();
    EXPECT_EQ(RPPlyOpen(&id2), RPS_ERR_NO_PLAYER);
    EXPECT_EQ(RPPlyClose(9), RPS_ERR_PLY_ID);
    TPlayParam t = s.Param();
    t.bStartPaused = 1;
    ASSERT_EQ(RPPlyStart(id, &t, nullptr), 0);
    EXPECT_EQ(RPPlyStart(id, &t, nullptr), RPS_ERR_STATE);
    EXPECT_EQ(RPPlyClose(id), RPS_ERR_STATE);
    std::string strOut = testing::internal::GetCapturedStdout();
    const std::string strId = std::to_string(id);
    for (const std::string& line : {std::string("RPPOpn 65535 2010.\n"), std::string("RPPCls[9]\n"),
                                    "RPPSt [" + strId + "]err\n", std::string("RPPCls fl on cling p_m_g_p\n")})
        EXPECT_NE(strOut.find(line), std::string::npos) << line;
    EXPECT_EQ(strOut.find("SendCmd:"), std::string::npos) << "no trace unless asked for";

    testing::internal::CaptureStdout();
    osapi::ShellRunLine("rpsdbg 2, 5");
    EXPECT_EQ(RPPlyResume(id), 0);
    EXPECT_EQ(RPPlyStop(id), 0);
    EXPECT_EQ(RPPlyClose(id), 0);
    rps_set_debug(2, 0);
    strOut = testing::internal::GetCapturedStdout();
    for (const std::string& line :
         {"[RPS PLY " + strId + "] SendCmd:6\n", "[RPS PLY " + strId + "] SendCmd:6, Ack:0\n",
          "[RPS PLY " + strId + "] SendCmd:4, Ack:0\n", std::string("[RPS PLY_MGR] SendCmd:2\n")})
        EXPECT_NE(strOut.find(line), std::string::npos) << line;
}

class RecPlayerRate : public ::testing::TestWithParam<uint32_t> {};

TEST_P(RecPlayerRate, FramesAreSpacedByTheRate) {
    CService s(30, 1);
    uint32_t id = 0;
    ASSERT_EQ(RPPlyOpen(&id), 0);
    TPlayParam t = s.Param(GetParam());
    ASSERT_EQ(RPPlyStart(id, &t, nullptr), 0);
    ASSERT_TRUE(WaitFor([] { return g_nEnds.load() > 0; }, 8000));
    std::lock_guard<std::mutex> lk(g_mtx);
    ASSERT_EQ(g_vecSent.size(), 30u);
    // 29 steps of 40 ms of media time, scaled; the manager's 40 ms period bounds the error.
    double dExpected = 29.0 * double(rps_scale_to_rate(40, GetParam()));
    double dGot = double(g_vecSent.back().qwAtMs - g_vecSent.front().qwAtMs);
    EXPECT_NEAR(dGot, dExpected, 90.0 + dExpected * 0.1) << "rate " << GetParam();
    RPPlyStop(id);
}

INSTANTIATE_TEST_SUITE_P(Rates, RecPlayerRate, ::testing::Values(8u, 16u, 32u));

TEST(RecPlayer, SeekRestartsTheStreamWithAnotherSsrc) {
    CService s(60, 1);
    uint32_t id = 0;
    ASSERT_EQ(RPPlyOpen(&id), 0);
    TPlayParam t = s.Param();
    ASSERT_EQ(RPPlyStart(id, &t, nullptr), 0);
    ASSERT_TRUE(WaitFor(
        [] {
            std::lock_guard<std::mutex> lk(g_mtx);
            return g_vecSent.size() >= 3;
        },
        10000));
    ASSERT_EQ(RPPlySetPos(id, T0 + 1), 0);
    size_t nBefore;
    uint32_t dwSsrcBefore;
    {
        std::lock_guard<std::mutex> lk(g_mtx);
        nBefore = g_vecSent.size();
        dwSsrcBefore = g_vecSent.front().dwSsrc;
    }
    ASSERT_TRUE(WaitFor(
        [&] {
            std::lock_guard<std::mutex> lk(g_mtx);
            return g_vecSent.size() > nBefore;
        },
        10000));
    std::lock_guard<std::mutex> lk(g_mtx);
    // The first frame after the seek is the key frame before T0 + 1 s (frame 20, at 0.8 s).
    EXPECT_EQ(g_vecSent[nBefore].dwSecond, T0);
    EXPECT_EQ(g_vecSent[nBefore].dwMilli, 800u);
    EXPECT_NE(g_vecSent[nBefore].dwSsrc, dwSsrcBefore);
}

// The end of the span is told a pause of 40 ms after the send procedure met the first frame
// beyond it, counted on the cycles' clock. The test runs a player's two procedures as its
// manager does, with cycle times of its own, 10 ms apart.
std::atomic<uint64_t> g_qwCycle{0};
std::vector<uint64_t> g_vecSentAt;  // cycle time of each frame sent
std::vector<uint64_t> g_vecEndAt;   // cycle time of each end told

TEST(RecPlayer, TheEndOfTheSpanIsToldAPauseAfterItsLastFrame) {
    CService s(60, 1);  // seconds T0 (frames 0-24), T0 + 1 (25-49), T0 + 2 (50-59)
    g_vecSentAt.clear();
    g_vecEndAt.clear();
    auto p = std::make_unique<CRpsPlayer>();
    p->dwState = PLY_USED;
    TPlayParam t = s.Param();
    t.dwReqTimeEnd = T0 + 1;
    t.pfSendCB = [](TRpdFrameInfo*, uintptr_t) { g_vecSentAt.push_back(g_qwCycle); };
    t.pfPlayProgCB = [](uint32_t, int32_t, uint32_t dwTime) {
        if (dwTime == 0xFFFFFFFF) g_vecEndAt.push_back(g_qwCycle);
    };
    const std::vector<uint8_t> vecArgs(reinterpret_cast<const uint8_t*>(&t),
                                       reinterpret_cast<const uint8_t*>(&t) + sizeof(t));
    ASSERT_EQ(player_cmd_assign(*p, 3, vecArgs, rps_clock_ms()), 0);
    const uint64_t qwStart = rps_clock_ms();
    for (uint64_t i = 0; i < 400 && g_vecEndAt.empty(); ++i) {
        g_qwCycle = qwStart + i * 10;
        rawdata_read_proc(*p);
        player_play_proc(*p, g_qwCycle);
    }
    player_cmd_assign(*p, 4, {}, g_qwCycle);
    ASSERT_EQ(g_vecSentAt.size(), 50u) << "the frames of the span";
    ASSERT_EQ(g_vecEndAt.size(), 1u);
    EXPECT_EQ(g_vecEndAt[0], g_vecSentAt.back() + 40);
}

}  // namespace

namespace {

uint16_t Direction(uint32_t id, uint32_t dwBackward, uint64_t qwTimeMs) {
    uint8_t ab[12];
    memcpy(ab, &dwBackward, 4);
    memcpy(ab + 4, &qwTimeMs, 8);
    return player_cmd_send(id, PLY_CMD_DIRECTION, ab, sizeof(ab));
}

size_t SentCount() {
    std::lock_guard<std::mutex> lk(g_mtx);
    return g_vecSent.size();
}

// Backward play from a time runs from the key frame before it down to the record's first
// frame and ends there; forward again from a time after the end plays on from its key frame.
TEST(RecPlayer, DirectionChangePlaysBackwardsToTheStartAndForwardAgain) {
    CService s(60, 1);
    uint32_t id = 0;
    ASSERT_EQ(RPPlyOpen(&id), 0);
    EXPECT_EQ(Direction(id, 1, uint64_t(T0) * 1000), RPS_ERR_STATE);
    EXPECT_EQ(player_cmd_send(id, PLY_CMD_DISK), 0xFFFF);
    TPlayParam t = s.Param();
    t.bStartPaused = 1;
    ASSERT_EQ(RPPlyStart(id, &t, nullptr), 0);
    EXPECT_EQ(player_cmd_send(id, PLY_CMD_DISK), 0);
    EXPECT_EQ(Direction(id, 1, uint64_t(T0 + 11) * 1000), RPS_ERR_DIR);
    EXPECT_EQ(Direction(id, 0, uint64_t(T0) * 1000 + 500), 0);  // the same direction: nothing changes
    ASSERT_EQ(Direction(id, 1, uint64_t(T0) * 1000 + 2000), 0);
    ASSERT_EQ(RPPlyResume(id), 0);
    ASSERT_TRUE(WaitFor([] { return g_nEnds.load() == 1; }, 10000)) << SentCount();
    std::vector<TSent> vec;
    {
        std::lock_guard<std::mutex> lk(g_mtx);
        vec.swap(g_vecSent);
    }
    // Frames 40 (the key frame at 1.6 s) down to 0, each once, in falling order.
    ASSERT_EQ(vec.size(), 41u);
    for (size_t i = 0; i < vec.size(); ++i) {
        const uint32_t dwFrame = uint32_t(40 - i);
        EXPECT_EQ(uint64_t(vec[i].dwSecond) * 1000 + vec[i].dwMilli, uint64_t(T0) * 1000 + dwFrame * 40) << i;
    }
    ASSERT_EQ(Direction(id, 0, uint64_t(T0) * 1000 + 1000), 0);
    ASSERT_TRUE(WaitFor([] { return SentCount() >= 3; }, 5000));
    std::lock_guard<std::mutex> lk(g_mtx);
    EXPECT_EQ(g_vecSent[0].dwMilli, 800u);
    EXPECT_EQ(g_vecSent[1].dwMilli, 840u);
    EXPECT_NE(g_vecSent[0].dwSsrc, vec[0].dwSsrc);
}

}  // namespace

namespace {

// The start-up flag of the local player starts the small OS layer, whose shell carries the
// service's commands.
TEST(RecPlayer, StartUpFlagStartsTheOsLayer) {
    if (OsApi_IsInit()) GTEST_SKIP() << "the OS layer was started before";
    RPInitParam ip;
    ip.m_dwInitPlyNum = 1;
    ip.m_dwInitRecNum = 1;
    ip.m_bInitOspSmall = 1;
    ASSERT_EQ(RPSInit(&ip, nullptr), 0);
    EXPECT_TRUE(OsApi_IsInit());
    // The service's commands are in the layer's table.
    testing::internal::CaptureStdout();
    osapi::ShellRunLine("rpshelp");
    EXPECT_NE(testing::internal::GetCapturedStdout().find("help for rpstream"), std::string::npos);
    // The layer goes with the service that started it, and comes again with the next start.
    RPSQuit();
    EXPECT_FALSE(OsApi_IsInit());
    ASSERT_EQ(RPSInit(&ip, nullptr), 0);
    EXPECT_TRUE(OsApi_IsInit());
    testing::internal::CaptureStdout();
    osapi::ShellRunLine("rpshelp");
    EXPECT_NE(testing::internal::GetCapturedStdout().find("help for rpstream"), std::string::npos);
    RPSQuit();
    EXPECT_FALSE(OsApi_IsInit());
}

// The help list of the layer's shell.
std::string ShellHelp() {
    testing::internal::CaptureStdout();
    osapi::ShellRunLine("help");
    return testing::internal::GetCapturedStdout();
}

// With the OS layer started by another module (as the camera SDK does), each start of the
// service and its store leaves their commands in the table once; when that module starts the
// layer again, the next start brings them back.
TEST(RecPlayer, ServiceCommandsStayOnceInALayerStartedElsewhere) {
    if (OsApi_IsInit()) GTEST_SKIP() << "the OS layer was started before";
    ASSERT_EQ(1, OsApi_Init(0, 0));
    for (int i = 0; i < 3; ++i) {
        CService s;
    }
    EXPECT_TRUE(OsApi_IsInit()) << "the layer is not the service's to end";
    std::string strHelp = ShellHelp();
    for (const char* sz : {"Command: rpshelp\n", "Command: rpsply\n", "Command: rpdver\n"})
        EXPECT_EQ(Count(strHelp, sz), 1u) << sz << strHelp;
    OsApi_Quit();
    ASSERT_EQ(1, OsApi_Init(0, 0));
    {
        CService s;
        strHelp = ShellHelp();
        for (const char* sz : {"Command: rpshelp\n", "Command: rpdver\n"}) EXPECT_EQ(Count(strHelp, sz), 1u) << sz;
        testing::internal::CaptureStdout();
        osapi::ShellRunLine("rpshelp");
        EXPECT_NE(testing::internal::GetCapturedStdout().find("help for rpstream"), std::string::npos);
    }
    OsApi_Quit();
}

}  // namespace

namespace {

// Standard output into a pipe while the object lives; Wait reads it until a text came.
class CStdoutPipe {
public:
    CStdoutPipe() {
        fflush(stdout);
        if (pipe(m_anFd) != 0) return;
        fcntl(m_anFd[0], F_SETFL, O_NONBLOCK);
        m_nSaved = dup(1);
        dup2(m_anFd[1], 1);
    }
    ~CStdoutPipe() {
        fflush(stdout);
        dup2(m_nSaved, 1);
        close(m_nSaved);
        close(m_anFd[0]);
        close(m_anFd[1]);
    }
    bool Wait(const std::string& strText, int nMs = 5000) {
        return WaitFor(
            [&] {
                fflush(stdout);
                char ab[4096];
                for (ssize_t n; (n = read(m_anFd[0], ab, sizeof(ab))) > 0;) m_strOut.append(ab, size_t(n));
                return m_strOut.find(strText) != std::string::npos;
            },
            nMs);
    }
    std::string m_strOut;

private:
    int m_anFd[2] = {-1, -1};
    int m_nSaved = -1;
};

// The status prints of the players and the backupers come from their managers' next cycle;
// the reply to the command comes at once.
TEST(RecPlayer, StatusPrintsComeFromTheManagersCycle) {
    CService s(30, 2);
    uint32_t id = 0;
    ASSERT_EQ(RPPlyOpen(&id), 0);
    CStdoutPipe out;
    osapi::ShellRunLine("rpsply");
    const size_t nOn = out.m_strOut.size();
    ASSERT_TRUE(out.Wait("[RPS REC] rpsply() on.\n"));
    ASSERT_TRUE(out.Wait("[RPS PLY_MGR] Total in use: 1\n")) << out.m_strOut.substr(nOn);
    EXPECT_NE(out.m_strOut.find("Player 0: \n"), std::string::npos);
    EXPECT_EQ(out.m_strOut.find("Player 1: \n"), std::string::npos);
    osapi::ShellRunLine("rpsbak");
    ASSERT_TRUE(out.Wait("[RPS REC] rpsbak() on.\n"));
    ASSERT_TRUE(out.Wait("[RPS BAK_MGR] Total in use: 0\n"));
    // The service's own messages start with the local date and time.
    uint32_t id2 = 0;
    ASSERT_EQ(RPPlyOpen(&id2), 0);
    ASSERT_TRUE(out.Wait("Get player 1 success."));
    EXPECT_TRUE(std::regex_search(out.m_strOut,
                                  std::regex(R"(\n\[20\d{6} \d\d:\d\d:\d\d\] \[RPS PLY_MGR\] Get player 1 success\.)")))
        << out.m_strOut;
}

}  // namespace
