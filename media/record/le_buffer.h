// Little-endian writing into and bounds-checked reading from byte buffers.
#pragma once

#include <cstring>
#include <vector>

#include "media/record/record_types.h"

// Grows a byte vector at its end. The one write elsewhere is PatchU64, for values known after the
// bytes behind them are out.
class CLeWriter {
public:
    void U8(u8 v) { m_data.push_back(v); }
    void U16(u16 v) { Le(v, 2); }
    void U32(u32 v) { Le(v, 4); }
    void U64(u64 v) { Le(v, 8); }
    // The test lets a null p through with length 0. p must not point into m_data, as the insert
    // may move it.
    void Bytes(const void* p, size_t n) {
        if (n) m_data.insert(m_data.end(), static_cast<const u8*>(p), static_cast<const u8*>(p) + n);
    }
    void Zeros(size_t n) { m_data.insert(m_data.end(), n, 0); }
    size_t Size() const { return m_data.size(); }
    std::vector<u8>& Data() { return m_data; }
    // Overwrites a 64-bit value already written at pos.
    void PatchU64(size_t pos, u64 v) {
        // The eight bytes must already exist: pos + 8 may not exceed Size().
        for (int i = 0; i < 8; ++i) m_data[pos + i] = static_cast<u8>(v >> (8 * i));
    }

private:
    void Le(u64 v, int n) {
        for (int i = 0; i < n; ++i) m_data.push_back(static_cast<u8>(v >> (8 * i)));
    }
    std::vector<u8> m_data;
};

// Every read checks the remaining length; a failed read leaves the reader failed.
class CLeReader {
public:
    // Keeps just the pointer, so the buffer has to outlive the reader.
    CLeReader(const u8* data, size_t size) : m_data(data), m_size(size) {}
    bool Ok() const { return m_ok; }
    size_t Pos() const { return m_pos; }
    // Zero once a read has failed, whatever remains in the buffer.
    size_t Left() const { return m_ok ? m_size - m_pos : 0; }
    const u8* Here() const { return m_data + m_pos; }
    bool Skip(size_t n) {
        if (!Need(n)) return false;
        m_pos += n;
        return true;
    }
    u8 U8() { return static_cast<u8>(Le(1)); }
    u16 U16() { return static_cast<u16>(Le(2)); }
    u32 U32() { return static_cast<u32>(Le(4)); }
    u64 U64() { return Le(8); }
    // A field of 0, 1, 2 or 4 bytes, as the ASF length-type bits say (0 to 3).
    u32 Var(int type) {
        switch (type & 3) {
            case 0: return 0;
            case 1: return U8();
            case 2: return U16();
            default: return U32();
        }
    }
    bool Bytes(void* out, size_t n) {
        if (!Need(n)) return false;
        if (n) memcpy(out, m_data + m_pos, n);
        m_pos += n;
        return true;
    }

private:
    bool Need(size_t n) {
        // m_pos never exceeds m_size, so this subtraction cannot wrap, whereas m_pos + n could.
        // Nothing sets m_ok back to true.
        if (!m_ok || n > m_size - m_pos) m_ok = false;
        return m_ok;
    }
    u64 Le(int n) {
        // A failed read yields 0, the same as a stored 0, so callers test Ok() after a group of
        // reads.
        if (!Need(static_cast<size_t>(n))) return 0;
        u64 v = 0;
        // Bytes 34 12 give 0x1234.
        for (int i = 0; i < n; ++i) v |= static_cast<u64>(m_data[m_pos + i]) << (8 * i);
        m_pos += static_cast<size_t>(n);
        return v;
    }
    const u8* m_data;
    size_t m_size;
    size_t m_pos = 0;
    bool m_ok = true;
};
