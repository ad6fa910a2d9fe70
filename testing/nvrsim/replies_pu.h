// The simulated NVR's device search: the devices it reports, split into result messages.
#ifndef TESTING_NVRSIM_REPLIES_PU_H
#define TESTING_NVRSIM_REPLIES_PU_H

#include <cstdint>
#include <string>
#include <vector>

#include "nvrlink/core/msg/dev_records.h"

namespace nvrsim {

// The refusal of an add under a device number the NVR already uses (or 0).
constexpr uint16_t kSimIdTaken = 43019;

// The devices a search finds, sent in result messages of the given entry counts (after
// the announcement of their number); an NVR below version 12811 sends them all in one
// message without announcement.
void SetSimSearch(std::vector<TDevInfo> devices, std::vector<uint32_t> perMessage);
// The NVR's registration list, sent after the found devices of every LAN search (none: not
// sent).
void SetSimRegistrations(std::vector<TRegIpInfo> records);

// Device configuration items back to their defaults (the seeded blocks; the others byte i
// being item + i, items 33 and 34 five 10-byte entries, the rest 120 bytes), and the
// channels' renames forgotten.
void ResetSimDeviceItems();
// The name a rename gave a device's channel ("" when none did).
std::string SimRenamedChannel(uint8_t dev, uint8_t chn);

// The NVR information (model text, package name) the synchronisation after login sends;
// both empty: none is sent.
void SetSimNvrInfo(std::string model, std::string package);

// The NVR's device list and channel records as the synchronisation after login sends them,
// sent again to the session after the list changed.
class CNvrSim;
struct TSimSession;
void SendSimDeviceLists(CNvrSim& sim, TSimSession& s);
// The same to every session; the number of sessions reached.
int NotifySimDeviceLists(CNvrSim& sim);
// The decoder list to every session, after a decoder of the wall changed its state.
int NotifySimDecoderList(CNvrSim& sim);

}  // namespace nvrsim

#endif
