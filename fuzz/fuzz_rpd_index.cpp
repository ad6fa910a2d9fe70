// Block-index entries, frame-index entries and stored frames from outside: the readers'
// decoding, conversion and frame checks run over the bytes.
#include "rpd_format.h"
#include "rpd_log.h"

#include <vector>

// Runs the input through three decoders in turn, each reading from its first byte: as a
// block-index entry converted both ways between two layouts, as a row of frame-index entries, and
// as one stored frame.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    rpd_log_set_level(RPD_LOG_ERROR + 1);
    std::vector<uint8_t> e(BLKIDX_LEN, 0), v1(BLKIDX_LEN_V1, 0), back(BLKIDX_LEN, 0);
    memcpy(e.data(), data, std::min<size_t>(size, e.size()));
    (void)rpd_crc16(e.data(), e.size());
    uint32_t n = blkidx_rec_count(e.data());
    for (uint32_t i = 0; i < std::min<uint32_t>(n, BLKIDX_MAX_REC); ++i) (void)blkidx_record(e.data(), i);
    layout_blkidx_convert(1, e.data(), v1.data(), 3, 1);
    // Overwrites the converted entry, so the way back also starts from raw input.
    memcpy(v1.data(), data, std::min<size_t>(size, v1.size()));
    layout_blkidx_convert(0, v1.data(), back.data(), 1, 3);
    for (size_t off = 0; off + FRMIDX_LEN <= size && off < 4096; off += FRMIDX_LEN) {
        TFrameIndexData t;
        frmidx_parse(data + off, t);
    }
    TFrameHeader h;
    // The header length must fit the input, or the subtraction below would wrap.
    if (frmhdr_parse(data, size, h) && h.dwHdrLen <= size) {
        const uint8_t* d = data + h.dwHdrLen;
        size_t nRest = size - h.dwHdrLen;
        (void)frmhdr_video_first(h, d, nRest);
        if (h.dwVideoLen <= nRest) (void)rpdframe_part_check(h.byVersion, d, h.dwVideoLen, h.wVideoPkts, h.wVideoSlot);
    }
    return 0;
}
