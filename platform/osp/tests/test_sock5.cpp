// Nodes and UDP association through a real SOCKS5 proxy: Debian's danted, started on
// loopback on a free port, without authentication and with user name and password.
//
// For user name and password danted asks PAM. The test installs a PAM service of its
// own (a file under /etc/pam.d named after the test's process, removed at the end) that
// checks the account against a user database in the test's temporary folder
// (pam_userdb, the database written with Perl's DB_File), so no system user is created
// or touched. Writing that file needs root; without it the test is skipped.
#include <cstdio>
#include <fstream>

#include "platform/osp/tests/two_process_scenario.h"

using namespace osptest;

namespace {

constexpr const char* kUser = "ospproxy";
constexpr const char* kPass = "proxy-secret-42";

struct Danted {
    ChildProcess proc;
    std::string dir, pamService;
    u16 port = 0;

    bool Start(bool userpass) {
        char tmpl[] = "/tmp/osp_danted_XXXXXX";
        if (!mkdtemp(tmpl)) return false;
        dir = tmpl;
        port = FreePort();
        std::string method = "none";
        std::string extra;
        if (userpass) {
            pamService = "corvaneosptest" + std::to_string(getpid());
            std::string db = dir + "/users";
            std::string mk = "perl -MDB_File -MFcntl -e 'tie my %h, \"DB_File\", \"" + db +
                             ".db\", O_RDWR|O_CREAT, 0600, $DB_HASH or die; $h{\"" + kUser + "\"}=\"" + kPass +
                             "\"; untie %h;'";
            if (system(mk.c_str()) != 0) return false;
            std::ofstream pam("/etc/pam.d/" + pamService);
            if (!pam) return false;
            pam << "auth required pam_userdb.so db=" << db << "\naccount required pam_permit.so\n";
            pam.close();
            method = "pam.username";
            extra = "  pam.servicename: " + pamService + "\n";
        }
        std::string conf = dir + "/danted.conf";
        std::ofstream(conf) << "logoutput: stderr\n"
                            << "internal: 127.0.0.1 port = " << port << "\n"
                            << "external: 127.0.0.1\n"
                            << "clientmethod: none\n"
                            << "socksmethod: " << method << "\n"
                            << "user.privileged: root\nuser.unprivileged: nobody\n"
                            << "client pass {\n  from: 127.0.0.0/8 to: 0.0.0.0/0\n}\n"
                            << "socks pass {\n  from: 127.0.0.0/8 to: 0.0.0.0/0\n"
                            << "  command: connect udpassociate bindreply udpreply\n"
                            << extra << "}\n";
        if (!proc.Start({"/usr/sbin/danted", "-f", conf, "-p", dir + "/danted.pid", "-N", "1"})) return false;
        // Ready once it accepts connections.
        return WaitFor([&] {
            int s = socket(AF_INET, SOCK_STREAM, 0);
            sockaddr_in a{};
            a.sin_family = AF_INET;
            a.sin_port = htons(port);
            a.sin_addr.s_addr = Loopback();
            bool ok = connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
            close(s);
            return ok;
        });
    }
    ~Danted() {
        if (proc.pid() > 0) kill(proc.pid(), SIGTERM);
        proc.Stop();
        if (!pamService.empty()) unlink(("/etc/pam.d/" + pamService).c_str());
        if (!dir.empty()) {
            std::string cmd = "rm -rf " + dir;
            (void)system(cmd.c_str());
        }
    }
};

TOspSock5Proxy Proxy(u16 port, bool userpass, const char* pass = kPass) {
    TOspSock5Proxy p{};
    p.m_dwProxyIP = Loopback();
    p.m_wProxyPort = port;
    if (userpass) {
        p.m_byAuthenNum = 2;
        p.m_abyAuthenMethod[0] = 0;
        p.m_abyAuthenMethod[1] = 2;
        snprintf(p.m_achUseName, sizeof p.m_achUseName, "%s", kUser);
        snprintf(p.m_achPassword, sizeof p.m_achPassword, "%s", pass);
    } else {
        p.m_byAuthenNum = 1;
        p.m_abyAuthenMethod[0] = 0;
    }
    return p;
}

bool HaveDanted() { return access("/usr/sbin/danted", X_OK) == 0; }

}  // namespace

TEST_F(PeerFixture, ExchangeThroughSocks5WithoutAuthentication) {
    if (!HaveDanted()) GTEST_SKIP() << "danted is not installed (scripts/packages/osp.txt)";
    Danted d;
    ASSERT_TRUE(d.Start(false));
    TOspSock5Proxy p = Proxy(d.port, false);
    u32 node = OspConnectTcpNodeThroughSock5Proxy(&p, Loopback(), peerPort, 10, 3, 5000);
    EXPECT_EQ(OspNodeIpGet(node), 0u);  // proxied nodes keep no peer address
    RunScenario(node);
}

TEST_F(PeerFixture, ExchangeThroughSocks5WithUserAndPassword) {
    if (!HaveDanted()) GTEST_SKIP() << "danted is not installed (scripts/packages/osp.txt)";
    if (geteuid() != 0) GTEST_SKIP() << "installing the test's PAM service needs root";
    Danted d;
    ASSERT_TRUE(d.Start(true));
    // A wrong password is refused by the proxy.
    TOspSock5Proxy bad = Proxy(d.port, true, "wrong");
    EXPECT_EQ(OspConnectToSock5Proxy(&bad, 5000), -1);
    TOspSock5Proxy p = Proxy(d.port, true);
    u32 node = OspConnectTcpNodeThroughSock5Proxy(&p, Loopback(), peerPort, 10, 3, 5000);
    RunScenario(node);
}

TEST_F(PeerFixture, Socks5RefusalsAndUdpAssociate) {
    if (!HaveDanted()) GTEST_SKIP() << "danted is not installed (scripts/packages/osp.txt)";
    Danted d;
    ASSERT_TRUE(d.Start(false));
    // A CONNECT to a closed port fails with -1.
    TOspSock5Proxy p = Proxy(d.port, false);
    EXPECT_EQ(OspConnectTcpNodeThroughSock5Proxy(&p, Loopback(), FreePort(), 10, 3, 5000), static_cast<u32>(-1));
    // A user name of 65 characters is refused before any connection, when method 2 is offered.
    TOspSock5Proxy longName = Proxy(d.port, true);
    memset(longName.m_achUseName, 'u', 65);
    EXPECT_EQ(OspConnectToSock5Proxy(&longName, 5000), -1);
    EXPECT_EQ(OspConnectTcpNodeThroughSock5Proxy(nullptr, Loopback(), peerPort, 10, 3, 5000), 0u);
    // UDP association on the authenticated control connection.
    SOCKHANDLE s = OspConnectToSock5Proxy(&p, 200);
    ASSERT_GE(s, 0);
    u32 rip = 0;
    u16 rport = 0;
    EXPECT_EQ(OspUdpAssociateThroughSock5Proxy(s, Loopback(), FreePort(), &rip, &rport, 5000), 1);
    EXPECT_EQ(rip, Loopback());
    EXPECT_NE(rport, 0);
    EXPECT_EQ(OspDisConnectFromSock5Proxy(s), 1);
    EXPECT_EQ(OspDisConnectFromSock5Proxy(-1), 0);
}
