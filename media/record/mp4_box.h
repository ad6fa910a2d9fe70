// Big-endian box building in memory: boxes nest, and each one's size is filled in when it
// ends.
#pragma once

#include <string>
#include <vector>

#include "media/record/record_types.h"

// m_open is a stack of start offsets, so End closes the box begun last. Each Begin needs its End
// before the bytes are used.
class CBoxWriter {
public:
    void U8(u8 v) { m_data.push_back(v); }
    void U16(u16 v) { Be(v, 2); }
    void U24(u32 v) { Be(v, 3); }
    void U32(u32 v) { Be(v, 4); }
    void U64(u64 v) { Be(v, 8); }
    void Bytes(const void* p, size_t n) {
        if (n) m_data.insert(m_data.end(), static_cast<const u8*>(p), static_cast<const u8*>(p) + n);
    }
    void Zeros(size_t n) { m_data.insert(m_data.end(), n, 0); }
    void Text(const char* s) { Bytes(s, std::char_traits<char>::length(s)); }
    void Begin(const char* type) {
        m_open.push_back(m_data.size());
        // Placeholder for the size, overwritten by End.
        U32(0);
        Bytes(type, 4);
    }
    void FullBegin(const char* type, u8 version, u32 flags) {
        Begin(type);
        U8(version);
        U24(flags);
    }
    void End() {
        // Requires an open box. The size counts the header too, so an empty box comes out as 8.
        // Offsets are kept rather than pointers because the vector may move as it grows.
        const size_t start = m_open.back();
        m_open.pop_back();
        const u32 size = static_cast<u32>(m_data.size() - start);
        for (int i = 0; i < 4; ++i) m_data[start + i] = static_cast<u8>(size >> (24 - 8 * i));
    }
    std::vector<u8>& Data() { return m_data; }
    size_t Size() const { return m_data.size(); }

private:
    void Be(u64 v, int n) {
        for (int i = n - 1; i >= 0; --i) m_data.push_back(static_cast<u8>(v >> (8 * i)));
    }
    std::vector<u8> m_data;
    std::vector<size_t> m_open;
};

// An MPEG-4 descriptor: tag, a length in four bytes, payload.
inline void AppendDescriptor(std::vector<u8>& out, u8 tag, const std::vector<u8>& payload) {
    // Seven bits per byte, with the top bit set on the first three: 200 is written as 80 80 81 48.
    // The form holds lengths below 2^28.
    const u32 n = static_cast<u32>(payload.size());
    out.push_back(tag);
    out.push_back(static_cast<u8>(0x80 | ((n >> 21) & 0x7F)));
    out.push_back(static_cast<u8>(0x80 | ((n >> 14) & 0x7F)));
    out.push_back(static_cast<u8>(0x80 | ((n >> 7) & 0x7F)));
    out.push_back(static_cast<u8>(n & 0x7F));
    out.insert(out.end(), payload.begin(), payload.end());
}
