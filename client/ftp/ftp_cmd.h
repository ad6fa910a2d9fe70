// A small FTP client over plain sockets that speaks the control dialogue itself and uploads
// one file through an active (PORT) data connection: the upgrade uses it where the NVR is
// reached through a port mapping. Only uploads and deletes; the searches report "not found".
#pragma once

#include <string>

#include "client/ftp/ftp_imp.h"

class CNcFtpCmd : public CNcFtpImp {
public:
    CNcFtpCmd(const char* host, const char* user, const char* password, unsigned short port);
    ~CNcFtpCmd() override = default;  // callers Close first
    CNcFtpCmd(const CNcFtpCmd&) = delete;
    CNcFtpCmd& operator=(const CNcFtpCmd&) = delete;

    void SetServerInfo(const char*, const char*, const char*, DWORD, unsigned short, DWORD) override {}
    bool Connect(DWORD accessType, DWORD flags) override;
    int OpenFileEx(const char* remote, DWORD access, DWORD transferFlags, DWORD_PTR context) override;
    int PutFile(const char*, const char*, DWORD, DWORD_PTR) override { return 1; }
    DWORD ReadFile(void*, DWORD) override { return 0; }
    DWORD WriteFile(const void* buffer, DWORD size) override;
    int FindFile(std::string, DWORD) override { return 0; }
    int FindFileMulti(std::string, DWORD) override { return 0; }
    int FindNextFile() override { return 0; }
    int GetFindData(WIN32_FIND_DATAA*) override { return 0; }
    int DeleteFile(const char* remote) override;
    int GetFile(const char*, const char*, BOOL, DWORD, DWORD_PTR) override { return 1; }
    int Close() override;
    int CloseFile() override;
    int CloseFileMulti() override { return 0; }
    int SetOption(DWORD, DWORD, DWORD) override { return 1; }
    int SetOptionEx(DWORD, void*, DWORD, DWORD) override { return 1; }
    int DownloadFolder(std::string, std::string, DWORD) override { return 0; }

    // The control connection's time-out for one send or receive, and the wait for the
    // server's data connection after STOR.
    static constexpr int kSocketTimeoutMs = 10000;
    static constexpr int kAcceptTimeoutMs = 10000;

private:
    bool connectFtpS();
    bool login_server();
    bool ftp_cwd(const char* folder);
    bool ftp_settype(char type);
    bool ftp_port();
    bool ftp_storfile(const char* name);
    bool ftp_deletefile(const char* path);
    // Sends one command line (CR LF added) and reads the reply: its code, -1 on failure.
    int ftp_sendcmd_re(const char* line, size_t bufferSize);
    // Reads one whole reply (all lines of a multi-line one): its code, -1 on failure.
    int ReadReply();
    // Ends the data connection of a STOR and reads the server's reply: whether it kept the file.
    bool EndStore();
    bool SendAll(int sock, const char* data, size_t size);
    static void CloseSocket(int* sock);

    int m_sockCtrl = -1;
    int m_sockListen = -1;
    int m_sockData = -1;
    char m_szUser[260] = {};
    char m_szPassword[260] = {};
    char m_szHost[260] = {};
    unsigned short m_wPort = 0;
    std::string m_strReplyRest;  // bytes received after the last reply's end
};
