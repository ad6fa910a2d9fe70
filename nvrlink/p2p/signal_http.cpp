// The HTTP exchanges of the signalling client over libcurl.
#include <curl/curl.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "nvrlink/p2p/p2p_log.h"
#include "nvrlink/p2p/p2p_signal.h"

namespace {

// The signalling server's replies are short documents: a longer one ends the request.
constexpr size_t kReplyMaxBytes = 1 << 20;

// libcurl hands over the reply in chunks, and any return other than the chunk's size aborts the
// transfer with a write error, which SignalResultCode turns into SIG_CURL_OTHER. The limit is on
// the total: with 1,048,000 bytes held, a chunk of 576 still fits and one of 577 is refused.
size_t AppendText(char* data, size_t size, size_t n, void* user) {
    auto* text = static_cast<std::string*>(user);
    if (text->size() + size * n > kReplyMaxBytes) return 0;  // the transfer fails (write error)
    text->append(data, size * n);
    return size * n;
}

// The overall time-out of a request that names none of its own.
long DefaultTimeoutMs() {
    const uint32_t ms = P2PSettings().dwHttpTimeoutMs;
    // libcurl takes 0 as no time-out at all, so a zero setting becomes 30 seconds.
    return ms ? (long)ms : 30000L;
}

int TracePrinter(CURL*, curl_infotype type, char* data, size_t size, void*) {
    static const char* const kFormat[] = {"[TEXT]%.*s\n", "[HEADER_IN]%.*s\n", "[HEADER_OUT]%.*s\n", "[DATA_IN]%.*s\n",
                                          "[DATA_OUT]%.*s\n"};
    // The table ends at CURLINFO_DATA_OUT; the kinds above it, such as raw TLS data, would index
    // past it.
    if (type > CURLINFO_DATA_OUT) return 0;
    // Outgoing headers carry the digest answer; they are not printed.
    if (type == CURLINFO_HEADER_OUT) return 0;
    // The data is not zero-terminated, so its length goes into the format.
    printf(kFormat[type], (int)size, data);
    return 0;
}

}  // namespace

// Options every request of the client uses.
void SignalCommonOptions(CURL* h, const std::string& url, std::string* body) {
    curl_easy_setopt(h, CURLOPT_URL, url.c_str());
    // Without this libcurl may use signals for its time-outs, which does not suit a process with
    // several threads.
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT, 10L);
    curl_easy_setopt(h, CURLOPT_TCP_KEEPALIVE, 1L);
    curl_easy_setopt(h, CURLOPT_TCP_KEEPIDLE, 120L);
    curl_easy_setopt(h, CURLOPT_TCP_KEEPINTVL, 6L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
    TP2PSettings s = P2PSettings();
    // With no file set, libcurl keeps its default CA store; verification stays on either way.
    if (s.achCaFile[0]) curl_easy_setopt(h, CURLOPT_CAINFO, s.achCaFile);
    // Without a string to fill, libcurl's default stays, which writes the reply to stdout.
    if (body) {
        curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &AppendText);
        curl_easy_setopt(h, CURLOPT_WRITEDATA, body);
    }
}

// Null or empty credentials leave the request without authentication. Otherwise they are one
// "user:password" string, and only digest is allowed, so the password itself is not sent.
void SignalDigest(CURL* h, const char* credentials) {
    if (!credentials || !*credentials) return;
    curl_easy_setopt(h, CURLOPT_HTTPAUTH, (long)CURLAUTH_DIGEST);
    curl_easy_setopt(h, CURLOPT_USERPWD, credentials);
}

// The status counts only when the transfer itself succeeded. A completed 404, or even a 204, gives
// SIG_HTTP_OTHER; a time-out gives SIG_CURL_OTHER whatever status had arrived.
uint16_t SignalResultCode(int curlResult, long httpStatus) {
    if (curlResult == CURLE_OK) {
        if (httpStatus == 200) return SIG_OK;
        if (httpStatus == 403) return SIG_FORBIDDEN;
        if (httpStatus == 400) return SIG_BAD_REQUEST;
        return SIG_HTTP_OTHER;
    }
    if (curlResult == CURLE_COULDNT_RESOLVE_HOST || curlResult == CURLE_COULDNT_CONNECT) return SIG_UNREACHABLE;
    return SIG_CURL_OTHER;
}

// Blocks the calling thread until the transfer ends. Reply and status may be null; they are filled
// after a failed transfer too, perhaps with part of a body, but stay untouched when no handle
// could be made.
uint16_t SignalGetMethod(const std::string& url, std::string* reply, bool secret, const char* credentials, bool trace,
                         long* status) {
    CURL* h = curl_easy_init();
    if (!h) return SIG_NO_MEMORY;
    std::string body;
    SignalCommonOptions(h, url, &body);
    // Plain-HTTP requests are the server's publish/subscribe side, with digest credentials;
    // the HTTPS access service is asked without. Both end after the overall time-out, so that
    // a server that stops answering midway never holds the caller.
    bool plain = url.find("http://") != std::string::npos;
    if (plain) SignalDigest(h, credentials);
    curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, DefaultTimeoutMs());
    if (trace) {
        curl_easy_setopt(h, CURLOPT_VERBOSE, 1L);
        curl_easy_setopt(h, CURLOPT_DEBUGFUNCTION, &TracePrinter);
    }
    CURLcode rc = curl_easy_perform(h);
    // Stays 0 when no response arrived. It must be read before the cleanup, which frees the
    // handle.
    long code = 0;
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &code);
    curl_easy_cleanup(h);
    uint16_t ret = SignalResultCode(rc, code);
    SignalLog(SIGLOG_HTTP, 2, "[SignalGetMethod]:curl_ret:%u httpcode:%d nRet=%d\nURL:%s\nContent:%s\n", (unsigned)rc,
              (int)code, ret, url.empty() ? "null" : url.c_str(),
              body.empty() ? "NOT GOT" : (secret ? "(not shown)" : body.c_str()));
    if (reply) *reply = body;
    if (status) *status = code;
    return ret;
}

// A POST with optional digest credentials; time-out in seconds (0 = the settings' overall time-out).
uint16_t SignalHttpPostAuth(const std::string& url, const std::string& body, const char* credentials, long timeout,
                            std::string* reply, long* status, int* curlResult) {
    CURL* h = curl_easy_init();
    if (!h) return SIG_NO_MEMORY;
    std::string in, headers;
    SignalCommonOptions(h, url, &in);
    curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, &AppendText);
    curl_easy_setopt(h, CURLOPT_HEADERDATA, &headers);
    curl_easy_setopt(h, CURLOPT_POST, 1L);
    // libcurl keeps this pointer instead of copying the text, so the body must live until the
    // transfer is over. The explicit size lets it hold zero bytes.
    curl_easy_setopt(h, CURLOPT_POSTFIELDS, body.c_str());
    curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE, (long)body.size());
    // A time-out of 5 becomes 5000 ms; zero or a negative value takes the default.
    curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, timeout > 0 ? timeout * 1000L : DefaultTimeoutMs());
    SignalDigest(h, credentials);
    CURLcode rc = curl_easy_perform(h);
    long code = 0;
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &code);
    curl_easy_cleanup(h);
    if (reply) *reply = in;
    if (status) *status = code;
    if (curlResult) *curlResult = rc;
    return SignalResultCode(rc, code);
}

uint16_t SignalPostMethod(const std::string& url, const std::string& body, std::string* reply, long* status) {
    return SignalHttpPostAuth(url, body, nullptr, 0, reply, status, nullptr);
}

namespace {
// Both masks start at 0, so nothing is logged until SignalClientDebugLevel sets a bit in each.
int g_nFacilityMask = 0;
int g_nLevelMask = 0;
}  // namespace

void SignalClientDebugLevel(int facility, int level) {
    __atomic_store_n(&g_nFacilityMask, facility, __ATOMIC_RELAXED);
    __atomic_store_n(&g_nLevelMask, level, __ATOMIC_RELAXED);
}

void SignalLog(int facility, int level, const char* format, ...) {
    // Levels are bits, not a threshold: with a level mask of 6, messages of level 2 and 4 pass and
    // those of level 1 do not.
    if (!(facility & __atomic_load_n(&g_nFacilityMask, __ATOMIC_RELAXED)) ||
        !(level & __atomic_load_n(&g_nLevelMask, __ATOMIC_RELAXED)))
        return;
    static const char* const kName[] = {"", "SIGNAL_FACILITY_HTTP", "SIGNAL_FACILITY_INIT", "",
                                        "SIGNAL_FACILITY_SESSION"};
    // The facility indexes kName directly, so only these three single values may go on; a
    // combination of bits ends here.
    if (facility != SIGLOG_HTTP && facility != SIGLOG_INIT && facility != SIGLOG_SESSION) return;
    char text[1024];
    va_list ap;
    va_start(ap, format);
    // Longer text is cut to 1023 characters. The password masking runs on the finished text, so it
    // covers the arguments as well.
    vsnprintf(text, sizeof(text), format, ap);
    va_end(ap);
    printf("%s [%s]: %s\n", P2PLogStamp().c_str(), kName[facility], P2PMaskIcePassword(text).c_str());
}
