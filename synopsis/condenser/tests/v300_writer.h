// Writes version-300 extraction data from ground truth: index files with their object
// lists, laid out byte by byte as the extractor writes them.
#pragma once

#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace condenser_test {

struct Inst {
    int64_t time;
    int32_t x, y, w, h;
    int32_t a = 1, b = 2, c = 3;  // the extractor's words: stored-picture offset (a, b) and file number (c)
};
struct Obj {
    int32_t id, firstFrame;
    std::vector<Inst> insts;
};
struct Bg {
    int64_t offset;
    int32_t first, last, fileNo;
};

class Bytes {
public:
    std::vector<uint8_t> b;
    Bytes& I32(int32_t v) { return Put(&v, 4); }
    Bytes& I64(int64_t v) { return Put(&v, 8); }
    Bytes& Put(const void* p, size_t n) {
        const auto* q = static_cast<const uint8_t*>(p);
        b.insert(b.end(), q, q + n);
        return *this;
    }
    Bytes& Append(const Bytes& o) { return Put(o.b.data(), o.b.size()); }
};

// A record {kind, length, contents}.
inline Bytes Record(int32_t kind, const Bytes& body) {
    Bytes r;
    r.I32(kind).I32(static_cast<int32_t>(body.b.size())).Append(body);
    return r;
}

inline Bytes GroupsRecord(const std::vector<std::vector<Obj>>& groups) {
    Bytes body;
    body.I32(static_cast<int32_t>(groups.size()));
    for (const auto& g : groups) {
        body.I32(static_cast<int32_t>(g.size()));
        for (const Obj& o : g) {
            body.I32(o.id).I32(o.firstFrame).I32(static_cast<int32_t>(o.insts.size()));
            for (const Inst& i : o.insts)
                body.I64(i.time).I32(i.a).I32(i.b).I32(i.c).I32(i.x).I32(i.y).I32(i.w).I32(i.h);
        }
    }
    return Record(1, body);
}

inline Bytes BgRecord(const std::vector<Bg>& bgs) {
    Bytes body;
    body.I32(static_cast<int32_t>(bgs.size()));
    for (const Bg& g : bgs) body.I64(g.offset).I32(g.first).I32(g.last).I32(g.fileNo);
    return Record(3, body);
}

inline Bytes HistRecord(int32_t perBin, const std::vector<uint32_t>& values) {
    Bytes body;
    body.I32(static_cast<int32_t>(values.size())).I32(perBin);
    for (uint32_t v : values) body.I32(static_cast<int32_t>(v));
    return Record(4, body);
}

inline Bytes CrossRecord(const std::vector<int32_t>& ids) {
    Bytes body;
    body.I32(static_cast<int32_t>(ids.size()));
    for (int32_t id : ids) body.I32(id);
    return Record(5, body);
}

// Header, records, total frames and the 16 bytes that follow it.
inline Bytes IndexFile(const std::vector<Bytes>& records, int32_t totalFrames, int32_t srcW = 704, int32_t srcH = 576,
                       int32_t bgW = 352, int32_t bgH = 288) {
    Bytes f;
    f.I32(300).I32(srcW).I32(srcH).I32(bgW).I32(bgH).I32(0);
    for (const Bytes& r : records) f.Append(r);
    f.I32(totalFrames);
    for (int i = 0; i < 4; ++i) f.I32(0);
    return f;
}

inline void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}
inline void WriteText(const std::string& path, const std::string& text) { std::ofstream(path) << text; }

// One "obj" element of an object list.
struct XmlObj {
    int32_t id;
    std::string inner;  // child elements as text
};

inline std::string ObjectList(const std::vector<XmlObj>& objs, int32_t version = 300) {
    std::string s = "<?xml version=\"1.0\"?>\n<clipdigest version=\"" + std::to_string(version) + "\" objnum=\"" +
                    std::to_string(objs.size()) + "\">\n";
    for (const XmlObj& o : objs) s += "<obj ID=\"" + std::to_string(o.id) + "\">" + o.inner + "</obj>\n";
    return s + "</clipdigest>\n";
}

// The usual children of an object: attributes, best picture and time window.
inline std::string ObjChildren(int32_t type, int64_t start, int64_t end, int64_t best, int32_t l, int32_t t, int32_t w,
                               int32_t h, const std::string& extra = "", int64_t offset = 4096, int32_t picW = 64,
                               int32_t picH = 48) {
    return "<area>100</area><size>2</size><dir>1</dir><color c1=\"4\" w1=\"60\"/><type>" + std::to_string(type) +
           "</type><state>0</state><bestpic><besttime>" + std::to_string(best) + "</besttime><offset>" +
           std::to_string(offset) +
           "</offset>"
           "<orgrect l=\"" +
           std::to_string(l) + "\" t=\"" + std::to_string(t) + "\" w=\"" + std::to_string(w) + "\" h=\"" +
           std::to_string(h) + "\"/><partrect l=\"1\" t=\"2\" w=\"30\" h=\"40\" picwidth=\"" + std::to_string(picW) +
           "\" picheight=\"" + std::to_string(picH) + "\"/></bestpic><time start=\"" + std::to_string(start) +
           "\" end=\"" + std::to_string(end) + "\"/>" + extra;
}

}  // namespace condenser_test
