// The records of the NVR log window: the 53-byte log query, the rows of a log result, the
// NVR users of the user filter, the cells of a row, and the text file of a log export.
// Every reader takes the length it may read and keeps only what fits.
#pragma once

#include <cstdint>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "client/uikit/lang_str.h"

constexpr size_t kLogQueryLen = 53;
constexpr size_t kLogEntryLen = 300;
constexpr size_t kLogRowsHead = 8;
constexpr uint32_t kLogPageSize = 20;
constexpr size_t kNvrUserRecLen = 845;
constexpr size_t kNvrUserSlots = 65;

// Query flags.
constexpr uint8_t kLogByTime = 0x01, kLogByType = 0x02, kLogByUser = 0x04, kLogAscending = 0x08, kLogPlatform = 0x10;
// The user filter's special tags.
constexpr uint32_t kLogAllUsers = 0, kLogPlatformUser = 100, kLogUnauthorized = 66;

struct TNvrLogQuery {
    uint8_t flags = 0, logType = 0, userId = 0;
    uint32_t start = 0, end = 0, index = 0, count = kLogPageSize;
    uint8_t language = 0;
    std::vector<uint8_t> Bytes() const;  // the 53 bytes of the request
};

// The filters as the window's controls hold them.
struct TLogFilter {
    uint32_t userTag = kLogAllUsers;
    uint32_t typeTag = 0;  // log type + 1, 0 for all
    bool newestFirst = false;
    uint32_t start = 0, span = 0, now = 0;  // NVR times
};
TNvrLogQuery BuildLogQuery(const TLogFilter& f);

// The log language of a search and of an export for the client's language number.
uint8_t SearchLogLanguage(int clientLanguage);
uint8_t ExportLogLanguage(int clientLanguage);

struct TNvrLogEntry {
    uint32_t index = 0;
    uint8_t userId = 0, level = 0, type = 0;
    uint32_t time = 0;
    std::string content, user;
};

// A log result: total, row count and rows; false when the head does not fit. At most
// `maxRows` rows are kept, and only rows the length holds.
bool ParseLogRows(const uint8_t* rec, size_t len, uint32_t* total, std::vector<TNvrLogEntry>* rows,
                  size_t maxRows = kLogPageSize);

struct TNvrUser {
    uint8_t id = 0;
    std::string name;
};
// A user list notice: a count byte and that many 845-byte records, as far as the length holds.
std::vector<TNvrUser> ParseNvrUsers(const uint8_t* rec, size_t len);

// Pages for a total; the page a query index falls on is its last when index / 20 reaches
// (total - 1) / 20.
uint32_t LogPageCount(uint32_t total);
bool LastLogPage(uint32_t index, uint32_t total);

// The texts the cells and the export use, by number; `text(n)` gives the current
// language's text.
using TLogText = std::function<std::string(CTextNo text)>;
std::string LogTypeIcon(uint8_t type);
std::string LogTypeText(uint8_t type, const TLogText& text);
std::string LogLevelText(uint8_t level, const TLogText& text);
std::string LogUserText(const std::string& user, const TLogText& text);
// An NVR time as "YYYY-MM-DD hh:mm:ss".
std::string LogTimeText(const std::tm& t);

// The export file: the header for the local start time, the seven lines of each entry, the
// footer; lines end in CR LF. The NVR's texts of an entry (its user name and content) are
// in `nvrCodePage` and go into the file in the OEM code page.
std::string LogExportHeader(const std::tm& localStart);
std::string LogExportEntry(const TNvrLogEntry& e, const std::tm& nvrTime, const TLogText& text, uint32_t nvrCodePage);
// The code page of the NVR's texts: 950 on the region edition, else the system's ANSI code
// page (CP_ACP).
uint32_t LogExportNvrCodePage(bool regionEdition);
// A text of `fromCodePage` through UTF-16 into `toCodePage`; what the target cannot write
// becomes '?'.
std::string LogExportConvert(const std::string& text, uint32_t fromCodePage, uint32_t toCodePage);
std::string LogExportFooter(const TLogText& text);
// The export file's path for a chosen name: ".txt" appended unless the name holds it; the
// name is kept inside the chosen folder (its base name only).
std::string LogExportPath(const std::string& chosen);
