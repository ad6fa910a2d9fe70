/*
 * Keeps a clip and a UDP sender for it, and replaces the sender at each download start request.
 * StartDownloadService stores the clip, binds a port and publishes it; from then on
 * OnStartDownload renews the sender on that same port, so the number clients have read stays
 * valid. One mutex guards the whole service state, and Publish and Renew expect it to be held.
 */
#include "testing/nvrsim/sim_download_service.h"

#include <cstdio>
#include <memory>
#include <mutex>

#include "base/byte_order.h"
#include "nvrlink/core/nvr_events.h"
#include "testing/nvrsim/replies_nvr.h"
#include "testing/nvrsim/sim_download.h"

namespace nvrsim {

namespace {

constexpr uint8_t kRecordPortItem = 13;
constexpr size_t kRecordPortAt = 12;
constexpr uint32_t kFrameMs = 40;
constexpr uint8_t kVideoStream = 1;
constexpr uint8_t kH264 = 106;
constexpr uint32_t kBitrate = 500000;

// The streams and frames stay here because each new sender is built from a copy of them.
struct TService {
    std::mutex mutex;
    std::unique_ptr<CSimDownloadSender> sender;
    std::vector<TDownloadStream> streams;
    std::vector<TDownloadFrame> frames;
    uint32_t ip = 0;
    uint16_t port = 0;
};

TService& Service() {
    static TService s;
    return s;
}

// A fresh sender on the service's port; false when the port cannot be bound again.
bool Renew(TService& s) {
    // The old sender stops before the new one starts, since both use the same port.
    if (s.sender) s.sender->Stop();
    s.sender = std::make_unique<CSimDownloadSender>(s.streams, s.frames, TSimDownloadOptions{});
    const uint16_t port = s.sender->Start(s.port, s.ip);
    // With port 0 the first start picks a free port, which is kept for all later renewals. A
    // failed first start leaves it 0.
    if (s.port == 0) s.port = port;
    return port != 0 && port == s.port;
}

// The sender is renewed before the acknowledgement goes out, so it is already in place when the
// client reacts. The lock is released before the reply.
void OnStartDownload(CNvrSim& sim, TSimSession& session, const TSimRequest& r) {
    {
        TService& s = Service();
        std::lock_guard<std::mutex> g(s.mutex);
        if (!Renew(s)) fprintf(stderr, "nvrsim: the record port %u cannot be bound again\n", (unsigned)s.port);
    }
    sim.Reply(session, NVR30_NC_START_DOWNLOAD_ACK, r.body.data(), (uint32_t)r.body.size(), r.wValue);
}

// The record port in item 13 and the download start's handler; the caller holds the mutex.
void Publish(CNvrSim& sim, const TService& s) {
    std::vector<uint8_t> item = SimItem(kRecordPortItem);
    // A shorter item grows with zeros to 14 bytes; the bytes around the port keep their values.
    if (item.size() < kRecordPortAt + 2) item.resize(kRecordPortAt + 2);
    StoreLe16(&item[kRecordPortAt], s.port);
    SetSimItem(kRecordPortItem, item);
    sim.SetHandler(NC_NVR30_START_DOWNLOAD_REQ, OnStartDownload);
}

}  // namespace

uint16_t StartDownloadService(CNvrSim& sim, uint32_t ip, std::vector<TSimFrame> clip, uint16_t width, uint16_t height) {
    TService& s = Service();
    std::lock_guard<std::mutex> g(s.mutex);
    s.frames.clear();
    // Times follow from the index: of 50 frames the last is at 1960 ms, and the stream lasts 2000
    // ms.
    for (size_t i = 0; i < clip.size(); i++)
        s.frames.push_back({kVideoStream, clip[i].bKey, (uint32_t)i * kFrameMs, std::move(clip[i].bytes)});
    s.streams = {{(uint32_t)s.frames.size() * kFrameMs, kVideoStream, kH264, width, height, kBitrate}};
    s.ip = ip;
    s.port = 0;
    if (!Renew(s)) return 0;
    Publish(sim, s);
    return s.port;
}

void RepublishDownloadService(CNvrSim& sim) {
    TService& s = Service();
    std::lock_guard<std::mutex> g(s.mutex);
    // Without a sender, as after StopDownloadService, nothing is published.
    if (s.sender) Publish(sim, s);
}

void StopDownloadService() {
    TService& s = Service();
    std::lock_guard<std::mutex> g(s.mutex);
    if (s.sender) s.sender->Stop();
    s.sender.reset();
}

}  // namespace nvrsim
