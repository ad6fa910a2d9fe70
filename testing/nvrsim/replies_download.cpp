// The sending side of record downloads over UDP.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>

#include "base/byte_order.h"
#include "testing/nvrsim/sim_download.h"

namespace nvrsim {

namespace {

// Bytes in front of every message body, four big-endian u32: serial number at 0, session id at 4,
// length at 8, type at 12. The length counts head and body but not the proxy prefix.
constexpr uint32_t kHead = 16;
// The 23 bytes taken off are the fields Run puts before the data of each frame pack, so a full
// pack body is 2000 bytes and its message 2016, plus any proxy prefix.
constexpr uint32_t kMaxPackData = 2000 - 23;
enum : uint32_t {
    kProbe = 1,
    kRequest = 2,
    kProperty = 3,
    kFrame = 4,
    kAck = 5,
    kEnd = 6,
    kUdpPacket = 9,
    kResend = 10,
    kRefuse = 11
};

using Clock = std::chrono::steady_clock;

}  // namespace

CSimDownloadSender::CSimDownloadSender(std::vector<TDownloadStream> streams, std::vector<TDownloadFrame> frames,
                                       TSimDownloadOptions options)
    : m_streams(std::move(streams)), m_frames(std::move(frames)), m_opt(std::move(options)) {}

// The thread uses this object's members, and destroying a joinable std::thread would end the
// process, so it is joined here.
CSimDownloadSender::~CSimDownloadSender() { Stop(); }

// Returns the bound port, or 0 when the socket or the bind fails, in which case no thread runs.
// Port 0 lets the system choose one, which getsockname then reads back. The address is stored
// unconverted, so it must already be in network byte order.
uint16_t CSimDownloadSender::Start(uint16_t port, uint32_t ip) {
    m_sock = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (m_sock < 0) return 0;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = ip;
    a.sin_port = htons(port);
    if (bind(m_sock, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) return 0;
    int size = 4 << 20;
    setsockopt(m_sock, SOL_SOCKET, SO_RCVBUF, &size, sizeof size);
    socklen_t len = sizeof a;
    getsockname(m_sock, reinterpret_cast<sockaddr*>(&a), &len);
    m_thread = std::thread([this] { Run(); });
    return ntohs(a.sin_port);
}

// The order matters: Run polls and sends on the socket until it sees the flag, so the descriptor
// is closed only after the join. A second call finds nothing to join or close.
void CSimDownloadSender::Stop() {
    m_stop = true;
    if (m_thread.joinable()) m_thread.join();
    if (m_sock >= 0) close(m_sock);
    m_sock = -1;
}

// Counts are taken before the session check in Run, so repeats and messages of other sessions are
// included. Types of 16 and above are not counted and give 0.
uint32_t CSimDownloadSender::Received(uint32_t type) const {
    std::lock_guard<std::mutex> g(m_lock);
    return type < 16 ? m_counts[type] : 0;
}

// One pair for each request that Run accepted and that carried at least 8 body bytes, in order of
// arrival. A copy is returned because the thread may append meanwhile.
std::vector<std::pair<uint32_t, uint32_t>> CSimDownloadSender::RequestedWindows() const {
    std::lock_guard<std::mutex> g(m_lock);
    return m_windows;
}

std::vector<uint8_t> CSimDownloadSender::Message(uint32_t sn, uint32_t type, const std::vector<uint8_t>& body) const {
    std::vector<uint8_t> m(m_opt.proxyPrefix);
    AppendBe32(m, sn);
    AppendBe32(m, m_ssid);
    AppendBe32(m, kHead + static_cast<uint32_t>(body.size()));
    AppendBe32(m, type);
    m.insert(m.end(), body.begin(), body.end());
    return m;
}

// Only data messages suffer the simulated loss, reordering and duplication; control messages
// always go straight out.
void CSimDownloadSender::Send(const std::vector<uint8_t>& msg, bool data) {
    auto rnd = [this] {
        // Draws run from 0 to 99, so a percentage of 0 never triggers and 100 always does. The
        // same seed repeats the same sequence of draws.
        m_seed = m_seed * 1103515245u + 12345u;
        return (m_seed >> 16) % 100;
    };
    auto out = [this](const std::vector<uint8_t>& m) {
        sendto(m_sock, m.data(), m.size(), 0, reinterpret_cast<const sockaddr*>(m_client), sizeof *m_client);
    };
    if (data && static_cast<int>(rnd()) < m_opt.lossPercent) return;
    if (data && m_opt.reorder) {
        // At most one message is held. If it was the last of a window, its pack stays
        // unacknowledged, and the timed repeat in Run passes through here and releases it.
        if (m_held.empty() && rnd() < 10) {
            m_held = msg;  // leaves after the next data message
            return;
        }
        out(msg);
        if (!m_held.empty()) {
            out(m_held);
            m_held.clear();
        }
    } else {
        out(msg);
    }
    if (data && static_cast<int>(rnd()) < m_opt.duplicatePercent) out(msg);
}

// The whole transfer runs on this thread: wait for a request, repeat the property until
// acknowledged, send data in a sliding window, repeat the end until the client answers it. Each
// pass reads at most one datagram and then does whatever is due. The packs are built once, so
// repeats and later transfers send the same bodies.
void CSimDownloadSender::Run() {
    // The data messages: every frame cut into packs, numbered from 2 after the property's 1.
    std::vector<std::vector<uint8_t>> packs;
    // RTP packets, when given, replace the frames entirely.
    const uint32_t dataType = m_opt.rtpPackets.empty() ? kFrame : kUdpPacket;
    for (const TDownloadRtpPacket& r : m_opt.rtpPackets) {
        std::vector<uint8_t> b;
        // The time goes out as 8 bytes, lowest first, unlike the big-endian fields elsewhere.
        for (int k = 0; k < 8; ++k) b.push_back(static_cast<uint8_t>(r.timeMs >> (8 * k)));
        b.push_back(r.streamId);
        b.insert(b.end(), r.packet.begin(), r.packet.end());
        packs.push_back(std::move(b));
    }
    for (size_t i = 0; i < m_frames.size() && dataType == kFrame; ++i) {
        const TDownloadFrame& f = m_frames[i];
        // Rounded up, and at least 1 so that an empty frame still yields a pack. A frame of 4000
        // bytes gives 3 packs, of 1977, 1977 and 46 bytes.
        const uint32_t count =
            std::max<uint32_t>(1, static_cast<uint32_t>((f.data.size() + kMaxPackData - 1) / kMaxPackData));
        for (uint32_t k = 0; k < count; ++k) {
            const size_t off = k * kMaxPackData;
            const uint16_t n = static_cast<uint16_t>(std::min<size_t>(kMaxPackData, f.data.size() - off));
            std::vector<uint8_t> b;
            AppendBe32(b, static_cast<uint32_t>(i + 1));
            AppendBe32(b, static_cast<uint32_t>(f.data.size()));
            AppendBe16(b, n);
            b.push_back(static_cast<uint8_t>(count));
            b.push_back(static_cast<uint8_t>(k + 1));
            AppendBe32(b, f.timeMs);
            AppendBe32(b, f.key ? 1 : 0);
            AppendBe16(b, 0);
            b.push_back(f.streamId);
            b.insert(b.end(), f.data.begin() + static_cast<long>(off), f.data.begin() + static_cast<long>(off + n));
            packs.push_back(std::move(b));
        }
    }
    // With 3 packs the serials are 2 to 4 and the end message takes 5. With none, last is 1, so no
    // serial passes the range checks below.
    const uint32_t first = 2, last = first + static_cast<uint32_t>(packs.size()) - 1;
    std::vector<uint8_t> acked(packs.size(), 0);
    std::vector<Clock::time_point> sentAt(packs.size());
    std::vector<uint8_t> sent(packs.size(), 0);
    enum { kWaitRequest, kProperty_, kData, kEnd_, kDone } phase = kWaitRequest;
    uint32_t base = 0;  // oldest unacknowledged pack
    Clock::time_point lastProperty{}, lastEnd{};
    std::vector<uint8_t> buf(4096);
    const size_t prefix = m_opt.proxyPrefix.size();

    while (!m_stop) {
        pollfd p{m_sock, POLLIN, 0};
        // The 5 ms limit keeps the repeat timers and the stop flag checked while nothing arrives.
        if (poll(&p, 1, 5) > 0) {
            sockaddr_in from{};
            socklen_t fl = sizeof from;
            const ssize_t got = recvfrom(m_sock, buf.data(), buf.size(), 0, reinterpret_cast<sockaddr*>(&from), &fl);
            if (got >= static_cast<ssize_t>(prefix + kHead)) {
                // Acknowledgements may sit back to back behind one prefix: without a prefix, 48
                // bytes hold three.
                for (size_t off = prefix; off + kHead <= static_cast<size_t>(got); off += kHead) {
                    const uint32_t sn = LoadBe32(&buf[off]), ssid = LoadBe32(&buf[off + 4]),
                                   type = LoadBe32(&buf[off + 12]);
                    {
                        std::lock_guard<std::mutex> g(m_lock);
                        if (type < 16) ++m_counts[type];
                    }
                    if (type == kRequest) {
                        // The first request, one after the last transfer ended (the next record
                        // of a queue on the same receiver) or one of another receiver starts a
                        // transfer; a repeat of the running one changes nothing.
                        if (phase == kWaitRequest || phase == kDone || ssid != m_ssid) {
                            // Set before any reply, since Message writes this id into the head.
                            m_ssid = ssid;
                            *m_client = from;
                            if (off + kHead + 8 <= static_cast<size_t>(got)) {
                                std::lock_guard<std::mutex> g(m_lock);
                                m_windows.emplace_back(LoadBe32(&buf[off + kHead]), LoadBe32(&buf[off + kHead + 4]));
                            }
                            std::fill(acked.begin(), acked.end(), 0);
                            std::fill(sent.begin(), sent.end(), 0);
                            base = 0;
                            // Zeroed times count as long past, so the property leaves in this same
                            // pass.
                            lastProperty = lastEnd = Clock::time_point{};
                            phase = kWaitRequest;
                            if (m_opt.refuse)
                                Send(Message(0, kRefuse, {}), false);
                            else if (!m_opt.silent)
                                phase = kProperty_;
                        }
                        break;  // the rest of a request is its body
                    }
                    // Leftovers of an earlier session must not acknowledge packs of this one.
                    if (ssid != m_ssid) continue;
                    if (type == kAck) {
                        if (sn == 1 && phase == kProperty_) phase = kData;
                        if (sn >= first && sn <= last) acked[sn - first] = 1;
                    } else if (type == kResend && sn >= first && sn <= last && !acked[sn - first]) {
                        Send(Message(sn, dataType, packs[sn - first]), true);
                        // Restarts the 300 ms timer, so the window does not repeat the pack right
                        // after.
                        sentAt[sn - first] = Clock::now();
                    } else if (type == kEnd && phase == kEnd_) {
                        phase = kDone;
                        m_finished = true;
                    }
                    if (type != kAck) break;  // only acknowledgements share a datagram
                }
            }
        }
        const Clock::time_point now = Clock::now();
        if (phase == kProperty_ && now - lastProperty > std::chrono::milliseconds(100)) {
            std::vector<uint8_t> body;
            for (const TDownloadStream& s : m_streams) {
                AppendBe32(body, s.durationMs);
                body.push_back(s.streamId);
                body.push_back(s.mediaType);
                AppendBe16(body, s.width);
                AppendBe16(body, s.height);
                // The shift binds before the or: a download type of 1 gives 10, and 0 gives 2.
                AppendBe16(body, static_cast<uint16_t>(2 | m_opt.downloadType << 3));
                AppendBe32(body, s.bitrate);
            }
            Send(Message(1, kProperty, body), false);
            lastProperty = now;
        }
        // Zero turns this off. Only data packs count, not the property's acknowledgement.
        if (phase == kData && m_opt.refuseAfterAcks &&
            std::count(acked.begin(), acked.end(), 1) >= static_cast<long>(m_opt.refuseAfterAcks)) {
            Send(Message(0, kRefuse, {}), false);
            phase = kDone;
        }
        if (phase == kData) {
            while (base < packs.size() && acked[base]) ++base;
            if (base == packs.size()) {
                phase = kEnd_;
            } else {
                // The window starts at the oldest unacknowledged pack, so one missing pack holds
                // it back: with base 2 and a window of 4, only packs 2 to 5 may go out, even if 3
                // to 5 are acknowledged.
                for (uint32_t i = base; i < packs.size() && i < base + m_opt.window; ++i) {
                    if (acked[i]) continue;
                    if (!sent[i] || now - sentAt[i] > std::chrono::milliseconds(300)) {
                        Send(Message(first + i, dataType, packs[i]), true);
                        sent[i] = 1;
                        sentAt[i] = now;
                    }
                }
            }
        }
        // Repeated until the client sends an end message of its own, which moves the phase to
        // done.
        if (phase == kEnd_ && now - lastEnd > std::chrono::milliseconds(100)) {
            Send(Message(last + 1, kEnd, {}), false);
            lastEnd = now;
        }
    }
}

}  // namespace nvrsim
