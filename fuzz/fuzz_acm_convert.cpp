// Drives the compression manager with formats, records and conversions taken from the input:
// stream open on the pair of formats, prepared conversions of given lengths, and the
// format-detail, format-tag and suggestion queries with records of any declared size. Every
// buffer is allocated at exactly its declared size so that overruns are caught.
#include <cstdint>
#include <cstring>
#include <vector>

#include "compat/acm/acm.h"

namespace {

// Hands out the input piece by piece. Past its end every read yields zero instead of failing, so
// even an empty input drives a complete run, and loops that should stop there have to ask Empty.
class Reader {
public:
    Reader(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
    uint8_t U8() { return m_pos < m_size ? m_data[m_pos++] : 0; }
    uint16_t U16() { return static_cast<uint16_t>(U8() | (U8() << 8)); }
    uint32_t U32() { return static_cast<uint32_t>(U16() | (static_cast<uint32_t>(U16()) << 16)); }
    // Always returns n bytes, filled up with zeros when the input is shorter.
    std::vector<uint8_t> Bytes(size_t n) {
        std::vector<uint8_t> v(n);
        for (auto& b : v) {
            b = U8();
        }
        return v;
    }
    bool Empty() const { return m_pos >= m_size; }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_pos = 0;
};

// A wave format: the 18 bytes from the input, the extra bytes it announces (at most 32).
std::vector<uint8_t> ReadFormat(Reader& r) {
    std::vector<uint8_t> f = r.Bytes(sizeof(WAVEFORMATEX));
    WAVEFORMATEX w;
    std::memcpy(&w, f.data(), sizeof(w));
    // The remainder keeps the announced size between 0 and 32: 40 becomes 7. It is written back
    // into the record so that cbSize matches the bytes appended below.
    w.cbSize = static_cast<WORD>(w.cbSize % 33);
    std::memcpy(f.data(), &w, sizeof(w));
    auto extra = r.Bytes(w.cbSize);
    f.insert(f.end(), extra.begin(), extra.end());
    return f;
}

// Enumeration callback. inst carries the address of the caller's driver id. Returning 0 ends the
// enumeration at the match, 1 goes on to the next driver.
BOOL FindG726(HACMDRIVERID hadid, DWORD_PTR inst, DWORD) {
    ACMDRIVERDETAILSA d{};
    d.cbStruct = sizeof(d);
    if (acmDriverDetailsA(hadid, &d, 0) == 0 && std::strcmp(d.szShortName, "VAZ G726") == 0) {
        *reinterpret_cast<HACMDRIVERID*>(inst) = hadid;
        return 0;
    }
    return 1;
}

HACMDRIVER G726Driver() {
    // The static initialiser registers, looks up and opens the driver once per process, and later
    // inputs reuse the handle. It stays null if the driver isn't found or doesn't open.
    static HACMDRIVER had = [] {
        AcmRegisterDriver("msacm.vxg726", "libvxg726.so", "VAZ G.726 A-law Audio Codec for MSACM");
        HACMDRIVERID id = nullptr;
        acmDriverEnum(FindG726, reinterpret_cast<DWORD_PTR>(&id), 0);
        HACMDRIVER h = nullptr;
        if (id != nullptr) {
            acmDriverOpen(&h, id, 0);
        }
        return h;
    }();
    return had;
}

void Streams(Reader& r, HACMDRIVER had) {
    auto src = ReadFormat(r);
    auto dst = ReadFormat(r);
    const DWORD flags = r.U8() & 1 ? ACM_STREAMOPENF_QUERY : 0;
    HACMSTREAM has = nullptr;
    auto* ws = reinterpret_cast<const WAVEFORMATEX*>(src.data());
    auto* wd = reinterpret_cast<const WAVEFORMATEX*>(dst.data());
    // A query passes no place for a handle, so has stays null and the function ends here even when
    // the query succeeds.
    if (acmStreamOpen(flags ? nullptr : &has, had, ws, wd, nullptr, 0, 0, flags) != MMSYSERR_NOERROR ||
        has == nullptr) {
        return;
    }
    DWORD size = 0;
    acmStreamSize(has, r.U16(), &size, r.U8() & 1);
    // At most four conversions per stream, fewer when the input runs out.
    for (int i = 0; i < 4 && !r.Empty(); ++i) {
        std::vector<uint8_t> in = r.Bytes(r.U16() % 2048);
        // The added 1 keeps the length between 1 and 4096, so out.data() points at real storage.
        std::vector<uint8_t> out(r.U16() % 4096 + 1);
        ACMSTREAMHEADER h{};
        h.cbStruct = sizeof(h);
        // An empty vector's data() may be null. The header then borrows the output buffer as
        // source, with a length of 0.
        h.pbSrc = in.empty() ? out.data() : in.data();
        h.cbSrcLength = static_cast<DWORD>(in.size());
        h.pbDst = out.data();
        h.cbDstLength = static_cast<DWORD>(out.size());
        if (acmStreamPrepareHeader(has, &h, 0) == MMSYSERR_NOERROR) {
            // The result is ignored on purpose of reaching the next call: the header is unprepared
            // after a failed conversion too, before its buffers go away at the end of the pass.
            acmStreamConvert(has, &h, r.U8() & 0x34);
            acmStreamUnprepareHeader(has, &h, 0);
        }
    }
    acmStreamClose(has, 0);
}

void Queries(Reader& r, HACMDRIVER had) {
    const uint8_t kind = r.U8() % 3;
    const DWORD flags = r.U32();
    // From 0 to 39 bytes, so the format may be shorter than a WAVEFORMATEX. Length 0 is passed as
    // a null pointer.
    std::vector<uint8_t> wfx = r.Bytes(r.U8() % 40);
    WAVEFORMATEX* pwfx = wfx.empty() ? nullptr : reinterpret_cast<WAVEFORMATEX*>(wfx.data());
    if (kind == 0) {
        // The remainder plus 4 gives lengths from 4 to 11 bytes beyond the full record, so the
        // size field at the front fits even in the shortest.
        std::vector<uint8_t> rec = r.Bytes(r.U16() % (sizeof(ACMFORMATDETAILSW) + 8) + 4);
        ACMFORMATDETAILSW fd{};
        // Copies no more than both sides hold. For a short record the rest of fd stays zero.
        std::memcpy(&fd, rec.data(), std::min(rec.size(), sizeof(fd)));
        fd.cbStruct = static_cast<DWORD>(rec.size());
        fd.pwfx = pwfx;
        fd.cbwfx = static_cast<DWORD>(wfx.size());
        // The record itself is exactly as long as it says.
        if (rec.size() >= offsetof(ACMFORMATDETAILSW, cbwfx) + sizeof(DWORD)) {
            // Puts the real size, format pointer and format length over the bytes from the input.
            // What follows cbwfx keeps the input's values.
            std::memcpy(rec.data(), &fd, offsetof(ACMFORMATDETAILSW, cbwfx) + sizeof(DWORD));
        } else {
            std::memcpy(rec.data(), &fd, sizeof(DWORD));
        }
        acmFormatDetailsW(had, reinterpret_cast<ACMFORMATDETAILSW*>(rec.data()), flags & 0x0F);
    } else if (kind == 1) {
        std::vector<uint8_t> rec = r.Bytes(r.U8() % (sizeof(ACMFORMATTAGDETAILSW) + 8) + 4);
        DWORD cb = static_cast<DWORD>(rec.size());
        std::memcpy(rec.data(), &cb, sizeof(cb));
        acmFormatTagDetailsW(had, reinterpret_cast<ACMFORMATTAGDETAILSW*>(rec.data()), flags & 0x0F);
    } else {
        auto src = ReadFormat(r);
        // The destination has 1 to 40 bytes and may thus be too small for a format. Its true size
        // goes along in the call.
        std::vector<uint8_t> dst(r.U8() % 40 + 1);
        acmFormatSuggest(had, reinterpret_cast<WAVEFORMATEX*>(src.data()), reinterpret_cast<WAVEFORMATEX*>(dst.data()),
                         static_cast<DWORD>(dst.size()), flags & ACM_FORMATSUGGESTF_TYPEMASK);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Reader r(data, size);
    const uint8_t op = r.U8();
    // Bit 1 of the first byte chooses between the G.726 driver and a null handle, bit 0 between
    // queries and streams: 3 runs a query on the driver, 0 a stream without one.
    HACMDRIVER had = (op & 2) ? G726Driver() : nullptr;
    if (op & 1) {
        Queries(r, had);
    } else {
        Streams(r, had);
    }
    return 0;
}
