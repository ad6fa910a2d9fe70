// The signalling client: server list, login by long poll, relay messages to peers,
// reports, online checks and the access requests, all over libcurl; and the signalling
// sessions that address the relay messages of one call.
#ifndef NVRLINK_P2P_P2P_SIGNAL_H
#define NVRLINK_P2P_P2P_SIGNAL_H

#include <cstddef>
#include <cstdint>
#include <string>

struct TP2PSession;

// The longest user name, token, account or peer id, in characters: each is kept in a 64-byte
// field with its terminating zero, and a longer one is refused where it is given.
constexpr size_t kSignalIdMaxLen = 63;

// Signalling result codes.
enum : uint16_t {
    SIG_OK = 0,
    SIG_FORBIDDEN = 1,
    SIG_BAD_REQUEST = 2,
    SIG_HTTP_OTHER = 3,
    SIG_UNREACHABLE = 5,
    SIG_NO_SERVER_LIST = 6,
    SIG_BAD_SERVER_LIST = 7,
    SIG_BAD_ARG = 8,
    SIG_NO_MEMORY = 9,
    SIG_CURL_OTHER = 512,
};

enum : uint32_t { SIGMSG_LOGIN = 2, SIGMSG_RELAY = 5 };

// A result handed to the module's callback.
struct TP2PSignalMsg {
    uint32_t dwType;
    TP2PSession* ptSession;
    char achPeerName[64];
    char achUnused[64];
    char achPeerSession[64];
    int32_t nError;
    const char* pData;
    uint32_t dwDataLen;
};

typedef void (*TP2PSignalCallback)(TP2PSignalMsg* msg);

// The remote part of a session: the peer's id, a second text, the peer's session id.
struct TP2PPeerBlock {
    char achName[64];
    char achSecond[64];
    char achSession[64];
};

struct TP2PSession {
    char achLocalName[64];
    char achUnused[64];
    char achLocalSession[64];
    TP2PPeerBlock tRemote;
    TP2PSignalCallback pfnCallback;
    int32_t nFlag;
};

// Client start and stop.
int InitSignalClient(TP2PSignalCallback callback);
// The callback that receives login results and relay messages without a session.
void SignalSetCallback(TP2PSignalCallback callback);
void StopSignalClient();
void SetServerListUrl(const std::string& url);
std::string ServerListUrl();
void SignalClientDebugLevel(int facility, int level);

bool EnsureServerList();
int FetchServerList();
std::string HttpBase();
std::string HttpsBase();

// Result code of one exchange from the libcurl result and the HTTP status.
uint16_t SignalResultCode(int curlResult, long httpStatus);
// A GET; `secret` keeps the reply out of the log (tokens and passwords).
uint16_t SignalGetMethod(const std::string& url, std::string* reply, bool secret, const char* credentials = nullptr,
                         bool trace = false, long* status = nullptr);
// A POST without credentials, 30 s; the reply body and HTTP status.
uint16_t SignalPostMethod(const std::string& url, const std::string& body, std::string* reply, long* status);

// Identity and login.
uint16_t UserLogin(const char* user, const char* token);
std::string SignalUser();
void SetAccount(const char* account, const char* token);
bool SignalLoggedIn();
// The long poll's pauses after failure f (1, 2, ...): 2, 3, 4, 5, 1, 2, ... seconds.
int LongPollPauseSeconds(int failures);

// Queued POST requests.
enum : int { SIGREQ_LOGIN = 1, SIGREQ_RELAY = 3, SIGREQ_REPORT = 7 };
uint16_t QueuePost(int kind, const std::string& url, const std::string& credentials, const std::string& body);
std::string SignalCredentials();

// A piece of the long poll (a header line or a body chunk), as the receiver task sees it.
void OnSubscribeBytes(const std::string& text);

// Sessions and relay messages.
TP2PSession* CreateSignalSession();
int DeleteSignalSession(TP2PSession* session);
TP2PSession* FindSignalSession(const char* localSession);
void SetSessionRemote(TP2PSession* session, const TP2PPeerBlock& remote);
bool SessionMatches(const TP2PSession* session, const char* peerName, const char* peerSession);
std::string BuildRelayMessage(const TP2PSession* session, const std::string& payload);
int SendMessage(TP2PSession* session, const std::string& payload);
int UserIsOnline(const char* token, const char* id);
int UserPushData(const std::string& text);
// Parses a relay piece and dispatches it; false when the piece holds no relay message.
bool ParseRelayPiece(const std::string& piece);

// Logging.
enum : int { SIGLOG_HTTP = 1, SIGLOG_INIT = 2, SIGLOG_SESSION = 4 };
void SignalLog(int facility, int level, const char* format, ...) __attribute__((format(printf, 3, 4)));

#endif
