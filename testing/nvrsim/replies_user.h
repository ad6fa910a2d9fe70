// The simulated NVR's user accounts.
#ifndef TESTING_NVRSIM_REPLIES_USER_H
#define TESTING_NVRSIM_REPLIES_USER_H

namespace nvrsim {

// Removes every user the client added.
void ClearSimUsers();

}  // namespace nvrsim

#endif
