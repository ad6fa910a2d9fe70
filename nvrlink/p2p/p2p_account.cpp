// Account connect (a temporary signalling identity for an NVR's P2P account), the local id
// and the STUN/TURN server list.
#include <arpa/inet.h>
#include <openssl/evp.h>

#include <cstdio>
#include <cstring>

#include "nvrlink/p2p/ice_agent_pool.h"
#include "nvrlink/p2p/p2p_api.h"
#include "nvrlink/p2p/p2p_channel.h"
#include "nvrlink/p2p/p2p_signal.h"
#include "nvrlink/p2p/p2p_text.h"

namespace {
const char kVersion[] = "v1.0.0[ 20160805 base libnice0.1.13.1 glib2.44.1] ";
}

void Md5Hex(const char* text, char out[33]) {
    out[0] = 0;
    if (!text) return;
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int n = 0;
    if (!EVP_Digest(text, strlen(text), digest, &n, EVP_md5(), nullptr) || n != 16) return;
    for (unsigned i = 0; i < 16; i++) snprintf(out + 2 * i, 3, "%02x", digest[i]);
}

uint16_t UserConnectLogin(const std::string& reply) {
    std::string user, token;
    XmlTagText("username", reply, &user);
    printf("tempUserName: %s\n", user.c_str());
    XmlTagText("authentoken", reply, &token);
    // A name or token the server hands out longer than the client keeps is refused by the login.
    if (UserLogin(user.c_str(), token.c_str()) == 0) {
        SignalLog(SIGLOG_HTTP, 4, "[UserConnectLogin]: UserConnectLogin successful");
        return 0;
    }
    SignalLog(SIGLOG_HTTP, 1, "[UserConnectLogin]: UserConnectLogin failed");
    return SIG_CURL_OTHER;
}

uint16_t UserConnect(const char* token, const char* account, const std::string& body) {
    if (!EnsureServerList()) return SIG_NO_SERVER_LIST;
    if (!token || !account) return SIG_BAD_ARG;
    if (strlen(token) > kSignalIdMaxLen || strlen(account) > kSignalIdMaxLen) {
        SignalLog(SIGLOG_HTTP, 1, "[UserConnect]: UserName or Password length too large");
        return SIG_BAD_ARG;
    }
    SetAccount(account, token);
    SignalLog(SIGLOG_HTTP, 4, "[UserConnect]: userconnect");
    std::string url = HttpsBase() + "/access.cgi?action=gettemp";
    printf("%s\n", url.c_str());
    std::string reply;
    long status = 0;
    uint16_t code = SignalPostMethod(url, body, &reply, &status);
    SignalLog(SIGLOG_HTTP, 4, "[UserConnect]: code is: %ld", status);
    return code == 0 ? UserConnectLogin(reply) : code;
}

namespace {
// Element texts go into a document: the characters of markup are refused.
bool PlainText(const char* t) { return t && !strpbrk(t, "<>&"); }
}  // namespace

int P2PAccountConnect(const char* credentials, const char* account) {
    if (!credentials || !account) return P2P_ERR_BAD_ARG;
    if (!PlainText(account)) return P2P_ERR_ACCOUNT;
    char token[33];
    Md5Hex(credentials, token);
    TP2PDeviceInfo d = P2PDeviceInfo();
    std::string body = std::string("<gettemp><username>") + account + "</username><authentoken>" + token +
                       "</authentoken><IdToken>" + d.achIdToken + "</IdToken><Model>" + d.achModel +
                       "</Model><Manufacturer>" + d.achManufacturer + "</Manufacturer><SoftVersion>" + kVersion +
                       "</SoftVersion></gettemp>";
    uint16_t r = UserConnect(token, account, body);
    if (r == 0) return 0;
    if (r == SIG_UNREACHABLE || r == SIG_NO_SERVER_LIST) return P2P_ERR_UNREACHABLE;
    if (r == SIG_FORBIDDEN) return P2P_ERR_ACCOUNT_REFUSED;
    return P2P_ERR_ACCOUNT;
}

int P2PUserLogin(const char* user, const char* token) { return UserLogin(user, token); }

bool ParseIceServerList(const std::string& doc, TIceServerInfo* info) {
    std::string stun, turn, text;
    if (!XmlTagText("STUN", doc, &stun) || !XmlTagText("TURN", doc, &turn)) return false;
    *info = TIceServerInfo{};
    in_addr a{};
    if (XmlTagText("IP", stun, &text) && !text.empty() && inet_pton(AF_INET, text.c_str(), &a) == 1)
        info->dwStunIp = a.s_addr;
    if (XmlTagText("Port", stun, &text)) info->wStunPort = (uint16_t)atoi(text.c_str());
    if (XmlTagText("IP", turn, &text) && !text.empty() && inet_pton(AF_INET, text.c_str(), &a) == 1)
        info->dwTurnIp = a.s_addr;
    if (XmlTagText("Port", turn, &text)) info->wTurnPort = (uint16_t)atoi(text.c_str());
    if (XmlTagText("USER", turn, &text)) CopyText(info->achTurnUser, 32, text);
    if (XmlTagText("AUTHEN", turn, &text)) CopyText(info->achTurnPassword, 32, text);
    return true;
}

int P2PFetchIceServers() {
    if (!EnsureServerList()) {
        printf("get ice ret=%d\n", SIG_NO_SERVER_LIST);
        return 0;
    }
    std::string reply;
    uint16_t ret = SignalGetMethod(HttpsBase() + "/access.cgi?action=getice", &reply, true);
    if (ret != 0 || reply.empty()) {
        printf("get ice ret=%d\n", ret != 0 ? -(int)ret : 0);
        return 0;
    }
    // The reply holds the TURN password: it is not printed.
    printf("ice: %zu bytes\n", reply.size());
    TIceServerInfo info;
    if (!ParseIceServerList(reply.substr(0, 1023), &info)) {
        printf("fail to parse\n");
        return 0;
    }
    IceSetServerInfo(&info);
    return 1;
}
