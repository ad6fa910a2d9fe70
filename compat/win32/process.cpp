// Processes started from argument vectors (never through a shell), and ShellExecute over
// xdg-open for links and documents.
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <strings.h>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "compat/win32/core.h"
#include "compat/win32/kernel_object.h"
#include "compat/win32/process_args.h"

// Splits Windows command lines into argument vectors, starts programs from them with posix_spawnp,
// and keeps each child as an object that can be waited on, asked for its exit code and killed.
// CreateProcessA hands out a handle to the object that Spawn makes, and GetExitCodeProcess and
// TerminateProcess reach the same object through it. While that object lives, its Reap collects
// the child and records the exit code under the object's mutex. ShellExecuteA takes the other way
// in: Open decides whether the name is a link, a program or a document, then calls Spawn too, but
// keeps no handle.
extern char** environ;

namespace corvane::win32 {

// A quote may open and close in the middle of an argument, so a" "b is the single argument "a b".
// An argument is stored even when it turns out empty, which lets "" pass an empty string. A blank
// line gives no arguments.
std::vector<std::string> SplitCommandLine(const std::string& line) {
    std::vector<std::string> args;
    size_t i = 0, n = line.size();
    while (i < n) {
        while (i < n && (line[i] == ' ' || line[i] == '\t')) ++i;
        if (i >= n) break;
        std::string arg;
        bool quoted = false;
        while (i < n && (quoted || (line[i] != ' ' && line[i] != '\t'))) {
            size_t slashes = 0;
            while (i < n && line[i] == '\\') ++slashes, ++i;
            if (i < n && line[i] == '"') {
                // With three backslashes before the quote, 3 / 2 = 1 is kept and the odd one makes
                // the quote literal, leaving the quoted state alone. With two, one is kept and the
                // quote opens or closes.
                arg.append(slashes / 2, '\\');
                if (slashes % 2) {
                    arg += '"';
                    ++i;
                } else if (quoted && i + 1 < n && line[i + 1] == '"') {
                    arg += '"';  // "" inside quotes is one quote
                    i += 2;
                } else {
                    quoted = !quoted;
                    ++i;
                }
            } else {
                // Backslashes with no quote after them stand for themselves, so C:\dir\file comes
                // through unchanged. The next character is tested again because the run may have
                // ended at a separator or at the end of the line.
                arg.append(slashes, '\\');
                if (i < n && (quoted || (line[i] != ' ' && line[i] != '\t'))) arg += line[i++];
            }
        }
        args.push_back(arg);
    }
    return args;
}

std::string JoinCommandLine(const std::vector<std::string>& args) {
    std::string line;
    for (const auto& a : args) {
        if (!line.empty()) line += ' ';
        // Backslashes alone need no quoting, as they are literal unless a quote follows. An empty
        // argument does need the quotes, or it would vanish when the line is split.
        if (!a.empty() && a.find_first_of(" \t\"") == std::string::npos) {
            line += a;
            continue;
        }
        line += '"';
        size_t slashes = 0;
        for (char c : a) {
            if (c == '\\') {
                ++slashes;
                continue;
            }
            // Backslashes before a quote are doubled, and the quote gets one of its own.
            line.append(c == '"' ? slashes * 2 + 1 : slashes, '\\');
            slashes = 0;
            line += c;
        }
        line.append(slashes * 2, '\\');  // the closing quote follows
        line += '"';
    }
    return line;
}

namespace detail {
namespace {

// A child process and its result. The mutex guards ended, exitCode, terminated and terminateCode;
// pid and pidfd are set by Spawn before the object is handed out.
class ProcessObject : public KernelObject {
public:
    pid_t pid = -1;
    // Stays negative when no pidfd could be opened; Wait then checks at intervals instead.
    int pidfd = -1;
    std::mutex mutex;
    bool ended = false;
    DWORD exitCode = STILL_ACTIVE;
    bool terminated = false;
    DWORD terminateCode = 0;

    ~ProcessObject() override {
        if (!Reap(false) && pid > 0) {
            pid_t p = pid;  // still running: a thread collects it when it ends
            // The thread works on a copy of the pid because the object is gone by the time the
            // child ends. Without it the ended child would remain a zombie as long as this process
            // runs.
            std::thread([p] {
                int st;
                while (waitpid(p, &st, 0) < 0 && errno == EINTR) {
                }
            }).detach();
        }
        if (pidfd >= 0) close(pidfd);
    }

    // Collects the child if it has ended, or waits for that when block is set. The status can be
    // fetched from the system just once, so ended and exitCode keep it for later calls.
    bool Reap(bool block) {
        std::lock_guard<std::mutex> lock(mutex);
        if (ended) return true;
        int st = 0;
        pid_t r;
        do r = waitpid(pid, &st, block ? 0 : WNOHANG);
        while (r < 0 && errno == EINTR);
        // waitpid gives 0 while the child still runs and -1 on an error; neither counts as ended.
        if (r != pid) return false;
        ended = true;
        // The code given to TerminateProcess takes precedence over the status. Otherwise exit(3)
        // gives 3, and an end by signal 15 gives 128 + 15 = 143.
        if (terminated)
            exitCode = terminateCode;
        else if (WIFEXITED(st))
            exitCode = DWORD(WEXITSTATUS(st));
        else if (WIFSIGNALED(st))
            exitCode = DWORD(128 + WTERMSIG(st));
        return true;
    }

    DWORD Wait(DWORD timeoutMs) override {
        if (Reap(false)) return WAIT_OBJECT_0;
        if (pidfd >= 0) {
            // The pidfd becomes readable when the process ends. Waiting on it happens without the
            // mutex, so TerminateProcess can take the mutex meanwhile; the blocking Reap comes
            // after the end has been signalled.
            pollfd p{pidfd, POLLIN, 0};
            int r;
            do r = poll(&p, 1, timeoutMs == INFINITE ? -1 : int(timeoutMs));
            while (r < 0 && errno == EINTR);
            if (r == 0) return WAIT_TIMEOUT;
            return Reap(true) ? WAIT_OBJECT_0 : WAIT_FAILED;
        }
        if (timeoutMs == INFINITE) return Reap(true) ? WAIT_OBJECT_0 : WAIT_FAILED;
        // Without a pidfd the child is checked every 5 ms: a timeout of 12 sleeps three times, at
        // waited = 0, 5 and 10. A timeout of 0 skips the loop, leaving the check at the top as the
        // answer.
        for (DWORD waited = 0; waited < timeoutMs; waited += 5) {
            usleep(5000);
            if (Reap(false)) return WAIT_OBJECT_0;
        }
        return WAIT_TIMEOUT;
    }
};

// Gives hThread of PROCESS_INFORMATION a handle of its own that the caller can close; it is not
// tied to the child.
class ThreadStub : public KernelObject {};

bool IsExecutableFile(const std::string& path) {
    struct stat st {};
    // Directories often carry the execute permission too, so the test for a regular file is what
    // keeps them out.
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

// Finds a program as Windows names it: "tool.exe" may stand for "tool".
std::string ResolveProgram(std::string program) {
    program = NativePath(program.c_str());
    auto exists = [](const std::string& p) {
        if (p.find('/') != std::string::npos) return IsExecutableFile(p);
        const char* path = getenv("PATH");
        std::string all = path ? path : "/usr/bin:/bin";
        size_t start = 0;
        // The bound includes the end of the string so that a trailing colon counts: "/bin:" has a
        // last, empty entry at start = 5, and an empty entry means the current directory.
        while (start <= all.size()) {
            size_t end = all.find(':', start);
            std::string dir = all.substr(start, end == std::string::npos ? std::string::npos : end - start);
            if (IsExecutableFile((dir.empty() ? "." : dir) + "/" + p)) return true;
            if (end == std::string::npos) break;
            start = end + 1;
        }
        return false;
    };
    if (exists(program)) return program;
    // The name as given was tried first, so a file really called tool.exe wins over tool. The
    // length test keeps a bare ".exe" from becoming an empty name.
    if (program.size() > 4 && strcasecmp(program.c_str() + program.size() - 4, ".exe") == 0) {
        std::string bare = program.substr(0, program.size() - 4);
        if (exists(bare)) return bare;
    }
    return {};
}

}  // namespace

// Starts argv[0] with its arguments; the process object, or null with errno set.
std::shared_ptr<KernelObject> Spawn(const std::vector<std::string>& argv, const char* dir, pid_t* pidOut) {
    if (argv.empty()) return nullptr;
    std::string program = ResolveProgram(argv[0]);
    if (program.empty()) {
        errno = ENOENT;
        return nullptr;
    }
    std::vector<char*> args;
    // The pointers lead into argv, which outlives the spawn call. The child sees argv[0] as the
    // caller wrote it, not the resolved name.
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    std::string d = dir ? NativePath(dir) : "";
    // The directory changes in the child alone; this process keeps its own.
    if (!d.empty()) posix_spawn_file_actions_addchdir_np(&actions, d.c_str());
    // The new program starts with no signal held back: a caller that holds its stop signals
    // for a watcher thread would otherwise hand them on, and the program would not end on them.
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attr, &none);
    // The empty mask set above takes effect only with this flag.
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK);
    pid_t pid = -1;
    int r = posix_spawnp(&pid, program.c_str(), &actions, &attr, args.data(), environ);
    posix_spawnattr_destroy(&attr);
    posix_spawn_file_actions_destroy(&actions);
    if (r != 0) {
        // posix_spawnp returns its error instead of setting errno, and CreateProcessA reads errno
        // to choose its error code.
        errno = r;
        return nullptr;
    }
    auto p = std::make_shared<ProcessObject>();
    p->pid = pid;
    p->pidfd = int(syscall(SYS_pidfd_open, pid, 0));
    if (pidOut) *pidOut = pid;
    return p;
}

bool ProcessExitCode(const std::shared_ptr<KernelObject>& obj, DWORD* code) {
    auto p = std::dynamic_pointer_cast<ProcessObject>(obj);
    if (!p) return false;
    // Reap locks the mutex itself and the mutex is not recursive, so this call has to come before
    // the lock below.
    p->Reap(false);
    std::lock_guard<std::mutex> lock(p->mutex);
    *code = p->ended ? p->exitCode : STILL_ACTIVE;
    return true;
}

}  // namespace detail
}  // namespace corvane::win32

using namespace corvane::win32;
using namespace corvane::win32::detail;

BOOL CreateProcessA(LPCSTR application, LPSTR commandLine, LPSECURITY_ATTRIBUTES, LPSECURITY_ATTRIBUTES, BOOL, DWORD,
                    LPVOID, LPCSTR dir, STARTUPINFOA*, PROCESS_INFORMATION* pi) {
    std::vector<std::string> argv = SplitCommandLine(commandLine ? commandLine : "");
    // With application "/opt/tool" and the command line "tool -v", argv becomes "/opt/tool", "-v".
    if (application && *application) {
        // The program is named apart; the command line still starts with its name.
        if (argv.empty())
            argv.push_back(application);
        else
            argv[0] = application;
    }
    if (argv.empty()) {
        SetLastErrorCode(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    pid_t pid = -1;
    auto obj = Spawn(argv, dir, &pid);
    if (!obj) {
        SetLastErrorCode(errno == ENOENT ? ERROR_FILE_NOT_FOUND : ERROR_ACCESS_DENIED);
        return FALSE;
    }
    HANDLE process = AddHandle(obj);
    if (pi) {
        pi->hProcess = process;
        pi->hThread = AddHandle(std::make_shared<ThreadStub>());
        pi->dwProcessId = DWORD(pid);
        // On Linux the first thread of a process has the process's own id.
        pi->dwThreadId = DWORD(pid);
    } else {
        CloseHandle(process);
    }
    return TRUE;
}

BOOL GetExitCodeProcess(HANDLE process, LPDWORD code) {
    if (!code || !ProcessExitCode(GetHandle(process), code)) {
        SetLastErrorCode(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return TRUE;
}

BOOL TerminateProcess(HANDLE process, UINT code) {
    auto p = std::dynamic_pointer_cast<ProcessObject>(GetHandle(process));
    if (!p) {
        SetLastErrorCode(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    {
        // The flag and code are set before the signal goes out, so whoever collects the child
        // after the kill finds them. The call returns once the signal is sent; a caller that needs
        // the process gone has to wait on the handle.
        std::lock_guard<std::mutex> lock(p->mutex);
        if (p->ended) return FALSE;
        p->terminated = true;
        p->terminateCode = code;
    }
    return kill(p->pid, SIGKILL) == 0;
}

namespace {

bool SameProgram(const std::string& path, std::initializer_list<const char*> names) {
    // Without a separator find_last_of gives npos, and npos + 1 wraps to 0, so the whole name is
    // compared.
    std::string base = path.substr(path.find_last_of("/\\") + 1);
    for (const char* n : names)
        if (strcasecmp(base.c_str(), n) == 0) return true;
    return false;
}

// Results follow ShellExecute: values above 32 mean success, lower ones are error codes. The
// Explorer and cmd cases call Open again with the inner target, which may itself be a link, a
// program or a document.
HINSTANCE Open(LPCSTR operation, const std::string& file, const std::string& parameters, LPCSTR directory) {
    std::string op = operation ? operation : "open";
    for (auto& c : op) c = char(tolower(static_cast<unsigned char>(c)));
    if (op != "open" && op != "explore") return HINSTANCE(uintptr_t(SE_ERR_NOASSOC));
    std::vector<std::string> params = SplitCommandLine(parameters);
    // The Windows shell programs the suite starts stand for the desktop's own handlers:
    // Explorer and the browser open their parameter; "cmd /c X" opens X, with no shell.
    if (SameProgram(file, {"explorer.exe", "explorer", "iexplore.exe", "iexplore"})) {
        if (params.empty()) return HINSTANCE(uintptr_t(SE_ERR_FNF));
        return Open("open", params[0], "", directory);
    }
    if (SameProgram(file, {"cmd.exe", "cmd"})) {
        size_t c = parameters.find("/c");
        if (c == std::string::npos) c = parameters.find("/C");
        if (c == std::string::npos) return HINSTANCE(uintptr_t(SE_ERR_NOASSOC));
        std::vector<std::string> rest = SplitCommandLine(parameters.substr(c + 2));
        if (rest.empty()) return HINSTANCE(uintptr_t(SE_ERR_FNF));
        std::string tail;
        // The remaining arguments are quoted again because the inner call splits them once more:
        // for /c tool a "b c" the tail is "a" "b c", which keeps "b c" in one piece.
        for (size_t i = 1; i < rest.size(); ++i) tail += (i > 1 ? " \"" : "\"") + rest[i] + "\"";
        return Open("open", rest[0], tail, directory);
    }
    bool link = file.find("://") != std::string::npos || file.rfind("mailto:", 0) == 0;
    std::vector<std::string> argv;
    std::string target = file;
    if (!link) {
        // A program runs with its parameters; any other file or folder opens in its application.
        std::string native = NativePath(file.c_str());
        // Only "open" may start a program; "explore" goes straight to the file check. A folder or
        // a file without execute permission resolves to nothing and is handed to xdg-open,
        // provided it exists.
        std::string program = op == "open" ? ResolveProgram(native) : "";
        if (!program.empty()) {
            argv.push_back(program);
            for (auto& a : params) argv.push_back(a);
        } else {
            struct stat st {};
            if (stat(native.c_str(), &st) != 0) return HINSTANCE(uintptr_t(SE_ERR_FNF));
            target = native;
        }
    }
    if (argv.empty()) argv = {"xdg-open", target};
    auto obj = Spawn(argv, directory, nullptr);
    if (!obj) return HINSTANCE(uintptr_t(argv[0] == "xdg-open" ? SE_ERR_NOASSOC : SE_ERR_FNF));
    return HINSTANCE(uintptr_t(33));  // the process runs on; its object ends with this reference
}

}  // namespace

HINSTANCE ShellExecuteA(HWND, LPCSTR operation, LPCSTR file, LPCSTR parameters, LPCSTR directory, INT) {
    if (!file || !*file) return HINSTANCE(uintptr_t(SE_ERR_FNF));
    return Open(operation, file, parameters ? parameters : "", directory);
}
