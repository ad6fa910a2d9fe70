// Starts testing/camsim on loopback for one test and ends it by its process id.
#ifndef CAMSDK_TESTS_CAMSIM_PROCESS_H
#define CAMSDK_TESTS_CAMSIM_PROCESS_H

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

extern char** environ;

class CCamSimProcess {
public:
    // The camera simulator, or another program that prints "PORT <n>" first (an interpreter
    // and its script).
    explicit CCamSimProcess(std::vector<std::string> args, const char* interpreter = "python3",
                            const char* script = CAMSIM_PATH) {
        int fds[2];
        if (pipe(fds) != 0) return;
        std::vector<std::string> argv{interpreter, script};
        argv.insert(argv.end(), args.begin(), args.end());
        std::vector<char*> cargv;
        for (std::string& a : argv) cargv.push_back(a.data());
        cargv.push_back(nullptr);
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        // The child's standard output becomes the write end of the pipe, from which the "PORT"
        // line is read below.
        posix_spawn_file_actions_adddup2(&fa, fds[1], 1);
        posix_spawn_file_actions_addclose(&fa, fds[0]);
        if (posix_spawnp(&m_pid, interpreter, &fa, nullptr, cargv.data(), environ) != 0) m_pid = -1;
        posix_spawn_file_actions_destroy(&fa);
        // With the parent's write end closed, a child that exits early gives end of file on the
        // read instead of holding the loop until the 10-second poll runs out.
        close(fds[1]);
        std::string line;
        char ch;
        pollfd p{fds[0], POLLIN, 0};
        while (m_pid > 0 && poll(&p, 1, 10000) > 0 && read(fds[0], &ch, 1) == 1 && ch != '\n') line += ch;
        close(fds[0]);
        // "PORT 8080" gives 8080, the digits starting at offset 5. Any other first line leaves the
        // port 0, which callers test for as a failed start.
        if (line.rfind("PORT ", 0) == 0) m_port = uint16_t(atoi(line.c_str() + 5));
    }
    ~CCamSimProcess() { Stop(); }
    CCamSimProcess(const CCamSimProcess&) = delete;
    CCamSimProcess& operator=(const CCamSimProcess&) = delete;

    uint16_t Port() const { return m_port; }
    void Stop() {
        // The pid is -1 after a failed start or an earlier Stop. The return matters: kill with -1
        // would signal every process this user may signal.
        if (m_pid <= 0) return;
        kill(m_pid, SIGTERM);
        int st;
        // Reaps the child, so that no zombie stays behind.
        waitpid(m_pid, &st, 0);
        m_pid = -1;
    }

private:
    pid_t m_pid = -1;
    uint16_t m_port = 0;
};

#endif
