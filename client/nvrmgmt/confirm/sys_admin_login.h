// The logged-in NVR user's password as the confirmation windows check it before a factory
// restore or a device reboot: the cached record, the constant-time comparison of the typed
// text, and the count of wrong passwords that every confirmation window shares.
#pragma once

#include <cstdint>
#include <string>

class CNCLibData;

// The user name and scrambled password cached for the logged-in user of an NVR.
struct TSysAdminLogin {
    std::string userName;
    uint8_t scrambledPwd[33] = {};
};

// The record the NVR's version selects: the base record below version 5120, the full one
// from it on.
bool SysAdminLoginOf(const CNCLibData& lib, TSysAdminLogin* out);

// Scrambles the typed text (its first 32 characters) and compares all 33 bytes with the
// stored scrambled password in constant time; the typed text is wiped either way.
bool SysAdminPasswordMatches(std::string& typed, const uint8_t stored[33]);

// Wipes the cached scrambled password once the window that held it goes.
void SysAdminForget(TSysAdminLogin* login);

// The wrong passwords in a row over every confirmation window (1 after a match or when the
// restore's confirmation opens); the one typed at kBeforeWait waits.
struct TSysAdminFailures {
    static constexpr int kBeforeWait = 3;
    static int s_nCount;
};
