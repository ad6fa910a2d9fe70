// A raw TCP peer that a test owns, to see and write the exact bytes of a node.
#ifndef PLATFORM_OSP_TESTS_NODE_TEST_SUPPORT_H
#define PLATFORM_OSP_TESTS_NODE_TEST_SUPPORT_H

#include <poll.h>

#include <cstring>
#include <mutex>
#include <vector>

#include "platform/osp/tests/osp_test_support.h"

namespace osptest {

class RawPeer {
public:
    RawPeer() {
        listen_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(listen_, reinterpret_cast<sockaddr*>(&a), sizeof a);
        socklen_t l = sizeof a;
        getsockname(listen_, reinterpret_cast<sockaddr*>(&a), &l);
        port_ = ntohs(a.sin_port);
        ::listen(listen_, 4);
    }
    ~RawPeer() {
        Close();
        if (listen_ >= 0) close(listen_);
    }
    // Connects the platform to this peer; returns the node id.
    u32 Connect(u16 hb = 0, u8 count = 3) {
        u32 node = OspConnectTcpNode(Loopback(), port_, hb, count, 5000);
        sockaddr_in a{};
        socklen_t l = sizeof a;
        sock_ = accept(listen_, reinterpret_cast<sockaddr*>(&a), &l);
        return node;
    }
    void Close() {
        if (sock_ >= 0) close(sock_);
        sock_ = -1;
    }
    // Reads exactly n bytes (or fewer when the time runs out).
    std::vector<u8> Read(size_t n, int ms = 10000) {
        std::vector<u8> out;
        while (out.size() < n) {
            struct pollfd p {
                sock_, POLLIN, 0
            };
            if (poll(&p, 1, ms) <= 0) break;
            u8 buf[65536];
            ssize_t r = recv(sock_, buf, std::min(sizeof buf, n - out.size()), 0);
            if (r <= 0) break;
            out.insert(out.end(), buf, buf + r);
        }
        return out;
    }
    // Reads one whole message: header, body and alias.
    std::vector<u8> ReadMessage(int ms = 10000) {
        std::vector<u8> h = Read(39, ms);
        if (h.size() < 39) return h;
        size_t len = (h[20] << 8) | h[21];
        std::vector<u8> rest = Read(len + h[38], ms);
        h.insert(h.end(), rest.begin(), rest.end());
        return h;
    }
    // Skips heartbeat echoes (event 265) and returns the next other message.
    std::vector<u8> ReadNonEcho(int ms = 10000) {
        for (;;) {
            std::vector<u8> m = ReadMessage(ms);
            if (m.size() < 39 || ((m[18] << 8) | m[19]) != OSP_NETBRAECHO) return m;
        }
    }
    void Write(const std::vector<u8>& b) { (void)send(sock_, b.data(), b.size(), MSG_NOSIGNAL); }
    int fd() const { return sock_; }

private:
    int listen_ = -1;
    int sock_ = -1;
    u16 port_ = 0;
};

// A wire header written field by field (network order), as a peer would.
inline std::vector<u8> WireHeader(u32 srcnode, u32 dstnode, u32 dstid, u32 srcid, u16 type, u16 event, u16 len,
                                  u8 aliaslen, u16 reserved = 0) {
    std::vector<u8> h(39, 0);
    auto p32 = [&](size_t o, u32 v) {
        h[o] = v >> 24;
        h[o + 1] = (v >> 16) & 0xff;
        h[o + 2] = (v >> 8) & 0xff;
        h[o + 3] = v & 0xff;
    };
    p32(0, srcnode);
    p32(4, dstnode);
    p32(8, dstid);
    p32(12, srcid);
    h[16] = type >> 8;
    h[17] = type & 0xff;
    h[18] = event >> 8;
    h[19] = event & 0xff;
    h[20] = len >> 8;
    h[21] = len & 0xff;
    memcpy(&h[32], &reserved, 2);
    h[38] = aliaslen;
    return h;
}

// Records what the instances of a test application receive.
struct Rec {
    u16 ins, event, type;
    u32 srcnode, srcid;
    std::string body;
};
class Recorder {
public:
    static Recorder& Get() {
        static Recorder r;
        return r;
    }
    void Add(const Rec& r) {
        std::lock_guard<std::mutex> lk(m_);
        recs_.push_back(r);
    }
    std::vector<Rec> All() {
        std::lock_guard<std::mutex> lk(m_);
        return recs_;
    }
    size_t Count(u16 event) {
        size_t n = 0;
        for (auto& r : All()) n += r.event == event;
        return n;
    }
    void Clear() {
        std::lock_guard<std::mutex> lk(m_);
        recs_.clear();
    }

private:
    std::mutex m_;
    std::vector<Rec> recs_;
};

class RecIns : public CInstance {
public:
    void InstanceEntry(CMessage* m) override {
        Recorder::Get().Add(
            {GetInsID(), m->event, m->type, m->srcnode, m->srcid,
             std::string(reinterpret_cast<const char*>(m->content ? m->content : (const u8*)""), m->length)});
    }
};
using RecApp = zTemplate<RecIns, 4, CAppNoData, 16>;

}  // namespace osptest

#endif
