#include "compat/wininet/ftp_list.h"

#include <cstdlib>
#include <cstring>
#include <sstream>

namespace corvane::wininet {
namespace {

constexpr const char* kMonths[] = {"jan", "feb", "mar", "apr", "may", "jun", "jul", "aug", "sep", "oct", "nov", "dec"};

int Month(const std::string& word) {
    if (word.size() != 3) return -1;
    for (int i = 0; i < 12; ++i)
        if (strncasecmp(word.c_str(), kMonths[i], 3) == 0) return i;
    return -1;
}

bool Number(const std::string& word, unsigned long long max, unsigned long long* value) {
    if (word.empty() || word.size() > 20) return false;
    unsigned long long v = 0;
    for (char c : word) {
        if (c < '0' || c > '9') return false;
        if (v > (max - static_cast<unsigned>(c - '0')) / 10) return false;
        v = v * 10 + static_cast<unsigned>(c - '0');
    }
    *value = v;
    return true;
}

// Splits off the next blank-separated word starting at pos; pos moves past it.
std::string Word(const std::string& line, size_t& pos) {
    while (pos < line.size() && line[pos] == ' ') ++pos;
    const size_t start = pos;
    while (pos < line.size() && line[pos] != ' ') ++pos;
    return line.substr(start, pos - start);
}

void SetTime(struct tm& tm, WIN32_FIND_DATAA* entry) {
    const time_t t = timegm(&tm);
    // FILETIME counts 100 ns units since 1601-01-01.
    const long long ticks = (static_cast<long long>(t) + 11644473600LL) * 10000000LL;
    if (ticks < 0) return;
    entry->ftLastWriteTime.dwLowDateTime = static_cast<DWORD>(ticks & 0xFFFFFFFFu);
    entry->ftLastWriteTime.dwHighDateTime = static_cast<DWORD>(static_cast<unsigned long long>(ticks) >> 32);
    entry->ftCreationTime = entry->ftLastWriteTime;
    entry->ftLastAccessTime = entry->ftLastWriteTime;
}

bool SetName(std::string name, WIN32_FIND_DATAA* entry) {
    if (name.empty() || name.size() >= sizeof(entry->cFileName)) return false;
    memcpy(entry->cFileName, name.c_str(), name.size() + 1);
    return true;
}

void SetSize(unsigned long long size, WIN32_FIND_DATAA* entry) {
    entry->nFileSizeLow = static_cast<DWORD>(size & 0xFFFFFFFFu);
    entry->nFileSizeHigh = static_cast<DWORD>(size >> 32);
}

// "-rw-r--r--   1 user group  1234 Dec 27 04:40 name" or "... Dec 27  2025 name".
bool ParseUnix(const std::string& line, time_t now, WIN32_FIND_DATAA* entry) {
    const char type = line[0];
    if (!strchr("-dlbcps", type) || line.size() < 10) return false;
    size_t pos = 0;
    Word(line, pos);  // permissions
    // Link count, owner and group (the group can be missing); the size is the last number
    // before the month.
    std::vector<std::string> words;
    int month = -1;
    while (pos < line.size() && words.size() < 6) {
        std::string w = Word(line, pos);
        if (w.empty()) return false;
        month = Month(w);
        if (month >= 0 && !words.empty()) break;
        words.push_back(w);
    }
    unsigned long long size = 0;
    if (month < 0 || words.empty() || !Number(words.back(), ~0ull, &size)) return false;
    unsigned long long day = 0, year = 0, hour = 0, minute = 0;
    if (!Number(Word(line, pos), 31, &day) || day == 0) return false;
    const std::string when = Word(line, pos);
    struct tm tm = {};
    tm.tm_mon = month;
    tm.tm_mday = static_cast<int>(day);
    if (when.size() == 5 && when[2] == ':') {
        if (!Number(when.substr(0, 2), 23, &hour) || !Number(when.substr(3, 2), 59, &minute)) return false;
        struct tm today = {};
        gmtime_r(&now, &today);
        tm.tm_year = today.tm_year;
        tm.tm_hour = static_cast<int>(hour);
        tm.tm_min = static_cast<int>(minute);
        // A date more than a day ahead belongs to last year.
        if (timegm(&tm) > now + 86400) tm.tm_year -= 1;
    } else if (Number(when, 9999, &year) && year >= 1970) {
        tm.tm_year = static_cast<int>(year) - 1900;
    } else {
        return false;
    }
    if (pos >= line.size()) return false;
    std::string name = line.substr(pos + 1);
    if (type == 'l') {
        const size_t arrow = name.find(" -> ");
        if (arrow != std::string::npos) name.resize(arrow);
    }
    if (!SetName(name, entry)) return false;
    entry->dwFileAttributes = type == 'd' ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_NORMAL;
    SetSize(type == 'd' ? 0 : size, entry);
    SetTime(tm, entry);
    return true;
}

// "12-27-25  04:40AM       <DIR>          name" or "... 1234 name".
bool ParseDos(const std::string& line, WIN32_FIND_DATAA* entry) {
    size_t pos = 0;
    const std::string date = Word(line, pos);
    const std::string time = Word(line, pos);
    const std::string sizeOrDir = Word(line, pos);
    unsigned long long mon = 0, day = 0, year = 0, hour = 0, minute = 0, size = 0;
    if (date.size() != 8 || date[2] != '-' || date[5] != '-') return false;
    if (!Number(date.substr(0, 2), 12, &mon) || !Number(date.substr(3, 2), 31, &day) ||
        !Number(date.substr(6, 2), 99, &year) || mon == 0 || day == 0)
        return false;
    if (time.size() != 7 || time[2] != ':' || !Number(time.substr(0, 2), 12, &hour) ||
        !Number(time.substr(3, 2), 59, &minute))
        return false;
    const bool pm = strncasecmp(time.c_str() + 5, "PM", 2) == 0;
    if (!pm && strncasecmp(time.c_str() + 5, "AM", 2) != 0) return false;
    const bool dir = sizeOrDir == "<DIR>";
    if (!dir && !Number(sizeOrDir, ~0ull, &size)) return false;
    while (pos < line.size() && line[pos] == ' ') ++pos;
    if (!SetName(line.substr(pos), entry)) return false;
    struct tm tm = {};
    tm.tm_year = static_cast<int>(year < 70 ? year + 100 : year);
    tm.tm_mon = static_cast<int>(mon) - 1;
    tm.tm_mday = static_cast<int>(day);
    tm.tm_hour = static_cast<int>(hour % 12 + (pm ? 12 : 0));
    tm.tm_min = static_cast<int>(minute);
    entry->dwFileAttributes = dir ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_NORMAL;
    SetSize(size, entry);
    SetTime(tm, entry);
    return true;
}

}  // namespace

bool ParseFtpListLine(const std::string& raw, time_t now, WIN32_FIND_DATAA* entry) {
    std::string line = raw;
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
    if (line.empty()) return false;
    WIN32_FIND_DATAA parsed = {};
    const bool ok = (line[0] >= '0' && line[0] <= '9') ? ParseDos(line, &parsed) : ParseUnix(line, now, &parsed);
    if (ok) *entry = parsed;
    return ok;
}

std::vector<WIN32_FIND_DATAA> ParseFtpListing(const std::string& text, time_t now) {
    std::vector<WIN32_FIND_DATAA> entries;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        WIN32_FIND_DATAA entry;
        if (!ParseFtpListLine(line, now, &entry)) continue;
        if (strcmp(entry.cFileName, ".") == 0 || strcmp(entry.cFileName, "..") == 0) continue;
        entries.push_back(entry);
    }
    return entries;
}

}  // namespace corvane::wininet
