// Integers at a byte pointer in big-endian (network) or little-endian order, whatever the
// host's order and alignment: Load/Store at a pointer the caller has checked, Append to a
// growing buffer, and bounds-checked Load/Store over a span that refuse (false, nothing
// read or written) when the value does not fit at the offset.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace byteorder_detail {
// Folds the bytes in from the lowest address, so the first one ends up most significant: 01 02
// gives 0x01, then 0x0102. Reading byte by byte is what makes the result independent of the host's
// order and alignment.
template <typename T>
inline T LoadBe(const void* at) {
    const auto* p = static_cast<const uint8_t*>(at);
    T v = 0;
    for (size_t i = 0; i < sizeof(T); i++) v = static_cast<T>((v << 8) | p[i]);
    return v;
}
// Walks from the last byte down. The i-- sits in the condition so that the unsigned index ends
// after 0 without the body seeing a wrapped value: 01 02 gives 0x02, then 0x0201.
template <typename T>
inline T LoadLe(const void* at) {
    const auto* p = static_cast<const uint8_t*>(at);
    T v = 0;
    for (size_t i = sizeof(T); i-- > 0;) v = static_cast<T>((v << 8) | p[i]);
    return v;
}
// Writes the low byte at the highest address and shifts v down after each step: 0xA1B2 puts B2 at
// p[1], then A1 at p[0].
template <typename T>
inline void StoreBe(void* at, T v) {
    auto* p = static_cast<uint8_t*>(at);
    for (size_t i = sizeof(T); i-- > 0; v = static_cast<T>(v >> 8)) p[i] = static_cast<uint8_t>(v);
}
template <typename T>
inline void StoreLe(void* at, T v) {
    auto* p = static_cast<uint8_t*>(at);
    for (size_t i = 0; i < sizeof(T); i++, v = static_cast<T>(v >> 8)) p[i] = static_cast<uint8_t>(v);
}
// Subtracts after checking at <= size instead of adding, because at + n can wrap: with size 8, at
// SIZE_MAX - 2 and n 4 the sum would be 1 and seem to fit. At == size passes only for n == 0.
inline bool Fits(size_t size, size_t at, size_t n) { return at <= size && n <= size - at; }
}  // namespace byteorder_detail

inline uint16_t LoadBe16(const void* p) { return byteorder_detail::LoadBe<uint16_t>(p); }
// No integer type is three bytes wide, so the shifts are written out. Exactly three bytes are read
// and the top byte of the result is 0.
inline uint32_t LoadBe24(const void* p) {
    const auto* b = static_cast<const uint8_t*>(p);
    return uint32_t(b[0]) << 16 | uint32_t(b[1]) << 8 | b[2];
}
inline uint32_t LoadBe32(const void* p) { return byteorder_detail::LoadBe<uint32_t>(p); }
inline uint64_t LoadBe64(const void* p) { return byteorder_detail::LoadBe<uint64_t>(p); }
inline uint16_t LoadLe16(const void* p) { return byteorder_detail::LoadLe<uint16_t>(p); }
inline uint32_t LoadLe32(const void* p) { return byteorder_detail::LoadLe<uint32_t>(p); }
inline uint64_t LoadLe64(const void* p) { return byteorder_detail::LoadLe<uint64_t>(p); }

inline void StoreBe16(void* p, uint16_t v) { byteorder_detail::StoreBe(p, v); }
inline void StoreBe32(void* p, uint32_t v) { byteorder_detail::StoreBe(p, v); }
inline void StoreBe64(void* p, uint64_t v) { byteorder_detail::StoreBe(p, v); }
inline void StoreLe16(void* p, uint16_t v) { byteorder_detail::StoreLe(p, v); }
inline void StoreLe32(void* p, uint32_t v) { byteorder_detail::StoreLe(p, v); }
inline void StoreLe64(void* p, uint64_t v) { byteorder_detail::StoreLe(p, v); }

// The append functions grow the buffer first and take data() afterwards, because resize may move
// the storage; pointers into out held by the caller may not survive the call.
inline void AppendBe16(std::vector<uint8_t>& out, uint16_t v) {
    out.resize(out.size() + 2);
    StoreBe16(out.data() + out.size() - 2, v);
}
inline void AppendBe32(std::vector<uint8_t>& out, uint32_t v) {
    out.resize(out.size() + 4);
    StoreBe32(out.data() + out.size() - 4, v);
}
inline void AppendBe64(std::vector<uint8_t>& out, uint64_t v) {
    out.resize(out.size() + 8);
    StoreBe64(out.data() + out.size() - 8, v);
}
inline void AppendLe16(std::vector<uint8_t>& out, uint16_t v) {
    out.resize(out.size() + 2);
    StoreLe16(out.data() + out.size() - 2, v);
}
inline void AppendLe32(std::vector<uint8_t>& out, uint32_t v) {
    out.resize(out.size() + 4);
    StoreLe32(out.data() + out.size() - 4, v);
}
inline void AppendLe64(std::vector<uint8_t>& out, uint64_t v) {
    out.resize(out.size() + 8);
    StoreLe64(out.data() + out.size() - 8, v);
}
// The same onto a byte string.
inline void AppendLe32(std::string& out, uint32_t v) {
    out.resize(out.size() + 4);
    StoreLe32(out.data() + out.size() - 4, v);
}

// Bounds-checked forms over a span.
template <typename T>
inline bool LoadBe(std::span<const uint8_t> s, size_t at, T* v) {
    // The width comes from the type v points to, and a refusal leaves *v untouched, so a default
    // set by the caller survives.
    if (!byteorder_detail::Fits(s.size(), at, sizeof(T))) return false;
    *v = byteorder_detail::LoadBe<T>(s.data() + at);
    return true;
}
template <typename T>
inline bool LoadLe(std::span<const uint8_t> s, size_t at, T* v) {
    if (!byteorder_detail::Fits(s.size(), at, sizeof(T))) return false;
    *v = byteorder_detail::LoadLe<T>(s.data() + at);
    return true;
}
template <typename T>
inline bool StoreBe(std::span<uint8_t> s, size_t at, T v) {
    // T is deduced from the value, so its type decides how many bytes are written: a bare 0 is an
    // int and takes four on the usual platforms, while uint16_t{0} takes two.
    if (!byteorder_detail::Fits(s.size(), at, sizeof(T))) return false;
    byteorder_detail::StoreBe(s.data() + at, v);
    return true;
}
template <typename T>
inline bool StoreLe(std::span<uint8_t> s, size_t at, T v) {
    if (!byteorder_detail::Fits(s.size(), at, sizeof(T))) return false;
    byteorder_detail::StoreLe(s.data() + at, v);
    return true;
}
