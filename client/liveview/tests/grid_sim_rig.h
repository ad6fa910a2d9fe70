// A monitor window of 64 real play windows over the simulated NVR: a pane container with
// the scripted owner, each pane receiving on its own block of a free port range.
#pragma once

#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <random>
#include <vector>
#include <thread>

#include "client/liveview/monitor_body.h"
#include "client/liveview/monitor_local_recorder.h"
#include "client/liveview/monitor_wnd_pane_play.h"
#include "client/liveview/pane_ports.h"
#include "client/liveview/tests/fake_body_owner.h"
#include "client/liveview/tests/sim_pane_env.h"
#include "media/recorder/rp_api.h"
#include "compat/win32/tests/test_support.h"

struct GridSimEnv : SimPaneEnv {
    uint16_t base = 0;
    uint16_t MediaPortBase() const override { return base; }
    bool GetPortEntry(uint16_t, int wndId, TDevChnNo* out) const override {
        *out = TDevChnNo{};
        out->tDevNo.byDevType = 2;
        out->ChnIdx = (uint8_t)wndId;
        out->dwReserved8 = mntest::Loopback();
        out->wReserved12 = PaneVideoPort(base, wndId);
        return true;
    }
    int LocalRecordCount() const override { return CMonitorLoaclRecoder::RunningCount(); }
};

// A TCP port held while a rig uses the UDP block it stands for, so that rigs of tests
// running at the same time never pick overlapping blocks.
struct TGridPortLock {
    int fd = -1;
    ~TGridPortLock() {
        if (fd >= 0) ::close(fd);
    }
    bool Take(uint16_t port) {
        fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(port);
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (fd >= 0 && ::bind(fd, (sockaddr*)&a, sizeof a) == 0) return true;
        if (fd >= 0) ::close(fd);
        fd = -1;
        return false;
    }
};

// The blocks of ports a rig may take: above the kernel's ephemeral ports, where no other
// test's ports (the test support's pool, the SDK's and the client's stream ranges, all below
// 32768) and no socket bound to port 0 can be; a rig's trial binds over a block never meet
// another test's ports. Blocks are 1,100 ports apart, each holding the live ports (4 per pane)
// and the record ports (8 per pane, from 512 on) of windows 4 to 67.
inline std::vector<uint16_t> GridPortBlocks() {
    constexpr unsigned kBlock = 1100, kUsed = 512 + 8 * 64 + 8;
    unsigned ephemeralHigh = 60999, ephemeralLow = 32768;
    if (FILE* f = std::fopen("/proc/sys/net/ipv4/ip_local_port_range", "r")) {
        if (std::fscanf(f, "%u %u", &ephemeralLow, &ephemeralHigh) != 2) ephemeralHigh = 60999;
        std::fclose(f);
    }
    std::vector<uint16_t> blocks;
    for (unsigned base = ephemeralHigh + 1; base + kUsed <= 65535; base += kBlock) blocks.push_back(uint16_t(base));
    if (blocks.empty())  // no room above them: between the pool and the client's ranges
        for (unsigned base = 13000; base + kUsed <= 20400; base += kBlock) blocks.push_back(uint16_t(base));
    return blocks;
}

// A free block for a rig, its first port held by the lock over TCP; while every block is held
// by rigs of other tests it waits for one (up to two minutes).
inline uint16_t FreeGridPortBase(TGridPortLock* lock) {
    const std::vector<uint16_t> blocks = GridPortBlocks();
    std::mt19937 rng(std::random_device{}());
    for (int attempt = 0; attempt < 1200 && !blocks.empty(); attempt++) {
        const uint16_t base = blocks[rng() % blocks.size()];
        if (!lock->Take(base)) {
            if (attempt % int(blocks.size()) == int(blocks.size()) - 1) ::usleep(100 * 1000);
            continue;
        }
        bool free = true;
        for (int w = 4; w <= 67 && free; w++)
            for (int k = 0; k < 4 && free; k++) free = ProbeUdpPort((uint16_t)(PaneVideoPort(base, w) + k)) == 1;
        for (int w = 4; w <= 67 && free; w++)
            for (int k = 0; k < 8 && free; k++) free = ProbeUdpPort((uint16_t)(LocalRecordPort(base, w) + k)) == 1;
        if (free) return base;
        ::close(lock->fd);
        lock->fd = -1;
    }
    return 0;
}

struct GridSimRig {
    TGridPortLock lock;
    GridSimEnv env;
    FakeBodyOwner owner;
    HWND host = nullptr;
    std::vector<std::unique_ptr<CMonitorWndPanePlay>> plays;
    IPanePlayWnd* playPtrs[64] = {};
    TPaneBrowseInfo infos[64];
    std::unique_ptr<CMonitorBodyUI> body;

    GridSimRig(IVideoDisp* video, int width, int height) {
        env.video = video;
        env.base = FreeGridPortBase(&lock);
        env.chnAudio = 0;
        owner.env = &env;
        host = win32test::MakeWindow(nullptr, WS_POPUP | WS_VISIBLE, nullptr, 0, 0, width, height);
        for (int i = 0; i < 64; i++) {
            HWND h = win32test::MakeWindow(nullptr, WS_CHILD, host, 0, 0, 64, 48);
            plays.push_back(std::make_unique<CMonitorWndPanePlay>(i, h));
            playPtrs[i] = plays.back().get();
        }
        body = std::make_unique<CMonitorBodyUI>(&owner, &env);
        body->AttachRange(0, 63, playPtrs, infos);
        body->SetPos(RECT{0, 0, width, height});
    }
    ~GridSimRig() {
        for (int i = 0; i < 64; i++) body->Pane(i)->StopLocalRec();
        body->StopAllBrowse(false, false);
        body.reset();
        // The client releases the recorder library when it shuts down; so does the rig.
        RPRelease();
        for (auto& p : plays) {
            HWND h = p->Hwnd();
            p.reset();
            DestroyWindow(h);
        }
        DestroyWindow(host);
    }
    // Browses channel 0 of device 1 into panes first..last and binds each to the stream
    // the simulator started for it; false when a pane did not get there.
    bool PlayPanes(uint16_t ins, int first, int last) {
        const size_t before = env.starts.size();
        const size_t want = nvrsim::CSimLiveMedia::Instance().Streams() + (size_t)(last - first + 1);
        for (int i = first; i <= last; i++)
            if (uint16_t rc = body->Pane(i)->BrowseEncoder(ins, 1, 0, true, false, false, false, false)) {
                ADD_FAILURE() << "pane " << i << " browse " << rc;
                return false;
            }
        if (!WaitSimStreams(want)) {
            ADD_FAILURE() << "the simulator streams to " << nvrsim::CSimLiveMedia::Instance().Streams() << " of "
                          << want << " views";
            return false;
        }
        for (size_t k = before; k < env.starts.size(); k++) {
            TBrowseParam reply = env.starts[k];
            const int pane = reply.tDst.ChnIdx - 4;
            if (pane < first || pane > last || body->Pane(pane)->OnBeginViewNty((uint32_t)ins << 16, &reply) != 0) {
                ADD_FAILURE() << "reply for pane " << pane;
                return false;
            }
        }
        for (int i = first; i <= last; i++)
            if (infos[i].nState != PANE_VIEWING) {
                ADD_FAILURE() << "pane " << i << " not viewing, result " << infos[i].wResult;
                return false;
            }
        return true;
    }
    uint32_t Frames(int i) const {
        TDecoderStatis st{};
        return plays[i]->GetStatis(&st) ? st.m_dwVideoRecvFrame : 0;
    }
    // Waits until every pane first..last received at least `n` frames more than `since`.
    bool WaitFrames(int first, int last, const std::vector<uint32_t>& since, uint32_t n, int ms) {
        for (int t = 0; t < ms / 50; t++) {
            bool all = true;
            for (int i = first; i <= last && all; i++) all = Frames(i) >= since[i] + n;
            if (all) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        std::string lag;
        for (int i = first; i <= last; i++)
            if (Frames(i) < since[i] + n)
                lag += " " + std::to_string(i) + ":" + std::to_string(Frames(i)) + "/" + std::to_string(since[i]);
        ADD_FAILURE() << "panes short of frames:" << lag;
        return false;
    }
    std::vector<uint32_t> AllFrames() const {
        std::vector<uint32_t> v(64);
        for (int i = 0; i < 64; i++) v[i] = Frames(i);
        return v;
    }
};
