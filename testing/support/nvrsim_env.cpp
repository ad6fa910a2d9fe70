/*
 * Runs one simulated NVR for the test program and gives each client test a logged-in connection to
 * it. The environment starts an optional FTP server, then the simulator, whose arguments carry the
 * FTP port. The test fixture finds the environment through a file-level pointer, sets the client
 * library up once per process, then connects, logs in and synchronises while it pumps window
 * messages. Its TearDown drops the connection and the window, but the library stays up for the
 * next test.
 */
#include "testing/support/nvrsim_env.h"

#include <arpa/inet.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "client/core/nc_msg_handle.h"
#include "compat/uitk/uitk_automation.h"
#include "nvrlink/core/dispatch/manager_disp.h"
#include "nvrlink/core/debug/nclib_log.h"
#include "nvrlink/core/msg/nclib_defs.h"
#include "nvrlink/core/nclib_app.h"
#include "nvrlink/dispatch/disp_factory.h"
#include "nvrlink/dispatch/disp_names.h"
#include "platform/osp/osp.h"
#include "testing/support/sim_control_client.h"

namespace corvane_test {

namespace {

// Not owned: the constructor sets it, so the environment built last is the one Get returns.
CNvrSimEnv* g_env = nullptr;
// Set once NcLibInit has succeeded; later tests in the process then skip the whole block.
bool g_libStarted = false;

// Starts of a simulator on newly chosen ports, and what it prints once it listens on them.
constexpr int kSimStartTries = 3;
// Must match what the simulator prints. With another text StartSim would wait out 30 seconds in
// each of its three tries and return 0.
constexpr char kSimListening[] = "nvrsim listening on";

// CORVANE_BINARY_DIR has to be set, as a std::string cannot be built from a null pointer.
std::string SimProgram() { return std::string(getenv("CORVANE_BINARY_DIR")) + "/bin/nvrsim"; }

const char kResultSkin[] = "<Window size=\"120,80\"><VerticalLayout name=\"body\"/></Window>";

}  // namespace

std::vector<std::string> DeskNvrSimArgs() {
    // Listing the tests runs no simulator and may come without the test's environment.
    const char* source = getenv("CORVANE_SOURCE_DIR");
    return {"--items",        std::string(source ? source : ".") + "/testing/nvrsim/items/desk.ini",
            "--type-code",    "115",
            "--nvr-version",  "12834",
            "--device",       "1:Entrance:online:127.0.0.1:2",
            "--device",       "2:Lobby:online:127.0.0.1:1",
            "--device",       "3:Parking:online:127.0.0.1:1",
            "--device",       "4:Stairs:online:127.0.0.1:1",
            "--decoder",      "200:Wall:online:127.0.0.1:4",
            "--video-blocks", "1",
            "--video-blocks", "2",
            "--video-blocks", "3",
            "--video-blocks", "4"};
}

CNvrSimEnv::CNvrSimEnv(TNvrSimEnvOptions options) : m_options(std::move(options)) { g_env = this; }

// An older environment that goes after a newer one was built leaves the newer one's pointer alone.
CNvrSimEnv::~CNvrSimEnv() {
    if (g_env == this) g_env = nullptr;
}

CNvrSimEnv* CNvrSimEnv::Get() { return g_env; }

// Returns the port, or 0 on failure. A null controlPort starts the simulator without a control
// port; otherwise every attempt overwrites it, so its value counts only when the result is not 0.
// The name picks the log file, so simulators sharing a folder need different names.
uint16_t CNvrSimEnv::StartSim(CPeerProcess* process, const CTempDir& dir, const std::string& name,
                              std::vector<std::string> args, uint16_t* controlPort) {
    // A port found free may be taken by another program before the simulator binds it; the
    // ports are the simulator's once it says that it listens on both, and it is started
    // again on new ones when it could not.
    const std::string log = dir.File(name + ".log");
    // The log grows while the simulator runs, so it is read from the start at each check; a
    // missing file reads as empty.
    auto listens = [&] {
        std::ifstream in(log);
        std::stringstream text;
        text << in.rdbuf();
        return text.str().find(kSimListening) != std::string::npos;
    };
    for (int attempt = 0; attempt < kSimStartTries; ++attempt) {
        const uint16_t port = FreeTcpPort();
        std::vector<std::string> argv = {SimProgram(), "--port", std::to_string(port)};
        if (controlPort) {
            *controlPort = FreeTcpPort();
            argv.insert(argv.end(), {"--control", std::to_string(*controlPort)});
        }
        argv.insert(argv.end(), args.begin(), args.end());
        if (!process->Start(argv, log)) return 0;
        // Watching the process as well ends the wait early when it exits over a taken port. Both
        // conditions are tested again below because the wait can end for either one or by time.
        WaitUntil([&] { return listens() || !process->Running(); }, 30000, 20);
        if (process->Running() && listens()) return port;
        process->Stop();
    }
    return 0;
}

void CNvrSimEnv::SetUp() {
    std::filesystem::create_directories(m_dir.Path());
    std::vector<std::string> args = {"--request-log", RequestLog()};
    if (m_options.bFtp) {
        std::filesystem::create_directories(FtpRoot());
        const std::string portFile = m_dir.File("ftp.port");
        const std::string script = std::string(getenv("CORVANE_SOURCE_DIR")) + "/compat/wininet/tests/ftp_server.py";
        ASSERT_TRUE(m_ftp.Start({"/usr/bin/python3", script, FtpRoot(), m_options.ftpUser, m_options.ftpPassword,
                                 portFile, "--store-fault-file", m_dir.File("store.fault")},
                                m_dir.File("ftp.log")));
        int port = 0;
        // The script chooses its own port and writes it to this file; until a number can be read
        // the condition stays false.
        ASSERT_TRUE(WaitUntil([&] {
            std::ifstream in(portFile);
            return static_cast<bool>(in >> port);
        }));
        m_wFtpPort = static_cast<uint16_t>(port);
        args.push_back("--ftp");
        args.push_back("127.0.0.1:" + std::to_string(port) + ":" + m_options.ftpUser + ":" + m_options.ftpPassword);
    }
    args.insert(args.end(), m_options.args.begin(), m_options.args.end());
    m_wPort = StartSim(&m_sim, m_dir, "nvrsim", args, &m_wControl);
    ASSERT_NE(m_wPort, 0) << "nvrsim did not start; see " << m_dir.File("nvrsim.log");
}

void CNvrSimEnv::TearDown() {
    m_sim.Stop();
    m_ftp.Stop();
}

std::string CNvrSimEnv::Control(const std::string& line) { return SimControl(m_wControl, line); }

// An empty text clears the fault, and clearing one that was not set is no error. The path is the
// one SetUp hands to the FTP script.
void CNvrSimEnv::SetStoreFault(const std::string& fault) {
    const std::string file = m_dir.File("store.fault");
    if (fault.empty()) {
        std::filesystem::remove(file);
        return;
    }
    // The temporary stream closes at the end of this statement, so the text is complete before the
    // rename puts it in place and a reader does not meet half of it.
    std::ofstream(file + ".tmp") << fault;
    std::filesystem::rename(file + ".tmp", file);
}

void CNvrSimClientTest::SetUp() {
    UikitTest::SetUp();
    ASSERT_NE(CNvrSimEnv::Get(), nullptr) << "the test program registers a CNvrSimEnv";
    if (!g_libStarted) {
        NcLibSetLogDir(getenv("CORVANE_TEST_LOG_DIR"));
        OspInit(0, 0, nullptr, 512, 1024);
        g_byNcLogLevel = NCLOG_WARNING;
        g_dwNcLibPrintMask = 0;
        NcDispInstall();
        ASSERT_EQ(NcLibInit(21000), 0);
        g_libStarted = true;
    }
    wnd = std::make_unique<uikittest::TestWnd>(kResultSkin);
    ASSERT_TRUE(wnd->Open());
    results = std::make_unique<CNcResultPath>(wnd->GetHWND());
    ASSERT_TRUE(results->IsValid());
    ins = g_cNcLibApp.NewNvrInstance();
    ASSERT_NE(ins, NCLIB_INVALID_INS);
    // The main window hears the connection's results through the manager dispatcher.
    Cfg()->m_pcManager->SetWnd(reinterpret_cast<uintptr_t>(wnd->GetHWND()));
    // The window was given to the manager before this call, so a quick connect notice is not lost.
    ASSERT_NE(NcLibConnectNvr(htonl(INADDR_LOOPBACK), ins, CNvrSimEnv::Get()->Port(), 1, nullptr), 0);
    // The connect notice reaches the main window, here the test's window.
    const UINT connected = WM_NCLIB_CONNECTNVR_NTY;
    ASSERT_TRUE(
        PumpUntil([&] { return std::find(wnd->custom.begin(), wnd->custom.end(), connected) != wnd->custom.end(); }));
    TNcLoginInfo login{};
    strcpy(login.achUserName, "admin");
    strcpy(login.achPassword, "admin123");
    ASSERT_EQ(NcLibTryNat(ins, login), 0);
    // The state may already be past login when it is looked at, so this is not a test for
    // equality.
    ASSERT_TRUE(PumpUntil([&] { return Cfg()->GetState() >= NCSTATE_LOGIN; }));
    // Success is 1 here, while NcLibTryNat above returns 0 for it.
    ASSERT_EQ(NcLibSyncLibData(ins), 1);
    ASSERT_TRUE(PumpUntil([&] { return Cfg()->GetState() == NCSTATE_NORMAL; }));
}

// googletest calls this after a failed SetUp too, so the instance, its configuration and the
// window may each be absent.
void CNvrSimClientTest::TearDown() {
    if (ins) {
        // The manager lets go of the window while its handle is still valid.
        if (Cfg() && wnd) Cfg()->m_pcManager->UnSetWnd(reinterpret_cast<uintptr_t>(wnd->GetHWND()));
        NcLibDisconnectNvr(ins);
        NcLibReleaseInstance(ins);
    }
    // The result path was built on the window's handle and goes before the window.
    results.reset();
    wnd.reset();
    // The library task handles the node's disconnect after the call returns.
    PumpUntil([] { return false; }, 150);
    // The condition of the pump above is never true, so it runs for its full 150 ms before the
    // base class is torn down.
    UikitTest::TearDown();
}

CNCInsCfg* CNvrSimClientTest::Cfg() const { return NcLibGetInsCfg(ins); }

// Messages are handled before the condition is checked, on the calling thread; a plain wait would
// leave the window's notices undelivered. False means the time ran out.
bool CNvrSimClientTest::PumpUntil(const std::function<bool()>& done, int timeoutMs) {
    return WaitUntil(
        [&] {
            corvane::uitk::PumpMessages();
            return done();
        },
        timeoutMs);
}

}  // namespace corvane_test
