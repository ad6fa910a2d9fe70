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

const char* const kLanguageNames[10] = {"Chinese",     "Chinese.cht", "English.en",  "Hebrew.he",   "Korean.eku",
                                        "Turkish.tur", "Thai.tha",    "Czechia.cze", "Russian.rus", "Franch.fra"};

// A table of names and their numbers; the fallback for a name not in it.
int Pick(const std::string& name, std::initializer_list<std::pair<const char*, int>> table, int fallback) {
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
    return 0;
}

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

std::string GetBuildDate(const char* date, const char* time) {
    static const char* const kMonths[12][2] = {{"January", "Jan"}, {"February", "Feb"}, {"March", "Mar"},
                                               {"April", "Apr"},   {"May", "May"},      {"June", "Jun"},
                                               {"July", "Jul"},    {"August", "Aug"},   {"September", "Sep"},
                                               {"October", "Oct"}, {"November", "Nov"}, {"December", "Dec"}};
    std::string rest = date ? date : "";
    size_t sp = rest.find(' ');
    std::string month = rest.substr(0, sp);
    rest = sp == std::string::npos ? "" : rest.substr(sp + 1);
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

std::string DumpFilePath(const std::string& folder, const std::string& stamp, const TDumpTime& t, bool hosted) {
    char name[512];
    snprintf(name, sizeof name, hosted ? "%s_%d-%d-%d-%d-%d-%d_corvane_desk_dll" : "%s_%d-%d-%d-%d-%d-%d_corvane_desk",
             stamp.c_str(), t.year, t.month, t.day, t.hour, t.minute, t.second);
    char full[1024];
    snprintf(full, sizeof full, "%s%s.dmp", folder.c_str(), name);
    return full;
}

int GetOsVersion(int* enableDump, const std::string& cfgIni) {
    // There is no Windows version here: the code is 0, as for a version that cannot be
    // read. The dump switch is the "CrashDump" value of "cfg.ini" section "stream".
    int dump = CfgIniInt(cfgIni, "stream", "CrashDump") != 0;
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

void IgnoreFileSizeSignal() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    if (sigaction(SIGXFSZ, &ignore, nullptr) != 0) NcLibLog("WinMain: SIGXFSZ stays at its default\n");
}
