// The NVR side of the P2P tests, in a process of its own: logs in with its account and
// offers services over P2P channels.
//   p2p_peer --server HOST:PORT --ca FILE --account ID --credentials USER:PASS
//            [--local-address IP] [--sink-port N] [--stream-port N --media-port P
//            --frames K] [--osp-port N [--clip FILE WxH]] [--ready-file F]
//   p2p_peer ... --call-sink N   (the client side: logs in through the account, sends
//            1 MiB to the sink service N of the account and prints "sink sha ok" or
//            "sink sha bad", and "relayed=0|1")
// The sink service reads a 4-byte big-endian length and that many bytes, and answers with
// the 64 hex digits of their SHA-256. The stream service sends K media frames for
// 127.0.0.1:P (and every fifth for P + 1), 100 ms apart, then stays silent and logs the
// keep-alives it receives. With --osp-port the NVR simulator answers OSP nodes that come
// over P2P channels to that service. With --clip as well, the simulator's live views stream
// the clip through the stream service instead (as an NVR behind P2P does): each view's RTP
// is sent to a loopback socket of this process and goes into the last stream channel
// opened, one frame per datagram for the view's port; no text frames are sent then.
#include <openssl/evp.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "nvrlink/p2p/p2p_api.h"
#include "nvrlink/p2p/p2p_proxy.h"
#include "platform/osp/osp_ice.h"
#include "media/transport/medianet.h"
#include "testing/nvrsim/nvr_sim.h"
#include "testing/nvrsim/sim_clip_file.h"
#include "testing/nvrsim/sim_live_media.h"

namespace {

std::string Arg(int argc, char** argv, const char* name, const char* def = "") {
    for (int i = 1; i + 1 < argc; i++)
        if (strcmp(argv[i], name) == 0) return argv[i + 1];
    return def;
}

// The size that follows the file of "--clip FILE WxH".
std::string ClipSizeArg(int argc, char** argv) {
    for (int i = 1; i + 2 < argc; i++)
        if (strcmp(argv[i], "--clip") == 0) return argv[i + 2];
    return "";
}

bool SendAll(int ch, const void* data, int len) {
    const char* p = static_cast<const char*>(data);
    for (int i = 0; i < 60000 && len > 0; i++) {
        int n = P2PChannelSend(ch, p, len);
        if (n < 0) return false;
        if (n == 0) {
            OspTaskDelay(1);
            continue;
        }
        p += n;
        len -= n;
    }
    return len == 0;
}

bool RecvAll(int ch, void* buf, int len) {
    char* p = static_cast<char*>(buf);
    for (int i = 0; i < 60000 && len > 0; i++) {
        int n = P2PChannelRecv(ch, p, len);
        if (n < 0) return false;
        if (n == 0) {
            OspTaskDelay(1);
            continue;
        }
        p += n;
        len -= n;
    }
    return len == 0;
}

void Sink(int ch) {
    unsigned char head[4];
    if (!RecvAll(ch, head, 4)) return;
    uint32_t len = (uint32_t)head[0] << 24 | head[1] << 16 | head[2] << 8 | head[3];
    EVP_MD_CTX* md = EVP_MD_CTX_new();
    EVP_DigestInit_ex(md, EVP_sha256(), nullptr);
    std::vector<char> buf(65536);
    while (len > 0) {
        int want = (int)std::min<uint32_t>(len, (uint32_t)buf.size());
        int n = P2PChannelRecv(ch, buf.data(), want);
        if (n < 0) break;
        if (n == 0) {
            OspTaskDelay(1);
            continue;
        }
        EVP_DigestUpdate(md, buf.data(), (size_t)n);
        len -= (uint32_t)n;
    }
    unsigned char d[32];
    unsigned int dn = 0;
    EVP_DigestFinal_ex(md, d, &dn);
    EVP_MD_CTX_free(md);
    char hex[65] = {0};
    for (int i = 0; i < 32; i++) snprintf(hex + 2 * i, 3, "%02x", d[i]);
    SendAll(ch, hex, 64);
}

void Streamer(int ch, uint16_t mediaPort, int frames) {
    uint16_t trans = 0;
    for (int i = 0; i < frames; i++) {
        char text[32];
        int len = snprintf(text, sizeof(text), "frame %d", i);
        uint8_t frame[64];
        // Every fifth frame goes to a port no stream was opened for.
        uint16_t port = (i % 5 == 4) ? (uint16_t)(mediaPort + 1) : mediaPort;
        P2PProxyPutFrame(frame, (uint32_t)port << 16, (uint16_t)len, trans++, text);
        if (!SendAll(ch, frame, (int)P2P_FRAME_HEAD + len)) return;
        OspTaskDelay(100);
    }
    unsigned char head[P2P_FRAME_HEAD];
    while (RecvAll(ch, head, sizeof(head))) {
        if (head[0] == 0 && head[1] == 0 && head[2] == 0 && head[3] == 0 && head[4] == 0 && head[5] == 0)
            printf("keep-alive %u\n", (unsigned)(head[6] << 8 | head[7]));
    }
}

// The simulator's live RTP into the stream channel of the client's proxy.
class CLiveRelay {
public:
    // The channel the frames go into from now on.
    void SetChannel(int ch) {
        std::lock_guard<std::mutex> g(m_mutex);
        m_nChannel = ch;
    }
    // A loopback socket for the view at `port`, read by a thread of its own for ever.
    bool Route(uint16_t port, uint32_t* toIp, uint16_t* toPort) {
        int fd = socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        if (fd < 0 || bind(fd, (sockaddr*)&a, sizeof a) != 0 || getsockname(fd, (sockaddr*)&a, &len) != 0) {
            if (fd >= 0) close(fd);
            return false;
        }
        *toIp = htonl(INADDR_LOOPBACK);
        *toPort = ntohs(a.sin_port);
        std::thread([this, fd, port] { Pass(fd, port); }).detach();
        return true;
    }

private:
    void Pass(int fd, uint16_t port) {
        std::vector<uint8_t> frame(P2P_FRAME_HEAD + 65535);
        uint8_t packet[65535];
        for (;;) {
            ssize_t n = recv(fd, packet, sizeof packet, 0);
            if (n <= 0) continue;
            std::lock_guard<std::mutex> g(m_mutex);
            if (m_nChannel < 0) continue;
            P2PProxyPutFrame(frame.data(), (uint32_t)port << 16, (uint16_t)n, m_wTrans++, packet);
            if (!SendAll(m_nChannel, frame.data(), (int)(P2P_FRAME_HEAD + n))) m_nChannel = -1;
        }
    }

    std::mutex m_mutex;
    int m_nChannel = -1;
    uint16_t m_wTrans = 0;
};

// Relays the live views into the channel; logs the keep-alives it receives.
void RelayStream(CLiveRelay* relay, int ch) {
    relay->SetChannel(ch);
    unsigned char head[P2P_FRAME_HEAD];
    while (RecvAll(ch, head, sizeof(head))) {
        if (head[0] == 0 && head[1] == 0 && head[2] == 0 && head[3] == 0 && head[4] == 0 && head[5] == 0)
            printf("keep-alive %u\n", (unsigned)(head[6] << 8 | head[7]));
    }
}

// Services bound so far (the ready file is written once all are).
std::atomic<int> g_bound{0};

// Waits, checking every 50 ms for up to 30 s, until `done` holds.
template <class F>
bool WaitUntil(F done) {
    for (int i = 0; i < 600 && !done(); i++) OspTaskDelay(50);
    return done();
}

// Listens on one service for ever, running `serve` on each accepted channel.
template <class F>
void Service(uint16_t port, const char* name, F serve) {
    int listen = P2PChannelCreate(1);
    if (listen < 0 || P2PChannelBind(listen, 0, port, name) != 0) {
        fprintf(stderr, "p2p_peer: cannot bind %s\n", name);
        return;
    }
    ++g_bound;
    for (;;) {
        if (P2PChannelListen(listen) != 0) continue;
        int ch = P2PChannelAccept(listen);
        if (ch >= 0) std::thread([ch, serve] { serve(ch); }).detach();
    }
}

std::string Sha256Hex(const std::vector<unsigned char>& data) {
    unsigned char d[32];
    unsigned int n = 0;
    EVP_Digest(data.data(), data.size(), d, &n, EVP_sha256(), nullptr);
    char hex[65] = {0};
    for (int i = 0; i < 32; i++) snprintf(hex + 2 * i, 3, "%02x", d[i]);
    return hex;
}

int CallSink(const std::string& account, const std::string& credentials, uint16_t port) {
    if (P2PAccountConnect(credentials.c_str(), account.c_str()) != 0) return 6;
    char id[64];
    WaitUntil([&] { return GetLocalId(id); });
    int ch = P2PChannelCreate(1);
    TP2PConnectDesc d{};
    snprintf(d.achRemoteId, sizeof(d.achRemoteId), "%s", account.c_str());
    snprintf(d.achPassword, sizeof(d.achPassword), "%s", credentials.c_str());
    d.wServicePort = port;
    if (ch < 0 || P2PChannelConnect(ch, &d) != 0) {
        printf("sink connect failed\n");
        return 7;
    }
    std::vector<unsigned char> data(1 << 20);
    for (size_t i = 0; i < data.size(); i++) data[i] = (unsigned char)(i * 131 + 7);
    unsigned char head[4] = {0, 0x10, 0, 0};
    char reply[65] = {0};
    bool ok = SendAll(ch, head, 4) && SendAll(ch, data.data(), (int)data.size()) && RecvAll(ch, reply, 64);
    printf("sink sha %s\n", ok && Sha256Hex(data) == reply ? "ok" : "bad");
    printf("relayed=%d\n", P2PChannelIsRelayed(ch));
    OspTaskDelay(1000);  // the negotiation report goes out
    P2PChannelDestroy(ch);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    setvbuf(stdout, nullptr, _IOLBF, 0);
    TP2PSettings s;
    P2PGetSettings(&s);
    snprintf(s.achDefaultHost, sizeof(s.achDefaultHost), "%s", Arg(argc, argv, "--server").c_str());
    snprintf(s.achCaFile, sizeof(s.achCaFile), "%s", Arg(argc, argv, "--ca").c_str());
    snprintf(s.achLocalAddress, sizeof(s.achLocalAddress), "%s", Arg(argc, argv, "--local-address").c_str());
    P2PSetSettings(&s);
    OspSetIceProxyPort(0);
    if (P2PModuleInit() != 0) return 2;
    char token[33];
    Md5Hex(Arg(argc, argv, "--credentials").c_str(), token);
    std::string account = Arg(argc, argv, "--account");
    int callSink = atoi(Arg(argc, argv, "--call-sink", "0").c_str());
    if (callSink) {
        int rc = CallSink(account, Arg(argc, argv, "--credentials"), (uint16_t)callSink);
        P2PModuleUninit();
        return rc;
    }
    if (P2PUserLogin(account.c_str(), token) != 0) return 3;
    char id[64];
    if (!WaitUntil([&] { return GetLocalId(id); })) return 4;
    int sinkPort = atoi(Arg(argc, argv, "--sink-port", "0").c_str());
    int streamPort = atoi(Arg(argc, argv, "--stream-port", "0").c_str());
    uint16_t mediaPort = (uint16_t)atoi(Arg(argc, argv, "--media-port", "0").c_str());
    int frames = atoi(Arg(argc, argv, "--frames", "20").c_str());
    uint16_t ospPort = (uint16_t)atoi(Arg(argc, argv, "--osp-port", "0").c_str());
    static CLiveRelay relay;
    const std::string clip = Arg(argc, argv, "--clip");
    if (!clip.empty()) {
        unsigned w = 0, h = 0;
        std::vector<nvrsim::TSimFrame> frames = nvrsim::SimClipFrames(clip);
        if (sscanf(ClipSizeArg(argc, argv).c_str(), "%ux%u", &w, &h) != 2 || frames.empty()) return 6;
        VxvSocketStartup();
        nvrsim::CSimLiveMedia::Instance().SetClip(std::move(frames), (uint16_t)w, (uint16_t)h);
        nvrsim::CSimLiveMedia::Instance().SetRoute(
            [](uint32_t, uint16_t port, uint32_t* toIp, uint16_t* toPort) { return relay.Route(port, toIp, toPort); });
    }
    if (ospPort) {
        if (OspCreateTcpNodeWithIce(0, ospPort, 1) < 0 || nvrsim::CNvrSim::Instance().Start(ospPort) != ospPort)
            return 5;
    }
    std::vector<std::thread> services;
    if (sinkPort) services.emplace_back([=] { Service((uint16_t)sinkPort, "sink", &Sink); });
    if (streamPort && !clip.empty())
        services.emplace_back(
            [=] { Service((uint16_t)streamPort, "stream", [](int ch) { RelayStream(&relay, ch); }); });
    else if (streamPort)
        services.emplace_back(
            [=] { Service((uint16_t)streamPort, "stream", [=](int ch) { Streamer(ch, mediaPort, frames); }); });
    // Ready once every service is bound (one that cannot bind never counts: the test then
    // finds no ready file).
    const int wanted = (int)services.size();
    if (!WaitUntil([&] { return g_bound.load() == wanted; })) return 8;
    std::string ready = Arg(argc, argv, "--ready-file");
    if (!ready.empty()) {
        std::ofstream(ready + ".tmp") << "ready\n";
        rename((ready + ".tmp").c_str(), ready.c_str());
    }
    for (std::thread& t : services) t.join();
    return 0;
}
