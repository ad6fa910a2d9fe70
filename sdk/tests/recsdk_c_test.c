/* The SDK driven from C against the standalone NVR simulator: start-up, logins, the
 * address of an NvrID, live RTP, record pages, playback, a download, an alarm notification,
 * the bad-id codes, logouts and logins in a row, and a silent NVR that times out.
 * Usage: recsdk_c_test <path of the nvrsim program>. Exit code 0 when every check held.
 * The clip the simulator streams is made with ffmpeg. */
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include "sdk/recsdk.h"

static int g_failures = 0;

#define CHECK_EQ(a, b)                                                                               \
    do {                                                                                             \
        long long va_ = (long long)(a), vb_ = (long long)(b);                                        \
        if (va_ != vb_) {                                                                            \
            fprintf(stderr, "%s:%d: %s is %lld, expected %lld\n", __FILE__, __LINE__, #a, va_, vb_); \
            g_failures++;                                                                            \
        }                                                                                            \
    } while (0)

/* The callbacks' calls, kept for the checks of the main thread (callbacks run on the SDK's
 * threads). */
typedef struct {
    int msgCode, errorCode;
    intptr_t w1, w2;
    uintptr_t ctx;
    uint32_t alarmType;
    uint8_t alarmOrigin;
} TCall;

enum { kMaxCalls = 4096 };
static TCall g_calls[kMaxCalls];
static int g_callCount = 0;
static pthread_mutex_t g_callLock = PTHREAD_MUTEX_INITIALIZER;

static void OnMessage(TSDK_CallBackInfo* info, intptr_t w1, intptr_t w2, uintptr_t ctx) {
    TCall c;
    memset(&c, 0, sizeof(c));
    c.msgCode = info ? info->nMsgCode : -1;
    c.errorCode = info ? info->nErrorCode : -1;
    c.w1 = w1;
    c.w2 = w2;
    c.ctx = ctx;
    if (c.msgCode == 1015 && w2) {
        const TSDK_NVRAlarmData* a = (const TSDK_NVRAlarmData*)w2;
        c.alarmType = a->dwAlarmType;
        c.alarmOrigin = a->byAlarmOrigin;
    }
    pthread_mutex_lock(&g_callLock);
    if (g_callCount < kMaxCalls) g_calls[g_callCount++] = c;
    pthread_mutex_unlock(&g_callLock);
}

/* The first call from index `from` on with this message code (and context, unless 0), or
 * -1 when none came within `ms` milliseconds. */
static int WaitCall(int from, int msgCode, uintptr_t ctx, int ms, TCall* out) {
    int waited, i;
    for (waited = 0; waited <= ms; waited += 20) {
        pthread_mutex_lock(&g_callLock);
        for (i = from; i < g_callCount; i++) {
            if (g_calls[i].msgCode == msgCode && (!ctx || g_calls[i].ctx == ctx)) {
                if (out) *out = g_calls[i];
                pthread_mutex_unlock(&g_callLock);
                return i;
            }
        }
        pthread_mutex_unlock(&g_callLock);
        usleep(20000);
    }
    return -1;
}

static int CallCount(void) {
    int n;
    pthread_mutex_lock(&g_callLock);
    n = g_callCount;
    pthread_mutex_unlock(&g_callLock);
    return n;
}

static void NvrTime(time_t t, TSDK_NVRTime* out) {
    struct tm lt;
    localtime_r(&t, &lt);
    memset(out, 0, sizeof(*out));
    out->wYear = (uint16_t)(lt.tm_year + 1900);
    out->byMonth = (uint8_t)(lt.tm_mon + 1);
    out->byDay = (uint8_t)lt.tm_mday;
    out->byHour = (uint8_t)lt.tm_hour;
    out->byMinute = (uint8_t)lt.tm_min;
    out->bySecond = (uint8_t)lt.tm_sec;
}

static const char* QueryFrame(time_t start, time_t end) {
    TSDK_NvrRecordQuery q;
    memset(&q, 0, sizeof(q));
    q.byQueryKinds = 1;
    NvrTime(start, &q.tStartTime);
    NvrTime(end, &q.tEndTime);
    return NET_NVR_StructSerialize(SDK_TYPE_RECORDQUERY, &q, sizeof(q));
}

/* A UDP socket bound to 127.0.0.1:port. */
static int UdpOn(uint16_t port) {
    int s = socket(AF_INET, SOCK_DGRAM, 0);
    struct sockaddr_in a;
    memset(&a, 0, sizeof(a));
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = inet_addr("127.0.0.1");
    a.sin_port = htons(port);
    if (s >= 0 && bind(s, (struct sockaddr*)&a, sizeof(a)) != 0) {
        close(s);
        return -1;
    }
    return s;
}

/* RTP packets (version 2) that arrive on the socket within `ms` milliseconds. */
static int CountRtp(int s, int ms) {
    unsigned char pkt[2048];
    int n = 0, waited;
    struct pollfd p;
    for (waited = 0; waited < ms; waited += 10) {
        p.fd = s;
        p.events = POLLIN;
        p.revents = 0;
        if (poll(&p, 1, 10) <= 0) continue;
        while (1) {
            ssize_t got = recv(s, pkt, sizeof(pkt), MSG_DONTWAIT);
            if (got < 0) break;
            if (got >= 12 && pkt[0] >> 6 == 2) n++;
        }
    }
    return n;
}

/* A socket on a free loopback port of `addr`; listening when `listening` is set. */
static int BindFree(const char* addr, int listening, uint16_t* port) {
    int s = socket(AF_INET, SOCK_STREAM, 0);
    struct sockaddr_in a;
    socklen_t len = sizeof(a);
    memset(&a, 0, sizeof(a));
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = inet_addr(addr);
    if (s < 0 || bind(s, (struct sockaddr*)&a, sizeof(a)) != 0) return -1;
    if (listening && listen(s, 4) != 0) return -1;
    getsockname(s, (struct sockaddr*)&a, &len);
    *port = ntohs(a.sin_port);
    return s;
}

static void* DrainOutput(void* file) {
    char line[512];
    while (fgets(line, sizeof(line), (FILE*)file)) {
    }
    fclose((FILE*)file);
    return NULL;
}

/* Starts the simulator on a free port of `addr` with up to six further arguments and waits
 * for its "listening" line. */
static pid_t StartSim(const char* program, const char* addr, const char* const* extra, uint16_t* port) {
    int probe = BindFree(addr, 0, port);
    int out[2];
    char arg[16];
    const char* argv[16];
    int n = 0;
    pid_t pid;
    FILE* f;
    char line[256];
    if (probe < 0 || pipe(out) != 0) return -1;
    close(probe);
    snprintf(arg, sizeof(arg), "%u", (unsigned)*port);
    argv[n++] = program;
    argv[n++] = "--listen";
    argv[n++] = addr;
    argv[n++] = "--port";
    argv[n++] = arg;
    while (extra && *extra && n < 14) argv[n++] = *extra++;
    argv[n] = NULL;
    pid = fork();
    if (pid == 0) {
        /* A simulator outlives no test that ends early (it would hold the test's output). */
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        dup2(out[1], 1);
        close(out[0]);
        execv(program, (char* const*)argv);
        _exit(127);
    }
    close(out[1]);
    f = fdopen(out[0], "r");
    while (f && fgets(line, sizeof(line), f)) {
        if (strstr(line, "listening")) {
            /* The rest of its output is read away, so that the simulator never blocks on it. */
            pthread_t drain;
            if (pthread_create(&drain, NULL, DrainOutput, f) == 0) pthread_detach(drain);
            return pid;
        }
    }
    return -1;
}

static const char* LoginFrame(const char* addr, uint16_t port, const char* user, const char* pwd) {
    TSDK_NVRLogin l;
    memset(&l, 0, sizeof(l));
    l.dwIp = inet_addr(addr);
    l.wPort = port;
    snprintf(l.achUserName, sizeof(l.achUserName), "%s", user);
    snprintf(l.achPassword, sizeof(l.achPassword), "%s", pwd);
    return NET_NVR_StructSerialize(SDK_TYPE_NVRLOGIN, &l, sizeof(l));
}

static time_t FromNvrTime(const TSDK_NVRTime* t) {
    struct tm lt;
    memset(&lt, 0, sizeof(lt));
    lt.tm_year = t->wYear - 1900;
    lt.tm_mon = t->byMonth - 1;
    lt.tm_mday = t->byDay;
    lt.tm_hour = t->byHour;
    lt.tm_min = t->byMinute;
    lt.tm_sec = t->bySecond;
    lt.tm_isdst = -1;
    return mktime(&lt);
}

static void StopSim(pid_t sim) {
    kill(sim, SIGTERM);
    waitpid(sim, NULL, 0);
}

/* A live stream of camera 1 towards the idle port group: the NVR's RTP arrives there until
 * the stream is stopped. */
static void CheckLiveRtp(int id, uint32_t port) {
    TSDK_ApplyVideoStream apply;
    int index, s = UdpOn((uint16_t)port);
    CHECK_EQ(s >= 0, 1);
    memset(&apply, 0, sizeof(apply));
    apply.dwDvsId = 1;
    apply.dwRcvIp = inet_addr("127.0.0.1");
    apply.wRcvPort = (uint16_t)port;
    index = NET_NVR_ApplyVideoStream(id, NET_NVR_StructSerialize(SDK_TYPE_APPLYVIDEOSTREAM, &apply, sizeof(apply)),
                                     NULL, 0);
    CHECK_EQ(index >= 1 && index <= 127, 1);
    CHECK_EQ(CountRtp(s, 2000) >= 10, 1); /* 25 frames a second */
    CHECK_EQ(NET_NVR_StopVideoStream(index), 0);
    CountRtp(s, 300); /* what was on its way */
    CHECK_EQ(CountRtp(s, 600), 0);
    close(s);
}

/* A day of 700 records comes in two pages, 512 and 188, and fills indices 0 to 699. */
static void CheckRecordPages(const char* program, time_t day) {
    static const int kIndices[] = {0, 511, 512, 699};
    char start[16];
    const char* extra[] = {"--records", NULL, NULL};
    uint16_t port = 0;
    pid_t sim;
    int id, i;
    TSDK_NVRRecordItemInfo item;
    snprintf(start, sizeof(start), "700:%ld", (long)day);
    extra[1] = start;
    sim = StartSim(program, "127.0.0.3", extra, &port);
    CHECK_EQ(sim > 0, 1);
    if (sim <= 0) return;
    id = NET_NVR_LoginSync(LoginFrame("127.0.0.3", port, "admin", "admin123"));
    CHECK_EQ(id >= 1, 1);
    CHECK_EQ(NET_NVR_QueryRecordSync(id, 1, QueryFrame(day, day + 86399)), 0);
    CHECK_EQ(NET_NVR_GetRecordItemCount(id), 700);
    for (i = 0; i < 4; i++) {
        memset(&item, 0, sizeof(item));
        CHECK_EQ(NET_NVR_GetRecordItem(id, kIndices[i], &item), 0);
        CHECK_EQ(FromNvrTime(&item.tStartTime), day + 60 * kIndices[i]);
        CHECK_EQ(FromNvrTime(&item.tEndTime), day + 60 * kIndices[i] + 59);
        CHECK_EQ(item.byDvsId, 1);
    }
    CHECK_EQ(NET_NVR_GetRecordItem(id, 700, &item), 60160);
    CHECK_EQ(NET_NVR_Logout(id), 0);
    StopSim(sim);
}

/* A playback of camera 1: its stream index, the NVR's progress as message 1005, the clip's
 * RTP on the play port, then the stop. */
static void CheckPlayback(int id, time_t start) {
    TSDK_NVRRecordPlayback play;
    TCall progress;
    uint32_t base = 0;
    int s, index, from = CallCount();
    CHECK_EQ(NET_NVR_GetLocalIdleStreamPort(&base), 0);
    s = UdpOn((uint16_t)base);
    CHECK_EQ(s >= 0, 1);
    memset(&play, 0, sizeof(play));
    play.byDvsId = 1;
    play.dwRcvIp = inet_addr("127.0.0.1");
    play.wRcvPort = (uint16_t)base;
    NvrTime(start, &play.tStartTime);
    NvrTime(start + 600, &play.tEndTime);
    index = NET_NVR_SingleRecordPlaybackSync(id, NET_NVR_StructSerialize(SDK_TYPE_RECORDPLAYBACK, &play, sizeof(play)),
                                             NULL);
    CHECK_EQ(index >= 1 && index <= 127, 1);
    CHECK_EQ(WaitCall(from, 1005, 0, 5000, &progress) >= 0, 1);
    CHECK_EQ(progress.w1, index);
    CHECK_EQ(CountRtp(s, 2000) >= 10, 1);
    CHECK_EQ(NET_NVR_StopRecordPlayback(id, index), 0);
    CHECK_EQ(NET_NVR_StopRecordPlayback(id, index), 60160); /* the index is free again */
    close(s);
}

/* A download of the one 4-second record of the NVR at 127.0.0.4: progress (status 7) with
 * percentages that grow to 100, then the record's end (status 11); the file is an ASF file
 * named by the record's start in the sender's clock. */
static void CheckDownload(const char* program, const char* clip, const char* dir, time_t start) {
    static const unsigned char kAsfHeader[8] = {0x30, 0x26, 0xB2, 0x75, 0x8E, 0x66, 0xCF, 0x11};
    char records[32], path[128], written[160], head[8];
    struct tm lt;
    time_t named;
    const char* extra[] = {"--records", NULL, "--clip", NULL, "160x120", NULL};
    uint16_t port = 0;
    pid_t sim;
    int id, i, from, last = -1, progress = 0, grows = 1, done = -1;
    FILE* f;
    snprintf(records, sizeof(records), "1:%ld:4", (long)start);
    extra[1] = records;
    extra[3] = clip;
    snprintf(path, sizeof(path), "%s/clip.asf", dir);
    /* The record receiver names its file by the record's start as asked of the sender: the
       simulator's model is one of the newer ones, whose senders keep their clock 8 hours ahead. */
    named = start + 28800;
    localtime_r(&named, &lt);
    snprintf(written, sizeof(written), "%s/clip_%04d%02d%02d%02d%02d%02d.asf", dir, lt.tm_year + 1900, lt.tm_mon + 1,
             lt.tm_mday, lt.tm_hour, lt.tm_min, lt.tm_sec);
    sim = StartSim(program, "127.0.0.4", extra, &port);
    CHECK_EQ(sim > 0, 1);
    if (sim <= 0) return;
    id = NET_NVR_LoginSync(LoginFrame("127.0.0.4", port, "admin", "admin123"));
    CHECK_EQ(id >= 1, 1);
    from = CallCount();
    CHECK_EQ(NET_NVR_DownloadRecord(id, 1, QueryFrame(start, start + 4), path, &OnMessage, 77), 0);
    /* The calls until the end (11), a failure (15) or 20 seconds. */
    for (i = 0; i < 1000 && done < 0; i++) {
        int k, n = CallCount();
        pthread_mutex_lock(&g_callLock);
        for (k = from; k < n; k++) {
            const TCall* c = &g_calls[k];
            if (c->ctx != 77) continue;
            CHECK_EQ(c->msgCode, 1008);
            if (c->w1 == 7) {
                progress++;
                if (c->w2 < last) grows = 0;
                last = (int)c->w2;
            } else {
                done = (int)c->w1;
                if (done == 15) fprintf(stderr, "download failed: %ld\n", (long)c->w2);
            }
        }
        from = n;
        pthread_mutex_unlock(&g_callLock);
        if (done < 0) usleep(20000);
    }
    CHECK_EQ(done, 11);
    CHECK_EQ(progress >= 2, 1);
    CHECK_EQ(grows, 1);
    CHECK_EQ(last, 100);
    f = fopen(written, "rb");
    CHECK_EQ(f != NULL, 1);
    if (f) {
        CHECK_EQ(fread(head, 1, sizeof(head), f), sizeof(head));
        CHECK_EQ(memcmp(head, kAsfHeader, sizeof(head)), 0);
        fclose(f);
    }
    unlink(written);
    CHECK_EQ(NET_NVR_Logout(id), 0);
    StopSim(sim);
}

/* An alarm the NVR sends reaches the start-up callback as message 1015 with its record. */
static void CheckAlarmNotice(pid_t sim, int id) {
    TCall alarm;
    int from = CallCount();
    kill(sim, SIGUSR1);
    CHECK_EQ(WaitCall(from, 1015, 0, 5000, &alarm) >= 0, 1);
    CHECK_EQ(alarm.w1, id);
    CHECK_EQ(alarm.errorCode, 0);
    CHECK_EQ(alarm.alarmType, 4);
    CHECK_EQ(alarm.alarmOrigin, 1);
}

int main(int argc, char** argv) {
    uint16_t port = 0, silentPort = 0;
    pid_t sim;
    int silent, id, bad;
    uint32_t ip = 0;
    int32_t count = 0;
    uint32_t port1 = 0, port2 = 0;
    int round;
    TSDK_NVRDevice devs[8];
    TSDK_DeviceChannel chns[8];
    TSDK_Init init;
    TSDK_NvrRecordQuery query;
    TSDK_NVRMonthRecordStatusQuery month;
    TSDK_NVRRecordItemInfo item;
    TSDK_NVRRecordAlarmInfo alarm;
    TSDK_NVRRecordTag tag;
    TSDK_NVRRecordPlayback play;
    TSDK_RecordPlaybackControl ctrl;
    TSDK_TrackeItemInfo track;
    TSDK_NvrLogStatistic logStat;
    TSDK_NvrLogDetail logEntry;
    int32_t logCount = 1;
    uint32_t stat = 0;
    uint8_t vol = 0;
    uint32_t mask = 1;
    char logDir[] = "/tmp/recsdk_c_test_XXXXXX";
    char portTable[64];
    char logFile[64];
    char clip[96], command[320];
    const char* clipArgs[] = {"--clip", NULL, "160x120", NULL};
    static const int kBadIds[] = {0, 129};
    /* Two days of the record stores (the NVR's clock is the local one, as the SDK's). */
    static const time_t kPagesDay = 1700000000, kDownloadStart = 1700100000;

    if (argc < 2) {
        fprintf(stderr, "usage: recsdk_c_test NVRSIM\n");
        return 2;
    }
    if (!mkdtemp(logDir)) return 2;
    /* A port table of this run's own, beside other programs that use the SDK. */
    snprintf(portTable, sizeof(portTable), "recsdk_c_test_%d", (int)getpid());
    setenv("RECSDK_PORT_TABLE", portTable, 1);
    NET_NVR_SetLogPath(1, logDir);
    /* The clip the NVRs stream and send: 101 frames, so that the last one stands 4 seconds
     * after the first. */
    snprintf(clip, sizeof(clip), "%s/clip.h264", logDir);
    snprintf(command, sizeof(command),
             "ffmpeg -nostdin -loglevel error -y -f lavfi -i testsrc2=size=160x120:rate=25 -frames:v 101 "
             "-c:v libx264 -preset veryfast -pix_fmt yuv420p -g 25 -bf 0 -x264-params aud=1 -f h264 '%s'",
             clip);
    if (system(command) != 0) {
        fprintf(stderr, "ffmpeg did not make the clip\n");
        return 2;
    }
    clipArgs[1] = clip;
    sim = StartSim(argv[1], "127.0.0.1", clipArgs, &port);
    if (sim <= 0) {
        fprintf(stderr, "the simulator did not start\n");
        return 2;
    }

    /* Calls before the start-up. */
    CHECK_EQ(NET_NVR_SDKGetLastError(), 0);
    CHECK_EQ(NET_NVR_SDKInit(NULL, 0), 60001);
    init.pfnMsgCallBack = &OnMessage;
    CHECK_EQ(NET_NVR_SDKInit(NET_NVR_StructSerialize(SDK_TYPE_INIT, &init, sizeof(init)), 0), 0);

    /* Two logins of one address share the NvrID. */
    id = NET_NVR_LoginSync(LoginFrame("127.0.0.1", port, "admin", "admin123"));
    CHECK_EQ(id >= 1, 1);
    CHECK_EQ(NET_NVR_LoginSync(LoginFrame("127.0.0.1", port, "admin", "admin123")), id);
    CHECK_EQ(NET_NVR_GetLoginIP(id, &ip), 0);
    CHECK_EQ(ip, inet_addr("127.0.0.1"));

    /* Idle stream ports come in groups of four from 21000 on. */
    CHECK_EQ(NET_NVR_GetLocalIdleStreamPort(&port1), 0);
    CHECK_EQ(NET_NVR_GetLocalIdleStreamPort(&port2), 0);
    CHECK_EQ(port1 >= 21000 && (port1 - 21000) % 4 == 0, 1);
    CHECK_EQ(port2 > port1 && (port2 - 21000) % 4 == 0, 1);
    CHECK_EQ(NET_NVR_GetLocalIdleStreamPort(NULL), 60001);

    /* A live stream of camera 1 towards the first port group, then its stop. */
    CheckLiveRtp(id, port1);
    CHECK_EQ(NET_NVR_ApplyVideoStream(0, NULL, NULL, 0), -1);
    CHECK_EQ(NET_NVR_SDKGetLastError(), 60001);

    /* The device list of the simulator: two cameras, the first online. */
    count = 8;
    CHECK_EQ(NET_NVR_GetAllDevice(id, devs, &count), 0);
    CHECK_EQ(count, 2);
    CHECK_EQ(devs[0].tSearch.byDevId, 1);
    CHECK_EQ(strcmp(devs[1].tSearch.achDevName, "cam-2"), 0);
    CHECK_EQ(devs[0].dwOnline != 0, 1);
    count = 8;
    CHECK_EQ(NET_NVR_GetAllDeviceChannel(id, chns, &count), 0);
    CHECK_EQ(count, 2);
    CHECK_EQ(NET_NVR_GetSingleDeviceInfo(id, 1, devs), 0);
    CHECK_EQ(strcmp(devs[0].tSearch.achDevName, "cam-1"), 0);

    /* A search of the simulator's (empty) record store ends with 60171 and empty lists; the
     * month query answers with the day mask of a month without records. */
    memset(&query, 0, sizeof(query));
    query.tStartTime.wYear = 2024;
    query.tStartTime.byMonth = 5;
    query.tStartTime.byDay = 1;
    query.tEndTime = query.tStartTime;
    query.tEndTime.byHour = 23;
    CHECK_EQ(NET_NVR_QueryRecordSync(id, 1, NET_NVR_StructSerialize(SDK_TYPE_RECORDQUERY, &query, sizeof(query))),
             60171);
    CHECK_EQ(NET_NVR_GetRecordItemCount(id), 0);
    CHECK_EQ(NET_NVR_GetRecordItem(id, 0, &item), 60160);
    memset(&month, 0, sizeof(month));
    month.tMonth = query.tStartTime;
    CHECK_EQ(NET_NVR_MonthQueryRecord(id, 1, NET_NVR_StructSerialize(SDK_TYPE_MONTHRECORDQUERY, &month, sizeof(month)),
                                      &mask),
             0);
    CHECK_EQ(mask, 0);

    CheckPlayback(id, kDownloadStart);
    CheckAlarmNotice(sim, id);
    CheckRecordPages(argv[1], kPagesDay);
    CheckDownload(argv[1], clip, logDir, kDownloadStart);

    /* Every export with an NvrID refuses 0 and 129 with its bad-id code. */
    memset(&tag, 0, sizeof(tag));
    memset(&play, 0, sizeof(play));
    memset(&ctrl, 0, sizeof(ctrl));
    for (bad = 0; bad < 2; bad++) {
        CHECK_EQ(NET_NVR_Logout(kBadIds[bad]), 60001);
        CHECK_EQ(NET_NVR_GetLoginIP(kBadIds[bad], &ip), 60158);
        CHECK_EQ(NET_NVR_GetAllDevice(kBadIds[bad], devs, &count), 60001);
        CHECK_EQ(NET_NVR_GetAllDeviceChannel(kBadIds[bad], chns, &count), 60001);
        CHECK_EQ(NET_NVR_GetSingleDeviceInfo(kBadIds[bad], 1, devs), 60001);
        CHECK_EQ(NET_NVR_SearchDeviceSync(kBadIds[bad], NULL, NULL), 60001);
        CHECK_EQ(NET_NVR_SearchDeviceAsync(kBadIds[bad], NULL, 0), 60001);
        CHECK_EQ(NET_NVR_AddDevice(kBadIds[bad], NULL), 60001);
        CHECK_EQ(NET_NVR_DeleteDevice(kBadIds[bad], 1), 60001);
        CHECK_EQ(NET_NVR_GetAllDeviceBasicInfo(kBadIds[bad], NULL, &count), 60158);
        CHECK_EQ(NET_NVR_GetDvsStatus(kBadIds[bad], 1, 0, &ip), 60001);
        CHECK_EQ(NET_NVR_GetDeviceCapability(kBadIds[bad], 1, NULL), 60001);
        CHECK_EQ(NET_NVR_GetDeviceSetting(kBadIds[bad], 1, 2, NULL), 60158);
        CHECK_EQ(NET_NVR_SetDeviceSetting(kBadIds[bad], 1, 2, NULL), 60158);
        CHECK_EQ(NET_NVR_GetDeviceRecordMode(kBadIds[bad], NULL), 60158);
        CHECK_EQ(NET_NVR_GetStatus(kBadIds[bad], NULL), 60001);
        CHECK_EQ(NET_NVR_GetLocalIp(kBadIds[bad], &ip, NULL), 60001);
        CHECK_EQ(NET_NVR_GetBasicSetting(kBadIds[bad], NULL), 60001);
        CHECK_EQ(NET_NVR_SetBasicSetting(kBadIds[bad], NULL), 60001);
        CHECK_EQ(NET_NVR_GetNatSetting(kBadIds[bad], NULL), 60001);
        CHECK_EQ(NET_NVR_SetNatSetting(kBadIds[bad], NULL), 60001);
        CHECK_EQ(NET_NVR_GetRecordGrabSetting(kBadIds[bad], NULL), 60001);
        CHECK_EQ(NET_NVR_SetRecordGrabSetting(kBadIds[bad], NULL), 60001);
        CHECK_EQ(NET_NVR_GetNetSetting(kBadIds[bad], NULL), 60001);
        CHECK_EQ(NET_NVR_SetNetSetting(kBadIds[bad], NULL), 60001);
        CHECK_EQ(NET_NVR_SetEncoderRecordMode(kBadIds[bad], NULL), 60001);
        CHECK_EQ(NET_NVR_GetAllSystemAlarmSetting(kBadIds[bad], NULL, NULL), 60001);
        CHECK_EQ(NET_NVR_SetAllSystemAlarmSetting(kBadIds[bad], NULL, NULL), 60001);
        CHECK_EQ(NET_NVR_QueryRecordSync(kBadIds[bad], 1,
                                         NET_NVR_StructSerialize(SDK_TYPE_RECORDQUERY, &query, sizeof(query))),
                 60001);
        CHECK_EQ(NET_NVR_QueryRecordAsync(kBadIds[bad], 1, NULL, &OnMessage, 0), 60001);
        CHECK_EQ(NET_NVR_GetRecordItemCount(kBadIds[bad]), -1);
        CHECK_EQ(NET_NVR_SDKGetLastError(), 60001);
        CHECK_EQ(NET_NVR_GetRecordItem(kBadIds[bad], 0, &item), 60001);
        CHECK_EQ(NET_NVR_GetRecordAlarmCount(kBadIds[bad]), 60001);
        CHECK_EQ(NET_NVR_GetRecordAlarm(kBadIds[bad], 0, &alarm), 60001);
        CHECK_EQ(NET_NVR_GetRecordTagCount(kBadIds[bad]), 60001);
        CHECK_EQ(NET_NVR_GetRecordTag(kBadIds[bad], 0, &tag), 60001);
        CHECK_EQ(NET_NVR_MonthQueryRecord(kBadIds[bad], 1, NULL, &mask), 60001);
        CHECK_EQ(
            NET_NVR_AddRecordPlaybackTag(kBadIds[bad], NET_NVR_StructSerialize(SDK_TYPE_RECORDTAG, &tag, sizeof(tag))),
            60001);
        CHECK_EQ(NET_NVR_DownloadRecord(kBadIds[bad], 1, NULL, "/tmp/x.asf", &OnMessage, 0), 60001);
        CHECK_EQ(NET_NVR_StopDownloadRecord(kBadIds[bad]), 60001);
        CHECK_EQ(NET_NVR_SingleRecordPlaybackSync(
                     kBadIds[bad], NET_NVR_StructSerialize(SDK_TYPE_RECORDPLAYBACK, &play, sizeof(play)), NULL),
                 -1);
        CHECK_EQ(NET_NVR_SDKGetLastError(), 60001);
        CHECK_EQ(NET_NVR_SingleRecordPlaybackAsync(kBadIds[bad], NULL, &OnMessage, 0), 60001);
        CHECK_EQ(NET_NVR_GroupRecordPlayback(kBadIds[bad], NULL, &OnMessage, 0), 60001);
        CHECK_EQ(NET_NVR_StartCallorBroadcast(kBadIds[bad], 1, 0), 60001);
        CHECK_EQ(NET_NVR_StopCallorBroadcast(kBadIds[bad], 1), 60001);
        CHECK_EQ(NET_NVR_SetCallorBroadcastVolumn(kBadIds[bad], 10), 60176);
        CHECK_EQ(NET_NVR_GetCallorBroadcastVolumn(kBadIds[bad], &vol), 60176);
        CHECK_EQ(NET_NVR_SendAudioFrame(kBadIds[bad], &vol, 1, 0), 60176);
        CHECK_EQ(NET_NVR_QueryTracke(kBadIds[bad], NULL), 60001);
        CHECK_EQ(NET_NVR_GetTrackeItemCount(kBadIds[bad]), 60158);
        CHECK_EQ(NET_NVR_GetTrackeItemInfo(kBadIds[bad], 0, &track), 60158);
        CHECK_EQ(NET_NVR_GetStatisticsCount(kBadIds[bad], 0, &stat), 60158);
        CHECK_EQ(NET_NVR_GetLog(kBadIds[bad], NULL, &logStat, &logEntry, &logCount), 60001);
        CHECK_EQ(NET_NVR_RecordPlaybackControl(
                     kBadIds[bad], NET_NVR_StructSerialize(SDK_TYPE_RECORDPLAYBACKCONTROL, &ctrl, sizeof(ctrl))),
                 60001);
        CHECK_EQ(NET_NVR_RecordBackUp(kBadIds[bad], 1, NULL, &OnMessage, 0), 60001);
        CHECK_EQ(NET_NVR_DevicePtzControl(kBadIds[bad], 1, 2, NULL), 60001);
        CHECK_EQ(NET_NVR_SendPtzCommand(kBadIds[bad], 1, "x"), 60001);
        CHECK_EQ(NET_NVR_LoadTvwall(kBadIds[bad], NULL), 60001);
        CHECK_EQ(NET_NVR_StopTvwall(kBadIds[bad]), 60001);
        CHECK_EQ(NET_NVR_GetServiceAlarmSetting(kBadIds[bad], NULL), 60001);
        CHECK_EQ(NET_NVR_SetServiceAlarmSetting(kBadIds[bad], NULL), 60001);
        CHECK_EQ(NET_NVR_QueryAlarmData(kBadIds[bad], NULL, &OnMessage, 0), 60001);
        CHECK_EQ(NET_NVR_GetDiskTable(kBadIds[bad], NULL), 60001);
        CHECK_EQ(NET_NVR_GetPartitionTable(kBadIds[bad], NULL), 60001);
        CHECK_EQ(NET_NVR_GetDiskRunningTime(kBadIds[bad], 1, &stat), 60001);
        CHECK_EQ(NET_NVR_GetDiskSmartInfo(kBadIds[bad], 1, NULL), 60001);
        CHECK_EQ(NET_NVR_GetDiskGroupTable(kBadIds[bad], NULL), 60001);
        CHECK_EQ(NET_NVR_GetDiskQuotaTable(kBadIds[bad], NULL), 60001);
        CHECK_EQ(NET_NVR_SetDiskGroupTable(kBadIds[bad], NULL), 60001);
        CHECK_EQ(NET_NVR_SetDiskQuotaTable(kBadIds[bad], NULL), 60001);
        CHECK_EQ(NET_NVR_ModifyPartitionSetting(kBadIds[bad], NULL), 60001);
        CHECK_EQ(NET_NVR_CreateDiskPartition(kBadIds[bad], 1, NULL, &OnMessage, 0), 60001);
        CHECK_EQ(NET_NVR_FormatPatition(kBadIds[bad], 1, 0, &OnMessage, 0), 60001);
        CHECK_EQ(NET_NVR_CreatePictureDir(kBadIds[bad], NULL), 60001);
        CHECK_EQ(NET_NVR_DeviceSnapShot(kBadIds[bad], 1, "snap.jpg"), 60001);
        CHECK_EQ(NET_NVR_GetEncoderVideoRetransPort(kBadIds[bad], 2, 1, &ip), 60158);
        CHECK_EQ(NET_NVR_GetEncoderAudioRetransPort(kBadIds[bad], 2, &ip), 60158);
        CHECK_EQ(NET_NVR_StartStatistics(kBadIds[bad]), 60001);
        CHECK_EQ(NET_NVR_StopStatistics(kBadIds[bad]), 60001);
        CHECK_EQ(NET_NVR_GetGPSCapality(kBadIds[bad], NULL), 60001);
        CHECK_EQ(NET_NVR_GetGPSParams(kBadIds[bad], 1, NULL), 60001);
        CHECK_EQ(NET_NVR_ShutDown(kBadIds[bad]), 60001);
        CHECK_EQ(NET_NVR_Reboot(kBadIds[bad]), 60001);
        CHECK_EQ(NET_NVR_RestoreFactory(kBadIds[bad], NULL), 60001);
        CHECK_EQ(NET_NVR_NetTest(kBadIds[bad], NULL, &OnMessage, 0), 60001);
        CHECK_EQ(NET_NVR_GetAllUserSync(kBadIds[bad], NULL, NULL), 60001);
        CHECK_EQ(NET_NVR_GetAllUserASync(kBadIds[bad], &OnMessage, 0), 60001);
        CHECK_EQ(NET_NVR_AddUser(kBadIds[bad], NULL), 60001);
        CHECK_EQ(NET_NVR_ModifyUser(kBadIds[bad], NULL), 60001);
        CHECK_EQ(NET_NVR_DeleteUser(kBadIds[bad], 1), 60001);
        CHECK_EQ(NET_NVR_GetVersion(kBadIds[bad], NULL), 60001);
        CHECK_EQ(NET_NVR_GetSerialPort(kBadIds[bad], NULL), 60001);
        CHECK_EQ(NET_NVR_SetSerialPort(kBadIds[bad], NULL), 60001);
        CHECK_EQ(NET_NVR_GetSystemTime(kBadIds[bad], NULL), 60001);
        CHECK_EQ(NET_NVR_SetSystemTime(kBadIds[bad], NULL), 60001);
        CHECK_EQ(NET_NVR_GetPlatfromSetting(kBadIds[bad], NULL), 60001);
        CHECK_EQ(NET_NVR_SetPlatfromSetting(kBadIds[bad], NULL), 60001);
        CHECK_EQ(NET_NVR_GetEmailServer(kBadIds[bad], NULL), 60001);
        CHECK_EQ(NET_NVR_SetEmailServer(kBadIds[bad], NULL), 60001);
        CHECK_EQ(NET_NVR_CheckEmailServer(kBadIds[bad], NULL), 60001);
        CHECK_EQ(NET_NVR_GetGbEncCfg(kBadIds[bad], NULL), 60001);
        CHECK_EQ(NET_NVR_GetGbCfg(kBadIds[bad], NULL), 60001);
        CHECK_EQ(NET_NVR_GetAlarmInputSetting(kBadIds[bad], NULL), 60001);
        CHECK_EQ(NET_NVR_SetAlarmInputSetting(kBadIds[bad], NULL), 60001);
        CHECK_EQ(NET_NVR_ApplyVideoStream(kBadIds[bad], NULL, &OnMessage, 0), -1);
        CHECK_EQ(NET_NVR_SDKGetLastError(), 60001);
        /* The stop and resume of a playback check the NvrID inside (60160). */
        CHECK_EQ(NET_NVR_StopRecordPlayback(kBadIds[bad], 1), 60160);
        CHECK_EQ(NET_NVR_ResumePlayRec(kBadIds[bad], 1), 60001); /* no playback 1 either */
    }

    /* A refused login. */
    CHECK_EQ(NET_NVR_LoginSync(LoginFrame("127.0.0.1", port, "admin", "nope")), -1);
    CHECK_EQ(NET_NVR_SDKGetLastError(), 60024);
    CHECK_EQ(NET_NVR_SDKGetLastError(), 0);

    CHECK_EQ(NET_NVR_Logout(id), 0);
    CHECK_EQ(NET_NVR_Logout(id), 0);

    CHECK_EQ(NET_NVR_SDKCleanup(), 0);

    /* A silent NVR: the task fails with 60178 after the shortened time-out. The setting is
     * changed only while the SDK is not running (its threads read the environment). */
    silent = BindFree("127.0.0.2", 1, &silentPort);
    CHECK_EQ(silent >= 0, 1);
    setenv("RECSDK_TASK_TIMEOUT_MS", "1500", 1);
    CHECK_EQ(NET_NVR_SDKInit(NET_NVR_StructSerialize(SDK_TYPE_INIT, &init, sizeof(init)), 0), 0);
    CHECK_EQ(NET_NVR_LoginSync(LoginFrame("127.0.0.2", silentPort, "admin", "admin123")), -1);
    CHECK_EQ(NET_NVR_SDKGetLastError(), 60178);
    CHECK_EQ(NET_NVR_SDKCleanup(), 0);
    unsetenv("RECSDK_TASK_TIMEOUT_MS");
    close(silent);

    /* After the clean-up the library starts again. */
    CHECK_EQ(NET_NVR_SDKInit(NET_NVR_StructSerialize(SDK_TYPE_INIT, &init, sizeof(init)), 0), 0);
    id = NET_NVR_LoginSync(LoginFrame("127.0.0.1", port, "admin", "admin123"));
    CHECK_EQ(id >= 1, 1);
    /* Logouts each followed at once by a login: every login gets the NVR again. */
    for (round = 0; round < 5; round++) {
        CHECK_EQ(NET_NVR_Logout(id), 0);
        CHECK_EQ(NET_NVR_LoginSync(LoginFrame("127.0.0.1", port, "admin", "admin123")), id);
    }
    CHECK_EQ(NET_NVR_GetLocalIp(id, &ip, NULL), 0);
    CHECK_EQ(NET_NVR_Logout(id), 0);
    CHECK_EQ(NET_NVR_SDKCleanup(), 0);
    StopSim(sim);
    snprintf(logFile, sizeof(logFile), "%s/recsdk.log", logDir);
    unlink(logFile);
    unlink(clip);
    rmdir(logDir);
    if (g_failures)
        fprintf(stderr, "%d checks failed\n", g_failures);
    else
        printf("all checks passed\n");
    return g_failures ? 1 : 0;
}
