// Our FTP and HTTP client calls with the names, handles, flags and error codes the suite's
// code expects of the platform's internet library, built on libcurl.
//
// Handle model: InternetOpen gives a session; InternetConnect on it gives an FTP or HTTP
// connection; FtpFindFirstFile, FtpOpenFile and HttpOpenRequest give find, file and request
// handles below a connection. Closing a handle closes everything below it; a closed handle
// is refused with ERROR_INVALID_HANDLE. Options set on a handle are inherited by the
// handles created from it afterwards.
//
// An FTP connection logs in when it is made (a wrong password fails InternetConnect) and
// keeps one control connection for its later calls. Every call blocks, bounded by the
// connect, send and receive time-outs. Failures set GetLastError to the codes below; a
// server's refusal gives ERROR_INTERNET_EXTENDED_ERROR with the server's reply in
// InternetGetLastResponseInfo (per thread).
#pragma once

#include "compat/win32/win32_types.h"
#include "compat/win32/win32_file.h"
#include "compat/win32/win32_system.h"

typedef void* HINTERNET;
typedef WORD INTERNET_PORT;

#define INTERNET_OPEN_TYPE_PRECONFIG 0
#define INTERNET_OPEN_TYPE_DIRECT 1
#define INTERNET_OPEN_TYPE_PROXY 3

#define INTERNET_SERVICE_FTP 1
#define INTERNET_SERVICE_HTTP 3
#define INTERNET_DEFAULT_FTP_PORT 21
#define INTERNET_DEFAULT_HTTP_PORT 80
#define INTERNET_DEFAULT_HTTPS_PORT 443
#define INTERNET_INVALID_PORT_NUMBER 0

#define INTERNET_FLAG_RELOAD 0x80000000u
#define INTERNET_FLAG_PASSIVE 0x08000000u
#define INTERNET_FLAG_SECURE 0x00800000u
#define INTERNET_FLAG_NO_AUTO_REDIRECT 0x00200000u
#define INTERNET_FLAG_NO_CACHE_WRITE 0x04000000u
#define INTERNET_FLAG_KEEP_CONNECTION 0x00400000u

#define FTP_TRANSFER_TYPE_ASCII 0x00000001u
#define FTP_TRANSFER_TYPE_BINARY 0x00000002u

// Options (InternetSetOption, InternetQueryOption); values are 32-bit, times in ms.
#define INTERNET_OPTION_CONNECT_TIMEOUT 2
#define INTERNET_OPTION_CONNECT_RETRIES 3
#define INTERNET_OPTION_CONNECT_BACKOFF 4
#define INTERNET_OPTION_SEND_TIMEOUT 5
#define INTERNET_OPTION_RECEIVE_TIMEOUT 6
#define INTERNET_OPTION_DATA_SEND_TIMEOUT 7
#define INTERNET_OPTION_DATA_RECEIVE_TIMEOUT 8
// Ours: a flag that another thread sets to stop the handle's calls. The buffer holds the
// address of a std::atomic<LONG> that outlives the handle (length sizeof(void*)); null
// removes it. Once the flag is non-zero, a running or later call ends with
// ERROR_INTERNET_OPERATION_CANCELLED within about 100 ms. Inherited like the others.
#define INTERNET_OPTION_CANCEL_FLAG 0x00C0A001u

// HttpQueryInfo levels and modifiers.
#define HTTP_QUERY_CONTENT_TYPE 1
#define HTTP_QUERY_CONTENT_LENGTH 5
#define HTTP_QUERY_DATE 9
#define HTTP_QUERY_VERSION 18
#define HTTP_QUERY_STATUS_CODE 19
#define HTTP_QUERY_STATUS_TEXT 20
#define HTTP_QUERY_RAW_HEADERS 21
#define HTTP_QUERY_RAW_HEADERS_CRLF 22
#define HTTP_QUERY_LOCATION 33
#define HTTP_QUERY_SERVER 37
#define HTTP_QUERY_CUSTOM 65535
#define HTTP_QUERY_FLAG_NUMBER 0x20000000u

// Error codes.
#define ERROR_INTERNET_TIMEOUT 12002L
#define ERROR_INTERNET_EXTENDED_ERROR 12003L
#define ERROR_INTERNET_INTERNAL_ERROR 12004L
#define ERROR_INTERNET_INVALID_URL 12005L
#define ERROR_INTERNET_NAME_NOT_RESOLVED 12007L
#define ERROR_INTERNET_INVALID_OPTION 12009L
#define ERROR_INTERNET_BAD_OPTION_LENGTH 12010L
#define ERROR_INTERNET_LOGIN_FAILURE 12015L
#define ERROR_INTERNET_OPERATION_CANCELLED 12017L
#define ERROR_INTERNET_INCORRECT_HANDLE_TYPE 12018L
#define ERROR_INTERNET_INCORRECT_HANDLE_STATE 12019L
#define ERROR_INTERNET_CANNOT_CONNECT 12029L
#define ERROR_INTERNET_CONNECTION_ABORTED 12030L
#define ERROR_INTERNET_CONNECTION_RESET 12031L
#define ERROR_FTP_TRANSFER_IN_PROGRESS 12110L
#define ERROR_FTP_DROPPED 12111L
#define ERROR_HTTP_HEADER_NOT_FOUND 12150L
#define ERROR_HTTP_INVALID_SERVER_RESPONSE 12152L
#define ERROR_HTTP_INVALID_QUERY_REQUEST 12154L

// Sessions, connections, handles, options, reading and writing.
HINTERNET InternetOpenA(LPCSTR agent, DWORD accessType, LPCSTR proxy, LPCSTR proxyBypass, DWORD flags);
HINTERNET InternetConnectA(HINTERNET session, LPCSTR server, INTERNET_PORT port, LPCSTR user, LPCSTR password,
                           DWORD service, DWORD flags, DWORD_PTR context);
BOOL InternetCloseHandle(HINTERNET handle);
BOOL InternetSetOptionA(HINTERNET handle, DWORD option, LPVOID buffer, DWORD length);
BOOL InternetSetOptionExA(HINTERNET handle, DWORD option, LPVOID buffer, DWORD length, DWORD flags);
BOOL InternetQueryOptionA(HINTERNET handle, DWORD option, LPVOID buffer, LPDWORD length);
// Reads from an FTP file opened for reading or an HTTP request that has been sent; 0 bytes
// read with TRUE is the end of the data.
BOOL InternetReadFile(HINTERNET file, LPVOID buffer, DWORD toRead, LPDWORD read);
BOOL InternetWriteFile(HINTERNET file, LPCVOID buffer, DWORD toWrite, LPDWORD written);
BOOL InternetFindNextFileA(HINTERNET find, LPVOID findData);
// The last server reply of this thread: *error gets its numeric code, the buffer its text.
BOOL InternetGetLastResponseInfoA(LPDWORD error, LPSTR buffer, LPDWORD length);

// FTP. Paths are server paths; relative ones are taken from the connection's current folder.
HINTERNET FtpFindFirstFileA(HINTERNET connect, LPCSTR searchFile, WIN32_FIND_DATAA* findData, DWORD flags,
                            DWORD_PTR context);
HINTERNET FtpOpenFileA(HINTERNET connect, LPCSTR fileName, DWORD access, DWORD flags, DWORD_PTR context);
BOOL FtpGetFileA(HINTERNET connect, LPCSTR remoteFile, LPCSTR newFile, BOOL failIfExists, DWORD attributes, DWORD flags,
                 DWORD_PTR context);
BOOL FtpPutFileA(HINTERNET connect, LPCSTR localFile, LPCSTR newRemoteFile, DWORD flags, DWORD_PTR context);
BOOL FtpDeleteFileA(HINTERNET connect, LPCSTR fileName);
BOOL FtpCreateDirectoryA(HINTERNET connect, LPCSTR directory);
BOOL FtpRemoveDirectoryA(HINTERNET connect, LPCSTR directory);
BOOL FtpSetCurrentDirectoryA(HINTERNET connect, LPCSTR directory);
BOOL FtpGetCurrentDirectoryA(HINTERNET connect, LPSTR directory, LPDWORD length);

// HTTP. A request is made by HttpSendRequest; its body is then read with InternetReadFile.
HINTERNET HttpOpenRequestA(HINTERNET connect, LPCSTR verb, LPCSTR objectName, LPCSTR version, LPCSTR referrer,
                           LPCSTR* acceptTypes, DWORD flags, DWORD_PTR context);
BOOL HttpSendRequestA(HINTERNET request, LPCSTR headers, DWORD headersLength, LPVOID optional, DWORD optionalLength);
BOOL HttpQueryInfoA(HINTERNET request, DWORD infoLevel, LPVOID buffer, LPDWORD length, LPDWORD index);

#define InternetOpen InternetOpenA
#define InternetConnect InternetConnectA
#define InternetSetOption InternetSetOptionA
#define InternetSetOptionEx InternetSetOptionExA
#define InternetQueryOption InternetQueryOptionA
#define InternetFindNextFile InternetFindNextFileA
#define InternetGetLastResponseInfo InternetGetLastResponseInfoA
#define FtpFindFirstFile FtpFindFirstFileA
#define FtpOpenFile FtpOpenFileA
#define FtpGetFile FtpGetFileA
#define FtpPutFile FtpPutFileA
#define FtpDeleteFile FtpDeleteFileA
#define FtpCreateDirectory FtpCreateDirectoryA
#define FtpRemoveDirectory FtpRemoveDirectoryA
#define FtpSetCurrentDirectory FtpSetCurrentDirectoryA
#define FtpGetCurrentDirectory FtpGetCurrentDirectoryA
#define HttpOpenRequest HttpOpenRequestA
#define HttpSendRequest HttpSendRequestA
#define HttpQueryInfo HttpQueryInfoA
