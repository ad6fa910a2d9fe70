#include "camsdk/rtsp/rs_session.h"

#include <arpa/inet.h>
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <system_error>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "camsdk/rtsp/rs_msg.h"
#include "camsdk/rtsp/rs_debug.h"
#include "platform/osapi/osapi.h"

namespace camsdk {

namespace {

constexpr size_t kMsgBufLen = 256 * 1024;
constexpr size_t kRemainLen = 128 * 1024;

struct TRsMediaSock {
    uint8_t bySpsPpsSeen = 0;
    uint16_t wPort = 0;
    int nSock = -1;
    uint32_t dwIp = 0;
    uint8_t abySps[16] = {};
    uint8_t bySpsLen = 0;
    uint8_t abyPps[4] = {};
    uint16_t wHeight = 0;
    uint16_t wWidth = 0;
    uint32_t dwOldTimeStamp = 0;
    uint32_t dwMediaType = 0;
    uint32_t dwPayload = 0;
    sockaddr_in tAddr{};
    uint16_t wRtpChn = 0xFFFF;
    uint16_t wRtcpChn = 0xFFFF;
};

// One session. Its buffers are taken when the session opens and given back when it closes,
// so an idle table holds no buffer memory.
struct TRsSession {
    // Recursive: the event function runs with the session locked and may send requests.
    std::recursive_mutex lock;
    uint32_t dwRemoteIp = 0;
    int nSock = -1;
    uint32_t dwState = 0;
    char achSessionId[128] = "";
    uint16_t wHandle = 0;
    uint16_t wCSeq = 0;
    char achUrl[128] = "";
    std::string in;  // received bytes not yet used: reply text or interleaved frames
    char achSend[kRsSendBufLen] = "";
    uint16_t wSendLen = 0;  // length of the last request sent
    char achUser[128] = "";
    char achPass[128] = "";
    char achNonce[128] = "";
    char achRealm[128] = "";
    uint8_t byAuthType = 0;
    bool bAuthFlag = false;
    uint32_t dwMediaTotalNum = 0;
    uint32_t dwPrevMethod = RS_DESCRIBE;
    std::unique_ptr<TRsRsp> rsp;
    TRsMediaSock media[4];
    TRsEventCallback cb = nullptr;
    uintptr_t ctx = 0;
    TRsStats stats{};
};

struct TRsTable {
    TRsSession sessions[kRsMaxSession];
    std::mutex openLock;
    std::thread thread;
    std::atomic<bool> stop{false};
    std::atomic<int> users{0};
};

TRsTable& Table() {
    static TRsTable* t = new TRsTable();  // lives to the process end
    return *t;
}

// The slot of `handle`, locked, or null (the lock then held by nobody) when it is free.
class CInUse {
public:
    explicit CInUse(uint32_t handle) {
        if (handle >= kRsMaxSession) return;
        TRsSession& s = Table().sessions[handle];
        m_lock = std::unique_lock<std::recursive_mutex>(s.lock);
        if (s.dwState != 0)
            m_s = &s;
        else
            m_lock.unlock();
    }
    TRsSession* operator->() const { return m_s; }
    TRsSession& operator*() const { return *m_s; }
    explicit operator bool() const { return m_s != nullptr; }

private:
    std::unique_lock<std::recursive_mutex> m_lock;
    TRsSession* m_s = nullptr;
};

void CloseSock(int* fd) {
    if (*fd >= 2) close(*fd);
    *fd = -1;
}

void CloseMedia(TRsSession& s) {
    for (TRsMediaSock& m : s.media) CloseSock(&m.nSock);
}

void Raise(TRsSession& s, uint8_t event, const void* data, uint32_t len, uint8_t authType = 0) {
    if (!s.cb) {
        RsLog(3, 2, "CB fun err\n");
        return;
    }
    s.cb(TRsMsgHandle{s.wHandle, event, 0, authType}, data, len, s.ctx);
}

// Builds and sends one request. Credentials go with every request once a challenge was seen
// (SETUP, PLAY, TEARDOWN and the keep-alive too, each digest made with its own method): RTSP
// servers such as GStreamer's ask for them on every request, and refuse a SETUP without them.
uint32_t SendRequest(TRsSession& s, uint32_t method, const char* url, void (*fill)(TRsReq&, const void*),
                     const void* arg) {
    TRsReq req;
    TRsSessionText text{&s.wCSeq,   s.achSessionId, s.achUrl,  s.bAuthFlag, s.byAuthType,
                        s.achRealm, s.achNonce,     s.achUser, s.achPass,   0};
    rs_req_init(&req, method, url, text);
    if (s.bAuthFlag) req.tRsHead.Set(RSH_WWW_AUTHENTICATE);
    if (fill) fill(req, arg);
    if (!rs_msg_build(req, s.achSend, sizeof s.achSend)) return RTSP_ERR_SEND;
    char logText[kRsSendBufLen];
    rs_msg_for_log(s.achSend, logText, sizeof logText);
    RsLog(3, 2, "----------   C -> S   ------------\n%s", logText);
    RsLog(3, 2, "rs_req_send pbuf=%s\n", logText);
    const size_t len = strlen(s.achSend);
    const ssize_t sent = s.nSock < 0 ? -1 : send(s.nSock, s.achSend, len, MSG_NOSIGNAL);
    if (sent != ssize_t(len)) {
        if (sent < 0) RsLog(3, 2, "consider that socket %d is close by the other end\n", s.nSock);
        RsLog(1, 2, "rs_req_send faild %d\n", errno);
        return RTSP_ERR_SEND;
    }
    RsLog(3, 2, "send(%d) %d bytes\n", s.nSock, int(sent));
    s.wSendLen = uint16_t(sent);
    s.dwPrevMethod = method;
    return RTSP_OK;
}

// A whole reply text at the start of `in`: its length, 0 while incomplete. The body is as long
// as the reply's Content-Length says (no body without one).
size_t ReplyLength(const std::string& in) {
    const size_t end = in.find("\r\n\r\n");
    if (end == std::string::npos) return 0;
    size_t body = 0;
    const size_t cl = in.substr(0, end).find("Content-Length:");
    const size_t cl2 = in.substr(0, end).find("Content-length:");
    const size_t at = cl != std::string::npos ? cl : cl2;
    if (at != std::string::npos) body = size_t(strtoul(in.c_str() + at + 15, nullptr, 10));
    return in.size() >= end + 4 + body ? end + 4 + body : 0;
}

void HandleReply(TRsSession& s, const std::string& text) {
    RsLog(3, 2, "----------   S -> C   ------------\n");
    TRsRsp& rsp = *s.rsp;
    const int rc = rs_rsp_parse(text.c_str(), &rsp);
    if (rc != 0) RsLog(3, 2, "response msg  err %d\n %s\n", rc, text.c_str());
    if (s.dwPrevMethod != RS_GET_PARAMETER)
        snprintf(s.achSessionId, sizeof s.achSessionId, "%s", rsp.tRsHead.tSessionID);
    // Session values may carry a time-out after ";".
    if (char* semi = strchr(s.achSessionId, ';')) *semi = 0;
    if (rsp.tRsHead.dwCSeq != s.wCSeq) {
        RsLog(4, 2, "seq err old %d recv %d\n", s.wCSeq, rsp.tRsHead.dwCSeq);
        return;
    }
    const uint32_t status = rsp.tRsStateLine.stat_code;
    if (status == 401 && (s.dwPrevMethod == RS_DESCRIBE || s.dwPrevMethod == RS_OPTIONS)) {
        RsLog(3, 2, "auth fail %d\n", status);
        snprintf(s.achRealm, sizeof s.achRealm, "%s", rsp.tRsHead.tWwwAuth.achRealm);
        snprintf(s.achNonce, sizeof s.achNonce, "%s", rsp.tRsHead.tWwwAuth.achNonce);
        s.byAuthType = rsp.tRsHead.tWwwAuth.byType;
        s.bAuthFlag = true;
        Raise(s, s.dwPrevMethod == RS_DESCRIBE ? RTSP_EVENT_DESCRIBE_AUTH : RTSP_EVENT_OPTIONS_AUTH, &status, 4,
              s.byAuthType);
        return;
    }
    if (status != 200) {
        RsLog(4, 2, "recv stat err %d\n", status);
        RsLog(3, 2, "RSP statcode !=200 %d\n", int(status));
        Raise(s, RTSP_EVENT_STATUS_ERR, &status, 4);
        return;
    }
    switch (s.dwPrevMethod) {
        case RS_DESCRIBE: {
            RsLog(3, 2, "get DESCRBIE Response\n");
            TRsDescribeInfo info;
            rs_describe_info(rsp.tSdp, &info);
            s.dwMediaTotalNum = info.dwMediaNum > 4 ? 4 : info.dwMediaNum;
            static const char* const kTypeLog[] = {nullptr, "vtype %d,pt=%d\n", "atype %d,pt=%d\n",
                                                   "metadata type %d,pt=%d\n"};
            for (uint32_t i = 0; i < 4; ++i) {
                s.media[i].dwMediaType = info.atMedia[i].dwMediaType;
                s.media[i].dwPayload = info.atMedia[i].dwPayLoad;
                const uint32_t type = info.atMedia[i].dwMediaType;
                if (type >= 1 && type <= 3) RsLog(3, 2, kTypeLog[type], int(type), int(info.atMedia[i].dwPayLoad));
            }
            uint8_t spsLen = rsp.tSdp.tA.bySpsLen;
            if (spsLen > sizeof s.media[0].abySps) {
                RsLog(3, 2, "[rs_recv_rsp]ptResponse->tSdp.tA.len=%d is bigger 16\n", int(spsLen));
                spsLen = uint8_t(sizeof s.media[0].abySps);
            }
            for (uint32_t i = 0; i < info.dwMediaNum; ++i) {
                RsLog(3, 2,
                      "[ DESCRIBE RESPONESE ]dwMediaNum = %d [%d]:dwMediaType=%d dwPayLoad=%d achEncodingName=%s\n",
                      int(info.dwMediaNum), int(i), int(info.atMedia[i].dwMediaType), int(info.atMedia[i].dwPayLoad),
                      info.atMedia[i].achEncodingName);
            }
            for (int i = 0; i < 2; ++i) {
                memcpy(s.media[i].abySps, rsp.tSdp.tA.abySps, sizeof s.media[i].abySps);
                s.media[i].bySpsLen = spsLen;
                memcpy(s.media[i].abyPps, rsp.tSdp.tA.abyPps, sizeof s.media[i].abyPps);
            }
            Raise(s, RTSP_EVENT_DESCRIBE_RSP, &info, sizeof info);
            break;
        }
        case RS_SETUP: {
            RsLog(3, 2, "get SETUP Response\n");
            TRsSetupInfo info;
            rs_setup_info(rsp.tRsHead, &info);
            for (uint32_t i = 0; i < s.dwMediaTotalNum; ++i) {
                s.media[i].wRtpChn = uint16_t(2 * i);
                s.media[i].wRtcpChn = uint16_t(2 * i + 1);
            }
            Raise(s, RTSP_EVENT_SETUP_RSP, &info, sizeof info);
            break;
        }
        case RS_PLAY: {
            RsLog(3, 2, "get PLAY Response\n");
            RsLog(3, 2, "get rs_parse_264head\n");
            rs_parse_264head(s.media[0].abySps, s.media[0].bySpsLen, &s.media[0].wWidth, &s.media[0].wHeight);
            TRsRtpInfo info;
            memset(&info, 0, sizeof info);
            memcpy(info.achUrl1, rsp.tRsHead.tRtpInfo.achUrl1, sizeof info.achUrl1);
            info.dwSeq1 = rsp.tRsHead.tRtpInfo.dwSeq1;
            info.dwRtpTime1 = rsp.tRsHead.tRtpInfo.dwRtpTime1;
            memcpy(info.achUrl2, rsp.tRsHead.tRtpInfo.achUrl2, sizeof info.achUrl2);
            info.dwSeq2 = rsp.tRsHead.tRtpInfo.dwSeq2;
            info.dwRtpTime2 = rsp.tRsHead.tRtpInfo.dwRtpTime2;
            Raise(s, RTSP_EVENT_PLAY_RSP, &info, sizeof info);
            break;
        }
        case RS_TEARDOWN: {
            s.achSessionId[0] = 0;
            uint32_t zero = 0;
            Raise(s, RTSP_EVENT_TEARDOWN_RSP, &zero, 4);
            break;
        }
        case RS_GET_PARAMETER: break;
        default: {
            if (s.dwPrevMethod == RS_OPTIONS) RsLog(3, 2, "get OPTION Response\n");
            uint32_t zero = 0;
            Raise(s,
                  s.dwPrevMethod == RS_OPTIONS ? RTSP_EVENT_OPTIONS_RSP
                  : s.dwPrevMethod == RS_PAUSE ? RTSP_EVENT_PAUSE_RSP
                                               : RTSP_EVENT_SET_PARAMETER_RSP,
                  &zero, 4);
        }
    }
}

// One interleaved RTP packet of channel `chn` to the media socket that wants it.
enum TForwardPath { kPathH264, kPathJpeg, kPathAudio, kPathMetadata };

constexpr size_t kMaxSendLen = 1500;  // one datagram to the local player
constexpr size_t kMaxH264Len = 8192;  // larger H.264 packets are refused before the send
constexpr size_t kRtpHeaderLen = 12;
constexpr uint8_t kDroppedPayload = 0x71;
constexpr uint8_t kJpegPayloadType = 26;

// The packet's time stamp, logged when it changes.
void NoteTimeStamp(TRsMediaSock& m, const uint8_t* pkt) {
    uint32_t ts;
    memcpy(&ts, pkt + 4, 4);
    ts = ntohl(ts);
    if (ts == m.dwOldTimeStamp) return;
    RsLog(3, 2, "ptMediaSock->dwOldTimeStamp=%u\n", m.dwOldTimeStamp);
    m.dwOldTimeStamp = ts;
    RsLog(3, 2, "2ptMediaSock->dwOldTimeStamp=%u\n", m.dwOldTimeStamp);
}

// The checks of a path; false when the packet is not sent.
bool PacketFits(TForwardPath path, const uint8_t* pkt, size_t len) {
    if (path == kPathMetadata) {
        if (len <= kMaxSendLen) return true;
        RsLog(3, 2, "pack is big metadata  %d\n", int(len));
        return false;
    }
    if ((path == kPathH264 || path == kPathJpeg) && len > kRtpHeaderLen && pkt[kRtpHeaderLen] == kDroppedPayload)
        return false;
    if (path == kPathH264 && len > kMaxH264Len) {
        RsLog(3, 2, "pack is big %d\n", int(len));
        return false;
    }
    if (len <= kRtpHeaderLen) {
        RsLog(3, 2, "pack is too short %d\n", int(len));
        return false;
    }
    if (len > kMaxSendLen) {
        RsLog(3, 2, "pack is big audio %d\n", int(len));
        return false;
    }
    return true;
}

void Forward(TRsSession& s, uint8_t chn, const uint8_t* pkt, size_t len) {
    ++s.stats.qwFrames;
    if (chn & 1) return;  // RTCP
    if (len < 2) return;
    const uint32_t pt = pkt[1] & 0x7F;
    RsLog(3, 2, "[] +++++ interlance = %d wPt = %u dwPayLoad  = %d %d %d\n", int(chn), pt, int(s.media[0].dwPayload),
          int(s.media[1].dwPayload), int(s.media[2].dwPayload));
    TRsMediaSock* target = nullptr;
    TForwardPath path = kPathH264;
    for (int i = 0; i < 4 && !target; ++i) {
        TRsMediaSock& m = s.media[i];
        if (m.dwPayload != pt) continue;
        if (m.dwMediaType == 1) {
            target = &m;
            path = pt == kJpegPayloadType ? kPathJpeg : kPathH264;
        } else if (m.dwMediaType == 3) {
            target = &m;
            path = kPathMetadata;
            RsLog(3, 2, "[metadata rtsp_deal_rtp] wPt = %u  wPackLen = %d\n", pt, int(len));
        }
    }
    if (!target) {
        path = kPathAudio;
        if (s.media[1].dwMediaType == 2 && chn == s.media[1].wRtpChn)
            target = &s.media[1];
        else if (s.media[2].dwMediaType == 2 && chn == s.media[2].wRtpChn)
            target = &s.media[2];
    }
    if (!target || target->nSock < 0 || !PacketFits(path, pkt, len)) {
        ++s.stats.qwDropped;
        return;
    }
    size_t sendLen = len;
    const uint16_t seq = uint16_t((pkt[2] << 8) | pkt[3]);
    if (path == kPathH264) {
        const uint8_t nal = pkt[kRtpHeaderLen];
        if (nal == 0x27) RsLog(3, 2, " send the sps\n");
        if (nal == 0x28) RsLog(3, 2, " send the pps\n");
        if (nal == 0x06) RsLog(3, 2, " send the sei\n");
        if (nal == 0x28 || nal == 0x68) target->bySpsPpsSeen = 1;
        // A version-2 packet with padding goes out without it.
        if ((pkt[0] & 0xE0) == 0xA0 && pkt[len - 1] < len - kRtpHeaderLen) sendLen = len - pkt[len - 1];
    }
    if (path == kPathJpeg || path == kPathAudio) {
        RsLog(3, 2, path == kPathJpeg ? "jpeg newTimeStamp=%x,%x,%x,%x\n" : "audio newTimeStamp=%x,%x,%x,%x\n", pkt[4],
              pkt[5], pkt[6], pkt[7]);
        RsLog(3, 2, path == kPathJpeg ? "old seq %u,wPackLen=%u,fd=%d\n" : "old seq %u,wPackLen=%u,fd=%d \n",
              unsigned(seq), unsigned(len), target->nSock);
    }
    if (path != kPathMetadata) NoteTimeStamp(*target, pkt);
    if (path == kPathMetadata) RsLog(3, 2, "metadata send  %d  %x\n", int(len), unsigned(target->dwIp));
    const ssize_t ret =
        sendto(target->nSock, pkt, sendLen, 0, reinterpret_cast<const sockaddr*>(&target->tAddr), sizeof target->tAddr);
    if (ret < 0) {
        if (path == kPathH264) {
            RsLog(3, 2, "sendto norv faild,ret=%d\n", int(ret));
            RsLog(3, 2, "sendto norv faild,errno=%d\n", errno);
        } else if (path == kPathMetadata) {
            RsLog(3, 2, "sendto metadata faild,ret=%d\n", int(ret));
        } else {
            RsLog(3, 2, "sendto adudio faild,ret=%d\n", int(ret));
        }
        ++s.stats.qwDropped;
        return;
    }
    if (path == kPathH264) RsLog(3, 2, "sendto norv ,ret=%d\n", int(ret));
    ++s.stats.qwForwarded;
}

// The interleaved stream: whole frames are forwarded, a reply text is handled, anything else
// is skipped up to the next frame start (one bad-frame event per resynchronisation).
void DealStream(TRsSession& s) {
    std::string& in = s.in;
    size_t at = 0;
    while (in.size() - at >= 4) {
        const uint8_t* p = reinterpret_cast<const uint8_t*>(in.data()) + at;
        if (p[0] == '$' && p[1] <= 5) {
            const size_t len = (size_t(p[2]) << 8) | p[3];
            if (in.size() - at < 4 + len) break;
            Forward(s, p[1], p + 4, len);
            at += 4 + len;
            continue;
        }
        if (in.compare(at, 4, "RTSP") == 0) {
            const size_t n = ReplyLength(in.substr(at));
            if (n == 0) break;
            const std::string text = in.substr(at, n);
            at += n;
            if (s.dwState == 3) s.dwState = 4;
            HandleReply(s, text);
            continue;
        }
        RsLog(3, 2, "[rtsp_deal_rtp] this is not a INVAILD RTP  frame1\n");
        ++s.stats.dwBadFrames;
        Raise(s, RTSP_EVENT_BAD_FRAME, nullptr, 0);
        size_t next = at + 1;
        while (next + 1 < in.size() && !(in[next] == '$' && uint8_t(in[next + 1]) <= 3) &&
               in.compare(next, 4, "RTSP") != 0)
            ++next;
        if (next + 1 >= in.size()) RsLog(3, 2, "[rtsp_deal_rtp] this is not a INVAILD RTP frame3\n");
        at = next;
    }
    in.erase(0, at);
    if (in.size() > kRemainLen) in.clear();  // nothing frame-like fits any more
}

// Reads what arrived; -1 when the connection broke.
int RecvSession(TRsSession& s) {
    char buf[64 * 1024];
    const ssize_t n = recv(s.nSock, buf, sizeof buf, 0);
    if (n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN)) {
        if (n == 0)
            RsLog(3, 2, "recv() return %d,  consider that socket %d is close by the other end\n", int(n), s.nSock);
        else
            RsLog(3, 2, "errno=%d,recv nRet=%d,nSock=%d\n", errno, int(n), s.nSock);
        CloseSock(&s.nSock);
        for (const TRsMediaSock& m : s.media) {
            if (m.nSock >= 0) RsLog(3, 2, "[rs_recv] close socket %d\n", m.nSock);
        }
        CloseMedia(s);
        RsLog(3, 2, "[rs_proto_msg_recv] recv return %d\n", -1);
        return -1;
    }
    if (n < 0) return 0;
    s.in.append(buf, size_t(n));
    if (s.dwState >= 3 && s.dwState != 6) {
        DealStream(s);
        return 1;
    }
    // Before PLAY: one reply text at a time, complete by its Content-Length. A reply still
    // incomplete waits for the next read however many reads it takes (a slow link splits a long
    // description into many); only the buffer's size bounds it.
    if (ReplyLength(s.in) == 0) RsLog(3, 2, "can't get rn flag \n");
    while (size_t len = ReplyLength(s.in)) {
        RsLog(3, 2, "get the rtsp flag\n");
        const size_t start = s.in.find("RTSP");
        const std::string text = s.in.substr(start == std::string::npos || start > len ? 0 : start, len);
        s.in.erase(0, len);
        HandleReply(s, text);
        if (s.dwState >= 3) {
            DealStream(s);
            break;
        }
    }
    if (s.in.size() > kMsgBufLen) {
        RsLog(1, 2, "dwIndex %d>RECV_BUF_LEN return -1\n", int(s.in.size()));
        CloseSock(&s.nSock);
        CloseMedia(s);
        return -1;
    }
    return 1;
}

void ReceiveLoop() {
    TRsTable& t = Table();
    std::vector<pollfd> fds;
    std::vector<uint32_t> owners;
    while (!t.stop) {
        fds.clear();
        owners.clear();
        for (uint32_t i = 0; i < kRsMaxSession; ++i) {
            TRsSession& s = t.sessions[i];
            std::lock_guard<std::recursive_mutex> lk(s.lock);
            if (s.dwState != 0 && s.nSock >= 2) {
                fds.push_back(pollfd{s.nSock, POLLIN, 0});
                owners.push_back(i);
            }
        }
        if (fds.empty()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            continue;
        }
        const int ready = poll(fds.data(), fds.size(), 10);
        if (ready < 0) {
            RsLog(1, 2, "select g_rs_fdset.maxfd = %d\n", int(fds.size()));
            RsLog(1, 2, "select +err %d errno %d\n", ready, errno);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            continue;
        }
        if (ready == 0) {
            RsLog(1, 2, "select 0\n");
            continue;
        }
        for (size_t k = 0; k < fds.size(); ++k) {
            if (!(fds[k].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            TRsSession& s = t.sessions[owners[k]];
            std::lock_guard<std::recursive_mutex> lk(s.lock);
            if (s.dwState == 0 || s.nSock != fds[k].fd) continue;
            if (RecvSession(s) < 0) {
                RsLog(3, 2, "link break %d handle\n", s.wHandle);
                Raise(s, RTSP_EVENT_LINK_BREAK, nullptr, 0);
            }
        }
    }
}

bool ConnectWithin(int fd, const sockaddr_in& addr, int ms) {
    const int flags = fcntl(fd, F_GETFL, 0);
    if (flags < 0 || fcntl(fd, F_SETFL, flags | O_NONBLOCK) < 0) {
        RsLog(3, 2, " set socket in nonblocking mode error!\n");
        return false;
    }
    int rc = connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr);
    if (rc != 0 && errno == EINPROGRESS) {
        pollfd p{fd, POLLOUT, 0};
        const int ready = poll(&p, 1, ms);
        if (ready == 0) {
            printf("timeout\n");
            RsLog(3, 2, " connect timeout!\n");
            return false;
        }
        rc = ready == 1 ? 0 : -1;
        int err = 0;
        socklen_t l = sizeof err;
        if (rc == 0 && (getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &l) != 0 || err != 0)) {
            errno = err;
            rc = -1;
        }
    }
    if (rc != 0) {
        RsLog(3, 2, " connect failed [%s]!\n", strerror(errno));
        return false;
    }
    RsLog(3, 2, " connect successfully!\n");
    if (fcntl(fd, F_SETFL, flags) != 0) {
        RsLog(3, 2, " set socket in blocking mode error!\n");
        return false;
    }
    return true;
}

struct TSetupArg {
    uint16_t wInterleaved;
    char achDest[16];
};

void FillSetup(TRsReq& req, const void* arg) {
    const TSetupArg& a = *static_cast<const TSetupArg*>(arg);
    req.tRsHead.Set(RSH_TRANSPORT);
    snprintf(req.tRsHead.tTransport.achCast, sizeof req.tRsHead.tTransport.achCast, "unicast");
    static_assert(sizeof a.achDest <= sizeof req.tRsHead.tTransport.achDest);
    memcpy(req.tRsHead.tTransport.achDest, a.achDest, sizeof a.achDest);
    req.tRsHead.tTransport.wInterleaved = a.wInterleaved;
    req.tRsHead.dwTransMode = 0;
}

void FillPlay(TRsReq& req, const void*) { req.tRsHead.Set(RSH_RANGE); }

constexpr char kAcceptSdp[] = "application/sdp";
constexpr char kParameterType[] = "text/parameters";

// The keep-alive says it carries no body: its parameter lines follow the headers.
void FillGetParm(TRsReq& req, const void*) {
    static_assert(sizeof kParameterType <= sizeof req.tRsHead.achContentType);
    req.tRsHead.wContentLength = 0;
    req.tRsHead.Set(RSH_CONTENT_LENGTH);
    memcpy(req.tRsHead.achContentType, kParameterType, sizeof kParameterType);
    req.tRsHead.Set(RSH_CONTENT_TYPE);
}

void FillDescribe(TRsReq& req, const void*) {
    static_assert(sizeof kAcceptSdp <= sizeof req.tRsHead.achAccept);
    memcpy(req.tRsHead.achAccept, kAcceptSdp, sizeof kAcceptSdp);
    req.tRsHead.Set(RSH_ACCEPT);
}

// Bits of a NAL unit with its emulation prevention bytes taken out.
class CBitReader {
public:
    CBitReader(const uint8_t* p, size_t len) {
        for (size_t i = 0; i < len; ++i) {
            if (i >= 2 && p[i] == 3 && p[i - 1] == 0 && p[i - 2] == 0) continue;
            m_bytes.push_back(p[i]);
        }
    }
    bool Bit(uint32_t* v) {
        if (m_pos >= m_bytes.size() * 8) return false;
        *v = (m_bytes[m_pos / 8] >> (7 - m_pos % 8)) & 1;
        ++m_pos;
        return true;
    }
    bool Bits(int n, uint32_t* v) {
        *v = 0;
        for (int i = 0; i < n; ++i) {
            uint32_t b;
            if (!Bit(&b)) return false;
            *v = (*v << 1) | b;
        }
        return true;
    }
    bool Ue(uint32_t* v) {
        int zeros = 0;
        uint32_t b = 0;
        while (Bit(&b) && b == 0)
            if (++zeros > 31) return false;
        if (b != 1) return false;
        uint32_t rest;
        if (!Bits(zeros, &rest)) return false;
        *v = (1u << zeros) - 1 + rest;
        return true;
    }
    bool Se() {
        uint32_t v;
        return Ue(&v);
    }

private:
    std::vector<uint8_t> m_bytes;
    size_t m_pos = 0;
};

}  // namespace

bool rs_parse_264head(const uint8_t* sps, size_t len, uint16_t* pWidth, uint16_t* pHeight) {
    *pWidth = *pHeight = 0;
    if (!sps || len < 4 || (sps[0] & 0x1F) != 7) return false;
    CBitReader r(sps + 1, len - 1);
    uint32_t profile, v, unused;
    if (!r.Bits(8, &profile) || !r.Bits(16, &unused) || !r.Ue(&v)) return false;
    static const uint32_t kHigh[] = {100, 110, 122, 244, 44, 83, 86, 118, 128};
    for (uint32_t hp : kHigh) {
        if (profile != hp) continue;
        uint32_t chroma, scaling;
        if (!r.Ue(&chroma) || (chroma == 3 && !r.Bit(&unused)) || !r.Ue(&v) || !r.Ue(&v) || !r.Bit(&unused) ||
            !r.Bit(&scaling) || scaling)
            return false;  // scaling lists are not read
    }
    uint32_t pocType;
    if (!r.Ue(&v) || !r.Ue(&pocType)) return false;
    if (pocType == 0 && !r.Ue(&v)) return false;
    if (pocType == 1) {
        uint32_t cycle;
        if (!r.Bit(&unused) || !r.Se() || !r.Se() || !r.Ue(&cycle) || cycle > 255) return false;
        for (uint32_t i = 0; i < cycle; ++i)
            if (!r.Se()) return false;
    }
    uint32_t w, h;
    if (!r.Ue(&v) || !r.Bit(&unused) || !r.Ue(&w) || !r.Ue(&h)) return false;
    *pWidth = uint16_t((w + 1) * 16);
    *pHeight = uint16_t((h + 1) * 16);
    return true;
}

bool rtsp_session_picture(uint32_t handle, uint16_t* pWidth, uint16_t* pHeight) {
    CInUse s(handle);
    if (!s) return false;
    *pWidth = s->media[0].wWidth;
    *pHeight = s->media[0].wHeight;
    return true;
}

uint32_t rtsp_init() {
    TRsTable& t = Table();
    std::lock_guard<std::mutex> lk(t.openLock);
    if (t.users++ > 0) return RTSP_OK;
    RsLog(3, 2, "rtsp MAX session num %d", int(kRsMaxSession));
    // Nothing answers a discovery ping here, so no ping socket is made.
    RsLog(3, 2, "[rtsp_init] create the ping sock %d\n", -1);
    t.stop = false;
    RsRegisterCommands();
    // An ordinary thread: the media path needs no priority above the callers' threads. A
    // thread that cannot be made leaves the stack without receive thread, as the start-up
    // goes on after a failed thread start.
    try {
        t.thread = std::thread(ReceiveLoop);
    } catch (const std::system_error&) {
        RsLog(3, 2, " start ++\n");
    }
    return RTSP_OK;
}

uint32_t rtsp_release() {
    TRsTable& t = Table();
    std::lock_guard<std::mutex> lk(t.openLock);
    if (t.users == 0 || --t.users > 0) return RTSP_OK;
    RsLog(3, 2, "[rtsp_release]+++++++++++\n");
    t.stop = true;
    if (t.thread.joinable()) t.thread.join();
    // Sessions the upper layer left open end with the stack.
    for (uint32_t i = 0; i < kRsMaxSession; ++i) {
        if (rtsp_session_state(i) != 0) rtsp_close_session(i);
    }
    return RTSP_OK;
}

uint32_t open_session(uint32_t* pHandle, uint32_t dwRemoteIp, uint16_t wRemotePort) {
    if (!pHandle) return RTSP_ERR_HANDLE;
    RsLog(3, 2, "[open_session] dwRemoteIP %d wLocalPort %d,wremoteport=%d\n", dwRemoteIp, 0, wRemotePort);
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) {
        printf("create socket error. [%d]: %s\n", errno, strerror(errno));
        return RTSP_ERR_SOCKET;
    }
    int on = 1;
    sockaddr_in local{};
    local.sin_family = AF_INET;
    if (setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) != 0 ||
        bind(fd, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0) {
        close(fd);
        return RTSP_ERR_BIND;
    }
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(wRemotePort ? wRemotePort : 554);
    addr.sin_addr.s_addr = dwRemoteIp;
    if (!ConnectWithin(fd, addr, 2000)) {
        close(fd);
        return RTSP_ERR_CONNECT;
    }
    TRsTable& t = Table();
    std::lock_guard<std::mutex> open(t.openLock);
    for (uint32_t i = 0; i < kRsMaxSession; ++i) {
        TRsSession& s = t.sessions[i];
        std::lock_guard<std::recursive_mutex> lk(s.lock);
        if (s.dwState != 0) continue;
        s.dwRemoteIp = dwRemoteIp;
        s.nSock = fd;
        s.wHandle = uint16_t(i);
        s.wCSeq = 0;
        s.achSessionId[0] = s.achUrl[0] = s.achUser[0] = s.achPass[0] = 0;
        s.achNonce[0] = s.achRealm[0] = 0;
        s.bAuthFlag = false;
        s.byAuthType = 0;
        s.dwMediaTotalNum = 0;
        s.in.clear();
        s.in.reserve(kRemainLen);
        s.rsp = std::make_unique<TRsRsp>();
        for (TRsMediaSock& m : s.media) m = TRsMediaSock{};
        s.cb = nullptr;
        s.ctx = 0;
        s.stats = TRsStats{};
        s.dwState = 1;
        *pHandle = i;
        RsLog(3, 2, "[open session ]2 recv handle %d\n", int(i));
        return RTSP_OK;
    }
    close(fd);
    return RTSP_ERR_HANDLE;
}

uint32_t rtsp_set_user(uint32_t handle, const char* szUser, const char* szPass) {
    CInUse s(handle);
    if (!s || !szUser || !szPass || strlen(szUser) > 127 || strlen(szPass) > 127) return RTSP_ERR_HANDLE;
    snprintf(s->achUser, sizeof s->achUser, "%s", szUser);
    snprintf(s->achPass, sizeof s->achPass, "%s", szPass);
    return RTSP_OK;
}

namespace {
std::atomic<TRsEventCallback> g_lastEventFunction{nullptr};
}  // namespace

TRsEventCallback rtsp_event_function() { return g_lastEventFunction.load(); }

uint32_t rtsp_set_callback(uint32_t handle, TRsEventCallback cb, uintptr_t context) {
    CInUse s(handle);
    if (!s) return RTSP_ERR_HANDLE;
    s->cb = cb;
    if (cb) g_lastEventFunction = cb;
    s->ctx = context;
    return RTSP_OK;
}

uint32_t rtsp_send_describe(uint32_t handle, const char* szUrl, uint8_t byAuthType) {
    CInUse s(handle);
    if (!s || !szUrl || strlen(szUrl) > 127) return RTSP_ERR_HANDLE;
    if (s->dwState != 1 && s->dwState != 6) {
        RsLog(3, 2, "[Handle %d]RTSP state err %d\n", int(handle), int(s->dwState));
        return RTSP_ERR_STATE;
    }
    snprintf(s->achUrl, sizeof s->achUrl, "%s", szUrl);
    if (byAuthType) s->byAuthType = byAuthType;
    RsLog(3, 2, "++++++++++++       send_describe      +++++++++++++\n");
    const uint32_t rc = SendRequest(*s, RS_DESCRIBE, szUrl, FillDescribe, nullptr);
    if (rc == RTSP_OK) s->dwState = 1;
    return rc;
}

uint32_t rtsp_send_setup(const char* szTrackUrl, uint32_t handle, uint16_t wInterleaved) {
    CInUse s(handle);
    if (!s || !szTrackUrl) return RTSP_ERR_HANDLE;
    RsLog(3, 2, "++++++++++       send_setup          +++++++++++\n");
    // The local address of the connection is the destination the camera is told about.
    sockaddr_in local{};
    socklen_t len = sizeof local;
    const int nRet = getsockname(s->nSock, reinterpret_cast<sockaddr*>(&local), &len);
    if (nRet != 0) {
        RsLog(3, 2, "error: getsockname failed. nRet %d\n", nRet);
        return uint32_t(-1);
    }
    TSetupArg arg{wInterleaved, {}};
    inet_ntop(AF_INET, &local.sin_addr, arg.achDest, sizeof arg.achDest);
    const uint32_t rc = SendRequest(*s, RS_SETUP, szTrackUrl, FillSetup, &arg);
    if (rc == RTSP_OK) s->dwState = 2;
    return rc;
}

uint32_t rtsp_send_play(uint32_t handle, const TRsForward* pForward) {
    CInUse s(handle);
    if (!s || !pForward) return RTSP_ERR_HANDLE;
    if (s->dwState != 2) {
        RsLog(3, 2, "[Handle %d]RTSP state err %d\n", int(handle), int(s->dwState));
        return RTSP_ERR_STATE;
    }
    RsLog(3, 2, "rtp port %d\n", int(pForward->wRtpPort[0]));
    RsLog(3, 2, "rtsp port %d\n", int(pForward->wRtcpPort[0]));
    RsLog(3, 2, "rtsp remote ip %x\n", unsigned(s->dwRemoteIp));
    for (int i = 0; i < 4; ++i) {
        TRsMediaSock& m = s->media[i];
        CloseSock(&m.nSock);
        RsLog(3, 2, "rtsp_send_play rtp port = %d ip=%x\n", int(pForward->wRtpPort[i]), unsigned(pForward->dwIp[i]));
        m.wPort = pForward->wRtpPort[i];
        m.dwIp = pForward->dwIp[i];
        m.bySpsPpsSeen = 0;
        m.nSock = socket(AF_INET, SOCK_DGRAM, 0);
        if (m.nSock < 0) {
            RsLog(1, 2, "mediasock create faild\n");
            return RTSP_ERR_SOCKET;
        }
        RsLog(3, 2, "create socket %d\n", m.nSock);
        m.tAddr = sockaddr_in{};
        m.tAddr.sin_family = AF_INET;
        m.tAddr.sin_port = htons(m.wPort);
        m.tAddr.sin_addr.s_addr = m.dwIp;
    }
    RsLog(3, 2, "++++++++++          send_play             +++++++++\n");
    const uint32_t rc = SendRequest(*s, RS_PLAY, s->achUrl, FillPlay, nullptr);
    if (rc == RTSP_OK) s->dwState = 3;
    return rc;
}

uint32_t rtsp_send_teardown(uint32_t handle) {
    CInUse s(handle);
    if (!s) return RTSP_ERR_HANDLE;
    if (s->dwState < 2) {
        RsLog(3, 2, "[Handle %d]RTSP state err %d\n", int(handle), int(s->dwState));
        return RTSP_ERR_STATE;
    }
    RsLog(3, 2, "++++++++++          send_teardown        +++++++++\n");
    const uint32_t rc = SendRequest(*s, RS_TEARDOWN, s->achUrl, nullptr, nullptr);
    if (rc == RTSP_OK) s->dwState = 6;
    return rc;
}

uint32_t rtsp_send_getparm(uint32_t handle) {
    CInUse s(handle);
    if (!s) return RTSP_ERR_HANDLE;
    if (s->dwState < 3) {
        RsLog(3, 2, "[SessionID %d]RTSP state err %d\n", int(handle), int(s->dwState));
        return RTSP_ERR_STATE;
    }
    // The keep-alive's banner goes to the screen whatever the print threshold.
    printf("++++++++++++++++       send_getparm       +++++++++++++++++\n");
    printf("++++++++++++++++       Get parmType %d\t\t  +++++++++++++++++\n", 0);
    return SendRequest(*s, RS_GET_PARAMETER, s->achUrl, FillGetParm, nullptr);
}

uint32_t rtsp_close_session(uint32_t handle) {
    if (handle >= kRsMaxSession) {
        RsLog(3, 2, "handle err %d\n", int(handle));
        return RTSP_ERR_HANDLE;
    }
    TRsSession& s = Table().sessions[handle];
    std::lock_guard<std::recursive_mutex> lk(s.lock);
    if (s.dwState == 0) {
        printf("this session is still INVALID \n");
        return RTSP_ERR_HANDLE;
    }
    s.dwState = 0;
    CloseSock(&s.nSock);
    for (const TRsMediaSock& m : s.media) {
        if (m.nSock >= 0) RsLog(3, 2, "[close seesion] socket %d\n", m.nSock);
    }
    CloseMedia(s);
    s.in.clear();
    s.in.shrink_to_fit();
    s.rsp.reset();
    memset(s.achPass, 0, sizeof s.achPass);
    RsLog(3, 2, "[close seesion]  Handle %d\n", int(handle));
    return RTSP_OK;
}

uint32_t rtsp_session_state(uint32_t handle) {
    CInUse s(handle);
    return s ? s->dwState : 0;
}

bool rtsp_session_stats(uint32_t handle, TRsStats* pStats) {
    CInUse s(handle);
    if (!s || !pStats) return false;
    *pStats = s->stats;
    return true;
}

void rtsp_print_sessions() {
    OsApi_Printf(1, 0, "rtsp MAX session num %d\n", int(kRsMaxSession));
    for (uint32_t i = 0; i < kRsMaxSession; ++i) {
        TRsSession& s = Table().sessions[i];
        std::lock_guard<std::recursive_mutex> lk(s.lock);
        if (s.dwState == 0) continue;
        OsApi_Printf(1, 0, "rtsp session%u\n", i);
        OsApi_Printf(1, 0, "[session%u] URL :%s\n", i, s.achUrl);
        OsApi_Printf(1, 0, "[session%u] Remote IP %u\n", i, s.dwRemoteIp);
        OsApi_Printf(1, 0, "[session%u] Msg sock %d\n", i, s.nSock);
        OsApi_Printf(1, 0, "[session%u] Session State %u\n", i, s.dwState);
        OsApi_Printf(1, 0, "[session%u] SessionID %s\n", i, s.achSessionId);
        OsApi_Printf(1, 0, "[session%u] Rtsp port %d\n", i, 0);
        for (const TRsMediaSock& m : s.media) {
            OsApi_Printf(1, 0, "[session%u] DataType:%u  RTP port %d  RTCP port %d\n", i, m.dwMediaType, 0, 0);
            OsApi_Printf(1, 0, "[session%u] DataType:%u Trans data RTP port %d IP %u sock %d\n", i, m.dwMediaType,
                         m.wPort, m.dwIp, m.nSock);
        }
    }
}

}  // namespace camsdk
