#include <sys/stat.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "media/transport/net_os.h"
#include "media/transport/tsps_internal.h"

namespace tsps {

u8 g_byPrintLevel = 0;
bool g_bLogOn = false;
bool g_bKeepRawFile = false;

void Print(u32 mask, const char* fmt, ...) {
    bool show = mask == 0 || g_byPrintLevel == 255 || (g_byPrintLevel < 32 && (mask & (1u << g_byPrintLevel)));
    if (!show) return;
    char text[1024];
    va_list ap;
    va_start(ap, fmt);
    vsnprintf(text, sizeof text, fmt, ap);
    va_end(ap);
    fprintf(stdout, "[TsPs] %s\n", text);
    fflush(stdout);
    mnos::Print("[TsPs] %s\n", text);
}

namespace {
int g_nLogIndex = -1;
long FileSize(const char* path) {
    struct stat st;
    return stat(path, &st) == 0 ? static_cast<long>(st.st_size) : -1;
}
void LogName(char* out, size_t n, int index) { snprintf(out, n, "./tspslog/tspslog%d.log", index); }
}  // namespace

void WarnLog(const char* fmt, ...) {
    if (!g_bLogOn) return;
    constexpr long kLimit = 4194304;
    mkdir("./tspslog", 0755);
    char name[64], other[64];
    if (g_nLogIndex < 0) {
        g_nLogIndex = 0;
        int chosen = -1;
        for (int i = 0; i < 3 && chosen < 0; ++i) {
            LogName(name, sizeof name, i);
            long size = FileSize(name);
            if (size < 0 || size < kLimit) chosen = i;
        }
        if (chosen < 0) {
            chosen = 0;
            LogName(name, sizeof name, 0);
            remove(name);
        }
        g_nLogIndex = chosen;
        LogName(other, sizeof other, (chosen + 1) % 3);
        remove(other);
    }
    LogName(name, sizeof name, g_nLogIndex);
    const char* mode = "a+";
    if (FileSize(name) > kLimit) {
        g_nLogIndex = (g_nLogIndex + 1) % 3;
        LogName(name, sizeof name, g_nLogIndex);
        remove(name);
        LogName(other, sizeof other, (g_nLogIndex + 1) % 3);
        remove(other);
        LogName(name, sizeof name, g_nLogIndex);
        mode = "w+";
    }
    FILE* f = fopen(name, mode);
    if (!f) {
        perror("fopen");
        return;
    }
    char text[1024];
    va_list ap;
    va_start(ap, fmt);
    vsnprintf(text, sizeof text, fmt, ap);
    va_end(ap);
    time_t now = time(nullptr);
    struct tm tmv;
    localtime_r(&now, &tmv);
    fprintf(f, "[%04d-%02d-%02d %02d:%2d:%02d] : %s", tmv.tm_year + 1900, tmv.tm_mon + 1, tmv.tm_mday, tmv.tm_hour,
            tmv.tm_min, tmv.tm_sec, text);
    fflush(f);
    fclose(f);
}

namespace {
struct TypeRow {
    u8 media;
    u8 stream;
};
// Media types the writers accept and the stream type they announce.
constexpr TypeRow kWriteTable[] = {
    {4, 0x93},  {5, 0xB0},  {8, 0x90},   {13, 0x92},  {18, 0x99},  {20, 0x9B},  {95, 0x04},
    {97, 0x10}, {98, 0xB2}, {102, 0x0F}, {106, 0x1B}, {107, 0x80}, {111, 0x24}, {117, 0xB1},
};
// Stream types the readers know and the media type they deliver.
constexpr TypeRow kReadTable[] = {
    {102, 0x03}, {102, 0x0F}, {102, 0x11}, {95, 0x04}, {97, 0x10}, {106, 0x1B}, {111, 0x24}, {111, 0xA4}, {107, 0x80},
    {8, 0x90},   {13, 0x92},  {4, 0x93},   {18, 0x99}, {20, 0x9B}, {5, 0xB0},   {117, 0xB1}, {98, 0xB2},
};
}  // namespace

u8 MediaToStreamType(u8 mediaType) {
    for (const auto& r : kWriteTable)
        if (r.media == mediaType) return r.stream;
    return 0;
}

u8 StreamTypeToMedia(u8 streamType) {
    for (const auto& r : kReadTable)
        if (r.stream == streamType) return r.media;
    return 255;
}

u8 StreamTypeToStreamId(u8 st) {
    switch (st) {
        case 0x01:
        case 0x02:
        case 0x10:
        case 0x1B:
        case 0x24:
        case 0x80:
        case 0xA4: return 0xE0;
        case 0x03:
        case 0x04:
        case 0x0F:
        case 0x11:
        case 0x90:
        case 0x92:
        case 0x93:
        case 0x99:
        case 0x9B:
        case 0xB0:
        case 0xB1:
        case 0xB2: return 0xC0;
        default: return 0;
    }
}

void BitWriter::Put(u32 bits, uint64_t value) {
    for (u32 i = bits; i-- > 0;) {
        uint64_t byte = m_bitPos / 8;
        if (byte < m_size) {
            u8 mask = static_cast<u8>(0x80u >> (m_bitPos % 8));
            if ((value >> i) & 1u)
                m_buf[byte] |= mask;
            else
                m_buf[byte] &= static_cast<u8>(~mask);
        }
        ++m_bitPos;
    }
}

uint64_t BitReader::Get64(u32 bits) {
    uint64_t v = 0;
    for (u32 i = 0; i < bits; ++i) {
        uint64_t byte = m_bitPos / 8;
        if (byte >= m_size) return v;
        v = (v << 1) | ((m_buf[byte] >> (7 - m_bitPos % 8)) & 1u);
        ++m_bitPos;
    }
    return v;
}

u32 BitReader::Get(u32 bits) { return static_cast<u32>(Get64(bits)); }

u32 BitReader::Ue() {
    u32 zeros = 0;
    while (!AtEnd() && Get(1) == 0 && zeros < 32) ++zeros;
    if (zeros == 0) return 0;
    return static_cast<u32>((1ull << zeros) - 1 + Get64(zeros));
}

s32 BitReader::Se() {
    u32 k = Ue();
    return (k & 1) ? static_cast<s32>((k + 1) / 2) : -static_cast<s32>(k / 2);
}

u32 Crc32(const u8* data, u32 len) {
    static u32 table[256];
    static bool ready = false;
    if (!ready) {
        for (u32 i = 0; i < 256; ++i) {
            u32 c = i << 24;
            for (int k = 0; k < 8; ++k) c = (c & 0x80000000u) ? (c << 1) ^ 0x04C11DB7u : (c << 1);
            table[i] = c;
        }
        ready = true;
    }
    u32 crc = 0xFFFFFFFFu;
    for (u32 i = 0; i < len; ++i) crc = (crc << 8) ^ table[((crc >> 24) ^ data[i]) & 0xFF];
    return crc;
}

}  // namespace tsps
