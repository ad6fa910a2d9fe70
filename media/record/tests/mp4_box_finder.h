// Finding boxes of an MP4 file in tests: by a path of types such as "moov/trak/mdia/mdhd".
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "base/byte_order.h"
#include "media/record/record_types.h"

namespace rectest {

struct TBox {
    size_t offset = 0;  // of the box header
    size_t size = 0;
    bool found = false;
    size_t Payload() const { return offset + 8; }
};

// The n-th box (0-based) of the given type directly inside [begin, end).
inline TBox FindChild(const std::vector<u8>& b, size_t begin, size_t end, const std::string& type, int n = 0) {
    size_t pos = begin;
    while (pos + 8 <= end) {
        const size_t size = LoadBe32(&b[pos]);
        if (size < 8 || pos + size > end) break;
        if (memcmp(&b[pos + 4], type.data(), 4) == 0 && n-- == 0) return {pos, size, true};
        pos += size;
    }
    return {};
}

// Boxes whose children start after some fixed fields of their own.
inline size_t ChildStart(const std::vector<u8>& b, const TBox& box) {
    const std::string type(reinterpret_cast<const char*>(&b[box.offset + 4]), 4);
    if (type == "stsd") return box.Payload() + 8;
    if (type == "dref") return box.Payload() + 8;
    if (type == "avc1" || type == "hev1" || type == "sva1" || type == "mp4v" || type == "jpeg")
        return box.Payload() + 78;
    if (type == "mp4a" || type == "alaw" || type == "ulaw" || type == "Opus") return box.Payload() + 28;
    return box.Payload();
}

// A path like "moov/trak#1/mdia/minf/stbl/stts" (#n picks the n-th of that type).
inline TBox FindBox(const std::vector<u8>& b, const std::string& path) {
    size_t begin = 0, end = b.size();
    TBox box;
    size_t start = 0;
    while (start <= path.size()) {
        size_t slash = path.find('/', start);
        if (slash == std::string::npos) slash = path.size();
        std::string part = path.substr(start, slash - start);
        int n = 0;
        const size_t hash = part.find('#');
        if (hash != std::string::npos) {
            n = std::stoi(part.substr(hash + 1));
            part.resize(hash);
        }
        box = FindChild(b, begin, end, part, n);
        if (!box.found) return box;
        begin = ChildStart(b, box);
        end = box.offset + box.size;
        start = slash + 1;
    }
    return box;
}

}  // namespace rectest
