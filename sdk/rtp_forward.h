// RTP packets of local streams handed to callers, and relays that re-send the packets of one
// local address to up to five destinations. Neither talks to the NVR: both sit on the media
// transport's receivers and senders. The tables live as long as the SDK; freeing a stream
// index ends that index's callbacks.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>

#include "media/transport/medianet_types.h"
#include "sdk/recsdk.h"

class CVxvMediaRcv;
class CVxvMediaSnd;

namespace recsdk {

constexpr uint32_t kRtpMaxFrame = 524288;
constexpr uint32_t kRelayNetBand = 2097152;
constexpr uint8_t kRelayFrameRate = 25;

// The transport's receive address of a setting: RTP on its port (video) or port + 2 (audio),
// RTCP one above, the back address from the setting or, with the NAT flag, its NAT fields
// (which the receivers also take as their NAT-traversal peer).
TLocalNetParam RtpLocalParam(const NORV_RECSDK::TSDK_RtpNetSetting& s, bool audio);
// The sender's destinations of a relay: one per destination up to the first with port 0.
TNetSndParam RtpSndParam(const NORV_RECSDK::TSDK_NetRtpPackageForwardSetting& s);
// The whole packet again from the transport's parsed form (header without CSRCs, the
// extension as received, the payload); 0 when it does not fit `cap` bytes.
uint32_t RtpPackToWire(const TRtpPack& p, uint8_t* out, uint32_t cap);

class CRtpForward {
public:
    CRtpForward();
    ~CRtpForward();

    // Opens the receivers of a stream's callbacks (a receiver that cannot be set up gets none)
    // and keeps them under the stream index, replacing earlier ones.
    void SetStreamCallBacks(const NORV_RECSDK::TSDK_CBRtpStreamPackageForward& r);
    // Ends the callbacks of a stream index.
    void DropStream(uint32_t index);
    bool HasStream(uint32_t index, bool audio);

    // Sets up a relay or changes the destinations of the one with the same source: 0 or the
    // transport's code.
    uint16_t SetRelay(const NORV_RECSDK::TSDK_NetRtpPackageForwardSetting& r);
    size_t RelayCount();

    struct TStreamCb;
    struct TRelay;

private:
    std::mutex m_cbLock;
    std::map<uint32_t, std::unique_ptr<TStreamCb>> m_mapVideo;
    std::map<uint32_t, std::unique_ptr<TStreamCb>> m_mapAudio;
    std::mutex m_relayLock;
    std::map<NORV_RECSDK::TSDK_RtpNetSetting, std::unique_ptr<TRelay>> m_mapRelay;
};

}  // namespace recsdk
