// A real SOCKS5 proxy for tests: Debian's danted, started on 127.0.0.1 on a free port and
// stopped by its process id.
//
// With a user name and password, danted asks PAM. The proxy installs a PAM service of its own
// (a file under /etc/pam.d named after the proxy's process and port, removed when it stops)
// that checks the account against a user database in the proxy's temporary folder
// (pam_userdb; the database is written with Perl's DB_File), so no system account is created
// or touched. Writing that file needs root: `CanAuthenticate()` says whether it can be done.
#pragma once

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "testing/support/test_support.h"

namespace corvane_test {

class CDantedProxy {
public:
    static bool Installed() { return access("/usr/sbin/danted", X_OK) == 0; }
    static bool CanAuthenticate() { return geteuid() == 0 && access("/etc/pam.d", W_OK) == 0; }

    // Starts the proxy; with user and password set, only that account is let through.
    bool Start(const char* user = nullptr, const char* password = nullptr) {
        char tmpl[] = "/tmp/corvane_danted_XXXXXX";
        if (!mkdtemp(tmpl)) return false;
        m_dir = tmpl;
        m_port = FreeTcpPort();
        std::string method = "none";
        std::string extra;
        if (user && password) {
            if (!WriteUserDb(user, password)) return false;
            m_pamService = "corvanetest" + std::to_string(getpid()) + "_" + std::to_string(m_port);
            std::ofstream pam("/etc/pam.d/" + m_pamService);
            if (!pam) return false;
            pam << "auth required pam_userdb.so db=" << m_dir << "/users\naccount required pam_permit.so\n";
            pam.close();
            method = "pam.username";
            extra = "  pam.servicename: " + m_pamService + "\n";
        }
        const std::string conf = m_dir + "/danted.conf";
        std::ofstream(conf) << "logoutput: " << m_dir << "/danted.log\n"
                            << "internal: 127.0.0.1 port = " << m_port << "\n"
                            << "external: 127.0.0.1\n"
                            << "clientmethod: none\n"
                            << "socksmethod: " << method << "\n"
                            << "user.privileged: root\nuser.unprivileged: nobody\n"
                            << "client pass {\n  from: 127.0.0.0/8 to: 0.0.0.0/0\n}\n"
                            << "socks pass {\n  from: 127.0.0.0/8 to: 0.0.0.0/0\n"
                            << "  command: connect udpassociate bindreply udpreply\n"
                            << extra << "}\n";
        const std::string pidfile = m_dir + "/danted.pid";
        if (!m_proxy.Start({"/usr/sbin/danted", "-f", conf, "-p", pidfile, "-N", "1"})) return false;
        return WaitPortAccepts(m_port, 10000);
    }

    uint16_t Port() const { return m_port; }

    ~CDantedProxy() {
        m_proxy.Stop();
        if (!m_pamService.empty()) unlink(("/etc/pam.d/" + m_pamService).c_str());
        if (!m_dir.empty()) {
            std::error_code ec;
            std::filesystem::remove_all(m_dir, ec);
        }
    }

private:
    // The account goes to perl on its standard input, never on a command line.
    bool WriteUserDb(const char* user, const char* password) const {
        const std::string db = m_dir + "/users.db";
        const std::string script =
            "use DB_File; use Fcntl; my ($u, $p) = split /\\n/, do { local $/; <STDIN> };"
            " tie my %h, 'DB_File', $ARGV[0], O_RDWR|O_CREAT, 0600, $DB_HASH or die; $h{$u} = $p; untie %h;";
        int in[2];
        if (pipe(in) != 0) return false;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, in[0], 0);
        posix_spawn_file_actions_addclose(&actions, in[1]);
        const char* argv[] = {"/usr/bin/perl", "-e", script.c_str(), db.c_str(), nullptr};
        pid_t pid = -1;
        int rc = posix_spawn(&pid, argv[0], &actions, nullptr, const_cast<char**>(argv), environ);
        posix_spawn_file_actions_destroy(&actions);
        close(in[0]);
        if (rc != 0) {
            close(in[1]);
            return false;
        }
        const std::string text = std::string(user) + "\n" + password;
        bool wrote = write(in[1], text.data(), text.size()) == static_cast<ssize_t>(text.size());
        close(in[1]);
        int status = 0;
        waitpid(pid, &status, 0);
        return wrote && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }

    std::string m_dir;
    std::string m_pamService;
    uint16_t m_port = 0;
    CPeerProcess m_proxy;
};

}  // namespace corvane_test
