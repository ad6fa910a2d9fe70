/*
 * Converts the ZRT head between its record and its little-endian bytes, one byte at a time, so the
 * result does not depend on the machine's byte order. ReadZrtHead only fetches the bytes; the
 * checks are in ParseZrtHead, which also serves data in memory.
 */
#include "media/record/zrt_head.h"

#include <cstring>
#include <vector>

#include "media/record/record_print.h"

u16 WriteZrtHead(FILE* file, const TZrtFileHead& head) {
    if (head.wExtLen > sizeof head.abyExtData || head.wHeadLen < kZrtFixedLength + head.wExtLen) return ASF_ERR_PARAM;
    u8 b[kZrtFixedLength];
    for (int i = 0; i < 4; ++i) b[i] = static_cast<u8>(head.dwMagic >> (8 * i));
    b[4] = static_cast<u8>(head.wVersion);
    b[5] = static_cast<u8>(head.wVersion >> 8);
    b[6] = static_cast<u8>(head.wHeadLen);
    b[7] = static_cast<u8>(head.wHeadLen >> 8);
    for (int i = 0; i < 4; ++i) b[8 + i] = static_cast<u8>(head.dwDecoderId >> (8 * i));
    // Bytes between the extra data and the head length are zero.
    const size_t restLen = head.wHeadLen - kZrtFixedLength;
    // With a head length of 32 and 10 extra bytes, 20 bytes follow the fixed part: the data and 10
    // zeros. The spare element keeps the vector non-empty when nothing follows.
    std::vector<u8> rest(restLen + 1, 0);
    memcpy(rest.data(), head.abyExtData, head.wExtLen);
    if (fseeko(file, 0, SEEK_SET) != 0 || fwrite(b, 1, sizeof b, file) != sizeof b ||
        fwrite(rest.data(), 1, restLen, file) != restLen) {
        ASF_PRINT("file write fail\n");
        return ASF_ERR_UNKNOWN;
    }
    return 0;
}

u16 ParseZrtHead(const u8* b, size_t available, TZrtFileHead* head) {
    if (available < kZrtFixedLength) {
        ASF_PRINT("file read fail\n");
        return ASF_ERR_UNKNOWN;
    }
    TZrtFileHead h{};
    h.dwMagic = static_cast<u32>(b[0] | b[1] << 8 | b[2] << 16 | static_cast<u32>(b[3]) << 24);
    h.wVersion = static_cast<u16>(b[4] | b[5] << 8);
    h.wHeadLen = static_cast<u16>(b[6] | b[7] << 8);
    h.dwDecoderId = static_cast<u32>(b[8] | b[9] << 8 | b[10] << 16 | static_cast<u32>(b[11]) << 24);
    if (h.dwMagic != kZrtMagic) {
        ASF_PRINT("this is not zrt file\n");
        return ASF_ERR_ZRT_HEAD;
    }
    if (h.wVersion != kZrtVersion) {
        ASF_PRINT("zrt file version[%d] can't be analysed\n", h.wVersion);
        return ASF_ERR_ZRT_HEAD;
    }
    if ((h.dwDecoderId >> 16) != kZrtDecoderId) {
        ASF_PRINT("it's not norv's record file, decoder id[%d]\n", h.dwDecoderId >> 16);
        return ASF_ERR_ZRT_HEAD;
    }
    // Derived from the head length alone, so padding counts as extra data: the head of 32 above
    // reads back as 20 extra bytes, not 10.
    h.wExtLen = static_cast<u16>(h.wHeadLen - kZrtFixedLength);
    if (h.wExtLen > 1023) {
        // This case does not fail the parse: wExtLen keeps its value while abyExtData stays zero.
        ASF_PRINT("zrt file ext data more than 1024 bytes\n");
    } else if (available < static_cast<size_t>(kZrtFixedLength) + h.wExtLen) {
        ASF_PRINT("read file fail\n");
        return ASF_ERR_UNKNOWN;
    } else {
        memcpy(h.abyExtData, b + kZrtFixedLength, h.wExtLen);
    }
    *head = h;
    return 0;
}

u16 ReadZrtHead(FILE* file, TZrtFileHead* head) {
    u8 b[kZrtFixedLength + 1023];
    if (fseeko(file, 0, SEEK_SET) != 0) return ASF_ERR_UNKNOWN;
    // A shorter file is normal here, and ParseZrtHead decides whether enough came. The read may
    // run into the body, so a caller has to seek to the head length before reading on.
    const size_t got = fread(b, 1, sizeof b, file);
    return ParseZrtHead(b, got, head);
}
