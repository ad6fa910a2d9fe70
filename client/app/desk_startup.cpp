/*
 * Works out what the program settles at its start: the toolkit's language number, the text of the
 * build stamp, the dump switch and the codec drivers. It also builds the crash dump's path in two
 * stages: DumpTimeOf turns seconds into a date, and FormatDumpPath writes folder, stamp and date
 * into the caller's buffer. Those two keep to arithmetic and that buffer, since the crash filter
 * calls them inside a signal handler. GetBuildDate allocates, so its text must be ready
 * beforehand.
 */
#include "client/app/desk_startup.h"

#include <signal.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>

#include "client/uikit/player_codecs.h"
#include "compat/acm/acm.h"
#include "compat/win32/win32.h"
#include "nvrlink/core/debug/nclib_log.h"
#include "base/build_stamp.h"

namespace {

// The position plus one is the language number, so the order is fixed: "Chinese" is 1 and
// "Franch.fra" is 10.
const char* const kLanguageNames[10] = {"Chinese",     "Chinese.cht", "English.en",  "Hebrew.he",   "Korean.eku",
                                        "Turkish.tur", "Thai.tha",    "Czechia.cze", "Russian.rus", "Franch.fra"};

// A table of names and their numbers; the fallback for a name not in it.
int Pick(const std::string& name, std::initializer_list<std::pair<const char*, int>> table, int fallback) {
    // Names must match exactly, with case and suffix.
    for (const auto& [n, v] : table)
        if (name == n) return v;
    return fallback;
}

}  // namespace

int CfgIniInt(const std::string& cfgIni, const char* section, const char* key) {
    return int(GetPrivateProfileIntA(section, key, 0, cfgIni.c_str()));
}

TEditionSwitches ReadEditionSwitches(const std::string& cfgIni) {
    TEditionSwitches sw;
    sw.a = CfgIniInt(cfgIni, "stream", "EditionA");
    sw.b = CfgIniInt(cfgIni, "stream", "EditionB");
    sw.c = CfgIniInt(cfgIni, "stream", "EditionC");
    sw.d = CfgIniInt(cfgIni, "stream", "EditionD");
    return sw;
}

int LanguageNumberOfName(const std::string& name) {
    for (int i = 0; i < 10; ++i)
        if (name == kLanguageNames[i]) return i + 1;
    // 0 is free to mean "not listed" because the numbers start at 1.
    return 0;
}

// The switches rank from a to d: the first that is not 0 decides and the later ones are ignored. A
// name missing from the chosen table gives 3, and a table may also map a name to another language:
// "Hebrew.he" gives 3 under c but 4 under d. With no switch set the list position counts, and an
// unlisted name gives 1.
int SelectDeskLanguage(const std::string& name, const TEditionSwitches& sw) {
    if (sw.a) return Pick(name, {{"English.en", 3}, {"Korean.eku", 5}}, 3);
    if (sw.b) return Pick(name, {{"Chinese.cht", 2}}, 3);
    if (sw.c)
        return Pick(name,
                    {{"Hebrew.he", 3},
                     {"Czechia.cze", 3},
                     {"Chinese.cht", 2},
                     {"Russian.rus", 9},
                     {"Franch.fra", 10},
                     {"English.en", 3},
                     {"Korean.eku", 5},
                     {"Turkish.tur", 6},
                     {"Thai.tha", 7}},
                    3);
    if (sw.d)
        return Pick(name,
                    {{"Chinese", 3},
                     {"Chinese.cht", 3},
                     {"English.en", 3},
                     {"Hebrew.he", 4},
                     {"Korean.eku", 5},
                     {"Turkish.tur", 6},
                     {"Thai.tha", 7},
                     {"Czechia.cze", 8},
                     {"Russian.rus", 9},
                     {"Franch.fra", 10}},
                    3);
    int n = LanguageNumberOfName(name);
    return n ? n : 1;
}

// "Mar  5 2001" and "04:05:06" give "2001.03.05.04.05.06". A null argument counts as empty text,
// and a month that is not in the table is kept as it stands.
std::string GetBuildDate(const char* date, const char* time) {
    static const char* const kMonths[12][2] = {{"January", "Jan"}, {"February", "Feb"}, {"March", "Mar"},
                                               {"April", "Apr"},   {"May", "May"},      {"June", "Jun"},
                                               {"July", "Jul"},    {"August", "Aug"},   {"September", "Sep"},
                                               {"October", "Oct"}, {"November", "Nov"}, {"December", "Dec"}};
    std::string rest = date ? date : "";
    size_t sp = rest.find(' ');
    std::string month = rest.substr(0, sp);
    rest = sp == std::string::npos ? "" : rest.substr(sp + 1);
    // The compiler pads a one-digit day with a second space. Left in, it would make the next
    // search end at once, and the day would become "00".
    if (!rest.empty() && rest[0] == ' ') rest.erase(0, 1);
    sp = rest.find(' ');
    char day[16];
    snprintf(day, sizeof day, "%.2d", atoi(rest.substr(0, sp).c_str()));
    std::string year = sp == std::string::npos ? "" : rest.substr(sp + 1);
    std::erase(year, ' ');
    for (int m = 0; m < 12; ++m)
        if (month == kMonths[m][0] || month == kMonths[m][1]) {
            char mm[4];
            snprintf(mm, sizeof mm, "%02d", m + 1);
            month = mm;
            break;
        }
    std::string t = time ? time : "";
    std::replace(t.begin(), t.end(), ':', '.');
    return year + "." + month + "." + day + "." + t;
}

std::string GetBuildDate() { return GetBuildDate(BuildStampDate(), BuildStampTime()); }

namespace {

// Appends to a bounded buffer: text, and unsigned decimal numbers.
struct TPathWriter {
    char* out;
    size_t size;
    size_t len = 0;
    void Put(char c) {
        // One byte stays free for the closing zero, so characters beyond size - 1 are dropped.
        if (len + 1 < size) out[len++] = c;
    }
    void Put(const char* text) {
        for (; text && *text; ++text) Put(*text);
    }
    void Number(int value) {
        // Digits come out lowest first and are then written in reverse. A negative value is
        // written as 0, and the do loop makes sure that 0 still gives one digit.
        char digits[12];
        int n = 0;
        unsigned v = value < 0 ? 0u : unsigned(value);
        do {
            digits[n++] = char('0' + v % 10);
            v /= 10;
        } while (v && n < int(sizeof digits));
        while (n) Put(digits[--n]);
    }
};

}  // namespace

// A short buffer loses the end of the name, ".dmp" included, but the text is still closed with a
// zero. Numbers get no leading zeros: 3 February 2001, 04:05:06, is written as "_2001-2-3-4-5-6"
// after the stamp.
size_t FormatDumpPath(char* out, size_t size, const char* folder, const char* stamp, const TDumpTime& t, bool hosted) {
    if (!out || size == 0) return 0;
    TPathWriter w{out, size};
    w.Put(folder);
    w.Put(stamp);
    const int fields[] = {t.year, t.month, t.day, t.hour, t.minute, t.second};
    for (size_t i = 0; i < 6; ++i) {
        w.Put(i == 0 ? '_' : '-');
        w.Number(fields[i]);
    }
    w.Put(hosted ? "_corvane_desk_dll" : "_corvane_desk");
    w.Put(".dmp");
    out[w.len] = '\0';
    return w.len;
}

TDumpTime DumpTimeOf(int64_t seconds) {
    int64_t days = seconds / 86400;
    int64_t rest = seconds % 86400;
    // Division rounds toward zero, so a time before 1970 leaves a negative rest and has to borrow
    // a day: -1 becomes day -1 with rest 86399, which is 1969-12-31 23:59:59.
    if (rest < 0) {
        rest += 86400;
        --days;
    }
    // Days since 1970 to the civil date (the proleptic Gregorian calendar, eras of 400 years).
    const int64_t z = days + 719468;
    // z counts days from 1 March of year 0; a negative z is shifted first so that the division
    // rounds down.
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    // Years start in March here, which puts the leap day last; January and February therefore get
    // 1 added to their year at the end. For 0 seconds yoe is 369, doy 306 and mp 10, which gives
    // day 1, month 1, year 1970.
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    const int64_t day = doy - (153 * mp + 2) / 5 + 1;
    const int64_t month = mp < 10 ? mp + 3 : mp - 9;
    const int64_t year = yoe + era * 400 + (month <= 2 ? 1 : 0);
    return {int(year), int(month), int(day), int(rest / 3600), int(rest % 3600 / 60), int(rest % 60)};
}

// Shares FormatDumpPath with the crash filter, so both produce the same form of name; a path
// beyond 1023 characters is cut.
std::string DumpFilePath(const std::string& folder, const std::string& stamp, const TDumpTime& t, bool hosted) {
    char full[1024];
    FormatDumpPath(full, sizeof full, folder.c_str(), stamp.c_str(), t, hosted);
    return full;
}

int GetOsVersion(int* enableDump, const std::string& cfgIni) {
    // There is no Windows version here: the code is 0, as for a version that cannot be
    // read. The dump switch is the "CrashDump" value of "cfg.ini" section "stream".
    int dump = CfgIniInt(cfgIni, "stream", "CrashDump") != 0;
    // The pointer may be null when the switch is not wanted; the log line is written either way.
    if (enableDump) *enableDump = dump;
    NcLibLog("Error Version: osVer = %d, ver: %d.%d (%d), Dump = %d\n", 0, 0, 0, 0, dump);
    return 0;
}

int RegisterDeskCodecs(const std::string& programDir) {
    // The registration table: driver file, description, alias. A build carries a driver
    // as the shared library named after the file; rows without one are skipped, as a
    // driver that cannot be written is.
    static const TAcmCodec kAcm[] = {
        {"vxg722.acm", "libvxg722.so", "VAZ G.722 A-law Audio Codec for MSACM", "msacm.vxg722"},
        {"vxg7221.acm", "libvxg7221.so", "VAZ G.7221 A-law Audio Codec for MSACM", "msacm.vxg7221"},
        {"vxaaclc.acm", "libvxaaclc.so", "VAZ Advanced Audio Coding Low Complexity for MSACM", "msacm.vxaaclc"},
        {"vxadpcm.acm", "libvxadpcm.so", "VAZ ADPCM Audio Codec for MSACM", "msacm.vxadpcm"},
        {"vximaadpcm.acm", "libvximaadpcm.so", "VAZ ImaAdpcm Audio Codec for MSACM", "msacm.vximaadpcm"},
        {"vxg711a.acm", "libvxg711a.so", "VAZ G.711 A-law Audio Codec for MSACM", "msacm.vxg711a"},
        {"vxg726.acm", "libvxg726.so", "VAZ G.726 A-law Audio Codec for MSACM", "msacm.vxg726"},
    };
    return RegisterAcmCodecs(programDir, kAcm);
}

// The default action of SIGXFSZ ends the process. Ignoring it holds for all threads and is
// inherited by programs the process executes. If the call fails, the start goes on with a log
// line.
void IgnoreFileSizeSignal() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    if (sigaction(SIGXFSZ, &ignore, nullptr) != 0) NcLibLog("WinMain: SIGXFSZ stays at its default\n");
}
