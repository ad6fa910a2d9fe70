// The database backup and restore of the simulated NVR. Off (the default without an FTP
// folder), the database requests get the fixed answers of replies_nvr_admin.cpp. On (control
// "database DIR MASK CONFIRM", or from the start with the FTP server's folder DIR given by
// --ftp-root: five databases, no confirmation), the NVR keeps its backup files in
// DIR/ramdisk/, the folder its FTP server shows:
// - the database status query answers MASK (the databases it offers) in byte 0;
// - the backup request writes one file for each database of its mask into the folder, with
//   contents of its own for every file and every backup, and is acknowledged;
// - the restore request takes the files of its mask from the folder; a missing one is
//   refused (cause kSimDbMissing). With CONFIRM 1, a restore without the confirmation code
//   is refused with kSimDbConfirm (the database comes from another version);
// - the delete command removes the backup files from the folder.
#ifndef TESTING_NVRSIM_SIM_DB_BACKUP_H
#define TESTING_NVRSIM_SIM_DB_BACKUP_H

#include <cstdint>
#include <string>
#include <vector>

namespace nvrsim {

class CNvrSim;
struct TSimSession;
struct TSimRequest;

constexpr uint16_t kSimDbConfirm = 47035;
constexpr uint16_t kSimDbMissing = 47036;

// "ok", or "error ..." on a bad command. Arguments: "off", or DIR MASK CONFIRM.
std::string SetSimDbBackup(const std::vector<std::string>& args);
// The state a reset returns to: on in DIR with the five databases and no confirmation, or
// off for an empty DIR.
void SetSimDbBackupStart(const std::string& dir);
void ResetSimDbBackup();
// The handlers while the backup is on; false when it is off (the fixed answer follows).
bool SimDbBackupReply(CNvrSim& sim, TSimSession& s, const TSimRequest& r);

}  // namespace nvrsim

#endif
