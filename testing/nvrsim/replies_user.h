// The simulated NVR's user accounts.
#ifndef TESTING_NVRSIM_REPLIES_USER_H
#define TESTING_NVRSIM_REPLIES_USER_H

#include <cstdint>
#include <vector>

namespace nvrsim {

// Removes every user the client added.
void ClearSimUsers();

class CNvrSim;
// The user table the user manager reads, the configured users until one is set: `count`
// users, user 1 the first configured one as administrator, the others "userNN" with one
// right; back to the configured users.
void SetSimUserTable(CNvrSim& sim, unsigned count);
void ClearSimUserTable();
// A change to user `id` of the table (2 deleted, 3 suspended, 4 resumed, 5 and 6 one login
// more or less, 7 the user management right given or taken, kSimChnRightsWithdrawn every
// channel right taken and kSimChnRightsGranted every channel right given on every channel of
// the devices, each sent as a changed record, 7), sent as the NVR's change notice; how many
// sessions it reached, -1 for an unknown user.
constexpr uint8_t kSimChnRightsWithdrawn = 0x87;
constexpr uint8_t kSimChnRightsGranted = 0x88;
int SimUserChange(CNvrSim& sim, uint8_t type, uint8_t id);
// User `id` of the table as the NVR keeps it; false when the table has none.
bool SimTableUser(CNvrSim& sim, uint8_t id, std::vector<uint8_t>* rec);
// A record sent to the NVR replaces the table's user of its number.
void SetSimTableUser(CNvrSim& sim, const std::vector<uint8_t>& rec);
// A user added by the client joins the table under the next number and is announced.
void AddSimTableUser(CNvrSim& sim, std::vector<uint8_t> rec);

}  // namespace nvrsim

#endif
