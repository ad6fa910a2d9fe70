#include "client/nvrmgmt/log/nvr_log_records.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "base/byte_order.h"
#include "compat/win32/win32_codepage.h"

namespace {

std::string Text(const uint8_t* p, size_t len) {
    const char* s = reinterpret_cast<const char*>(p);
    return std::string(s, strnlen(s, len));
}

constexpr size_t kIndexAt = 0, kUserIdAt = 4, kLevelAt = 5, kTypeAt = 6, kTimeAt = 7, kContentAt = 11,
                 kContentLen = 256, kUserAt = 267, kUserLen = 32;
constexpr size_t kQStartAt = 36, kQEndAt = 40, kQIndexAt = 44, kQCountAt = 48, kQLanguageAt = 52;
constexpr size_t kUserNameAt = 1, kUserNameLen = 32;
constexpr uint8_t kTypes = 6, kLevels = 4;
constexpr CTextNo kTypeTexts[kTypes] = {TextNo(38000), TextNo(38001), TextNo(38002),
                                        TextNo(38003), TextNo(38004), TextNo(38005)};
constexpr CTextNo kLevelTexts[kLevels] = {TextNo(38006), TextNo(38007), TextNo(38008), TextNo(38009)};
const char* const kTypeIcons[kTypes] = {"<i log_type_user_log.png>", "<i log_type_user_oper.png>",
                                        "<i log_type_eqp.png>",      "<i log_type_alarm.png>",
                                        "<i log_type_backup.png>",   "<i log_type_update.png>"};
constexpr char kStars[] = "************************************************************";
constexpr char kRule[] = "---------------------------------------------------";
constexpr char kEol[] = "\r\n";

}  // namespace

std::vector<uint8_t> TNvrLogQuery::Bytes() const {
    std::vector<uint8_t> b(kLogQueryLen, 0);
    b[0] = flags;
    b[1] = logType;
    b[2] = userId;
    StoreLe32(&b[kQStartAt], start);
    StoreLe32(&b[kQEndAt], end);
    StoreLe32(&b[kQIndexAt], index);
    StoreLe32(&b[kQCountAt], count);
    b[kQLanguageAt] = language;
    return b;
}

TNvrLogQuery BuildLogQuery(const TLogFilter& f) {
    TNvrLogQuery q;
    if (f.userTag == kLogPlatformUser) {
        q.flags |= kLogPlatform;
    } else if (f.userTag != kLogAllUsers) {
        q.userId = uint8_t(f.userTag);
        q.flags |= kLogByUser;
    }
    if (!f.newestFirst) q.flags |= kLogAscending;
    if (f.typeTag != 0) {
        q.flags |= kLogByType;
        q.logType = uint8_t(f.typeTag - 1);
    }
    q.flags |= kLogByTime;
    q.start = f.start;
    q.end = std::min<uint64_t>(uint64_t(f.start) + f.span, f.now);
    return q;
}

uint8_t SearchLogLanguage(int lang) {
    switch (lang) {
        case 1: return 0;
        case 2: return 2;
        case 9: return 4;
        default: return 1;
    }
}

uint8_t ExportLogLanguage(int lang) { return lang == 1 ? 0 : lang == 2 ? 2 : 1; }

bool ParseLogRows(const uint8_t* rec, size_t len, uint32_t* total, std::vector<TNvrLogEntry>* rows, size_t maxRows) {
    rows->clear();
    if (!rec || len < kLogRowsHead) return false;
    *total = LoadLe32(rec);
    const uint32_t n = LoadLe32(rec + 4);
    const size_t fit = (len - kLogRowsHead) / kLogEntryLen;
    const size_t keep = std::min<size_t>({n, fit, maxRows});
    for (size_t i = 0; i < keep; i++) {
        const uint8_t* e = rec + kLogRowsHead + i * kLogEntryLen;
        TNvrLogEntry r;
        r.index = LoadLe32(e + kIndexAt);
        r.userId = e[kUserIdAt];
        r.level = e[kLevelAt];
        r.type = e[kTypeAt];
        r.time = LoadLe32(e + kTimeAt);
        r.content = Text(e + kContentAt, kContentLen);
        r.user = Text(e + kUserAt, kUserLen);
        rows->push_back(std::move(r));
    }
    return true;
}

std::vector<TNvrUser> ParseNvrUsers(const uint8_t* rec, size_t len) {
    std::vector<TNvrUser> out;
    if (!rec || len < 1) return out;
    const size_t n = std::min<size_t>(rec[0], (len - 1) / kNvrUserRecLen);
    for (size_t i = 0; i < n; i++) {
        const uint8_t* u = rec + 1 + i * kNvrUserRecLen;
        out.push_back({u[0], Text(u + kUserNameAt, kUserNameLen)});
    }
    return out;
}

uint32_t LogPageCount(uint32_t total) { return total / kLogPageSize + (total % kLogPageSize ? 1 : 0); }

bool LastLogPage(uint32_t index, uint32_t total) {
    return total == 0 || index / kLogPageSize >= (total - 1) / kLogPageSize;
}

std::string LogTypeIcon(uint8_t type) { return type < kTypes ? kTypeIcons[type] : ""; }

std::string LogTypeText(uint8_t type, const TLogText& text) { return type < kTypes ? text(kTypeTexts[type]) : ""; }

std::string LogLevelText(uint8_t level, const TLogText& text) {
    return level < kLevels ? text(kLevelTexts[level]) : "";
}

std::string LogUserText(const std::string& user, const TLogText& text) {
    if (user == "All Users") return text(TextNo(38010));
    if (user == "Platform") return text(TextNo(38011));
    if (user == "Unauthorized user") return text(TextNo(38026));
    return user;
}

std::string LogTimeText(const std::tm& t) {
    char buf[80];
    std::snprintf(buf, sizeof buf, "%.4d-%.2d-%.2d %.2d:%.2d:%.2d", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday,
                  t.tm_hour, t.tm_min, t.tm_sec);
    return buf;
}

std::string LogExportHeader(const std::tm& t) {
    char buf[80];
    std::snprintf(buf, sizeof buf, "%d-%d-%d  %d:%d:%d", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min,
                  t.tm_sec);
    return std::string(buf) + kEol + kStars + kEol + kStars + kEol;
}

uint32_t LogExportNvrCodePage(bool regionEdition) { return regionEdition ? 950 : CP_ACP; }

std::string LogExportConvert(const std::string& text, uint32_t fromCodePage, uint32_t toCodePage) {
    if (text.empty()) return text;
    const int n = ::MultiByteToWideChar(fromCodePage, 0, text.data(), int(text.size()), nullptr, 0);
    if (n <= 0) return std::string();
    std::vector<WCHAR> wide(static_cast<size_t>(n));
    ::MultiByteToWideChar(fromCodePage, 0, text.data(), int(text.size()), wide.data(), n);
    const int m = ::WideCharToMultiByte(toCodePage, 0, wide.data(), n, nullptr, 0, nullptr, nullptr);
    if (m <= 0) return std::string();
    std::string out(static_cast<size_t>(m), '\0');
    ::WideCharToMultiByte(toCodePage, 0, wide.data(), n, out.data(), m, nullptr, nullptr);
    return out;
}

std::string LogExportEntry(const TNvrLogEntry& e, const std::tm& nvrTime, const TLogText& text, uint32_t nvrCodePage) {
    std::string s;
    s += text(TextNo(38031)) + std::to_string(e.index) + kEol;
    s += text(TextNo(38032)) + LogLevelText(e.level, text) + kEol;
    s += text(TextNo(38033)) + LogTypeText(e.type, text) + kEol;
    s += text(TextNo(38034)) + LogTimeText(nvrTime) + kEol;
    s += text(TextNo(38035)) + LogExportConvert(e.user, nvrCodePage, CP_OEMCP) + kEol;
    s += text(TextNo(38036)) + LogExportConvert(e.content, nvrCodePage, CP_OEMCP) + kEol;
    s += std::string(kRule) + kEol;
    return s;
}

std::string LogExportFooter(const TLogText& text) {
    return std::string(kEol) + kStars + kEol + kStars + kEol + text(TextNo(38037));
}

std::string LogExportPath(const std::string& chosen) {
    const size_t slash = chosen.find_last_of('/');
    const std::string folder = slash == std::string::npos ? "" : chosen.substr(0, slash + 1);
    std::string name = slash == std::string::npos ? chosen : chosen.substr(slash + 1);
    if (name.empty() || name == "." || name == "..") name = "nvrlog_";
    if (name.find(".txt") == std::string::npos) name += ".txt";
    return folder + name;
}
