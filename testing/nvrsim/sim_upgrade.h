// The firmware upgrade of the simulated NVR. Off (the default without an FTP folder), the
// upgrade requests get the fixed answers of replies_nvr_admin.cpp. On (control "upgrade DIR
// DATE VERSION", or from the start with an FTP folder: DIR that folder, DATE the build date of
// the NVR's version record, VERSION 1), the NVR serves its FTP account from DIR and runs the
// upgrade as a real one does:
// - the begin-upload request is acknowledged alone;
// - the version query names the package's path on the NVR (text at the start of its body);
//   a package found under DIR is answered with the running firmware's date and version and
//   the package's: its date from the first 8 digits of its name, its version VERSION + 1
//   when that date is after DATE, else VERSION; a missing or empty package is refused
//   (cause 55300). Versions from 12824 get the four fields, older ones the two versions;
// - the start-upgrade command is acknowledged, then the NVR restarts: its sessions drop;
// - a package download (command 0) is acknowledged and reported at 50 % of 1 MiB; 1.5 s
//   later at 100 %, followed by the version notice of a package named after the address's
//   last part, unless the cancel command (0xFFFFFFFF, acknowledged alone) came first;
// - the cancel notice and the upload progress notice are taken without an answer (and logged
//   like every request).
#ifndef TESTING_NVRSIM_SIM_UPGRADE_H
#define TESTING_NVRSIM_SIM_UPGRADE_H

#include <cstdint>
#include <string>
#include <vector>

namespace nvrsim {

class CNvrSim;
struct TSimSession;
struct TSimRequest;

constexpr uint16_t kSimUpgradeMissing = 55300;
constexpr uint32_t kSimDownloadBytes = 1 << 20;

// "ok", or "error ..." on a bad command. Arguments: "off", or DIR DATE VERSION.
std::string SetSimUpgrade(const std::vector<std::string>& args);
// The state the NVR starts in and a reset returns to: on with DIR, DATE and VERSION, off when
// DIR is empty.
void SetSimUpgradeStart(const std::string& dir, uint32_t date, uint32_t version);
void ResetSimUpgrade();
bool SimUpgradeOn();
// The handlers while the upgrade is on; false when it is off (the fixed answer follows).
bool SimUpgradeReply(CNvrSim& sim, TSimSession& s, const TSimRequest& r);

}  // namespace nvrsim

#endif
