#include "sdk/source/sdk_ftp_client.h"

#include <cstring>

#include "sdk/sdk_log.h"

namespace recsdk {
namespace {

void CopyText(std::array<char, 260>* to, const char* from) {
    to->fill(0);
    if (from) std::memcpy(to->data(), from, strnlen(from, to->size() - 1));
}

}  // namespace

CSdkFtpClient::CSdkFtpClient(const char* host, const char* password, const char* user, uint16_t port)
    : m_wPort(port), m_pFindData(std::make_unique<WIN32_FIND_DATAA>()) {
    CopyText(&m_achHost, host);
    CopyText(&m_achPassword, password);
    CopyText(&m_achUser, user);
}

CSdkFtpClient::~CSdkFtpClient() {
    CloseTransfer();
    CloseHandleOf(&m_hOpen);
    // The account goes with the transfer.
    volatile char* p = m_achPassword.data();
    for (size_t i = 0; i < m_achPassword.size(); i++) p[i] = 0;
}

BOOL CSdkFtpClient::CloseHandleOf(HINTERNET* handle) {
    if (!*handle) return TRUE;
    BOOL ok = InternetCloseHandle(*handle);
    *handle = nullptr;
    return ok;
}

HINTERNET CSdkFtpClient::OpenConnection(DWORD flags) {
    return InternetConnectA(m_hOpen, m_achHost.data(), m_wPort, m_achUser.data(), m_achPassword.data(),
                            INTERNET_SERVICE_FTP, flags, m_dwContext);
}

bool CSdkFtpClient::ListsRoot(DWORD flags) {
    HINTERNET conn = OpenConnection(flags);
    if (!conn) return false;
    WIN32_FIND_DATAA entry{};
    HINTERNET find = FtpFindFirstFileA(conn, "/", &entry, INTERNET_FLAG_RELOAD, m_dwContext);
    if (find) InternetCloseHandle(find);
    InternetCloseHandle(conn);
    return find != nullptr;
}

bool CSdkFtpClient::Connect() {
    CloseHandleOf(&m_hOpen);
    m_hOpen = InternetOpenA(m_achHost.data(), INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0);
    if (!m_hOpen) {
        LogError("CSdkFtpClient InternetOpen error %u\n", (unsigned)GetLastError());
        return false;
    }
    for (DWORD flags : {DWORD{INTERNET_FLAG_PASSIVE}, DWORD{0}}) {
        if (ListsRoot(flags)) {
            m_dwFlags = flags;
            LogDebug("CSdkFtpClient connected to %s:%u, passive = %d\n", m_achHost.data(), (unsigned)m_wPort,
                     flags ? 1 : 0);
            return true;
        }
    }
    LogServerReply("Connect");
    return false;
}

void CSdkFtpClient::LogServerReply(const char* what) {
    DWORD code = 0;
    char reply[256] = {};
    DWORD len = sizeof(reply);
    const DWORD error = GetLastError();
    InternetGetLastResponseInfoA(&code, reply, &len);
    reply[sizeof(reply) - 1] = 0;
    LogError("CSdkFtpClient %s error %u, server: %s\n", what, (unsigned)error, reply);
}

bool CSdkFtpClient::FindFile(const char* remote) {
    if (!m_hOpen || !remote || strnlen(remote, 260) >= 260) return false;
    m_hConnect = OpenConnection(m_dwFlags);
    if (m_hConnect)
        m_hFind = FtpFindFirstFileA(m_hConnect, remote, m_pFindData.get(), INTERNET_FLAG_RELOAD, m_dwContext);
    const bool found = m_hFind != nullptr;
    if (!found) LogServerReply("FindFile");
    // Closing the connection closes the find handle below it as well.
    m_hFind = nullptr;
    CloseHandleOf(&m_hConnect);
    if (!found) CloseHandleOf(&m_hTransfer);
    return found;
}

bool CSdkFtpClient::GetFile(const char* remote, const char* local) {
    if (!m_hOpen || !remote || !local) return false;
    m_hConnect = OpenConnection(m_dwFlags);
    const bool ok = m_hConnect && FtpGetFileA(m_hConnect, remote, local, FALSE, FILE_ATTRIBUTE_NORMAL,
                                              FTP_TRANSFER_TYPE_BINARY, m_dwContext);
    if (!ok) LogServerReply("GetFile");
    CloseHandleOf(&m_hConnect);
    return ok;
}

BOOL CSdkFtpClient::CloseTransfer() {
    BOOL last = TRUE;
    if (m_pFindData) *m_pFindData = WIN32_FIND_DATAA{};
    if (m_hFind) last = CloseHandleOf(&m_hFind);
    if (m_hConnect) last = CloseHandleOf(&m_hConnect);
    if (m_hTransfer) last = CloseHandleOf(&m_hTransfer);
    return last;
}

}  // namespace recsdk
