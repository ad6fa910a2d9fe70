// Options of the standalone simulator: where it listens and what NVR it plays, from the
// command line and from a small INI file.
//
//   nvrsim [--config FILE] [--listen ADDR] [--port N] [--nvr-version N] [--type-code N]
//          [--max-dev N] [--user NAME:PASSWORD[:ID]]...
//          [--device ID:ALIAS[:online|offline[:IP[:CHANNELS[:MODEL[:RIGHTS]]]]]]...
//          [--decoder ID:ALIAS[:online|offline[:IP[:OUTPUTS[:MODEL]]]]]...
//          [--records COUNT:START[:SECONDS]]... [--alarms current|history:COUNT:TYPES:SOURCES:START]...
//          [--rec-event KIND:START:END]... [--rec-tag TIME]...
//          [--request-log FILE] [--control PORT] [--status CPU:RAM:DISK:VERSION]
//          [--ftp HOST:PORT:USER:PASSWORD] [--ftp-root DIR] [--items FILE] [--share DIR] [--gps ID:LAT:LNG]...
//
// The INI file holds the same in section [nvr] (keys listen, port, version, typecode,
// maxdev, records, recevent and rectag, each once) and in the lists [users] and [devices] ("EntryNum", "Entry0", ...), one
// user or device per entry in the command line's form. Options apply in their order; the
// first user or device given replaces the default list, later ones are added to it.
// A records option adds COUNT recordings of channel 0 to the record store, one a minute
// from START (seconds since 1970, UTC), each SECONDS long (1..59, 59 when not given).
//
// A rec-event option adds an alarm event of the records (KIND 0..3, from START to END, seconds
// since 1970) and a rec-tag option a tag at TIME: the day queries whose window holds them
// send them with the day's records.
//
// An alarms option adds COUNT current or past alarms to the alarm store, one a minute from
// START; the types and sources (lists joined by "/") are taken in turn.
//
// For the tests that run the simulator as a process of its own:
//   --request-log FILE   every request as one line "EVENT VALUE BODY" (sim_request_log.h)
//   --control PORT       the control channel on 127.0.0.1:PORT (sim_control.h)
//   --ftp HOST:PORT:USER:PASSWORD   the FTP account the NVR gives out; HOST must be a
//                        loopback address (sim_ftp.h); the NVR then tells the client it is
//                        reached through NAT, so that windows use its mapped FTP port
//   --ftp-root DIR       the folder the FTP server of --ftp shows: the NVR keeps its
//                        database backups in its ramdisk/ folder (sim_db_backup.h)
//   --items FILE         configuration items over the seeded ones, lines "TYPE=HEX"
//                        (replies_nvr.h); a reset puts them back. Lines "EVENT=HEX" of
//                        its [values] section set get answers as the control `value` does
//   --share DIR          the folder the NVR shares (its last part names the share); the
//                        captures it announces are written there (sim_face.h)
//   --gps ID:LAT:LNG     device ID has a GPS receiver at that position (signed degrees,
//                        south and west negative; sim_gps.h)
//   --summary-task DIR   the synopsis folder of the task book's first finished task, copied
//                        into that task's folder of the share when the NVR starts
//                        (sim_summary.h); needs --share
//   --login-flag N       the flag byte of the login answer (1), which locks the platform type
//   --plan-function N    the last byte of the login answer's trailer (0): non-zero when the
//                        NVR keeps area plans
//   --status CPU:RAM:DISK:VERSION   the status record the NVR starts with, as the control
//                        `status` sets it (sim_status.h); a reset returns to it
// In the INI file: keys requestlog, control, ftp, ftproot, items, share and summarytask of section [nvr].
#ifndef TESTING_NVRSIM_SIM_OPTIONS_H
#define TESTING_NVRSIM_SIM_OPTIONS_H

#include <string>

#include "testing/nvrsim/nvr_sim.h"
#include "testing/nvrsim/replies_dispatch.h"
#include "testing/nvrsim/sim_ftp.h"
#include "testing/nvrsim/sim_gps.h"

namespace nvrsim {

struct TSimOptions {
    std::string listen = "127.0.0.1";
    uint16_t wPort = 0;  // 0: any free port
    TSimConfig config;
    bool bUsersGiven = false;
    bool bDevicesGiven = false;
    std::vector<TSimRecord> records;      // the record store, when given
    std::vector<TSimAlarm> alarms;        // the alarm store
    std::vector<TSimRecEvent> recEvents;  // the records' alarm events and tags
    std::vector<uint32_t> recTags;
    std::string requestLog;
    int nControlPort = -1;  // -1: no control channel
    bool bFtpGiven = false;
    TSimFtp ftp;
    std::string ftpRoot;
    std::vector<std::pair<uint8_t, std::vector<uint8_t>>> items;
    // Answers of settings the NVR keeps, from the items file's [values] section.
    std::vector<std::pair<uint16_t, std::vector<uint8_t>>> values;
    std::string shareDir;
    std::string summaryTask;
    std::vector<TSimGps> gps;
    // The arguments of the status the NVR starts with and returns to on a reset.
    std::vector<std::string> status{"off"};
};

// False with a one-line reason in *error on a bad option or value.
bool ParseSimOptions(int argc, const char* const* argv, TSimOptions* out, std::string* error);
bool LoadSimIni(const std::string& path, TSimOptions* out, std::string* error);
bool ParseSimUser(const std::string& text, uint8_t defaultId, TSimUser* out);
bool ParseSimAlarms(const std::string& text, std::vector<TSimAlarm>* out);
// A device of CHANNELS 0 is one the NVR found but has not registered; MODEL is the model
// text of its record ("ONVIF" for an ONVIF camera).
bool ParseSimDevice(const std::string& text, TSimDevice* out);
// A decoder in the device's form, numbered 129..255; its channels are the wall's outputs.
bool ParseSimDecoder(const std::string& text, TSimDevice* out);
// Appends the recordings of "COUNT:START[:SECONDS]".
bool ParseSimRecords(const std::string& text, std::vector<TSimRecord>* out);
// Puts the options' record store (when given), and the records' alarm events and tags, in
// place, at the start and on a reset.
void ApplySimRecordStore(const TSimOptions& options);
// "KIND:START:END" of a record's alarm event (END not before START).
bool ParseSimRecEvent(const std::string& text, TSimRecEvent* out);

}  // namespace nvrsim

#endif
