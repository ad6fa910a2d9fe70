/*
 * Turns command-line arguments and INI files into a TSimOptions. Both routes end in Apply, which
 * takes one setting by its key and checks the text, so a value obeys the same rules wherever it
 * comes from. Settings take effect one at a time in the order they are met: a repeated single
 * value overwrites the earlier one, while list entries add up. The first error ends the parse with
 * a message in `error`, and whatever was applied before it stays in the output.
 * ApplySimRecordStore then hands the collected records, events and tags to the record store.
 */
#include "testing/nvrsim/sim_options.h"

#include <arpa/inet.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "platform/osp/osp_ini.h"
#include "testing/nvrsim/replies_nvr.h"
#include "testing/nvrsim/sim_status.h"

namespace nvrsim {

namespace {

// Limits of one INI section read as a table: how many entries are taken, and the buffer size in
// bytes for each value.
constexpr unsigned kMaxEntries = 128;
constexpr unsigned kEntryLen = 256;

// Accepts a whole unsigned number from 0 to `max` and writes `out` only on success, so a caller's
// default survives a refusal.
bool ParseNumber(const std::string& text, unsigned long max, unsigned long* out) {
    // strtoul would skip a leading space and take a sign, turning "-1" into a huge value instead
    // of failing, so these are refused first.
    if (text.empty() || text[0] == '-' || text[0] == '+' || text[0] == ' ') return false;
    errno = 0;
    char* end = nullptr;
    // Base 0 reads the prefix: "0x10" is 16 and "010" is octal 8, while "08" fails because the
    // parse stops at the 8.
    unsigned long v = strtoul(text.c_str(), &end, 0);
    if (errno || *end || v > max) return false;
    *out = v;
    return true;
}

// Cuts at every colon and keeps empty fields, so callers can count fields exactly. Empty text
// gives no fields at all.
std::vector<std::string> Split(const std::string& text) {
    std::vector<std::string> parts;
    std::stringstream s(text);
    std::string part;
    while (std::getline(s, part, ':')) parts.push_back(part);
    // getline yields nothing after a final colon; without this "bob:" would be one field instead
    // of "bob" and an empty one.
    if (!text.empty() && text.back() == ':') parts.push_back("");
    return parts;
}

// The first user given replaces the users already in the config; later ones are added, whether
// they come from an INI file or the command line.
bool AddUser(const std::string& text, TSimOptions* o, std::string* error) {
    if (!o->bUsersGiven) o->config.users.clear();
    o->bUsersGiven = true;
    TSimUser u;
    // The default id is the user's place in the list, counted from 1. It has to be taken after the
    // clear above, or the first user given would be numbered after the replaced ones.
    if (!ParseSimUser(text, (uint8_t)(o->config.users.size() + 1), &u)) {
        *error = "bad user '" + text + "' (NAME:PASSWORD[:ID])";
        return false;
    }
    o->config.users.push_back(u);
    return true;
}

// As with users, the first device given empties the list. Anything set on the earlier entries by
// the per-device options goes with them, so those options belong after the devices.
bool AddDevice(const std::string& text, TSimOptions* o, std::string* error) {
    if (!o->bDevicesGiven) o->config.devices.clear();
    o->bDevicesGiven = true;
    TSimDevice d;
    if (!ParseSimDevice(text, &d)) {
        *error = "bad device '" + text + "' (ID:ALIAS[:online|offline[:IP[:CHANNELS[:MODEL[:RIGHTS]]]]])";
        return false;
    }
    o->config.devices.push_back(d);
    return true;
}

// Decoders have no such replacement: each one is added to those already in the config.
bool AddDecoder(const std::string& text, TSimOptions* o, std::string* error) {
    TSimDevice d;
    if (!ParseSimDecoder(text, &d)) {
        *error = "bad decoder '" + text + "' (ID 129..255:ALIAS[:online|offline|taken[:IP[:OUTPUTS[:MODEL]]]])";
        return false;
    }
    o->config.decoders.push_back(d);
    return true;
}

// The counts of a device given before:
// ID:AUDIO-ENCODERS:SERIAL-PORTS:CAMERA-INPUTS[:ALARM-INPUTS:ALARM-OUTPUTS].
bool SetDeviceCaps(const std::string& text, TSimOptions* o, std::string* error) {
    const std::vector<std::string> parts = Split(text);
    // Starts at zero, so the four-field form sets both alarm counts to 0: "3:1:2:4" gives device 3
    // one audio encoder, two serial ports, four camera inputs and no alarm inputs or outputs.
    unsigned long v[6] = {};
    bool ok = parts.size() == 4 || parts.size() == 6;
    for (size_t i = 0; ok && i < parts.size(); ++i) ok = ParseNumber(parts[i], 255, &v[i]);
    // Stays null when a field is bad or no device has the id, so both cases share one error. If an
    // id occurs twice, the last device with it is changed.
    TSimDevice* dev = nullptr;
    for (TSimDevice& d : o->config.devices)
        if (ok && d.byId == v[0]) dev = &d;
    if (!dev) {
        *error = "bad device caps '" + text +
                 "' (ID:AUDIO-ENCODERS:SERIAL-PORTS:CAMERA-INPUTS[:ALARM-INPUTS:ALARM-OUTPUTS] of a device)";
        return false;
    }
    dev->byAudioEncoders = uint8_t(v[1]);
    dev->bySerialPorts = uint8_t(v[2]);
    dev->byCameraInputs = uint8_t(v[3]);
    dev->byAlarmInputs = uint8_t(v[4]);
    dev->byAlarmOutputs = uint8_t(v[5]);
    return true;
}

// The value is just the id of a device already in the list; with an empty list even a well-formed
// id is an error.
bool SetVideoBlocks(const std::string& text, TSimOptions* o, std::string* error) {
    unsigned long id = 0;
    TSimDevice* dev = nullptr;
    for (TSimDevice& d : o->config.devices)
        if (ParseNumber(text, 255, &id) && d.byId == id) dev = &d;
    if (!dev) {
        *error = "bad video blocks '" + text + "' (ID of a device)";
        return false;
    }
    dev->bVideoBlocks = true;
    return true;
}

bool SetSecondStream(const std::string& text, TSimOptions* o, std::string* error) {
    unsigned long id = 0;
    TSimDevice* dev = nullptr;
    for (TSimDevice& d : o->config.devices)
        if (ParseNumber(text, 255, &id) && d.byId == id) dev = &d;
    if (!dev) {
        *error = "bad second stream '" + text + "' (ID of a device)";
        return false;
    }
    dev->bSecondStream = true;
    return true;
}

// One setting by its INI key; the command line's options map onto the same keys.
bool Apply(const std::string& key, const std::string& value, TSimOptions* o, std::string* error) {
    unsigned long n = 0;
    if (key == "listen") {
        in_addr a{};
        // Only a numeric IPv4 address passes, not a host name; it is kept as text.
        if (inet_pton(AF_INET, value.c_str(), &a) != 1) {
            *error = "bad listen address '" + value + "'";
            return false;
        }
        o->listen = value;
        return true;
    }
    if (key == "user") return AddUser(value, o, error);
    if (key == "device") return AddDevice(value, o, error);
    if (key == "decoder") return AddDecoder(value, o, error);
    if (key == "devicecaps") return SetDeviceCaps(value, o, error);
    if (key == "videoblocks") return SetVideoBlocks(value, o, error);
    if (key == "secondstream") return SetSecondStream(value, o, error);
    if (key == "requestlog") {
        o->requestLog = value;
        // The comma expression stores the message and then yields false, so an empty value both
        // reports and fails in one statement. The other path settings use the same form.
        return !value.empty() || (*error = "option '--request-log' needs a file", false);
    }
    if (key == "items") return LoadSimItemsFile(value, &o->items, error, &o->values);
    if (key == "share") {
        o->shareDir = value;
        return !value.empty() || (*error = "option '--share' needs a folder", false);
    }
    if (key == "summarytask") {
        o->summaryTask = value;
        return !value.empty() || (*error = "option '--summary-task' needs a folder", false);
    }
    if (key == "ftp") {
        o->bFtpGiven = ParseSimFtp(value, &o->ftp);
        // The test's FTP server is not on port 21: the windows reach it by the mapped port,
        // which they ask for when the NVR is reached through NAT.
        if (o->bFtpGiven) o->config.byThroughNat = 1;
        return o->bFtpGiven || (*error = "bad ftp '" + value + "' (HOST:PORT:USER:PASSWORD, HOST on loopback)", false);
    }
    if (key == "ftproot") {
        o->ftpRoot = value;
        return !value.empty() || (*error = "option '--ftp-root' needs a folder", false);
    }
    if (key == "control") {
        // Port 0 is refused here, although the "port" setting below accepts it.
        if (!ParseNumber(value, 65535, &n) || n == 0) {
            *error = "bad control port '" + value + "'";
            return false;
        }
        o->nControlPort = (int)n;
        return true;
    }
    if (key == "gps") {
        TSimGps g;
        if (!ParseSimGps(value, &g)) {
            *error = "bad gps '" + value + "' (ID:LAT:LNG, device 1..64, signed degrees)";
            return false;
        }
        o->gps.push_back(g);
        return true;
    }
    if (key == "status") {
        std::vector<std::string> parts;
        // Cuts at the first three colons only, so the version may itself contain colons:
        // "10:20:30:V1:2" becomes "10", "20", "30" and "V1:2". Too few fields still come out as a
        // shorter list, which the check below has to judge.
        for (size_t from = 0, colon = 0; colon != std::string::npos; from = colon + 1) {
            colon = parts.size() < 3 ? value.find(':', from) : std::string::npos;
            parts.push_back(value.substr(from, colon == std::string::npos ? colon : colon - from));
        }
        if (!SimStatusArgsValid(parts)) {
            *error = "bad status '" + value + "' (CPU:RAM:DISK:VERSION)";
            return false;
        }
        o->status = parts;
        return true;
    }
    if (key == "alarms") {
        // The parsed alarms are added to the list, so the option can be repeated, for instance
        // once for current and once for history alarms.
        if (ParseSimAlarms(value, &o->alarms)) return true;
        *error = "bad alarms '" + value + "' (current|history:COUNT:TYPES:SOURCES:START)";
        return false;
    }
    if (key == "recevent") {
        TSimRecEvent e;
        if (ParseSimRecEvent(value, &e)) {
            o->recEvents.push_back(e);
            return true;
        }
        *error = "bad recevent '" + value + "' (KIND:START:END)";
        return false;
    }
    if (key == "rectag") {
        if (ParseNumber(value, 0xFFFFFFFFul, &n)) {
            o->recTags.push_back(uint32_t(n));
            return true;
        }
        *error = "bad rectag '" + value + "' (TIME)";
        return false;
    }
    if (key == "records") {
        if (ParseSimRecords(value, &o->records)) return true;
        *error = "bad records '" + value + "' (COUNT:START[:SECONDS])";
        return false;
    }
    // Plain numeric settings. Each maximum is the range of the type the value is cast to below, so
    // no cast can cut a number short.
    struct TNumber {
        const char* key;
        unsigned long max;
    } const numbers[] = {{"port", 65535},   {"version", 65535}, {"typecode", 255},
                         {"maxdev", 65535}, {"loginflag", 255}, {"planfunc", 255}};
    for (const TNumber& num : numbers) {
        if (key != num.key) continue;
        if (!ParseNumber(value, num.max, &n)) {
            *error = "bad " + key + " '" + value + "'";
            return false;
        }
        if (key == "port") o->wPort = (uint16_t)n;
        if (key == "version") o->config.wVersion = (uint16_t)n;
        if (key == "typecode") o->config.byTypeCode = (uint8_t)n;
        if (key == "maxdev") o->config.wMaxDev = (uint16_t)n;
        if (key == "loginflag") o->config.byLoginFlag = (uint8_t)n;
        if (key == "planfunc") o->config.byPlanFunction = (uint8_t)n;
        return true;
    }
    *error = "unknown setting '" + key + "'";
    return false;
}

}  // namespace

// Reads NAME:PASSWORD[:ID]. The name must not be empty but the password may be: "bob::5" is user 5
// without a password. Neither can contain a colon, and id 0 is refused.
bool ParseSimUser(const std::string& text, uint8_t defaultId, TSimUser* out) {
    std::vector<std::string> p = Split(text);
    if (p.size() < 2 || p.size() > 3 || p[0].empty() || p[0].size() > 31 || p[1].size() > 31) return false;
    unsigned long id = defaultId;
    if (p.size() == 3 && (!ParseNumber(p[2], 255, &id) || id == 0)) return false;
    out->name = p[0];
    out->password = p[1];
    out->byId = (uint8_t)id;
    return true;
}

namespace {

// Shared by devices and decoders. `firstId` also tells the two apart: 1 means an encoder device,
// anything above it a decoder, which changes the rules for the state, channel count and rights.
// Optional fields can only be left off from the end, since an empty one in the middle fails its
// own check.
bool ParseSimUnit(const std::string& text, unsigned long firstId, unsigned long lastId, TSimDevice* out) {
    std::vector<std::string> p = Split(text);
    if (p.size() < 2 || p.size() > 7) return false;
    unsigned long id = 0, channels = 1;
    if (!ParseNumber(p[0], lastId, &id) || id < firstId || p[1].size() > 32) return false;
    // Filled locally and copied out at the end, so a refused text leaves `out` untouched. Fields
    // not given keep the defaults of TSimDevice, apart from the channel count, which is 1.
    TSimDevice d;
    d.byId = (uint8_t)id;
    d.alias = p[1];
    if (p.size() >= 3) {
        // A decoder may also be online and in use.
        if (p[2] != "online" && p[2] != "offline" && (p[2] != "taken" || firstId == 1)) return false;
        // "taken" counts as online too: "129:Wall:taken" sets both flags.
        d.bOnline = p[2] != "offline";
        d.bTaken = p[2] == "taken";
    }
    if (p.size() >= 4) {
        in_addr a{};
        if (inet_pton(AF_INET, p[3].c_str(), &a) != 1) return false;
        // Stays in network byte order, as inet_pton writes it.
        d.dwIp = a.s_addr;
    }
    // A device of no channels is one the NVR found but has not registered (an ONVIF camera
    // waiting for its login); a decoder has at least one output.
    if (p.size() >= 5 && (!ParseNumber(p[4], 64, &channels) || (channels == 0 && firstId > 1))) return false;
    d.byChannels = (uint8_t)channels;
    if (p.size() >= 6) {
        if (p[5].empty() || p[5].size() > 32) return false;
        d.typeName = p[5];
    }
    // The login user's rights on every channel of an encoder (the rights byte, 7 every right).
    unsigned long rights = d.byChnRights;
    if (p.size() >= 7 && (firstId > 1 || !ParseNumber(p[6], 7, &rights))) return false;
    d.byChnRights = (uint8_t)rights;
    *out = d;
    return true;
}

}  // namespace

bool ParseSimDevice(const std::string& text, TSimDevice* out) { return ParseSimUnit(text, 1, 128, out); }

bool ParseSimDecoder(const std::string& text, TSimDevice* out) { return ParseSimUnit(text, 129, 255, out); }

// Makes COUNT records that begin a minute apart and adds them to `out`. "3:1000:30" gives
// 1000-1030, 1060-1090 and 1120-1150, with 1000, 1001 and 1002 as the last field.
bool ParseSimRecords(const std::string& text, std::vector<TSimRecord>* out) {
    constexpr unsigned long kMaxRecords = 100000;
    std::vector<std::string> p = Split(text);
    unsigned long count = 0, start = 0, seconds = 59;
    // The limit on the start leaves room for the largest count, so the last record's end still
    // fits in 32 bits.
    if (p.size() < 2 || p.size() > 3 || !ParseNumber(p[0], kMaxRecords, &count) || count == 0 ||
        !ParseNumber(p[1], 0xFFFFFFFFul - 60 * kMaxRecords, &start))
        return false;
    // At most 59 seconds, so a record ends before the next one begins.
    if (p.size() == 3 && (!ParseNumber(p[2], 59, &seconds) || seconds == 0)) return false;
    for (uint32_t i = 0; i < count; i++) {
        const uint32_t begin = (uint32_t)start + 60 * i;
        out->push_back({0, begin, begin + (uint32_t)seconds, 1, 1000 + i});
    }
    return true;
}

// Without any records the record list is left as it is, but events and tags are passed on even
// when both are empty.
void ApplySimRecordStore(const TSimOptions& options) {
    if (!options.records.empty()) SetSimRecords(options.records);
    SetSimRecEvents(options.recEvents, options.recTags);
}

// The kind runs from 0 to 3. An event may end in the second it starts, but not before.
bool ParseSimRecEvent(const std::string& text, TSimRecEvent* out) {
    const std::vector<std::string> p = Split(text);
    unsigned long kind = 0, start = 0, end = 0;
    if (p.size() != 3 || !ParseNumber(p[0], 3, &kind) || !ParseNumber(p[1], 0xFFFFFFFFul, &start) ||
        !ParseNumber(p[2], 0xFFFFFFFFul, &end) || end < start)
        return false;
    *out = TSimRecEvent{uint32_t(kind), uint32_t(start), uint32_t(end)};
    return true;
}

// Makes COUNT alarms a minute apart, going round the type and source lists independently.
// "current:3:1/2:5:600" gives types 1, 2, 1, source 5 each time, and times 600, 660 and 720.
bool ParseSimAlarms(const std::string& text, std::vector<TSimAlarm>* out) {
    constexpr unsigned long kMaxAlarms = 10000;
    const std::vector<std::string> p = Split(text);
    unsigned long count = 0, start = 0;
    if (p.size() != 5 || (p[0] != "current" && p[0] != "history") || !ParseNumber(p[1], kMaxAlarms, &count) ||
        count == 0 || !ParseNumber(p[4], 0xFFFFFFFFul - 60 * kMaxAlarms, &start))
        return false;
    // Reads numbers separated by slashes. An empty item, as in "1//2" or "1/", fails, so a
    // successful list has at least one value and the modulo below never divides by zero.
    auto list = [](const std::string& t, unsigned long max, std::vector<unsigned long>* values) {
        size_t from = 0;
        for (;;) {
            const size_t slash = t.find('/', from);
            unsigned long v = 0;
            if (!ParseNumber(t.substr(from, slash == std::string::npos ? std::string::npos : slash - from), max, &v))
                return false;
            values->push_back(v);
            if (slash == std::string::npos) return true;
            from = slash + 1;
        }
    };
    std::vector<unsigned long> types, sources;
    if (!list(p[2], 255, &types) || !list(p[3], 255, &sources)) return false;
    for (uint32_t i = 0; i < count; i++)
        out->push_back({p[0] == "current", (uint32_t)types[i % types.size()], (uint8_t)sources[i % sources.size()],
                        (uint32_t)start + 60 * i});
    return true;
}

// Applies the "nvr" section first, then the users, then the devices. Decoders, GPS positions,
// status, alarms and the per-device settings are not read from the file and need command-line
// options.
bool LoadSimIni(const std::string& path, TSimOptions* out, std::string* error) {
    // Opened only to tell an unreadable file from one with no settings: the reads below skip
    // whatever they do not find, so a mistyped path would otherwise pass unnoticed.
    FILE* f = fopen(path.c_str(), "r");
    if (!f) {
        *error = "cannot open '" + path + "'";
        return false;
    }
    fclose(f);
    // Settings are applied in the order of this list, not of the file, and an absent key leaves
    // its setting unchanged.
    for (const char* key :
         {"listen", "port", "version", "typecode", "maxdev", "records", "recevent", "rectag", "requestlog", "control",
          "ftp", "ftproot", "items", "share", "summarytask", "loginflag", "planfunc"}) {
        char value[kEntryLen] = {};
        if (GetRegKeyString(path.c_str(), "nvr", key, nullptr, value, sizeof(value)) && !Apply(key, value, out, error))
            return false;
    }
    for (const char* section : {"users", "devices"}) {
        // `store` owns the memory and `buffers` holds the raw pointers the INI call needs. `store`
        // must not be resized after this, or the pointers would dangle.
        std::vector<std::vector<char>> store(kMaxEntries, std::vector<char>(kEntryLen, 0));
        std::vector<char*> buffers;
        for (auto& b : store) buffers.push_back(b.data());
        u32 count = kMaxEntries;
        if (!GetRegKeyStringTable(path.c_str(), section, nullptr, buffers.data(), &count, kEntryLen)) continue;
        // `count` goes in as the capacity and comes back from the call, so it is capped to keep
        // the loop inside the buffers.
        if (count > kMaxEntries) count = kMaxEntries;
        for (u32 i = 0; i < count; i++)
            if (!Apply(strcmp(section, "users") == 0 ? "user" : "device", buffers[i], out, error)) return false;
    }
    return true;
}

// Every option takes exactly one value, and the next argument is taken as that value even if it
// begins with "--".
bool ParseSimOptions(int argc, const char* const* argv, TSimOptions* out, std::string* error) {
    struct TFlag {
        const char* flag;
        const char* key;
    } const flags[] = {{"--listen", "listen"},
                       {"--port", "port"},
                       {"--nvr-version", "version"},
                       {"--type-code", "typecode"},
                       {"--max-dev", "maxdev"},
                       {"--user", "user"},
                       {"--device", "device"},
                       {"--decoder", "decoder"},
                       {"--records", "records"},
                       {"--request-log", "requestlog"},
                       {"--control", "control"},
                       {"--ftp", "ftp"},
                       {"--ftp-root", "ftproot"},
                       {"--items", "items"},
                       {"--share", "share"},
                       {"--device-caps", "devicecaps"},
                       {"--gps", "gps"},
                       {"--video-blocks", "videoblocks"},
                       {"--second-stream", "secondstream"},
                       {"--alarms", "alarms"},
                       {"--status", "status"},
                       {"--summary-task", "summarytask"},
                       {"--login-flag", "loginflag"},
                       {"--plan-function", "planfunc"},
                       {"--rec-event", "recevent"},
                       {"--rec-tag", "rectag"}};
    for (int i = 1; i < argc; i++) {
        const std::string arg = argv[i];
        // Checked before the name is looked up, so an unknown option at the very end is reported
        // as lacking a value.
        if (i + 1 >= argc) {
            *error = "option '" + arg + "' needs a value";
            return false;
        }
        const std::string value = argv[++i];
        // The file is applied at its place among the arguments: a --port after it overrides the
        // file's port, one before it is overridden. Users and devices from both sides add up.
        if (arg == "--config") {
            if (!LoadSimIni(value, out, error)) return false;
            continue;
        }
        const TFlag* found = nullptr;
        for (const TFlag& f : flags)
            if (arg == f.flag) found = &f;
        if (!found) {
            *error = "unknown option '" + arg + "'";
            return false;
        }
        if (!Apply(found->key, value, out, error)) return false;
    }
    return true;
}

}  // namespace nvrsim
