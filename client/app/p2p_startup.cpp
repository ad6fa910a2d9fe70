#include "client/app/p2p_startup.h"

#include <ifaddrs.h>
#include <linux/if_packet.h>
#include <net/if.h>
#include <netinet/in.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "compat/win32/win32.h"

namespace {
TP2pModuleOps g_ops;
std::string g_model = "NCD";
bool g_started = false;
}  // namespace

void SetP2pModuleOps(const TP2pModuleOps& ops) { g_ops = ops; }
void SetP2pModelCode(const char* model) { g_model = model ? model : ""; }

bool GetFirstAdapterMac(char* out, size_t size) {
    // The first adapter, in list order, that has an IPv4 address other than 0.0.0.0 and a
    // hardware address.
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return false;
    for (ifaddrs* a = list; a; a = a->ifa_next) {
        if (!a->ifa_addr || a->ifa_addr->sa_family != AF_INET || (a->ifa_flags & IFF_LOOPBACK)) continue;
        if (reinterpret_cast<sockaddr_in*>(a->ifa_addr)->sin_addr.s_addr == 0) continue;
        for (ifaddrs* p = list; p; p = p->ifa_next) {
            if (!p->ifa_addr || p->ifa_addr->sa_family != AF_PACKET || strcmp(p->ifa_name, a->ifa_name) != 0) continue;
            auto* ll = reinterpret_cast<sockaddr_ll*>(p->ifa_addr);
            char text[20] = {};
            size_t n = 0;
            for (int i = 0; i < ll->sll_halen && n + 3 < sizeof text; ++i)
                n += size_t(snprintf(text + n, sizeof text - n, i ? "-%02X" : "%02X", ll->sll_addr[i]));
            if (size) {
                size_t len = std::min(n, size - 1);
                memcpy(out, text, len);
            }
            freeifaddrs(list);
            return true;
        }
    }
    freeifaddrs(list);
    return true;
}

void BuildP2pDeviceIdentity(TP2pDeviceIdentity* id) {
    snprintf(id->szModel, sizeof id->szModel, "%s", g_model.c_str());
    snprintf(id->szVendor, sizeof id->szVendor, "%s", "norvale");
    if (!GetFirstAdapterMac(id->szMac, sizeof id->szMac))
        snprintf(id->szMac, sizeof id->szMac, "%ld%ld", long(GetTickCount()), long(GetTickCount()));
    printf("NVR info: Model:%s MAC:%s\n", id->szModel, id->szMac);
}

bool StartP2pModule() {
    if (g_ops.setMsgCallback) g_ops.setMsgCallback(&P2pMsgCallback);
    int r = g_ops.init ? g_ops.init() : -1;
    if (g_ops.updateServerList) g_ops.updateServerList();
    TP2pDeviceIdentity id{};
    BuildP2pDeviceIdentity(&id);
    if (g_ops.setDeviceIdentity) g_ops.setDeviceIdentity(id);
    if (g_ops.proxyInit) g_ops.proxyInit(0, 5556);
    g_started = r == 0 || r == kP2pStartedWithoutNvrLinks;
    return r == 0;
}

void StopP2pModule() {
    if (g_started && g_ops.uninit) g_ops.uninit();
    g_started = false;
}

void P2pMsgCallback(int msg, int error) {
    printf("########### p2p msg %d,nError:%d\n", msg, error);
    if (msg >= 27) printf("########### p2p msg %s,nError:%d\n", "wrong message", error);
}
