// The simulated NVR of a window test as a process of its own: a gtest Environment that
// starts the standalone nvrsim (and, when asked, the tests' FTP server) on free loopback
// ports for the whole test program and ends them by process id; and a fixture with the
// client library logged in to it, its results reaching windows through the result path
// the main window installs.
//
//     int main(int argc, char** argv) {   // or a global AddGlobalTestEnvironment
//         ::testing::AddGlobalTestEnvironment(new corvane_test::CNvrSimEnv({.bFtp = true}));
//     }
//     class MyWindowTest : public corvane_test::CNvrSimClientTest { ... };
#ifndef TESTING_SUPPORT_NVRSIM_ENV_H
#define TESTING_SUPPORT_NVRSIM_ENV_H

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "client/core/nc_msg_handle.h"
#include "client/uikit/tests/uikit_test_support.h"
#include "nvrlink/core/conn/nc_ins_cfg.h"
#include "testing/support/sim_request_log_reader.h"
#include "testing/support/test_support.h"

namespace corvane_test {

struct TNvrSimEnvOptions {
    std::vector<std::string> args;  // further nvrsim options (users, devices, --items ...)
    bool bFtp = false;              // start the FTP server and give its account out
    std::string ftpUser = "nvrtest";
    std::string ftpPassword = "ftp-test-pass";
};

// The options `make run` starts its simulated NVR with (scripts/run_desk): a tracking model
// (type 115) of protocol version 12834, the items file,
// the four cameras (the first with two channels) with their video encoding items, and the
// decoder with four outputs.
std::vector<std::string> DeskNvrSimArgs();

class CNvrSimEnv : public ::testing::Environment {
public:
    explicit CNvrSimEnv(TNvrSimEnvOptions options = {});
    ~CNvrSimEnv() override;
    void SetUp() override;
    void TearDown() override;

    // The environment of this program (the last one made).
    static CNvrSimEnv* Get();

    uint16_t Port() const { return m_wPort; }
    uint16_t ControlPort() const { return m_wControl; }
    uint16_t FtpPort() const { return m_wFtpPort; }
    const TNvrSimEnvOptions& Options() const { return m_options; }
    std::string FtpRoot() const { return m_dir.File("ftproot"); }
    std::string RequestLog() const { return m_dir.File("requests.log"); }
    // Sends one control command and returns the simulator's answer ("" when unreachable).
    std::string Control(const std::string& line);
    std::vector<TLoggedRequest> Requests() const { return ReadSimRequestLog(RequestLog()); }
    // How the FTP server ends the uploads from now on: "452" answers "452 Insufficient storage
    // space." once a STOR's data is in, "reset" resets the control connection there, "slow"
    // takes the data at 16 KiB/s, "" stores.
    void SetStoreFault(const std::string& fault);

    // Starts another nvrsim process with these options on a free port of its own.
    static uint16_t StartSim(CPeerProcess* process, const CTempDir& dir, const std::string& name,
                             std::vector<std::string> args, uint16_t* controlPort = nullptr);

private:
    TNvrSimEnvOptions m_options;
    CTempDir m_dir{"nvrsim_env"};
    CPeerProcess m_sim;
    CPeerProcess m_ftp;
    uint16_t m_wPort = 0;
    uint16_t m_wControl = 0;
    uint16_t m_wFtpPort = 0;
};

// Each test: the client library started once per program, the result path to a headless
// window of the test, and one NVR instance logged in to the environment's nvrsim (user
// "admin", password "admin123", as the simulator's default list has it).
class CNvrSimClientTest : public uikittest::UikitTest {
protected:
    void SetUp() override;
    void TearDown() override;
    CNCInsCfg* Cfg() const;
    // Runs the window messages until the predicate holds, at most timeoutMs.
    static bool PumpUntil(const std::function<bool()>& done, int timeoutMs = 20000);

    uint16_t ins = 0;
    std::unique_ptr<uikittest::TestWnd> wnd;  // receives the library's results
    std::unique_ptr<CNcResultPath> results;
};

}  // namespace corvane_test

#endif
