// What the signalling server and the peers send the P2P module: long-poll pieces (relay
// messages), call documents and the getice reply. The first byte picks the parser.
#include <cstdint>
#include <string>

#include "nvrlink/p2p/ice_agent_pool.h"
#include "nvrlink/p2p/p2p_channel.h"
#include "nvrlink/p2p/p2p_signal.h"

namespace {
void Sink(TP2PSignalMsg* m) {
    volatile size_t n = m->dwDataLen;
    (void)n;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    switch (data[0] % 3) {
        case 0:
            SignalSetCallback(&Sink);
            ParseRelayPiece(text.substr(0, 10240));
            break;
        case 1: {
            uint32_t ip = 0;
            uint16_t port = 0;
            TP2PConnectReq req;
            ParseStartCall(text, &ip, &port, &req);
            break;
        }
        default: {
            TIceServerInfo info;
            ParseIceServerList(text, &info);
            break;
        }
    }
    return 0;
}
