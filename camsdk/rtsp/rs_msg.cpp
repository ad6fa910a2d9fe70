#include "camsdk/rtsp/rs_msg.h"

#include <arpa/inet.h>

#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "camsdk/digest.h"
#include "camsdk/rtsp/rs_debug.h"

namespace camsdk {

namespace {

const char* const kMethods[] = {"DESCRIBE", "SETUP",         "PLAY",          "PAUSE",
                                "TEARDOWN", "SET_PARAMETER", "GET_PARAMETER", "OPTIONS"};

template <size_t N>
void Copy(char (&dst)[N], std::string_view src) {
    size_t n = src.size() < N - 1 ? src.size() : N - 1;
    memcpy(dst, src.data(), n);
    dst[n] = 0;
}

// Appends one formatted line when it fits the remaining capacity.
class CLineWriter {
public:
    CLineWriter(char* buf, size_t cap) : m_buf(buf), m_cap(cap) { m_buf[0] = 0; }
    bool Add(const std::string& line) {
        if (m_len + line.size() + 1 > m_cap) {
            m_ok = false;
            return false;
        }
        memcpy(m_buf + m_len, line.data(), line.size());
        m_len += line.size();
        m_buf[m_len] = 0;
        return true;
    }
    bool Ok() const { return m_ok; }

private:
    char* m_buf;
    size_t m_cap;
    size_t m_len = 0;
    bool m_ok = true;
};

std::string Fmt(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
std::string Fmt(const char* fmt, ...) {
    char buf[1600];
    va_list ap;
    va_start(ap, fmt);
    vsnprintf(buf, sizeof buf, fmt, ap);
    va_end(ap);
    return buf;
}

std::string Md5Hex(const std::string& s) {
    char hex[33];
    Md5HexDigest(hex, s.data(), s.size());
    return hex;
}

std::string_view Trim(std::string_view v) {
    while (!v.empty() && (v.front() == ' ' || v.front() == '\t')) v.remove_prefix(1);
    while (!v.empty() && (v.back() == '\r' || v.back() == '\n' || v.back() == ' ')) v.remove_suffix(1);
    return v;
}

bool StartsNoCase(std::string_view line, const char* name) {
    size_t n = strlen(name);
    return line.size() >= n && strncasecmp(line.data(), name, n) == 0;
}

void ReadTransport(std::string_view v, TRsHead* h) {
    std::string s(v);
    size_t pos = 0;
    int item = 0;
    bool portsTaken = false;
    while (pos <= s.size()) {
        size_t end = s.find(';', pos);
        if (end == std::string::npos) end = s.size();
        std::string it = s.substr(pos, end - pos);
        if (item == 1) {
            Copy(h->tTransport.achCast, it);
        } else if (item > 1) {
            if (it.rfind("destination=", 0) == 0)
                Copy(h->tTransport.achDest, it.substr(12));
            else if (it.rfind("source=", 0) == 0)
                Copy(h->tTransport.achSource, it.substr(7));
            else if (it.rfind("ser", 0) == 0 && it.find('=') != std::string::npos) {
                unsigned a = 0, b = 0;
                sscanf(it.c_str() + it.find('=') + 1, "%u-%u", &a, &b);
                h->tTransport.wServerPort[0] = uint16_t(a);
                h->tTransport.wServerPort[1] = uint16_t(b);
            } else if (it.rfind("ssr", 0) == 0 && it.find('=') != std::string::npos) {
                Copy(h->tTransport.achSsrc, it.substr(it.find('=') + 1));
            } else if (!portsTaken && it.find('=') != std::string::npos && it.find('-') != std::string::npos) {
                unsigned a = 0, b = 0;
                if (sscanf(it.c_str() + it.find('=') + 1, "%u-%u", &a, &b) == 2) {
                    h->tTransport.wClientPort[0] = uint16_t(a);
                    h->tTransport.wClientPort[1] = uint16_t(b);
                    portsTaken = true;
                }
            }
        }
        ++item;
        pos = end + 1;
    }
    h->Set(RSH_TRANSPORT);
}

void ReadRtpInfo(std::string_view v, TRsHead* h) {
    std::string s(v);
    size_t semi1 = s.find(';');
    std::string url = s.substr(0, semi1);
    if (url.rfind("url=", 0) == 0) Copy(h->tRtpInfo.achUrl1, url.substr(4));
    size_t seq = s.find("seq=");
    if (seq != std::string::npos) h->tRtpInfo.dwSeq1 = uint32_t(strtoul(s.c_str() + seq + 4, nullptr, 10));
    size_t rt = s.find("rtptime=");
    if (rt != std::string::npos) h->tRtpInfo.dwRtpTime1 = uint32_t(strtoul(s.c_str() + rt + 8, nullptr, 10));
    h->Set(RSH_RTP_INFO);
}

void ReadRange(std::string_view v, TRsHead* h) {
    size_t eq = v.find('=');
    if (eq == std::string_view::npos) return;
    std::string s(v.substr(eq + 1));
    auto part = [](const std::string& t, int32_t* sec, int32_t* frac) {
        size_t dot = t.find('.');
        *sec = int32_t(atoi(t.c_str()));
        *frac = dot == std::string::npos ? 0 : int32_t(atoi(t.c_str() + dot + 1));
    };
    size_t dash = s.find('-');
    part(s.substr(0, dash), &h->tRange.nStartSec, &h->tRange.nStartFrac);
    if (dash != std::string::npos) part(s.substr(dash + 1), &h->tRange.nEndSec, &h->tRange.nEndFrac);
    h->Set(RSH_RANGE);
}

void ReadScale(std::string_view v, TRsHead* h) {
    std::string s(v);
    size_t dot = s.find('.');
    if (dot == std::string::npos) return;  // a value without a fraction point is rejected
    const char* p = s.c_str();
    int sign = 1;
    if (*p == '-') {
        sign = -1;
        ++p;
    }
    h->tScale.nSign = sign;
    h->tScale.nInt = int32_t(atoi(p));
    std::string frac = s.substr(dot + 1, 4);
    while (frac.size() < 4) frac += '0';
    h->tScale.nFrac = int32_t(atoi(frac.c_str()));
    h->Set(RSH_SCALE);
}

void ReadAuthorization(std::string_view v, TRsHead* h) {
    std::string s(v);
    std::string q[5];
    size_t pos = 0;
    for (int i = 0; i < 5; ++i) {
        size_t a = s.find('"', pos);
        if (a == std::string::npos) break;
        size_t b = s.find('"', a + 1);
        if (b == std::string::npos) break;
        q[i] = s.substr(a + 1, b - a - 1);
        pos = b + 1;
    }
    Copy(h->tAuthorization.achUser, q[0]);
    Copy(h->tAuthorization.achRealm, q[1]);
    Copy(h->tAuthorization.achNonce, q[2]);
    Copy(h->tAuthorization.achUri, q[3].substr(0, 31));
    Copy(h->tAuthorization.achResponse, q[4]);
    h->Set(RSH_AUTHORIZATION);
}

// One header line of a reply, recognised by its first letter and the length of its name.
void ReadHeader(std::string_view line, TRsHead* h) {
    size_t colon = line.find(':');
    if (colon == std::string_view::npos || line.empty()) return;
    size_t nameLen = colon;
    std::string_view value = Trim(line.substr(colon + 1));
    char first = char(toupper(static_cast<unsigned char>(line[0])));
    const char* name = nullptr;
    switch (first) {
        case 'A': name = nameLen == 6 ? "Accept" : "Authorization"; break;
        case 'B': name = "Bandwidth"; break;
        case 'C':
            if (nameLen == 14)
                name = "Content-Length";
            else if (nameLen == 12 && tolower(static_cast<unsigned char>(line[10])) == 'p')
                name = "Content-Type";
            else if (nameLen == 12 && tolower(static_cast<unsigned char>(line[10])) == 's')
                name = "Content-Base";
            else
                name = "CSeq";
            break;
        case 'R': name = nameLen == 5 ? "Range" : "RTP-Info"; break;
        case 'S': name = nameLen == 5 ? "Scale" : "Session"; break;
        case 'T': name = "Transport"; break;
        case 'W': name = "WWW-Authenticate"; break;
        default: return;
    }
    if (!StartsNoCase(line, name)) return;
    std::string n = name;
    if (n == "Accept") {
        Copy(h->achAccept, value);
        h->Set(RSH_ACCEPT);
    } else if (n == "Authorization") {
        ReadAuthorization(value, h);
    } else if (n == "Bandwidth") {
        h->nBandwidth = int32_t(atoi(std::string(value).c_str()));
        h->Set(RSH_BANDWIDTH);
    } else if (n == "Content-Length") {
        h->wContentLength = uint16_t(atoi(std::string(value).c_str()));
        h->Set(RSH_CONTENT_LENGTH);
    } else if (n == "Content-Type") {
        Copy(h->achContentType, value);
        h->Set(RSH_CONTENT_TYPE);
    } else if (n == "Content-Base") {
        Copy(h->achContentBase, value);
        h->Set(RSH_CONTENT_BASE);
    } else if (n == "CSeq") {
        h->dwCSeq = uint32_t(strtoul(std::string(value).c_str(), nullptr, 10));
        h->Set(RSH_CSEQ);
    } else if (n == "Range") {
        ReadRange(value, h);
    } else if (n == "RTP-Info") {
        ReadRtpInfo(value, h);
    } else if (n == "Scale") {
        ReadScale(value, h);
    } else if (n == "Session") {
        Copy(h->tSessionID, value);
        h->Set(RSH_SESSION);
    } else if (n == "Transport") {
        ReadTransport(value, h);
    } else if (n == "WWW-Authenticate") {
        rs_read_www_auth(std::string(value).c_str(), h);
    }
}

}  // namespace

const char* RsMethodName(uint32_t method) { return method < 8 ? kMethods[method] : ""; }

void rs_req_init(TRsReq* req, uint32_t method, const char* url, const TRsSessionText& s) {
    memset(req, 0, sizeof *req);
    const char* sid = s.szSessionId ? s.szSessionId : "";
    RsLog(4, 2, "session:%s,nRet: %d\n", sid, int(strlen(sid)));
    req->dwMethType = method;
    Copy(req->tReqLine.achMethod, RsMethodName(method));
    std::string u = url ? url : "";
    if (u.find("rtsp://") == std::string::npos && u.find("RTSP://") == std::string::npos) u = "rtsp://" + u;
    Copy(req->tReqLine.achUrl, u);
    Copy(req->tReqLine.achVersion, "1.0");
    TRsHead& h = req->tRsHead;
    h.dwCSeq = s.pwCSeq ? ++*s.pwCSeq : 1;
    h.Set(RSH_CSEQ);
    h.dwTransMode = s.dwTransMode;
    if (s.bAuthFlag) {
        Copy(h.tWwwAuth.achNonce, s.szNonce ? s.szNonce : "");
        Copy(h.tWwwAuth.achRealm, s.szRealm ? s.szRealm : "");
        h.tWwwAuth.byType = s.byAuthType;
        Copy(h.achuser, s.szUser ? s.szUser : "");
        Copy(h.achpass, s.szPass ? s.szPass : "");
        Copy(h.achDigestUri, s.szRequestUrl ? s.szRequestUrl : "");
    }
    if (method >= RS_PLAY && s.szSessionId) RsLog(3, 2, "2session:%s,nRet: %d\n", sid, int(strlen(sid)));
    if ((method >= RS_PLAY || (s.szSessionId && s.szSessionId[0])) && s.szSessionId) {
        Copy(h.tSessionID, s.szSessionId);
        h.Set(RSH_SESSION);
    }
}

void rs_read_www_auth(const char* value, TRsHead* h) {
    std::string v = value ? value : "";
    if (v.find("Basic") != std::string::npos) {
        h->tWwwAuth.byType = RS_AUTH_BASIC;
        h->Set(RSH_WWW_AUTHENTICATE);
    }
    if (v.find("Digest") != std::string::npos) h->tWwwAuth.byType = RS_AUTH_DIGEST;
    size_t q1 = v.find('"');
    if (q1 == std::string::npos) return;
    size_t q2 = v.find('"', q1 + 1);
    if (q2 == std::string::npos) return;
    Copy(h->tWwwAuth.achRealm, v.substr(q1 + 1, q2 - q1 - 1));
    h->Set(RSH_WWW_AUTHENTICATE);
    size_t q3 = v.find('"', q2 + 1);
    if (q3 == std::string::npos) return;
    size_t q4 = v.find('"', q3 + 1);
    if (q4 == std::string::npos) return;
    Copy(h->tWwwAuth.achNonce, v.substr(q3 + 1, q4 - q3 - 1));
}

bool rs_write_auth(const TRsHead& h, const char* method, char* line, size_t cap) {
    std::string out;
    if (h.tWwwAuth.byType == RS_AUTH_BASIC) {
        std::string up = std::string(h.achuser) + ":" + h.achpass;
        std::string b64(4 * ((up.size() + 2) / 3) + 1, '\0');
        Base64Encode(b64.data(), up.data(), up.size());
        out = Fmt("Authorization: Basic %s \r\n", b64.c_str());
        up.assign(up.size(), '\0');
    } else {
        std::string ha1 = Md5Hex(std::string(h.achuser) + ":" + h.tWwwAuth.achRealm + ":" + h.achpass);
        std::string ha2 = Md5Hex(std::string(method) + ":" + h.achDigestUri);
        std::string resp = Md5Hex(ha1 + ":" + h.tWwwAuth.achNonce + ":" + ha2);
        out = Fmt("Authorization: Digest username=\"%s\", realm=\"%s\", nonce=\"%s\", uri=\"%s\", response=\"%s\"\r\n",
                  h.achuser, h.tWwwAuth.achRealm, h.tWwwAuth.achNonce, h.achDigestUri, resp.c_str());
    }
    if (out.size() + 1 > cap) return false;
    memcpy(line, out.c_str(), out.size() + 1);
    return true;
}

bool rs_msg_build(const TRsReq& req, char* buf, size_t cap) {
    if (!buf || cap == 0) return false;
    const TRsHead& h = req.tRsHead;
    CLineWriter w(buf, cap);
    w.Add(Fmt("%s %s RTSP/%s\r\n", req.tReqLine.achMethod, req.tReqLine.achUrl, req.tReqLine.achVersion));
    w.Add(Fmt("%s: %d\r\n", "CSeq", int(h.dwCSeq)));
    if (h.Has(RSH_ACCEPT)) w.Add(Fmt("%s: %s\r\n", "Accept", h.achAccept));
    if (h.Has(RSH_AUTHORIZATION)) {
        w.Add(Fmt("%s: Digest username=\"%s\",realm=\"%s\",nonce=\"%s\",uri=\"%s\",response=\"%s\"\r\n",
                  "Authorization", h.tAuthorization.achUser, h.tAuthorization.achRealm, h.tAuthorization.achNonce,
                  h.tAuthorization.achUri, h.tAuthorization.achResponse));
    }
    if (h.Has(RSH_BANDWIDTH)) w.Add(Fmt("%s: %d\r\n", "Bandwidth", h.nBandwidth));
    if (h.Has(RSH_CONTENT_LENGTH)) w.Add(Fmt("%s: %d\r\n", "Content-Length", int(h.wContentLength)));
    if (h.Has(RSH_CONTENT_TYPE)) w.Add(Fmt("%s: %s\r\n", "Content-Type", h.achContentType));
    if (h.Has(RSH_CONTENT_BASE)) w.Add(Fmt("%s: %s/\r\n", "Content-Base", h.achContentBase));
    if (h.Has(RSH_RANGE)) w.Add("Range: npt=0.000-\r\n");
    if (h.Has(RSH_RTP_INFO)) {
        if (h.tRtpInfo.achUrl2[0]) {
            w.Add(Fmt("%s: url=%s/trackID=%u;seq=%hu;rtptime=%u,url=%s/trackID=%u;seq=%hu;rtptime=%u\r\n", "RTP-Info",
                      h.tRtpInfo.achUrl1, 1u, uint16_t(h.tRtpInfo.dwSeq1), h.tRtpInfo.dwRtpTime1, h.tRtpInfo.achUrl2,
                      2u, uint16_t(h.tRtpInfo.dwSeq2), h.tRtpInfo.dwRtpTime2));
        } else {
            w.Add(Fmt("%s: url=%s/trackID=%u;seq=%hu;rtptime=%u\r\n", "RTP-Info", h.tRtpInfo.achUrl1, 1u,
                      uint16_t(h.tRtpInfo.dwSeq1), h.tRtpInfo.dwRtpTime1));
        }
    }
    if (h.Has(RSH_SCALE)) {
        w.Add(Fmt(h.tScale.nSign < 0 ? "%s: -%u.%04u\r\n" : "%s: %u.%04u\r\n", "Scale", unsigned(h.tScale.nInt),
                  unsigned(h.tScale.nFrac)));
    }
    if (h.Has(RSH_SESSION)) w.Add(Fmt("%s: %s\r\n", "Session", h.tSessionID));
    if (h.Has(RSH_TRANSPORT)) {
        std::string t;
        if (h.dwTransMode == 0) {
            t = Fmt("%s: RTP/AVP/TCP;%s;interleaved=%d-%d;", "Transport", h.tTransport.achCast,
                    int(h.tTransport.wInterleaved), int(h.tTransport.wInterleaved) + 1);
        } else {
            t = Fmt("%s: RTP/AVP;%s;", "Transport", h.tTransport.achCast);
            if (h.tTransport.achDest[0]) t += Fmt("destination=%.19s;", h.tTransport.achDest);
            if (h.tTransport.achSource[0]) t += Fmt("source=%.24s;", h.tTransport.achSource);
            if (h.tTransport.wClientPort[0])
                t += Fmt("client_port=%d-%d;", h.tTransport.wClientPort[0], h.tTransport.wClientPort[1]);
            if (h.tTransport.wServerPort[0])
                t += Fmt("server_port=%d-%d;", h.tTransport.wServerPort[0], h.tTransport.wServerPort[1]);
            if (h.tTransport.achSsrc[0]) t += Fmt("ssrc=%.26s;", h.tTransport.achSsrc);
        }
        t.back() = '\r';
        t += '\n';
        w.Add(t);
    }
    if (h.Has(RSH_WWW_AUTHENTICATE)) {
        char line[1024];
        if (!rs_write_auth(h, req.tReqLine.achMethod, line, sizeof line)) return false;
        w.Add(line);
    }
    if (req.dwMethType == RS_GET_PARAMETER || req.dwMethType == RS_SET_PARAMETER) {
        // The keep-alive's parameter lines: the title switch, its attributes and its text.
        w.Add(Fmt("%s: %s\r\n", "TitleDisplay", req.tParm.byOn ? "ON" : "OFF"));
        w.Add(Fmt("%s: %s, %d,%d\r\n", "TitleAttrib", "White", req.tParm.nX, req.tParm.nY));
        w.Add(Fmt("%s: %s\r\n", "TitleChar", req.tParm.achTitle));
    }
    w.Add("\r\n");
    return w.Ok();
}

void rs_msg_for_log(const char* text, char* out, size_t cap) {
    std::string s = text ? text : "";
    size_t a = s.find("Authorization:");
    if (a != std::string::npos) {
        size_t e = s.find("\r\n", a);
        s.erase(a, e == std::string::npos ? std::string::npos : e + 2 - a);
    }
    snprintf(out, cap, "%s", s.c_str());
}

int rs_rsp_parse(const char* text, TRsRsp* rsp) {
    if (!text || !rsp) return 7205;
    RsLog(3, 2, "-----------------+++++  rs_rsp_parse start-------------\n");
    memset(rsp, 0, sizeof *rsp);
    std::string_view t(text);
    size_t eol = t.find("\r\n");
    size_t eolLen = 2;
    if (eol == std::string_view::npos) {
        eol = t.find('\n');
        eolLen = 1;
    }
    if (eol == std::string_view::npos) return -1;
    std::string_view status = t.substr(0, eol);
    std::string_view rest = t.substr(eol + eolLen);
    rsp->dwSdpFlag = rest.find("v=") != std::string_view::npos ? 1 : 0;
    size_t slash = status.find('/');
    size_t blank = status.find(' ');
    if (slash == std::string_view::npos || blank == std::string_view::npos || blank < slash) return -1;
    Copy(rsp->tRsStateLine.achVersion, status.substr(slash + 1, blank - slash - 1));
    std::string afterVersion(status.substr(blank + 1));
    rsp->tRsStateLine.stat_code = uint32_t(strtoul(afterVersion.c_str(), nullptr, 10));
    size_t blank2 = afterVersion.find(' ');
    if (blank2 != std::string::npos)
        Copy(rsp->tRsStateLine.achReason, std::string_view(afterVersion).substr(blank2 + 1));
    while (!rest.empty()) {
        size_t e = rest.find('\n');
        std::string_view line = rest.substr(0, e);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        rest = e == std::string_view::npos ? std::string_view() : rest.substr(e + 1);
        if (line.empty()) break;
        ReadHeader(line, &rsp->tRsHead);
    }
    RsLog(3, 2, "-----------------++++ rs_sdp_parse %d start-------------\n", int(rsp->dwSdpFlag));
    if (rsp->dwSdpFlag) {
        const char* v = strstr(text + eol, "v=");
        if (v) return rs_sdp_parse(v, &rsp->tSdp);
    }
    RsLog(3, 2, "-----------------++++ rs_rsp_parse end-------------\n");
    return 0;
}

void rs_setup_info(const TRsHead& h, TRsSetupInfo* info) {
    memset(info, 0, sizeof *info);
    info->wClientPort[0] = h.tTransport.wClientPort[0];
    info->wClientPort[1] = h.tTransport.wClientPort[1];
    info->wServerPort[0] = h.tTransport.wServerPort[0];
    info->wServerPort[1] = h.tTransport.wServerPort[1];
    info->dwMulticast = strncmp(h.tTransport.achCast, "unicast", 7) == 0 ? 0 : 1;
    info->dwDest = inet_addr(h.tTransport.achDest);
    info->dwSource = inet_addr(h.tTransport.achSource);
    info->dwSsrc = uint32_t(strtoul(h.tTransport.achSsrc, nullptr, 10));
}

}  // namespace camsdk
