// One FTP transfer from an NVR: finds a mode that lists the server's root (passive first,
// then active), looks a file up and downloads it. The password is kept only for the
// logins and never logged.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "compat/wininet/wininet.h"

namespace recsdk {

class CSdkFtpClient {
public:
    // Texts longer than 259 characters are cut; port 0 is the FTP default.
    CSdkFtpClient(const char* host, const char* password, const char* user, uint16_t port);
    ~CSdkFtpClient();
    CSdkFtpClient(const CSdkFtpClient&) = delete;
    CSdkFtpClient& operator=(const CSdkFtpClient&) = delete;

    // Opens the internet handle and keeps the first mode in which "/" can be listed.
    bool Connect();
    // False without an open handle, for a path of 260 characters or more, or when the
    // server has no such file.
    bool FindFile(const char* remote);
    // Downloads in binary; an existing local file is overwritten.
    bool GetFile(const char* remote, const char* local);
    // Frees the find record and closes the find, connection and transfer handles held.
    BOOL CloseTransfer();

    DWORD Flags() const { return m_dwFlags; }

private:
    using TText = std::array<char, 260>;
    HINTERNET OpenConnection(DWORD flags);
    bool ListsRoot(DWORD flags);
    void LogServerReply(const char* what);
    BOOL CloseHandleOf(HINTERNET* handle);

    TText m_achHost{};
    TText m_achUser{};
    TText m_achPassword{};
    DWORD_PTR m_dwContext = 1;
    uint16_t m_wPort = 0;
    DWORD m_dwFlags = INTERNET_FLAG_PASSIVE;
    HINTERNET m_hOpen = nullptr;
    HINTERNET m_hConnect = nullptr;
    HINTERNET m_hTransfer = nullptr;
    HINTERNET m_hFind = nullptr;
    std::unique_ptr<WIN32_FIND_DATAA> m_pFindData;
};

}  // namespace recsdk
