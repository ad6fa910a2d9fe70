/*
 * Lets a test steer the running simulator with text lines over a loopback TCP connection. A thread
 * of CSimControl accepts one client at a time, cuts its input into lines and answers each in
 * order. RunSimControl splits a line into words, finds the first in the command table and runs its
 * handler with all the words, the command name at index 0. Handlers check their arguments, then
 * change the CNvrSim itself (faults, configuration, notifications) or the stores that the reply
 * modules keep outside it. Those stores outlive a connection, so a test returns to the starting
 * state with `reset`.
 */
#include "testing/nvrsim/sim_control.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <sstream>
#include <vector>

#include "nvrlink/core/nvr_events.h"
#include "testing/nvrsim/replies_dispatch.h"
#include "testing/nvrsim/replies_nvr.h"
#include "testing/nvrsim/replies_pu.h"
#include "testing/nvrsim/replies_user.h"
#include "testing/nvrsim/sim_face.h"
#include "testing/nvrsim/sim_tracking.h"
#include "testing/nvrsim/sim_gps.h"
#include "testing/nvrsim/sim_hex.h"
#include "testing/nvrsim/sim_pictures.h"
#include "testing/nvrsim/sim_options.h"
#include "testing/nvrsim/sim_summary.h"
#include "testing/nvrsim/sim_live_media.h"
#include "testing/nvrsim/sim_log_store.h"
#include "testing/nvrsim/sim_status.h"
#include "testing/nvrsim/sim_db_backup.h"
#include "testing/nvrsim/sim_mpu.h"
#include "testing/nvrsim/sim_upgrade.h"
#include "testing/nvrsim/sim_disks.h"
#include "testing/nvrsim/sim_playback.h"

namespace nvrsim {

namespace {

constexpr size_t kMaxLine = 1 << 20;  // an item of 64 KiB in hex fits

// Accepts plain decimal digits up to max. The first character is checked because strtoul would
// also take blanks and signs and turn "-1" into a huge value. On failure *out is left alone, so a
// caller's default survives.
bool Number(const std::string& text, unsigned long max, unsigned long* out) {
    if (text.empty() || text[0] < '0' || text[0] > '9') return false;
    // strtoul sets errno on overflow but does not clear it on success, so an old error would make
    // a good number fail.
    errno = 0;
    char* end = nullptr;
    const unsigned long v = strtoul(text.c_str(), &end, 10);
    // *end is the first character not converted: "10x" stops at x and is refused.
    if (errno || *end || v > max) return false;
    *out = v;
    return true;
}

using TArgs = std::vector<std::string>;
using TCommand = std::string (*)(CNvrSim&, const TArgs&, const std::function<void()>&);

// The limit of 65535 on the event keeps the cast below from cutting it; the answer gives the count
// that CNvrSim::Notify returns.
std::string Notify(CNvrSim& sim, const TArgs& a, const std::function<void()>&) {
    unsigned long event = 0;
    std::vector<uint8_t> body;
    if (a.size() != 3 || !Number(a[1], 65535, &event) || !ParseSimHex(a[2], &body))
        return "error usage: notify EVENT HEX";
    const int reached = sim.Notify((uint16_t)event, body.data(), (uint32_t)body.size());
    return "ok " + std::to_string(reached);
}

// Sets a fault on one event. Whether a VALUE is expected comes from the table, so the same fourth
// word is a value for `delay` and a repeat count for `drop`.
std::string Fault(CNvrSim& sim, const TArgs& a, const std::function<void()>&) {
    struct TKind {
        const char* name;
        EFault kind;
        bool hasValue;
    } const kinds[] = {
        {"nack", EFault::Nack, true},      {"silent", EFault::Silent, false}, {"delay", EFault::Delay, true},
        {"drop", EFault::DropNode, false}, {"short", EFault::Short, false},   {"garble", EFault::Garble, false},
    };
    unsigned long event = 0, value = 0, times = 0;
    if (a.size() < 3 || !Number(a[1], 65535, &event)) return "error usage: fault EVENT KIND [VALUE] [TIMES]";
    for (const TKind& k : kinds) {
        if (a[2] != k.name) continue;
        // Number of words without TIMES. "fault 100 delay 500 3" has fixed 4, value 500 and times
        // 3; "fault 100 drop 2" has fixed 3 and times 2.
        const size_t fixed = k.hasValue ? 4 : 3;
        // The word count is tested first, so a[3] and a[fixed] are read only when they exist.
        if (a.size() < fixed || a.size() > fixed + 1 || (k.hasValue && !Number(a[3], 0xFFFFFFFFul, &value)) ||
            (a.size() == fixed + 1 && (!Number(a[fixed], 0x7FFFFFFF, &times) || times == 0)))
            return std::string("error usage: fault EVENT ") + k.name + (k.hasValue ? " VALUE" : "") + " [TIMES]";
        // The value was allowed 32 bits for the sake of a delay, but a cause is stored in 16.
        if (k.kind == EFault::Nack && value > 65535) return "error cause above 65535";
        TSimFault f;
        f.eKind = k.kind;
        // Kinds other than nack get cause 1, since they have no value to take it from.
        f.wCause = (uint16_t)(k.kind == EFault::Nack ? value : 1);
        f.dwDelayMs = k.kind == EFault::Delay ? (uint32_t)value : 0;
        // Without TIMES the count is -1; a TIMES of 0 was refused above.
        f.nTimes = a.size() == fixed + 1 ? (int)times : -1;
        sim.SetFault((uint16_t)event, f);
        return "ok";
    }
    return "error unknown fault '" + a[2] + "' (nack, silent, delay, drop, short, garble)";
}

// The faults applied so far, by kind, in the order of the `fault` command's kinds.
std::string FaultCount(CNvrSim& sim, const TArgs& a, const std::function<void()>&) {
    if (a.size() != 1) return "error usage: fault-count";
    const struct {
        const char* name;
        EFault kind;
    } kinds[] = {{"nack", EFault::Nack},     {"silent", EFault::Silent}, {"delay", EFault::Delay},
                 {"drop", EFault::DropNode}, {"short", EFault::Short},   {"garble", EFault::Garble}};
    std::string answer = "ok";
    // Gives, for example, "ok nack 2 silent 0 delay 0 drop 0 short 0 garble 0"; kinds that were
    // not applied are listed too.
    for (const auto& k : kinds) answer += std::string(" ") + k.name + " " + std::to_string(sim.FaultsApplied(k.kind));
    return answer;
}

// One event is cleared by setting a default TSimFault on it, so an event that has no fault is also
// answered with ok.
std::string Clear(CNvrSim& sim, const TArgs& a, const std::function<void()>&) {
    unsigned long event = 0;
    if (a.size() == 2 && a[1] == "all") {
        sim.ClearFaults();
        return "ok";
    }
    if (a.size() != 2 || !Number(a[1], 65535, &event)) return "error usage: clear EVENT|all";
    sim.SetFault((uint16_t)event, TSimFault{});
    return "ok";
}

std::string Item(CNvrSim&, const TArgs& a, const std::function<void()>&) {
    unsigned long type = 0;
    std::vector<uint8_t> bytes;
    if (a.size() != 3 || !Number(a[1], 255, &type) || !ParseSimHex(a[2], &bytes) || bytes.empty() ||
        bytes.size() > 0xFFFF)
        return "error usage: item TYPE HEX";
    // This command carries one flat run of bytes, which can't express sub-items.
    if (type == 32 || type == 49) return "error items of type 32 and 49 have sub-items";
    SetSimItem((uint8_t)type, std::move(bytes));
    return "ok";
}

// The length is not compared with what the event's handler wants. The 4G status handler, for one,
// uses a stored value of exactly 155 bytes and otherwise answers its own record.
std::string Value(CNvrSim&, const TArgs& a, const std::function<void()>&) {
    unsigned long event = 0;
    std::vector<uint8_t> bytes;
    if (a.size() != 3 || !Number(a[1], 65535, &event) || !ParseSimHex(a[2], &bytes) || bytes.empty() ||
        bytes.size() > 0xFFFF)
        return "error usage: value EVENT HEX";
    SetSimValue((uint16_t)event, std::move(bytes));
    return "ok";
}

// The alarm store in place of the one the options gave: one or more alarm groups in the form
// of the --alarms option; a `reset` brings back the options' store.
std::string AlarmStore(CNvrSim&, const TArgs& a, const std::function<void()>&) {
    // All groups are collected before the store is replaced, so a mistake in a later group leaves
    // the present store as it was.
    std::vector<TSimAlarm> alarms;
    if (a.size() < 2) return "error usage: alarms current|history:COUNT:TYPES:SOURCES:START...";
    for (size_t i = 1; i < a.size(); i++)
        if (!ParseSimAlarms(a[i], &alarms)) return "error usage: alarms current|history:COUNT:TYPES:SOURCES:START...";
    SetSimAlarms(std::move(alarms));
    return "ok";
}

// Stores a block of any length up to 65535, unlike a client's set request, which must match the
// length for its type. A test can so make a get answer a block of unusual size. Types other than 1
// and 2 are kept here but a get still refuses them.
std::string Wwan(CNvrSim&, const TArgs& a, const std::function<void()>&) {
    unsigned long type = 0;
    std::vector<uint8_t> bytes;
    if (a.size() != 3 || !Number(a[1], 65535, &type) || !ParseSimHex(a[2], &bytes) || bytes.empty() ||
        bytes.size() > 0xFFFF)
        return "error usage: wwan TYPE HEX";
    SetSimWwanConfig((uint16_t)type, std::move(bytes));
    return "ok";
}

// Exactly eight hex digits, as the value must be 4 bytes.
std::string PlatformExt(CNvrSim&, const TArgs& a, const std::function<void()>&) {
    std::vector<uint8_t> bytes;
    if (a.size() != 2 || !ParseSimHex(a[1], &bytes) || bytes.size() != 4) return "error usage: platform-ext HEX8";
    SetSimPlatformExt(std::move(bytes));
    return "ok";
}

// "none" skips the parser and leaves the vector empty, which replaces the records with no records.
std::string Records(CNvrSim&, const TArgs& a, const std::function<void()>&) {
    std::vector<TSimRecord> records;
    if (a.size() != 2 || (a[1] != "none" && !ParseSimRecords(a[1], &records)))
        return "error usage: records COUNT:START[:SECONDS]|none";
    SetSimRecords(std::move(records));
    return "ok";
}

// The devices the next searches find: ALIAS@A.B.C.D[@TYPENAME] each (a "%20" in TYPENAME is a
// space), identity "found-ALIAS", all in one result message. A device of the NVR's own list (the same alias and address)
// is reported as the NVR knows it, without an identity.
std::string Found(CNvrSim& sim, const TArgs& a, const std::function<void()>&) {
    // A copy of the list, used below to recognise devices the NVR already has.
    const std::vector<TSimDevice> own = sim.Config().devices;
    const char* usage = "error usage: found ALIAS@A.B.C.D[@TYPENAME]...|none";
    std::vector<TDevInfo> devices;
    // A lone "none" skips the loop and leaves the list empty. Next to other words it is parsed
    // like a device and fails for want of an '@'.
    for (size_t i = 1; i < a.size() && !(a.size() == 2 && a[1] == "none"); i++) {
        std::vector<std::string> parts;
        std::istringstream in(a[i]);
        for (std::string p; std::getline(in, p, '@');) parts.push_back(p);
        // Arguments are split at blanks, so a type name has to write them as "%20"; "IP%20Cam"
        // becomes "IP Cam".
        if (parts.size() == 3)
            for (size_t at; (at = parts[2].find("%20")) != std::string::npos;) parts[2].replace(at, 3, " ");
        TDevInfo d;
        // Built ahead of the checks because its length is one of them, hence the test for a word
        // without parts.
        const std::string guid = "found-" + (parts.empty() ? std::string() : parts[0]);
        // The number of parts is tested first, since the later tests index them. Texts must be
        // shorter than their fields to leave room for a final zero, and at most 256 devices are
        // taken.
        if (parts.size() < 2 || parts.size() > 3 || parts[0].empty() || parts[0].size() >= sizeof(d.achAlias) ||
            guid.size() >= sizeof(d.achGuid) || inet_pton(AF_INET, parts[1].c_str(), &d.dwIpAddr) != 1 ||
            (parts.size() == 3 && parts[2].size() >= sizeof(d.achTypeName)) || devices.size() >= 256)
            return usage;
        // string::copy writes no terminating zero; the limit of sizeof - 1 keeps it off the
        // field's last byte.
        parts[0].copy(d.achAlias, sizeof(d.achAlias) - 1);
        // Alias and address must both match. inet_pton gives the address in network byte order,
        // and it is compared with the configured dwIp as it stands.
        const bool known = std::any_of(
            own.begin(), own.end(), [&](const TSimDevice& o) { return o.alias == parts[0] && o.dwIp == d.dwIpAddr; });
        if (!known) guid.copy(d.achGuid, sizeof(d.achGuid) - 1);
        (parts.size() == 3 ? parts[2] : std::string("IPC")).copy(d.achTypeName, sizeof(d.achTypeName) - 1);
        d.tDevNo.byDevType = 2;
        devices.push_back(d);
    }
    // The loop does not run for a bare "found", so the missing argument is caught here.
    if (a.size() < 2) return usage;
    const uint32_t n = (uint32_t)devices.size();
    // One message holding all n devices, or an empty list of messages when there are none.
    SetSimSearch(std::move(devices), n ? std::vector<uint32_t>{n} : std::vector<uint32_t>{});
    return "ok";
}

// The NVR's registration list, sent after every LAN search: A.B.C.D@R.E.G.IP@STATE each
// (the device's address, the address it registers with, 1 registered or 0 not).
std::string Registered(CNvrSim&, const TArgs& a, const std::function<void()>&) {
    const char* usage = "error usage: registered A.B.C.D@R.E.G.IP@0|1...|none";
    std::vector<TRegIpInfo> records;
    // As in Found, a lone "none" leaves the list empty and so clears the registrations.
    for (size_t i = 1; i < a.size() && !(a.size() == 2 && a[1] == "none"); i++) {
        std::vector<std::string> parts;
        std::istringstream in(a[i]);
        for (std::string p; std::getline(in, p, '@');) parts.push_back(p);
        TRegIpInfo r;
        // The part count guards the indexing that follows; the state has to be the literal word 0
        // or 1, and a 256th record is refused.
        if (parts.size() != 3 || inet_pton(AF_INET, parts[0].c_str(), &r.dwIpAddr) != 1 ||
            inet_pton(AF_INET, parts[1].c_str(), &r.dwRegIp) != 1 || (parts[2] != "0" && parts[2] != "1") ||
            records.size() >= 255)
            return usage;
        r.byState = parts[2] == "1" ? 1 : 0;
        records.push_back(r);
    }
    if (a.size() < 2) return usage;
    SetSimRegistrations(std::move(records));
    return "ok";
}

// The NVR information the next logins get: MODEL[:PACKAGE] (model below 65 characters).
std::string NvrInfo(CNvrSim&, const TArgs& a, const std::function<void()>&) {
    if (a.size() != 2) return "error usage: nvr-info MODEL[:PACKAGE]|none";
    if (a[1] == "none") {
        SetSimNvrInfo({}, {});
        return "ok";
    }
    // Only the first colon separates, so "A:B:C" is model "A" with package "B:C". Without a colon,
    // substr takes the whole word as the model and the package is empty.
    const size_t colon = a[1].find(':');
    std::string model = a[1].substr(0, colon);
    std::string package = colon == std::string::npos ? std::string() : a[1].substr(colon + 1);
    // Allows up to 64 characters of model and 583 of package (649 - 65 = 584, less one).
    if (model.size() >= 65 || package.size() >= 649 - 65) return "error usage: nvr-info MODEL[:PACKAGE]|none";
    SetSimNvrInfo(std::move(model), std::move(package));
    return "ok";
}

// The command name is dropped, so SimFaceCapture receives just the file names.
std::string Capture(CNvrSim& sim, const TArgs& a, const std::function<void()>&) {
    if (a.size() < 2) return "error usage: capture FILE [FILE]...";
    return SimFaceCapture(sim, TArgs(a.begin() + 1, a.end()));
}

std::string TrackPictures(CNvrSim&, const TArgs& a, const std::function<void()>&) {
    unsigned long count = 0;
    if (a.size() != 3 || !Number(a[2], 100000, &count)) return "error usage: track-pictures FILE COUNT";
    return SetSimTrackPictures(a[1], unsigned(count));
}

// Joins the three words with colons to reuse the parser of the ID:LAT:LNG form.
std::string Gps(CNvrSim& sim, const TArgs& a, const std::function<void()>&) {
    TSimGps g;
    if (a.size() != 4 || !ParseSimGps(a[1] + ":" + a[2] + ":" + a[3], &g)) return "error usage: gps ID LAT LNG";
    // Moved before the report is built, so that the report sent below carries the new position.
    MoveSimGps(g);
    const std::vector<uint8_t> report = SimGpsReport(g.byDevice);
    return "ok " + std::to_string(sim.Notify(NVR_NC_DVS_GPS_INFO_NTY, report.data(), (uint32_t)report.size()));
}

// "alarm" sends the notification and its linkage notice, "allalarm" the notification alone.
std::string AlarmWith(CNvrSim& sim, const TArgs& a,
                      int (*notify)(CNvrSim&, uint8_t, uint32_t, uint8_t, uint8_t, uint32_t)) {
    unsigned long end = 0, type = 0, origin = 0, detail = 0;
    if (a.size() != 5 || !Number(a[1], 1, &end) || !Number(a[2], 0xFFFFFFFFul, &type) || !Number(a[3], 255, &origin) ||
        !Number(a[4], 255, &detail))
        return "error usage: " + a[0] + " START|END(0|1) TYPE ORIGIN DETAIL";
    // The time is this machine's clock when the command runs. With `alarm` the count returned
    // covers the alarm notice, not the linkage notice sent after it.
    const int reached =
        notify(sim, (uint8_t)end, (uint32_t)type, (uint8_t)origin, (uint8_t)detail, (uint32_t)time(nullptr));
    return "ok " + std::to_string(reached);
}
std::string Alarm(CNvrSim& sim, const TArgs& a, const std::function<void()>&) { return AlarmWith(sim, a, NotifyAlarm); }
std::string AllAlarm(CNvrSim& sim, const TArgs& a, const std::function<void()>&) {
    return AlarmWith(sim, a, NotifyAllAlarm);
}

// The user table the user manager reads, and a change notice about one of its users.
std::string UserTable(CNvrSim& sim, const TArgs& a, const std::function<void()>&) {
    // Takes 1 to 65 users; 0 passes Number and is refused separately.
    unsigned long count = 0;
    if (a.size() != 2 || !Number(a[1], 65, &count) || count == 0) return "error usage: user-table COUNT";
    SetSimUserTable(sim, unsigned(count));
    return "ok";
}

std::string UserChange(CNvrSim& sim, const TArgs& a, const std::function<void()>&) {
    unsigned long type = 0, id = 0;
    if (a.size() != 3 || !Number(a[1], 255, &type) || !Number(a[2], 255, &id))
        return "error usage: user-change TYPE ID";
    // A negative result means there is no such user, while 0 is a valid answer: the change was
    // made but the notice reached nobody.
    const int reached = SimUserChange(sim, uint8_t(type), uint8_t(id));
    return reached < 0 ? "error no user " + a[2] : "ok " + std::to_string(reached);
}

// Restores the starting state between tests. The callback has to restore the simulator's own
// configuration and faults, since this handler does not touch them; a store added for a new
// command must be reset there or here, or its content carries over into the next test.
std::string Reset(CNvrSim&, const TArgs& a, const std::function<void()>& reset) {
    if (a.size() != 1) return "error usage: reset";
    // Runs first, so the calls below have the last word on any store that both of them touch.
    reset();
    ClearSimUserTable();
    SetSimSummaryTasks(DefaultSimSummaryTasks());
    SetSimSearch({}, {});
    SetSimRegistrations({});
    SetSimNvrInfo({}, {});
    ResetSimUpgrade();
    SetSimLogStore({});
    ResetSimDbBackup();
    ResetSimMpu();
    ResetSimRecModes();
    // Code 0 with count 0 ends a refusal, as "record-fail off" does.
    SetSimPlayRefusal(0, 0);
    return "ok";
}

// Passes all the words, the command name included, unlike Status and others that strip it.
std::string Pictures(CNvrSim&, const TArgs& a, const std::function<void()>&) { return SeedSimPictures(a); }

std::string Summary(CNvrSim& sim, const TArgs& a, const std::function<void()>&) { return SimSummaryEvent(sim, a); }

std::string Logs(CNvrSim&, const TArgs& a, const std::function<void()>&) {
    unsigned long count = 0, start = 0;
    if (a.size() != 3 || !Number(a[1], 100000, &count) || !Number(a[2], 0xFFFFFFFFul, &start))
        return "error usage: logs COUNT START";
    // The new entries are generated completely before they replace the old store.
    SetSimLogStore(MakeSimLogStore(uint32_t(count), uint32_t(start)));
    return "ok";
}

std::string Status(CNvrSim&, const TArgs& a, const std::function<void()>&) {
    // begin() + 1 is valid even for a bare command, because RunSimControl does not call a handler
    // without at least the name.
    return SetSimStatus(TArgs(a.begin() + 1, a.end()));
}

std::string RecMode(CNvrSim&, const TArgs& a, const std::function<void()>&) {
    unsigned long channel = 0, mode = 0;
    // SetSimRecMode runs only after both numbers are in range; its own refusal gets the same usage
    // answer.
    if (a.size() != 3 || !Number(a[1], 127, &channel) || !Number(a[2], 2, &mode) ||
        !SetSimRecMode(int(channel), int(mode)))
        return "error usage: recmode CHANNEL(0..127) MODE(0..2)";
    return "ok";
}

std::string Mpu(CNvrSim&, const TArgs& a, const std::function<void()>&) {
    return SetSimMpu(TArgs(a.begin() + 1, a.end()));
}

std::string Database(CNvrSim&, const TArgs& a, const std::function<void()>&) {
    return SetSimDbBackup(TArgs(a.begin() + 1, a.end()));
}

std::string Upgrade(CNvrSim&, const TArgs& a, const std::function<void()>&) {
    return SetSimUpgrade(TArgs(a.begin() + 1, a.end()));
}

// The connection kind the register acknowledgement carries from the next login on (16 marks
// the NVRs of the hardware revision, 0 the others).
std::string RegisterKind(CNvrSim& sim, const TArgs& a, const std::function<void()>&) {
    if (a.size() != 2 || (a[1] != "0" && a[1] != "16")) return "error usage: register-kind 0|16";
    // Changes one flag in a copy of the configuration and sets the copy, so the other settings are
    // kept.
    TSimConfig c = sim.Config();
    c.bHwRev = a[1] == "16";
    sim.Configure(c);
    return "ok";
}

// The disks of the four-disk NVR the simulator starts with, or of a 16-bay chassis.
std::string Disks(CNvrSim&, const TArgs& a, const std::function<void()>&) {
    if (a.size() != 2 || (a[1] != "small" && a[1] != "large")) return "error usage: disks small|large";
    if (a[1] == "large")
        UseLargeChassisDisks();
    else
        ResetSimDisks();
    return "ok";
}

// The next record queries are refused, or the next play starts taken and then refused in
// their notification, with CODE; "record-fail off" ends both.
std::string RecordFail(CNvrSim& sim, const TArgs& a, const std::function<void()>&) {
    // Ends both kinds whichever was active. A fault that the `fault` command put on the query
    // event goes with it.
    if (a.size() == 2 && a[1] == "off") {
        sim.SetFault(NC_NVR30_QUERY_DVSEVENT_REQ, TSimFault{});
        SetSimPlayRefusal(0, 0);
        return "ok";
    }
    // A refusal applies once unless TIMES is given, whereas `fault` without TIMES uses -1.
    unsigned long code = 0, times = 1;
    // Code 0 is refused because SetSimPlayRefusal takes it as the end of a refusal.
    if ((a.size() != 3 && a.size() != 4) || (a[1] != "query" && a[1] != "play") || !Number(a[2], 65535, &code) ||
        code == 0 || (a.size() == 4 && (!Number(a[3], 0x7FFFFFFF, &times) || times == 0)))
        return "error usage: record-fail query|play CODE [TIMES] | record-fail off";
    if (a[1] == "play") {
        SetSimPlayRefusal((uint16_t)code, (int)times);
        return "ok";
    }
    // A refused query is an ordinary nack fault, so it shares the event's fault setting with
    // `fault` and `clear`.
    TSimFault f;
    f.eKind = EFault::Nack;
    f.wCause = (uint16_t)code;
    f.nTimes = (int)times;
    sim.SetFault(NC_NVR30_QUERY_DVSEVENT_REQ, f);
    return "ok";
}

// A device of the list goes online or offline; every session gets the lists again.
std::string DeviceState(CNvrSim& sim, const TArgs& a, const std::function<void()>&) {
    unsigned long id = 0;
    if (a.size() != 3 || !Number(a[1], 255, &id) || (a[2] != "online" && a[2] != "offline"))
        return "error usage: device-state ID online|offline";
    // The search and the change work on this copy; the simulator sees nothing until Configure is
    // called.
    TSimConfig c = sim.Config();
    auto same = [id](const TSimDevice& x) { return x.byId == id; };
    auto d = std::find_if(c.devices.begin(), c.devices.end(), same);
    // A decoder of the wall goes online or offline the same way.
    const bool decoder = d == c.devices.end();
    // Decoders are searched only when no device has the id, so a device wins where both lists
    // contain it.
    if (decoder) d = std::find_if(c.decoders.begin(), c.decoders.end(), same);
    // The end iterator must come from the list searched last, as iterators of different vectors
    // can't be compared.
    if (d == (decoder ? c.decoders.end() : c.devices.end())) return "error no device " + a[1];
    d->bOnline = a[2] == "online";
    // Must come before the notification, so that the lists sent out are built from the new state.
    sim.Configure(c);
    return "ok " + std::to_string(decoder ? NotifySimDecoderList(sim) : NotifySimDeviceLists(sim));
}

// The clip streamed to 127.0.0.1:PORT (its RTP port; RTCP one above) as a live view sends
// it, without a session: another player's view of the cameras' stream.
std::string Live(CNvrSim&, const TArgs& a, const std::function<void()>&) {
    // The limit is 65534 because the RTCP port, one above, must still be a valid port number.
    unsigned long port = 0;
    const bool stop = a.size() == 3 && a[1] == "stop";
    // The port is the last word in both forms. A bare "live stop" has two words and fails here,
    // since "stop" is no number.
    if ((a.size() != 2 && !stop) || !Number(a.back(), 65534, &port) || port == 0)
        return "error usage: live PORT | live stop PORT";
    // Stopping is answered with ok whether or not a stream to that port was running.
    if (stop) {
        CSimLiveMedia::Instance().Stop(htonl(INADDR_LOOPBACK), uint16_t(port));
        return "ok";
    }
    return CSimLiveMedia::Instance().Start(htonl(INADDR_LOOPBACK), uint16_t(port))
               ? "ok"
               : "error no clip or already streaming";
}

struct TCommandRow {
    const char* name;
    TCommand run;
};
// Names are compared exactly, upper and lower case included, and a handler can be reached only
// through its row here.
constexpr TCommandRow kCommands[] = {
    {"notify", Notify},
    {"live", Live},
    {"device-state", DeviceState},
    {"fault", Fault},
    {"fault-count", FaultCount},
    {"clear", Clear},
    {"item", Item},
    {"records", Records},
    {"reset", Reset},
    {"capture", Capture},
    {"value", Value},
    {"gps", Gps},
    {"alarm", Alarm},
    {"allalarm", AllAlarm},
    {"alarms", AlarmStore},
    {"pictures", Pictures},
    {"track-pictures", TrackPictures},
    {"found", Found},
    {"upgrade", Upgrade},
    {"logs", Logs},
    {"status", Status},
    {"database", Database},
    {"summary", Summary},
    {"wwan", Wwan},
    {"user-table", UserTable},
    {"user-change", UserChange},
    {"mpu", Mpu},
    {"recmode", RecMode},
    {"platform-ext", PlatformExt},
    {"register-kind", RegisterKind},
    {"registered", Registered},
    {"nvr-info", NvrInfo},
    {"disks", Disks},
    {"record-fail", RecordFail},
};

}  // namespace

// Needs no socket, so a command can also be run directly with a line of text. Splitting at white
// space means that no argument can contain a blank.
std::string RunSimControl(CNvrSim& sim, const std::string& line, const std::function<void()>& reset) {
    TArgs args;
    std::istringstream in(line);
    for (std::string word; in >> word;) args.push_back(word);
    if (args.empty()) return "error empty command";
    for (const TCommandRow& c : kCommands)
        if (args[0] == c.name) return c.run(sim, args, reset);
    return "error unknown command '" + args[0] + "'";
}

// Destroying a std::thread that is still joinable would terminate the program, so the thread is
// joined here at the latest.
CSimControl::~CSimControl() { Stop(); }

bool CSimControl::Start(uint16_t port) {
    m_nListen = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_nListen < 0) return false;
    const int on = 1;
    // Lets a restarted simulator bind the same port while connections of the previous run are
    // still in TIME_WAIT.
    setsockopt(m_nListen, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);  // for the test on this machine only
    if (bind(m_nListen, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(m_nListen, 4) != 0) {
        close(m_nListen);
        // Marks the socket as gone, so that a later Stop does not close the same descriptor number
        // again.
        m_nListen = -1;
        return false;
    }
    // Started last, when the socket is already listening: Serve finds a valid descriptor, and a
    // client may connect as soon as Start has returned true.
    m_thread = std::thread([this] { Serve(); });
    return true;
}

// The order matters: flag, join, then close. Closing first would leave the thread polling a
// descriptor number that another socket may have taken over. It waits for a running command to
// finish and must not be called from a command or the reset callback, as the thread would then
// join itself.
void CSimControl::Stop() {
    m_bStop = true;
    if (m_thread.joinable()) m_thread.join();
    if (m_nListen >= 0) close(m_nListen);
    m_nListen = -1;
}

void CSimControl::Serve() {
    while (!m_bStop) {
        pollfd p{m_nListen, POLLIN, 0};
        // The 100 ms timeout bounds how long Stop waits for an idle thread; a timeout and a failed
        // poll both go back to testing the flag.
        if (poll(&p, 1, 100) <= 0) continue;
        const int sock = accept4(m_nListen, nullptr, nullptr, SOCK_CLOEXEC);
        if (sock < 0) continue;
        // Does not return until this client leaves, an error occurs or Stop is called; other
        // clients wait in the listen queue meanwhile.
        ServeConnection(sock);
        close(sock);
    }
}

void CSimControl::ServeConnection(int sock) {
    std::string in;
    while (!m_bStop) {
        pollfd p{sock, POLLIN, 0};
        const int ready = poll(&p, 1, 100);
        // A timeout or an interrupting signal is no reason to end the connection, only to look at
        // the stop flag again.
        if (ready == 0 || (ready < 0 && errno == EINTR)) continue;
        char buf[4096];
        // A failed poll is turned into -1, so it leaves by the same return as a receive error or a
        // peer that closed (0).
        const ssize_t n = ready > 0 ? recv(sock, buf, sizeof buf, 0) : -1;
        if (n <= 0) return;
        in.append(buf, (size_t)n);
        // One receive may hold several commands or part of one: "reset\nclear al" runs reset and
        // keeps "clear al" until the rest arrives.
        for (size_t eol; (eol = in.find('\n')) != std::string::npos;) {
            std::string line = in.substr(0, eol);
            in.erase(0, eol + 1);
            // Accepts clients that end lines with CR LF. An empty line is still passed on and
            // answered with an error, so answers stay in step with lines.
            if (!line.empty() && line.back() == '\r') line.pop_back();
            const std::string answer = RunSimControl(m_sim, line, m_fnReset) + "\n";
            // MSG_NOSIGNAL turns a write to a closed peer into an error instead of a SIGPIPE that
            // would end the process. A partial send ends the connection too.
            if (send(sock, answer.data(), answer.size(), MSG_NOSIGNAL) != (ssize_t)answer.size()) return;
        }
        // Complete lines are already cut off, so this measures the unfinished rest alone; 64 KiB
        // in hex is 131072 characters, far below the limit of 1048576.
        if (in.size() > kMaxLine) return;  // not a command line
    }
}

}  // namespace nvrsim
