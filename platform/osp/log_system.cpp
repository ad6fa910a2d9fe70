// Printing and logging: every call formats its text into a record and queues it to the
// one log task, which writes the screen (the telnet client, a screen sink) and the
// rotating log file in order.
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <mutex>
#include <string>

#include "platform/osp/osp_internal.h"
#include "platform/osp/post_gate.h"

namespace {

// Header and text share one block. `text[1]` already counts one byte, so allocating `len +
// sizeof(LogRecord)` leaves room for the terminator.
struct LogRecord {
    u32 kind;  // 0 level or trace output, 1 OspPrintf
    u32 screen;
    u32 file;
    u32 length;  // 0 = stop request
    char text[1];
};

// `fileLock` guards the open file together with its paths and sizes. The counters and levels are
// atomic because calling tasks and the log task touch them without that lock.
struct LogState {
    TASKHANDLE task = nullptr;
    MAILBOXID rcv = 0, snd = 0;
    std::atomic<u32> msgIncome{0}, msgProcessed{0}, msgDropped{0};
    u32 maxMsgWaiting = 2048;
    char dirPrefix[200] = "";
    char fileName[200] = "";
    char workPath[420] = "";
    char backupPath[440] = "";
    u32 maxFileSize = 0, maxFileNum = 1, curFileSize = 0;
    // Written by the log task, read by the shows and queries of other tasks.
    std::atomic<u32> curFileNo{0}, fileLogNum{0}, scrnLogNum{0};
    std::atomic<u8> scrnLevel{20}, fileLevel{20};
    std::atomic<u32> scrnEnable{1};
    SEMHANDLE fileLock = nullptr;
    u32 logFileOpen = 0;
    FILE* file = nullptr;
    osp::CPostGate gate;  // in front of rcv/snd, which change only inside its Shut
} g_log;

// How long the log task waits for more lines before it asks its writers to wake it.
constexpr u32 kLogLingerMs = 2;

// Queues the pointer, not the record's contents. On true the log task owns the record and frees
// it; on false it still belongs to the caller, who must free it.
bool LogPut(void* r, int timeout) {
    return g_log.gate.Pass([&] {
        if (g_log.snd <= 0) return false;
        osp::MailboxHandOver(r);
        return OspSndMsg(g_log.snd, &r, sizeof r, timeout) != 0;
    });
}

void FreeQueuedRecords() { osp::DrainMailboxWith(g_log.rcv, OspFreeMem); }

// However the log task ends (its stop request, or a termination), the record in hand is
// freed, the file is closed and the records still queued are freed with the mailbox.
struct LogTaskEnd {
    // A reference to LogTask's own pointer, so the destructor sees whichever record is current at
    // the end. It is null between records, which makes the free below a no-op then.
    LogRecord*& inHand;
    ~LogTaskEnd() {
        OspFreeMem(inHand);
        inHand = nullptr;
        // OspCloseLogFile closes the same FILE under this lock; taking it and clearing the pointer
        // keeps the file from being closed twice.
        OspSemTake(g_log.fileLock);
        if (g_log.file) fclose(g_log.file);
        g_log.file = nullptr;
        g_log.logFileOpen = 0;
        OspSemGive(g_log.fileLock);
        g_log.gate.Shut(FreeQueuedRecords, [] {
            FreeQueuedRecords();
            OspCloseMailbox(g_log.rcv, g_log.snd);
            // With the ids at 0, a later LogPut finds `snd` not positive and returns false, so its
            // caller frees the record.
            g_log.rcv = g_log.snd = 0;
        });
    }
};

// The screen sink and its context change together, and never while the log task is inside the
// old sink: once OspSetScreenSink returns, its caller may free what the old context points to.
std::mutex g_sinkLock;
TOspScreenSink g_sink = nullptr;
void* g_sinkCtx = nullptr;

// The lock is held while the sink runs. A sink must therefore not call OspSetScreenSink, which
// takes the same non-recursive mutex.
void CallScreenSink(const char* text, u32 length) {
    std::lock_guard<std::mutex> g(g_sinkLock);
    if (g_sink) g_sink(text, length, g_sinkCtx);
}

void WriteHead() {
    FILE* f = g_log.file;
    if (!f) return;
    time_t t = time(nullptr);
    char ct[64];
    ctime_r(&t, ct);
    // The number has to come first in the file, since OpenWorking reads it back from there after a
    // restart.
    fprintf(f, "%d\n", g_log.curFileNo.load());
    fprintf(f, "************* file log begin ************\n");
    fprintf(f, "Current time: %s\n", ct);
    fflush(f);
    // Taken from the stream position after the flush, so what an appended file already held counts
    // towards the size limit.
    g_log.curFileSize = static_cast<u32>(ftell(f));
}

// Opens the working file: its first number is what it will be called when rotated out.
bool OpenWorking() {
    // Mode "a+" creates a missing file and can also read an existing one. A new, empty file yields
    // no number and starts at 0.
    FILE* f = fopen(g_log.workPath, "a+");
    if (!f) return false;
    rewind(f);
    unsigned no = 0;
    // A number outside the present range restarts the cycle: a stored 7 with `maxFileNum` 5
    // becomes 0.
    if (fscanf(f, "%u", &no) != 1 || no >= g_log.maxFileNum) no = 0;
    fclose(f);
    g_log.curFileNo = no;
    g_log.file = fopen(g_log.workPath, "a");
    if (!g_log.file) return false;
    WriteHead();
    return true;
}

// Moves the full working file to its numbered name and starts a new one. The caller must hold
// `fileLock` and have a file open, as the stream is used unchecked and replaced here.
void Rotate() {
    FILE* f = g_log.file;
    fprintf(f, "\n---------------------------------------------------------------------\n");
    fprintf(f, "Osp: log file's size is %u by ftell().\n", static_cast<unsigned>(ftell(f)));
    fprintf(f, "Osp: log file's size is %u u8s and exceeds the maximum size %u u8s, save to file %u%s\n",
            g_log.curFileSize, g_log.maxFileSize, g_log.curFileNo.load(), g_log.fileName);
    fflush(f);
    // The number goes between directory and name: "log/", 3 and "run.log" give "log/3run.log".
    snprintf(g_log.backupPath, sizeof g_log.backupPath, "%s%u%s", g_log.dirPrefix, g_log.curFileNo.load(),
             g_log.fileName);
    // This removes the backup left by the previous cycle. On the first cycle there is none, so
    // ENOENT is not reported.
    if (remove(g_log.backupPath) != 0 && errno != ENOENT) fprintf(stderr, "Osp: could not remove old log file.\n");
    if (fclose(f) != 0) fprintf(stderr, "Osp: could not close log file.\n");
    g_log.file = nullptr;
    bool renamed = rename(g_log.workPath, g_log.backupPath) == 0;
    if (!renamed) {
        fprintf(stderr, "Osp: could not rename log file, remove it.\n");
        if (remove(g_log.workPath) != 0) fprintf(stderr, "Osp: both rename and remove log file fail.\n");
    }
    // If the rename failed, the old contents may still be there; "w" empties the file, where "a"
    // would keep it over the limit and rotate again at the next line.
    g_log.file = fopen(g_log.workPath, renamed ? "a" : "w");
    if (!g_log.file) {
        fprintf(stderr, "Osp: open working log file failed, log system cannot continue!\n");
        // Clearing this flag lets a later OspOpenLogFileEx try again instead of being refused as
        // already open.
        g_log.logFileOpen = 0;
        return;
    }
    // The numbers run in a circle, 0, 1, 2, 0 for `maxFileNum` 3. This must precede WriteHead,
    // which stores the new number in the file.
    g_log.curFileNo = (g_log.curFileNo.load() + 1) % g_log.maxFileNum;
    WriteHead();
}

void WriteFile(const LogRecord* r) {
    OspSemTake(g_log.fileLock);
    // Counts lines meant for the file, including those that arrive while none is open.
    g_log.fileLogNum++;
    if (g_log.file) {
        time_t t = time(nullptr);
        struct tm tmv;
        localtime_r(&t, &tmv);
        fprintf(g_log.file, "[%02d:%02d]: ", tmv.tm_min, tmv.tm_sec);
        fwrite(r->text, 1, r->length, g_log.file);
        fflush(g_log.file);
        // The 9 is the length of the "[mm:ss]: " prefix written above.
        g_log.curFileSize += 9 + r->length;
        // The size is checked after writing, so a line is never split between files, but a file
        // can exceed the limit by its last line.
        if (g_log.curFileSize > g_log.maxFileSize) Rotate();
    }
    OspSemGive(g_log.fileLock);
}

// Takes one record at a time, writes it to the screen and then the file, and frees it. Every way
// out of the loop runs LogTaskEnd, which cleans up file, queue and mailbox.
void* LogTask(void*) {
    LogRecord* r = nullptr;
    LogTaskEnd end{r};
    auto done = [&r] {
        OspFreeMem(r);
        r = nullptr;
    };
    for (;;) {
        u32 got = 0;
        // Lines are written in order but may reach the screen and the file a little late:
        // a burst of lines costs their writers one wake-up of this task, not one per line.
        if (!osp::MailboxRcvLingering(g_log.rcv, kLogLingerMs, &r, sizeof r, &got)) {
            // After a failed receive the pointer must not be relied on; null keeps LogTaskEnd from
            // freeing it.
            r = nullptr;
            break;
        }
        if (!r) continue;
        // Counted before the checks below, so that rejected records also leave the backlog that
        // EnqueueText computes.
        g_log.msgProcessed++;
        if ((r->kind != 0 && r->kind != 1) || r->length > MAX_LOG_MSG_LEN) {
            done();
            continue;
        }
        // Zero length is the stop request. Records queued before it have been written by now;
        // those behind it are freed unwritten by LogTaskEnd.
        if (r->length == 0) {
            done();
            break;
        }
        if (r->screen) {
            g_log.scrnLogNum++;
            // Switching the screen log off mutes kind 0 only; OspPrintf output, kind 1, still
            // appears.
            if (g_log.scrnEnable || r->kind == 1) {
                TelePrint(r->text);
                CallScreenSink(r->text, r->length);
            }
        }
        if (r->file) WriteFile(r);
        done();
    }
    return nullptr;
}

// Creates each level in turn: "a/b" makes "a", then "a/b". The empty prefix before a leading slash
// is skipped, and a directory that already exists is no error.
bool MakeDirs(const std::string& dir) {
    std::string cur;
    for (size_t i = 0; i <= dir.size(); i++) {
        if (i == dir.size() || dir[i] == '/') {
            if (!cur.empty() && cur != "." && mkdir(cur.c_str(), 0755) != 0 && errno != EEXIST) {
                printf("make dir[%s] fail\n", cur.c_str());
                return false;
            }
        }
        if (i < dir.size()) cur += dir[i];
    }
    return true;
}

}  // namespace

namespace osp {

std::atomic<u32> g_sendTrace{0}, g_rcvTrace{0}, g_longMsgTrace{0}, g_statusMsgOut{0};
std::atomic<u16> g_globFileTrc{0}, g_globScrnTrc{0};

u8 GlobScrnLevel() { return g_log.scrnLevel; }
u8 GlobFileLevel() { return g_log.fileLevel; }

BOOL32 LogSysInit() {
    g_log.scrnLevel = 20;
    g_log.fileLevel = 20;
    g_log.msgIncome = g_log.msgProcessed = g_log.msgDropped = 0;
    g_log.scrnEnable = 1;
    g_longMsgTrace = 0;
    g_log.maxMsgWaiting = 2048;
    // The semaphore is never deleted here, so a second start reuses the one from the first.
    if (!g_log.fileLock && !OspSemBCreate(&g_log.fileLock)) return 0;
    if (!OspCreateMailbox("log", 2048, sizeof(void*), &g_log.rcv, &g_log.snd)) return 0;
    u32 id = 0;
    g_log.task = OspTaskCreate(LogTask, "OspLogTask", 250, 40960, 0, 0, &id);
    if (!g_log.task) {
        OspCloseMailbox(g_log.rcv, g_log.snd);
        g_log.rcv = g_log.snd = 0;
        return 0;
    }
    TaskRegistryAdd(id, g_log.task, "OspLogTask");
    OspTaskHandleClose(g_log.task);
    return 1;
}

// Queues the stop request; the task drains what was queued before it and ends.
void LogSysStop() {
    auto* r = static_cast<LogRecord*>(OspAllocMem(sizeof(LogRecord)));
    if (!r) return;
    r->kind = 1;
    r->screen = 1;
    r->file = 0;
    // EnqueueText refuses empty text, so ordinary output can never be mistaken for this stop
    // request.
    r->length = 0;
    r->text[0] = 0;
    if (!LogPut(r, 2000)) OspFreeMem(r);
}

// Copies the text into a record and queues it. Nothing is reported to the caller: empty or
// overlong text is ignored, and text refused for a full backlog or a failed put is counted in
// `msgDropped`.
void EnqueueText(u32 kind, BOOL32 screen, BOOL32 file, const char* text, u32 len) {
    if ((!screen && !file) || len == 0 || len > MAX_LOG_MSG_LEN) return;
    auto* r = static_cast<LogRecord*>(OspAllocMem(len + sizeof(LogRecord)));
    if (!r) return;
    r->kind = kind;
    r->screen = screen ? 1 : 0;
    r->file = file ? 1 : 0;
    r->length = len;
    memcpy(r->text, text, len);
    r->text[len] = 0;
    // Refuses new text from a backlog of 1998 on (1998 + 50 = 2048), leaving room for the stop
    // request, which skips this test. As `msgIncome` rises only after the put, `msgProcessed` can
    // briefly lead; the 50 absorbs that in unsigned arithmetic: 5 - 6 + 50 = 49.
    if (g_log.msgIncome - g_log.msgProcessed + 50 >= g_log.maxMsgWaiting) {
        OspFreeMem(r);
        g_log.msgDropped++;
        return;
    }
    if (LogPut(r, 500)) {
        g_log.msgIncome++;
    } else {
        OspFreeMem(r);
        g_log.msgDropped++;
    }
}

// `buf` must hold MAX_LOG_MSG_LEN + 1 characters. Returns the length, or -1 for empty, failed or
// too long output; long text is rejected whole, not cut. Complaints go to stdout directly and so
// cannot loop back through the logger.
int FormatText(char* buf, const char* who, const char* format, va_list ap) {
    int n = vsnprintf(buf, MAX_LOG_MSG_LEN + 1, format, ap);
    if (n <= 0) {
        printf("Osp: _vsnprintf() failed in %s.\n", who);
        return -1;
    }
    if (n >= MAX_LOG_MSG_LEN) {
        printf("Osp: msg's length is over MAX_LOG_MSG_LEN in %s.\n", who);
        return -1;
    }
    return n;
}

void VPrint(u32 kind, BOOL32 screen, BOOL32 file, const char* who, const char* format, va_list ap) {
    char buf[MAX_LOG_MSG_LEN + 1];
    int n = FormatText(buf, who, format, ap);
    if (n > 0) EnqueueText(kind, screen, file, buf, static_cast<u32>(n));
}

// Unlike FormatText, this cuts overlong text, so a trace line is kept at least in part. The
// message dump gets whatever room remains behind the formatted text.
void TraceMsg(BOOL32 screen, BOOL32 file, const CMessage* msg, const char* format, ...) {
    if (!screen && !file) return;
    char buf[MAX_LOG_MSG_LEN];
    va_list ap;
    va_start(ap, format);
    int n = vsnprintf(buf, sizeof buf, format, ap);
    va_end(ap);
    if (n < 0) return;
    if (n >= MAX_LOG_MSG_LEN) n = MAX_LOG_MSG_LEN - 1;
    // One byte stays reserved for a terminator: text and dump together come to at most
    // MAX_LOG_MSG_LEN - 1 characters.
    u32 left = MAX_LOG_MSG_LEN - 1 - static_cast<u32>(n);
    if (msg && left > 0) n += static_cast<int>(MsgDump2Buf(buf + n, left, msg));
    EnqueueText(0, screen, file, buf, static_cast<u32>(n));
}

}  // namespace osp

using namespace osp;

extern "C" {

void OspPrintf(BOOL32 screen, BOOL32 file, const char* format, ...) {
    // Output stops once `g_quitting` is set; OspLog and OspTrcPrintf have no such check.
    if (g_quitting || !format || (!screen && !file)) return;
    va_list ap;
    va_start(ap, format);
    VPrint(1, screen, file, "OspPrintf()", format, ap);
    va_end(ap);
}

void OspLog(u8 level, const char* format, ...) {
    if (!format) return;
    BOOL32 screen = g_log.scrnLevel >= level;
    BOOL32 file = g_log.fileLevel >= level;
    if (!screen && !file) return;
    char buf[MAX_LOG_MSG_LEN + 1];
    va_list ap;
    va_start(ap, format);
    int n = FormatText(buf, "OspLog()", format, ap);
    va_end(ap);
    if (n <= 0) return;
    // Printed at once by the calling task, ahead of the queued copy, even if only the file level
    // lets the text through.
    printf("osplog:%s\n", buf);
    EnqueueText(0, screen, file, buf, static_cast<u32>(n));
}

// Queues as kind 0, so OspStopScrnLog silences its screen part, unlike that of OspPrintf.
void OspTrcPrintf(BOOL32 screen, BOOL32 file, const char* format, ...) {
    if (!format || (!screen && !file)) return;
    va_list ap;
    va_start(ap, format);
    VPrint(0, screen, file, "OspTrcPrintf()", format, ap);
    va_end(ap);
}

void OspDumpPrintf(BOOL32 screen, BOOL32 file, const char* format, ...) {
    if (!format || (!screen && !file)) return;
    va_list ap;
    va_start(ap, format);
    VPrint(0, screen, file, "OspDumpPrintf()", format, ap);
    va_end(ap);
}

// `text` is taken as plain data, so percent signs in it are harmless. The result is 0 even when
// nothing was queued.
int OspMsgTrace(BOOL32 screen, BOOL32 file, const char* text, u32 length) {
    if (text && length > 0 && (screen || file)) EnqueueText(0, screen, file, text, length);
    return 0;
}

void OspCat(const char* path) {
    if (!path || strlen(path) >= 200) return;
    FILE* f = fopen(path, "r");
    if (!f) {
        OspPrintf(1, 0, "Osp: open file %s failed.\n", path);
        return;
    }
    // Lines over 79 characters are printed in several pieces, each a record of its own.
    char line[80];
    while (fgets(line, sizeof line, f)) OspPrintf(1, 0, "%s", line);
    fclose(f);
}

// App 0 stands for the global level. For a real app the current screen level is passed back in,
// because LogLevelSet takes both; an unknown app is ignored.
void OspSetFileLogLevel(u16 appid, u8 level) {
    if (appid == 0)
        g_log.fileLevel = level;
    else if (CApp* a = AppGet(appid))
        a->LogLevelSet(level, a->scrnLogLevel);
}
void OspSetScrnLogLevel(u16 appid, u8 level) {
    if (appid == 0)
        g_log.scrnLevel = level;
    else if (CApp* a = AppGet(appid))
        a->LogLevelSet(a->fileLogLevel, level);
}
void OspSetLogLevel(u16 appid, u8 filelevel, u8 scrnlevel) {
    OspSetFileLogLevel(appid, filelevel);
    OspSetScrnLogLevel(appid, scrnlevel);
}
void OspSetFileTrcFlag(u16 appid, u16 flag) {
    if (appid == 0)
        g_globFileTrc = flag;
    else if (CApp* a = AppGet(appid))
        a->TrcFlagSet(flag, a->scrnTraceFlag);
}
void OspSetScrnTrcFlag(u16 appid, u16 flag) {
    if (appid == 0)
        g_globScrnTrc = flag;
    else if (CApp* a = AppGet(appid))
        a->TrcFlagSet(a->fileTraceFlag, flag);
}
void OspSetTrcFlag(u16 appid, u16 fileflag, u16 scrnflag) {
    OspSetFileTrcFlag(appid, fileflag);
    OspSetScrnTrcFlag(appid, scrnflag);
}
int OspTrcAllOn() {
    // Starts at 0 so that the global flags are set along with those of every app number; numbers
    // without an app are skipped by the setters.
    for (u16 i = 0; i <= MAX_APP_NUM; i++) OspSetTrcFlag(i, 7, 7);
    return MAX_APP_NUM;
}
int OspTrcAllOff() {
    for (u16 i = 0; i <= MAX_APP_NUM; i++) OspSetTrcFlag(i, 0, 0);
    return MAX_APP_NUM;
}
void OspSendTrcOn() { g_sendTrace = 1; }
void OspSendTrcOff() { g_sendTrace = 0; }
void OspRcvTrcOn() { g_rcvTrace = 1; }
void OspRcvTrcOff() { g_rcvTrace = 0; }
void OspSetCallBackRecFlag(u16 appid, u32 flag) {
    if (CApp* a = AppGet(appid)) a->SetCallBackInfoRecordFlag(flag);
}
void OspStopScrnLog() { g_log.scrnEnable = 0; }
void OspResumeScrnLog() { g_log.scrnEnable = 1; }
void OspMsgDumpSet(u32 flag) { g_longMsgTrace = flag; }
void OspStatusMsgOutSet(u32 flag) { g_statusMsgOut = flag; }

BOOL32 OspOpenLogFile(const char* name, u32 maxsizekb, u32 maxfiles) {
    return OspOpenLogFileEx(name, "log", maxsizekb, maxfiles);
}

BOOL32 OspOpenLogFileEx(const char* name, const char* dir, u32 maxsizekb, u32 maxfiles) {
    if (!name || strlen(name) >= 200 || !g_log.fileLock) return 0;
    std::string d = (dir && *dir) ? dir : ".";
    // At most 198 characters, so that the directory, its slash and the terminator fit the 200
    // bytes of `dirPrefix`.
    if (d.size() >= 199) return 0;
    OspSemTake(g_log.fileLock);
    // Only one log file can be open; it must be closed before another name or size takes effect.
    if (g_log.logFileOpen) {
        OspSemGive(g_log.fileLock);
        return 0;
    }
    MakeDirs(d);
    snprintf(g_log.dirPrefix, sizeof g_log.dirPrefix, "%s/", d.c_str());
    snprintf(g_log.fileName, sizeof g_log.fileName, "%s", name);
    snprintf(g_log.workPath, sizeof g_log.workPath, "%s%s", g_log.dirPrefix, g_log.fileName);
    // Capping before the multiplication rules out overflow; the largest limit is 5120 * 1024 =
    // 5242880 bytes.
    g_log.maxFileSize = (maxsizekb > 5120 ? 5120 : maxsizekb) * 1024;
    // At least 1, because Rotate takes the file number modulo this value.
    g_log.maxFileNum = maxfiles ? maxfiles : 1;
    g_log.logFileOpen = 1;
    bool ok = OpenWorking();
    OspSemGive(g_log.fileLock);
    return ok ? 1 : 0;
}

// Returns 1 only if a file was open and closed without error. Text logged afterwards is still
// counted by WriteFile but written nowhere.
BOOL32 OspCloseLogFile() {
    if (!g_log.fileLock) return 0;
    OspSemTake(g_log.fileLock);
    BOOL32 r = 0;
    if (g_log.file) r = fclose(g_log.file) == 0;
    g_log.file = nullptr;
    g_log.logFileOpen = 0;
    OspSemGive(g_log.fileLock);
    return r;
}

u32 OspFileLogNum() { return g_log.fileLogNum; }
u32 OspScrnLogNum() { return g_log.scrnLogNum; }
u32 OspLogFileNo() { return g_log.curFileNo; }

// Collects everything in one string and queues it as a single record, so lines of other tasks
// cannot land in the middle.
void OspLogShow() {
    std::string s;
    char b[700];
    snprintf(b, sizeof b, "logFileOpen=%d, ", g_log.logFileOpen);
    s += b;
    if (g_log.logFileOpen) {
        snprintf(b, sizeof b, "logFileName=\"%s\", maxFileSize=%d, maxFileNum=%d, curFileNo=%d, ", g_log.fileName,
                 g_log.maxFileSize, g_log.maxFileNum, g_log.curFileNo.load());
        s += b;
    }
    snprintf(b, sizeof b, "scrnLogEnable=%d, longMsgTrcEnable=%d, ", g_log.scrnEnable.load(), g_longMsgTrace.load());
    s += b;
    snprintf(b, sizeof b, "globScrnLogLevel=%d, globFileLogLevel=%d, ", g_log.scrnLevel.load(), g_log.fileLevel.load());
    s += b;
    snprintf(b, sizeof b, "msgIncome=%d, msgProcessed=%d, msgDropped=%d, maxMsgWaiting=%d, ", g_log.msgIncome.load(),
             g_log.msgProcessed.load(), g_log.msgDropped.load(), g_log.maxMsgWaiting);
    s += b;
    snprintf(b, sizeof b, "scrnLogNum=%d, fileLogNum=%d\n", g_log.scrnLogNum.load(), g_log.fileLogNum.load());
    s += b;
    EnqueueText(1, 1, 0, s.c_str(), static_cast<u32>(s.size()));
}

// Waits for a running sink call to finish before changing the pair. A null sink turns the output
// off.
void OspSetScreenSink(TOspScreenSink sink, void* context) {
    std::lock_guard<std::mutex> g(g_sinkLock);
    g_sinkCtx = context;
    g_sink = sink;
}

}  // extern "C"
