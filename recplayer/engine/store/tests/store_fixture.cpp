/*
 * Builds a small record store on disk for tests to open. The constructor works out where each area
 * lies for version 1, 2 or 3, and SetAlign may lay it out again for a larger alignment. Write then
 * turns the block descriptions the test has put in vecBlocks into partition tables, block index
 * entries, frame indexes and frame data, either as separate files or as one raw image. It keeps
 * the packet bytes of each frame, which Stored hands back for comparison, and MoveFrameData can
 * afterwards patch a written index entry.
 */
#include "store_fixture.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <stdexcept>

namespace {
constexpr uint32_t MiB = 1024 * 1024;
// Rounds v up to a multiple of a: Up(5000, 4096) is 8192, while 0 and exact multiples stay as they
// are. It divides by a, so a must not be zero.
uint64_t Up(uint64_t v, uint64_t a) { return (v + a - 1) / a * a; }

// Holds one descriptor for its lifetime. The file is created when missing but not truncated, which
// lets MoveFrameData reopen a finished block file and change a single entry in it.
struct CFile {
    int fd;
    explicit CFile(const std::string& p) : fd(::open(p.c_str(), O_RDWR | O_CREAT, 0644)) {
        if (fd < 0) throw std::runtime_error("cannot create " + p);
    }
    ~CFile() { ::close(fd); }
    // Writes at an absolute position, and a gap before it reads back as zeros. With n of 0 nothing
    // is written, so an empty block leaves its file at length zero.
    void At(uint64_t pos, const void* d, size_t n) const {
        if (n && pwrite(fd, d, n, off_t(pos)) != ssize_t(n)) throw std::runtime_error("short write");
    }
};

// Returns a little-endian length word followed by an RTP packet, whose own header fields are
// big-endian. The word counts the 12 header bytes and the payload but not itself: n = 1400 stores
// 1412 in a vector of 1416 bytes. The payload pattern depends on seed, so the bytes of
// neighbouring frames differ.
std::vector<uint8_t> RtpPacket(uint8_t pt, uint16_t seq, uint32_t ts, uint32_t n, uint8_t seed) {
    std::vector<uint8_t> p(4 + 12 + n);
    StoreLe32(p.data(), 12 + n);
    p[4] = 0x80;
    p[5] = pt;
    p[6] = uint8_t(seq >> 8), p[7] = uint8_t(seq);
    p[8] = uint8_t(ts >> 24), p[9] = uint8_t(ts >> 16), p[10] = uint8_t(ts >> 8), p[11] = uint8_t(ts);
    for (uint32_t i = 0; i < n; ++i) p[16 + i] = uint8_t(seed + i * 7);
    return p;
}
}  // namespace

// Serialises the layout into a table page. Version 3 has its descriptor at its own offset, with
// 64-bit index sizes and the intelligent index positions; versions 1 and 2 store those sizes in 32
// bits and have no such positions.
std::vector<uint8_t> FixBuildTable(uint8_t v, uint32_t dwMagic, const tPartDesInfo& d, uint16_t wAlignUnits,
                                   uint32_t dwLen) {
    std::vector<uint8_t> t(4096, 0);
    StoreLe32(&t[0], 0xA1B2C3D4);
    StoreLe32(&t[4], 0x00000017);
    StoreLe32(&t[8], dwMagic);
    StoreLe32(&t[12], PART_STATE_OK);
    t[0x10] = v;
    if (v == 3) {
        StoreLe16(&t[0x12], wAlignUnits);
        uint8_t* p = &t[PTABLE_DESC_OFF_V3];
        StoreLe64(p, d.qwPartSize);
        StoreLe32(p + 0x08, d.dwPartTablePos);
        StoreLe64(p + 0x0C, d.qwBlkIdxSize);
        StoreLe64(p + 0x14, d.qwIntelIdxSize);
        StoreLe32(p + 0x1C, d.dwBlkSize);
        StoreLe32(p + 0x20, d.dwFrmIdxSize);
        StoreLe32(p + 0x24, d.dwFrmDataSize);
        StoreLe32(p + 0x28, d.dwBlkNr);
        StoreLe64(p + 0x2C, d.qwMPartTablePos);
        StoreLe64(p + 0x34, d.qwSPartTablePos);
        StoreLe64(p + 0x3C, d.qwMBlkIdxPos);
        StoreLe64(p + 0x44, d.qwSBlkIdxPos);
        StoreLe64(p + 0x4C, d.qwMIntelIdxPos);
        StoreLe64(p + 0x54, d.qwSIntelIdxPos);
        StoreLe64(p + 0x5C, d.qwDataPos);
    } else {
        uint8_t* p = &t[PTABLE_DESC_OFF];
        StoreLe64(p, d.qwPartSize);
        StoreLe32(p + 8, d.dwPartTablePos);
        StoreLe32(p + 12, uint32_t(d.qwBlkIdxSize));
        p += 16;
        // Version 2 inserts four bytes here, so the fields from the block size onwards lie 4 bytes
        // further on than in version 1.
        if (v == 2) {
            StoreLe32(p, uint32_t(d.qwIntelIdxSize));
            p += 4;
        }
        StoreLe32(p, d.dwBlkSize);
        StoreLe32(p + 4, d.dwFrmIdxSize);
        StoreLe32(p + 8, d.dwFrmDataSize);
        StoreLe32(p + 12, d.dwBlkNr);
        StoreLe64(p + 16, d.qwMPartTablePos);
        StoreLe64(p + 24, d.qwSPartTablePos);
        StoreLe64(p + 32, d.qwMBlkIdxPos);
        StoreLe64(p + 40, d.qwSBlkIdxPos);
        StoreLe64(p + 48, d.qwDataPos);
    }
    // Sealing has to follow the last field written, or the checksum would not match the contents.
    // Write stores exactly these dwLen bytes.
    rpd_crc16_seal(t.data(), dwLen);
    return t;
}

// A dwMagicIn of 0 selects the usual magic of the version. Positions are set only for a raw image,
// because with file I/O Write puts each area in a file of its own.
CStoreFixture::CStoreFixture(std::string p, uint8_t v, bool bFile, uint32_t dwBlkMiB, uint32_t N, uint32_t dwMagicIn)
    : strPath(std::move(p)), byVersion(v), bFileIO(bFile) {
    dwMagic = dwMagicIn ? dwMagicIn : (v == 1 ? PART_MAGIC_V1 : (v == 2 ? PART_MAGIC_V2 : PART_MAGIC_V2F));
    const uint32_t bs = dwBlkMiB * MiB, fi = rpd_frmidx_size(bs);
    tDes.dwBlkSize = bs;
    tDes.dwFrmIdxSize = fi;
    tDes.dwFrmDataSize = bs - fi;
    tDes.dwBlkNr = N;
    uint64_t S = 0;
    if (v == 1) {
        // The 0xA00000 bytes are 0x500000 before the data and 0x500000 after it. The tail repeats
        // the offsets of the head: data ends at S - 0x500000, and the second table lies 0x7E00
        // beyond that, at S - 0x4F8200.
        S = 0xA00000 + uint64_t(N) * bs;
        tDes.dwPartTablePos = 0x7E00;
        tDes.qwBlkIdxSize = N * 512ull;
        if (!bFile) {
            tDes.qwMPartTablePos = 0x7E00, tDes.qwSPartTablePos = S - 0x4F8200, tDes.qwMBlkIdxPos = 0x17A00;
            tDes.qwSBlkIdxPos = S - 0x4E8600, tDes.qwDataPos = 0x500000;
        }
    } else if (v == 2) {
        uint64_t iiu = Up(uint64_t(bs / (2 * MiB)) * 512, 4096);
        // The order is master table, master index, intelligent index, data, second intelligent
        // index, second index, second table. Each block therefore costs its own size, two
        // intelligent units and two index slots of 8192 bytes.
        S = 0x18000 + N * (bs + 2 * iiu + 16384);
        tDes.dwPartTablePos = 0x8000;
        tDes.qwBlkIdxSize = N * 8192ull;
        tDes.qwIntelIdxSize = N * iiu;
        if (!bFile) {
            tDes.qwMPartTablePos = 0x8000, tDes.qwSPartTablePos = S - 0x8000, tDes.qwMBlkIdxPos = 0x10000;
            tDes.qwSBlkIdxPos = S - 0x8000 - N * 8192ull, tDes.qwDataPos = 0x10000 + N * 8192ull + N * iiu;
        }
    } else {
        // One intelligent index record of 64 bytes per 64 KiB of block: a 64 MiB block gives 1024
        // * 64 = 65536 bytes. In this layout the second block index comes before the master one.
        const uint64_t R = 0x8000, U = 8192, iiu = Up(bs / 65536 * 64, 4096);
        S = 3 * R + N * (bs + iiu + 2 * U);
        tDes.dwPartTablePos = 0x8000;
        tDes.qwBlkIdxSize = N * U;
        tDes.qwIntelIdxSize = N * iiu;
        if (!bFile) {
            tDes.qwMPartTablePos = R, tDes.qwSPartTablePos = S - R, tDes.qwSBlkIdxPos = 2 * R;
            tDes.qwMBlkIdxPos = 2 * R + N * U, tDes.qwMIntelIdxPos = 2 * R + 2 * N * U;
            tDes.qwDataPos = tDes.qwMIntelIdxPos + N * iiu;
        }
    }
    tDes.qwPartSize = S;
}

// Lays the store out again in the version 3 arrangement with each area rounded up to A, a multiple
// of 4096. Call it before Write, which takes its slot spacing from dwAlignUnits: with A = 65536
// that is 16 units, and an index slot grows from 8192 to 65536 bytes.
void CStoreFixture::SetAlign(uint32_t A) {
    dwAlignUnits = A / 4096;
    const uint32_t N = tDes.dwBlkNr;
    const uint64_t B = Up(rpd_nominal_blksize(tDes.dwBlkSize, 4096), A), fi = Up(tDes.dwFrmIdxSize, A);
    const uint64_t R = Up(32768, A), U = Up(8192, A), iiu = Up(B / 65536 * 64, A);
    const uint64_t S = 3 * R + N * (B + iiu + 2 * U);
    tDes.dwBlkSize = uint32_t(B);
    tDes.dwFrmIdxSize = uint32_t(fi);
    tDes.dwFrmDataSize = uint32_t(B - fi);
    tDes.qwBlkIdxSize = N * U;
    tDes.qwIntelIdxSize = N * iiu;
    tDes.qwPartSize = S;
    if (!bFileIO) {
        tDes.qwMPartTablePos = R, tDes.qwSPartTablePos = S - R, tDes.qwSBlkIdxPos = 2 * R;
        tDes.qwMBlkIdxPos = 2 * R + N * U, tDes.qwMIntelIdxPos = 2 * R + 2 * N * U;
        tDes.qwDataPos = tDes.qwMIntelIdxPos + N * iiu;
    }
}

// The sealed length of the partition table, which is also the number of bytes Write puts on disk
// for each copy.
uint32_t CStoreFixture::TableLen() const {
    return byVersion == 1 ? PTABLE_CRC_LEN_V1 : (byVersion == 2 ? PTABLE_CRC_LEN_V2 : PTABLE_CRC_LEN_V3);
}

uint64_t CStoreFixture::MasterTablePos() const { return tDes.qwMPartTablePos; }

// dwAlign goes into the parameters only; the layout on disk changes through SetAlign. A path too
// long for szPath is cut to fit.
TPartInfoParm CStoreFixture::Parm(uint32_t dwAlign) const {
    TPartInfoParm t;
    snprintf(t.szPath, sizeof(t.szPath), "%s", strPath.c_str());
    t.dwFileIO = bFileIO ? 1 : 0;
    t.dwOpenMode = 2;
    t.dwAlignSize = dwAlign;
    return t;
}

// Changes where an index entry points and leaves the frame data in place. It works on the block
// files, so it needs file I/O and must come after Write, which would build the entry afresh.
// dwEntry counts pad entries too.
void CStoreFixture::MoveFrameData(uint32_t dwBlk, uint32_t dwEntry, uint32_t dwStartPos) const {
    CFile f(strPath + "/bk" + std::to_string(dwBlk));
    uint8_t ab[FRMIDX_LEN];
    if (pread(f.fd, ab, FRMIDX_LEN, off_t(dwEntry) * FRMIDX_LEN) != FRMIDX_LEN)
        throw std::runtime_error("no such frame index entry");
    TFrameIndexData t;
    frmidx_parse(ab, t);
    t.startPos = dwStartPos;
    frmidx_build(t, ab);
    f.At(uint64_t(dwEntry) * FRMIDX_LEN, ab, FRMIDX_LEN);
}

// Valid after Write. A block without a description has no records, so asking for one throws
// std::out_of_range, as does an index past the end.
std::vector<CStoreFixture::TStored> CStoreFixture::Stored(uint32_t b, uint32_t r) const {
    return m_vecStored.at(b).at(r);
}

void CStoreFixture::Write() {
    const uint32_t N = tDes.dwBlkNr;
    const uint32_t dwTableLen = TableLen();
    std::vector<uint8_t> t = FixBuildTable(byVersion, dwMagic, tDes, uint16_t(dwAlignUnits), dwTableLen);
    // Distance between index entries, as opposed to dwEntryLen, the bytes written in each. Version
    // 2 stores 4096 bytes in a slot of 8192. For version 3 it must equal the unit U of the layout,
    // and dwAlignUnits must not be zero.
    const uint32_t dwSlot = byVersion == 1 ? 512 : (byVersion == 3 ? uint32_t(Up(8192, dwAlignUnits * 4096ull)) : 8192);
    const uint32_t dwEntryLen = byVersion == 1 ? 512 : 4096;
    std::unique_ptr<CFile> pRaw, pMIdx, pSIdx;
    if (bFileIO) {
        CFile(strPath + "/mpart").At(0, t.data(), dwTableLen);
        CFile(strPath + "/spart").At(0, t.data(), dwTableLen);
        pMIdx = std::make_unique<CFile>(strPath + "/mindex");
        pSIdx = std::make_unique<CFile>(strPath + "/sindex");
        if (byVersion >= 2) {
            // The temporaries close at once; opening them is enough to make the files exist,
            // empty.
            CFile(strPath + "/mkeymgidx");
            CFile(strPath + "/skeymgidx");
        }
    } else {
        pRaw = std::make_unique<CFile>(strPath);
        // Gives the image its full size first, so areas not written later read as zeros.
        if (ftruncate(pRaw->fd, off_t(tDes.qwPartSize)) != 0) throw std::runtime_error("truncate");
        pRaw->At(tDes.qwMPartTablePos, t.data(), dwTableLen);
        pRaw->At(tDes.qwSPartTablePos, t.data(), dwTableLen);
    }
    const uint32_t dwUnit = rpd_datasize_unit(tDes.dwBlkSize);
    // Frame ids run on across records and blocks, so each is unique in the store.
    uint32_t dwFrameId = 1;
    m_vecStored.assign(N, {});
    for (uint32_t k = 0; k < N; ++k) {
        std::vector<uint8_t> e(BLKIDX_LEN, 0);
        std::vector<uint8_t> vecIdx, vecData;
        // Blocks past the end of vecBlocks get an entry with little more than the version set,
        // which the store counts as free.
        const TFixBlock* pb = k < vecBlocks.size() ? &vecBlocks[k] : nullptr;
        e[0] = byVersion;
        if (pb) {
            e[1] = pb->byChannel;
            // Stored unchecked, so a test can write a state the store does not know, such as 3.
            e[2] = pb->byState;
            e[24] = pb->byTag;
            e[7] = pb->bIntel ? 1 : 0;
            e[BLKIDX_OFF_EXTRA_FLAG] = byVersion == 1 ? 0 : 1;
            // The lock flag shares this word with the record count: two records in a locked block
            // give 0x402. The count must stay below 0x400.
            StoreLe16(&e[3], uint16_t(pb->vecRecords.size() | (pb->bLocked ? 0x400 : 0)));
            StoreLe32(&e[8], 100 + k);
            uint32_t dwBs = 0xFFFFFFFF, dwBe = 0;
            for (uint32_t ri = 0; ri < pb->vecRecords.size(); ++ri) {
                const TFixRecord& rec = pb->vecRecords[ri];
                uint32_t dwIdxStart = uint32_t(vecIdx.size());
                // Each record's data starts on a 4096-byte boundary; the index needs no such step
                // because the previous record was padded.
                vecData.resize(Up(vecData.size(), 4096), 0);
                uint32_t dwDataStart = uint32_t(vecData.size());
                std::vector<TStored> vecSt;
                for (const TFixFrame& f : rec.vecFrames) {
                    TStored st;
                    st.dwFrameId = dwFrameId;
                    std::vector<std::vector<uint8_t>> vecV;
                    uint32_t left = f.dwVideoBytes;
                    uint16_t seq = 0;
                    auto lengthWord = [](const std::vector<uint8_t>& rtp) {
                        std::vector<uint8_t> p(4 + rtp.size());
                        StoreLe32(p.data(), uint32_t(rtp.size()));
                        std::copy(rtp.begin(), rtp.end(), p.begin() + 4);
                        return p;
                    };
                    // Packets given by the test replace the generated ones, and dwVideoBytes is
                    // then ignored.
                    if (!f.vecVideoRtp.empty()) {
                        for (const auto& rtp : f.vecVideoRtp) vecV.push_back(lengthWord(rtp));
                    } else {
                        // Runs at least once, so a frame of 0 video bytes still gets one packet
                        // without payload. 3000 bytes become packets of 1400, 1400 and 200.
                        do {
                            uint32_t n = std::min(left, 1400u);
                            vecV.push_back(
                                RtpPacket(96, seq++, f.dwSecond * 90000 + f.dwMilli * 90, n, uint8_t(dwFrameId)));
                            left -= n;
                        } while (left);
                    }
                    for (auto& p : vecV) st.vecVideo.insert(st.vecVideo.end(), p.begin(), p.end());
                    if (f.dwAudioBytes)
                        st.vecAudio = RtpPacket(0, 0, f.dwSecond * 8000, f.dwAudioBytes, uint8_t(dwFrameId + 3));
                    for (const auto& rtp : f.vecAudioRtp) {
                        auto p = lengthWord(rtp);
                        st.vecAudio.insert(st.vecAudio.end(), p.begin(), p.end());
                    }
                    // Must agree with what went into vecAudio: unlike video, a generated packet
                    // and given ones can both be present.
                    const uint16_t wAudioPkts = uint16_t((f.dwAudioBytes ? 1 : 0) + f.vecAudioRtp.size());
                    std::vector<uint8_t> h(FRMHDR_LEN_V1, 0);
                    h[0] = uint8_t((f.bKey ? 1 : 0) | (1 << 1));
                    StoreLe16(&h[4], 352);
                    StoreLe16(&h[6], 288);
                    StoreLe32(&h[8], dwFrameId);
                    StoreLe16(&h[12], uint16_t(vecV.size()));
                    StoreLe16(&h[14], wAudioPkts);
                    h[3] = f.byMediaType;
                    // Both lengths include the length words and RTP headers: the 3000 bytes above
                    // are stored as 3000 + 3 * 16 = 3048.
                    StoreLe32(&h[16], uint32_t(st.vecVideo.size()));
                    StoreLe32(&h[20], uint32_t(st.vecAudio.size()));
                    TFrameIndexData fi;
                    fi.byChannelID = pb->byChannel;
                    fi.byRecordId = uint8_t(ri);
                    fi.byVerFlags = byVersion;
                    fi.byType = uint8_t(f.byType | (f.bKey ? 0x80 : 0));
                    fi.FrameId = dwFrameId;
                    fi.dwSecond = f.dwSecond;
                    fi.dwMilliSecond = f.dwMilli;
                    fi.byTag = pb->byTag;
                    // Other entry types exist in the index only. They still take a frame id and a
                    // place in Stored.
                    if (f.byType == FRMIDX_TYPE_FRAME) {
                        // Relative to the start of the block's data area, not of the block; posLen
                        // below covers the frame header as well as the packets.
                        fi.startPos = uint32_t(vecData.size());
                        vecData.insert(vecData.end(), h.begin(), h.end());
                        const auto& a = f.bAudioFirst ? st.vecAudio : st.vecVideo;
                        const auto& b = f.bAudioFirst ? st.vecVideo : st.vecAudio;
                        vecData.insert(vecData.end(), a.begin(), a.end());
                        vecData.insert(vecData.end(), b.begin(), b.end());
                        fi.posLen = uint32_t(vecData.size()) - fi.startPos;
                    }
                    uint8_t abyFi[FRMIDX_LEN];
                    frmidx_build(fi, abyFi);
                    vecIdx.insert(vecIdx.end(), abyFi, abyFi + FRMIDX_LEN);
                    vecSt.push_back(std::move(st));
                    ++dwFrameId;
                }
                // Close the record: pad entries up to the next 4096-byte boundary.
                while (vecIdx.size() % 4096 && vecIdx.size() > dwIdxStart) {
                    // A pad entry copies the last entry, so time and frame id carry on, and only
                    // the type in byte 3 changes while the key bit stays.
                    std::vector<uint8_t> pad(vecIdx.end() - FRMIDX_LEN, vecIdx.end());
                    pad[3] = uint8_t((pad[3] & 0x80) | FRMIDX_TYPE_PAD);
                    vecIdx.insert(vecIdx.end(), pad.begin(), pad.end());
                }
                TBlkRecord r;
                r.dwStartTime = rec.dwStart;
                r.wDuration = rec.wDuration;
                // Counted in units of 512 bytes; as the index was padded to 4096, the result is a
                // multiple of 8.
                r.wFrmIdxUnits = uint16_t((vecIdx.size() - dwIdxStart) / 512);
                r.wDataUnits = uint16_t(dwUnit ? Up(vecData.size() - dwDataStart, dwUnit) / dwUnit : 0);
                r.byMediaType = 0;
                r.dwVideoRate = 90000;
                r.dwAudioRate = 8000;
                r.byChanFlags = 1;
                blkidx_set_record(e.data(), ri, r, byVersion != 1);
                // The block's span is the earliest start and the latest end, so records need not
                // be in time order.
                dwBs = std::min(dwBs, rec.dwStart);
                dwBe = std::max<uint32_t>(dwBe, rec.dwStart + rec.wDuration);
                m_vecStored[k].push_back(std::move(vecSt));
            }
            StoreLe32(&e[12], pb->vecRecords.empty() ? 0 : dwBs);
            StoreLe32(&e[16], dwBe);
            StoreLe32(&e[20], uint32_t(Up(vecData.size(), 4096)));
        }
        std::vector<uint8_t> out(BLKIDX_LEN, 0);
        // The entry is built in the newer form and converted for version 1. Sealing waits until
        // after this, since it must cover the final bytes.
        if (byVersion == 1) {
            e[BLKIDX_OFF_EXTRA_FLAG] = 0;
            layout_blkidx_convert(1, e.data(), out.data(), 3, 1);
            out[0] = 1;
        } else {
            out = e;
        }
        rpd_crc16_seal(out.data(), dwEntryLen);
        vecIdx.resize(Up(vecIdx.size(), 4096), 0);
        vecData.resize(Up(vecData.size(), 4096), 0);
        if (bFileIO) {
            pMIdx->At(uint64_t(k) * dwSlot, out.data(), dwEntryLen);
            pSIdx->At(uint64_t(k) * dwSlot, out.data(), dwEntryLen);
            CFile bk(strPath + "/bk" + std::to_string(k));
            bk.At(0, vecIdx.data(), vecIdx.size());
            // The frame index has to fit in dwFrmIdxSize, because the data written here would
            // overwrite anything beyond it.
            bk.At(tDes.dwFrmIdxSize, vecData.data(), vecData.size());
        } else {
            pRaw->At(tDes.qwMBlkIdxPos + uint64_t(k) * dwSlot, out.data(), dwEntryLen);
            pRaw->At(tDes.qwSBlkIdxPos + uint64_t(k) * dwSlot, out.data(), dwEntryLen);
            uint64_t qwBlk = tDes.qwDataPos + uint64_t(k) * tDes.dwBlkSize;
            pRaw->At(qwBlk, vecIdx.data(), vecIdx.size());
            pRaw->At(qwBlk + tDes.dwFrmIdxSize, vecData.data(), vecData.size());
        }
    }
}
