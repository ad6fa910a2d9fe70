// FTP connection, find and file objects behind the handles.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "compat/wininet/inet_handle.h"

namespace corvane::wininet {

class CFtpConnection : public CInetObject {
public:
    CFtpConnection() : CInetObject(EHandleKind::FtpConnection) {}
    BOOL OnClose() override;

    // Logs in and learns the starting folder; false with the error set.
    BOOL Login();
    // The absolute server path of a caller's path; false (ERROR_INVALID_PARAMETER) for a
    // path that holds a line break, which would end the FTP command early.
    bool Resolve(const char* path, std::string* absolute) const;
    // Prepares the link for an absolute path; a folder path ends in '/'.
    CURL* Prepare(const std::string& absolute);
    // Sends one command (with an absolute path in it) and checks its reply.
    BOOL Command(const std::string& command);
    BOOL List(const std::string& folder, std::vector<WIN32_FIND_DATAA>* entries);

    std::string m_host;
    INTERNET_PORT m_port = INTERNET_DEFAULT_FTP_PORT;
    std::string m_user;
    std::string m_password;
    bool m_passive = false;
    std::string m_folder = "/";
    bool m_fileOpen = false;
    CCurlLink m_link;
};

class CFtpFind : public CInetObject {
public:
    CFtpFind() : CInetObject(EHandleKind::FtpFind) {}
    std::vector<WIN32_FIND_DATAA> m_entries;
    size_t m_next = 0;
};

class CFtpFile : public CInetObject {
public:
    CFtpFile() : CInetObject(EHandleKind::FtpFile) {}
    BOOL OnClose() override;
    BOOL Read(void* buffer, DWORD size, DWORD* read);
    BOOL Write(const void* buffer, DWORD size, DWORD* written);

    std::shared_ptr<CFtpConnection> m_connection;
    bool m_write = false;
};

// Reading the body of a link until the buffer is full or the data ends.
BOOL ReadFromLink(CCurlLink& link, void* buffer, DWORD size, DWORD* read);

}  // namespace corvane::wininet
