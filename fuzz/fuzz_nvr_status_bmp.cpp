// Fuzz target: the status window's readers of the QR-code bitmap, the status record and the
// P2P record, fed the input with its length.
#include <cstdint>

#include "client/nvrmgmt/status/nvr_status_records.h"
#include "compat/uitk/render_engine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TImageInfo image;
    if (DecodeNvrBmp(data, size, &image) && image.pixels.size() != size_t(image.nX) * size_t(image.nY))
        __builtin_trap();
    TNvrStatus status;
    if (ParseNvrStatus(data, size, &status) && (status.version.size() > 16 || status.serial.size() > 16))
        __builtin_trap();
    TP2PStatus p2p;
    if (ParseP2PStatus(data, size, &p2p) && p2p.iceId.size() > 64) __builtin_trap();
    return 0;
}
