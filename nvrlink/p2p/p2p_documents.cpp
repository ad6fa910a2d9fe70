// The call documents the two sides of a call exchange, and the negotiation report.
#include <cstdio>
#include <cstring>
#include <ctime>

#include "nvrlink/p2p/p2p_channel.h"
#include "nvrlink/p2p/p2p_text.h"

std::string BuildStartCall(uint32_t serviceIp, uint16_t servicePort, int role, int reliable,
                           const TIceServerInfo& server, const TP2PDeviceInfo& device, const std::string& sdp) {
    std::string deviceText = "unknown";
    if (device.achModel[0])
        deviceText = (std::string(device.achModel, strnlen(device.achModel, 64)) + "-" +
                      std::string(device.achManufacturer, strnlen(device.achManufacturer, 64)) + "-" +
                      std::string(device.achIdToken, strnlen(device.achIdToken, 64)))
                         .substr(0, 127);
    char doc[2048];
    snprintf(doc, sizeof(doc),
             "<StartCall><Service>%d:%d</Service><Role>%d</Role><Reliable>%d</Reliable><ServerInfo>"
             "<Stun>%d:%d</Stun><Turn>%d:%d</Turn><Authen>%s:%s</Authen></ServerInfo>"
             "<DeviceInfo>%s</DeviceInfo><LocalSDP>%.1023s</LocalSDP></StartCall>",
             (int32_t)serviceIp, servicePort, role, reliable, (int32_t)server.dwStunIp, server.wStunPort,
             (int32_t)server.dwTurnIp, server.wTurnPort, "notused", "notused", deviceText.c_str(), sdp.c_str());
    return doc;
}

std::string BuildStartCallRsp(int role, const std::string& sdp) {
    char doc[1023];
    snprintf(doc, sizeof(doc), "<StartCallRsp><Role>%d</Role><LocalSDP>%s</LocalSDP></StartCallRsp>", role,
             sdp.c_str());
    return doc;
}

bool ParseStartCall(const std::string& doc, uint32_t* ip, uint16_t* port, TP2PConnectReq* req) {
    if (doc.rfind("<StartCall>", 0) != 0) return false;
    std::string text;
    long a = 0, b = 0;
    if (!TextBetweenLast(doc, "<Service>", "</Service>", &text)) return false;
    SplitNumbers(text, &a, &b);
    *ip = (uint32_t)a;
    *port = (uint16_t)b;
    if (TextBetweenFirst(doc, "<Role>", "</Role>", &text)) req->role = atoi(text.c_str());
    if (TextBetweenFirst(doc, "<Reliable>", "</Reliable>", &text)) req->reliable = atoi(text.c_str());
    if (TextBetweenLast(doc, "<Stun>", "</Stun>", &text)) {
        SplitNumbers(text, &a, &b);
        req->server.dwStunIp = (uint32_t)a;
        req->server.wStunPort = (uint16_t)b;
    }
    if (TextBetweenLast(doc, "<Turn>", "</Turn>", &text)) {
        SplitNumbers(text, &a, &b);
        req->server.dwTurnIp = (uint32_t)a;
        req->server.wTurnPort = (uint16_t)b;
    }
    if (TextBetweenLast(doc, "<Authen>", "</Authen>", &text)) {
        size_t colon = text.find(':');
        CopyText(req->server.achTurnUser, 32, text.substr(0, colon));
        CopyText(req->server.achTurnPassword, 32, colon == std::string::npos ? "" : text.substr(colon + 1));
    }
    TextBetweenFirst(doc, "<LocalSDP>", "</LocalSDP>", &req->remoteSdp);
    req->valid = 1;
    return true;
}

std::string BuildReport(const TP2PDeviceInfo& device, uint16_t servicePort, const std::string& remoteId, bool failed,
                        bool relayed) {
    time_t now = time(nullptr);
    struct tm t;
    localtime_r(&now, &t);
    char text[1024];
    int n = snprintf(text, sizeof(text), "<report> %u-%u-%u %u:%u:%u |%.63s %.63s %.63s | %u@%.63s | ",
                     t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec, device.achModel,
                     device.achManufacturer, device.achIdToken, servicePort, remoteId.c_str());
    if (failed)
        snprintf(text + n, sizeof(text) - n, "[FAIL]</report>");
    else
        snprintf(text + n, sizeof(text) - n, "[%s]</report>", relayed ? "relayed" : "NAT");
    return text;
}
