/*
 * Runs the two servers a P2P test talks to, a coturn relay and a Python signalling server, out of
 * one scratch folder. Start makes a one-day test CA and server certificate there, starts the
 * relay, then starts the signalling server with the relay's address and the accounts, and waits
 * for its ready file. The certificates, logs and reports share that folder. Stop ends both
 * processes and leaves the folder for the object's destruction.
 */
#include "testing/p2psim/p2psim_fixture.h"

#include <arpa/inet.h>
#include <openssl/evp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace p2psim {

using corvane_test::RunProgram;

// Every digest byte becomes two digits: snprintf gets 3 for two digits and the terminator, and the
// last one (i = 15) writes out[30] to out[32], the end of the 33-byte buffer.
std::string Md5Hex(const std::string& text) {
    unsigned char d[EVP_MAX_MD_SIZE];
    unsigned int n = 0;
    EVP_Digest(text.data(), text.size(), d, &n, EVP_md5(), nullptr);
    char out[33] = {0};
    for (unsigned i = 0; i < n && i < 16; i++) snprintf(out + 2 * i, 3, "%02x", d[i]);
    return out;
}

namespace {

std::string SourceDir() {
    const char* s = getenv("CORVANE_SOURCE_DIR");
    return s ? s : ".";
}

// The address goes into subjectAltName because TLS clients check an IP address against that and
// not against the common name. The steps depend on their order: the third signs the request of the
// second with the key of the first.
bool MakeTestCa(const std::string& dir, const std::string& ip, std::string* why) {
    std::ofstream(dir + "/ext.cnf") << "subjectAltName=IP:" << ip << "\n";
    const std::vector<std::vector<std::string>> steps = {
        {"openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-keyout",
         dir + "/ca.key", "-out", dir + "/ca.pem", "-days", "1", "-subj", "/CN=Corvane P2P test CA"},
        {"openssl", "req", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-keyout",
         dir + "/server.key", "-out", dir + "/server.csr", "-subj", "/CN=" + ip},
        {"openssl", "x509", "-req", "-in", dir + "/server.csr", "-CA", dir + "/ca.pem", "-CAkey", dir + "/ca.key",
         "-CAcreateserial", "-out", dir + "/server.pem", "-days", "1", "-extfile", dir + "/ext.cnf"},
    };
    for (const auto& argv : steps) {
        if (RunProgram(argv, dir + "/openssl.log") != 0) {
            if (why) *why = "openssl failed: " + argv[1];
            return false;
        }
    }
    return true;
}

uint16_t FreeUdp() { return corvane_test::FreeUdpPort(); }

// A server's argument vector, behind the wrapper named by CORVANE_P2PSIM_EXEC when set.
std::vector<std::string> Wrapped(std::vector<std::string> argv) {
    // The wrapper's value becomes one argument, so it is a program name without options; the
    // server's own program turns into its first argument.
    const char* wrap = getenv("CORVANE_P2PSIM_EXEC");
    if (wrap && *wrap) argv.insert(argv.begin(), wrap);
    return argv;
}

}  // namespace

// The servers end here before the members go, so the folder is not removed while they still write
// to it.
CP2PSim::~CP2PSim() { Stop(); }

bool CP2PSim::Start(const std::vector<TSimAccount>& accounts, double pollSeconds, std::string* why,
                    const std::string& listen, const std::string& turnIp) {
    m_pDir = std::make_unique<corvane_test::CTempDir>("p2psim");
    m_strDir = m_pDir->Path().string();
    m_strListen = listen;
    if (!MakeTestCa(m_strDir, listen, why)) return false;
    m_strCa = m_strDir + "/ca.pem";
    m_wTurn = FreeUdp();
    uint16_t relayLow = 0;
    // A small relay range of its own keeps parallel tests apart.
    for (int i = 0; i < 20 && !relayLow; i++) {
        uint16_t p = FreeUdp();
        // The limit keeps the top of the range, relayLow + 40, a valid port: 64999 gives 65039.
        if (p && p < 65000) relayLow = p;
    }
    // coturn refuses loopback peers by default, hence --allow-loopback-peers. The user and
    // password must match those in the --turn argument below.
    if (!m_cTurn.Start(
            Wrapped({"turnserver", "-n", "--listening-ip=" + turnIp, "--listening-port=" + std::to_string(m_wTurn),
                     "--relay-ip=" + turnIp, "--lt-cred-mech", "--user=corvane:turnsecret", "--realm=corvane",
                     "--allow-loopback-peers", "--no-cli", "--no-tls", "--no-dtls", "--no-software-attribute",
                     "--min-port=" + std::to_string(relayLow), "--max-port=" + std::to_string(relayLow + 40),
                     "--pidfile=" + m_strDir + "/turn.pid", "--userdb=" + m_strDir + "/turndb", "--log-file=stdout",
                     "--simple-log"}),
            m_strDir + "/turnserver.log")) {
        if (why) *why = "turnserver did not start";
        return false;
    }
    // Its two ports are taken as free ones: another test may bind one first, and the server
    // then ends at once; it is started again on other ports.
    std::string ready = m_strDir + "/ready";
    for (int attempt = 0; attempt < 3; attempt++) {
        m_wHttp = corvane_test::FreeTcpPort();
        m_wHttps = corvane_test::FreeTcpPort();
        std::vector<std::string> argv = {
            "python3",        SourceDir() + "/testing/p2psim/p2psim.py",
            "--http-port",    std::to_string(m_wHttp),
            "--https-port",   std::to_string(m_wHttps),
            "--cert",         m_strDir + "/server.pem",
            "--key",          m_strDir + "/server.key",
            "--stun",         turnIp + ":" + std::to_string(m_wTurn),
            "--turn",         turnIp + ":" + std::to_string(m_wTurn) + ":corvane:turnsecret",
            "--poll-seconds", std::to_string(pollSeconds),
            "--listen",       listen,
            "--ready-file",   ready,
            "--report-file",  m_strDir + "/reports.txt"};
        for (const TSimAccount& a : accounts) {
            argv.push_back("--account");
            argv.push_back(a.id + ":" + Md5Hex(a.credentials));
        }
        // A failed launch ends Start at once; the retries are for a server that ended early or did
        // not become ready.
        if (!m_cSim.Start(Wrapped(argv), m_strDir + "/p2psim.log")) {
            if (why) *why = "p2psim did not start";
            return false;
        }
        bool ended = false;
        const bool isReady = corvane_test::WaitUntil(
            [&] {
                // The wait also stops when the process has ended, so isReady alone does not mean
                // success.
                ended = !m_cSim.Running();
                return ended || access(ready.c_str(), F_OK) == 0;
            },
            30000);
        if (isReady && !ended) return true;
        m_cSim.Stop();
        // The text stays even if a later attempt succeeds, so callers go by the result and not by
        // the reason.
        if (why) *why = ended ? "p2psim ended before it was ready (see p2psim.log)" : "p2psim did not become ready";
    }
    return false;
}

void CP2PSim::Stop() {
    m_cSim.Stop();
    m_cTurn.Stop();
}

// Before Start this is ":0".
std::string CP2PSim::Host() const { return m_strListen + ":" + std::to_string(m_wHttp); }

// Reads the file anew at every call; a missing file gives an empty text. It still works after
// Stop.
std::string CP2PSim::Reports() const {
    std::ifstream f(m_strDir + "/reports.txt");
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

}  // namespace p2psim
