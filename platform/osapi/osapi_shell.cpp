// The telnet debug shell of the small OS layer: one client at a time logs in with the
// configured account and calls registered debug commands by name with numeric arguments.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/osapi/osapi.h"
#include "platform/osapi/osapi_internal.h"

namespace osapi {

bool FindCommand(const std::string& name, TOsApiCmdFunc* fn);

namespace {

struct TShell {
    std::mutex lock;  // prompt, account, client
    std::string prompt = "osapi";
    std::string user, password;
    int listenFd = -1;
    int wakeFd = -1;
    std::atomic<int> clientFd{-1};
    std::atomic<uint16_t> port{0};
    std::thread task;
    // 1 user name, 2 password, 3 logged in; read by every thread that prints to the shell.
    std::atomic<int> state{1};
    bool userOk = false;
} g_sh;

std::mutex g_sendLock;

void SendText(const std::string& s) {
    int c = g_sh.clientFd.load();
    if (c < 0) return;
    std::lock_guard<std::mutex> lk(g_sendLock);
    (void)send(c, s.data(), s.size(), MSG_NOSIGNAL);
}

void Prompt() {
    if (g_sh.state == 1)
        SendText("Username:");
    else if (g_sh.state == 2)
        SendText("Password:");
    else {
        std::lock_guard<std::mutex> lk(g_sh.lock);
        SendText(g_sh.prompt + "->");
    }
}

int OpenListener(uint16_t want, uint16_t* got) {
    auto tryPort = [](uint16_t p) -> int {
        int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0) return -1;
        int one = 1;
        setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(p);
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(fd, 1) != 0) {
            close(fd);
            return -1;
        }
        return fd;
    };
    if (want != 0) {
        int fd = tryPort(want);
        if (fd >= 0) {
            *got = want;
            return fd;
        }
    }
    for (uint16_t p = 2500; p <= 7999; ++p) {
        int fd = tryPort(p);
        if (fd >= 0) {
            *got = p;
            return fd;
        }
    }
    return -1;
}

void HandleLine(const std::string& line) {
    if (g_sh.state == 1) {
        std::lock_guard<std::mutex> lk(g_sh.lock);
        g_sh.userOk = line == g_sh.user;
        g_sh.state = 2;
        return;
    }
    if (g_sh.state == 2) {
        std::lock_guard<std::mutex> lk(g_sh.lock);
        g_sh.state = (g_sh.userOk && !g_sh.password.empty() && line == g_sh.password) ? 3 : 1;
        g_sh.userOk = false;
        return;
    }
    ShellRunLine(line.c_str());
}

void ServeClient(int c) {
    g_sh.clientFd = c;
    g_sh.state = 1;
    Prompt();
    std::string line;
    char buf[256];
    int iacLeft = 0;
    for (;;) {
        pollfd p[2] = {{c, POLLIN, 0}, {g_sh.wakeFd, POLLIN, 0}};
        if (poll(p, 2, -1) < 0) break;
        if (p[1].revents) break;
        ssize_t n = recv(c, buf, sizeof buf, 0);
        if (n <= 0) break;
        for (ssize_t i = 0; i < n; ++i) {
            unsigned char ch = static_cast<unsigned char>(buf[i]);
            if (iacLeft > 0) {  // telnet option negotiation: IAC, verb, option
                --iacLeft;
                continue;
            }
            if (ch == 255) {
                iacLeft = 2;
                continue;
            }
            if (ch == '\r') continue;
            if (ch == '\n') {
                HandleLine(line);
                line.clear();
                if (g_sh.clientFd < 0) return;
                Prompt();
            } else if (line.size() < 100) {
                line += static_cast<char>(ch);
            }
        }
    }
    int old = g_sh.clientFd.exchange(-1);
    if (old >= 0) close(old);
}

void ShellTask() {
    for (;;) {
        pollfd p[2] = {{g_sh.listenFd, POLLIN, 0}, {g_sh.wakeFd, POLLIN, 0}};
        if (poll(p, 2, -1) < 0 || p[1].revents) return;
        int c = accept4(g_sh.listenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (c < 0) continue;
        ServeClient(c);
    }
}

}  // namespace

bool ShellStart(uint16_t wantPort) {
    const char* u = getenv("CORVANE_OSAPI_TELNET_USER");
    const char* pw = getenv("CORVANE_OSAPI_TELNET_PASSWORD");
    if (!u || !*u || !pw || !*pw) return false;  // no account, no shell
    uint16_t got = 0;
    int fd = OpenListener(wantPort, &got);
    if (fd < 0) return false;
    {
        std::lock_guard<std::mutex> lk(g_sh.lock);
        g_sh.user = u;
        g_sh.password = pw;
    }
    g_sh.listenFd = fd;
    g_sh.wakeFd = eventfd(0, EFD_CLOEXEC);
    g_sh.port = got;
    g_sh.task = std::thread(ShellTask);
    return true;
}

void ShellStop() {
    if (!g_sh.task.joinable()) return;
    uint64_t one = 1;
    (void)!write(g_sh.wakeFd, &one, sizeof one);
    g_sh.task.join();
    close(g_sh.listenFd);
    close(g_sh.wakeFd);
    g_sh.listenFd = g_sh.wakeFd = -1;
    g_sh.port = 0;
    std::lock_guard<std::mutex> lk(g_sh.lock);
    g_sh.password.assign(g_sh.password.size(), '\0');
    g_sh.password.clear();
}

uint16_t ShellPort() { return g_sh.port; }

void ShellSend(const char* text, size_t len) {
    if (g_sh.state != 3) return;
    SendText(std::string(text, len));
}

void ShellSetPrompt(const std::string& prompt) {
    std::lock_guard<std::mutex> lk(g_sh.lock);
    g_sh.prompt = prompt;
}

void ShellRunLine(const char* line) {
    std::vector<std::string> words;
    std::string w;
    for (const char* p = line;; ++p) {
        char ch = *p;
        if (ch == 0 || ch == ' ' || ch == '\t' || ch == ',' || ch == '(' || ch == ')') {
            if (!w.empty()) words.push_back(w);
            w.clear();
            if (ch == 0) break;
        } else {
            w += ch;
        }
    }
    if (words.empty()) return;
    if (words[0] == "bye") {
        int old = g_sh.clientFd.exchange(-1);
        if (old >= 0) close(old);
        return;
    }
    TOsApiCmdFunc fn = nullptr;
    if (!FindCommand(words[0], &fn)) {
        OsApi_Printf(1, 0, "function '%s' doesn't exist!\n", words[0].c_str());
        return;
    }
    intptr_t a[6] = {0, 0, 0, 0, 0, 0};
    for (size_t i = 1; i < words.size() && i <= 6; ++i) a[i - 1] = strtol(words[i].c_str(), nullptr, 0);
    fn(a[0], a[1], a[2], a[3], a[4], a[5]);
}

}  // namespace osapi
