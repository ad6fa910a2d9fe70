// Standalone simulators as processes: two of them with item files of their own each answer
// their own values; the control channel's faults, items and notifications reach the client
// library; the request log holds every request with its body.

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "nvrlink/core/tests/sim_fixture.h"
#include "nvrlink/dispatch/disp_factory.h"
#include "nvrlink/dispatch/disp_names.h"
#include "nvrlink/core/nclib_wm.h"
#include "testing/support/clip_support.h"
#include "testing/support/nclib_timings_scope.h"
#include "testing/support/sim_control_client.h"
#include "testing/support/sim_request_log_reader.h"

namespace {

using Bytes = std::vector<uint8_t>;

std::string Control(uint16_t port, const std::string& line) { return corvane_test::SimControl(port, line); }

// One simulator process and one client instance logged in to it.
struct TSimProcess {
    corvane_test::CPeerProcess process;
    uint16_t port = 0, control = 0;
    uint16_t ins = 0;
    size_t at = 0;
    std::string log;
    INVRDisp* nvr = nullptr;
};

class SimProcessTest : public ::testing::Test {
protected:
    void SetUp() override {
        NcDispInstall();
        std::filesystem::create_directories(m_dir.Path());
        NcLibMsgSink = &WmLog::Sink;
    }
    void TearDown() override {
        for (TSimProcess* p : {&m_a, &m_b}) {
            if (!p->ins) continue;
            NcLibDisconnectNvr(p->ins);
            NcLibReleaseInstance(p->ins);
        }
    }
    // Starts nvrsim with these items (and options); logs a client instance in to it.
    void Start(TSimProcess* p, const std::string& name, const std::string& items,
               const std::vector<std::string>& more = {}) {
        std::ofstream(m_dir.File(name + ".items")) << items;
        p->port = corvane_test::FreeTcpPort();
        p->control = corvane_test::FreeTcpPort();
        p->log = m_dir.File(name + ".requests");
        const std::string program = std::string(getenv("CORVANE_BINARY_DIR")) + "/bin/nvrsim";
        std::vector<std::string> args = {
            program, "--port",  std::to_string(p->port),    "--control", std::to_string(p->control), "--request-log",
            p->log,  "--items", m_dir.File(name + ".items")};
        args.insert(args.end(), more.begin(), more.end());
        ASSERT_TRUE(p->process.Start(args, m_dir.File(name + ".log")));
        ASSERT_TRUE(corvane_test::WaitPortAccepts(p->port));
        ASSERT_TRUE(corvane_test::WaitPortAccepts(p->control));
        p->ins = g_cNcLibApp.NewNvrInstance();
        ASSERT_NE(p->ins, NCLIB_INVALID_INS);
        p->at = WmLog::Get().Size();
        ASSERT_TRUE(ClientConnect(p->ins, p->port, &p->at));
        ASSERT_EQ(ClientLogin(p->ins, "admin", "admin123", &p->at).result, 0);
        ASSERT_EQ(ClientSync(p->ins, &p->at).back(), 22u);
        p->nvr = NcLibGetInsCfg(p->ins)->m_pcManager->GetNVRDisp();
        ASSERT_NE(p->nvr, nullptr);
    }
    static Bytes Item13(TSimProcess& p, int* rc) {
        Bytes item(16, 0);
        *rc = p.nvr->GetSystemParam(13, item.data(), 16);
        return item;
    }

    corvane_test::CTempDir m_dir{"nvrsim_proc"};
    TSimProcess m_a, m_b;
};

TEST_F(SimProcessTest, EachProcessAnswersItsOwnItemsAndTheControlChannelSteersIt) {
    ASSERT_NO_FATAL_FAILURE(Start(&m_a, "north", "[items]\n13=" + std::string(32, 'a') + "\n"));
    ASSERT_NO_FATAL_FAILURE(Start(&m_b, "south", "13=" + std::string(32, 'b') + "\n"));
    int rc = -1;
    EXPECT_EQ(Item13(m_a, &rc), Bytes(16, 0xaa));
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(Item13(m_b, &rc), Bytes(16, 0xbb));
    EXPECT_EQ(rc, 0);

    // A refusal set through the control channel comes back as the NVR's code, once.
    EXPECT_EQ(Control(m_a.control, "fault 14300 nack 7 1"), "ok");
    // A fault whose request never comes is set, but never applied.
    EXPECT_EQ(Control(m_a.control, "fault 14998 silent"), "ok");
    Item13(m_a, &rc);
    EXPECT_EQ(rc, 7);
    Item13(m_a, &rc);
    EXPECT_EQ(rc, 0);
    Item13(m_b, &rc);  // the other NVR is not touched
    EXPECT_EQ(rc, 0);
    // A reply garbled or cut short reaches the client once as such (it does not take it for
    // the item), then whole again.
    EXPECT_EQ(Control(m_a.control, "fault 14301 garble 1"), "ok");
    EXPECT_NE(Item13(m_a, &rc), Bytes(16, 0xaa));
    EXPECT_EQ(Control(m_a.control, "fault 14301 short 1"), "ok");
    EXPECT_NE(Item13(m_a, &rc), Bytes(16, 0xaa));
    EXPECT_EQ(Item13(m_a, &rc), Bytes(16, 0xaa));
    EXPECT_EQ(rc, 0);
    // Set on the request event they act on its answer, and are used up by it.
    for (const char* kind : {"garble 1", "short 1"}) {
        EXPECT_EQ(Control(m_a.control, std::string("fault 14300 ") + kind), "ok");
        EXPECT_NE(Item13(m_a, &rc), Bytes(16, 0xaa)) << kind;
    }
    EXPECT_EQ(Control(m_a.control, "fault 14300 delay 200 1"), "ok");
    EXPECT_EQ(Item13(m_a, &rc), Bytes(16, 0xaa));
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(Control(m_a.control, "fault-count"), "ok nack 1 silent 0 delay 1 drop 0 short 2 garble 2");
    EXPECT_EQ(Item13(m_a, &rc), Bytes(16, 0xaa));
    // The counts are of the faults that met their request or reply, kept over a reset.
    const char* applied = "ok nack 1 silent 0 delay 1 drop 0 short 2 garble 2";
    EXPECT_EQ(Control(m_a.control, "fault-count"), applied);
    EXPECT_EQ(Control(m_b.control, "fault-count"), "ok nack 0 silent 0 delay 0 drop 0 short 0 garble 0");

    // An item set through the channel is answered until a reset puts the file's back.
    EXPECT_EQ(Control(m_a.control, "item 13 " + std::string(32, 'c')), "ok");
    EXPECT_EQ(Item13(m_a, &rc), Bytes(16, 0xcc));
    EXPECT_EQ(Control(m_a.control, "notify 14001 -"), "ok 1");
    EXPECT_EQ(Control(m_a.control, "reset"), "ok");
    // The reset drops the session; its socket may close a moment after the answer.
    EXPECT_TRUE(corvane_test::WaitUntil([&] { return Control(m_a.control, "notify 14001 -") == "ok 0"; }, 5000, 20));
    EXPECT_EQ(Control(m_a.control, "fault-count"), applied);

    // Every request is in the log with its caller value and body.
    const auto asked = corvane_test::SimRequestsOf(m_a.log, 14300);
    ASSERT_EQ(asked.size(), 11u);
    for (const auto& r : asked) EXPECT_EQ(r.body, Bytes{13});
    EXPECT_EQ(corvane_test::SimRequestsOf(m_b.log, 14300).size(), 2u);
    EXPECT_EQ(Control(m_a.control, "frobnicate"), "error unknown command 'frobnicate'");
}

// An NVR with a clip names its record port in item 13; a reset of the items keeps it there,
// so that a client that logs in again still finds the port.
TEST_F(SimProcessTest, TheRecordPortOutlastsAReset) {
    const std::string clip = m_dir.File("clip.h264");
    ASSERT_TRUE(codectest::MakeH264Clip(clip, 25, 160, 120, 25, 0));
    ASSERT_NO_FATAL_FAILURE(
        Start(&m_a, "north", "[items]\n13=" + std::string(32, '0') + "\n", {"--clip", clip, "160x120"}));
    int rc = -1;
    const Bytes before = Item13(m_a, &rc);
    ASSERT_EQ(rc, 0);
    ASSERT_NE(before[12] | before[13] << 8, 0) << "no record port";
    EXPECT_EQ(Control(m_a.control, "reset"), "ok");
    ASSERT_TRUE(corvane_test::WaitUntil([&] { return Control(m_a.control, "notify 14001 -") == "ok 0"; }, 5000, 20));
    NcLibDisconnectNvr(m_a.ins);
    m_a.at = WmLog::Get().Size();
    ASSERT_TRUE(ClientConnect(m_a.ins, m_a.port, &m_a.at));
    ASSERT_EQ(ClientLogin(m_a.ins, "admin", "admin123", &m_a.at).result, 0);
    ASSERT_EQ(ClientSync(m_a.ins, &m_a.at).back(), 22u);
    m_a.nvr = NcLibGetInsCfg(m_a.ins)->m_pcManager->GetNVRDisp();
    EXPECT_EQ(Item13(m_a, &rc), before);
    EXPECT_EQ(rc, 0);
}

// The status the command line gives is the NVR's after a reset too: its software version
// stays the text given, never the fixed answer's counting bytes.
TEST_F(SimProcessTest, TheStatusOfTheCommandLineOutlastsAReset) {
    ASSERT_NO_FATAL_FAILURE(Start(&m_a, "north", "[items]\n", {"--status", "12:35:48:V3.2.1"}));
    const auto version = [&] {
        uint8_t status[42] = {};
        if (m_a.nvr->GetNvrStatus(status) != 0) return std::string("no status");
        return std::string(reinterpret_cast<const char*>(status + 6),
                           strnlen(reinterpret_cast<const char*>(status + 6), 16));
    };
    EXPECT_EQ(version(), "V3.2.1");
    EXPECT_EQ(Control(m_a.control, "status off"), "ok");
    EXPECT_NE(version(), "V3.2.1");
    EXPECT_EQ(Control(m_a.control, "reset"), "ok");
    ASSERT_TRUE(corvane_test::WaitUntil([&] { return Control(m_a.control, "notify 14001 -") == "ok 0"; }, 5000, 20));
    NcLibDisconnectNvr(m_a.ins);
    m_a.at = WmLog::Get().Size();
    ASSERT_TRUE(ClientConnect(m_a.ins, m_a.port, &m_a.at));
    ASSERT_EQ(ClientLogin(m_a.ins, "admin", "admin123", &m_a.at).result, 0);
    ASSERT_EQ(ClientSync(m_a.ins, &m_a.at).back(), 22u);
    m_a.nvr = NcLibGetInsCfg(m_a.ins)->m_pcManager->GetNVRDisp();
    EXPECT_EQ(version(), "V3.2.1");
}

// A synchronous request the NVR leaves unanswered fails after the wait. Neither a request nor
// its reply names the other, so the next reply of that kind is taken for the late answer of
// the request that gave up, and the next request fails too; but from the one after it every
// request is answered again (before, each failed request made the next one fail in turn).
TEST_F(SimProcessTest, ARequestLeftUnansweredCostsAtMostTheNext) {
    ASSERT_NO_FATAL_FAILURE(Start(&m_a, "north", "[items]\n13=" + std::string(32, 'a') + "\n"));
    corvane_test::CNcLibTimingsScope quick([](TNcLibTimings& t) {
        t.dwWaitStepMs = 100;
        t.dwWaitSteps = 10;
    });
    int rc = -1;
    EXPECT_EQ(Control(m_a.control, "fault 14300 silent 1"), "ok");
    Item13(m_a, &rc);
    EXPECT_NE(rc, 0);
    Item13(m_a, &rc);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(Item13(m_a, &rc), Bytes(16, 0xaa)) << "request " << i + 2 << " after the unanswered one";
        EXPECT_EQ(rc, 0);
    }
    EXPECT_EQ(corvane_test::SimRequestsOf(m_a.log, 14300).size(), 5u) << "requests that reached the NVR";
}

// The front-end devices' parameter blocks: seeded from each device's own record, kept per
// device and type, read back as written.
TEST_F(SimProcessTest, DeviceBlocksAreSeededFromTheDeviceAndKeptPerDevice) {
    ASSERT_NO_FATAL_FAILURE(Start(&m_a, "north", ""));
    IPUDisp* pu = NcLibGetInsCfg(m_a.ins)->m_pcManager->GetPUDisp();
    ASSERT_NE(pu, nullptr);
    auto addr = [](uint8_t dev) { return Bytes{dev, 2, 0, 0, 1, 0, 0, 0}; };
    Bytes base(119, 0), net(971, 0);
    ASSERT_EQ(pu->GetDvsConfiguration(addr(1).data(), 0, base.data(), 119), 0);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&base[9])), "cam-1");
    ASSERT_EQ(pu->GetDvsConfiguration(addr(2).data(), 2, net.data(), 971), 0);
    // Device 2 at 10.0.0.2: its address, mask, registration and gateway addresses.
    EXPECT_EQ(Bytes(net.begin(), net.begin() + 8), (Bytes{10, 0, 0, 2, 255, 255, 255, 0}));
    EXPECT_EQ(Bytes(net.begin() + 120, net.begin() + 124), (Bytes{10, 0, 0, 200}));
    EXPECT_EQ(Bytes(net.begin() + 541, net.begin() + 545), (Bytes{10, 0, 0, 254}));

    Bytes renamed = base;
    std::memcpy(&renamed[9], "gate\0", 5);
    ASSERT_EQ(pu->SetDvsConfiguration(addr(1).data(), 0, 119, renamed.data()), 0);
    Bytes again(119, 0), other(119, 0);
    ASSERT_EQ(pu->GetDvsConfiguration(addr(1).data(), 0, again.data(), 119), 0);
    EXPECT_EQ(again, renamed);
    ASSERT_EQ(pu->GetDvsConfiguration(addr(2).data(), 0, other.data(), 119), 0);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&other[9])), "cam-2");
}

// With the folder of its FTP server given, the NVR backs its databases up there from the start,
// as an NVR does: the backup request writes the files its FTP server then serves, a restore of
// them is taken, the delete command removes them and a restore of files it no longer has is
// refused. A reset keeps the backups on.
TEST_F(SimProcessTest, TheFtpFolderGivenTheNvrWritesItsBackupThereAndTakesItBack) {
    const std::string root = m_dir.File("ftproot");
    ASSERT_NO_FATAL_FAILURE(Start(&m_a, "north", "", {"--ftp-root", root}));
    Bytes request(258, 0);
    request[0] = 0x1f;
    std::memcpy(&request[1], "/ramdisk/", 9);
    request[257] = 1;
    const char* files[] = {"Nvr.bak", "NvrAlarm.bak", "NvrAnr.bak", "NvrTag.bak", "Dvs.bak"};
    auto contents = [&](const char* f) {
        std::ifstream in(root + "/ramdisk/" + f, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    auto answer = [&](uint16_t msg) {
        TWm w{};
        EXPECT_TRUE(WmLog::Get().Wait(m_a.ins, msg, &w, &m_a.at)) << msg;
        return w.result;
    };

    const uint8_t status[2] = {0, 0};
    ASSERT_EQ(m_a.nvr->GetPtmountDbPath(status, sizeof status, 2), 0);
    EXPECT_EQ(answer(WM_NCLIB_GET_PTMOUNT_DBPATH_RES), 0);
    ASSERT_EQ(m_a.nvr->DownloadDb(request.data(), uint32_t(request.size())), 0);
    EXPECT_EQ(answer(WM_NCLIB_DOWNLOAD_NVR_DB_RES), 0);
    for (const char* f : files) EXPECT_EQ(contents(f).rfind(std::string("database ") + f + " backup ", 0), 0u) << f;
    EXPECT_FALSE(std::filesystem::exists(root + "/ramdisk/NvrGb.bak"));

    request.pop_back();
    ASSERT_EQ(m_a.nvr->UploadDb(request.data(), uint32_t(request.size())), 0);
    EXPECT_EQ(answer(WM_NCLIB_UPLOAD_NVR_DB_RES), 0) << "the NVR refused its own backup";
    ASSERT_EQ(m_a.nvr->DelAllBakDb(), 0);
    EXPECT_TRUE(corvane_test::WaitUntil([&] { return !std::filesystem::exists(root + "/ramdisk/Nvr.bak"); }, 20000));
    ASSERT_EQ(m_a.nvr->UploadDb(request.data(), uint32_t(request.size())), 0);
    EXPECT_EQ(answer(WM_NCLIB_UPLOAD_NVR_DB_RES), 51) << "a restore of files the NVR lacks was taken";

    // After a reset the NVR still keeps its backups in the folder.
    EXPECT_EQ(Control(m_a.control, "reset"), "ok");
    NcLibDisconnectNvr(m_a.ins);
    NcLibReleaseInstance(m_a.ins);
    m_a.ins = g_cNcLibApp.NewNvrInstance();
    ASSERT_NE(m_a.ins, NCLIB_INVALID_INS);
    m_a.at = WmLog::Get().Size();
    ASSERT_TRUE(corvane_test::WaitUntil([&] { return ClientConnect(m_a.ins, m_a.port, &m_a.at); }, 20000, 200));
    ASSERT_EQ(ClientLogin(m_a.ins, "admin", "admin123", &m_a.at).result, 0);
    ASSERT_EQ(ClientSync(m_a.ins, &m_a.at).back(), 22u);
    m_a.nvr = NcLibGetInsCfg(m_a.ins)->m_pcManager->GetNVRDisp();
    request[0] = 0x02;
    request.push_back(1);
    ASSERT_EQ(m_a.nvr->DownloadDb(request.data(), uint32_t(request.size())), 0);
    EXPECT_EQ(answer(WM_NCLIB_DOWNLOAD_NVR_DB_RES), 0);
    EXPECT_EQ(contents("NvrAlarm.bak").rfind("database NvrAlarm.bak backup ", 0), 0u);
    EXPECT_FALSE(std::filesystem::exists(root + "/ramdisk/Nvr.bak"));
}

}  // namespace

// A synopsis folder for a share the NVR does not have stops the simulator at its start, with
// the reason.
TEST(SimProcess, ASynopsisTaskWithoutShareEndsTheSimulatorWithItsReason) {
    corvane_test::CTempDir dir("nvrsim_summary_task");
    std::filesystem::create_directories(dir / "task");
    const std::string program = std::string(getenv("CORVANE_BINARY_DIR")) + "/bin/nvrsim";
    EXPECT_EQ(corvane_test::RunProgram({program, "--port", std::to_string(corvane_test::FreeTcpPort()),
                                        "--summary-task", (dir / "task").string()},
                                       dir.File("sim.log")),
              1);
    std::ifstream in(dir.File("sim.log"));
    const std::string log((std::istreambuf_iterator<char>(in)), {});
    EXPECT_NE(log.find("option '--summary-task' needs '--share'"), std::string::npos) << log;
}
