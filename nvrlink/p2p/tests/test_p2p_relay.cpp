// Two network namespaces on a bridge, with nftables dropping the direct path between
// them: the call goes through the TURN relay, and the report says so. Needs root (to make
// the namespaces); skips itself otherwise.
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "testing/p2psim/p2psim_fixture.h"
#include "testing/support/test_support.h"
#include <gtest/gtest.h>

using corvane_test::RunProgram;

namespace {

// All three addresses lie in one /24, so the ends reach each other and the server across the
// bridge without any routes.
const char kServer[] = "10.213.77.1";
const char kClient[] = "10.213.77.2";
const char kNvr[] = "10.213.77.3";

std::string ReadFile(const std::string& path) {
    std::ifstream f(path);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

// The namespaces of one test run, removed with it.
class Netns {
public:
    // The process id in every name keeps test programs that run at the same time from colliding.
    Netns() : m_tag(std::to_string(getpid())) {}
    // Tries all three names whatever Build managed to create, and ignores the results. The bridge
    // and the veth pairs go away with their namespaces.
    ~Netns() {
        for (const std::string& ns : {Name("hub"), Name("cli"), Name("nvr")}) RunProgram({"ip", "netns", "del", ns});
    }
    std::string Name(const std::string& role) const { return "p2p" + role + m_tag; }
    // Runs on the host when ns is empty, otherwise inside that namespace: {"link", "set", "lo",
    // "up"} with ns p2phub42 becomes "ip netns exec p2phub42 ip link set lo up". The output goes
    // to m_log, which a failed Build leaves for the test to print.
    bool Ip(const std::vector<std::string>& args, const std::string& ns = "") {
        std::vector<std::string> argv = {"ip"};
        if (!ns.empty()) argv = {"ip", "netns", "exec", ns, "ip"};
        argv.insert(argv.end(), args.begin(), args.end());
        return RunProgram(argv, m_log) == 0;
    }
    // hub: bridge br0 with the server address; cli and nvr: one veth each into the bridge.
    bool Build(const std::string& log) {
        m_log = log;
        std::string hub = Name("hub");
        if (!Ip({"netns", "add", hub})) return false;
        bool ok = Ip({"link", "add", "br0", "type", "bridge"}, hub) && Ip({"link", "set", "br0", "up"}, hub) &&
                  Ip({"addr", "add", std::string(kServer) + "/24", "dev", "br0"}, hub) &&
                  Ip({"link", "set", "lo", "up"}, hub);
        const std::pair<const char*, const char*> ends[] = {{"cli", kClient}, {"nvr", kNvr}};
        for (const auto& [role, addr] : ends) {
            std::string ns = Name(role);
            // Linux allows 15 characters in an interface name; a prefix letter, a three-letter
            // role and at most eight characters of the tag make 12.
            std::string in = std::string("v") + role + m_tag.substr(0, 8),
                        out = std::string("b") + role + m_tag.substr(0, 8);
            // Once a step has failed, ok stops every later command, including those of the next
            // role. The veth command runs on the host, because it has to place one end in each of
            // two namespaces.
            ok = ok && Ip({"netns", "add", ns}) &&
                 Ip({"link", "add", in, "netns", ns, "type", "veth", "peer", "name", out, "netns", hub}) &&
                 Ip({"link", "set", out, "master", "br0"}, hub) && Ip({"link", "set", out, "up"}, hub) &&
                 Ip({"addr", "add", std::string(addr) + "/24", "dev", in}, ns) && Ip({"link", "set", in, "up"}, ns) &&
                 Ip({"link", "set", "lo", "up"}, ns);
        }
        return ok;
    }
    // Drops everything the bridge forwards between the two ends.
    bool BlockDirectPath() {
        // The forward hook sees frames that cross the bridge from one port to another. Traffic to
        // the server's address ends at the bridge itself and does not pass this chain, so both
        // ends still reach the relay. Each direction needs its own rule.
        std::string rules = std::string("table bridge p2ptest {\n  chain between {\n") +
                            "    type filter hook forward priority 0;\n" + "    ip saddr " + kClient + " ip daddr " +
                            kNvr + " drop\n" + "    ip saddr " + kNvr + " ip daddr " + kClient + " drop\n  }\n}\n";
        std::string file = m_log + ".nft";
        std::ofstream(file) << rules;
        return RunProgram({"ip", "netns", "exec", Name("hub"), "nft", "-f", file}, m_log) == 0;
    }
    // Only builds the command line, for RunProgram or a CPeerProcess to run; argv is a copy, so
    // the caller's list stays unchanged.
    std::vector<std::string> Exec(const std::string& role, std::vector<std::string> argv) const {
        argv.insert(argv.begin(), {"ip", "netns", "exec", Name(role)});
        return argv;
    }

private:
    std::string m_tag;
    std::string m_log = "/dev/null";
};

}  // namespace

TEST(P2PRelay, BlockedDirectPathGoesThroughTheTurnRelay) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to make network namespaces";
    corvane_test::CTempDir dir("p2prelay");
    // Declared before sim and nvr, so it is destroyed after them, and the namespaces outlive the
    // objects whose processes run inside.
    Netns net;
    if (!net.Build(dir.File("ip.log")))
        GTEST_SKIP() << "cannot make network namespaces here: " << ReadFile(dir.File("ip.log"));
    ASSERT_TRUE(net.BlockDirectPath()) << ReadFile(dir.File("ip.log"));
    // The direct path is closed, the server is reachable.
    EXPECT_NE(RunProgram(net.Exec("cli", {"ping", "-c", "1", "-W", "1", kNvr})), 0);

    // Servers in the hub namespace, on the bridge's address: the fixture starts them there
    // through a wrapper that enters the namespace.
    std::string wrap = dir.File("hub-exec");
    // exec replaces the shell, so no extra process stands between the fixture and the server it
    // starts, and the quoted "$@" keeps arguments with spaces whole.
    std::ofstream(wrap) << "#!/bin/sh\nexec ip netns exec " << net.Name("hub") << " \"$@\"\n";
    chmod(wrap.c_str(), 0755);
    // Set only around Start, so the wrapper does not apply to programs started later.
    setenv("CORVANE_P2PSIM_EXEC", wrap.c_str(), 1);
    p2psim::CP2PSim sim;
    std::string why;
    ASSERT_TRUE(sim.Start({{"nvr1", "admin:admin123"}}, 20, &why, kServer, kServer)) << why;
    unsetenv("CORVANE_P2PSIM_EXEC");

    std::string bin = std::string(getenv("CORVANE_BINARY_DIR")) + "/bin/p2p_peer";
    std::string host = std::string(kServer) + ":" + std::to_string(sim.HttpPort());
    std::string ready = dir.File("nvr.ready");
    corvane_test::CPeerProcess nvr;
    ASSERT_TRUE(nvr.Start(
        net.Exec("nvr", {bin, "--server", host, "--ca", sim.CaFile(), "--account", "nvr1", "--credentials",
                         "admin:admin123", "--local-address", kNvr, "--sink-port", "9000", "--ready-file", ready}),
        dir.File("nvr.log")));
    // The caller must not start before the NVR end has written its ready file; a call to an
    // account that is not online fails.
    ASSERT_TRUE(corvane_test::WaitUntil([&] { return access(ready.c_str(), F_OK) == 0; }, 20000))
        << ReadFile(dir.File("nvr.log"));
    // Returns the caller's exit status, so cli.log is complete when it is read below.
    int rc =
        RunProgram(net.Exec("cli", {bin, "--server", host, "--ca", sim.CaFile(), "--account", "nvr1", "--credentials",
                                    "admin:admin123", "--local-address", kClient, "--call-sink", "9000"}),
                   dir.File("cli.log"));
    std::string cli = ReadFile(dir.File("cli.log"));
    // Prints at most the last 3000 characters: a log of 5000 starts at 2000, a shorter one at 0.
    EXPECT_EQ(rc, 0) << cli.substr(cli.size() > 3000 ? cli.size() - 3000 : 0);
    EXPECT_NE(cli.find("sink sha ok"), std::string::npos);
    EXPECT_NE(cli.find("relayed=1"), std::string::npos);
    // Polled because the report can reach the server after the caller has exited.
    EXPECT_TRUE(
        corvane_test::WaitUntil([&] { return sim.Reports().find("[relayed]</report>") != std::string::npos; }, 30000))
        << sim.Reports();
}
