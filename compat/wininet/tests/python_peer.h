// A Python test server started on loopback: it writes the port it listens on into a file,
// and is ended by its process id.
#pragma once

#include <signal.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "testing/support/test_support.h"

namespace wininettest {

using corvane_test::CTempDir;

class CPythonPeer {
public:
    // Starts the script from this test's source folder with the arguments; the port file is
    // added as the argument at portArg.
    bool Start(const std::string& script, std::vector<std::string> args, size_t portArg) {
        const std::string portFile = m_dir.File("port");
        std::error_code ec;
        std::filesystem::remove(portFile, ec);
        args.insert(args.begin() + static_cast<long>(portArg), portFile);
        std::vector<std::string> argv = {"/usr/bin/python3", std::string(CORVANE_WININET_TEST_DIR) + "/" + script};
        argv.insert(argv.end(), args.begin(), args.end());
        m_process = std::make_unique<corvane_test::CPeerProcess>();
        if (!m_process->Start(argv, m_dir.File("server.log"))) return false;
        return corvane_test::WaitUntil([&] {
            std::ifstream in(portFile);
            return static_cast<bool>(in >> m_port);
        });
    }

    unsigned short Port() const { return static_cast<unsigned short>(m_port); }
    void Signal(int sig) const {
        if (m_process && m_process->Pid() > 0) kill(m_process->Pid(), sig);
    }
    // Ends the server at once (a stopped one is let go on first), then reaps it.
    void Kill() {
        if (!m_process) return;
        Signal(SIGCONT);
        Signal(SIGKILL);
        m_process->Stop();
        m_process.reset();
    }
    ~CPythonPeer() { Kill(); }

private:
    CTempDir m_dir{"wininet"};
    std::unique_ptr<corvane_test::CPeerProcess> m_process;
    int m_port = 0;
};

}  // namespace wininettest
