// A Python test server started on loopback: it writes the port it listens on into a file,
// and is stopped by its process id.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace wininettest {

class CTempDir {
public:
    CTempDir()
    {
        std::string tmpl = (std::filesystem::temp_directory_path() / "wininet_XXXXXX").string();
        if (mkdtemp(tmpl.data())) m_path = tmpl;
    }
    ~CTempDir()
    {
        std::error_code ec;
        if (!m_path.empty()) std::filesystem::remove_all(m_path, ec);
    }
    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
};

class CPythonPeer {
public:
    // Starts the script from this test's source folder with the arguments; the port file is
    // added as the argument at portArg.
    bool Start(const std::string& script, std::vector<std::string> args, size_t portArg)
    {
        const std::string portFile = m_dir.Path() + "/port";
        std::error_code ec;
        std::filesystem::remove(portFile, ec);
        args.insert(args.begin() + static_cast<long>(portArg), portFile);
        std::vector<std::string> all = {"/usr/bin/python3", std::string(CORVANE_WININET_TEST_DIR) + "/" + script};
        all.insert(all.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (auto& a : all) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        const std::string log = m_dir.Path() + "/server.log";
        posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        const int rc = posix_spawn(&m_pid, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        if (rc != 0) {
            m_pid = -1;
            return false;
        }
        for (int i = 0; i < 400; ++i) {
            std::ifstream in(portFile);
            if (in >> m_port) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
        }
        return false;
    }
    ~CPythonPeer() { Kill(SIGKILL); }

    unsigned short Port() const { return static_cast<unsigned short>(m_port); }
    pid_t Pid() const { return m_pid; }
    void Signal(int sig) const
    {
        if (m_pid > 0) kill(m_pid, sig);
    }
    void Kill(int sig)
    {
        if (m_pid <= 0) return;
        kill(m_pid, SIGCONT);
        kill(m_pid, sig);
        waitpid(m_pid, nullptr, 0);
        m_pid = -1;
    }

private:
    CTempDir m_dir;
    pid_t m_pid = -1;
    int m_port = 0;
};

}  // namespace wininettest
