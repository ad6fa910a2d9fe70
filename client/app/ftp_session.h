// The FTP client of the NVR administration windows: one server, one account, connections
// opened per operation over the internet layer (passive mode first, then active).
#pragma once

#include <initializer_list>

#include "compat/win32/win32.h"  // DeleteFile names the same member on every side
#include "compat/wininet/wininet.h"

class CNcFtpImp {
public:
    virtual ~CNcFtpImp() = default;
    virtual void SetServerInfo(const char* server, const char* user, const char* password, int mode,
                               unsigned short port, DWORD flags) = 0;
    virtual bool Connect(DWORD accessType, DWORD flags) = 0;
    virtual void Close() = 0;
    virtual void SetOption(DWORD option, DWORD value, DWORD flags) = 0;
    virtual int FindFile(const char* path, DWORD flags) = 0;  // 1 found, 0 not
    virtual bool DeleteFile(const char* path) = 0;
    virtual bool GetFile(const char* remote, const char* local, BOOL failIfExists, DWORD attributes,
                         DWORD_PTR context) = 0;
    virtual int OpenFileEx(const char* remote, DWORD access, DWORD transferType, DWORD_PTR context) = 0;
    virtual DWORD WriteFile(const void* data, DWORD count) = 0;  // bytes written, 0 on failure
};

class CNcFtpSession : public CNcFtpImp {
public:
    CNcFtpSession(const char* server, const char* user, const char* password, unsigned short port, DWORD flags);
    ~CNcFtpSession() override;
    CNcFtpSession(const CNcFtpSession&) = delete;
    CNcFtpSession& operator=(const CNcFtpSession&) = delete;

    void SetServerInfo(const char* server, const char* user, const char* password, int mode, unsigned short port,
                       DWORD flags) override;
    bool Connect(DWORD accessType, DWORD flags) override;
    void Close() override;
    void SetOption(DWORD option, DWORD value, DWORD flags) override;
    int FindFile(const char* path, DWORD flags) override;
    bool DeleteFile(const char* path) override;
    bool GetFile(const char* remote, const char* local, BOOL failIfExists, DWORD attributes,
                 DWORD_PTR context) override;
    int OpenFileEx(const char* remote, DWORD access, DWORD transferType, DWORD_PTR context) override;
    DWORD WriteFile(const void* data, DWORD count) override;

private:
    HINTERNET OpenConnection(DWORD passiveFlag) const;
    HINTERNET OpenConnection() const { return OpenConnection(m_dwPassive); }
    static void CloseHandle(HINTERNET* h);

    char m_szServer[260] = {};
    char m_szUser[260] = {};
    char m_szPassword[260] = {};
    unsigned short m_wPort = 0;
    int m_nMode = 1;
    DWORD m_dwPassive = INTERNET_FLAG_PASSIVE;
    HINTERNET m_hInternet = nullptr;
    HINTERNET m_hFileConnect = nullptr;  // the connection of the open remote file
    HINTERNET m_hFile = nullptr;
};
