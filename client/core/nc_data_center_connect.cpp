// Connecting an NVR of the table by its local address, its remote address (directly or
// through a SOCKS5 proxy) or its P2P account.
#include <arpa/inet.h>

#include <atomic>
#include <cstdio>
#include <cstring>

#include "client/core/nc_connect_property.h"
#include "client/core/nc_local_data_center.h"
#include "client/core/nclib_msg_handle.h"
#include "compat/win32/win32_window.h"
#include "nvrlink/core/nclib_app.h"
#include "nvrlink/core/debug/nclib_log.h"
#include "nvrlink/core/nclib_wm.h"

namespace {

std::atomic<TP2PAccountConnect> g_p2pConnect{nullptr};

// The IPv4 value of an address text in network order; INADDR_NONE when it is not one.
uint32_t ParseIp(const char* text) {
    in_addr a{};
    return inet_pton(AF_INET, text, &a) == 1 ? a.s_addr : INADDR_NONE;
}

uint16_t PortOf(uint16_t port) { return port ? port : 1730; }

}  // namespace

void NcSetP2PAccountConnect(TP2PAccountConnect fn) { g_p2pConnect = fn; }

bool CNcLocalDataCenter::ConnectFail(CNcNvrData* nvr, const char* text) {
    m_strConnectFail = text;
    Notify(NCDC_EVT_CONNECT_FAILED, nvr->m_byInsId);
    return false;
}

bool CNcLocalDataCenter::NVRFuncConnectNvr(CNcNvrData* nvr, int mode) {
    if (!nvr) return false;
    nvr->m_dwViewFlags = 0;
    m_strConnectFail.clear();
    Notify(NCDC_EVT_CONNECTING, nvr->m_byInsId);
    const uint16_t ins = nvr->m_byInsId;
    auto portLookup = [&](const std::string& text) {
        uint16_t p = CNvrConnectProperty::GetDdnsMapPort(text.c_str());
        if (!p) p = PortOf(nvr->NvrPortRemote);
        nvr->NvrPortRemote = p;
    };
    // A remote host name that cannot be resolved: the NVR is no longer connected on its own.
    auto unresolved = [&](const char* text) {
        nvr->IsAutoConnect = 0;
        if (m_tMainWnd.removeDefaultPwdCheck) m_tMainWnd.removeDefaultPwdCheck(m_tMainWnd.ctx, ins);
        if (m_tMainWnd.showInfoTips) m_tMainWnd.showInfoTips(m_tMainWnd.ctx, NcFormatLangText(TextNo(38080), {}));
        return ConnectFail(nvr, text);
    };
    int accepted = 0;
    if (mode == 0) {
        uint32_t ip;
        if (nvr->AddrType == 0) {
            ip = ParseIp(nvr->NvrAddr);
            if (ip == 0) return ConnectFail(nvr, "本地登录-没有设置IP地址");
        } else {
            uint16_t rport = 0;
            std::string addr = CNvrConnectProperty::ResolveUrl(nvr->NvrAddr, &rport);
            if (addr.empty()) return ConnectFail(nvr, "本地登录-无法解析URL地址");
            ip = ParseIp(addr.c_str());
            if (ip == INADDR_NONE) return ConnectFail(nvr, "本地登录-登录IP地址转译失败");
        }
        accepted = NcLibConnectNvr(ip, ins, PortOf(nvr->NvrPort), 0, nullptr);
    } else if (nvr->IsUseSocks5) {
        TNcSock5Block proxy{};
        proxy.dwUseProxy = nvr->IsUseSocks5;
        proxy.dwProxyIp = ParseIp(nvr->Socks5Addr);
        proxy.wProxyPort = nvr->Socks5Port;
        std::snprintf(proxy.achUser, sizeof proxy.achUser, "%s", nvr->Socks5UserName);
        std::snprintf(proxy.achPassword, sizeof proxy.achPassword, "%s", nvr->Socks5Pwd);
        uint32_t ip;
        if (nvr->AddrTypeRemote == 0) {
            ip = ParseIp(nvr->NvrAddrRemote);
            if (ip == 0) return ConnectFail(nvr, "远程登录(代理)-没有设置IP地址");
            if (m_byWebMode) portLookup(nvr->NvrAddrRemote);
        } else {
            std::string host(nvr->NvrAddrRemote);
            host = host.substr(0, host.find(':'));
            uint16_t rport = 0;
            std::string addr = CNvrConnectProperty::ResolveUrl(host.c_str(), &rport);
            if (addr.empty()) return unresolved("远程登录(代理)-无法解析URL地址");
            if (m_byWebMode) portLookup(rport != 80 ? addr + "/" + std::to_string(rport) : addr);
            ip = ParseIp(addr.c_str());
            if (ip == INADDR_NONE) return ConnectFail(nvr, "远程登录(代理)-登录IP地址转译失败");
        }
        accepted = NcLibConnectNvr(ip, ins, PortOf(nvr->NvrPortRemote), 1, &proxy);
    } else if (nvr->AddrTypeRemote == 0) {
        uint32_t ip = ParseIp(nvr->NvrAddrRemote);
        if (ip == 0) return ConnectFail(nvr, "远程登录(非代理)-没有设置IP地址");
        if (m_byWebMode) portLookup(nvr->NvrAddrRemote);
        accepted = NcLibConnectNvr(ip, ins, PortOf(nvr->NvrPortRemote), 1, nullptr);
    } else if (nvr->AddrTypeRemote == 1) {
        uint16_t rport = 0;
        std::string addr = CNvrConnectProperty::ResolveUrl(nvr->NvrAddrRemote, &rport);
        if (m_byWebMode)
            portLookup("http://" + addr + (rport != 80 ? ":" + std::to_string(rport) : std::string()));
        else
            portLookup(nvr->NvrAddrRemote);
        if (addr.empty()) return unresolved("远程登录(非代理)-无法解析URL地址");
        uint32_t ip = ParseIp(addr.c_str());
        if (ip == INADDR_NONE) return ConnectFail(nvr, "远程登录(非代理)-登录IP地址转译失败");
        accepted = NcLibConnectNvr(ip, ins, PortOf(nvr->NvrPortRemote), 1, nullptr);
    } else if (nvr->AddrTypeRemote == 2) {
        uint16_t port = PortOf(nvr->NvrPortRemote);
        std::string credentials = std::string(nvr->NvrUserName) + ":" + nvr->NvrPwd;
        TP2PAccountConnect p2p = g_p2pConnect.load();
        int r = p2p ? p2p(credentials.c_str(), nvr->P2PServerID) : NC_P2P_UNAVAILABLE;
        if (r != 0) {
            NcLogError("P2PAccountConnect failed: %d\n", r);
            if (m_hMainWnd) PostMessageA(m_hMainWnd, WM_NCLIB_CONNECTNVR_NTY, (static_cast<WPARAM>(ins) << 16) + 51, r);
        } else {
            NcLogInfo("P2PAccountConnect: account %s connected\n", nvr->P2PServerID);
            accepted = g_cNcLibApp.ConnectNVRByP2P(ins, nvr->P2PServerID, port, credentials.c_str());
        }
    }
    if (!accepted) return ConnectFail(nvr, "CNCLib::ConnectNVR return false");
    return true;
}
