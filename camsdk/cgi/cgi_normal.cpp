#include "camsdk/cgi/cgi_normal.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "camsdk/cgi/cam_xml.h"
#include "camsdk/cgi/xml_rw.h"
#include "camsdk/mem_manager.h"

namespace camsdk {
namespace cginormal {

namespace {

bool HasLineBreak(const char* s) { return s && (strchr(s, '\r') || strchr(s, '\n')); }

}  // namespace

bool Build_HttpHeader(const char* szPath, char* pBlock, size_t cap, const char* szMethod, int nLen) {
    return Build_HttpHeader(szPath, nullptr, pBlock, cap, szMethod, nLen);
}

bool Build_HttpHeader(const char* szPath, const char* szBody, char* pBlock, size_t cap, const char* szMethod,
                      int nLen) {
    if (!pBlock || cap == 0 || !szPath || !szMethod) return false;
    // Caller text never adds header lines of its own to a request.
    if (HasLineBreak(szPath) || HasLineBreak(szMethod)) return false;
    std::string t;
    t.reserve(256 + (szBody ? strlen(szBody) : 0));
    t += szMethod;
    t += ' ';
    t += szPath;
    t += " HTTP/1.1\r\n";
    t += "Host:ipcamera\r\n";
    t += "User-agent:Mozilla/4.0\r\n";
    t += "Content-Type: application/x-www-form-urlencoded\r\n";
    if (nLen > 0) t += "Content-Length: " + std::to_string(nLen) + "\r\n";
    t += "Accept-language:zh-cn,cn\r\n";
    t += "Referer: camsdk\r\n";
    t += "Connecton:Keep-Alive\r\n\r\n";
    if (szBody) t += szBody;
    if (t.size() + 1 > cap) return false;
    memcpy(pBlock, t.c_str(), t.size() + 1);
    return true;
}

bool Build_HttpHeader_Upload(char* pBlock, size_t cap, uint32_t dwFileLen) {
    static const char kPart[] =
        "--LcByLsvTIi7HaPz_A0X54Jkq2x1QQpBKQSZ\r\n"
        "Content-Disposition:form-data;name=\"file\"; filename=\"ipc.pkg\"\r\n"
        "Content-Type:application/octet-stream\r\n"
        "Content-Transfer-Encoding: binary\r\n\r\n";
    static_assert(sizeof kPart - 1 == 178);
    if (!pBlock) return false;
    int n = snprintf(pBlock, cap,
                     "%s %s HTTP/1.1\r\n"
                     "Content-Type:multipart/form-data; boundary=LcByLsvTIi7HaPz_A0X54Jkq2x1QQpBKQSZ\r\n"
                     "Content-Length: %llu\r\n\r\n%s",
                     "POST", "//vxsapi//system//upgrade//uploadfromfile",
                     (unsigned long long)(sizeof kPart - 1) + dwFileLen + 41, kPart);
    return n > 0 && size_t(n) < cap;
}

int Check_ResponseStatus(const char* szReply) {
    if (!szReply) return kStatusUnreadable;
    // "HTTP/1.1 200 OK" is success whatever the body says.
    if (strncmp(szReply, "HTTP/1.1 200 OK", 15) == 0) return 1;
    CCamXml doc;
    TXmlNode* status = doc.Parse(ReplyBody(szReply)) ? doc.Root("responsestatus") : nullptr;
    uint32_t code = 0;
    if (status) Analvze_XmlU32(status, &code, "statuscode");
    if (code != 0) return int(code);
    // The camera named no status of its own: the status line's number stands for it, so that
    // a failure never reaches the caller as 0.
    int line = 0;
    if (sscanf(szReply, "HTTP/%*d.%*d %d", &line) == 1 && line > 0) return line;
    return kStatusUnreadable;
}

bool Build_SendXml_GetCap(char* pBlock, size_t cap, const std::string& auc, uint16_t wCount, const char* const* names) {
    CBlockPairGuard scratch(3, 3);
    char* path = scratch.Send();
    if (!path) return false;
    size_t room = scratch.SendCap();
    std::string p = "//vxsapi//getcap?";
    for (uint16_t i = 0; i < wCount; ++i) {
        if (i) p += '&';
        p += names && names[i] ? names[i] : "";
        p += "=true";
    }
    if (p.size() + 1 > room) return false;
    memcpy(path, p.c_str(), p.size() + 1);
    return Build_HttpHeader(path, auc.c_str(), pBlock, cap, "GET", int(auc.size()));
}

bool Analvze_GetCap(const char* const* names, const char* szReply, uint16_t wCount, int32_t* values) {
    if (values) memset(values, 0, sizeof(int32_t) * wCount);
    if (!szReply) return false;
    CCamXml doc;
    if (!doc.Parse(ReplyBody(szReply))) return false;
    TXmlNode* info = doc.Root("capinfo");
    if (!info) return false;
    for (uint16_t i = 0; i < wCount && names && values; ++i) {
        if (!names[i]) continue;
        TXmlNode* n = CCamXml::Child(info, names[i]);
        if (!n) continue;
        std::string t = CCamXml::Text(n).substr(0, 63);
        for (char& c : t) c = char(tolower(static_cast<unsigned char>(c)));
        if (t == "true")
            values[i] = 1;
        else if (t == "false")
            values[i] = 0;
        else
            values[i] = int32_t(atol(t.c_str()));
    }
    return true;
}

bool Build_SendXml_GetCgiVersion(char* pBlock, size_t cap, const std::string& auc) {
    CCamXml doc;
    if (!doc.Parse(auc)) return false;
    return FinishRequest(doc, "/vxsapi/getcgiversion", pBlock, cap);
}

bool Analvze_GetCgiVersion(const char* szReply, char* szVersion, size_t cap) {
    if (szVersion && cap) szVersion[0] = 0;
    if (!szReply) return false;
    CCamXml doc;
    if (!doc.Parse(ReplyBody(szReply))) return false;
    TXmlNode* info = doc.Root("cgiversioninfo");
    if (!info) return false;
    Analvze_XmlStr(info, "version", szVersion, cap);
    return true;
}

}  // namespace cginormal
}  // namespace camsdk
