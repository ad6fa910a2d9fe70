#include "client/app/ftp_session.h"

#include <cstdio>
#include <cstring>

#include "nvrlink/core/debug/nclib_log.h"

namespace {

void CopyText(char (&dst)[260], const char* src) { std::snprintf(dst, sizeof dst, "%s", src ? src : ""); }

}  // namespace

CNcFtpSession::CNcFtpSession(const char* server, const char* user, const char* password, unsigned short port,
                             DWORD flags)
    : m_wPort(port) {
    (void)flags;
    CopyText(m_szServer, server);
    CopyText(m_szUser, user);
    CopyText(m_szPassword, password);
}

CNcFtpSession::~CNcFtpSession() { Close(); }

void CNcFtpSession::SetServerInfo(const char* server, const char* user, const char* password, int mode,
                                  unsigned short port, DWORD flags) {
    (void)flags;
    CopyText(m_szServer, server);
    CopyText(m_szUser, user);
    CopyText(m_szPassword, password);
    m_nMode = mode;
    m_wPort = port;
}

void CNcFtpSession::CloseHandle(HINTERNET* h) {
    if (*h) InternetCloseHandle(*h);
    *h = nullptr;
}

HINTERNET CNcFtpSession::OpenConnection(DWORD passiveFlag) const {
    if (!m_hInternet) return nullptr;
    return InternetConnectA(m_hInternet, m_szServer, m_wPort, m_szUser, m_szPassword, INTERNET_SERVICE_FTP, passiveFlag,
                            0);
}

bool CNcFtpSession::Connect(DWORD accessType, DWORD flags) {
    Close();
    m_hInternet = InternetOpenA("NcFtp", accessType, nullptr, nullptr, flags);
    if (!m_hInternet) return false;
    // The server must answer a listing of "/", passive first, then active.
    for (DWORD passive : {static_cast<DWORD>(INTERNET_FLAG_PASSIVE), static_cast<DWORD>(0)}) {
        HINTERNET conn = OpenConnection(passive);
        if (!conn) continue;
        WIN32_FIND_DATAA fd;
        HINTERNET find = FtpFindFirstFileA(conn, "/", &fd, INTERNET_FLAG_RELOAD, 0);
        const bool ok = find || GetLastError() == ERROR_NO_MORE_FILES;
        CloseHandle(&find);
        CloseHandle(&conn);
        if (ok) {
            m_dwPassive = passive;
            return true;
        }
    }
    CloseHandle(&m_hInternet);
    return false;
}

void CNcFtpSession::Close() {
    CloseHandle(&m_hFile);
    CloseHandle(&m_hFileConnect);
    CloseHandle(&m_hInternet);
}

void CNcFtpSession::SetOption(DWORD option, DWORD value, DWORD flags) {
    (void)flags;
    if (m_hInternet) InternetSetOptionA(m_hInternet, option, &value, sizeof value);
}

int CNcFtpSession::FindFile(const char* path, DWORD flags) {
    char text[260];
    std::snprintf(text, sizeof text, "%s", path ? path : "");
    HINTERNET conn = OpenConnection();
    if (!conn) return 0;
    WIN32_FIND_DATAA fd;
    HINTERNET find = FtpFindFirstFileA(conn, text, &fd, flags, 0);
    const int found = find ? 1 : 0;
    CloseHandle(&find);
    CloseHandle(&conn);
    return found;
}

bool CNcFtpSession::DeleteFile(const char* path) {
    HINTERNET conn = OpenConnection();
    if (!conn) return false;
    const bool ok = FtpDeleteFileA(conn, path);
    CloseHandle(&conn);
    return ok;
}

bool CNcFtpSession::GetFile(const char* remote, const char* local, BOOL failIfExists, DWORD attributes,
                            DWORD_PTR context) {
    HINTERNET conn = OpenConnection();
    if (!conn) return false;
    const bool ok = FtpGetFileA(conn, remote, local, failIfExists, attributes, FTP_TRANSFER_TYPE_BINARY, context);
    CloseHandle(&conn);
    return ok;
}

int CNcFtpSession::OpenFileEx(const char* remote, DWORD access, DWORD transferType, DWORD_PTR context) {
    CloseHandle(&m_hFile);
    CloseHandle(&m_hFileConnect);
    m_hFileConnect = OpenConnection();
    if (m_hFileConnect) m_hFile = FtpOpenFileA(m_hFileConnect, remote, access, transferType, context);
    if (!m_hFile) {
        DWORD code = 0;
        char reply[512] = {};
        DWORD len = sizeof reply;
        InternetGetLastResponseInfoA(&code, reply, &len);
        NcLogError("CNcFtpSession::OpenFileEx %s failed: %s\n", remote ? remote : "", reply);
        CloseHandle(&m_hFileConnect);
        return 0;
    }
    return 1;
}

DWORD CNcFtpSession::WriteFile(const void* data, DWORD count) {
    if (!m_hFile) return 0;
    DWORD written = 0;
    if (!InternetWriteFile(m_hFile, data, count, &written)) return 0;
    return written;
}
