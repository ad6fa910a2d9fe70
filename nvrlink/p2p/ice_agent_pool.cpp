// The ICE agent pool over libnice. Agents are made and released inside the GLib main loop
// ("gMainthread"), where their signals and received data arrive too, so no signal runs
// for an agent that is being released. Received bytes wait in the slot's receive buffer
// until the channel reads them: data that arrives before the negotiation is complete is
// kept, never overwritten.
#include "nvrlink/p2p/ice_agent_pool.h"

#include <arpa/inet.h>
#include <nice/agent.h>

#include <atomic>
#include <condition_variable>
#include <cstdarg>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>

#include "nvrlink/p2p/p2p_log.h"

namespace {

// A reliable agent's bytes are a stream the channel must read whole; a datagram agent's
// buffer drops what does not fit.
constexpr size_t kReliableBufferCap = 16u << 20;
constexpr size_t kDatagramBufferCap = 1u << 20;

// libnice can emit signals inside the calls made under the slot lock, so the signal and
// receive handlers touch only the atomics and the receive buffer (with its own lock).
struct TIceAgent {
    std::mutex lock;
    std::mutex bufLock;
    std::string recvBuf;
    int reliable = 0;
    TIceServerInfo server{};
    std::atomic<NiceAgent*> agent{nullptr};
    std::atomic<int> index{-1};
    int logSwitch = 1;
    std::atomic<int> componentState{0};
    std::atomic<int> writable{0};
    guint streamId = 0;
    int controlling = 0;
    gulong writableHandler = 0;
};

struct TIcePool {
    std::mutex lock;
    TIceAgent slots[ICE_MAX_AGENTS];
    std::atomic<GMainLoop*> loop{nullptr};
    std::atomic<GMainContext*> context{nullptr};
    TIceServerInfo server{};
    std::atomic<TIceEventHook> hook{nullptr};
    std::atomic<bool> stop{false};
    GThread* mainThread = nullptr;
    std::string localAddress;
};

// Never destroyed: the GLib threads may still run while the process exits.
TIcePool& g_pool = *new TIcePool();

void AgentLog(int handle, int level, const char* format, ...) __attribute__((format(printf, 3, 4)));
void AgentLog(int handle, int level, const char* format, ...) {
    if (level < 1) return;
    char text[2048];
    va_list ap;
    va_start(ap, format);
    vsnprintf(text, sizeof(text), format, ap);
    va_end(ap);
    OspPrintf(1, 0, "%s [IceAgent][%d]%s\n", P2PLogStamp().c_str(), handle, text);
}

bool ValidHandle(int h) { return h >= 0 && h < ICE_MAX_AGENTS; }

// Runs fn in the main loop's thread and waits for it.
void RunInMainLoop(const std::function<void()>& fn) {
    GMainContext* ctx = g_pool.context.load();
    if (!ctx || g_main_context_is_owner(ctx)) {
        fn();
        return;
    }
    struct TCall {
        const std::function<void()>* fn;
        std::mutex m;
        std::condition_variable cv;
        bool done = false;
    } call;
    call.fn = &fn;
    g_main_context_invoke(
        ctx,
        [](gpointer p) -> gboolean {
            auto* c = static_cast<TCall*>(p);
            (*c->fn)();
            std::lock_guard<std::mutex> g(c->m);
            c->done = true;
            c->cv.notify_all();
            return G_SOURCE_REMOVE;
        },
        &call);
    std::unique_lock<std::mutex> g(call.m);
    call.cv.wait(g, [&] { return call.done; });
}

// The slot whose agent is `agent`, or -1.
int SlotOf(NiceAgent* agent) {
    for (int i = 0; i < ICE_MAX_AGENTS; i++) {
        TIceAgent& s = g_pool.slots[i];
        if (s.agent.load() == agent && s.index.load() == i) return i;
    }
    return -1;
}

void Hook(int type, int handle) {
    if (TIceEventHook h = g_pool.hook.load()) h(type, 0, handle);
}

void OnGatheringDone(NiceAgent* agent, guint, gpointer) {
    int h = SlotOf(agent);
    if (h < 0) return;
    printf("recv signal candidate-gathering-done\n");
    Hook(3, h);
}

void OnStateChanged(NiceAgent* agent, guint, guint, guint state, gpointer) {
    int h = SlotOf(agent);
    if (h < 0) return;
    g_pool.slots[h].componentState = (int)state;
    static const int kType[] = {2, 0, -1, 1, 4, 5};
    if (state < sizeof(kType) / sizeof(kType[0]) && kType[state] >= 0) Hook(kType[state], h);
}

void OnSelectedPair(NiceAgent* agent, guint, guint, gchar*, gchar*, gpointer) {
    int h = SlotOf(agent);
    if (h >= 0) Hook(6, h);
}

void OnWritable(NiceAgent* agent, guint, guint, gpointer) {
    int h = SlotOf(agent);
    P2PPoolLog(1, "cb_reliable_transport_writable:nHandle=%d ptNice=%p\n", h, (void*)agent);
    if (h < 0) return;
    g_pool.slots[h].writable = 1;
    Hook(7, h);
}

void OnRecv(NiceAgent* agent, guint, guint, guint len, gchar* buf, gpointer data) {
    int h = (int)(intptr_t)data;
    if (!ValidHandle(h)) return;
    TIceAgent& s = g_pool.slots[h];
    if (s.agent.load() != agent) return;
    std::lock_guard<std::mutex> g(s.bufLock);
    size_t cap = s.reliable ? kReliableBufferCap : kDatagramBufferCap;
    if (s.recvBuf.size() + len > cap) {
        AgentLog(h, 3, "receive buffer full, %u bytes dropped", len);
        return;
    }
    s.recvBuf.append(buf, len);
}

void* MainThread(void*) {
    GMainContext* ctx = g_main_context_new();
    GMainLoop* loop = g_main_loop_new(ctx, FALSE);
    g_main_context_push_thread_default(ctx);
    g_pool.loop = loop;
    g_pool.context = ctx;
    g_main_loop_run(loop);
    g_main_context_pop_thread_default(ctx);
    return nullptr;
}

bool ServerInfoComplete(const TIceServerInfo& i) {
    return i.dwStunIp && i.dwTurnIp && i.wStunPort && i.wTurnPort && i.achTurnUser[0] && i.achTurnPassword[0];
}

std::string Dotted(uint32_t ip) {
    char buf[INET_ADDRSTRLEN];
    in_addr a{};
    a.s_addr = ip;
    inet_ntop(AF_INET, &a, buf, sizeof(buf));
    return buf;
}

// Makes the agent of slot h (in the main loop's thread).
bool CreateAgent(int h, const TIceServerInfo& info, const std::string& localAddress) {
    TIceAgent& s = g_pool.slots[h];
    if (!ServerInfoComplete(info)) {
        AgentLog(h, 3, "Invalid ice server info.");
        return false;
    }
    GMainContext* ctx = g_pool.context.load();
    NiceAgent* agent = s.reliable ? nice_agent_new_reliable(ctx, NICE_COMPATIBILITY_RFC5245)
                                  : nice_agent_new(ctx, NICE_COMPATIBILITY_RFC5245);
    if (!agent) {
        AgentLog(h, 3, "nice_agent_new()=NULL.");
        return false;
    }
    guint stream = nice_agent_add_stream(agent, 1);
    if (stream == 0) {
        AgentLog(h, 3, "Failed to add stream");
        g_object_unref(agent);
        return false;
    }
    nice_agent_set_stream_name(agent, stream, "application");
    std::string stun = Dotted(info.dwStunIp);
    g_object_set(G_OBJECT(agent), "stun-server", stun.c_str(), "stun-server-port", (guint)info.wStunPort,
                 "controlling-mode", s.controlling ? TRUE : FALSE, "ice-tcp", FALSE, "upnp", FALSE, NULL);
    std::string turn = Dotted(info.dwTurnIp);
    nice_agent_set_relay_info(agent, stream, 1, turn.c_str(), info.wTurnPort, info.achTurnUser, info.achTurnPassword,
                              NICE_RELAY_TYPE_TURN_UDP);
    if (!localAddress.empty()) {
        NiceAddress addr;
        nice_address_init(&addr);
        if (nice_address_set_from_string(&addr, localAddress.c_str())) nice_agent_add_local_address(agent, &addr);
    }
    g_signal_connect(G_OBJECT(agent), "candidate-gathering-done", G_CALLBACK(OnGatheringDone), nullptr);
    g_signal_connect(G_OBJECT(agent), "component-state-changed", G_CALLBACK(OnStateChanged), nullptr);
    g_signal_connect(G_OBJECT(agent), "new-selected-pair", G_CALLBACK(OnSelectedPair), nullptr);
    gulong writable = 0;
    if (s.reliable) {
        writable = g_signal_connect(G_OBJECT(agent), "reliable-transport-writable", G_CALLBACK(OnWritable), nullptr);
        AgentLog(h, 1, "connect reliable-transport-writable,handerId=%lu\n", writable);
    }
    nice_agent_attach_recv(agent, stream, 1, g_pool.context.load(), &OnRecv, (gpointer)(intptr_t)h);
    std::lock_guard<std::mutex> g(s.lock);
    s.server = info;
    s.streamId = stream;
    s.writable = 0;
    s.writableHandler = writable;
    {
        std::lock_guard<std::mutex> b(s.bufLock);
        s.recvBuf.clear();
    }
    s.agent = agent;
    return true;
}

// Frees slot h: the agent is released in the main loop's thread.
void FreeSlot(int h) {
    TIceAgent& s = g_pool.slots[h];
    NiceAgent* agent = nullptr;
    guint stream = 0;
    {
        std::lock_guard<std::mutex> g(s.lock);
        agent = s.agent.exchange(nullptr);
        stream = s.streamId;
        std::lock_guard<std::mutex> b(s.bufLock);
        s.recvBuf.clear();
        s.reliable = 0;
        s.server = TIceServerInfo{};
        s.index = -1;
        s.controlling = 0;
        s.writable = 0;
        s.writableHandler = 0;
        s.componentState = 0;
        s.streamId = 0;
    }
    if (!agent) return;
    RunInMainLoop([agent, stream] {
        g_signal_handlers_disconnect_matched(G_OBJECT(agent), G_SIGNAL_MATCH_DATA, 0, 0, nullptr, nullptr, nullptr);
        nice_agent_attach_recv(agent, stream, 1, g_pool.context.load(), nullptr, nullptr);
        nice_agent_remove_stream(agent, stream);
        g_object_unref(agent);
    });
}

// The agent and stream of a valid slot in use, under its lock.
template <class F>
int WithSlot(int h, F fn, int invalid = -1) {
    if (!ValidHandle(h)) return invalid;
    TIceAgent& s = g_pool.slots[h];
    std::lock_guard<std::mutex> g(s.lock);
    if (s.index != h || !s.agent) return invalid;
    return fn(s);
}

}  // namespace

void IceSetLocalAddress(const char* address) {
    std::lock_guard<std::mutex> g(g_pool.lock);
    g_pool.localAddress = address ? address : "";
}

int IceAgentPoolInit(TIceEventHook hook) {
    {
        std::lock_guard<std::mutex> g(g_pool.lock);
        for (int i = 0; i < ICE_MAX_AGENTS; i++) {
            std::lock_guard<std::mutex> s(g_pool.slots[i].lock);
            if (!g_pool.slots[i].agent) g_pool.slots[i].index = -1;
        }
    }
    g_pool.hook = hook;
    g_pool.stop = false;
    if (!g_pool.mainThread) {
        g_pool.mainThread = g_thread_new("gMainthread", &MainThread, nullptr);
        // Channels are made right after the start: give the loop a moment to make its context.
        for (int i = 0; i < 200 && !g_pool.context.load(); i++) g_usleep(5000);
    }
    printf("m_nMaxAgents : %d, m_vNiceAgents : %d, m_VectorChnHdl : %d\n", ICE_MAX_AGENTS, ICE_MAX_AGENTS,
           ICE_MAX_AGENTS);
    return 0;
}

int IceAgentPoolStop() {
    g_pool.stop = true;
    for (int i = 0; i < ICE_MAX_AGENTS; i++) {
        bool used;
        {
            std::lock_guard<std::mutex> s(g_pool.slots[i].lock);
            used = g_pool.slots[i].agent != nullptr;
        }
        if (used) FreeSlot(i);
    }
    GMainLoop* loop = g_pool.loop.exchange(nullptr);
    if (loop) {
        g_main_loop_quit(loop);
        g_thread_join(g_pool.mainThread);
        g_pool.mainThread = nullptr;
        GMainContext* ctx = g_pool.context.exchange(nullptr);
        g_main_loop_unref(loop);
        if (ctx) g_main_context_unref(ctx);
    }
    return 0;
}

int IceSetServerInfo(const TIceServerInfo* info) {
    if (!info) return -1;
    std::lock_guard<std::mutex> g(g_pool.lock);
    g_pool.server = *info;
    g_pool.server.achTurnUser[31] = 0;
    g_pool.server.achTurnPassword[31] = 0;
    printf("ip:%x :%u 0x%x:%u %s-%s\n", info->dwStunIp, info->wStunPort, info->dwTurnIp, info->wTurnPort,
           g_pool.server.achTurnUser, "******");
    return 0;
}

int IceCreateChannel(int controlling, int reliable) {
    if (!g_pool.context.load()) return -1;
    int h = -1;
    TIceServerInfo info;
    std::string localAddress;
    {
        std::lock_guard<std::mutex> g(g_pool.lock);
        for (int i = 0; i < ICE_MAX_AGENTS && h < 0; i++) {
            TIceAgent& s = g_pool.slots[i];
            std::lock_guard<std::mutex> sg(s.lock);
            if (s.index == -1 && !s.agent) {
                s.index = i;
                s.controlling = controlling;
                s.reliable = reliable;
                h = i;
            }
        }
        info = g_pool.server;
        localAddress = g_pool.localAddress;
    }
    if (h < 0) return -1;
    bool ok = false;
    RunInMainLoop([&] { ok = CreateAgent(h, info, localAddress); });
    if (!ok) {
        printf("create niceagent failed\n");
        std::lock_guard<std::mutex> sg(g_pool.slots[h].lock);
        g_pool.slots[h].index = -1;
        return -1;
    }
    return h;
}

int IceStartGather(int h) {
    return WithSlot(h, [h](TIceAgent& s) {
        gboolean ok = nice_agent_gather_candidates(s.agent, s.streamId);
        AgentLog(h, 1, "GatherCandidates,bRet=%d", ok ? 1 : 0);
        return ok ? 0 : -1;
    });
}

int IceSetRemoteCandidate(int h, const char* sdp) {
    if (!ValidHandle(h)) {
        P2PPoolLog(3, "IceSetRemoteCandidate nHandle=%d Max=%d\n", h, ICE_MAX_AGENTS);
        return -1;
    }
    if (!sdp) {
        AgentLog(h, 3, "data is null, set remote candidate failed");
        return -1;
    }
    int r = WithSlot(
        h,
        [&](TIceAgent& s) {
            int n = nice_agent_parse_remote_sdp(s.agent, sdp);
            AgentLog(h, 3, n > 0 ? "success to parse remote data" : "failed to parse remote data");
            return n > 0 ? 0 : -1;
        },
        -2);
    if (r == -2) {
        P2PPoolLog(3, "IceSetRemoteCandidate nHandle=%d ptNiceAgent==NULL\n", h);
        return -1;
    }
    return r;
}

int IceGetLocalSdp(int h, char sdp[1024]) {
    constexpr int kNoAgent = -2;  // told apart from a failed generation, then reported as -1
    int r = WithSlot(
        h,
        [&](TIceAgent& s) {
            gchar* text = nice_agent_generate_local_sdp(s.agent);
            if (!text) {
                AgentLog(h, 3, "generate_local_sdp=NULL");
                return -1;
            }
            strncpy(sdp, text, 1023);
            sdp[1023] = 0;
            g_free(text);
            return 0;
        },
        kNoAgent);
    if (r != kNoAgent) return r;
    AgentLog(h, 3, "niceagent is null, get local candidate failed");
    return -1;
}

namespace {
bool SelectedPair(TIceAgent& s, NiceCandidate** local, NiceCandidate** remote) {
    return nice_agent_get_selected_pair(s.agent, s.streamId, 1, local, remote) && *local && *remote;
}
}  // namespace

int IceGetSelectedPair(int h, char* buf, int len) {
    if (!buf || len <= 0) return -1;
    return WithSlot(h, [&](TIceAgent& s) {
        NiceCandidate *l = nullptr, *r = nullptr;
        if (!SelectedPair(s, &l, &r)) return -1;
        char la[NICE_ADDRESS_STRING_LEN], ra[NICE_ADDRESS_STRING_LEN];
        nice_address_to_string(&l->addr, la);
        nice_address_to_string(&r->addr, ra);
        snprintf(buf, (size_t)len, "%s-%d->%s-%d", la, nice_address_get_port(&l->addr), ra,
                 nice_address_get_port(&r->addr));
        return 0;
    });
}

int IceIsRelayed(int h) {
    // The candidates' types tell a relayed pair; the TURN server's address alone cannot when
    // it shares an address with a host candidate.
    return WithSlot(
        h,
        [&](TIceAgent& s) {
            NiceCandidate *l = nullptr, *r = nullptr;
            if (!SelectedPair(s, &l, &r)) return 0;
            return (l->type == NICE_CANDIDATE_TYPE_RELAYED || r->type == NICE_CANDIDATE_TYPE_RELAYED) ? 1 : 0;
        },
        0);
}

int IceSend(int h, const void* data, int len) {
    if (!data || len <= 0) {
        AgentLog(h, 3, "data is empty, send failed");
        return -1;
    }
    return WithSlot(h, [&](TIceAgent& s) {
        return nice_agent_send(s.agent, s.streamId, 1, (guint)len, static_cast<const gchar*>(data));
    });
}

int IceRecv(int h, void* buf, int len) {
    if (len <= 0 || !buf) {
        AgentLog(h, 3, "nLen is error, recv failed");
        return -1;
    }
    return WithSlot(h, [&](TIceAgent& s) {
        std::lock_guard<std::mutex> b(s.bufLock);
        int n = (int)std::min<size_t>((size_t)len, s.recvBuf.size());
        if (n > 0) {
            memcpy(buf, s.recvBuf.data(), (size_t)n);
            s.recvBuf.erase(0, (size_t)n);
        }
        return n;
    });
}

int IsReadable(int h, int* error) {
    if (error) *error = 0;
    return WithSlot(
        h,
        [&](TIceAgent& s) {
            std::lock_guard<std::mutex> b(s.bufLock);
            return s.recvBuf.empty() ? 0 : 1;
        },
        0);
}

int IceIsWritable(int h, int* error) {
    if (error) *error = 0;
    return WithSlot(
        h,
        [&](TIceAgent& s) {
            if (s.componentState == NICE_COMPONENT_STATE_FAILED) {
                if (error) *error = 1;
                return 0;
            }
            if (s.reliable) return s.writable ? 1 : 0;
            return (s.componentState == NICE_COMPONENT_STATE_READY ||
                    s.componentState == NICE_COMPONENT_STATE_CONNECTED)
                       ? 1
                       : 0;
        },
        0);
}

int IceIsComplete(int h) {
    if (!ValidHandle(h)) return 1;
    TIceAgent& s = g_pool.slots[h];
    std::lock_guard<std::mutex> g(s.lock);
    if (s.index != h || !s.agent) return 1;
    bool complete = s.reliable ? (s.componentState == NICE_COMPONENT_STATE_FAILED || s.writable)
                               : (s.componentState == NICE_COMPONENT_STATE_READY ||
                                  s.componentState == NICE_COMPONENT_STATE_FAILED);
    if (!complete) return 0;
    AgentLog(h, 2, "Chn[%d]COMPLETE:state=%d writable=%d", h, s.componentState.load(), s.writable.load());
    return 1;
}

int IceDestroyChannel(int h) {
    int ok = WithSlot(h, [](TIceAgent&) { return 0; });
    if (ok != 0) return -1;
    FreeSlot(h);
    return 0;
}
