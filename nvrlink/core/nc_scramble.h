// The keyless, self-inverse 32-byte scramble that NVRs expect in their user-name and
// password fields. It hides nothing from anyone who knows it; it exists only because
// the NVR protocol requires this form on the wire.
#ifndef NVRLINK_CORE_NC_SCRAMBLE_H
#define NVRLINK_CORE_NC_SCRAMBLE_H

#include <cstdint>

// 1 done (exactly 32 bytes written), 0 refused: source is destination, length above 32,
// or capacity below 32.
int NcScramblePwd(const void* src, uint16_t len, void* dst, uint16_t* capacity);

// Scrambles in place the 33-byte texts at offsets 8 (user name) and 41 (password) of a
// request record, each read up to its terminating zero.
void ScrambleUserPwdRec(void* record);

#endif
