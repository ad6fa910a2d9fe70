#include "client/nvrmgmt/sysmgr/sys_mgr_env.h"

#include <sstream>

#include "compat/win32/win32_profile.h"

namespace {

constexpr char kSection[] = "sysmgr";
constexpr DWORD kValueLen = 1024;

std::string Value(const std::string& ini, const char* key) {
    char buf[kValueLen] = {};
    GetPrivateProfileStringA(kSection, key, "", buf, kValueLen, ini.c_str());
    return buf;
}

std::string Trimmed(const std::string& s) {
    const size_t b = s.find_first_not_of(" \t"), e = s.find_last_not_of(" \t");
    return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
}

}  // namespace

TSysMgrEnv SysMgrEnvFromIni(const std::string& cfgIni) {
    TSysMgrEnv env;
    if (std::string user = Trimmed(Value(cfgIni, "StandbyUser")); !user.empty()) env.standbyUser = user;
    std::vector<std::string> domains;
    std::istringstream list(Value(cfgIni, "SslMailDomains"));
    for (std::string d; std::getline(list, d, ',');)
        if (std::string t = Trimmed(d); !t.empty()) domains.push_back(t);
    if (!domains.empty()) env.sslMailDomains = domains;
    return env;
}
