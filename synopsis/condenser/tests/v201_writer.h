// Writes version-201 extraction data: the background file, the index file and the object list.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "v300_writer.h"

namespace condenser_test {

struct Obj201 {
    int32_t id, first;
    std::vector<int64_t> times;
    int64_t picOffset = -1;  // stored picture of instance i at picOffset + i * picStep (-1: words 5, 6)
    int64_t picStep = 0;
};

// headWord is the header's last word, which later files carry as the coded-picture flag.
inline Bytes Index201(const std::vector<std::vector<Obj201>>& groups, int32_t lastFrame, int32_t statics,
                      int32_t headWord = 9) {
    Bytes b;
    b.I32(201).I32(704).I32(576).I32(lastFrame).I32(headWord);
    for (const auto& g : groups) {
        b.I32(static_cast<int32_t>(g.size())).I32(g.empty() ? 0 : g[0].first);
        for (const Obj201& o : g) {
            b.I32(o.id).I32(static_cast<int32_t>(o.times.size())).I32(o.first).I32(0).I32(77).I32(0);
            b.I64(o.times.front()).I64(o.times.back());
            for (size_t i = 0; i < o.times.size(); ++i) {
                const int64_t off = o.picOffset + static_cast<int64_t>(i) * o.picStep;
                const int32_t a = o.picOffset < 0 ? 5 : static_cast<int32_t>(off & 0xFFFFFFFF);
                const int32_t hi = o.picOffset < 0 ? 6 : static_cast<int32_t>(off >> 32);
                b.I32(0)
                    .I32(10 + static_cast<int32_t>(i))
                    .I32(20)
                    .I32(30)
                    .I32(40)
                    .I32(0)
                    .I32(a)
                    .I32(hi)
                    .I64(o.times[i]);
                for (int k = 0; k < 12; ++k) b.I32(0);
            }
        }
    }
    b.I32(0).I32(statics);
    return b;
}

inline std::string List201(int32_t num, const std::vector<std::pair<int32_t, std::string>>& items) {
    std::string s = "<DUVODAZARA_v200><number num=\"" + std::to_string(num) + "\">";
    for (const auto& [id, inner] : items)
        s += "<item><object ID=\"" + std::to_string(id) + "\">" + inner + "</object></item>";
    return s + "</number></DUVODAZARA_v200>";
}

inline Bytes Background201(int pictures, bool histogram) {
    Bytes b;
    b.I32(0);
    for (int p = 0; p < pictures; ++p) {
        b.I32(352).I32(288).I32(704).I32(576).I32(p * 50).I32(p * 50 + 49).I32(100 + p);
        std::vector<uint8_t> pic(352 * 288 * 3 / 2, static_cast<uint8_t>(p));
        b.Put(pic.data(), pic.size());
    }
    if (histogram) {
        for (int i = 0; i < 7; ++i) b.I32(0);
        b.I32(2).I32(50).I32(3).I32(4);
    }
    return b;
}

}  // namespace condenser_test
