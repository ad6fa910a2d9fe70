// The signalling server of the P2P tests (p2psim.py, HTTP and HTTPS with a test CA made
// with openssl) and coturn's turnserver with long-term credentials, both on loopback on
// free ports, ended by process id.
#ifndef TESTING_P2PSIM_P2PSIM_FIXTURE_H
#define TESTING_P2PSIM_P2PSIM_FIXTURE_H

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "testing/support/test_support.h"

namespace p2psim {

struct TSimAccount {
    std::string id;
    std::string credentials;  // "user:password" of the NVR account
};

class CP2PSim {
public:
    CP2PSim() = default;
    ~CP2PSim();
    // Starts turnserver and the signalling server; false (with a reason) when one fails.
    bool Start(const std::vector<TSimAccount>& accounts, double pollSeconds = 20, std::string* why = nullptr,
               const std::string& listen = "127.0.0.1", const std::string& turnIp = "127.0.0.1");
    void Stop();

    uint16_t HttpPort() const { return m_wHttp; }
    uint16_t HttpsPort() const { return m_wHttps; }
    uint16_t TurnPort() const { return m_wTurn; }
    // "host:port" of the plain-HTTP side (the server-list host).
    std::string Host() const;
    const std::string& CaFile() const { return m_strCa; }
    const std::string& Folder() const { return m_strDir; }
    // The reports received so far, one per line.
    std::string Reports() const;

private:
    std::unique_ptr<corvane_test::CTempDir> m_pDir;
    std::string m_strDir, m_strCa, m_strListen;
    corvane_test::CPeerProcess m_cSim, m_cTurn;
    uint16_t m_wHttp = 0, m_wHttps = 0, m_wTurn = 0;
};

// MD5 hex of a text (the token of an NVR account).
std::string Md5Hex(const std::string& text);

}  // namespace p2psim

#endif
