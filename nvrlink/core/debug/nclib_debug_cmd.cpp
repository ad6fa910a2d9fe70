// Debug commands that an operator types into OSP's shell: switches of the library's
// traces and behaviours, and listings of an NVR's data cache.
#include "nvrlink/core/debug/nclib_debug_cmd.h"

#include <cstring>
#include <memory>
#include <vector>

#include "nvrlink/core/dispatch/manager_disp.h"
#include "nvrlink/core/conn/nc_ins_cfg.h"
#include "nvrlink/core/data/nclib_chn_listing.h"
#include "nvrlink/core/nclib_app.h"
#include "nvrlink/core/data/nclib_data.h"
#include "nvrlink/core/debug/nclib_log.h"
#include "nvrlink/core/debug/nclib_text.h"
#include "nvrlink/core/msg/nvr_msg.h"
#include "platform/osp/osp.h"

namespace {

// The connection of an instance that is present and not closing; 0 or a number above 254
// means instance 1.
CNCInsCfg* InsCfgOf(int insId) {
    if (insId <= 0 || insId > 254) insId = 1;
    return NcLibGetInsCfg((uint16_t)insId);
}

CNCLibData* CacheOf(int insId) {
    CNCInsCfg* cfg = InsCfgOf(insId);
    return cfg ? cfg->m_pcLibData : nullptr;
}

void Say(const char* text) { OspPrintf(1, 0, "%s", text); }

// The front-end device dispatcher of an instance that has a data cache, or null.
IPUDisp* PUDispOf(int insId) {
    CNCInsCfg* cfg = InsCfgOf(insId);
    if (!cfg || !cfg->m_pcLibData || !cfg->m_pcManager) return nullptr;
    return cfg->m_pcManager->GetPUDisp();
}

template <void (*F)()>
intptr_t NoArg(intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t) {
    F();
    return 0;
}
template <void (*F)(int)>
intptr_t IntArg(intptr_t a, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t) {
    F((int)a);
    return 0;
}
void SetEpfInt(int mask) { setepf((uint16_t)mask); }

struct TCmd {
    const char* name;
    TOspCmdFunc func;
    const char* usage;
};
const TCmd kCmds[] = {
    {"nclibhelp", NoArg<nclibhelp>, "commands of the client library"},
    {"nclibver", NoArg<nclibver>, "version of the client library"},
    {"setepf", IntArg<SetEpfInt>, "setepf mask: trace mask"},
    {"pncliblog", NoArg<pncliblog>, "log lines on"},
    {"npncliblog", NoArg<npncliblog>, "log lines off"},
    {"settl", IntArg<settl>, "settl level: log level"},
    {"nclibdebug", IntArg<nclibdebug>, "nclibdebug value: debug traces"},
    {"el", IntArg<el>, "el ins: encoder list"},
    {"dl", IntArg<dl>, "dl ins: decoder list"},
    {"ecl", IntArg<ecl>, "ecl ins: encoder channel list"},
    {"dcl", IntArg<dcl>, "dcl ins: decoder channel list"},
    {"dil", IntArg<dil>, "dil ins: disk info"},
    {"pil", IntArg<pil>, "pil ins: partition info"},
    {"ms", IntArg<ms>, "ms ins: output status"},
    {"ud", IntArg<ud>, "ud ins: update all device info from the NVR"},
    {"uds", IntArg<uds>, "uds ins: update all device states from the NVR"},
    {"rpl", IntArg<rpl>, "rpl ins: record settings"},
    {"pnetrs", NoArg<pnetrs>, "retransmission on"},
    {"npnetrs", NoArg<npnetrs>, "retransmission off"},
    {"ptrynat", NoArg<ptrynat>, "NAT probes on"},
    {"nptrynat", NoArg<nptrynat>, "NAT probes off"},
};

const char* const kHelp[] = {
    " nclib提供的命令如下:\n",
    " 1. nclibver      nclib版本号, 编译时间. \n",
    " 2. setepf        设定消息打印信息.:\n",
    "                  参数u16 flag, 为以下值或组合.\n",
    "                  0x01 ToNvr,  0x02 FromNvr\n",
    "                  0x04 ToNc,   0x08 Nclib Inter\n",
    "                  0xff All,    0x0  None\n",
    " 3. pncliblog     打开nclib的打印信息. \n",
    " 4. npncliblog    关闭nclib的打印信息. \n",
    "                  参数int nInterval, 单位为毫秒\n",
    " 5. settl         设定打印信息的等级.\n",
    "                  参数int level, 各信息的等级如下:\n",
    "                  Error:0, Warning:1, Info:2, Event:3, Debug: 4\n",
    " 7. el            encoder list\n",
    " 8. ecl           encoder channel list\n",
    " 9. dl            decoder list\n",
    " 10.dcl           decoder channel list\n",
    " 11.ms            Mpu status info\n",
    " 12.ud            update all device info from NVR\n",
    " 13.uds           update all device status info from NVR\n",
    " 14.dil\t\t   disk info\n",
    " 15.pil\t\t   partition info\n",
    " 16.rpl\t\t   record setting \n",
    " 17.pnetrs\t       开启丢包重传\n",
    " 18.npnetrs\t   关闭丢包重传\n",
    " 19.ptrynat\t   开启nat探测包\n",
    " 20.nptrynat\t   关闭nat探测包\n",
    "  ",
};

const char* const kDiskTypes[] = {"0-invalid",  "1-IDE disk", "2-USB disk", "3-USB recorder",
                                  "4-NAS disk", "5-SMB disk", "6-FTP disk", "7-untyped disk"};

const char* const kPollStates[] = {"0-未轮询", "1-通道轮询", "2-方案轮询", "3-通道轮询暂停", "4-方案轮询暂停"};
const char* const kPaneStates[] = {"未使用", "浏览", "NVR放像", "DVS放像"};

template <size_t N>
const char* Name(const char* const (&names)[N], uint8_t v) {
    return v < N ? names[v] : "unknown";
}

}  // namespace

void NcLibRegDebugCmds() {
    for (const TCmd& c : kCmds) OspRegCommand(c.name, c.func, c.usage);
}

void nclibhelp() {
    for (const char* line : kHelp) Say(line);
}

void nclibver() {
    OspPrintf(1, 1, "daily version: %s compile time: %s %s\n", "nclib.4.0.0.1.100106", "Jul 17 2019", "03:49:16");
    OspPrintf(1, 1, "auto version: %s\n", "4,0,0,533");
}

void setepf(uint16_t mask) { g_dwNcLibPrintMask = mask; }

void pncliblog() {
    g_bNcLogScreen = g_bNcLogFile = 1;
    Say("printing control is opened\n");
}

void npncliblog() {
    g_bNcLogScreen = g_bNcLogFile = 0;
    Say("printing control is closed\n");
}

void settl(int level) {
    uint8_t l = (uint8_t)level;
    g_byNcLogLevel = l > 10 ? 10 : l;
}

void nclibdebug(int value) { g_bNcLibDebug = value; }

void el(int insId) {
    CNCLibData* data = CacheOf(insId);
    if (!data) return;
    for (const std::string& line : NcLibEncListing(*data)) Say(line.c_str());
}

void dl(int insId) {
    CNCLibData* data = CacheOf(insId);
    if (!data) return;
    for (const std::string& line : NcLibDecListing(*data)) Say(line.c_str());
}

void ud(int insId) {
    if (IPUDisp* pu = PUDispOf(insId)) pu->GetDevInfo();
}

void uds(int insId) {
    if (IPUDisp* pu = PUDispOf(insId)) pu->AllDvsRefreshStatus();
}

void ecl(int insId) {
    CNCLibData* data = CacheOf(insId);
    if (!data) return;
    for (const std::string& line : NcLibEncChnListing(*data)) Say(line.c_str());
}

void dcl(int insId) {
    CNCLibData* data = CacheOf(insId);
    if (!data) return;
    for (const std::string& line : NcLibDecChnListing(*data)) Say(line.c_str());
}

void dil(int insId) {
    CNCLibData* data = CacheOf(insId);
    if (!data) return;
    std::vector<uint8_t> t = data->GetDiskTable();
    Say("Disk Type Define:\n");
    for (const char* type : kDiskTypes) OspPrintf(1, 0, "\t%s\n", type);
    if (t.size() < NCLIB_DISK_TABLE_LEN) return;
    uint32_t n = t[0] < NCLIB_MAX_DISK ? t[0] : NCLIB_MAX_DISK;
    OspPrintf(1, 0, "\nDisk Number: %d", t[0]);
    for (uint32_t i = 0; i < n; i++) {
        const uint8_t* d = &t[1 + i * NCLIB_DISK_ENTRY_LEN];
        OspPrintf(1, 0, "\n\tDisk %d:\n", (int)i);
        OspPrintf(1, 0, "\tDisk Id: %d\n", d[0]);
        OspPrintf(1, 0, "\tDisk Type: %d\n", d[2]);
        OspPrintf(1, 0, "\tPartition Numbers: %d\n", d[1]);
        OspPrintf(1, 0, "\tDisk Total Capacity: %d\n", (int)LoadLe32(d + 4));
        OspPrintf(1, 0, "\tDisk Free Capacity: %d\n", (int)LoadLe32(d + 8));
    }
    Say("\n");
}

void pil(int insId) {
    CNCLibData* data = CacheOf(insId);
    if (!data) return;
    std::vector<uint8_t> t = data->GetPartitionTable();
    Say("Disk Space Strategy:\n");
    OspPrintf(1, 0, "\t%s\n", "0-CHNPOLICY");
    OspPrintf(1, 0, "\t%s\n", "1-NOCHNPILICY");
    Say("Partition Use Status:\n");
    OspPrintf(1, 0, "\t%s\n", "0-UNUSED");
    OspPrintf(1, 0, "\t%s\n", "1-USED");
    if (t.size() < NCLIB_PART_TABLE_LEN) return;
    uint32_t n = t[0] < NCLIB_MAX_PART ? t[0] : NCLIB_MAX_PART;
    OspPrintf(1, 0, "\nPartition Number: %d", t[0]);
    OspPrintf(1, 0, "\nDisk Space strategy: %d", t[1]);
    const uint8_t* use = &t[2 + NCLIB_MAX_PART * NCLIB_PART_ENTRY_LEN];
    for (uint32_t i = 0; i < n; i++) {
        const uint8_t* p = &t[2 + i * NCLIB_PART_ENTRY_LEN];
        char path[129] = {};
        memcpy(path, p + 5, 128);
        OspPrintf(1, 0, "\n\tPartition %d   (Use status: %d):", (int)i, use[i]);
        OspPrintf(1, 0, "\n\t\tPartition Id: %d", p[0]);
        OspPrintf(1, 0, "\n\t\tPartition Type: %d", p[1]);
        OspPrintf(1, 0, "\n\t\tDisk Id: %d", p[2]);
        OspPrintf(1, 0, "\n\t\tPartition Status: %d", p[3]);
        OspPrintf(1, 0, "\n\t\tPartition Size: %d", (int)LoadLe32(p + 133));
        OspPrintf(1, 0, "\n\t\tPartition Free Size: %d", (int)LoadLe32(p + 137));
        OspPrintf(1, 0, "\n\t\tPartition Reserved Size: %d", (int)LoadLe32(p + 141));
        OspPrintf(1, 0, "\n\t\tPartition Record Permit: %d", p[145]);
        OspPrintf(1, 0, "\n\t\tPartition Backup Permit: %d", p[4]);
        OspPrintf(1, 0, "\n\t\tPartition Alarm Level: %d", p[146]);
        OspPrintf(1, 0, "\n\t\tPartition Path: %s", path);
    }
    Say("\n");
}

void ms(int insId) {
    CNCLibData* data = CacheOf(insId);
    if (!data) return;
    auto st = std::make_unique<uint8_t[]>(NCLIB_MPUSTATUS_LEN);
    data->Outputs().GetMpuStatus(st.get());
    OspPrintf(1, 0, "MpuStyle-%d, focuschn-%d, Cycle-%s, CycPlnId-%d\n", st[0], st[2], Name(kPollStates, st[1]), st[3]);
    Say("Source channel list: \n");
    for (int i = 0; i < 140; i++) {
        const uint8_t* src = &st[6 + 16 * i];
        bool online = data->IsDvsExist(src[0], 1, nullptr) != 0;
        OspPrintf(1, 0, "%d enc-%d chn-%d online-%s st:%s\n", i, src[0], src[5], online ? "yes" : "no ",
                  Name(kPaneStates, st[4486 + i]));
    }
}

void rpl(int insId) {
    CNCLibData* data = CacheOf(insId);
    if (!data) return;
    uint8_t e[NCLIB_RECPARAM_ITEM];
    for (uint32_t i = 0; i < NCLIB_MAX_RECPARAM; i++) {
        if (!data->GetRecParamByIndex(i, e)) continue;
        OspPrintf(1, 0, "%d Dvs%d-%d ", (int)i, e[0], e[1]);
        OspPrintf(1, 0, "Mode-%d Audio-%d ", e[2], e[3]);
        Say("\n");
    }
    Say("\n");
}

void pnetrs() {
    g_bNcNetRetrans = 1;
    Say("net retrans control is opened\n");
}
void npnetrs() {
    g_bNcNetRetrans = 0;
    Say("net retrans control is closed\n");
}
void ptrynat() {
    g_bNcTryNat = 1;
    Say("try nat control is opened\n");
}
void nptrynat() {
    g_bNcTryNat = 0;
    Say("try nat control is closed\n");
}
