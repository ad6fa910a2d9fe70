// The FTP client of the NVR administration windows, with two implementations: the internet
// layer's session (ftp_session.h) and a plain-socket client for uploads through a port
// mapping (ftp_cmd.h). An object belongs to one task; results are non-zero on success.
#pragma once

#include <string>

#include "compat/win32/win32.h"  // DeleteFile and FindNextFile name the same member on every side
#include "compat/wininet/wininet.h"

class CNcFtpImp {
public:
    virtual ~CNcFtpImp() = default;
    virtual void SetServerInfo(const char* server, const char* user, const char* password, DWORD context,
                               unsigned short port, DWORD flags) = 0;
    virtual bool Connect(DWORD accessType, DWORD flags) = 0;
    virtual int OpenFileEx(const char* remote, DWORD access, DWORD transferFlags, DWORD_PTR context) = 0;
    virtual int PutFile(const char* local, const char* remote, DWORD transferFlags, DWORD_PTR context) = 0;
    virtual DWORD ReadFile(void* buffer, DWORD size) = 0;         // bytes read, 0 on failure
    virtual DWORD WriteFile(const void* buffer, DWORD size) = 0;  // bytes written, 0 on failure
    virtual int FindFile(std::string path, DWORD flags) = 0;      // 1 found, 0 not
    virtual int FindFileMulti(std::string pattern, DWORD flags) = 0;
    virtual int FindNextFile() = 0;
    virtual int GetFindData(WIN32_FIND_DATAA* data) = 0;
    virtual int DeleteFile(const char* remote) = 0;
    virtual int GetFile(const char* remote, const char* local, BOOL failIfExists, DWORD attributes,
                        DWORD_PTR context) = 0;
    virtual int Close() = 0;
    // Ends the file opened by OpenFileEx and waits for the server's word on it: 0 when the
    // server refused to keep the file or the connection failed before it answered, else 1
    // (also when no file is open). Close ends an open file too, without a result.
    virtual int CloseFile() = 0;
    virtual int CloseFileMulti() = 0;
    virtual int SetOption(DWORD option, DWORD value, DWORD flags) = 0;
    virtual int SetOptionEx(DWORD option, void* buffer, DWORD length, DWORD flags) = 0;
    // 0 done, 1 nothing found, -1 failure.
    virtual int DownloadFolder(std::string remote, std::string local, DWORD flags) = 0;
};

// The longest server, user and password texts (the buffers hold 260 bytes).
constexpr size_t NC_FTP_MAX_TEXT = 259;
// The longest remote path of a search or folder download, and of a name in a folder.
constexpr size_t NC_FTP_MAX_PATH = 259;
constexpr size_t NC_FTP_MAX_NAME = 255;
