#include "client/core/nc_global.h"

#include <sys/stat.h>

#include "compat/win32/win32_module.h"

CNcGlobal* g_pNcGlobal = nullptr;

CNcGlobal::CNcGlobal(const std::string& profilePath, std::string portTable)
    : m_pProfile(profilePath.empty() ? std::make_unique<CNcDataProfile>() : std::make_unique<CNcDataProfile>(profilePath)),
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

std::string CNcGlobal::GetAlarmAudioFile() const {
    if (!m_pProfile) return {};
    char exe[1024] = {};
    DWORD n = GetModuleFileNameA(nullptr, exe, sizeof exe);
    std::string dir = n && n < sizeof exe ? std::string(exe) : std::string();
    dir = dir.substr(0, dir.find_last_of('/') + 1);
    return m_pProfile->GetString("Set", "AlarmAudioFile", (dir + "alarm.wav").c_str());
}

bool CNcGlobal::CreateDir(const char* path) {
    if (!path || !*path) return false;
    std::string p(path);
    if (p.size() > 1 && (p.back() == '/' || p.back() == '\\')) p.pop_back();
    struct stat st {};
    if (stat(p.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
    return mkdir(p.c_str(), 0755) == 0;
}
