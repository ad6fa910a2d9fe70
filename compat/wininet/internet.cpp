// Sessions, connections, closing, options, reading and writing, and the last reply.
#include <cstring>

#include "compat/wininet/ftp_session.h"
#include "compat/wininet/http_request.h"

using namespace corvane::wininet;

namespace {

class CSession : public CInetObject {
public:
    CSession() : CInetObject(EHandleKind::Session) {}
    std::string m_agent;
};

struct TOptionField {
    DWORD option;
    DWORD TInetOptions::*field;
};
constexpr TOptionField kOptions[] = {
    {INTERNET_OPTION_CONNECT_TIMEOUT, &TInetOptions::connectTimeoutMs},
    {INTERNET_OPTION_CONNECT_RETRIES, &TInetOptions::connectRetries},
    {INTERNET_OPTION_CONNECT_BACKOFF, &TInetOptions::connectBackoffMs},
    {INTERNET_OPTION_SEND_TIMEOUT, &TInetOptions::sendTimeoutMs},
    {INTERNET_OPTION_RECEIVE_TIMEOUT, &TInetOptions::receiveTimeoutMs},
    {INTERNET_OPTION_DATA_SEND_TIMEOUT, &TInetOptions::dataSendTimeoutMs},
    {INTERNET_OPTION_DATA_RECEIVE_TIMEOUT, &TInetOptions::dataReceiveTimeoutMs},
};

const TOptionField* FindOption(DWORD option) {
    for (const TOptionField& f : kOptions)
        if (f.option == option) return &f;
    return nullptr;
}

constexpr std::initializer_list<EHandleKind> kAnyKind = {EHandleKind::Session,        EHandleKind::FtpConnection,
                                                         EHandleKind::HttpConnection, EHandleKind::FtpFind,
                                                         EHandleKind::FtpFile,        EHandleKind::HttpRequest};

}  // namespace

HINTERNET InternetOpenA(LPCSTR agent, DWORD, LPCSTR, LPCSTR, DWORD) {
    // Proxies come from the usual environment settings, as the system's own would.
    auto session = std::make_shared<CSession>();
    session->m_agent = agent ? agent : "";
    return RegisterHandle(session, nullptr);
}

HINTERNET InternetConnectA(HINTERNET sessionHandle, LPCSTR server, INTERNET_PORT port, LPCSTR user, LPCSTR password,
                           DWORD service, DWORD flags, DWORD_PTR context) {
    auto session = Lookup<CSession>(sessionHandle, {EHandleKind::Session});
    if (!session) return nullptr;
    if (!server || !*server || strpbrk(server, "/\\@?# \r\n")) {
        SetLastError(ERROR_INTERNET_INVALID_URL);
        return nullptr;
    }
    TInetOptions options;
    {
        std::lock_guard<std::mutex> guard(session->m_lock);
        options = session->m_options;
    }
    if (service == INTERNET_SERVICE_FTP) {
        auto c = std::make_shared<CFtpConnection>();
        c->m_options = options;
        c->m_context = context;
        c->m_host = server;
        c->m_port = port ? port : INTERNET_DEFAULT_FTP_PORT;
        // No user name logs in anonymously, as FTP servers expect it.
        c->m_user = user && *user ? user : "anonymous";
        c->m_password = user && *user ? (password ? password : "") : "guest@";
        c->m_passive = (flags & INTERNET_FLAG_PASSIVE) != 0;
        if (!c->m_link.Valid()) {
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            return nullptr;
        }
        {
            std::lock_guard<std::mutex> guard(c->m_lock);
            if (!c->Login()) return nullptr;
        }
        return RegisterHandle(c, sessionHandle);
    }
    if (service == INTERNET_SERVICE_HTTP) {
        auto c = std::make_shared<CHttpConnection>();
        c->m_options = options;
        c->m_context = context;
        c->m_host = server;
        c->m_port = port;
        c->m_user = user ? user : "";
        c->m_password = password ? password : "";
        c->m_agent = session->m_agent;
        return RegisterHandle(c, sessionHandle);
    }
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
}

BOOL InternetCloseHandle(HINTERNET handle) { return CloseInetHandle(handle); }

BOOL InternetSetOptionExA(HINTERNET handle, DWORD option, LPVOID buffer, DWORD length, DWORD) {
    auto object = LookupHandle(handle, kAnyKind);
    if (!object) return FALSE;
    if (option == INTERNET_OPTION_CANCEL_FLAG) {
        if (!buffer || length != sizeof(void*)) return Fail(ERROR_INTERNET_BAD_OPTION_LENGTH);
        const std::atomic<LONG>* flag = nullptr;
        memcpy(&flag, buffer, sizeof flag);
        std::lock_guard<std::mutex> guard(object->m_lock);
        object->m_options.cancelFlag = flag;
        return TRUE;
    }
    const TOptionField* field = FindOption(option);
    if (!field) return Fail(ERROR_INTERNET_INVALID_OPTION);
    if (!buffer || length != sizeof(DWORD)) return Fail(ERROR_INTERNET_BAD_OPTION_LENGTH);
    std::lock_guard<std::mutex> guard(object->m_lock);
    memcpy(&(object->m_options.*(field->field)), buffer, sizeof(DWORD));
    return TRUE;
}

BOOL InternetSetOptionA(HINTERNET handle, DWORD option, LPVOID buffer, DWORD length) {
    return InternetSetOptionExA(handle, option, buffer, length, 0);
}

BOOL InternetQueryOptionA(HINTERNET handle, DWORD option, LPVOID buffer, LPDWORD length) {
    auto object = LookupHandle(handle, kAnyKind);
    if (!object) return FALSE;
    const TOptionField* field = FindOption(option);
    if (!field) return Fail(ERROR_INTERNET_INVALID_OPTION);
    if (!length) return Fail(ERROR_INVALID_PARAMETER);
    if (!buffer || *length < sizeof(DWORD)) {
        *length = sizeof(DWORD);
        return Fail(ERROR_INSUFFICIENT_BUFFER);
    }
    std::lock_guard<std::mutex> guard(object->m_lock);
    memcpy(buffer, &(object->m_options.*(field->field)), sizeof(DWORD));
    *length = sizeof(DWORD);
    return TRUE;
}

BOOL InternetReadFile(HINTERNET handle, LPVOID buffer, DWORD toRead, LPDWORD read) {
    if (!read || (!buffer && toRead)) return Fail(ERROR_INVALID_PARAMETER);
    *read = 0;
    auto object = LookupHandle(handle, {EHandleKind::FtpFile, EHandleKind::HttpRequest});
    if (!object) return FALSE;
    std::lock_guard<std::mutex> guard(object->m_lock);
    if (object->Kind() == EHandleKind::FtpFile) return static_cast<CFtpFile&>(*object).Read(buffer, toRead, read);
    auto& request = static_cast<CHttpRequest&>(*object);
    if (!request.m_sent) return Fail(ERROR_INTERNET_INCORRECT_HANDLE_STATE);
    return ReadFromLink(request.m_link, buffer, toRead, read);
}

BOOL InternetWriteFile(HINTERNET handle, LPCVOID buffer, DWORD toWrite, LPDWORD written) {
    if (!written || (!buffer && toWrite)) return Fail(ERROR_INVALID_PARAMETER);
    *written = 0;
    auto file = Lookup<CFtpFile>(handle, {EHandleKind::FtpFile});
    if (!file) return FALSE;
    std::lock_guard<std::mutex> guard(file->m_lock);
    return file->Write(buffer, toWrite, written);
}

BOOL InternetGetLastResponseInfoA(LPDWORD error, LPSTR buffer, LPDWORD length) {
    if (!error || !length) return Fail(ERROR_INVALID_PARAMETER);
    const TServerReply& reply = LastResponse();
    *error = static_cast<DWORD>(reply.code);
    if (!buffer || *length < reply.text.size() + 1) {
        *length = static_cast<DWORD>(reply.text.size() + 1);
        return Fail(ERROR_INSUFFICIENT_BUFFER);
    }
    memcpy(buffer, reply.text.c_str(), reply.text.size() + 1);
    *length = static_cast<DWORD>(reply.text.size());
    return TRUE;
}
