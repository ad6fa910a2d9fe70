// The channel instance: its events (ICE agent, relay messages, the close timer), the
// call documents it sends and the caller's wait for the negotiation.
#include "nvrlink/p2p/p2p_channel.h"

#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "nvrlink/p2p/p2p_log.h"
#include "nvrlink/p2p/p2p_text.h"

// Carries one call of a channel from its preparation to its close. The channel API starts it with
// PrepareCall or PrepareAnswer under m_tLock; from there messages drive it, handed by
// InstanceEntry to OnIceEvent and OnRelayMessage under the same lock. The current state decides
// what an event means, so a state is set before the work whose events depend on it. The API's
// thread sleeps on m_tWaiter, which is signalled for failure as well as success, so it has to read
// the state after waking. DestoryChannel ends the call and leaves the channel closing until a
// later event frees it.
int TP2POneWaiterEvent::Wait(uint32_t ms) {
    std::unique_lock<std::mutex> g(m_lock);
    // m_nCount is 1 while nobody waits and 0 while a thread does, so a second waiter is turned
    // away at once.
    if (m_nCount <= 0) return -1;
    if (m_bPending) {
        m_bPending = false;
        return 0;
    }
    m_nCount--;
    // The count doubles as the wake condition: Signal raises it from 0 to 1, so a spurious wake
    // finds 0 and goes on waiting.
    bool woken = m_cond.wait_for(g, std::chrono::milliseconds(ms), [&] { return m_nCount > 0; });
    if (!woken) {
        // After a time-out the waiter puts the count back itself; left at 0, it would make every
        // later Wait fail.
        m_nCount++;
        return -1;
    }
    // A second Signal may arrive after the first raised the count but before this thread has the
    // lock again. It belongs to the same wait, so it is not kept for the next one.
    m_bPending = false;
    return 0;
}

void TP2POneWaiterEvent::Signal() {
    std::lock_guard<std::mutex> g(m_lock);
    if (m_nCount <= 0) {
        m_nCount++;
        m_cond.notify_all();
    } else {
        m_bPending = true;
    }
}

// Drops a wake kept from an earlier call. PrepareCall and PrepareAnswer do this before their agent
// starts, or the next Wait would return at once on old news.
void TP2POneWaiterEvent::Reset() {
    std::lock_guard<std::mutex> g(m_lock);
    m_bPending = false;
}

void CIceChannelInfo::ChannelLog(int level, const char* format, ...) {
    if (!m_nLogSwitch || level < 1) return;
    char tag[48];
    snprintf(tag, sizeof(tag), "[IceChannelInfo][%d]", m_nChannel.load());
    va_list ap;
    va_start(ap, format);
    P2PLogTagged(tag, format, ap);
    va_end(ap);
}

void CIceChannelInfo::InstanceEntry(CMessage* msg) {
    u16 event = msg->event;
    // The start event is not logged here because m_nChannel is still -1 until the branch below
    // sets it.
    if (event != EV_CHN_START)
        ChannelLog(1, "Inst : %d, event %d ,IceSession=%d SignalClient=%p ", GetInsID(), event, m_nIceHandle.load(),
                   (void*)m_ptSession.load());
    if (event == EV_CHN_START) {
        // Instance ids start at 1 and channel numbers at 0: instance 1 serves channel 0, instance
        // 256 channel 255.
        m_nChannel = GetInsID() - 1;
        CP2PChannelPool& pool = P2PPool();
        {
            std::lock_guard<std::mutex> g(pool.m_tInstanceLock);
            if (!pool.m_aInstance[m_nChannel]) pool.m_aInstance[m_nChannel] = this;
        }
        // Each instance checks the whole table after entering itself, so the last one to start
        // finds it full. P2PChannelCreate hands out nothing until m_dwInited is set, and the
        // exchange keeps the message to one even if two tasks see the full table.
        bool all = true;
        for (int i = 0; i < P2P_MAX_CHANNELS && all; i++) {
            std::lock_guard<std::mutex> g(pool.m_tInstanceLock);
            all = pool.m_aInstance[i] != nullptr;
        }
        if (all && !pool.m_dwInited.exchange(1)) ChannelLog(1, "Init p2p channel successed");
    } else if (event >= EV_ICE_GATHERING && event <= EV_ICE_WRITABLE) {
        std::lock_guard<std::recursive_mutex> g(m_tLock);
        OnIceEvent(event);
    } else if (event == EV_RELAY_MESSAGE) {
        std::lock_guard<std::recursive_mutex> g(m_tLock);
        OnRelayMessage(msg);
    }
}

// Starts the calling side; the caller holds m_tLock. The state is set first because the end of
// gathering sends an offer only in CHN_CALLING. A failure undoes nothing here: the session and
// agent stay in the members until DestoryChannel releases them.
int CIceChannelInfo::PrepareCall() {
    SetState(CHN_CALLING);
    m_tWaiter.Reset();
    m_nIceHandle = IceCreateChannel(m_nRole, m_nReliable);
    TP2PSession* session = CreateSignalSession();
    TP2PPeerBlock peer{};
    CopyText(peer.achName, sizeof(peer.achName), m_strRemoteId);
    CopyText(peer.achSecond, sizeof(peer.achSecond), m_strToken);
    ChannelLog(1, "PrepareCall Begin.");
    if (!session) {
        ChannelLog(1, "PrepareCall:fail to create SignalSessin.");
        return -1;
    }
    SetSessionRemote(session, peer);
    m_ptSession = session;
    if (m_nIceHandle < 0) {
        ChannelLog(1, "PrepareCall:fail to IceCreateChannel.");
        return -1;
    }
    return IceStartGather(m_nIceHandle);
}

// The answering counterpart of PrepareCall. The peer block comes from the incoming call and
// includes its session, so the answer goes back to the session that called. The remote SDP must
// already be stored, since negotiation starts as soon as the answer is sent.
int CIceChannelInfo::PrepareAnswer(const TP2PPeerBlock& peer) {
    SetState(CHN_ANSWERING);
    m_tWaiter.Reset();
    ChannelLog(1, "PrepareAnswer Begin.");
    TP2PSession* session = CreateSignalSession();
    if (!session) {
        ChannelLog(1, "PrepareAnswer:fail to create SignalSessin.");
        return -1;
    }
    SetSessionRemote(session, peer);
    m_ptSession = session;
    m_nIceHandle = IceCreateChannel(m_nRole, m_nReliable);
    if (m_nIceHandle < 0) {
        ChannelLog(1, "PrepareAnswer:fail to IceCreateChannel.");
        return -1;
    }
    return IceStartGather(m_nIceHandle);
}

// Null is refused and leaves the stored text alone; an empty text is logged but still stored.
int CIceChannelInfo::SetRemoteSdp(const char* sdp) {
    if (!sdp) return -1;
    if (!*sdp) ChannelLog(1, "SetRemoteSdp null ptr");
    m_strRemoteSdp = sdp;
    return 0;
}

// Needs m_strRemoteSdp: the answering side has it from the queued call, the calling side from the
// reply document.
int CIceChannelInfo::StartNegotiate() {
    int ret = IceSetRemoteCandidate(m_nIceHandle, m_strRemoteSdp.c_str());
    ChannelLog(1, "Start Negotiate m_nIceHandle=%d nRet=%d.\n%s\n", m_nIceHandle.load(), ret, m_strRemoteSdp.c_str());
    return ret;
}

// Runs after gathering, since the document carries the complete local SDP. It fails without an
// agent, without a session or with an empty SDP.
int CIceChannelInfo::SendStartCall() {
    char sdp[1024] = {0};
    if (m_nIceHandle < 0 || IceGetLocalSdp(m_nIceHandle, sdp) != 0 || !sdp[0]) return -1;
    TP2PSession* session = m_ptSession;
    if (!session) {
        ChannelLog(1, "send Call failed");
        return -1;
    }
    // The call goes to "any" session of the peer.
    TP2PPeerBlock peer{};
    CopyText(peer.achName, sizeof(peer.achName), m_strRemoteId);
    CopyText(peer.achSecond, sizeof(peer.achSecond), m_strToken);
    SetSessionRemote(session, peer);
    std::string doc =
        BuildStartCall(m_dwServiceIp, m_wServicePort, m_nRole, m_nReliable, m_tServer, P2PDeviceInfo(), sdp);
    int ret = SendMessage(session, doc);
    ChannelLog(1, "send Call finished\nCall:\n%s\n", doc.c_str());
    return ret == 0 ? 0 : -1;
}

int CIceChannelInfo::SendAnswerCall() {
    char sdp[1024] = {0};
    if (m_nIceHandle < 0 || IceGetLocalSdp(m_nIceHandle, sdp) != 0 || !sdp[0]) return -1;
    TP2PSession* session = m_ptSession;
    if (!session) {
        ChannelLog(1, "send Answer Call failed");
        return -1;
    }
    std::string doc = BuildStartCallRsp(m_nRole, sdp);
    int ret = SendMessage(session, doc);
    ChannelLog(1, "send Answer Call finished\n Anser:\n%s\n", doc.c_str());
    return ret == 0 ? 0 : -1;
}

int CIceChannelInfo::SendStopCall() {
    TP2PSession* session = m_ptSession;
    // Without a session there is no peer to tell, which counts as success.
    if (!session) return 0;
    return SendMessage(session, "<StopCall></StopCall>") == 0 ? 0 : -1;
}

void CIceChannelInfo::ReportNegotiation(bool failed) {
    char pair[512] = {0};
    IceGetSelectedPair(m_nIceHandle, pair, sizeof(pair));
    // The relay is asked about only after a success; a failed call is reported as not relayed.
    std::string report =
        BuildReport(P2PDeviceInfo(), m_wServicePort, m_strRemoteId, failed, !failed && IceIsRelayed(m_nIceHandle) == 1);
    int ret = UserPushData(report);
    ChannelLog(1, "ICE concluded,Seleted pair:%s\nreport to server:%d:%s\n", pair, ret, report.c_str());
}

void CIceChannelInfo::OnIceEvent(u16 event) {
    // Read once on entry: the tests below, including the one before the success report, use the
    // state from before any SetState in this call.
    u32 state = CurState();
    switch (event) {
        case EV_ICE_GATHER_DONE:
            if (state == CHN_CALLING) {
                ChannelLog(1, "Start Call [%s:%s:0x%x@%u]", m_strRemoteId.c_str(), "******", m_dwServiceIp,
                           m_wServicePort);
                if (SendStartCall() != 0) {
                    ChannelLog(3, "fail to create StartCall.");
                    // Without an offer no answer can come, so the waiter is woken now and finds a
                    // state other than CHN_CONNECTED, rather than sitting out its full time.
                    m_tWaiter.Signal();
                }
            } else if (state == CHN_ANSWERING) {
                ChannelLog(1, "Answer Call");
                // The answer goes out before the local agent gets the remote candidates, so the
                // peer can begin its side too.
                if (SendAnswerCall() == 0) {
                    StartNegotiate();
                    SetState(CHN_NEGOTIATING);
                } else {
                    ChannelLog(3, "fail to create AnswerCall.");
                    m_tWaiter.Signal();
                }
            }
            break;
        case EV_ICE_FAILED:
            // While closing, this event is the close timer or the old agent's end, whichever is
            // first. Either makes the channel free for TakeFreeChannel, and the timer is killed so
            // that it cannot hit the next call.
            if (state == CHN_CLOSING) {
                KillTimer(CHN_CLOSE_TIMER);
                SetState(CHN_FREE);
                ChannelLog(1, "close p2p chn");
            } else {
                bool negotiating = state == CHN_NEGOTIATING;
                SetState(CHN_FAILED);
                ChannelLog(1, "Negotiate failed");
                m_tWaiter.Signal();
                if (negotiating) ReportNegotiation(true);
            }
            break;
        case EV_ICE_READY:
            if (state == CHN_CONNECTED) {
                // For a reliable channel a working path is not enough: it stays unconnected, and
                // its waiter asleep, until EV_ICE_WRITABLE reports the pseudo TCP connection.
                ChannelLog(2, "recv STATE_READY when STATE_CONNECTED.");
            } else if (m_nReliable) {
                ChannelLog(1, "Negotiate successed,wait to establish a pseudo channel.");
            } else {
                SetState(CHN_CONNECTED);
                ChannelLog(1, "Negotiate successed,create a UDP channel.");
                m_tWaiter.Signal();
            }
            // A channel already closing or failed has nothing to report.
            if (state != CHN_CLOSING && state != CHN_FREE) ReportNegotiation(false);
            break;
        case EV_ICE_SELECTED_PAIR: {
            char pair[512] = {0};
            IceGetSelectedPair(m_nIceHandle, pair, sizeof(pair));
            ChannelLog(1, "New selected pair Change:%s,State:%u!", pair, state);
            break;
        }
        case EV_ICE_WRITABLE:
            if (state == CHN_CONNECTED) {
                ChannelLog(2, "recv PSEUDOTCP_ESTABLISHED when STATE_CONNECTED.");
            } else if (m_nReliable == 1 &&
                       (state == CHN_NEGOTIATING || state == CHN_CALLING || state == CHN_ANSWERING)) {
                SetState(CHN_CONNECTED);
                ChannelLog(1, "Negotiate successed,create a pseudo tcp channel.");
                m_tWaiter.Signal();
            }
            break;
        default: break;
    }
}

void CIceChannelInfo::OnRelayMessage(CMessage* msg) {
    if (!msg->content || msg->length < sizeof(TP2PSignalMsg)) return;
    TP2PSignalMsg rec;
    memcpy(&rec, msg->content, sizeof(rec));
    // The text length is the smaller of what arrived and what the record claims: with 100 bytes
    // after the record, a claim of 80 gives 80 and a claim of 500 gives 100.
    size_t len = msg->length - sizeof(TP2PSignalMsg);
    if (rec.dwDataLen < len) len = rec.dwDataLen;
    std::string doc(reinterpret_cast<const char*>(msg->content + sizeof(TP2PSignalMsg)), len);
    ChannelLog(1, "relay:\n%s\n", doc.c_str());
    // Searching backwards from position 0 can match only at the start, so this tests for a prefix.
    if (doc.rfind("<StartCall>", 0) == 0) {
        TP2PConnectReq req;
        uint32_t ip = 0;
        uint16_t port = 0;
        if (!ParseStartCall(doc, &ip, &port, &req)) return;
        // The caller's identity is taken from the signalling record, not from the document. The
        // last byte of each name is forced to zero because the names are used as C strings later.
        memcpy(req.peer.achName, rec.achPeerName, 64);
        memcpy(req.peer.achSecond, rec.achUnused, 64);
        memcpy(req.peer.achSession, rec.achPeerSession, 64);
        req.peer.achName[63] = req.peer.achSecond[63] = req.peer.achSession[63] = 0;
        // An incoming call does not touch this channel: it is queued on the binding, and
        // P2PChannelListen picks a free channel for it.
        QueueIncomingCall(ip, port, req);
    } else if (doc.rfind("<StartCallRsp>", 0) == 0) {
        u32 state = CurState();
        // Only a call that is waiting for its answer takes one.
        if (state != CHN_CALLING) return;
        std::string sdp;
        TextBetweenFirst(doc, "<LocalSDP>", "</LocalSDP>", &sdp);
        m_strRemoteSdp = sdp;
        StartNegotiate();
        SetState(CHN_NEGOTIATING);
    } else if (doc.rfind("<StopCall>", 0) == 0) {
        u32 state = CurState();
        // A closing channel has to stay closing, because the timer event frees it only in that
        // state. A free one marked failed would no longer be found by TakeFreeChannel.
        if (state == CHN_FREE || state == CHN_CLOSING) return;
        ChannelLog(1, "Recv StopCall");
        SetState(CHN_FAILED);
    }
}

int CIceChannelInfo::DestoryChannel() {
    std::lock_guard<std::recursive_mutex> g(m_tLock);
    ChannelLog(1, "DestoryChannel().");
    // Must come before the session is deleted below, as the message travels through it. Its result
    // is ignored so that the teardown always completes.
    SendStopCall();
    // The exchange takes the handle out of the member, so a repeated call finds -1 and does not
    // destroy the agent twice.
    int h = m_nIceHandle.exchange(-1);
    if (h >= 0) IceDestroyChannel(h);
    if (TP2PSession* s = m_ptSession.exchange(nullptr)) DeleteSignalSession(s);
    m_dwServiceIp = 0;
    m_wServicePort = 0;
    m_strDesc.clear();
    m_strRemoteId.clear();
    m_strToken.clear();
    m_tServer = TIceServerInfo{};
    m_nRole = 0;
    m_strRemoteSdp.clear();
    SetState(CHN_CLOSING);
    // The channel is not reusable yet: it becomes free when this timer fires after 3000 ms, or
    // earlier on the agent's failure event.
    SetTimer(CHN_CLOSE_TIMER, 3000);
    return 0;
}
