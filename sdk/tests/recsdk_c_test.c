/* The SDK driven from C against the standalone NVR simulator: start-up, logins, the
 * address of an NvrID, the bad-id codes, logouts, and a silent NVR that times out.
 * Usage: recsdk_c_test <path of the nvrsim program>. Exit code 0 when every check held. */
#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/socket.h>
#include <sys/wait.h>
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

static void OnMessage(TSDK_CallBackInfo* info, intptr_t w1, intptr_t w2, uintptr_t ctx) {
    (void)info;
    (void)w1;
    (void)w2;
    (void)ctx;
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

/* Starts the simulator on a free port and waits for its "listening" line. */
static pid_t StartSim(const char* program, uint16_t* port) {
    int probe = BindFree("127.0.0.1", 0, port);
    int out[2];
    char arg[16];
    pid_t pid;
    FILE* f;
    char line[256];
    if (probe < 0 || pipe(out) != 0) return -1;
    close(probe);
    snprintf(arg, sizeof(arg), "%u", (unsigned)*port);
    pid = fork();
    if (pid == 0) {
        dup2(out[1], 1);
        close(out[0]);
        execl(program, program, "--listen", "127.0.0.1", "--port", arg, (char*)NULL);
        _exit(127);
    }
    close(out[1]);
    f = fdopen(out[0], "r");
    while (f && fgets(line, sizeof(line), f))
        if (strstr(line, "listening")) return pid;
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

int main(int argc, char** argv) {
    uint16_t port = 0, silentPort = 0;
    pid_t sim;
    int silent, id, bad;
    uint32_t ip = 0;
    int32_t count = 0;
    uint32_t port1 = 0, port2 = 0;
    int index;
    TSDK_ApplyVideoStream apply;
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
    static const int kBadIds[] = {0, 129};

    if (argc < 2) {
        fprintf(stderr, "usage: recsdk_c_test NVRSIM\n");
        return 2;
    }
    if (!mkdtemp(logDir)) return 2;
    /* A port table of this run's own, beside other programs that use the SDK. */
    snprintf(portTable, sizeof(portTable), "recsdk_c_test_%d", (int)getpid());
    setenv("RECSDK_PORT_TABLE", portTable, 1);
    NET_NVR_SetLogPath(1, logDir);
    sim = StartSim(argv[1], &port);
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
    memset(&apply, 0, sizeof(apply));
    apply.dwDvsId = 1;
    apply.dwRcvIp = inet_addr("127.0.0.1");
    apply.wRcvPort = (uint16_t)port1;
    index = NET_NVR_ApplyVideoStream(id, NET_NVR_StructSerialize(SDK_TYPE_APPLYVIDEOSTREAM, &apply, sizeof(apply)),
                                     NULL, 0);
    CHECK_EQ(index >= 1 && index <= 127, 1);
    CHECK_EQ(NET_NVR_StopVideoStream(index), 0);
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

    /* A silent NVR: the task fails with 60178 after the shortened time-out. */
    silent = BindFree("127.0.0.2", 1, &silentPort);
    CHECK_EQ(silent >= 0, 1);
    setenv("RECSDK_TASK_TIMEOUT_MS", "1500", 1);
    CHECK_EQ(NET_NVR_LoginSync(LoginFrame("127.0.0.2", silentPort, "admin", "admin123")), -1);
    CHECK_EQ(NET_NVR_SDKGetLastError(), 60178);
    unsetenv("RECSDK_TASK_TIMEOUT_MS");
    close(silent);

    CHECK_EQ(NET_NVR_SDKCleanup(), 0);

    /* After the clean-up the library starts again. */
    CHECK_EQ(NET_NVR_SDKInit(NET_NVR_StructSerialize(SDK_TYPE_INIT, &init, sizeof(init)), 0), 0);
    id = NET_NVR_LoginSync(LoginFrame("127.0.0.1", port, "admin", "admin123"));
    CHECK_EQ(id >= 1, 1);
    CHECK_EQ(NET_NVR_Logout(id), 0);
    CHECK_EQ(NET_NVR_SDKCleanup(), 0);
    kill(sim, SIGTERM);
    waitpid(sim, NULL, 0);
    snprintf(logFile, sizeof(logFile), "%s/recsdk.log", logDir);
    unlink(logFile);
    rmdir(logDir);
    if (g_failures)
        fprintf(stderr, "%d checks failed\n", g_failures);
    else
        printf("all checks passed\n");
    return g_failures ? 1 : 0;
}
