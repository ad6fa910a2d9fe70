// The channel API: create, connect, bind, listen, accept, receive, send and destroy.
#include <cstring>

#include "nvrlink/p2p/p2p_channel.h"
#include "nvrlink/p2p/p2p_log.h"
#include "nvrlink/p2p/p2p_text.h"

namespace {

// Gives callers blocking and polling calls over the channel pool. An outgoing call goes from
// create to connect, which prepares the call and sleeps until the channel's events settle it.
// Incoming calls are queued by QueueIncomingCall on the binding of their service; listen takes
// them off, answers on a free channel and leaves the connected number for accept. The bindings are
// shared between threads: m_tBindLock guards the list and is taken before a binding's queueLock.
// No thread may wait for a negotiation while holding a channel's m_tLock, since the events that
// finish it need that lock.
uint32_t WaitMs() { return P2PSettings().dwConnectWaitMs; }

// The caller must hold m_tBindLock, as the list is walked without taking it.
TP2PServiceBind* BindingOf(int listenChannel) {
    for (TP2PServiceBind* b : P2PPool().m_lBindings)
        if (b->listenChannel == listenChannel) return b;
    return nullptr;
}

// Takes the oldest queued request of a binding, waiting for one.
bool ConnectQueuePop(TP2PServiceBind* b, TP2PConnectReq* out, size_t* left) {
    // Waits before taking queueLock; sleeping with the lock held would keep QueueIncomingCall from
    // ever adding the request being waited for.
    OspSemTake(b->requestSem);
    std::lock_guard<std::mutex> g(b->queueLock);
    if (b->requests.empty()) return false;
    *out = b->requests.front();
    b->requests.pop_front();
    *left = b->requests.size();
    return true;
}

// The channel of a connected call, or null.
CIceChannelInfo* ConnectedChannel(int channel) {
    CIceChannelInfo* c = P2PChannel(channel);
    return c && c->CurState() == CHN_CONNECTED ? c : nullptr;
}

}  // namespace

// The channel's own lock is not taken here: the agents' events take the instance-table
// lock while a channel's lock is held, and its reliable value and role are atomics.
int TakeFreeChannel(int reliable, int role) {
    CP2PChannelPool& pool = P2PPool();
    std::lock_guard<std::mutex> g(pool.m_tInstanceLock);
    for (int i = 0; i < P2P_MAX_CHANNELS; i++) {
        CIceChannelInfo* c = pool.m_aInstance[i];
        // Test and change of state happen under one hold of the table lock, so two callers cannot
        // take the same channel. The lowest free number wins.
        if (c && c->CurState() == CHN_FREE) {
            c->m_nReliable = reliable;
            c->m_nRole = role;
            c->SetState(CHN_CREATED);
            return i;
        }
    }
    return -1;
}

int P2PChannelCreate(int reliable) {
    CP2PChannelPool& pool = P2PPool();
    // Gives a starting module up to 11 delays of 1000 before giving up; the flag is set once all
    // 256 instances have registered.
    for (int i = 0; i < 11 && !pool.m_dwInited; i++) OspTaskDelay(1000);
    if (!pool.m_dwInited) return P2P_ERR_NOT_STARTED;
    // Role 1 marks the calling side; the listener takes the opposite of the role it is sent.
    int channel = TakeFreeChannel(reliable, 1);
    if (channel < 0) {
        P2PPoolLog(1, "Create P2PChannel failed");
        return -1;
    }
    P2PPoolLog(1, "Create P2PChannel successed , channel is [%d]", channel);
    return channel;
}

// Needs a channel in CHN_CREATED and blocks until the call is connected, has failed or the
// configured wait is over. Only CHN_CONNECTED gives 0.
int P2PChannelConnect(int channel, const TP2PConnectDesc* desc) {
    if (!desc) return P2P_ERR_BAD_ARG;
    CP2PChannelPool& pool = P2PPool();
    // The server list is fetched by the first call that needs it; a failed fetch leaves the flag
    // at 0, so the next connect tries again.
    if (!pool.m_dwIceFetched) {
        if (!P2PFetchIceServers()) return P2P_ERR_NO_ICE_SERVERS;
        pool.m_dwIceFetched = 1;
    }
    char token[33];
    // The descriptor's arrays may be filled to the last byte without a terminator, so each copy is
    // bounded by the array size.
    std::string password(desc->achPassword, strnlen(desc->achPassword, sizeof(desc->achPassword)));
    Md5Hex(password.c_str(), token);
    std::string remoteId(desc->achRemoteId, strnlen(desc->achRemoteId, sizeof(desc->achRemoteId)));
    CIceChannelInfo* c = P2PChannel(channel);
    if (!c || c->CurState() != CHN_CREATED) return -1;
    if (UserIsOnline(token, remoteId.c_str()) != 1) return -1;
    {
        std::lock_guard<std::recursive_mutex> g(c->m_tLock);
        // Checked again because the online query ran without the lock, and another thread may have
        // started a call on this channel meanwhile.
        if (c->CurState() != CHN_CREATED) return -1;
        c->m_strRemoteId = remoteId;
        c->m_strToken = token;
        c->m_dwServiceIp = desc->dwServiceIp;
        c->m_wServicePort = desc->wServicePort;
        c->m_strDesc = std::string(desc->achDesc, strnlen(desc->achDesc, sizeof(desc->achDesc)));
        P2PPoolLog(1, "[%d]begin connect server", channel);
        if (c->PrepareCall() != 0) {
            P2PPoolLog(1, "[%d]fail to connect server", channel);
            return -1;
        }
    }
    // The lock is released by now: the gathering, answer and connect events all need it to move
    // the call on.
    if (c->m_tWaiter.Wait(WaitMs()) != 0) {
        // With the lock held no event can change the state between the check for a late success
        // and the reset.
        std::lock_guard<std::recursive_mutex> g(c->m_tLock);
        // A late success still counts.
        if (c->CurState() == CHN_CONNECTED) return 0;
        c->SetState(CHN_CREATED);
        P2PPoolLog(1, "[%d]timeout when connect to server", channel);
        return -1;
    }
    // A wake only says that the negotiation ended; the state tells how.
    if (c->CurState() == CHN_CONNECTED) return 0;
    P2PPoolLog(1, "[%d]fail to connect server", channel);
    return -1;
}

// One address and port can have one binding, and one channel can serve one binding; a clash on
// either is refused. The list owns the new entry until P2PChannelDestroy removes it.
int P2PChannelBind(int channel, uint32_t ip, uint16_t port, const char* desc) {
    CP2PChannelPool& pool = P2PPool();
    if (!P2PChannel(channel)) return -1;
    std::lock_guard<std::mutex> g(pool.m_tBindLock);
    for (TP2PServiceBind* b : pool.m_lBindings) {
        if ((b->ip == ip && b->port == port) || b->listenChannel == channel) {
            P2PPoolLog(1, "server already bind");
            P2PPoolLog(1, "bind new server failed");
            return -1;
        }
    }
    auto* b = new TP2PServiceBind();
    b->ip = ip;
    b->port = port;
    b->desc = desc ? desc : "";
    b->listenChannel = channel;
    // Starts at 0 for an empty queue, with a maximum of 64 that matches the binding's default
    // capacity, so each queued request has its own count.
    if (!OspSemCCreate(&b->requestSem, 0, 64)) {
        delete b;
        return -1;
    }
    pool.m_lBindings.push_back(b);
    P2PPoolLog(1, "Bind new server successed:0x%x:%u ,desc:%s", ip, port, desc ? desc : "null");
    return 0;
}

// With account "cam", "cam.x7" passes, "camera.1" fails because its fourth character is not a dot,
// and "cam." fails because nothing follows the dot. An empty account matches nobody.
bool PeerBelongsToAccount(const std::string& peer, const std::string& account) {
    // The access service names the temporary users of an account "<account>.<suffix>".
    return !account.empty() && peer.size() > account.size() + 1 && peer.compare(0, account.size(), account) == 0 &&
           peer[account.size()] == '.';
}

bool QueueIncomingCall(uint32_t ip, uint16_t port, const TP2PConnectReq& req) {
    CP2PChannelPool& pool = P2PPool();
    std::string account = SignalUser();
    // Calls are refused before any binding is looked at; while no account name is known, this
    // refuses all of them.
    if (!PeerBelongsToAccount(req.peer.achName, account)) {
        P2PPoolLog(2, "call from %s refused: not a user of account %s", req.peer.achName, account.c_str());
        return false;
    }
    std::lock_guard<std::mutex> g(pool.m_tBindLock);
    for (TP2PServiceBind* b : pool.m_lBindings) {
        if (b->ip != ip || b->port != port) continue;
        {
            std::lock_guard<std::mutex> q(b->queueLock);
            // A full queue turns the new call away and keeps the older ones.
            if ((int)b->requests.size() >= b->capacity) return false;
            b->requests.push_back(req);
        }
        // Given after queueLock is released, so the woken listener can take it at once, but still
        // under m_tBindLock, so P2PChannelDestroy cannot delete the semaphore in between.
        OspSemGive(b->requestSem);
        return true;
    }
    return false;
}

// Blocks until one incoming call is connected, then returns 0 with its channel number waiting for
// P2PChannelAccept. A call that fails to negotiate is dropped and the next one is taken, so one
// run may go through several requests.
int P2PChannelListen(int channel) {
    CP2PChannelPool& pool = P2PPool();
    TP2PServiceBind* b;
    {
        std::lock_guard<std::mutex> g(pool.m_tBindLock);
        b = BindingOf(channel);
    }
    if (!b) return -1;
    for (;;) {
        TP2PConnectReq req;
        size_t left = 0;
        if (!ConnectQueuePop(b, &req, &left)) {
            P2PPoolLog(2, "WARNNING:ConnectQueuePop FAILED");
            continue;
        }
        P2PPoolLog(1, "listen to the connection request[%s-%s], left %d reqs.", req.peer.achName, req.peer.achSession,
                   (int)left);
        if (!req.valid) {
            P2PPoolLog(1, "CANCEL this request:%s-%s", req.peer.achName, req.peer.achSession);
            continue;
        }
        // The answering agent needs the STUN/TURN servers as much as the caller's.
        if (!pool.m_dwIceFetched && P2PFetchIceServers()) pool.m_dwIceFetched = 1;
        // Reliability follows the caller and the role is its opposite: 1 is answered with 0, and 0
        // with 1.
        int n = TakeFreeChannel(req.reliable, req.role == 0 ? 1 : 0);
        CIceChannelInfo* c = n >= 0 ? P2PChannel(n) : nullptr;
        if (!c) {
            P2PPoolLog(1, "Listen internal error m_aInstance[%d]=NULL", n);
            return -1;
        }
        int prepared;
        {
            // All call data is stored under the lock before gathering can finish, because the
            // handler for that event sends the answer and at once negotiates with the stored SDP.
            std::lock_guard<std::recursive_mutex> g(c->m_tLock);
            c->m_strRemoteId = req.peer.achName;
            c->SetRemoteSdp(req.remoteSdp.c_str());
            c->m_wServicePort = b->port;
            c->m_dwServiceIp = b->ip;
            prepared = c->PrepareAnswer(req.peer);
        }
        // If preparation failed no event would come, so the wait is skipped; the 0 makes the log
        // below speak of a failure and not of a time-out.
        int woken = prepared == 0 ? c->m_tWaiter.Wait(WaitMs()) : 0;
        // The state decides, not the wait's result, so a call that connects just after the
        // time-out is still accepted.
        if (c->CurState() == CHN_CONNECTED) {
            std::lock_guard<std::mutex> q(b->queueLock);
            b->accepted.push_back(n);
            return 0;
        }
        // Also releases whatever a failed PrepareAnswer left behind, and sends the channel through
        // closing back to the free ones.
        c->DestoryChannel();
        if (woken != 0)
            P2PPoolLog(1, "Listen channel %d  negotiate timeout(%d s)", n, (int)(WaitMs() / 1000));
        else
            P2PPoolLog(1, "Listen channel %d fail to negotiate", n);
    }
}

// Does not wait: -1 means either no binding or no connected call yet. The returned channel now
// belongs to the caller, who ends it with P2PChannelDestroy.
int P2PChannelAccept(int channel) {
    CP2PChannelPool& pool = P2PPool();
    std::lock_guard<std::mutex> g(pool.m_tBindLock);
    TP2PServiceBind* b = BindingOf(channel);
    if (!b) return -1;
    std::lock_guard<std::mutex> q(b->queueLock);
    if (b->accepted.empty()) return -1;
    int n = b->accepted.front();
    b->accepted.pop_front();
    P2PPoolLog(1, "accept connect request");
    return n;
}

int P2PChannelRecv(int channel, void* buf, int len) {
    CIceChannelInfo* c = ConnectedChannel(channel);
    if (!c) return -1;
    // Copied once, so the check and the call use the same value even if DestoryChannel sets the
    // member to -1 in between.
    int h = c->m_nIceHandle;
    if (h < 0) return -1;
    int n = IceRecv(h, buf, len);
    // An error from the agent and "nothing to read" both become 0; -1 is kept for a channel that
    // is not connected.
    return n > 0 ? n : 0;
}

int P2PChannelSend(int channel, const void* data, int len) {
    CIceChannelInfo* c = ConnectedChannel(channel);
    if (!c) return -1;
    int h = c->m_nIceHandle;
    if (h < 0) return -1;
    int n = IceSend(h, data, len);
    // As in receive, 0 covers a failed send too, so the caller has to watch the channel state to
    // notice a lost connection.
    return n > 0 ? n : 0;
}

// Ends the channel's call and, if it was a listening channel, its binding with any requests still
// queued. The number can be handed out again only once the channel has finished closing.
int P2PChannelDestroy(int channel) {
    CIceChannelInfo* c = P2PChannel(channel);
    if (!c) {
        P2PPoolLog(1, "Destory P2PChannel failed");
        return -1;
    }
    c->DestoryChannel();
    CP2PChannelPool& pool = P2PPool();
    {
        std::lock_guard<std::mutex> g(pool.m_tBindLock);
        for (auto it = pool.m_lBindings.begin(); it != pool.m_lBindings.end(); ++it) {
            if ((*it)->listenChannel == channel) {
                // The pointer is saved before the erase, which invalidates the iterator; the loop
                // then stops, as a channel has at most one binding.
                TP2PServiceBind* b = *it;
                pool.m_lBindings.erase(it);
                OspSemDelete(b->requestSem);
                delete b;
                break;
            }
        }
    }
    P2PPoolLog(1, "Destory P2PChannel successed, channel is [%d]", channel);
    return 0;
}

int P2PChannelState(int channel) {
    CIceChannelInfo* c = P2PChannel(channel);
    return c ? (int)c->CurState() : -1;
}

int P2PChannelIsRelayed(int channel) {
    CIceChannelInfo* c = P2PChannel(channel);
    // An unknown channel gives 0, the same as a direct connection.
    return c ? IceIsRelayed(c->m_nIceHandle) : 0;
}
