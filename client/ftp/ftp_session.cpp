#include "client/ftp/ftp_session.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "client/ftp/upgrade_log.h"
#include "nvrlink/core/debug/nclib_log.h"

namespace {

constexpr DWORD kDirectoryBit = 0x10;

// Copies the three texts; an over-long one leaves all three empty, so that nothing connects
// with a cut name or password.
void CopyTexts(char (&server)[260], char (&user)[260], char (&password)[260], const char* s, const char* u,
               const char* p) {
    s = s ? s : "";
    u = u ? u : "";
    p = p ? p : "";
    server[0] = user[0] = password[0] = 0;
    if (strlen(s) > NC_FTP_MAX_TEXT || strlen(u) > NC_FTP_MAX_TEXT || strlen(p) > NC_FTP_MAX_TEXT) {
        NcLogError("CNcFtpSession: server, user or password text too long\n");
        return;
    }
    memcpy(server, s, strlen(s) + 1);
    memcpy(user, u, strlen(u) + 1);
    memcpy(password, p, strlen(p) + 1);
}

// A name from a server listing that stays inside the folder it was listed in.
bool SafeEntryName(const char* name) {
    const size_t len = strnlen(name, MAX_PATH);
    return len > 0 && len <= NC_FTP_MAX_NAME && strcmp(name, "..") != 0 && !strpbrk(name, "/\\\r\n");
}

}  // namespace

CNcFtpSession::CNcFtpSession(const char* server, const char* user, const char* password, unsigned short port,
                             DWORD flags)
    : m_wPort(port), m_pFindData(std::make_unique<WIN32_FIND_DATAA>()) {
    (void)flags;
    CopyTexts(m_szServer, m_szUser, m_szPassword, server, user, password);
}

CNcFtpSession::~CNcFtpSession() {
    Close();
    CloseHandle(&m_hInternet);
}

void CNcFtpSession::SetServerInfo(const char* server, const char* user, const char* password, DWORD context,
                                  unsigned short port, DWORD flags) {
    CopyTexts(m_szServer, m_szUser, m_szPassword, server, user, password);
    m_dwContext = context;
    m_wPort = port;
    m_dwConnectFlags = flags;
}

void CNcFtpSession::SetCancelFlag(const std::atomic<LONG>* flag) {
    m_pCancel = flag;
    if (m_hInternet) InternetSetOptionExA(m_hInternet, INTERNET_OPTION_CANCEL_FLAG, &m_pCancel, sizeof m_pCancel, 0);
}

void CNcFtpSession::CloseHandle(HINTERNET* h) {
    if (*h) InternetCloseHandle(*h);
    *h = nullptr;
}

int CNcFtpSession::CloseHandleResult(HINTERNET* h) {
    if (!*h) return 0;
    const int ok = InternetCloseHandle(*h) ? 1 : 0;
    *h = nullptr;
    return ok;
}

void CNcFtpSession::LogFailure(const char* format, ...) const {
    char text[1024];
    va_list ap;
    va_start(ap, format);
    vsnprintf(text, sizeof text, format, ap);
    va_end(ap);
    NcLogDebug("%s", text);
    NcUpgradeLog("%s", text);
}

HINTERNET CNcFtpSession::OpenConnection(DWORD_PTR context) const {
    if (!m_hInternet) return nullptr;
    return InternetConnectA(m_hInternet, m_szServer, static_cast<INTERNET_PORT>(m_wPort), m_szUser, m_szPassword,
                            INTERNET_SERVICE_FTP, m_dwConnectFlags, context);
}

bool CNcFtpSession::Connect(DWORD accessType, DWORD flags) {
    if (m_hInternet) {
        CloseHandle(&m_hInternet);
        Close();
    }
    m_hInternet = InternetOpenA("NcFtp", accessType, nullptr, nullptr, flags);
    if (!m_hInternet) return false;
    if (m_pCancel) SetCancelFlag(m_pCancel);
    // The server must answer a listing of "/", passive first, then active.
    for (DWORD mode : {static_cast<DWORD>(INTERNET_FLAG_PASSIVE), static_cast<DWORD>(0)}) {
        m_dwConnectFlags = mode;
        HINTERNET conn = InternetConnectA(m_hInternet, m_szServer, static_cast<INTERNET_PORT>(m_wPort), m_szUser,
                                          m_szPassword, INTERNET_SERVICE_FTP, mode, 0);
        if (!conn) continue;
        WIN32_FIND_DATAA fd;
        HINTERNET find = FtpFindFirstFileA(conn, "/", &fd, INTERNET_FLAG_RELOAD, 0);
        // An empty root folder answers the listing too.
        const bool ok = find || GetLastError() == ERROR_NO_MORE_FILES;
        CloseHandle(&find);
        CloseHandle(&conn);
        if (ok) return true;
    }
    return false;
}

int CNcFtpSession::OpenFileEx(const char* remote, DWORD access, DWORD transferFlags, DWORD_PTR context) {
    CloseHandle(&m_hFile);
    CloseHandle(&m_hConnect);
    m_hConnect = OpenConnection(context);
    if (m_hConnect) m_hFile = FtpOpenFileA(m_hConnect, remote, access, transferFlags, context);
    const DWORD error = GetLastError();
    DWORD code = 0;
    char reply[1024] = {};
    DWORD len = sizeof reply;
    InternetGetLastResponseInfoA(&code, reply, &len);
    if (m_hFile) return 1;
    LogFailure("OpenFileEx failed, filename = %s,dwErr = %d, info = %s, nport = %d, bPassive = %d\n",
               remote ? remote : "", static_cast<int>(error), reply, static_cast<int>(m_wPort),
               static_cast<int>(m_dwConnectFlags));
    LogFailure("OpenFileEx failed, dwErr = %d\n", static_cast<int>(error));
    return 0;
}

int CNcFtpSession::PutFile(const char* local, const char* remote, DWORD transferFlags, DWORD_PTR context) {
    if (m_hConnect) return 0;  // one transfer at a time
    m_hConnect = OpenConnection(context);
    if (!m_hConnect) return 0;
    const int ok = FtpPutFileA(m_hConnect, local, remote, transferFlags, context) ? 1 : 0;
    CloseHandle(&m_hConnect);
    return ok;
}

DWORD CNcFtpSession::ReadFile(void* buffer, DWORD size) {
    if (!m_hFile || !m_hConnect) return 0;
    DWORD read = 0;
    if (!InternetReadFile(m_hFile, buffer, size, &read)) return 0;
    return read;
}

DWORD CNcFtpSession::WriteFile(const void* buffer, DWORD size) {
    if (!m_hFile || !m_hConnect) return 0;
    DWORD written = 0;
    if (!InternetWriteFile(m_hFile, buffer, size, &written)) return 0;
    return written;
}

int CNcFtpSession::FindFile(std::string path, DWORD flags) {
    if (!m_hInternet) {
        LogFailure("FindFile m_hInternet == NULL");
        return 0;
    }
    if (path.size() > NC_FTP_MAX_PATH) return 0;
    HINTERNET conn = OpenConnection(m_dwContext);
    if (!conn) {
        LogFailure("FindFile hInternet == NULL ,dwErr = %d\n", static_cast<int>(GetLastError()));
        return 0;
    }
    WIN32_FIND_DATAA scratch;
    CloseHandle(&m_hFind);
    m_hFind = FtpFindFirstFileA(conn, path.c_str(), m_pFindData ? m_pFindData.get() : &scratch, flags, m_dwContext);
    if (m_hFind) {
        CloseHandle(&conn);
        return 1;
    }
    const DWORD error = GetLastError();
    DWORD code = 0;
    char reply[257] = {};
    DWORD len = sizeof reply;
    InternetGetLastResponseInfoA(&code, reply, &len);
    LogFailure("FindFile can not find file name = %s,Errcode:%d,  szErr = %s，srvName: %s, srvPort: %d\n ",
               path.c_str(), static_cast<int>(error), reply, m_szServer, static_cast<int>(m_wPort));
    LogFailure("FindFile can not find file name = %s\n", path.c_str());
    CloseHandle(&conn);
    Close();
    return 0;
}

int CNcFtpSession::FindFileMulti(std::string pattern, DWORD flags) {
    if (m_hFileMulti) {
        LogFailure("FindFileMulti m_hFileMulti != NULL\n");
        return 0;
    }
    if (!m_hInternet || pattern.size() > NC_FTP_MAX_PATH) return 0;
    m_hFileMulti = OpenConnection(m_dwContext);
    if (!m_hFileMulti) return 0;
    WIN32_FIND_DATAA scratch;
    CloseHandle(&m_hFind);
    m_hFind = FtpFindFirstFileA(m_hFileMulti, pattern.c_str(), m_pFindData ? m_pFindData.get() : &scratch, flags,
                                m_dwContext);
    if (m_hFind) return 1;
    CloseHandle(&m_hFileMulti);
    Close();
    return 0;
}

int CNcFtpSession::FindNextFile() {
    if (!m_hFileMulti || !m_hFind) return 0;
    WIN32_FIND_DATAA scratch;
    return InternetFindNextFileA(m_hFind, m_pFindData ? m_pFindData.get() : &scratch) ? 1 : 0;
}

int CNcFtpSession::GetFindData(WIN32_FIND_DATAA* data) {
    if (!m_pFindData || !data) return 0;
    *data = *m_pFindData;
    return 1;
}

int CNcFtpSession::DeleteFile(const char* remote) {
    HINTERNET conn = OpenConnection(m_dwContext);
    if (!conn) return 0;
    const int ok = FtpDeleteFileA(conn, remote) ? 1 : 0;
    CloseHandle(&conn);
    return ok;
}

int CNcFtpSession::GetFile(const char* remote, const char* local, BOOL failIfExists, DWORD attributes,
                           DWORD_PTR context) {
    (void)failIfExists;  // an existing local file is always replaced
    if (m_hConnect) return 0;
    m_hConnect = OpenConnection(context);
    if (!m_hConnect) return 0;
    const int ok = FtpGetFileA(m_hConnect, remote, local, FALSE, attributes, FTP_TRANSFER_TYPE_BINARY, context) ? 1 : 0;
    CloseHandle(&m_hConnect);
    return ok;
}

int CNcFtpSession::CloseFile() {
    if (!m_hFile) return 1;
    // Closing an uploaded file ends its data and reads the server's final reply.
    const int ok = CloseHandleResult(&m_hFile);
    if (!ok) {
        DWORD code = 0;
        char reply[1024] = {};
        DWORD len = sizeof reply;
        InternetGetLastResponseInfoA(&code, reply, &len);
        LogFailure("CloseFile: the server did not keep the file, dwErr = %d, info = %s\n",
                   static_cast<int>(GetLastError()), reply);
    }
    CloseHandle(&m_hConnect);
    return ok;
}

int CNcFtpSession::Close() {
    m_pFindData.reset();
    CloseHandle(&m_hFind);
    CloseFile();
    CloseHandle(&m_hConnect);
    return CloseHandleResult(&m_hFileMulti);
}

int CNcFtpSession::CloseFileMulti() { return CloseHandleResult(&m_hFileMulti); }

int CNcFtpSession::SetOption(DWORD option, DWORD value, DWORD flags) {
    return SetOptionEx(option, &value, sizeof value, flags);
}

int CNcFtpSession::SetOptionEx(DWORD option, void* buffer, DWORD length, DWORD flags) {
    if (!m_hInternet) return 0;
    return InternetSetOptionExA(m_hInternet, option, buffer, length, flags) ? 1 : 0;
}

int CNcFtpSession::DownloadFolder(std::string remote, std::string local, DWORD flags) {
    WIN32_FIND_DATAA entry{};
    if (!m_hInternet || remote.size() > NC_FTP_MAX_PATH || local.size() > NC_FTP_MAX_NAME) return -1;
    HINTERNET conn = OpenConnection(m_dwContext);
    if (!conn) return -1;
    HINTERNET find = FtpFindFirstFileA(conn, remote.c_str(), &entry, flags, m_dwContext);
    if (!find) {
        CloseHandle(&conn);
        return 1;
    }
    int result = 0;
    for (;;) {
        const char* name = entry.cFileName;
        if (strcmp(name, ".") != 0) {
            if (!SafeEntryName(name)) {
                LogFailure("DownloadFolder refuses the entry name %.64s\n", name);
                result = -1;
                break;
            }
            const std::string localName = local + "/" + name;
            const std::string remoteName = remote + "/" + name;
            if (entry.dwFileAttributes & kDirectoryBit) {
                CreateDirectoryA(localName.c_str(), nullptr);
                if (DownloadFolder(remoteName, localName, flags) < 0) {
                    result = -1;
                    break;
                }
            } else if (!FtpGetFileA(conn, remoteName.c_str(), localName.c_str(), FALSE, 0, FTP_TRANSFER_TYPE_BINARY,
                                    1)) {
                NcLogDebug("DownloadFolder FtpGetFile %s failed, dwErr = %d\n", remoteName.c_str(),
                           static_cast<int>(GetLastError()));
                result = -1;
                break;
            }
        }
        if (!InternetFindNextFileA(find, &entry)) break;
    }
    CloseHandle(&find);
    CloseHandle(&conn);
    return result;
}
