// The record a wall NVR logs in to another NVR with, when a pane shows one of that NVR's
// cameras: its address and port as the client reaches it, the second word of its network
// address entry for that address, the account and the NVR's name (the channel name goes in
// with the camera).
#pragma once

#include <cstddef>
#include <cstdint>

constexpr size_t kTvWallRemoteSrcLen = 143;

struct TTvWallRemoteSrcFrom {
    uint32_t dwAddress = 0;  // as in the NVR's connection record
    uint16_t wPort = 0;
    // The NVR's network settings: six 20-byte address entries from byte 0; and, when the
    // NVR has the extended Ethernet ports, its three extended entries (else null).
    const uint8_t* pbyNet = nullptr;
    const uint8_t* pbyEthEx = nullptr;
    const char* szUser = "";
    const char* szPassword = "";
    const char* szNvrName = "";
};

// The record without the channel name (bytes 109..142 zero).
void TvWallRemoteSrcRecord(const TTvWallRemoteSrcFrom& from, uint8_t out[kTvWallRemoteSrcLen]);

// The NVR models with the three extended Ethernet entries, from that protocol version on.
bool TvWallHasEthExPorts(uint8_t model, uint16_t version);
