// Names of events and descriptions of applications, for dumps and shows.
#include <cstring>
#include <mutex>

#include "platform/osp/osp_internal.h"

namespace {
std::mutex g_lock;
char** g_events = nullptr;  // 65535 slots
char* g_appDesc[MAX_APP_NUM];

char* Copy(const char* s) {
    size_t n = strlen(s);
    auto* p = static_cast<char*>(OspAllocMem(n + 1));
    if (p) memcpy(p, s, n + 1);
    return p;
}

const struct {
    u16 event;
    const char* name;
} kPlatformEvents[] = {
    {OSP_CONFIRM, "OSP_CONFIRM"},
    {OSP_POWERON, "OSP_POWERON"},
    {OSP_SWITCHMASTER, "OSP_SWITCHMASTER"},
    {OSP_SWITCHSLAVE, "OSP_SWITCHSLAVE"},
    {OSP_OVERFLOW, "OSP_OVERFLOW"},
    {OSP_EXCEPTION_IND, "OSP_EXCEPTION_IND"},
    {OSP_INSNOTEXIST, "OSP_INSNOTEXIST"},
    {OSP_DISCONNECT, "OSP_DISCONNECT"},
    {OSP_BROADCASTACK, "OSP_BROADCASTACK"},
    {OSP_NODECLOSE, "OSP_NODECLOSE"},
    {OSP_NETBRAECHO, "OSP_NETBRAECHO"},
    {OSP_NETBRAECHOACK, "OSP_NETBRAECHOACK"},
    {OSP_QUIT, "OSP_QUIT"},
    {OSP_NETSTATEST, "OSP_NETSTATEST"},
    {OSP_NETSTATESTACK, "OSP_NETSTATESTACK"},
    {OSP_APPCONN_ACK, "OSP_APPCONN_ACK"},
    {OSP_COMPRESS_SUPPORT, "OSP_COMPRESS_SUPPORT"},
    {OSP_COMPRESS_MSG, "OSP_COMPRESS_MSG"},
};

void SetEvent(const char* name, u16 event) {
    std::lock_guard<std::mutex> lk(g_lock);
    if (!g_events) {
        g_events = static_cast<char**>(OspAllocMem(sizeof(char*) * 65535));
        if (!g_events) return;
        memset(g_events, 0, sizeof(char*) * 65535);
    }
    if (g_events[event]) OspFreeMem(g_events[event]);
    g_events[event] = Copy(name);
}
}  // namespace

namespace osp {
void RegisterPlatformEvents() {
    for (auto& e : kPlatformEvents) SetEvent(e.name, e.event);
}
void EventTablesFree() {
    std::lock_guard<std::mutex> lk(g_lock);
    if (g_events) {
        for (u32 i = 0; i < 65535; i++)
            if (g_events[i]) OspFreeMem(g_events[i]);
        OspFreeMem(g_events);
        g_events = nullptr;
    }
    for (auto& d : g_appDesc) {
        if (d) OspFreeMem(d);
        d = nullptr;
    }
}
}  // namespace osp

extern "C" {

int OspAddEventDesc(const char* name, u16 event) {
    if (!osp::g_initd || !name || event == 65535) return 0;
    SetEvent(name, event);
    return 0;
}

const char* OspEventDesc(u16 event) {
    std::lock_guard<std::mutex> lk(g_lock);
    if (!g_events || event == 65535) return nullptr;
    return g_events[event];
}

void OspEventDescShow(u16 event) {
    const char* n = OspEventDesc(event);
    OspPrintf(1, 0, "Event %4d: %s\n", event, n ? n : "(no name)");
}

void OspAppDescAdd(u16 appid, const char* text) {
    if (!osp::g_initd || !text || appid < 1 || appid > MAX_APP_NUM) return;
    std::lock_guard<std::mutex> lk(g_lock);
    if (g_appDesc[appid - 1]) OspFreeMem(g_appDesc[appid - 1]);
    g_appDesc[appid - 1] = Copy(text);
}

}  // extern "C"
