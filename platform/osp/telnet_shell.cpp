// The telnet debug shell: one client at a time logs in, sees the screen log and calls
// the debug commands registered by name.
//
// Safe form: the shell listens on 127.0.0.1 unless the setting CORVANE_OSP_TELNET_ADDR
// names another IPv4 address; it has no built-in account (the user name and password come
// from the settings CORVANE_OSP_TELNET_USER and CORVANE_OSP_TELNET_PASSWORD, or from
// OspTelAuthor) and does not listen while no complete account is set; a command line calls
// only a command registered with OspRegCommand, never an arbitrary symbol.
#include <arpa/inet.h>
#include <dlfcn.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/osp/osp_internal.h"
#include "base/build_stamp.h"

namespace osp {

namespace {

struct Cmd {
    TOspCmdFunc fn;
    std::string usage;
};

struct Shell {
    std::mutex lock;  // account, prompt, commands, modules
    std::atomic<SOCKHANDLE> listenSock{-1};
    std::atomic<SOCKHANDLE> client{-1};
    std::atomic<u16> port{0};
    u16 wantPort = 0;
    int state = 1;  // 1 user name, 2 password, 3 logged in
    bool userMatched = false;
    char user[20] = "";
    char password[20] = "";
    char prompt[22] = "";
    std::string modules[20];
    std::map<std::string, Cmd> cmds;
    // Telnet filter.
    bool iac = false;
    int opt = 0;  // 0 none, 1 expecting an option byte, 2 inside a subnegotiation
    int sbCount = 0;
    char line[101] = "";
    u32 lineLen = 0;
    std::atomic<bool> stop{false};
} g_sh;

std::mutex g_sendLock;

void SendRaw(SOCKHANDLE c, const void* p, size_t n) {
    if (c < 0) return;
    std::lock_guard<std::mutex> lk(g_sendLock);
    if (c != g_sh.client.load()) return;  // retired or closed meanwhile
    (void)send(c, p, n, MSG_NOSIGNAL);
}

// Only the echo task, the client's reader, closes client sockets. Any other task retires the
// client: the shut-down wakes the reader, which closes it on its next pass, so no socket is
// closed (and its number reused) under a read or a send.
std::vector<SOCKHANDLE> g_retired;  // under g_sendLock

void CloseRetired() {
    std::lock_guard<std::mutex> lk(g_sendLock);
    for (SOCKHANDLE r : g_retired) close(r);
    g_retired.clear();
}

void RetireClient() {
    std::lock_guard<std::mutex> lk(g_sendLock);
    SOCKHANDLE c = g_sh.client.exchange(-1);
    if (c >= 0) {
        shutdown(c, SHUT_RDWR);
        g_retired.push_back(c);
    }
}

// On the echo task.
void CloseClient() {
    {
        std::lock_guard<std::mutex> lk(g_sendLock);
        SOCKHANDLE c = g_sh.client.exchange(-1);
        if (c >= 0) {
            shutdown(c, SHUT_RDWR);
            close(c);
        }
    }
    CloseRetired();
}

bool AccountSet() {
    std::lock_guard<std::mutex> lk(g_sh.lock);
    return g_sh.user[0] && g_sh.password[0];
}

std::string BaseModName() {
    char path[512];
    ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) return "";
    path[n] = 0;
    std::string s = path;
    size_t slash = s.find_last_of("/\\");
    if (slash != std::string::npos) s = s.substr(slash + 1);
    size_t dot = s.find('.');
    if (dot != std::string::npos) s = s.substr(0, dot);
    return s;
}

void PromptShow() {
    switch (g_sh.state) {
        case 1: OspPrintf(1, 0, "Username:"); break;
        case 2: OspPrintf(1, 0, "Password:"); break;
        case 3: {
            std::string p;
            {
                std::lock_guard<std::mutex> lk(g_sh.lock);
                p = g_sh.prompt;
            }
            if (p.empty()) p = BaseModName();
            if (p.empty())
                OspPrintf(1, 0, "\n");
            else
                OspPrintf(1, 0, "%s->", p.c_str());
            break;
        }
        default: OspLog(1, "Osp Telnet Prompt State error!\n");
    }
}

void CheckAuthorization(const char* text, u32 len) {
    if (len >= 20) {
        OspPrintf(1, 0, "Osp:CMD NAME is too long! dwCmdlen=%d\n", len);
        return;
    }
    std::lock_guard<std::mutex> lk(g_sh.lock);
    if (g_sh.state == 1) {
        g_sh.userMatched = strcmp(text, g_sh.user) == 0;
        g_sh.state = 2;
    } else if (g_sh.state == 2) {
        // A login needs the configured account: an empty password never logs in.
        if (g_sh.userMatched && g_sh.password[0] && strcmp(text, g_sh.password) == 0) {
            g_sh.state = 3;
        } else {
            g_sh.userMatched = false;
            g_sh.state = 1;
        }
    }
}

intptr_t WordParse(const char* text) {
    char* end = nullptr;
    long v = strtol(text, &end, 10);
    if (end != text && v != 0) return v;
    if (v == 0 && text[0] == '0') return 0;
    return reinterpret_cast<intptr_t>(text);
}

struct Word {
    std::string text;
    bool dquoted = false;
    bool squoted = false;
};

// Splits a command line; false on unbalanced quotes or a multi-character quoted char.
bool SplitWords(const char* line, std::vector<Word>& words) {
    auto sep = [](char c) { return c == '\t' || c == '\n' || c == ' ' || c == '(' || c == ')' || c == ','; };
    size_t i = 0, n = strlen(line);
    while (i < n) {
        while (i < n && sep(line[i])) i++;
        if (i >= n) break;
        Word w;
        while (i < n && !sep(line[i])) {
            char c = line[i];
            if (c == '"' || c == '\'') {
                size_t close = i + 1;
                while (close < n && line[close] != c) close++;
                if (close >= n) return false;
                std::string inner(line + i + 1, close - i - 1);
                if (c == '\'') {
                    if (inner.size() != 1) return false;
                    w.squoted = true;
                } else {
                    w.dquoted = true;
                }
                w.text += inner;
                i = close + 1;
            } else {
                w.text += c;
                i++;
            }
        }
        words.push_back(w);
    }
    return true;
}

// The command running on this thread: its words (the name first) and the ten values it was
// called with. OspCmdArgText and ShellTextArg read it.
struct TRunningCmd {
    const std::vector<Word>* words;
    const intptr_t* args;
};
thread_local const TRunningCmd* t_runningCmd = nullptr;

// The text of argument k (from 0) of the running command, null outside a command or past its
// last word.
const char* RunningCmdWord(size_t k) {
    if (!t_runningCmd || k + 1 >= t_runningCmd->words->size()) return nullptr;
    return (*t_runningCmd->words)[k + 1].text.c_str();
}

void RunCmd(const char* line) {
    if (g_sh.state != 3) {
        CheckAuthorization(line, static_cast<u32>(strlen(line)));
        return;
    }
    std::vector<Word> words;
    if (!SplitWords(line, words)) {
        OspPrintf(1, 0, "input error.\n");
        return;
    }
    if (words.empty()) return;
    const std::string& name = words[0].text;
    if (name == "bye") {
        OspPrintf(1, 0, "\n  bye......\n");
        OspTaskDelay(500);
        CloseClient();
        g_sh.state = 1;
        return;
    }
    if (name == "osphelp") {
        osphelp();
        return;
    }
    TOspCmdFunc fn = nullptr;
    {
        std::lock_guard<std::mutex> lk(g_sh.lock);
        auto it = g_sh.cmds.find(name);
        if (it != g_sh.cmds.end()) fn = it->second.fn;
    }
    if (!fn) {
        OspPrintf(1, 0, "function '%s' doesn't exist!\n", name.c_str());
        return;
    }
    intptr_t a[10] = {};
    for (size_t k = 1; k < words.size() && k <= 10; k++) {
        const Word& w = words[k];
        if (w.dquoted)
            a[k - 1] = reinterpret_cast<intptr_t>(w.text.c_str());
        else if (w.squoted)
            a[k - 1] = static_cast<u8>(w.text[0]);
        else
            a[k - 1] = WordParse(w.text.c_str());
    }
    const TRunningCmd running{&words, a};
    t_runningCmd = &running;
    intptr_t r = fn(a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8], a[9]);
    t_runningCmd = nullptr;
    OspPrintf(1, 0, "\nvalue=%d\n", static_cast<int>(r));
}

void CmdParse(const char* line, u32 len) {
    u32 i = 0;
    while (i < len && !isalnum(static_cast<unsigned char>(line[i]))) i++;
    char buf[100];
    u32 n = len - i > 99 ? 99 : len - i;
    memcpy(buf, line + i, n);
    buf[n] = 0;
    if (n == 0 && g_sh.state != 3) {
        CheckAuthorization("", 0);
        return;
    }
    if (n == 0) return;
    RunCmd(buf);
}

void Echo(const char* s, size_t n) {
    if (g_sh.state == 2) return;  // the password is not echoed
    SendRaw(g_sh.client, s, n);
}

void RunLine() {
    g_sh.line[g_sh.lineLen] = 0;
    std::string l(g_sh.line, g_sh.lineLen);
    g_sh.lineLen = 0;
    CmdParse(l.c_str(), static_cast<u32>(l.size()));
    PromptShow();
}

void InputByte(u8 c) {
    // Telnet filter: negotiations are consumed.
    if (g_sh.opt == 1) {
        g_sh.opt = 0;
        return;
    }
    if (g_sh.iac) {
        g_sh.iac = false;
        if (c >= 251 && c <= 254) {
            if (g_sh.opt == 2)
                printf(" illegal negotiation.\n");
            else
                g_sh.opt = 1;
        } else if (c == 250) {
            if (g_sh.opt == 2) printf(" illegal sub negotiation.\n");
            g_sh.opt = 2;
            g_sh.sbCount = 0;
        } else if (c == 240) {
            if (g_sh.opt != 2) printf(" illegal sub end.\n");
            g_sh.opt = 0;
        } else if (c < 241 || c > 249) {
            printf("illegal command.\n");
        }
        return;
    }
    if (c == 255) {
        g_sh.iac = true;
        return;
    }
    if (g_sh.opt == 2) {
        if (++g_sh.sbCount > 99) g_sh.opt = 0;
        return;
    }
    if (c == 8 || c == 127) {
        if (g_sh.lineLen > 0) {
            g_sh.lineLen--;
            Echo("\b \b", 3);
        }
        return;
    }
    if (c == 10 || c == 0 || (c >= 27 && c <= 30)) return;
    if (c == 13) {
        SendRaw(g_sh.client, "\r\n", 2);
        RunLine();
        return;
    }
    if (c == 18) {
        OspResumeScrnLog();
        OspPrintf(1, 0, "\nScreen log resumed again.\n");
        PromptShow();
        return;
    }
    if (c == 19) {
        OspStopScrnLog();
        OspPrintf(1, 0, "\nScreen log disabled temporarily. Use ^R to resume it if necessary.\n\n");
        PromptShow();
        return;
    }
    if (g_sh.lineLen >= 100) {
        OspPrintf(1, 0, "\n");
        RunLine();
        return;
    }
    char ch = static_cast<char>(c);
    Echo(&ch, 1);
    g_sh.line[g_sh.lineLen++] = ch;
}

void* TeleSockEcho(void*) {
    while (!g_quitting && !g_sh.stop) {
        CloseRetired();
        SOCKHANDLE c = g_sh.client;
        if (c < 0) {
            OspTaskDelay(100);
            continue;
        }
        struct pollfd p {
            c, POLLIN, 0
        };
        int r = poll(&p, 1, 500);
        if (r <= 0) continue;
        u8 b;
        ssize_t n = recv(c, &b, 1, 0);
        if (n == 0) {
            if (g_sh.client == c) CloseClient();
            continue;
        }
        if (n < 0) {
            if (errno == ECONNRESET && g_sh.client == c) CloseClient();
            OspTaskDelay(500);
            continue;
        }
        InputByte(b);
    }
    CloseClient();
    return nullptr;
}

u32 BindAddr() {
    const char* s = getenv("CORVANE_OSP_TELNET_ADDR");
    in_addr a{};
    if (s && *s && inet_pton(AF_INET, s, &a) == 1) return a.s_addr;
    return htonl(INADDR_LOOPBACK);
}

SOCKHANDLE ListenShell(u16 want, u16* got) {
    u32 ip = BindAddr();
    if (want) {
        SOCKHANDLE s = CreateTcpNodeNoRegist(ip, want, 0, 15);
        if (s >= 0) {
            *got = want;
            return s;
        }
    }
    for (u32 p = 2500; p <= 7999; p++) {
        SOCKHANDLE s = CreateTcpNodeNoRegist(ip, static_cast<u16>(p), 0, 15);
        if (s >= 0) {
            *got = static_cast<u16>(p);
            return s;
        }
    }
    return -1;
}

void Banner(SOCKHANDLE c) {
    static const u8 neg[] = {0xFF, 0xFD, 0x01, 0xFF, 0xFD, 0x22, 0xFF, 0xFD, 0x21, 0xFF, 0xFB, 0x01, 0xFF, 0xFB, 0x03};
    SendRaw(c, neg, sizeof neg);
    TelePrint("*===============================================================\n");
    TelePrint("欢迎使用澜沃 Telnet 服务器。\n");
    TelePrint("*===============================================================\n");
}

void* OspTeleDaemon(void* param) {
    g_sh.wantPort = static_cast<u16>(reinterpret_cast<uintptr_t>(param));
    // No account, no shell: wait until one is set (or the platform quits).
    while (!AccountSet()) {
        if (g_quitting || g_sh.stop) return nullptr;
        OspTaskDelay(100);
    }
    u16 port = 0;
    SOCKHANDLE ls = ListenShell(g_sh.wantPort, &port);
    if (ls < 0) {
        OspLog(1, "Osp: telnet shell found no port to listen on.\n");
        return nullptr;
    }
    g_sh.listenSock = ls;
    g_sh.port = port;
    u32 id = 0;
    TASKHANDLE in = OspTaskCreate(TeleSockEcho, "OspTeleEcho", 70, 40960, 0, 0, &id);
    if (in) {
        TaskRegistryAdd(id, in, "OspTeleEcho");
        OspTaskHandleClose(in);
    }
    while (!g_quitting && !g_sh.stop) {
        struct pollfd p {
            ls, POLLIN, 0
        };
        if (poll(&p, 1, 200) <= 0) continue;
        SOCKHANDLE c = accept4(ls, nullptr, nullptr, SOCK_CLOEXEC);
        if (c < 0) continue;
        RetireClient();  // a new client replaces the previous one
        g_sh.state = 1;
        g_sh.lineLen = 0;
        g_sh.iac = false;
        g_sh.opt = 0;
        g_sh.client = c;
        Banner(c);
        OspResumeScrnLog();
        OspTaskDelay(1000);
        g_sh.state = 1;
        PromptShow();
    }
    SOCKHANDLE l = g_sh.listenSock.exchange(-1);
    if (l >= 0) close(l);
    g_sh.port = 0;
    return nullptr;
}

// Adapters from the shell's ten words to the platform's own commands.
#define OSP_CMD0(fn)                                                                             \
    [](intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, \
       intptr_t) -> intptr_t {                                                                   \
        fn();                                                                                    \
        return 0;                                                                                \
    }
#define OSP_CMDR0(fn)                                                                            \
    [](intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, \
       intptr_t) -> intptr_t { return static_cast<intptr_t>(fn()); }

}  // namespace

BOOL32 TeleDaemonStart(u16 port) {
    g_sh.stop = false;
    {
        std::lock_guard<std::mutex> lk(g_sh.lock);
        const char* u = getenv("CORVANE_OSP_TELNET_USER");
        const char* p = getenv("CORVANE_OSP_TELNET_PASSWORD");
        if (u && p && strlen(u) < 20 && strlen(p) < 20) {
            snprintf(g_sh.user, sizeof g_sh.user, "%s", u);
            snprintf(g_sh.password, sizeof g_sh.password, "%s", p);
        }
    }
    u32 id = 0;
    TASKHANDLE t = OspTaskCreate(OspTeleDaemon, "OspTeleDaemon", 70, 20480, port, 0, &id);
    if (!t) return 0;
    TaskRegistryAdd(id, t, "OspTeleDeamon");
    OspTaskHandleClose(t);
    return 1;
}

void TeleClose() {
    g_sh.stop = true;
    RetireClient();  // the echo task closes it as it ends
}

u32 TelnetListenSock() { return static_cast<u32>(g_sh.listenSock.load()); }
u32 TelnetClientSock() { return static_cast<u32>(g_sh.client.load()); }

const char* ShellTextArg(int k) {
    if (k < 0 || k >= 10) return nullptr;
    const char* text = RunningCmdWord(size_t(k));
    return text && t_runningCmd->args[k] == reinterpret_cast<intptr_t>(text) ? text : nullptr;
}

void ShellRegisterPlatformCommands() {
    OspRegCommand("OspNodeShow", OSP_CMD0(OspNodeShow), "show information about all extern nodes");
    OspRegCommand("OspAppShow", OSP_CMD0(OspAppShow), "show information about all apps on this node");
    OspRegCommand(
        "OspInstShow",
        [](intptr_t a, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t,
           intptr_t) -> intptr_t {
            OspInstShow(static_cast<u16>(a));
            return 0;
        },
        "show information about all instances in specified app");
    OspRegCommand("OspInstShowAll", OSP_CMD0(OspInstShowAll), "show information about all instances on this node");
    OspRegCommand(
        "OspInstDump",
        [](intptr_t a, intptr_t b, intptr_t c, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t,
           intptr_t) -> intptr_t {
            OspInstDump(static_cast<u16>(a), static_cast<u16>(b), static_cast<u32>(c));
            return 0;
        },
        "dump instances");
    OspRegCommand("OspTrcAllOn", OSP_CMDR0(OspTrcAllOn), "enable all trace flags");
    OspRegCommand("OspTrcAllOff", OSP_CMDR0(OspTrcAllOff), "disable all trace flags");
    OspRegCommand("OspSendTrcOn", OSP_CMD0(OspSendTrcOn), "trace outgoing node messages");
    OspRegCommand("OspSendTrcOff", OSP_CMD0(OspSendTrcOff), "stop tracing outgoing node messages");
    OspRegCommand("OspRcvTrcOn", OSP_CMD0(OspRcvTrcOn), "trace incoming node messages");
    OspRegCommand("OspRcvTrcOff", OSP_CMD0(OspRcvTrcOff), "stop tracing incoming node messages");
    OspRegCommand(
        "OspSetLogLevel",
        [](intptr_t a, intptr_t b, intptr_t c, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t,
           intptr_t) -> intptr_t {
            OspSetLogLevel(static_cast<u16>(a), static_cast<u8>(b), static_cast<u8>(c));
            return 0;
        },
        "set loglevel for App");
    OspRegCommand(
        "OspSetTrcFlag",
        [](intptr_t a, intptr_t b, intptr_t c, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t,
           intptr_t) -> intptr_t {
            OspSetTrcFlag(static_cast<u16>(a), static_cast<u16>(b), static_cast<u16>(c));
            return 0;
        },
        "set trace flags for App");
    OspRegCommand(
        "OspNodeConnTest",
        [](intptr_t a, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t,
           intptr_t) -> intptr_t {
            OspNodeConnTest(static_cast<u32>(a));
            return 0;
        },
        "ping a node");
    OspRegCommand("OspDispatchShow", OSP_CMD0(OspDispatchShow), "show the dispatch queue");
    OspRegCommand("OspMemShow", OSP_CMD0(OspMemShow), "show the memory pools");
    OspRegCommand("OspTimerShow", OSP_CMD0(OspTimerShow), "show the timers");
    OspRegCommand("OspLogShow", OSP_CMD0(OspLogShow), "show the log system");
    OspRegCommand("OspSemCountShow", OSP_CMD0(OspSemCountShow), "show semaphore counts");
    OspRegCommand("OspCpuShow", OSP_CMD0(OspCpuShow), "show the CPU statistics");
    OspRegCommand("OspSocketInfoShow", OSP_CMD0(OspSocketInfoShow), "show socket statistics");
    OspRegCommand("OspStopScrnLog", OSP_CMD0(OspStopScrnLog), "stop the screen log");
    OspRegCommand("OspResumeScrnLog", OSP_CMD0(OspResumeScrnLog), "resume the screen log");
    OspRegCommand(
        "OspMsgDumpSet",
        [](intptr_t a, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t,
           intptr_t) -> intptr_t {
            OspMsgDumpSet(static_cast<u32>(a));
            return 0;
        },
        "long message dumps on or off");
    OspRegCommand(
        "OspStatusMsgOutSet",
        [](intptr_t a, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t,
           intptr_t) -> intptr_t {
            OspStatusMsgOutSet(static_cast<u32>(a));
            return 0;
        },
        "hourly status dump on or off");
    OspRegCommand(
        "OspAgentStart",
        [](intptr_t a, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t,
           intptr_t) -> intptr_t { return OspAgentStart(static_cast<u16>(a)); },
        "start the test agent on a port");
    OspRegCommand("ospver", OSP_CMD0(ospver), "version");
    OspRegCommand("IsOspInitd", OSP_CMDR0(IsOspInitd), "platform started");
    ShellRegisterDebugCommands();
}

}  // namespace osp

using namespace osp;

extern "C" {

BOOL32 OspRegCommand(const char* name, TOspCmdFunc func, const char* usage) {
    if (!name || !*name || !func || strlen(name) >= 64) return 0;
    std::lock_guard<std::mutex> lk(g_sh.lock);
    g_sh.cmds[name] = Cmd{func, usage ? usage : ""};
    return 1;
}

BOOL32 OspUnRegCommand(const char* name) {
    if (!name) return 0;
    std::lock_guard<std::mutex> lk(g_sh.lock);
    return g_sh.cmds.erase(name) ? 1 : 0;
}

void OspTelAuthor(const char* user, const char* password) {
    if (user && strlen(user) >= 20) {
        OspPrintf(1, 0, "Osp: telnet username is too long!\n");
        return;
    }
    if (password && strlen(password) >= 20) {
        OspPrintf(1, 0, "Osp: telnet password is too long!\n");
        return;
    }
    std::lock_guard<std::mutex> lk(g_sh.lock);
    snprintf(g_sh.user, sizeof g_sh.user, "%s", user ? user : "");
    snprintf(g_sh.password, sizeof g_sh.password, "%s", password ? password : "");
}

BOOL32 OspSetPrompt(const char* prompt) {
    if (!prompt || strlen(prompt) > 21) return 0;
    std::lock_guard<std::mutex> lk(g_sh.lock);
    snprintf(g_sh.prompt, sizeof g_sh.prompt, "%s", prompt);
    return 1;
}

// Records a loaded module by name (at most 20). The shell calls only registered
// commands, so the module list serves the record; lookups by symbol are not made.
BOOL32 OspRegistModule(const char* module) {
    if (!module || !*module) return 0;
    void* h = dlopen(module, RTLD_NOW | RTLD_NOLOAD);
    if (!h) return 0;
    dlclose(h);
    std::lock_guard<std::mutex> lk(g_sh.lock);
    for (auto& m : g_sh.modules)
        if (m.empty()) {
            m = module;
            return 1;
        }
    return 0;
}

BOOL32 TelePrint(const char* text) {
    SOCKHANDLE c = g_sh.client;
    if (c < 0 || !text) return 0;
    std::string out;
    for (const char* p = text; *p; p++) {
        out += *p;
        if (*p == '\n') out += '\r';
    }
    SendRaw(c, out.data(), out.size());
    return 1;
}

void TeleCmdEcho(const char* text, u32 len) { EnqueueText(1, 1, 0, text, len); }

// There is no console window to open on this platform: a client connects with any
// telnet program to the shell's port.
void OspShellStart() { OspLog(1, "Osp: connect a telnet client to 127.0.0.1:%d for the shell.\n", OspTelnetPort()); }
void OspShellExit() {}

u16 OspTelnetPort() { return g_sh.port; }

const char* OspCmdArgText(u32 index) { return RunningCmdWord(index); }

void osphelp() {
    OspPrintf(1, 0, "Osp Version: %s. ", kVersion);
    OspPrintf(1, 0, "Compile Time: %s  %s\n", BuildStampTime(), BuildStampDate());
    static const struct {
        const char* name;
        const char* text;
    } kHelp[] = {
        {"OspNodeShow", "Function: show information about all extern nodes\n"},
        {"OspAppShow", "Function: show information about all apps on this node\n"},
        {"OspInstShow",
         "Parameter: uAppId -- the app number to show\nFunction: show information about all instances in specified "
         "app\n"},
        {"OspInstShowAll", "Function: show information about all instances on this node\n"},
        {"OspTrcAllOn", "Function: enable all trace flags of all apps on this node\n"},
        {"OspTrcAllOff", "Function: disable all trace flags of all apps on this node\n"},
        {"OspSendTrcOn", "Function: enable trace for all outgoing messages of this node\n"},
        {"OspSendTrcOff", "Function: disable trace for all outgoing messages of this node\n"},
        {"OspRcvTrcOn", "Function: enable trace for all incoming messages of this node\n"},
        {"OspRcvTrcOff", "Function: disable trace for all incoming messages of this node\n"},
        {"OspSetLogLevel", "Function: set loglevel for App\n"},
    };
    for (auto& h : kHelp) OspPrintf(1, 0, "\n%s:\n%s", h.name, h.text);
}

void ospver() {
    OspPrintf(1, 0, "Osp version: %s  compile time: %s %s\n", kVersion, BuildStampDate(), BuildStampTime());
}

void OspCmdFuncEnable() {
    OspStopScrnLog();
    OspResumeScrnLog();
    OspIsNodeCheckEnable(0);
    OspEnableNodeCheck(0);
    OspDisableNodeCheck(0);
    OspAgentStart(20000);
    OspSetHBParam(0, 100, 100);
    OspLogShow();
    IsOspInitd();
    OspMemShow();
    OspSetMemCheck(0);
    OspAddrListGet(nullptr, 0);
    OspTelAuthor(nullptr, nullptr);
}

}  // extern "C"
