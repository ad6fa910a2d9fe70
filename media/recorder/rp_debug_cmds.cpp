#include "media/recorder/rp_debug_cmds.h"

#include <mutex>

#include "media/recorder/asf_mem_mgr.h"
#include "media/recorder/disk_check.h"
#include "media/recorder/ftp_rcv_api.h"
#include "media/recorder/rec_asf_mgr.h"
#include "media/recorder/recorder_table.h"
#include "media/recorder/rp_api.h"
#include "media/recorder/rp_debug.h"
#include "media/recorder/rp_media_type.h"
#include "media/recorder/rp_print.h"
#include "platform/osp/osp.h"
#include "base/build_stamp.h"

namespace {

constexpr const char* kVersion = "rpctrl 2.1.0 (corvane)";
bool g_bVxsWrite = false;

u32 Hex(const void* p) { return static_cast<u32>(reinterpret_cast<uintptr_t>(p)); }

}  // namespace

void rpver() {
    RpPrintf("RPCtrl version:  %s  compile time:  %s %s\n", kVersion, BuildStampDate(), BuildStampTime());
    RpPrintf("log to file: %s\n", RpWriteLogToFile() ? "on" : "off");
    RpPrintf("files: ASF, ZRT and MP4 through the record-file layer\n");
    RpPrintf("download: frame packs and RTP packets over UDP\n");
    RpPrintf("release version.\n");
}

void rphelp() {
    static const char* const kLines[] = {
        "\n rpver()----获得rp模块的版本信息!\n",
        "\n rpdebug()----切换打印开关!\n",
        "\n rpinfo()----录放像库的信息!\n",
        "\n recstatus(u8 byId)----打印指定录像机的状态!\n",
        "\n recstatis(u8 byId)----打印指定录像机的统计!\n",
        "\n getfreerp()----打印可用的录放像机的编号!\n",
        "\n notrec(n)---不录像\n",
        "\n notasf(n)---不写asf\n",
        "\n rpmem( n)---打印内存分配\n",
        "\n recinfo()---- 所有录像统计信息打印\n",
        "\n rptick( n )----创建录像机tick打印\n",
        "\n rptotalbuf()----nru版本缓冲信息打印\n",
        "\n rpsvbt(s32 nVideoBufNumThreshold)----设置nru版本视频缓冲阀值\n",
        "\n rpsabt(s32 nAudioBufNumThreshold)----设置nru版本音频缓冲阀值\n",
    };
    for (const char* l : kLines) RpPrintf("%s", l);
}

void rp_help() {
    RpPrintf("Version:%s compile time:%s,%s\n", kVersion, BuildStampDate(), BuildStampTime());
    static const char* const kLines[] = {
        " rp_debug(s32 nDebugLevel, s32 nInfoType)------Set debug msg level and type.\n",
        "\tlevel: 0--noprint, 1--error, 2--debug, 3--info:3\n",
        "\ttype: 1--TASKCHECK, 2--CMD, 3--ASF, 4--FILE\n",
        "\ttype: 5--REC, 6--RECCB, 7--INPUTSTREAM, 8--WRITESTREAM\n",
        "\ttype: 9--PLAY, 10--PLAYCB, 11--READFILE, 12--SENDSTREAM\n",
        "\ttype: 13--BUFF, 14--SEM, 15--TEST\n",
        " memmgrinfo()----------------------------------Print Mem manager info.\n",
        " asfmgrinfo(nLevel)----------------------------Print Asf manager info.\n",
        " recasfinfo(nMgrId, nAsfId)--------------------Print Rec Asf info.\n",
        " playasfinfo(nMgrId, nAsfId)-------------------Print Play Asf info.\n",
        " recasfstatis(nMgrId, nAsfId)------------------Print Rec Asf statis.\n",
        " playasfstatis(nMgrId, nAsfId)-----------------Print Play Asf statis.\n",
        "diskmgr() -------------------------------------print disk state\n",
        "diskstate(s8 * pchPartitionName, u32 sec) -----test disk state\n",
        "notrec()---------------------------------1: not recv 2: not write.\n",
        "notrec()----- 6:not wirte avframes to asf. 9:not wite audio frame to asf.\n",
        "printreginfo() --------------------------------print reg info\n",
        "cbstat() --------------------------------------print cb stat\n",
        "getrecid --------------------------------------get recorder id \n",
        "getplyid --------------------------------------get player id\n",
    };
    for (const char* l : kLines) RpPrintf("%s", l);
}

void rp_debug(int level, int type) {
    RpPrintf("[rp_debug]set nDebugLevel=%d, nInfoType=%d!.\n", level, type);
    if (level < 0 || level > 3) {
        level = 0;
        RpPrintf("[rp_debug]reset nDebugLevel=%d.\n", level);
    }
    g_nPrintLevel = level;
    if (type == 0)
        g_nInfoType = 0;
    else if (type >= 1 && type <= 15)
        g_nInfoType |= 1 << (type + 4);
    RpPrintf("[rp_debug]after set g_nPrintLevel=%d, nInfoType=%d,g_nInfoType=%d!.\n", g_nPrintLevel.load(), type,
             g_nInfoType.load());
}

void rpinfo() {
    const TRPInitParam& p = RpInitParam();
    RpPrintf("\nPlayer Num is %d\n", p.m_dwInitPlyNum);
    RpPrintf("Recorder Num is %d\n", p.m_dwInitRecNum);
    RpPrintf("Current Timer Count is %d\n", 0);
    RpPrintf("Alarm One is %d\n", p.m_dwAlrmSpaceLev1);
    RpPrintf("Alarm Two is %d\n", p.m_dwAlrmSpaceLev2);
    RpPrintPartitions();
}

void rprecshow() {
    u32 used = 0;
    for (u32 i = 0; i < RpRecorderCount(); ++i)
        if (CRecorder* r = RpGetRecorder(i); r && r->InUse()) ++used;
    RpPrintf("Config recoder number:%d max used:%d cur used:%d\n", RpInitParam().m_dwInitRecNum, RpRecorderCount(),
             used);
}

void getfreerp() {
    for (u32 i = 0; i < RpRecorderCount(); ++i)
        if (CRecorder* r = RpGetRecorder(i); r && !r->InUse()) RpPrintf("free rec: %d\n", i);
}

u16 recstatus(u32 id) {
    if (!RpInitialised()) return RPERR_RP_NOT_INITIAL;
    if (id >= RpInitParam().m_dwInitRecNum) {
        RpPrintf("Recorder not exist\n");
        return RPERR_REC_NOT_EXIST;
    }
    if (!RpGetRecorder(id)) return RPERR_NULL_POINTER;
    RpPrintf("\n******************************************\n");
    RpPrintf("             Recorder Id : %d             \n", id);
    RpPrintf("******************************************\n");
    return 0;
}

u16 rpreccutsize(u32 id, u32 mib) {
    const u16 ret = RPSetCutRecFileLength(id, mib, 1);
    if (ret) RpPrintf("rpreccutsize FAILED, wResult=%d.\n", ret);
    return ret;
}

void printreginfo() {
    // Recorders of this library take no outside data switch: the registration table stays empty.
}

void asfmgrinfo(int level) {
    int count = 0;
    while (RpManager(count)) ++count;
    RpPrintf("Total AsfMgr number:%d\n", count);
    for (int i = 0; i < count; ++i) {
        CRecAsfMgr* m = RpManager(i);
        RpPrintf("[%d] CAsfMgr(0x%x) Rec FrameInRate:%-.2lfMbps UdpInRate:%-.2lfMbps MaxDiskWrite:%d\n ", i, Hex(m),
                 RpFrameInRate(), 0.0, 0);
        RpPrintf("\tDir:%s\n", RpManagerFolder(i).c_str());
        if (level > 0) {
            RpPrintf("CRecAsfMgr(0x%x) Info: UsedNum:%d\n", Hex(m), m->UsedNum());
            RpPrintf("Total RecAsf number:%d, Max task delay:%d\n", m->UsedNum(), m->PeekMaxDelay());
        }
        if (level > 1)
            for (int s = 0; s < m->UsedNum(); ++s) m->WithWriter(s, [&](const CRecAsf& w) { w.PrintInfo(s); });
        RpPrintf("==========================================\n");
    }
}

namespace {
// Calls print with the writer in a manager's slot, or says which of the two is missing.
template <class F>
void WithSlot(int mgrIndex, int slot, F print) {
    CRecAsfMgr* m = RpManager(mgrIndex);
    if (!m)
        RpPrintf("RecAsfMgr:%d is not found.\n", mgrIndex);
    else if (!m->WithWriter(slot, print))
        RpPrintf("RecAsf:%d is not found.\n", slot);
}
}  // namespace

void recasfinfo(int mgrIndex, int slot) {
    WithSlot(mgrIndex, slot, [&](const CRecAsf& w) { w.PrintInfo(slot); });
}

void recasfstatis(int mgrIndex, int slot) {
    WithSlot(mgrIndex, slot, [](const CRecAsf& w) { w.PrintStatis(); });
}

void getrecid(u32 id) {
    CRecorder* r = RpGetRecorder(id);
    CRecAsf* w = r ? r->Writer() : nullptr;
    if (!w || !w->IsRecording() || !w->Manager()) {
        RpPrintf("no such id\n");
        return;
    }
    RpPrintf("mgr index: %d %d\n", w->Manager()->Index(), w->RecAsfId());
}

void memmgrinfo() {
    // Byte counters run past 2 GiB within hours of recording: printed unsigned and 64-bit.
    const int n = CAsfMemMgr::ForEach([](const CAsfMemMgr& m) {
        RpPrintf("CAsfMemMgr(0x%x) info\n", Hex(&m));
        RpPrintf("    Malloc Times:%u, Free Times:%u\n", m.MallocTimes(), m.FreeTimes());
        RpPrintf("    Malloc Bytes:%llu, Free Bytes:%llu\n", static_cast<unsigned long long>(m.MallocBytes()),
                 static_cast<unsigned long long>(m.FreeBytes()));
    });
    RpPrintf("Total AsfMemMgr number:%d\n", n);
}

void getrectime() {
    const u64 t = AsfGetSysTime();
    RpPrintf("%d-%d\n", static_cast<u32>(t), static_cast<u32>(t >> 32));
}

void u2aver() {
    RpPrintf("svr_cbb udp2asf version:  %s  compile time:  %s %s\n", "udp2asf (not built)", BuildStampDate(),
             BuildStampTime());
}

void vxsver() {
    RpPrintf("vxslib version:  %s  compile time:  %s %s\n", "vxslib (not built)", BuildStampDate(), BuildStampTime());
}

void vxswrite() {
    g_bVxsWrite = !g_bVxsWrite;
    RpPrintf(g_bVxsWrite ? "vxs write disk on\n" : "vxs write disk off\n");
}

namespace {

#define RP_ARGS intptr_t a, intptr_t b, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t
#define RP_CMD(expr)                             \
    [](RP_ARGS) -> intptr_t {                    \
        (void)a;                                 \
        (void)b;                                 \
        return static_cast<intptr_t>((expr, 0)); \
    }
#define RP_VAL(expr)                        \
    [](RP_ARGS) -> intptr_t {               \
        (void)a;                            \
        (void)b;                            \
        return static_cast<intptr_t>(expr); \
    }
#define I(x) static_cast<int>(x)
#define U(x) static_cast<u32>(x)
#define S(x) reinterpret_cast<const char*>(x)

struct TCommand {
    const char* name;
    TOspCmdFunc func;
    const char* usage;
};

const TCommand kCommands[] = {
    {"rpver", RP_CMD(rpver()), "rpver()"},
    {"rphelp", RP_CMD(rphelp()), "rphelp()"},
    {"rp_help", RP_CMD(rp_help()), "rp_help()"},
    {"rp_debug", RP_CMD(rp_debug(I(a), I(b))), "rp_debug(int level, int type)"},
    {"rppfm", RP_VAL(rppfm()), "rppfm()"},
    {"rpinfo", RP_CMD(rpinfo()), "rpinfo()"},
    {"rprecshow", RP_CMD(rprecshow()), "rprecshow()"},
    {"getfreerp", RP_CMD(getfreerp()), "getfreerp()"},
    {"recstatus", RP_VAL(recstatus(U(a))), "recstatus(u32 id)"},
    {"recstatis", RP_VAL(recstatus(U(a))), "recstatis(u32 id)"},
    {"rpreccutsize", RP_VAL(rpreccutsize(U(a), U(b))), "rpreccutsize(u32 id, u32 mib)"},
    {"printreginfo", RP_CMD(printreginfo()), "printreginfo()"},
    {"asfmgrinfo", RP_CMD(asfmgrinfo(I(a))), "asfmgrinfo(int level)"},
    {"recasfinfo", RP_CMD(recasfinfo(I(a), I(b))), "recasfinfo(int mgr, int slot)"},
    {"recasfstatis", RP_CMD(recasfstatis(I(a), I(b))), "recasfstatis(int mgr, int slot)"},
    {"getrecid", RP_CMD(getrecid(U(a))), "getrecid(u32 id)"},
    {"memmgrinfo", RP_CMD(memmgrinfo()), "memmgrinfo()"},
    {"diskmgr", RP_CMD(diskmgr()), "diskmgr()"},
    {"diskstate", RP_VAL(diskstate(S(a), U(b))), "diskstate(char* partition, u32 ms)"},
    {"getrectime", RP_CMD(getrectime()), "getrectime()"},
    {"u2aver", RP_CMD(u2aver()), "u2aver()"},
    {"vxsver", RP_CMD(vxsver()), "vxsver()"},
    {"vxswrite", RP_CMD(vxswrite()), "vxswrite()"},
    {"rpc_setwlog", RP_CMD(rpc_setwlog(I(a), I(b))), "rpc_setwlog(int write, int files)"},
    {"rpdebug", RP_CMD(rpdebug()), "rpdebug()"},
    {"rpmem", RP_VAL(rpmem(I(a))), "rpmem(int n)"},
    {"rptick", RP_VAL(rptick(I(a))), "rptick(int n)"},
    {"notrec", RP_VAL(notrec(I(a))), "notrec(int n)"},
    {"cbstat", RP_CMD(cbstat()), "cbstat()"},
    {"rptaskshow", RP_CMD(rptaskshow()), "rptaskshow()"},
    {"rpsetafmtidx", RP_CMD(rpsetafmtidx(static_cast<u8>(a), static_cast<u8>(b))), "rpsetafmtidx(u8 type, u8 index)"},
    {"setrpcftpdebug", RP_CMD(setrpcftpdebug(I(a))), "setrpcftpdebug(int level)"},
    {"setudpdatadropratio", RP_CMD(setudpdatadropratio(U(a))), "setudpdatadropratio(u32 percent)"},
    {"setudpcmddropratio", RP_CMD(setudpcmddropratio(U(a))), "setudpcmddropratio(u32 percent)"},
    {"rpset2a", RP_CMD(rpset2a(I(a))), "rpset2a(int value)"},
    {"rpftprcv", RP_CMD(rpftprcv()), "rpftprcv()"},
    {"RpFtpSetSndSpeedLimit", RP_VAL(RpFtpSetSndSpeedLimit(static_cast<s32>(a))), "RpFtpSetSndSpeedLimit(s32 bytes)"},
    {"RpFtpSetRcvSpeedLimit", RP_VAL(RpFtpSetRcvSpeedLimit(U(a), static_cast<s32>(b))),
     "RpFtpSetRcvSpeedLimit(u32 ssid, s32 speed)"},
};

}  // namespace

void RpRegisterCommands() {
    static std::once_flag once;
    std::call_once(once, [] {
        for (const TCommand& c : kCommands) OspRegCommand(c.name, c.func, c.usage);
    });
}
