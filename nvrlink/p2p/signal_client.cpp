// The signalling client's state and tasks: "SignalPost" sends the queued POST requests,
// "SubscribePost" keeps the long-poll login open and "SubscribeResponce" parses what the
// long poll receives. The long poll hands its bytes to the receiver over a socket pair of
// this process, one piece per packet, so no other process can feed it documents and
// several clients can run on one host.
#include <curl/curl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <deque>
#include <mutex>

#include "nvrlink/p2p/p2p_log.h"
#include "nvrlink/p2p/p2p_signal.h"
#include "nvrlink/p2p/p2p_task.h"
#include "nvrlink/p2p/p2p_text.h"
#include "platform/osp/osp.h"

void SignalCommonOptions(CURL* h, const std::string& url, std::string* body);
void SignalDigest(CURL* h, const char* credentials);
uint16_t SignalHttpPostAuth(const std::string& url, const std::string& body, const char* credentials, long timeout,
                            std::string* reply, long* status, int* curlResult);
void SeedSessionCounter(int value);

namespace {

struct TP2PSignalReq {
    std::string url;
    std::string credentials;
    int kind;
    std::string body;
};

struct TSignalQueue {
    std::mutex lock;
    std::deque<TP2PSignalReq> items;
    SEMHANDLE sem = nullptr;
    TASKHANDLE task = nullptr;
    std::atomic<int> running{0};
};

// Settings and state of the client; the texts are guarded by one lock.
struct TP2PSignalCfg {
    std::mutex lock;
    std::string user, token;
    std::string account, accountToken;
    std::string httpBase, httpsBase;
    std::string serverListUrl;
    std::atomic<bool> loggedIn{false};
};

// Never destroyed: the tasks may still run while the process exits.
TP2PSignalCfg& g_cfg = *new TP2PSignalCfg();
TSignalQueue& g_post = *new TSignalQueue();
TSignalQueue& g_sub = *new TSignalQueue();
std::atomic<bool> g_bRunning{false};
std::atomic<TP2PSignalCallback> g_pfnCallback{nullptr};
std::atomic<bool> g_bCurlInited{false};
int g_aPair[2] = {-1, -1};
TASKHANDLE g_hReceiver = nullptr;
constexpr int kPieceMax = 10240;

void ReportSignalResult(uint32_t type, int error, const std::string* data = nullptr) {
    TP2PSignalCallback cb = g_pfnCallback.load();
    if (!cb) return;
    TP2PSignalMsg msg{};
    msg.dwType = type;
    msg.nError = error;
    if (data) {
        msg.pData = data->c_str();
        msg.dwDataLen = (uint32_t)data->size();
    }
    cb(&msg);
}

// Each piece the long poll receives goes to the receiver as one packet.
size_t ForwardChunk(char* data, size_t size, size_t n, void*) {
    size_t len = size * n;
    if (g_aPair[0] >= 0 && send(g_aPair[0], data, len, MSG_NOSIGNAL) < 0)
        SignalLog(SIGLOG_HTTP, 1, "cannot forward a piece of the subscription,error=%s", strerror(errno));
    return len;
}

// Wakes a queue's task; false when it does not run. Under the queue's lock, so that a stop,
// which clears the running flag under it, never deletes the semaphore under a waker.
bool WakeQueue(TSignalQueue& q) {
    std::lock_guard<std::mutex> g(q.lock);
    if (!q.running) return false;
    OspSemGive(q.sem);
    return true;
}

int StopCheck(void*, curl_off_t, curl_off_t, curl_off_t, curl_off_t) { return g_bRunning ? 0 : 1; }

void* SignalPostTask(void*) {
    while (g_bRunning) {
        TP2PSignalReq req;
        bool have = false;
        {
            std::lock_guard<std::mutex> g(g_post.lock);
            if (!g_post.items.empty()) {
                req = std::move(g_post.items.front());
                g_post.items.pop_front();
                have = true;
            }
        }
        if (!have) {
            SignalLog(SIGLOG_HTTP, 4, "[SignalPost]: wait message ......");
            OspSemTake(g_post.sem);
            continue;
        }
        if (req.url.empty()) continue;
        if (req.kind == SIGREQ_RELAY) {
            for (int attempt = 1; attempt <= 3 && g_bRunning; attempt++) {
                long status = 0;
                int rc = 0;
                SignalHttpPostAuth(req.url, req.body, req.credentials.c_str(), 5, nullptr, &status, &rc);
                if (rc == CURLE_OK && (status == 200 || status == 403 || status == 500)) {
                    SignalLog(SIGLOG_HTTP, 4, "[SignalPost]: complete to send message,ret=%d codep=%ld", rc, status);
                    break;
                }
                if (rc != CURLE_OK)
                    SignalLog(SIGLOG_HTTP, 2, "[SignalPost]: send message,ret=%d codep=%ld,retry=%d", rc, status,
                              attempt);
            }
        } else if (req.kind == SIGREQ_REPORT) {
            long status = 0;
            uint16_t ret = SignalHttpPostAuth(req.url, req.body, nullptr, 0, nullptr, &status, nullptr);
            SignalLog(SIGLOG_HTTP, 4, "[SignalPost]: post POST_SelfDefinedData,nRet=%d Code=%d,contentLen=%d", ret,
                      (int)status, (int)req.body.size());
        }
    }
    return nullptr;
}

// Rebuilds the subscription URL on a new HTTP base: the base, then the old URL from "/sub".
std::string RebaseUrl(const std::string& url, const std::string& base) {
    if (base.empty() || url.find(base) != std::string::npos) return url;
    size_t sub = url.find("/sub");
    return sub == std::string::npos ? url : base + url.substr(sub);
}

void* SubscribePostTask(void*) {
    std::string url, credentials;
    int failures = 0;
    CURL* h = nullptr;
    bool waitedOnce = false;
    while (g_bRunning) {
        {
            std::lock_guard<std::mutex> g(g_sub.lock);
            if (!g_sub.items.empty()) {
                url = g_sub.items.front().url;
                credentials = g_sub.items.front().credentials;
                g_sub.items.clear();
            }
        }
        if (url.empty()) {
            if (!waitedOnce) SignalLog(SIGLOG_HTTP, 4, "[SubscribePost]: wait message ......");
            waitedOnce = true;
            OspSemTake(g_sub.sem);
            continue;
        }
        if (!h) {
            h = curl_easy_init();
            if (!h) {
                OspTaskDelay(1000);
                continue;
            }
            SignalLog(SIGLOG_HTTP, 4, "[subscribeRequst]:  create a new sessionHandler %p \n", (void*)h);
        }
        curl_easy_reset(h);
        SignalCommonOptions(h, url, nullptr);
        SignalDigest(h, credentials.c_str());
        curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &ForwardChunk);
        curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, &ForwardChunk);
        curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, &StopCheck);
        CURLcode rc = curl_easy_perform(h);
        long code = 0;
        curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &code);
        if (!g_bRunning) break;
        if (rc == CURLE_OK && code == 200) {
            SignalLog(SIGLOG_HTTP, 4, "[subscribeRequst]: timeout subscribe again");
            SignalLog(SIGLOG_HTTP, 4, "[subscribeRequst]: code is: %ld", code);
            g_cfg.loggedIn = true;
            failures = 0;
            continue;
        }
        failures++;
        ReportSignalResult(SIGMSG_LOGIN, SignalResultCode(rc, code));
        g_cfg.loggedIn = false;
        if (rc == CURLE_OPERATION_TIMEDOUT || rc == CURLE_SEND_ERROR || rc == CURLE_RECV_ERROR) {
            SignalLog(SIGLOG_HTTP, 2,
                      "[subscribeRequst]: connect remote server:timeout,curlcode is %d http rsp code:%d,url:%s", rc,
                      (int)code, url.c_str());
        } else if (rc == CURLE_OK && code == 403) {
            curl_easy_cleanup(h);
            h = nullptr;
        } else {
            SignalLog(SIGLOG_HTTP, 1, "[subscribeRequst]: fail to login ,curl code %d http code%d ", rc, (int)code);
        }
        if (failures % 200 == 0 && FetchServerList() == 0) url = RebaseUrl(url, HttpBase());
        for (int i = 0; i < LongPollPauseSeconds(failures) * 10 && g_bRunning; i++) OspTaskDelay(100);
    }
    if (h) curl_easy_cleanup(h);
    return nullptr;
}

void* SubscribeResponceTask(void*) {
    int fd = g_aPair[1];
    char* buf = new char[kPieceMax + 1];
    while (g_bRunning) {
        memset(buf, 0, kPieceMax + 1);
        ssize_t n = recv(fd, buf, kPieceMax, 0);
        if (n <= 0) {
            if (n < 0 && errno == EINTR) continue;
            break;
        }
        OnSubscribeBytes(std::string(buf, (size_t)n));
    }
    delete[] buf;
    return nullptr;
}

}  // namespace

namespace {
// A start that stops midway ends what it began, so that the next start begins anew.
int FailStart() {
    StopSignalClient();
    return -1;
}
}  // namespace

int LongPollPauseSeconds(int failures) { return failures % 5 + 1; }

int InitSignalClient(TP2PSignalCallback callback) {
    if (!g_bCurlInited.exchange(true)) curl_global_init(CURL_GLOBAL_ALL);
    g_pfnCallback = callback;
    srand((unsigned)time(nullptr));
    SeedSessionCounter(rand() % 1000 + 10000);
    if (g_bRunning.exchange(true)) return 0;
    if (socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, g_aPair) != 0) {
        SignalLog(SIGLOG_INIT, 1, "[SubscribeResponce]: server cannot create communication socket");
        g_bRunning = false;
        return -1;
    }
    g_hReceiver = OspTaskCreate(&SubscribeResponceTask, "SubscribeResponce", 80, 0x100000, 0, 0);
    SignalLog(SIGLOG_INIT, 4,
              g_hReceiver ? "[CreateSubscribeResponseThread]: create subscribe responce thread successful\n"
                          : "[CreateSubscribeResponseThread]: create subscribe responce thread failed\n ");
    // Without its receiver the client would take no answer of the long poll.
    if (!g_hReceiver) return FailStart();
    {
        std::lock_guard<std::mutex> g(g_post.lock);
        g_post.items.clear();
    }
    {
        std::lock_guard<std::mutex> g(g_sub.lock);
        g_sub.items.clear();
    }
    if (!OspSemCCreate(&g_post.sem, 0, 1024)) {
        SignalLog(SIGLOG_INIT, 1, "[InitSignalClient]: init signal lock failed\n ");
        return FailStart();
    }
    SignalLog(SIGLOG_INIT, 4, "[InitSignalClient]: init signal lock successful");
    g_post.task = OspTaskCreate(&SignalPostTask, "SignalPost", 80, 0x100000, 0, 0);
    if (!g_post.task) {
        SignalLog(SIGLOG_INIT, 1, "[InitSignalClient]: create singal thread failed\n ");
        return FailStart();
    }
    SignalLog(SIGLOG_INIT, 4, "[InitSignalClient]: create singal thread successful");
    g_post.running = 1;
    if (!OspSemCCreate(&g_sub.sem, 0, 1024)) {
        SignalLog(SIGLOG_INIT, 1, "[InitSignalClient]: init subscribe lock failed\n ");
        return FailStart();
    }
    g_sub.task = OspTaskCreate(&SubscribePostTask, "SubscribePost", 80, 0x100000, 0, 0);
    if (!g_sub.task) {
        SignalLog(SIGLOG_INIT, 1, "[InitSignalClient]: create subscribe thread failed\n ");
        return FailStart();
    }
    SignalLog(SIGLOG_INIT, 4, "[InitSignalClient]: create subscribe thread successful");
    g_sub.running = 1;
    return 0;
}

void StopSignalClient() {
    if (!g_bRunning.exchange(false)) return;
    if (g_post.sem) OspSemGive(g_post.sem);
    if (g_sub.sem) OspSemGive(g_sub.sem);
    if (g_aPair[0] >= 0) shutdown(g_aPair[0], SHUT_RDWR);
    if (g_aPair[1] >= 0) shutdown(g_aPair[1], SHUT_RDWR);
    // The long poll notices the stop within a second; the other two at once.
    for (TSignalQueue* q : {&g_post, &g_sub}) {
        std::lock_guard<std::mutex> g(q->lock);
        q->running = 0;
    }
    bool ended = P2PJoinTask(&g_post.task, "SignalPost");
    ended = P2PJoinTask(&g_sub.task, "SubscribePost") && ended;
    ended = P2PJoinTask(&g_hReceiver, "SubscribeResponce") && ended;
    // A task that did not end may still use them: they are kept then (the next start makes new ones).
    if (!ended) return;
    // The tasks are gone: the next start makes the socket pair and the semaphores anew.
    for (int& fd : g_aPair) {
        if (fd >= 0) close(fd);
        fd = -1;
    }
    for (SEMHANDLE* sem : {&g_post.sem, &g_sub.sem}) {
        if (*sem) OspSemDelete(*sem);
        *sem = nullptr;
    }
}

void SetServerListUrl(const std::string& url) {
    std::lock_guard<std::mutex> g(g_cfg.lock);
    g_cfg.serverListUrl = url;
}
std::string ServerListUrl() {
    std::lock_guard<std::mutex> g(g_cfg.lock);
    return g_cfg.serverListUrl;
}
std::string HttpBase() {
    std::lock_guard<std::mutex> g(g_cfg.lock);
    return g_cfg.httpBase;
}
std::string HttpsBase() {
    std::lock_guard<std::mutex> g(g_cfg.lock);
    return g_cfg.httpsBase;
}

namespace {
// The host of a URL without scheme, credentials, port and path.
std::string UrlHost(const std::string& url) {
    size_t a = url.find("://");
    a = a == std::string::npos ? 0 : a + 3;
    size_t end = url.find_first_of("/?#", a);
    std::string auth = url.substr(a, end == std::string::npos ? std::string::npos : end - a);
    size_t at = auth.rfind('@');
    if (at != std::string::npos) auth = auth.substr(at + 1);
    if (!auth.empty() && auth[0] == '[') return auth.substr(0, auth.find(']') + 1);
    return auth.substr(0, auth.find(':'));
}
}  // namespace

int FetchServerList() {
    std::string listUrl = ServerListUrl();
    std::string doc;
    uint16_t ret = SignalGetMethod(listUrl, &doc, false);
    if (ret != 0) return ret;
    std::string http, https;
    if (!XmlTagText("HTTP", doc, &http) || !XmlTagText("HTTPS", doc, &https)) {
        printf("parse error.\n");
        return SIG_BAD_SERVER_LIST;
    }
    // The list decides where credentials go: it may only name the server it came from.
    std::string host = UrlHost(listUrl);
    if (http.rfind("http://", 0) != 0 || https.rfind("https://", 0) != 0 || UrlHost(http) != host ||
        UrlHost(https) != host) {
        printf("server list refused: it names servers other than %s.\n", host.c_str());
        return SIG_BAD_SERVER_LIST;
    }
    {
        std::lock_guard<std::mutex> g(g_cfg.lock);
        g_cfg.httpBase = http;
        g_cfg.httpsBase = https;
    }
    printf("get https:%s\n", https.c_str());
    return 0;
}

bool EnsureServerList() {
    {
        std::lock_guard<std::mutex> g(g_cfg.lock);
        if (!g_cfg.httpBase.empty() && !g_cfg.httpsBase.empty()) return true;
    }
    return FetchServerList() == 0;
}

uint16_t UserLogin(const char* user, const char* token) {
    SignalLog(SIGLOG_HTTP, 4, "[UserLogin]: UserLogin");
    if (!user || !token) return SIG_BAD_ARG;
    SignalLog(SIGLOG_HTTP, 4, "[UserLogin]: pszUserName: %s", user);
    if (strlen(user) > kSignalIdMaxLen || strlen(token) > kSignalIdMaxLen) {
        SignalLog(SIGLOG_HTTP, 1, "[RegisterNewUser]: UserName or Password length too large");
        return SIG_BAD_ARG;
    }
    // The user is put into the subscription URL.
    if (!IsPlainId(user)) return SIG_BAD_ARG;
    if (!EnsureServerList()) return SIG_NO_SERVER_LIST;
    std::string base;
    {
        std::lock_guard<std::mutex> g(g_cfg.lock);
        g_cfg.user = user;
        g_cfg.token = token;
        base = g_cfg.httpBase;
    }
    {
        std::lock_guard<std::mutex> g(g_sub.lock);
        g_sub.items.push_back({base + "/sub/" + user, std::string(user) + ":" + token, SIGREQ_LOGIN, ""});
    }
    if (!WakeQueue(g_sub)) SignalLog(SIGLOG_HTTP, 2, "[UserLogin]: subscribe thread is not run");
    return 0;
}

std::string SignalUser() {
    std::lock_guard<std::mutex> g(g_cfg.lock);
    return g_cfg.user;
}

std::string SignalCredentials() {
    std::lock_guard<std::mutex> g(g_cfg.lock);
    return g_cfg.user + ":" + g_cfg.token;
}

void SetAccount(const char* account, const char* token) {
    std::lock_guard<std::mutex> g(g_cfg.lock);
    g_cfg.account = std::string(account, strnlen(account, kSignalIdMaxLen));
    g_cfg.accountToken = std::string(token, strnlen(token, kSignalIdMaxLen));
}

bool SignalLoggedIn() { return g_cfg.loggedIn; }

uint16_t QueuePost(int kind, const std::string& url, const std::string& credentials, const std::string& body) {
    {
        std::lock_guard<std::mutex> g(g_post.lock);
        g_post.items.push_back({url, credentials, kind, body});
    }
    return WakeQueue(g_post) ? 0 : 1;
}

void OnSubscribeBytes(const std::string& text) {
    if (text.find("HTTP/1.1 200 OK") != std::string::npos && !g_cfg.loggedIn) {
        g_cfg.loggedIn = true;
        printf("user login success\n");
        std::string user = SignalUser();
        ReportSignalResult(SIGMSG_LOGIN, 0, &user);
        return;
    }
    ParseRelayPiece(text);
}

TP2PSignalCallback SignalCallback() { return g_pfnCallback.load(); }

void SignalSetCallback(TP2PSignalCallback callback) { g_pfnCallback = callback; }
