// The FTP calls: logging in, searching, getting and putting files whole or streamed, and
// the folder commands, each on the connection's one control connection.
#include <fnmatch.h>

#include <cerrno>
#include <cstring>
#include <ctime>

#include "compat/wininet/ftp_list.h"
#include "compat/wininet/ftp_session.h"

using namespace corvane::wininet;

namespace corvane::wininet {
namespace {

std::string EscapePath(CURL* curl, const std::string& absolute) {
    // "%2F" makes the path absolute rather than relative to the login folder.
    std::string url = "%2F";
    size_t start = 1;
    while (start <= absolute.size()) {
        size_t end = absolute.find('/', start);
        if (end == std::string::npos) end = absolute.size();
        if (end > start) {
            char* part = curl_easy_escape(curl, absolute.c_str() + start, static_cast<int>(end - start));
            if (url.size() > 3) url += '/';
            url += part ? part : "";
            curl_free(part);
        }
        start = end + 1;
    }
    if (absolute.size() > 1 && absolute.back() == '/') url += '/';
    if (absolute == "/") url += '/';
    return url;
}

bool HasWildcard(const std::string& name) { return name.find_first_of("*?[") != std::string::npos; }

DWORD ErrorForLocalFile(int err) { return err == ENOENT ? ERROR_PATH_NOT_FOUND : ERROR_ACCESS_DENIED; }

std::shared_ptr<CFtpConnection> Connection(HINTERNET handle) {
    return Lookup<CFtpConnection>(handle, {EHandleKind::FtpConnection});
}

// Whole-file transfers wait while a streamed file is open on the connection.
bool Busy(const CFtpConnection& c) {
    if (!c.m_fileOpen) return false;
    SetLastError(ERROR_FTP_TRANSFER_IN_PROGRESS);
    return true;
}

}  // namespace

BOOL CFtpConnection::OnClose() {
    m_link.Stop();
    return TRUE;
}

bool CFtpConnection::Resolve(const char* path, std::string* absolute) const {
    std::string p = path ? path : "";
    if (p.find_first_of("\r\n") != std::string::npos) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    if (p.empty()) {
        *absolute = m_folder;
    } else if (p[0] == '/') {
        *absolute = p;
    } else {
        *absolute = m_folder + (m_folder.back() == '/' ? "" : "/") + p;
    }
    return true;
}

CURL* CFtpConnection::Prepare(const std::string& absolute) {
    CURL* curl = m_link.Prepare(m_options);
    const bool v6 = m_host.find(':') != std::string::npos;
    std::string url = "ftp://" + (v6 ? "[" + m_host + "]" : m_host) + ":" + std::to_string(m_port) + "/";
    if (!absolute.empty()) url += EscapePath(curl, absolute);
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_USERNAME, m_user.c_str());
    curl_easy_setopt(curl, CURLOPT_PASSWORD, m_password.c_str());
    curl_easy_setopt(curl, CURLOPT_FTP_FILEMETHOD, static_cast<long>(CURLFTPMETHOD_SINGLECWD));
    // Active mode: the server connects back to the address of the control connection.
    curl_easy_setopt(curl, CURLOPT_FTPPORT, m_passive ? nullptr : "-");
    return curl;
}

BOOL CFtpConnection::Login() {
    CURL* curl = Prepare("");
    curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
    const CURLcode rc = m_link.Run();
    SetLastResponse(m_link.Reply());
    if (rc != CURLE_OK) return FailTransfer(m_link, rc);
    char* entry = nullptr;
    if (curl_easy_getinfo(curl, CURLINFO_FTP_ENTRY_PATH, &entry) == CURLE_OK && entry && entry[0] == '/')
        m_folder = entry;
    return TRUE;
}

BOOL CFtpConnection::Command(const std::string& command) {
    CURL* curl = Prepare("");
    curl_slist* quote = curl_slist_append(nullptr, command.c_str());
    curl_easy_setopt(curl, CURLOPT_QUOTE, quote);
    curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
    const CURLcode rc = m_link.Run();
    curl_slist_free_all(quote);
    SetLastResponse(m_link.Reply());
    return rc == CURLE_OK ? TRUE : FailTransfer(m_link, rc);
}

BOOL CFtpConnection::List(const std::string& folder, std::vector<WIN32_FIND_DATAA>* entries) {
    Prepare(folder.back() == '/' ? folder : folder + "/");
    const CURLcode rc = m_link.Run();
    SetLastResponse(m_link.Reply());
    if (rc != CURLE_OK) return FailTransfer(m_link, rc);
    *entries = ParseFtpListing(m_link.TakeAll(), time(nullptr));
    return TRUE;
}

BOOL ReadFromLink(CCurlLink& link, void* buffer, DWORD size, DWORD* read) {
    *read = 0;
    link.DriveUntil([&] { return link.Buffered() >= size; });
    if (link.Buffered() == 0 && link.Done() && link.Result() != CURLE_OK) return FailTransfer(link, link.Result());
    *read = static_cast<DWORD>(link.Take(buffer, size));
    return TRUE;
}

BOOL CFtpFile::Read(void* buffer, DWORD size, DWORD* read) {
    if (m_write) return Fail(ERROR_INVALID_HANDLE);
    std::lock_guard<std::mutex> guard(m_connection->m_lock);
    return ReadFromLink(m_connection->m_link, buffer, size, read);
}

BOOL CFtpFile::Write(const void* buffer, DWORD size, DWORD* written) {
    *written = 0;
    if (!m_write) return Fail(ERROR_INVALID_HANDLE);
    std::lock_guard<std::mutex> guard(m_connection->m_lock);
    CCurlLink& link = m_connection->m_link;
    if (link.Done()) return FailTransfer(link, link.Result() == CURLE_OK ? CURLE_SEND_ERROR : link.Result());
    link.Give(buffer, size);
    link.DriveUntil([&] { return link.Pending() == 0; });
    if (link.Pending() != 0) return FailTransfer(link, link.Result() == CURLE_OK ? CURLE_SEND_ERROR : link.Result());
    *written = size;
    return TRUE;
}

BOOL CFtpFile::OnClose() {
    std::lock_guard<std::mutex> guard(m_connection->m_lock);
    CCurlLink& link = m_connection->m_link;
    m_connection->m_fileOpen = false;
    BOOL result = TRUE;
    if (m_write) {
        link.EndOfData();
        link.DriveUntil([] { return false; });
        SetLastResponse(link.Reply());
        if (link.Result() != CURLE_OK) result = FailTransfer(link, link.Result());
    }
    // A download closed before its end is abandoned; the connection is then rebuilt.
    link.Stop();
    return result;
}

}  // namespace corvane::wininet

HINTERNET FtpFindFirstFileA(HINTERNET connect, LPCSTR searchFile, WIN32_FIND_DATAA* findData, DWORD,
                            DWORD_PTR context) {
    auto c = Connection(connect);
    if (!c) return nullptr;
    std::lock_guard<std::mutex> guard(c->m_lock);
    std::string path;
    if (Busy(*c) || !c->Resolve(searchFile, &path)) return nullptr;
    std::vector<WIN32_FIND_DATAA> found;
    if (path == "/" || path.back() == '/') {
        if (!c->List(path, &found)) return nullptr;
    } else {
        const size_t slash = path.rfind('/');
        const std::string parent = path.substr(0, slash + 1);
        const std::string name = path.substr(slash + 1);
        std::vector<WIN32_FIND_DATAA> listing;
        if (!c->List(parent, &listing)) return nullptr;
        for (const WIN32_FIND_DATAA& e : listing) {
            if (HasWildcard(name) ? fnmatch(name.c_str(), e.cFileName, 0) == 0 : name == e.cFileName)
                found.push_back(e);
        }
        // A folder named without a pattern is searched for its contents.
        if (!HasWildcard(name) && found.size() == 1 && (found[0].dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
            if (!c->List(path + "/", &found)) return nullptr;
        }
    }
    if (found.empty()) {
        SetLastError(ERROR_NO_MORE_FILES);
        return nullptr;
    }
    auto find = std::make_shared<CFtpFind>();
    find->m_context = context;
    find->m_entries = std::move(found);
    find->m_next = 1;
    if (findData) *findData = find->m_entries[0];
    return RegisterHandle(find, connect);
}

BOOL InternetFindNextFileA(HINTERNET handle, LPVOID findData) {
    auto find = Lookup<CFtpFind>(handle, {EHandleKind::FtpFind});
    if (!find) return FALSE;
    std::lock_guard<std::mutex> guard(find->m_lock);
    if (find->m_next >= find->m_entries.size()) return Fail(ERROR_NO_MORE_FILES);
    if (findData) *static_cast<WIN32_FIND_DATAA*>(findData) = find->m_entries[find->m_next];
    ++find->m_next;
    return TRUE;
}

HINTERNET FtpOpenFileA(HINTERNET connect, LPCSTR fileName, DWORD access, DWORD flags, DWORD_PTR context) {
    auto c = Connection(connect);
    if (!c) return nullptr;
    const bool write = (access & GENERIC_WRITE) != 0;
    if (write == ((access & GENERIC_READ) != 0)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    std::lock_guard<std::mutex> guard(c->m_lock);
    std::string path;
    if (Busy(*c) || !c->Resolve(fileName, &path)) return nullptr;
    CURL* curl = c->Prepare(path);
    curl_easy_setopt(curl, CURLOPT_TRANSFERTEXT, (flags & 3) == FTP_TRANSFER_TYPE_ASCII ? 1L : 0L);
    if (write) {
        curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
        c->m_link.StreamUpload();
    }
    if (!c->m_link.Start()) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    // The file is open once the server has answered the transfer command with its
    // preliminary reply; a download that has already ended has its data buffered.
    CCurlLink& link = c->m_link;
    link.DriveUntil([&] { return link.SawPreliminary(); });
    SetLastResponse(link.Reply());
    if (link.Done() && link.Result() != CURLE_OK) {
        FailTransfer(link, link.Result());
        link.Stop();
        return nullptr;
    }
    auto file = std::make_shared<CFtpFile>();
    file->m_context = context;
    file->m_connection = c;
    file->m_write = write;
    c->m_fileOpen = true;
    HINTERNET handle = RegisterHandle(file, connect);
    if (!handle) {
        c->m_fileOpen = false;
        link.Stop();
    }
    return handle;
}

BOOL FtpGetFileA(HINTERNET connect, LPCSTR remoteFile, LPCSTR newFile, BOOL failIfExists, DWORD, DWORD flags,
                 DWORD_PTR) {
    auto c = Connection(connect);
    if (!c) return FALSE;
    if (!newFile || !*newFile) return Fail(ERROR_INVALID_PARAMETER);
    std::lock_guard<std::mutex> guard(c->m_lock);
    std::string path;
    if (Busy(*c) || !c->Resolve(remoteFile, &path)) return FALSE;
    // Local file attributes have no Linux meaning; the file gets the usual mode.
    FILE* out = fopen(newFile, failIfExists ? "wbx" : "wb");
    if (!out) return Fail(errno == EEXIST ? ERROR_FILE_EXISTS : ErrorForLocalFile(errno));
    CURL* curl = c->Prepare(path);
    curl_easy_setopt(curl, CURLOPT_TRANSFERTEXT, (flags & 3) == FTP_TRANSFER_TYPE_ASCII ? 1L : 0L);
    c->m_link.SetSink(out);
    const CURLcode rc = c->m_link.Run();
    const bool closed = fclose(out) == 0;
    SetLastResponse(c->m_link.Reply());
    if (rc != CURLE_OK || !closed) {
        // No partial file is left where the caller expects a whole one.
        remove(newFile);
        return rc != CURLE_OK ? FailTransfer(c->m_link, rc) : Fail(ERROR_ACCESS_DENIED);
    }
    return TRUE;
}

BOOL FtpPutFileA(HINTERNET connect, LPCSTR localFile, LPCSTR newRemoteFile, DWORD flags, DWORD_PTR) {
    auto c = Connection(connect);
    if (!c) return FALSE;
    if (!localFile || !newRemoteFile || !*newRemoteFile) return Fail(ERROR_INVALID_PARAMETER);
    std::lock_guard<std::mutex> guard(c->m_lock);
    std::string path;
    if (Busy(*c) || !c->Resolve(newRemoteFile, &path)) return FALSE;
    FILE* in = fopen(localFile, "rb");
    if (!in) return Fail(errno == ENOENT ? ERROR_FILE_NOT_FOUND : ERROR_ACCESS_DENIED);
    CURL* curl = c->Prepare(path);
    curl_easy_setopt(curl, CURLOPT_TRANSFERTEXT, (flags & 3) == FTP_TRANSFER_TYPE_ASCII ? 1L : 0L);
    curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
    c->m_link.SetSource(in);
    const CURLcode rc = c->m_link.Run();
    fclose(in);
    SetLastResponse(c->m_link.Reply());
    return rc == CURLE_OK ? TRUE : FailTransfer(c->m_link, rc);
}

namespace {

BOOL PathCommand(HINTERNET connect, const char* verb, LPCSTR path) {
    auto c = Connection(connect);
    if (!c) return FALSE;
    if (!path || !*path) return Fail(ERROR_INVALID_PARAMETER);
    std::lock_guard<std::mutex> guard(c->m_lock);
    std::string absolute;
    if (Busy(*c) || !c->Resolve(path, &absolute)) return FALSE;
    return c->Command(std::string(verb) + " " + absolute);
}

}  // namespace

BOOL FtpDeleteFileA(HINTERNET connect, LPCSTR fileName) { return PathCommand(connect, "DELE", fileName); }
BOOL FtpCreateDirectoryA(HINTERNET connect, LPCSTR directory) { return PathCommand(connect, "MKD", directory); }
BOOL FtpRemoveDirectoryA(HINTERNET connect, LPCSTR directory) { return PathCommand(connect, "RMD", directory); }

BOOL FtpSetCurrentDirectoryA(HINTERNET connect, LPCSTR directory) {
    auto c = Connection(connect);
    if (!c) return FALSE;
    if (!directory || !*directory) return Fail(ERROR_INVALID_PARAMETER);
    std::lock_guard<std::mutex> guard(c->m_lock);
    std::string absolute;
    if (Busy(*c) || !c->Resolve(directory, &absolute)) return FALSE;
    while (absolute.size() > 1 && absolute.back() == '/') absolute.pop_back();
    // Changing into the folder checks that it exists; later relative paths start there.
    CURL* curl = c->Prepare(absolute == "/" ? "/" : absolute + "/");
    curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
    const CURLcode rc = c->m_link.Run();
    SetLastResponse(c->m_link.Reply());
    if (rc != CURLE_OK) return FailTransfer(c->m_link, rc);
    c->m_folder = absolute;
    return TRUE;
}

BOOL FtpGetCurrentDirectoryA(HINTERNET connect, LPSTR directory, LPDWORD length) {
    auto c = Connection(connect);
    if (!c) return FALSE;
    if (!directory || !length) return Fail(ERROR_INVALID_PARAMETER);
    std::lock_guard<std::mutex> guard(c->m_lock);
    const DWORD need = static_cast<DWORD>(c->m_folder.size() + 1);
    if (*length < need) {
        *length = need;
        return Fail(ERROR_INSUFFICIENT_BUFFER);
    }
    memcpy(directory, c->m_folder.c_str(), need);
    *length = need - 1;
    return TRUE;
}
