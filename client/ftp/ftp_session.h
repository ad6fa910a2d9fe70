// The FTP client over the internet layer: one server and account, a connection opened per
// operation (passive mode when the server takes it, else active), a file kept open for
// streamed writes and a listing kept open for stepping through.
#pragma once

#include <atomic>
#include <memory>

#include "client/ftp/ftp_imp.h"

class CNcFtpSession : public CNcFtpImp {
public:
    CNcFtpSession(const char* server, const char* user, const char* password, unsigned short port, DWORD flags);
    ~CNcFtpSession() override;
    CNcFtpSession(const CNcFtpSession&) = delete;
    CNcFtpSession& operator=(const CNcFtpSession&) = delete;

    void SetServerInfo(const char* server, const char* user, const char* password, DWORD context, unsigned short port,
                       DWORD flags) override;
    bool Connect(DWORD accessType, DWORD flags) override;
    int OpenFileEx(const char* remote, DWORD access, DWORD transferFlags, DWORD_PTR context) override;
    int PutFile(const char* local, const char* remote, DWORD transferFlags, DWORD_PTR context) override;
    DWORD ReadFile(void* buffer, DWORD size) override;
    DWORD WriteFile(const void* buffer, DWORD size) override;
    int FindFile(std::string path, DWORD flags) override;
    int FindFileMulti(std::string pattern, DWORD flags) override;
    int FindNextFile() override;
    int GetFindData(WIN32_FIND_DATAA* data) override;
    int DeleteFile(const char* remote) override;
    int GetFile(const char* remote, const char* local, BOOL failIfExists, DWORD attributes, DWORD_PTR context) override;
    int Close() override;
    int CloseFile() override;
    int CloseFileMulti() override;
    int SetOption(DWORD option, DWORD value, DWORD flags) override;
    int SetOptionEx(DWORD option, void* buffer, DWORD length, DWORD flags) override;
    int DownloadFolder(std::string remote, std::string local, DWORD flags) override;

    // A flag another task sets to stop this session's calls (see INTERNET_OPTION_CANCEL_FLAG);
    // it must outlive the session. Given before Connect, it covers the log-in as well.
    void SetCancelFlag(const std::atomic<LONG>* flag);
    // Whether the session connects in passive mode (after Connect: the mode that worked).
    bool Passive() const { return m_dwConnectFlags != 0; }

private:
    HINTERNET OpenConnection(DWORD_PTR context) const;
    static void CloseHandle(HINTERNET* h);
    int CloseHandleResult(HINTERNET* h);
    // Logs a failed call to the debug log and the upgrade log.
    void LogFailure(const char* format, ...) const __attribute__((format(printf, 2, 3)));

    HINTERNET m_hInternet = nullptr;
    HINTERNET m_hConnect = nullptr;
    HINTERNET m_hFileMulti = nullptr;
    char m_szServer[260] = {};
    char m_szUser[260] = {};
    char m_szPassword[260] = {};
    DWORD m_dwContext = 1;
    DWORD m_wPort = 0;
    DWORD m_dwConnectFlags = INTERNET_FLAG_PASSIVE;
    std::unique_ptr<WIN32_FIND_DATAA> m_pFindData;
    HINTERNET m_hFind = nullptr;
    HINTERNET m_hFile = nullptr;
    const std::atomic<LONG>* m_pCancel = nullptr;
};
