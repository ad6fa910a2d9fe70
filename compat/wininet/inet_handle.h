// The handle table: every handle the calls give out is a number that names one object below
// its parent (session, connection, then find, file or request). Objects are shared so that a
// call in progress keeps its object alive while another thread closes the handle.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "compat/wininet/curl_link.h"
#include "compat/wininet/wininet.h"

namespace corvane::wininet {

enum class EHandleKind { Session, FtpConnection, HttpConnection, FtpFind, FtpFile, HttpRequest };

class CInetObject {
public:
    explicit CInetObject(EHandleKind kind) : m_kind(kind) {}
    virtual ~CInetObject() = default;
    EHandleKind Kind() const { return m_kind; }
    // Called once when the handle is closed, before the object is dropped from the table.
    virtual BOOL OnClose() { return TRUE; }

    TInetOptions m_options;
    DWORD_PTR m_context = 0;
    std::mutex m_lock;  // held by a call while it uses the object

private:
    EHandleKind m_kind;
};

// Enters the object below the parent (none for a session); null when the parent has gone.
HINTERNET RegisterHandle(std::shared_ptr<CInetObject> object, HINTERNET parent);
// The object of a live handle of the kind; else null with ERROR_INVALID_HANDLE or
// ERROR_INTERNET_INCORRECT_HANDLE_TYPE.
std::shared_ptr<CInetObject> LookupHandle(HINTERNET handle, std::initializer_list<EHandleKind> kinds);
template <class T>
std::shared_ptr<T> Lookup(HINTERNET handle, std::initializer_list<EHandleKind> kinds) {
    return std::static_pointer_cast<T>(LookupHandle(handle, kinds));
}
// Closes the handle and everything below it.
BOOL CloseInetHandle(HINTERNET handle);

// The thread's last server reply, for InternetGetLastResponseInfo.
void SetLastResponse(const TServerReply& reply);
const TServerReply& LastResponse();

// Sets the thread's error (and the last reply) after a failed transfer; returns FALSE.
BOOL FailTransfer(const CCurlLink& link, CURLcode code);
inline BOOL Fail(DWORD error) {
    SetLastError(error);
    return FALSE;
}

}  // namespace corvane::wininet
