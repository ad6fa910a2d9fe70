/*
 * Asks, sends and reports one configuration write; the caller's restart and preview values change
 * only when the NVR took it.
 */
#include "client/settings/virtual/virtual_chn_write.h"

namespace {

constexpr UINT kTwoButtons = 1;
constexpr int kFirstButton = 6;
constexpr int kNoWriter = 1;

}  // namespace

EKindWrite WriteVirtualKind(const TKindWriter& writer, const TKindWrite& write, uint32_t* restart, uint8_t* preview) {
    // Without an ask callback a pending question counts as refused, so nothing is sent.
    if (write.endQuestion && (!writer.ask || writer.ask(write.endQuestion, kTwoButtons) != kFirstButton))
        return EKindWrite::Declined;
    uint32_t r = 0;
    uint8_t p = 0;
    const int rc = writer.setCfg ? writer.setCfg(write.kind, write.data, write.len, &r, &p) : kNoWriter;
    if (rc != 0) {
        if (writer.failed) writer.failed(rc);
        return EKindWrite::Failed;
    }
    if (restart) *restart = r;
    if (preview) *preview = p;
    return EKindWrite::Written;
}
