#include "client/core/nc_global.h"

#include "client/core/nclib_msg_handle.h"
#include "client/core/shared_records.h"

#include <sys/resource.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#include "client/core/nc_error_text.h"
#include "compat/win32/win32_module.h"
#include "compat/win32/win32_profile.h"
#include "compat/uitk/paint_manager.h"
#include "nvrlink/core/debug/nclib_log.h"
#include "client/uikit/lang_str.h"

CNcGlobal* g_pNcGlobal = nullptr;

CNcGlobal::CNcGlobal(const std::string& profilePath, std::string portTable)
    : m_pProfile(profilePath.empty() ? std::make_unique<CNcDataProfile>()
                                     : std::make_unique<CNcDataProfile>(profilePath)),
      m_pPorts(std::make_unique<CNcPortManager>(std::move(portTable))) {}

CNcGlobal::~CNcGlobal() {
    m_pProfile.reset();
    m_pPorts->ReleaseOwnPorts();
}

void CNcGlobal::SetRcvPortRange(uint16_t base) {
    m_wRcvPortBase = base;
    m_wRcvPortEnd = static_cast<uint16_t>(base + 1024);
    m_wRcvPortMid = static_cast<uint16_t>(base + 512);
    m_wRcvPortLast = static_cast<uint16_t>(base + 1023);
}

int CNcGlobal::Int(const char* section, const char* key, int dflt) const {
    return m_pProfile ? m_pProfile->GetInt(key, section, dflt) : dflt;
}

void CNcGlobal::Switch(const char* section, const char* key, bool on) const {
    if (m_pProfile) m_pProfile->SetString(key, section, on ? "1" : "0");
}

bool CNcGlobal::GetDirectDraw() {
    m_bDirectDraw = Int("Set", "IsDirectDraw", 0) == 1;
    return m_bDirectDraw;
}

void CNcGlobal::SetDirectDraw(bool on) {
    Switch("Set", "IsDirectDraw", on);
    m_bDirectDraw = on;
}

bool CNcGlobal::SetDevSortType(int v) const {
    if (!m_pProfile) return false;
    m_pProfile->SetInt("DevSortType", "Sort", v);
    return true;
}

const char kDefaultDdnsDomain[] = "dynpoint.net";

std::string CNcGlobal::GetDdnsDomain() const {
    return m_pProfile ? m_pProfile->GetString("Set", "DdnsDomain", kDefaultDdnsDomain) : kDefaultDdnsDomain;
}

const char kDefaultDynPointHost[] = "www.dynpoint.net";

std::string CNcGlobal::GetDynPointHost() const {
    return m_pProfile ? m_pProfile->GetString("Set", "DynPointHost", kDefaultDynPointHost) : kDefaultDynPointHost;
}

std::string CNcGlobal::GetAlarmAudioFile() const {
    if (!m_pProfile) return {};
    char exe[1024] = {};
    DWORD n = GetModuleFileNameA(GetOwnModuleHandle(), exe, sizeof exe);
    std::string dir = n && n < sizeof exe ? std::string(exe) : std::string();
    dir = dir.substr(0, dir.find_last_of('/') + 1);
    return m_pProfile->GetString("Set", "AlarmAudioFile", (dir + "alarm.wav").c_str());
}

namespace {

// The edition keys: two regional and two customer editions.
constexpr const char* kRegionKeys[] = {"edition_region_a", "edition_region_b"};
constexpr const char* kCustomerKeys[] = {"edition_customer_a", "edition_customer_b"};

int CfgInt(const char* key) {
    char exe[1024] = {};
    DWORD n = GetModuleFileNameA(GetOwnModuleHandle(), exe, sizeof exe);
    if (n == 0 || n >= sizeof exe) return 0;
    std::string dir(exe);
    std::string cfg = dir.substr(0, dir.find_last_of('/') + 1) + "cfg.ini";
    return static_cast<int>(GetPrivateProfileIntA("stream", key, 0, cfg.c_str()));
}

}  // namespace

bool CNcGlobal::IsCustomerEdition() {
    for (const char* k : kCustomerKeys)
        if (CfgInt(k) == 1) return true;
    return false;
}

bool CNcGlobal::IsSpecialEdition() {
    for (const char* k : kRegionKeys)
        if (CfgInt(k) == 1) return true;
    return IsCustomerEdition();
}

bool CNcGlobal::IsWhiteBrand() { return CfgInt("white_brand") == 1; }

std::string CNcGlobal::GetTxtResource(uint32_t code) const {
    if (!m_pProfile) return {};
    return NcGetTxtResource(code, *m_pProfile, IsSpecialEdition() || IsWhiteBrand(), IsCustomerEdition());
}

bool CNcGlobal::CreateDir(const char* path) {
    if (!path || !*path) return false;
    std::string p(path);
    if (p.size() > 1 && (p.back() == '/' || p.back() == '\\')) p.pop_back();
    struct stat st {};
    if (stat(p.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
    return mkdir(p.c_str(), 0755) == 0;
}

bool CNcGlobal::CreateDirs(const char* path) {
    if (!path || !*path) return false;
    const std::string p(path);
    for (size_t at = p.find('/', 1); at != std::string::npos; at = p.find('/', at + 1))
        CreateDir(p.substr(0, at).c_str());
    return CreateDir(path);
}

bool CNcGlobal::FormatSysError(const char* message, bool withSystemText) {
    if (!message || std::strlen(message) > 4094) return false;
    std::string text = std::string("\n") + message;
    if (withSystemText) text += std::string("ErrInfo:") + std::strerror(errno);
    // The composed text is written as it stands, never used as a format.
    ShareLog("%s", text.c_str());
    return true;
}

namespace {

// The name field of an encoder channel record: a name that fills it has no terminator, and
// the bytes after it are other fields.
constexpr size_t kChnNameAt = 26, kChnNameLen = 33, kChnNumberAt = 62;

std::string ChnNameOf(const uint8_t* chn) {
    const char* name = reinterpret_cast<const char*>(chn + kChnNameAt);
    return std::string(name, strnlen(name, kChnNameLen));
}

}  // namespace

std::string CNcGlobal::GetChnDisplayName(const uint8_t* chn) {
    if (!chn) return {};
    char out[64];
    std::snprintf(out, sizeof out, "%.2d %s", chn[kChnNumberAt], ChnNameOf(chn).c_str());
    return out;
}

std::string CNcGlobal::GetChnName(const uint8_t* chn) {
    if (!chn) return {};
    return ChnNameOf(chn);
}

bool CNcGlobal::CheckIpAddress(int kind, char* text, uint32_t a, int* firstField) {
    auto fail = [text](const char* s) {
        std::snprintf(text, 255, "%s", s);
        return false;
    };
    const uint32_t first = a >> 24, last = a & 0xFF;
    switch (kind) {
        case 1:
            if (a != 0 && (last == 0 || last == 255)) {
                // The text has a name and a number to fill, given nothing and 1; only the part
                // after its first colon is shown. The text is never a printf format.
                const std::string t = NcFormatLangText(TextNo(29073), {"", "1"}).substr(0, 254);
                size_t colon = t.find(':');
                std::snprintf(text, 255, "%s", colon == std::string::npos ? t.c_str() : t.c_str() + colon + 1);
                return false;
            }
            [[fallthrough]];
        case 2:
            if (a == 0 || (first >= 1 && first <= 223)) break;
            if (firstField) *firstField = first == 0 ? 1 : 223;
            return fail(LangStr(29079));
        case 3:
            if (a == 0 || (first >= 224 && first <= 239)) break;
            if (firstField) *firstField = 224;
            return fail(LangStr(29080));
        case 5: {
            uint32_t x = a ^ (a << 1);
            int bits = 0;
            for (int i = 0; i <= 30; ++i) bits += (x >> i) & 1;
            if ((a & 0x80000000u) && bits == 1) break;
            return fail(LangStr(38101));
        }
        default: return false;
    }
    std::memset(text, 0, 255);
    return true;
}

bool CNcGlobal::MemoryStatusOk(const TMemoryStatus& s) {
    return !(s.availVirtual < 104857600.0 || s.availPhys < 52428800.0 || s.memoryLoad > 95);
}

bool CNcGlobal::LogMemoryStatus() {
    // Memory from /proc/meminfo; address space from the process limit and its current size.
    double total = 0, avail = 0, vmSize = 0;
    std::ifstream mem("/proc/meminfo");
    std::string key;
    double kb;
    std::string unit;
    while (mem >> key >> kb) {
        std::getline(mem, unit);
        if (key == "MemTotal:") total = kb * 1024;
        if (key == "MemAvailable:") avail = kb * 1024;
    }
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmSize:", 0) == 0) vmSize = std::stod(line.substr(7)) * 1024;
    rlimit as{};
    double limit = getrlimit(RLIMIT_AS, &as) == 0 && as.rlim_cur != RLIM_INFINITY ? static_cast<double>(as.rlim_cur)
                                                                                  : 140737488355328.0;  // 128 TiB
    TMemoryStatus s{limit - vmSize, avail, total > 0 ? static_cast<int>(100 - avail * 100 / total) : 0};
    NcLogInfo("Memory: AvailVirtual = %f MB, AvailPhys = %f MB, MemoryLoad = %d\n", s.availVirtual / 1048576.0,
              s.availPhys / 1048576.0, s.memoryLoad);
    return MemoryStatusOk(s);
}
