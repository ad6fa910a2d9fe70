// Signalling sessions, the relay messages that carry the call documents between them, the
// online check of a peer and the negotiation report.
#include <atomic>
#include <cstdio>
#include <cstring>
#include <list>
#include <mutex>

#include "nvrlink/p2p/p2p_log.h"
#include "nvrlink/p2p/p2p_signal.h"
#include "nvrlink/p2p/p2p_text.h"

TP2PSignalCallback SignalCallback();

namespace {

// Never destroyed: the receiver task may still run while the process exits.
std::mutex& g_sessionLock = *new std::mutex();
// The list owns its sessions. Its lock also guards their remote part, which the receiving side and
// the channels both use.
std::list<TP2PSession*>& g_sessions = *new std::list<TP2PSession*>();  // newest first
// Incremented before use, so the first session of an unseeded process is "10001".
std::atomic<int> g_nSessionCounter{10000};
constexpr size_t kMaxRelayData = 10240;

// Under the list lock.
bool Listed(const TP2PSession* session) {
    // Compares addresses only and never reads through the pointer, so it can be asked about a
    // session that is already deleted.
    for (const TP2PSession* s : g_sessions)
        if (s == session) return true;
    return false;
}

// The caller holds the list lock, and keeps it for as long as it uses the result.
TP2PSession* FindLocked(const char* localSession) {
    if (!localSession || !*localSession) return nullptr;
    for (TP2PSession* s : g_sessions)
        if (strcmp(s->achLocalSession, localSession) == 0) return s;
    return nullptr;
}

}  // namespace

// The next session gets the number after the seed: 20000 makes it "20001".
void SeedSessionCounter(int value) { g_nSessionCounter = value; }

// Needs a registered user, whose name becomes the local name in each relay message; without one
// the result is null. DeleteSignalSession frees the session.
TP2PSession* CreateSignalSession() {
    std::string user = SignalUser();
    if (user.empty()) {
        printf("there is not user register\n");
        return nullptr;
    }
    auto* s = new (std::nothrow) TP2PSession();
    if (!s) return nullptr;
    // The empty remote session id this leaves is what BuildRelayMessage sends as "any".
    memset(s, 0, sizeof(*s));
    s->nFlag = 1;
    s->pfnCallback = SignalCallback();
    snprintf(s->achLocalSession, sizeof(s->achLocalSession), "%d", ++g_nSessionCounter);
    CopyText(s->achLocalName, sizeof(s->achLocalName), user);
    {
        std::lock_guard<std::mutex> g(g_sessionLock);
        // Listed last, once all its fields are filled, because from here on an incoming message
        // can find it.
        g_sessions.push_front(s);
    }
    SignalLog(SIGLOG_SESSION, 4, "create a new session:localId:%s ptr:%p", s->achLocalSession, (void*)s);
    return s;
}

// Unlinking and freeing happen under one hold of the lock, so whoever finds a session in the list
// under that lock can read it. A pointer that is not listed, as in a second delete, is not read
// and gives SIG_BAD_ARG.
int DeleteSignalSession(TP2PSession* session) {
    if (!session) {
        printf("pcClient == Null\n");
        return SIG_BAD_ARG;
    }
    std::lock_guard<std::mutex> g(g_sessionLock);
    for (auto it = g_sessions.begin(); it != g_sessions.end(); ++it) {
        if (*it == session) {
            g_sessions.erase(it);
            SignalLog(SIGLOG_SESSION, 4, "delete a new session:localId:%s ptr:%p", session->achLocalSession,
                      (void*)session);
            delete session;
            return 0;
        }
    }
    printf("the session not exist\n");
    return SIG_BAD_ARG;
}

// The lock is released on return, so the caller must make sure that nobody deletes the session
// while it uses the pointer.
TP2PSession* FindSignalSession(const char* localSession) {
    std::lock_guard<std::mutex> g(g_sessionLock);
    return FindLocked(localSession);
}

void SetSessionRemote(TP2PSession* session, const TP2PPeerBlock& remote) {
    if (!session) return;
    // The block is replaced whole under the lock, so no reader holding it sees a new name with an
    // old session id.
    std::lock_guard<std::mutex> g(g_sessionLock);
    session->tRemote = remote;
}

bool SessionMatches(const TP2PSession* session, const char* peerName, const char* peerSession) {
    if (!session) return false;
    std::lock_guard<std::mutex> g(g_sessionLock);
    // The channel that held it may have deleted it since; only a listed one is read.
    if (!Listed(session)) return false;
    // Both parts must agree: the same peer name with session "10002" instead of "10001" is no
    // match.
    return strncmp(session->tRemote.achName, peerName, 64) == 0 &&
           strncmp(session->tRemote.achSession, peerSession, 64) == 0;
}

// The sender's own name and id go out as the local ones, so the receiver reads them as its peer's.
// Takes the list lock, which is not recursive: a caller must not hold it.
std::string BuildRelayMessage(const TP2PSession* session, const std::string& payload) {
    std::lock_guard<std::mutex> g(g_sessionLock);
    // Until the peer's session id is known the message is addressed to "any". Local ids are
    // numbers, so the receiver finds no such session and uses its general callback.
    std::string remote = session->tRemote.achSession[0] ? session->tRemote.achSession : "any";
    return std::string("<RelayMessage><LocalName>") + session->achLocalName + "</LocalName><LocalSessionId>" +
           session->achLocalSession + "</LocalSessionId><RomoteSessionId>" + remote + "</RomoteSessionId>" + payload +
           "</RelayMessage>";
}

// The post is only queued here, so a result of 0 does not tell that the message was delivered.
int SendMessage(TP2PSession* session, const std::string& payload) {
    printf("[SendMessage]:SendMessage\n");
    if (!session) return SIG_BAD_ARG;
    std::string target;
    {
        // The name is copied in a block of its own, because BuildRelayMessage takes the same lock
        // below.
        std::lock_guard<std::mutex> g(g_sessionLock);
        target = session->tRemote.achName;
    }
    // The target is put into the URL.
    if (!IsPlainId(target)) return SIG_BAD_ARG;
    std::string body = BuildRelayMessage(session, payload);
    printf("data:[%p]%s\n", static_cast<const void*>(body.data()), P2PMaskIcePassword(body).c_str());
    if (QueuePost(SIGREQ_RELAY, HttpBase() + "/pub?id=" + target, SignalCredentials(), body) != 0)
        printf("signal thread is not run\n");
    return 0;
}

// Gives 1 when the server answers 200, 0 for other outcomes, and SIG_BAD_ARG for a token or id
// that is too long, so compare with 1 rather than test for non-zero. The request runs in the
// calling thread and blocks it.
int UserIsOnline(const char* token, const char* id) {
    SignalLog(SIGLOG_HTTP, 4, "[UserIsOnline]: UserIsOnline");
    if (!token || !id) return 0;
    if (strlen(token) > kSignalIdMaxLen || strlen(id) > kSignalIdMaxLen) {
        SignalLog(SIGLOG_HTTP, 1, "[UserIsOnline]: UserName or Password length too large");
        return SIG_BAD_ARG;
    }
    // The id goes into the URL, so it is checked first; a bad one does not even cause the server
    // list to be fetched.
    if (!IsPlainId(id) || !EnsureServerList()) return 0;
    long status = 0;
    std::string credentials = std::string(id) + ":" + token;
    uint16_t ret =
        SignalGetMethod(HttpBase() + "/channels-stats?id=" + id, nullptr, false, credentials.c_str(), true, &status);
    SignalLog(SIGLOG_HTTP, 4, "[UserIsOnline]: code is: %ld", status);
    return ret == 0 ? 1 : 0;
}

int UserPushData(const std::string& text) {
    SignalLog(SIGLOG_HTTP, 4, "[UserPushData]: UserPushData:%s", text.c_str());
    if (QueuePost(SIGREQ_REPORT, HttpBase() + "/report?action=statistics", "", text) != 0)
        SignalLog(SIGLOG_HTTP, 2, "[UserPushData]:signal thread is not run");
    return 0;
}

namespace {

void DispatchRelayMessage(const std::string& localName, const std::string& localSession,
                          const std::string& remoteSession, const std::string& payload) {
    // 10240 bytes still pass, 10241 do not. An oversized message is logged and dropped without
    // changing the session's remote part.
    const bool fits = payload.size() <= kMaxRelayData;
    // The session is looked up and its remote part written under one hold of the lock: a
    // channel that closes meanwhile deletes it either before (not found) or after.
    bool found = false;
    TP2PSignalCallback cb = nullptr;
    TP2PSession* handle = nullptr;  // for the callback, which does not read through it
    {
        std::lock_guard<std::mutex> g(g_sessionLock);
        if (TP2PSession* session = FindLocked(remoteSession.c_str())) {
            found = true;
            cb = session->pfnCallback;
            if (cb && fits) {
                // The sender's id replaces an unknown one here, so the next message built for this
                // session names it instead of "any".
                CopyText(session->tRemote.achSession, sizeof(session->tRemote.achSession), localSession);
                CopyText(session->tRemote.achName, sizeof(session->tRemote.achName), localName);
                handle = session;
            }
        }
    }
    if (!remoteSession.empty())
        SignalLog(SIGLOG_SESSION, 4, "Local:%s Remote:%s,found:%d.\nMsg:%s\n", localSession.c_str(),
                  remoteSession.c_str(), found ? 1 : 0, payload.c_str());
    else
        SignalLog(SIGLOG_SESSION, 4, "Local:%s Remote:NULL\n Msg:%s.\n", localSession.c_str(), payload.c_str());
    if (!fits) {
        printf("receive data length beyond 10240\n");
        return;
    }
    // A session without a callback swallows its message; the general callback is only for messages
    // that match no session, and gets them with a null session pointer.
    if (found && !cb) return;
    if (!found) cb = SignalCallback();
    TP2PSignalMsg msg{};
    msg.dwType = SIGMSG_RELAY;
    msg.ptSession = handle;
    CopyText(msg.achPeerName, sizeof(msg.achPeerName), localName);
    CopyText(msg.achPeerSession, sizeof(msg.achPeerSession), localSession);
    // Points into the payload of this call, so a callback that needs the data later must copy it.
    msg.pData = payload.c_str();
    msg.dwDataLen = (uint32_t)payload.size();
    // Called with the lock released, so the callback can itself create, find or delete sessions.
    if (cb) cb(&msg);
}

}  // namespace

// True means that the frame was well formed, not that a callback took the message.
bool ParseRelayPiece(const std::string& piece) {
    // The head (names and session ids) ends at the first "</RomoteSessionId>"; the payload
    // runs from there to the last "</RelayMessage>", so a payload that holds either tag
    // arrives whole.
    static const char kOpen[] = "<RelayMessage>";
    static const char kHeadEnd[] = "</RomoteSessionId>";
    static const char kClose[] = "</RelayMessage>";
    size_t start = piece.find(kOpen);
    if (start == std::string::npos) return false;
    size_t headEnd = piece.find(kHeadEnd, start);
    size_t end = piece.rfind(kClose);
    // Also refuses a piece whose only closing tag stands before the end of the head, which would
    // make the payload length negative.
    if (headEnd == std::string::npos || end == std::string::npos || end < headEnd) return false;
    std::string head = piece.substr(start, headEnd + sizeof(kHeadEnd) - 1 - start);
    std::string name, localSession, remoteSession;
    TextBetweenFirst(head, "<LocalName>", "</LocalName>", &name);
    TextBetweenFirst(head, "<LocalSessionId>", "</LocalSessionId>", &localSession);
    TextBetweenFirst(head, "<RomoteSessionId>", "</RomoteSessionId>", &remoteSession);
    // sizeof counts the terminating zero, hence the - 1. The tag has 18 characters: with headEnd
    // at 100 and end at 130 the payload starts at 118 and has 12 bytes. When the closing tag
    // follows at once, the payload is empty and is still dispatched.
    size_t payloadAt = headEnd + sizeof(kHeadEnd) - 1;
    DispatchRelayMessage(name, localSession, remoteSession, piece.substr(payloadAt, end - payloadAt));
    return true;
}
