#include "camsdk/cgi_version.h"

#include <cstring>
#include <map>
#include <mutex>
#include <string>

#include "camsdk/auc_manager.h"
#include "camsdk/cgi/cgi_normal.h"
#include "camsdk/request_cycle.h"

namespace camsdk {

namespace {

std::mutex g_lock;
std::map<TIpcHandle, std::string> g_versions;

std::string ReadVersion(CAucManager* pMgr, TIpcHandle h) {
    char version[260] = "";
    int32_t err = 0;
    TCycleOp op{1, ECycleForm::First, true, nullptr, nullptr, "CAucManager::analyze EventTime failed"};
    RunRequestCycle(
        pMgr, &h, &err, op,
        [](char* block, size_t cap, const std::string& auc) {
            return cginormal::Build_SendXml_GetCgiVersion(block, cap, auc);
        },
        [&version](const char* reply) { return cginormal::Analvze_GetCgiVersion(reply, version, sizeof version); });
    return version;
}

}  // namespace

void CgiVersionFill(CAucManager* pMgr, TIpcHandle h) {
    {
        std::lock_guard<std::mutex> lk(g_lock);
        if (g_versions.count(h)) return;
        g_versions[h];  // an empty entry first: a failed request leaves it empty
    }
    std::string v = pMgr ? ReadVersion(pMgr, h) : std::string();
    std::lock_guard<std::mutex> lk(g_lock);
    auto it = g_versions.find(h);
    if (it != g_versions.end() && it->second.empty()) it->second = v.substr(0, 259);
}

bool CgiVersionCheck(CAucManager* pMgr, TIpcHandle h) {
    {
        std::lock_guard<std::mutex> lk(g_lock);
        auto it = g_versions.find(h);
        if (it != g_versions.end()) return strcmp(it->second.c_str(), "7.1.3.1") >= 0;
    }
    CgiVersionFill(pMgr, h);
    return false;
}

void CgiVersionClear() {
    std::lock_guard<std::mutex> lk(g_lock);
    g_versions.clear();
}

}  // namespace camsdk
