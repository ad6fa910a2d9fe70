// The pure rules of the program's start-up: the language number from the profile's
// language name and the edition switches of "cfg.ini", the build stamp, the crash dump's
// file name, and the codec drivers registered at every start.
#pragma once

#include <cstdint>
#include <string>

// The four edition switches A to D of "cfg.ini" section "stream".
struct TEditionSwitches {
    int a = 0, b = 0, c = 0, d = 0;
};
TEditionSwitches ReadEditionSwitches(const std::string& cfgIni);

// Language number 1..10 of the toolkit's tables for a profile language name.
int SelectDeskLanguage(const std::string& name, const TEditionSwitches& sw);
// The number of a name in the language list, 0 when it is not listed.
int LanguageNumberOfName(const std::string& name);

// "YYYY.MM.DD.hh.mm.ss" from the compiler's "Mmm dd yyyy" and "hh:mm:ss".
std::string GetBuildDate(const char* date, const char* time);
std::string GetBuildDate();

struct TDumpTime {
    int year, month, day, hour, minute, second;
};
// Full path of the dump file in the folder (which ends with a separator).
std::string DumpFilePath(const std::string& folder, const std::string& stamp, const TDumpTime& t, bool hosted);
// The same written into `out` (cut to `size`) without allocating or calling anything that is
// not async-signal-safe, for the crash filter; returns the length written.
size_t FormatDumpPath(char* out, size_t size, const char* folder, const char* stamp, const TDumpTime& t, bool hosted);
// The calendar date and clock time of `seconds` since 1970-01-01 00:00 (already moved by the
// local offset), by arithmetic alone.
TDumpTime DumpTimeOf(int64_t seconds);

// Operating-system code of the start-up log; the dump switch comes from "cfg.ini".
int GetOsVersion(int* enableDump, const std::string& cfgIni);

// Registers the audio codec drivers the program carries with the compression manager, in
// the order of the registration table; returns how many were registered.
int RegisterDeskCodecs(const std::string& programDir);

// A "cfg.ini" integer ([section] key), default 0.
int CfgIniInt(const std::string& cfgIni, const char* section, const char* key);

// A write past the process's file-size limit fails with EFBIG instead of ending the
// program: a recording or download that fills its disk stops with its own report.
void IgnoreFileSizeSignal();
