// NAT detect packets: small UDP packets from each local media port to the NVR (or to the
// SOCKS5 relay of each port) that keep the NAT mappings of the media ports open.
#ifndef NVRLINK_CORE_NC_NAT_PROBE_H
#define NVRLINK_CORE_NC_NAT_PROBE_H

#include <cstdint>

class CNCInsCfg;

constexpr uint32_t NC_DETECT_LEN = 9;
constexpr uint32_t NC_DETECT_SOCKS5_LEN = 19;
constexpr uint16_t NC_NAT_FTP_PORT = 35000;    // NVR port of the packets of channel 1
constexpr uint16_t NC_NAT_PASS_CHANNELS = 48;  // channels of one timed pass
constexpr uint16_t NC_NAT_CHANNELS = 128;

// Detect payload: local IPv4 as stored, source port and index word little-endian, the
// connection byte between them.
void BuildDetectPayload(uint32_t localIp, uint16_t srcPort, uint8_t connByte, uint16_t index,
                        uint8_t out[NC_DETECT_LEN]);
// SOCKS5 UDP request header (RFC 1928) for the NVR's address and port, then the payload.
void BuildDetectSocks5(uint32_t nvrIp, uint16_t remotePort, const uint8_t payload[NC_DETECT_LEN],
                       uint8_t out[NC_DETECT_SOCKS5_LEN]);
// Channels [*from, *to) of a pass starting at `pos`: all 128 when full, else the next 48.
void NatPassRange(uint16_t pos, int full, uint16_t* from, uint16_t* to);

// One pass of detect packets of a connection: full = 1 all channels, 0 the next window
// from the connection's probe position. Direct to the NVR, or through the SOCKS5 relays.
void TryNatSendDetectPack(CNCInsCfg* cfg, int full);
void TryNatSendDetectPackProxy(CNCInsCfg* cfg, int full);

#endif
