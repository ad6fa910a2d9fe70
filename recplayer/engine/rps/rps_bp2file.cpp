// Backup conversion of stored records into record files.
#include "rps_bp2file_internal.h"
#include "base/byte_order.h"
#include "rps_print.h"
#include "platform/osapi/osapi.h"
#include "media/transport/payload_types.h"

#include <algorithm>
#include <atomic>

#include <cstdio>
#include <cstring>
#include <ctime>

// Appends the media bytes of one RTP packet to out, after taking off header, extension and padding
// and undoing the packing of its payload type. Fragments of one NAL unit are joined simply by
// calling this for each packet in stored order with the same out. An empty packet is accepted and
// adds nothing. Packets of 1 to 12 bytes, which cannot hold any payload after the fixed header,
// and those above 1464 bytes are refused.
uint16_t RPRtp2Stream(const uint8_t* p, uint32_t n, uint8_t byPt, std::vector<uint8_t>& out, size_t nCap) {
    if (n == 0) {
        RPS_PRINT(RPS_LVL_WARN, "[RPRtp2Stream]rtp size err size:0.\n");
        return RPD_OK;
    }
    if (n < 13 || n > 1464) {
        RPS_PRINT(RPS_LVL_ERR, "[RPRtp2Stream]rtp size err size:%u.\n", n);
        return RPS_ERR_RTP;
    }
    // The whole packet size is compared with the room left, which covers every case below: at
    // least 12 header bytes fall away, while at most a 4-byte start code and a 2-byte unit header
    // are added.
    if (nCap < out.size() || nCap - out.size() < n) {
        RPS_PRINT(RPS_LVL_ERR, "pre malloc frame space is too small. dwBufSize %d dwStreamSize %d\n", int(nCap),
                  int(out.size()));
        return RPS_ERR_RTP;
    }
    // dwOff and dwEnd enclose the payload. The two header checks below keep dwOff smaller than
    // dwEnd, so at least one payload byte exists and d[0] can be read later without a further
    // test.
    uint32_t dwEnd = n, dwOff = 12;
    // With the padding bit set, the last byte tells how many bytes at the end are padding, itself
    // included. A 100-byte packet ending in 4 gives dwEnd 96. A count that would leave nothing
    // beyond the 12-byte header is an error.
    if (p[0] & 0x20) {
        if (p[n - 1] >= n) {
            RPS_PRINT(RPS_LVL_ERR, "[RPRtp2Stream]rtp size err 1.\n");
            return RPS_ERR_RTP;
        }
        if (n - p[n - 1] <= 12) {
            RPS_PRINT(RPS_LVL_ERR, "[RPRtp2Stream]rtp size err 2.\n");
            return RPS_ERR_RTP;
        }
        dwEnd = n - p[n - 1];
    }
    // With the extension bit set, a 4-byte extension header follows, whose second half counts
    // 32-bit words. A count of 2 moves dwOff from 12 to 12 + 4 + 8 = 24. The size test comes first
    // because bytes 14 and 15 are read here.
    if (p[0] & 0x10) {
        if (n <= 16) {
            RPS_PRINT(RPS_LVL_ERR, "[RPRtp2Stream]rtp size err 3.\n");
            return RPS_ERR_RTP;
        }
        dwOff += 4 + 4u * LoadBe16(p + 14);
        if (dwOff >= dwEnd) {
            RPS_PRINT(RPS_LVL_ERR, "[RPRtp2Stream]rtp size err 4.\n");
            return RPS_ERR_RTP;
        }
    }
    const uint8_t* d = p + dwOff;
    uint32_t m = dwEnd - dwOff;
    static const uint8_t s_abyStart[4] = {0, 0, 0, 1};
    auto append = [&out](const uint8_t* a, size_t k) { out.insert(out.end(), a, a + k); };
    switch (PayloadUnwrap(byPt)) {
        case UNWRAP_DROP: return RPD_OK;
        case UNWRAP_COPY: append(d, m); return RPD_OK;
        case UNWRAP_AAC:
            // The first two bytes are a big-endian bit count. 0x0010 means 16 bits, that is one
            // 2-byte access unit header, so 4 bytes precede the AAC data. With other leading bytes
            // the payload is copied whole.
            if (m >= 4 && d[0] == 0 && d[1] == 0x10)
                append(d + 4, m - 4);
            else
                append(d, m);
            return RPD_OK;
        case UNWRAP_NAL: {
            // Tells a fragment from a whole unit by the type bits of the first byte: type 28 for
            // H.264, and type 49 for H.265, which sits one bit higher and so reads as 0x62. A
            // media type that is neither H.264 nor SVAC is tested as H.265.
            const bool bFu = byPt == MEDIA_TYPE_H264   ? (d[0] & 0x1F) == 28
                             : byPt == MEDIA_TYPE_SVAC ? (d[0] & 0x3C) == 0x38
                                                       : (d[0] & 0x7E) == 0x62;
            // Number of bytes in front of the fragment's data. H.265 has a 2-byte unit header plus
            // the fragment header, the other two have one byte of each, so the fragment header is
            // at d[dwUnit - 1] in all cases.
            const uint32_t dwUnit = byPt == MEDIA_TYPE_H265 ? 3 : 2;
            // A whole unit already has its own header and only needs the start code in front.
            if (!bFu) {
                append(s_abyStart, 4);
                append(d, m);
                return RPD_OK;
            }
            if (m < dwUnit) return RPS_ERR_RTP;
            // The start bit marks the first fragment of a unit. Only that one gets a start code
            // and a rebuilt unit header; later fragments add bare data, which is why a start code
            // in front of them would split the unit.
            bool bStart = (d[dwUnit - 1] & 0x80) != 0;
            if (bStart) {
                append(s_abyStart, 4);
                if (byPt == MEDIA_TYPE_H264) {
                    // The top three bits come from the first byte, the unit type from the fragment
                    // header: 0x7C and 0x85 give 0x60 | 0x05 = 0x65.
                    uint8_t h = uint8_t((d[0] & 0xE0) | (d[1] & 0x1F));
                    append(&h, 1);
                } else if (byPt == MEDIA_TYPE_SVAC) {
                    uint8_t h = uint8_t((d[0] & ~0x3C) | (d[1] & 0x3C));
                    append(&h, 1);
                } else {
                    // The real type is in the low six bits of the third byte and is moved up by
                    // one bit into place. First byte 0x62 and third byte 0x93 give type 0x13 and a
                    // first header byte of 0x26; the second header byte is kept as it is.
                    uint8_t h[2] = {uint8_t((d[0] & 0x81) | ((d[2] & 0x3F) << 1)), d[1]};
                    append(h, 2);
                }
            }
            append(d + dwUnit, m - dwUnit);
            return RPD_OK;
        }
    }
    return RPD_OK;
}

namespace {
// Most frames one call of bp2file_work_proc may read. There is one value for all backups, and it
// is atomic, so it can be set while a backup runs.
std::atomic<uint32_t> g_dwBakFrames{400};
}  // namespace

uint32_t rps_bak_frames() { return g_dwBakFrames; }
// The new limit takes effect with the next call of bp2file_work_proc, which reads it once before
// its loop. It lasts until DoStart puts 400 back for whichever backup starts next.
void rps_bak_frames_set(uint32_t dwFrames) { g_dwBakFrames = dwFrames; }

namespace {

// Stream numbers inside the written file. AddStream registers a stream under the same number that
// File_WriteSample later uses to address it, so both places have to use these names.
enum : uint8_t { STREAM_VIDEO = 1, STREAM_AUDIO = 2 };

// Describes one stream to the open file, with the codec values looked up by payload type. Width
// and height are used for video only; audio callers pass 0. Both an unknown codec and a refusal by
// the file writer come back as RPS_ERR_ADD_STREAM, so the log is the place to tell them apart.
uint16_t AddStream(CBp2File& b, bool bVideo, uint8_t byType, uint16_t w, uint16_t h) {
    const TFileCodec* pRow = PayloadFileCodec(byType, bVideo);
    if (!pRow) {
        RPS_PRINT(RPS_LVL_ERR, "[f_a_s] vid c_s_p fail,wRet:%d\n", RPS_ERR_NO_CODEC);
        return RPS_ERR_ADD_STREAM;
    }
    TStreamProperty s{};
    uint8_t abyExtra[256];
    if (bVideo) {
        s.wStreamType = 1;
        s.byStreamNumber = STREAM_VIDEO;
        s.tVideo.dwEncodedImageWidth = s.tVideo.dwImageWidth = w;
        s.tVideo.dwEncodedImageHeight = s.tVideo.dwImageHeight = h;
        s.tVideo.wFormatDataSize = 40;
        s.tVideo.dwFormatDataSize = 40;
        s.tVideo.wReserved = 1;
        s.tVideo.wBitsPerPixelCount = 24;
        s.tVideo.dwCompressionID = pRow->fourCC;
        // Size in bytes of one uncompressed picture at 24 bits a pixel: 1920 x 1080 gives 6220800.
        s.tVideo.dwImageSize = 24u * w * h / 8;
    } else {
        s.wStreamType = 0;
        s.byStreamNumber = STREAM_AUDIO;
        s.tAudio.wCodecID_FormatTag = pRow->tag;
        s.tAudio.wNumberOfChannels = pRow->channels;
        s.tAudio.dwSamplesPerSecond = pRow->rate;
        s.tAudio.dwAverageNumberOfBytesPerSecond = pRow->bytesPerSecond;
        s.tAudio.wBlockAlignment = pRow->align;
        s.tAudio.wBitsPerSample = pRow->bits;
        // The writer copies the codec bytes while it adds the stream.
        if (pRow->extraLen) std::memcpy(abyExtra, pRow->extra, pRow->extraLen);
        s.tAudio.wCodecSpecificDataSize = pRow->extraLen;
        s.tAudio.pbyCodecSpecificData = pRow->extraLen ? abyExtra : nullptr;
    }
    uint16_t wRet = File_AddStream(&s, b.hFile);
    if (wRet) {
        RPS_PRINT(RPS_LVL_ERR, "[f_a_s] A_S fail,wRet:%d\n", wRet);
        return RPS_ERR_ADD_STREAM;
    }
    return RPD_OK;
}

// Samples between two copies of an MP4 backup's index (some 10 s of 25 frames a second).
constexpr uint32_t kMoovCopySamples = 250;

// Every type other than MP4 and ASF ends up as .m4a. Raw copies do not get here, since DoStart
// returns for them before it opens a file.
const char* Extension(uint16_t wType) {
    return wType == BAK_TYPE_MP4 ? ".mp4" : wType == BAK_TYPE_ASF ? ".asf" : ".m4a";
}

// Opens and begins the next file; `bSwitch` when it follows a full one (its own messages).
uint16_t FileDoStart(CBp2File& b, bool bSwitch = false) {
    if (b.hFile) {
        RPS_PRINT(RPS_LVL_ERR, "[file_rec_write] FileStatus:%d\n", 1);
        return RPS_ERR_FILE_STATE;
    }
    char szName[300];
    // The base name is cut to 245 characters, so that the number and the extension always fit into
    // szName. Base /bak/cam with file number 1 and type MP4 becomes /bak/cam0001.mp4.
    snprintf(szName, sizeof(szName), "%.245s%04u%s", b.tParam.szFileName, b.dwFileNo, Extension(b.tParam.wBakType));
    RPS_PRINT(RPS_LVL_DEBUG, "[file_do_start]fileName:%s\n", szName);
    uint16_t wRet = File_Open(szName, nullptr, &b.hFile);
    if (wRet || !b.hFile) {
        if (bSwitch)
            RPS_PRINT(RPS_LVL_ERR, "[RPS BAK] reopen fails, path:%s, wRet:%d\n", szName, wRet);
        else
            RPS_PRINT(RPS_LVL_ERR, "[file_rec_write]Open false,fname:%s,wRet:%d\n", szName, wRet);
        b.hFile = nullptr;
        return RPS_ERR_FILE_OPEN;
    }
    // An MP4 backup keeps copies of its index beside it while it is written, so that one cut
    // off by a crash can still be played and repaired.
    if (b.tParam.wBakType != BAK_TYPE_ASF) File_SetMoovFreq(b.hFile, kMoovCopySamples);
    // When this fails, hFile stays set and the file stays open. The caller has to close it, as
    // DoStart does through FileClose.
    if ((wRet = File_BeginWriting(b.hFile))) {
        if (bSwitch)
            RPS_PRINT(RPS_LVL_ERR, "[RPS BAK] rebegin fails，wRet:%d\n", wRet);
        else
            RPS_PRINT(RPS_LVL_ERR, "[file_rec_write]BeginWriting false，wRet:%d\n", wRet);
        return RPS_ERR_FILE_BEGIN;
    }
    // From here on the file has its own time line and its own streams. The cleared bAdded flags
    // make the next samples add their streams again, qwStart 0 lets the next frame become time 0,
    // and qwFileBytes 0 tells PsFrameSink to restart its clock.
    b.qwFileBytes = 0;
    b.tVideo = b.tAudio = b.tPsOther = TBakStream{};
    b.qwStart = b.qwLastVideo = b.qwLastAudio = 0;
    b.wLastVideoDur = b.wLastAudioDur = 0;
    b.qwGap = 0;
    return RPD_OK;
}

// Ends and closes the file when a start has failed half way. Errors are only logged, because the
// caller already has a code to return. Without an open file it does nothing.
void FileClose(CBp2File& b) {
    if (!b.hFile) return;
    uint16_t wRet = File_EndWriting(b.hFile);
    if (wRet) RPS_PRINT(RPS_LVL_ERR, "[f_d_s]EWfail, wRet:%d\n", wRet);
    if ((wRet = File_Close(b.hFile))) RPS_PRINT(RPS_LVL_ERR, "[f_d_s] close, wRet:%d\n", wRet);
    b.hFile = nullptr;
}

// Gives the store's play handle back. 0xFFFFFFFF stands for no handle, so a second call does
// nothing.
void StopHandle(CBp2File& b) {
    if (b.dwRPfd != 0xFFFFFFFF) rpdata2_play_stop(b.tParam.bySrcInstance, b.dwRPfd);
    b.dwRPfd = 0xFFFFFFFF;
}

// Time stamp and duration of a sample against the last time of its stream (ms). A video
// frame earlier than the file's start, after a video frame that was earlier as well, moves
// the start back to the earlier of the two, so that the frames after it get their own steps
// again instead of all sitting at 0.
enum EStampKind { STAMP_VIDEO, STAMP_AUDIO, STAMP_AUDIO_ONLY };

// Reads qwCurTime for the new sample and leaves updating the last time to the caller, which does
// so after the write. With start 10000, no gap, last time 10040 and current time 10080 the result
// is time stamp 80 and duration 40. eKind selects the messages, and video alone can move the start
// or have its duration limited.
void Stamp(CBp2File& b, uint64_t qwLast, uint32_t& dwTs, uint16_t& wDur, EStampKind eKind) {
    const bool bVideo = eKind == STAMP_VIDEO, bOwn = eKind != STAMP_AUDIO_ONLY;
    const uint64_t cur = b.qwCurTime;
    auto sec = [](uint64_t t) { return uint32_t(t / 1000); };
    auto milli = [](uint64_t t) { return uint32_t(t % 1000); };
    if (cur >= b.qwStart) {
        const uint64_t ts = cur - b.qwStart;
        if (ts < b.qwGap && bOwn)
            RPS_PRINT(RPS_LVL_WARN,
                      bVideo ? "dwTimeStamp %u < dwGapWidth %u\n" : "aud dwTimeStamp %u < dwGapWidth %u\n",
                      uint32_t(ts), uint32_t(b.qwGap));
        // Takes the pauses between records off the time stamp. At 200000 ms after the start with
        // 120000 ms of gaps, the sample is placed at 80000. A time smaller than the gap total is
        // used unreduced, since the unsigned subtraction would wrap.
        dwTs = uint32_t(ts >= b.qwGap ? ts - b.qwGap : ts);
    } else {
        // A sample from before the file's start is given the place of the last one: start 10000,
        // last 10400 and no gap give 400 whatever the current time is. If the last one was before
        // the start too, it gets 0.
        const uint64_t base = qwLast >= b.qwStart ? qwLast - b.qwStart : 0;
        dwTs = uint32_t(qwLast >= b.qwStart && base >= b.qwGap ? base - b.qwGap : 0);
        if (bOwn)
            RPS_PRINT(RPS_LVL_WARN,
                      bVideo ? "[f_r_w]vid %u.%u<%u.%u last:%u.%u, GapWidth:%u, ts:%u\n"
                             : "[f_r_w]aud %u.%u<%u.%u last:%u.%u,GapWidth:%u, ts:%u\n",
                      sec(cur), milli(cur), sec(b.qwStart), milli(b.qwStart), sec(qwLast), milli(qwLast),
                      uint32_t(b.qwGap), dwTs);
        // Example with start 10000: a frame at 9000 leaves the start alone but becomes the last
        // time. The next frame at 9040 then finds 9000 below the start and moves the start to
        // 9000, so a frame at 9080 gets time stamp 80.
        if (bVideo && qwLast < b.qwStart) b.qwStart = std::min(cur, qwLast);
    }
    if (cur < qwLast)
        RPS_PRINT(RPS_LVL_WARN,
                  bVideo ? "[f_r_w]2vid %llu < vl:%llu.\n"
                  : bOwn ? "[f_r_w]aud %llu<alf %llu.\n"
                         : "[f_a_r_w]aud%llu<%llu.",
                  static_cast<unsigned long long>(cur), static_cast<unsigned long long>(qwLast));
    // Going back in time gives duration 0 instead of an unsigned wrap. A video step above one
    // second is recorded as 40 ms; the time stamp is not touched by this and still shows the full
    // pause.
    uint64_t d = cur >= qwLast ? cur - qwLast : 0;
    if (bVideo && d > 1000) d = 40;
    wDur = uint16_t(d);
}

// The time between two records leaves the file's time line. The first frame of the next
// record keeps the step of the frame before it, so that no two samples share a time stamp.
void AddGap(CBp2File& b, uint64_t qwLast, uint16_t wLastStep) {
    if (!qwLast || b.qwCurTime <= qwLast) return;
    uint64_t qwStep = wLastStep ? wLastStep : 40;
    uint64_t d = b.qwCurTime - qwLast;
    b.qwGap += d > qwStep ? d - qwStep : 0;
}

// Walks the stored packets of one part: a 4-byte length, then the RTP packet.
template <typename F>
uint16_t ForEachPacket(const uint8_t* p, uint32_t dwLen, uint8_t byVer, uint16_t wSlot, uint16_t wPkts, F&& fn) {
    // Version 0 stores packets in slots of equal size, other versions store them back to back.
    // With a slot of 1500 the packets begin at 0, 1500 and 3000; packed, a 200-byte packet is
    // followed by the next one at 204. The walk ends quietly at a zero length or when no further
    // length field fits, but a length that runs past the part is an error. A non-zero code from fn
    // stops the walk and is returned.
    uint32_t pos = 0;
    for (uint16_t i = 0; i < wPkts && pos + 4 <= dwLen; ++i) {
        uint32_t n = 0;
        memcpy(&n, p + pos, 4);
        if (n == 0) break;
        if (pos + 4 + uint64_t(n) > dwLen) return RPS_ERR_RTP;
        if (uint16_t wRet = fn(p + pos + 4, n)) return wRet;
        pos += byVer == 0 ? wSlot : 4 + n;
        // A slot size of 0 would leave pos where it is and hand out the same packet again, so the
        // walk ends after one.
        if (byVer == 0 && wSlot == 0) break;
    }
    return RPD_OK;
}

// The audio packets of a frame; `bOnly` for the audio-only writer.
uint16_t WriteAudio(CBp2File& b, const TRpdFrameInfo& f, bool bOnly) {
    return ForEachPacket(
        f.m_pbyAudioBuf1, f.dwAudioLen1, f.byHdrVersion, f.wAudioSlot, f.wAudioPkts,
        [&](const uint8_t* rtp, uint32_t n) -> uint16_t {
            // The top bit of the second RTP byte is the marker, not part of the payload type.
            uint8_t byPt = rtp[1] & 0x7F;
            b.vecStream.clear();
            if (uint16_t wRet = RPRtp2Stream(rtp, n, byPt, b.vecStream)) {
                RPS_PRINT(RPS_LVL_ERR, bOnly ? "[f_a_r_w]Rtp2Stream,wRet:%d\n" : "[f_r_w]aud Rtp2S err, wRet:%d\n",
                          wRet);
                return wRet;
            }
            if (!b.tAudio.bAdded) {
                if (uint16_t wRet = AddStream(b, false, byPt, 0, 0)) return wRet;
                b.tAudio.bAdded = true;
                b.tAudio.byType = byPt;
                // Audio opens the time line only if no video has done so. The last times are set
                // along with the start, so the first sample gets duration 0 and not its whole
                // clock time.
                if (b.qwStart == 0) b.qwStart = b.qwLastVideo = b.qwLastAudio = b.qwCurTime;
            } else if (b.tParam.pfExcpCB && b.tAudio.byType != byPt) {
                RPS_PRINT(RPS_LVL_ERR, "[f_r_w]bak audio type changed:ori:%d, new:%d\n", b.tAudio.byType, byPt);
                return RPS_ERR_AUDIO_CHANGED;
            }
            // First audio in a file whose start was set by video: it is measured against itself
            // and gets duration 0.
            if (b.qwLastAudio == 0) b.qwLastAudio = b.qwCurTime;
            uint32_t ts;
            uint16_t dur;
            Stamp(b, b.qwLastAudio, ts, dur, bOnly ? STAMP_AUDIO_ONLY : STAMP_AUDIO);
            uint32_t dwLen = 0;
            if (rps_switch_word() & 0x1000000)
                OsApi_Printf(1, 0, "aud m_dwSreamSize:%d,ts:%u, bKey:%d\n", int(b.vecStream.size()), ts, 0);
            uint16_t wRet = File_WriteSample(STREAM_AUDIO, b.vecStream.data(), uint32_t(b.vecStream.size()), false, ts,
                                             dur, &dwLen, b.hFile);
            if (wRet) {
                if (bOnly)
                    RPS_PRINT(RPS_LVL_ERR, "[f_a_r_w]Aud W_Sample err.\n");
                else
                    RPS_PRINT(RPS_LVL_ERR, "[f_r_w]Aud fileWriteSample err. wRet: %u\n", wRet);
                // Code 21 is passed on unchanged because bp2file_work_proc reports it with a
                // reason of its own; other write errors are merged into one code.
                return wRet == 21 ? uint16_t(21) : uint16_t(RPS_ERR_FILE_WRITE);
            }
            b.qwFileBytes += b.vecStream.size();
            // Several packets of one frame share its time, and those after the first get duration
            // 0. Only a real step is remembered, because AddGap needs it at the next change of
            // record.
            if (b.qwLastAudio != b.qwCurTime) b.wLastAudioDur = dur;
            b.qwLastAudio = b.qwCurTime;
            return RPD_OK;
        });
}

// Ends the current file and begins the next one under the next number.
uint16_t SwitchFile(CBp2File& b) {
    uint16_t wRet = File_EndWriting(b.hFile);
    if (wRet) RPS_PRINT(RPS_LVL_ERR, "[RPS BAK] switch file end fail, wRet:%u\n", wRet);
    if ((wRet = File_Close(b.hFile))) RPS_PRINT(RPS_LVL_ERR, "[RPS BAK] close, wRet:%u\n", wRet);
    b.hFile = nullptr;
    // File names have room for four digits, so 9999 is the last number. DoStart begins at 1.
    if (++b.dwFileNo > 9999) {
        RPS_PRINT(RPS_LVL_ERR, "[RPS BAK] bakup file name index are too large\n");
        return RPS_ERR_FILE_NUMBER;
    }
    return FileDoStart(b, true);
}

// ---- stored program streams ----
bool PsVideoType(uint8_t byType) { return PayloadTypeHas(byType, PT_PS_NEEDS_SIZE); }

// One frame the program-stream reader split off: written with its own time line, each
// sample's step measured from the previous video frame's time stamp (90 kHz).
void PsFrameSink(TTspsFrame* ptFrame, void* pvContext) {
    CBp2File* pb = static_cast<CBp2File*>(pvContext);
    if (!pb) {
        RPS_PRINT(RPS_LVL_ERR, "framecbtsps: Baker is nil\n");
        return;
    }
    CBp2File& b = *pb;
    const TTspsFrame& f = *ptFrame;
    if (!b.hFile) {
        RPS_PRINT(RPS_LVL_ERR, "framecbtsps: Baker's status is %i\n", int(b.dwState.load()));
        return;
    }
    if (b.dwPsExcp) return;
    const bool bVideo = PsVideoType(f.m_byMediaType);
    // Without a picture size the stream cannot be described, so video is dropped until the reader
    // reports one.
    if (bVideo && (!f.m_wVideoWidth || !f.m_wVideoHeight)) {
        RPS_PRINT(RPS_LVL_WARN, "framecbtsps: no pps/sps\n");
        return;
    }
    // No bytes written yet means the file is new, either the first one or one begun by SwitchFile.
    // Its clock starts again at 0 from this frame's time stamp.
    if (b.qwFileBytes == 0) {
        RPS_PRINT(RPS_LVL_DEBUG, "framecbtsps: frist frame of file %i, TS: %u\n", int(b.dwFileNo), f.m_dwTimeStamp);
        b.dwPsPrevTs = f.m_dwTimeStamp;
        b.qwPsAccum = 0;
    }
    // Turns 90 kHz ticks into milliseconds: 3600 ticks are 40 ms. The difference is taken unsigned
    // and then read as signed, so a wrap of the 32-bit counter does no harm: from 0xFFFFFFF0 to
    // 0x00000E00 is still 3600 ticks.
    int32_t nStep = int32_t(f.m_dwTimeStamp - b.dwPsPrevTs) / 90;
    // The clock jumped back. The new time stamp becomes the reference and the frame gets step 0,
    // so the file's time line never runs backwards.
    if (nStep < 0) {
        RPS_PRINT(RPS_LVL_WARN, "duration is too big\n");
        b.dwPsPrevTs = f.m_dwTimeStamp;
        nStep = 0;
    }
    if (bVideo) {
        b.dwPsPrevFrame = f.m_dwFrameID;
        b.dwPsPrevTs = f.m_dwTimeStamp;
    }
    const uint64_t qwTs = b.qwPsAccum + uint64_t(nStep);
    b.qwPsAccum = qwTs;
    TBakStream* pEntry = nullptr;
    if (f.m_byStreamID == 0)
        pEntry = bVideo ? &b.tVideo : &b.tAudio;
    else if (f.m_byStreamID == 1)
        pEntry = &b.tPsOther;
    if (!pEntry) {
        RPS_PRINT(RPS_LVL_WARN, "framecbtsps: SID: %i mab be wrong\n", f.m_byStreamID);
        return;
    }
    if (!pEntry->bAdded) {
        if (uint16_t wRet = AddStream(b, bVideo, f.m_byMediaType, f.m_wVideoWidth, f.m_wVideoHeight)) {
            RPS_PRINT(RPS_LVL_ERR, "framecbtsps: add stream err: %i\n", wRet);
            // Values kept in dwPsExcp: 1 picture size changed, 2 video type changed, 3 audio type
            // changed, 4 stream not added, 5 write error 21, 6 another write error. PsException
            // translates them.
            b.dwPsExcp = 4;
            return;
        }
        *pEntry = {true, f.m_byMediaType, f.m_wVideoWidth, f.m_wVideoHeight};
        if (b.qwStart == 0) b.qwStart = b.qwLastVideo = b.qwLastAudio = b.qwCurTime;
    } else if (bVideo && b.tParam.pfExcpCB &&
               (pEntry->wWidth != f.m_wVideoWidth || pEntry->wHeight != f.m_wVideoHeight)) {
        RPS_PRINT(RPS_LVL_ERR, "framecbtsps: height or width have changed from %d,%d to %d,%d, frmid: %u\n",
                  pEntry->wHeight, pEntry->wWidth, f.m_wVideoHeight, f.m_wVideoWidth, f.m_dwFrameID);
        b.dwPsExcp = 1;
        return;
    } else if (pEntry->byType != f.m_byMediaType) {
        RPS_PRINT(
            RPS_LVL_ERR,
            bVideo ? "framecbtsps: mediatype changed %i --> %i\n" : "framecbtsps: audio type changed frm %i to %i\n",
            pEntry->byType, f.m_byMediaType);
        b.dwPsExcp = bVideo ? 2 : 3;
        return;
    }
    if (pEntry == &b.tPsOther) return;  // added, never written
    uint32_t dwLen = 0;
    const uint16_t wRet = File_WriteSample(bVideo ? STREAM_VIDEO : STREAM_AUDIO, f.m_pData, f.m_dwDataSize,
                                           bVideo && f.m_bKeyFrame, uint32_t(qwTs), uint16_t(nStep), &dwLen, b.hFile);
    // Code 22 is not treated as a failure. The frame is left out of the byte count and the backup
    // goes on.
    if (wRet && wRet != 22) {
        RPS_PRINT(RPS_LVL_ERR, "framecbtsps: WrtieSample fail with %u\n", wRet);
        b.dwPsExcp = wRet == 21 ? 5 : 6;
        return;
    }
    if (!wRet) b.qwFileBytes += f.m_dwDataSize;
}

// Feeds the program stream of a frame (its video packets, unwrapped) to the reader.
uint16_t WriteProgramStream(CBp2File& b, const TRpdFrameInfo& f) {
    // The reader is opened with the first program stream data and then kept across frames and file
    // switches until DoStop. It holds the address of b as its context, so b must not move or go
    // away while the reader is open.
    if (!b.hTsps && !(b.hTsps = TspsReadOpen(TSPS_STREAM_PS, PsFrameSink, &b, 0x200000))) {
        RPS_PRINT(RPS_LVL_ERR, "bp2file: TspsReadOpen error!\n");
        b.vecStream.clear();
        return RPS_ERR_PS_OPEN;
    }
    const uint16_t wRet = TspsReadInputStream(b.hTsps, b.vecStream.data(), uint32_t(b.vecStream.size()));
    b.vecStream.clear();
    if (wRet) {
        RPS_PRINT(RPS_LVL_ERR, "bp2file: TspsReadInputStream error(%d)!\n", wRet);
        return RPS_ERR_PS_INPUT;
    }
    if (f.wAudioPkts) RPS_PRINT(RPS_LVL_DEBUG, "ps stream, but audio pack is not zero\n");
    return RPD_OK;
}

// The exception a program stream's frames left, as the result of the frame's write.
uint16_t PsException(CBp2File& b) {
    if (!b.dwPsExcp) return RPD_OK;
    RPS_PRINT(RPS_LVL_ERR, "hBakr except: %i\n", int(b.dwPsExcp));
    switch (b.dwPsExcp) {
        case 1: return RPS_ERR_SIZE_CHANGED;
        case 2: return RPS_ERR_VIDEO_CHANGED;
        case 3: return RPS_ERR_AUDIO_CHANGED;
        case 5: return 21;
        case 6: return RPS_ERR_FILE_WRITE;
        default: return RPS_ERR_PS_OTHER;
    }
}

// Writes one frame to an MP4 or ASF file: first the gap and a possible change of file, then the
// video, then the audio. The order matters, because the gap and the file start must be settled
// before any sample is stamped.
uint16_t WriteFile(CBp2File& b, const TRpdFrameInfo& f) {
    if (!b.hFile) return RPS_ERR_FILE_STATE;
    if (b.bGapPending) {
        AddGap(b, b.qwLastVideo, b.wLastVideoDur);
        b.bGapPending = false;
    }
    // A new file is begun after about 1.5 GiB, and only at a key frame, so that it can be decoded
    // from its first picture. The frame must have a new time, so frames of equal time stay
    // together, and more than 60 seconds must remain before the end time, which avoids a very
    // short last file.
    if (b.qwFileBytes > 0x5FFFFFFF && f.byKey == 1 && b.qwCurTime != b.qwLastVideo &&
        uint64_t(f.m_dwTimeSecond) + 60 < b.tParam.dwEndTime) {
        if (uint16_t wRet = SwitchFile(b)) {
            RPS_PRINT(RPS_LVL_ERR, "[RPS BAK] switchfile failed\n");
            return wRet;
        }
    }
    // Video of a frame that carries the second index flag stays in the buffer and goes out
    // with the next frame's video.
    uint16_t wRet =
        ForEachPacket(f.m_pbyVideoBuf1, f.dwVideoLen1, f.byHdrVersion, f.wVideoSlot, f.wVideoPkts,
                      [&](const uint8_t* rtp, uint32_t n) { return RPRtp2Stream(rtp, n, f.byMediaType, b.vecStream); });
    if (wRet) {
        RPS_PRINT(RPS_LVL_ERR, "[f_r_w]RPRtp2Stream, wRet:%d\n", wRet);
        b.vecStream.clear();
        return wRet;
    }
    // WriteAudio would empty vecStream and lose the video kept for the next frame, so the function
    // returns before reaching it.
    if (f.dwIdxFlag2) return RPD_OK;
    if (f.byMediaType == 96) return WriteProgramStream(b, f);
    if (!b.vecStream.empty()) {
        if (!b.tVideo.bAdded) {
            if ((wRet = AddStream(b, true, f.byMediaType, f.wWidth, f.wHeight))) return wRet;
            b.tVideo = {true, f.byMediaType, f.wWidth, f.wHeight};
            // The first video frame becomes time 0 of the file. If audio came first, the start is
            // already set and video is placed relative to it.
            if (b.qwStart == 0) b.qwStart = b.qwLastVideo = b.qwCurTime;
        } else if (b.tParam.pfExcpCB && f.wVideoPkts &&
                   (b.tVideo.wWidth != f.wWidth || b.tVideo.wHeight != f.wHeight)) {
            RPS_PRINT(RPS_LVL_ERR, "[f_r_w]bak h or w changed:ori(%d,%d), new(%d,%d)\n", b.tVideo.wWidth,
                      b.tVideo.wHeight, f.wWidth, f.wHeight);
            return RPS_ERR_SIZE_CHANGED;
        } else if (b.tVideo.byType != f.byMediaType) {
            RPS_PRINT(RPS_LVL_ERR, "file write: mediatype changed %i --> %i\n", b.tVideo.byType, f.byMediaType);
            return RPS_ERR_VIDEO_CHANGED;
        }
        uint32_t ts;
        uint16_t dur;
        Stamp(b, b.qwLastVideo, ts, dur, STAMP_VIDEO);
        uint32_t dwLen = 0;
        if (rps_switch_word() & 0x1000000)
            OsApi_Printf(1, 0, "vid m_dwSreamSize:%d,ts:%u, bKey:%d\n", int(b.vecStream.size()), ts, int(f.byKey == 1));
        wRet = File_WriteSample(STREAM_VIDEO, b.vecStream.data(), uint32_t(b.vecStream.size()), f.byKey == 1, ts, dur,
                                &dwLen, b.hFile);
        // The size is needed for the byte count below, after the buffer has been emptied for the
        // audio.
        size_t nSize = b.vecStream.size();
        b.vecStream.clear();
        // As with program streams, code 22 does not stop the backup.
        if (wRet && wRet != 22) {
            RPS_PRINT(RPS_LVL_ERR, "[f_r_w]vid f_W_S err:%hu\n", wRet);
            return wRet == 21 ? uint16_t(21) : uint16_t(RPS_ERR_FILE_WRITE);
        }
        b.qwFileBytes += nSize;
        // A duration of 0, as with two frames of equal time, does not replace the last real step
        // that AddGap will use.
        if (dur) b.wLastVideoDur = dur;
        b.qwLastVideo = b.qwCurTime;
    }
    return WriteAudio(b, f, false);
}

// Finds the first record of the time span, opens it, moves to the start time and prepares the
// destination. BAK_START is set as the last step, so bp2file_work_proc leaves a backup alone until
// everything is ready. Each failure after the play handle is open gives that handle back.
uint16_t DoStart(CBp2File& b, const TBp2FileParam& t) {
    // The slot must already be marked as used, which bp2file_create does not do, and must not be
    // running.
    if ((b.dwState & BAK_USED) == 0 || (b.dwState & BAK_START)) {
        RPS_PRINT(RPS_LVL_ERR, "[RPS BAK %d] Do start: status error.\n", int(b.dwID));
        return RPS_ERR_BAK_STATE;
    }
    if (t.wBakType > BAK_TYPE_M4A) {
        RPS_PRINT(RPS_LVL_ERR, "[RPS BAK %d] bp2file_do_start: type(%d) error\n", int(b.dwID), t.wBakType);
        return RPS_ERR_BAK_TYPE;
    }
    RPS_PRINT(RPS_LVL_INFO, "[RPS BAK %d] param st:%u, et:%u\n", int(b.dwID), t.dwStartTime, t.dwEndTime);
    b.tParam = t;
    b.m_bExcepOccurred = false;
    b.bGapPending = false;
    b.vecStream.clear();
    TRPDSearchWindow w{0, t.dwChanID, t.dwStartTime, t.dwEndTime};
    uint16_t wRet = rpdata_search_one(t.bySrcInstance, &w, 0, &b.tRecord);
    if (wRet) {
        RPS_PRINT(RPS_LVL_ERR, "[RPS BAK %d] Do start: rpdata2_record_search() fail.\n", int(b.dwID));
        return wRet;
    }
    if ((wRet = rpdata2_play_start(t.bySrcInstance, b.tRecord.dwRpTaskId, &b.dwRPfd, &b.tRecord))) {
        RPS_PRINT(RPS_LVL_ERR, "[RPS BAK %d] Do start: rpdata2_play_start() fail.\n", int(b.dwID));
        return wRet;
    }
    wRet = rpdata2_play_setpos(t.bySrcInstance, b.dwRPfd, t.dwStartTime, 0);
    // A start time before the record's first frame is normal when the span begins in a pause, so
    // that code is accepted.
    if (wRet && wRet != RPD_ERR_BEFORE_START) {
        StopHandle(b);
        RPS_PRINT(RPS_LVL_ERR, "[RPS BAK %d] Do start: set position %u fail.\n", int(b.dwID), t.dwStartTime);
        return wRet;
    }
    RPS_PRINT(RPS_LVL_DEBUG, "bp2file setpos at: %u\n", t.dwStartTime);
    // Serves as the current position until a frame has been read, so it has a sensible value even
    // if the record ends at once.
    b.qwCurTime = uint64_t(t.dwStartTime) * 1000;
    RPS_PRINT(RPS_LVL_DEBUG, "bp2file setkeypos at: %u\n", t.dwStartTime);
    b.dwFileNo = 1;
    rps_bak_frames_set(400);
    // With 0, the first frame written to a file reports progress immediately. A raw copy waits for
    // one interval instead: start 1000 and interval 10 give the first report at 1010. An interval
    // of 0 counts as 1 second.
    b.dwNextProg = 0;
    if (t.wBakType == BAK_TYPE_RAW) {
        // A raw copy: the frames go unchanged into the destination store's backup writer.
        b.dwNextProg = t.dwStartTime + (t.dwProgGran ? t.dwProgGran : 1);
        if ((wRet = rpdata2_rec_start(t.byDstInstance, 0, uint8_t(t.dwChanID), nullptr))) {
            RPS_PRINT(RPS_LVL_ERR, "[RPS BAK %u] do_start() fail on rpdata2_rec_start(). wRet: %hu\n", b.dwID, wRet);
            StopHandle(b);
            return wRet;
        }
        b.dwState = BAK_USED | BAK_START;
        RPS_PRINT(RPS_LVL_INFO, "[RPS BAK %d] rawdata_do_start success.\n", int(b.dwID));
        return RPD_OK;
    }
    if ((wRet = FileDoStart(b))) {
        StopHandle(b);
        // FileDoStart can fail with the file already open, so it is closed here.
        FileClose(b);
        return wRet;
    }
    b.dwState = BAK_USED | BAK_START;
    RPS_PRINT(RPS_LVL_INFO, "bp2file start ok\n");
    return RPD_OK;
}

// Stopping a backup that is not running succeeds, so the command may be repeated.
uint16_t DoStop(CBp2File& b) {
    if (!(b.dwState & BAK_START)) {
        if (rps_detail_on(0)) RPS_PRINT(RPS_LVL_DEBUG, "[RPS BAK %d] Has been closed.\n", int(b.dwID));
        return RPD_OK;
    }
    if (b.dwRPfd != 0xFFFFFFFF)
        RPS_PRINT(RPS_LVL_DEBUG, "[B%u]b2_d_sp rpd:%hu\n", b.dwID, rpdata2_play_stop(b.tParam.bySrcInstance, b.dwRPfd));
    b.dwRPfd = 0xFFFFFFFF;
    // Drops the started, end and changed flags together, which leaves the slot ready for another
    // start.
    b.dwState = BAK_USED;
    b.dwPsExcp = 0;
    if (b.tParam.wBakType == BAK_TYPE_RAW) {
        uint16_t wRet = rpdata_bak_stop(b.tParam.byDstInstance, 0);
        // Code 1 from the store is accepted here like success.
        if (wRet && wRet != 1) {
            RPS_PRINT(RPS_LVL_ERR, "[RPS BAK %u]fail,rpdata_bak_stop(). wRet: %hu\n", b.dwID, wRet);
            return wRet;
        }
        RPS_PRINT(RPS_LVL_DEBUG, "[RPS BAK %u]rpdata_bak_stop called\n", b.dwID);
        RPS_PRINT(RPS_LVL_DEBUG, "[B%u]b2_d_sp ok\n", b.dwID);
        return RPD_OK;
    }
    if (b.tParam.wBakType > BAK_TYPE_M4A) {
        RPS_PRINT(RPS_LVL_ERR, "[B%d]b2_d_sp type%d\n", int(b.dwID), b.tParam.wBakType);
        return RPD_OK;
    }
    if (b.hTsps) {
        const uint16_t wClose = TspsReadClose(b.hTsps);
        b.hTsps = nullptr;
        if (wClose) return RPS_ERR_PS_CLOSE;
    }
    uint16_t wRet = RPD_OK;
    if (b.hFile) {
        if ((wRet = File_EndWriting(b.hFile))) RPS_PRINT(RPS_LVL_ERR, "[f_d_s]EWfail, wRet:%d\n", wRet);
        if ((wRet = File_Close(b.hFile))) RPS_PRINT(RPS_LVL_ERR, "[f_d_s] close, wRet:%d\n", wRet);
        b.hFile = nullptr;
    }
    RPS_PRINT(RPS_LVL_DEBUG, "[B%u]b2_d_sp ok\n", b.dwID);
    return wRet;
}

// The flag is set before the callback runs and keeps bp2file_work_proc idle until DoStop. The
// progress value 0xFFFFFFFF tells the caller that the span is finished.
void SpanDone(CBp2File& b) {
    b.dwState |= BAK_REACH_END;
    if (b.tParam.pfProgCB) b.tParam.pfProgCB(b.dwID, 0xFFFFFFFF);
}

// Calls the exception callback once per start and hands wRet back, so callers can return it
// directly. The reasons used are 1 for reading, 2 for writing, and 3 for the write codes 9011 and
// 21. The flag also stops further work until DoStart clears it.
uint16_t Excp(CBp2File& b, uint16_t wRet, uint32_t dwReason) {
    if (!b.m_bExcepOccurred && b.tParam.pfExcpCB) b.tParam.pfExcpCB(b.dwID, dwReason);
    b.m_bExcepOccurred = true;
    return wRet;
}

}  // namespace

uint16_t bp2file_create(uint32_t dwID, CBp2File* hBak) {
    if (!hBak) {
        RPS_PRINT(RPS_LVL_ERR, "[bp2file_create]hBak is NULL\n");
        return RPS_ERR_NULL;
    }
    // Only the numbers 0 and 1 are accepted, so there are at most two backups.
    if (dwID > 1) {
        RPS_PRINT(RPS_LVL_ERR, "[bp2file_create] dwID:%d bigerr than MAX_BAK num\n", int(dwID));
        return RPS_ERR_BAK_NUM;
    }
    hBak->dwID = dwID;
    hBak->dwState = 0;
    hBak->m_bExcepOccurred = false;
    hBak->dwRPfd = 0xFFFFFFFF;
    return RPD_OK;
}

// Command 3 starts and command 4 stops. The start argument is the raw bytes of a TBp2FileParam,
// copied into a local because the byte vector promises no type; too few bytes are refused. An
// unknown command is logged and still answered with success.
uint16_t bp2file_cmd_assign(CBp2File& b, uint32_t dwCmd, const std::vector<uint8_t>& a) {
    RPS_PRINT(RPS_LVL_DEBUG, "[backuper_cmd_assign] 1\n");
    RPS_PRINT(RPS_LVL_DEBUG, "[bp2file_cmd_assign]%d\n", int(b.dwID));
    RPS_PRINT(RPS_LVL_DEBUG, "bp2file cmd, new cmd: %u\n", dwCmd);
    uint16_t wAck = RPD_OK;
    if (dwCmd == 3) {
        TBp2FileParam t;
        if (a.size() < sizeof(t)) return RPS_ERR_NULL;
        memcpy(&t, a.data(), sizeof(t));
        wAck = DoStart(b, t);
    } else if (dwCmd == 4) {
        wAck = DoStop(b);
    } else {
        RPS_PRINT(RPS_LVL_WARN, "[B%u]b2f cmd%u err\n", b.dwID, dwCmd);
    }
    RPS_PRINT(RPS_LVL_DEBUG, "bp2file cmd, finished cmd: %u, ack: %u\n", dwCmd, uint32_t(wAck));
    return wAck;
}

// One slice of work, meant to be called again and again. It reads up to rps_bak_frames() frames,
// writes each one and moves from record to record, and it returns early at the end of the span or
// on an error. The position is kept in b, so the next call continues where this one ended.
uint16_t bp2file_work_proc(CBp2File& b) {
    uint32_t s = b.dwState;
    if (!(s & BAK_START) || (s & (BAK_SIZE_CHG | BAK_AUDIO_CHG | BAK_REACH_END | BAK_VIDEO_CHG)) || b.m_bExcepOccurred)
        return RPD_OK;
    const TBp2FileParam& t = b.tParam;
    const uint32_t dwFrames = rps_bak_frames();
    for (uint32_t i = 0; i < dwFrames; ++i) {
        TRpdFrameInfo& f = b.tFrame;
        // The frame is reset for each read, and the buffer pointers and full buffer sizes are
        // entered again, because the read may have left other lengths in it.
        f = TRpdFrameInfo{};
        f.m_pbyVideoBuf1 = b.vecVideo.data();
        f.dwVideoLen1 = uint32_t(b.vecVideo.size());
        f.m_pbyAudioBuf1 = b.vecAudio.data();
        f.dwAudioLen1 = uint32_t(b.vecAudio.size());
        uint16_t wRet = rpdata_read_frame(t.bySrcInstance, b.dwRPfd, &f, 0, 0, 0, nullptr);
        if (wRet == RPD_OK) {
            // The comparison is in whole seconds and includes the end second: with end time 2000 a
            // frame at 2000.900 is still written, one at 2001.000 ends the backup.
            if (f.m_dwTimeSecond > t.dwEndTime) {
                RPS_PRINT(RPS_LVL_INFO, "[BAK FILE %d] Reach end.ct:%u et:%u,B:%d,I:%d,type:%d\n", int(b.dwID),
                          f.m_dwTimeSecond, t.dwEndTime, int(b.dwID), int(i), int(t.wBakType));
                SpanDone(b);
                return RPD_OK;
            }
            b.qwCurTime = uint64_t(f.m_dwTimeSecond) * 1000 + f.m_dwTimeMilliSecond;
            if (t.wBakType == BAK_TYPE_RAW) {
                wRet = rpdata_bak_write(t.byDstInstance, 0, &f);
            } else if (t.wBakType == BAK_TYPE_M4A) {
                // An audio-only file has no video times, so the gap is measured from the last
                // audio sample.
                if (b.bGapPending) {
                    AddGap(b, b.qwLastAudio, b.wLastAudioDur);
                    b.bGapPending = false;
                }
                wRet = b.hFile ? WriteAudio(b, f, true) : uint16_t(RPS_ERR_FILE_STATE);
            } else {
                wRet = WriteFile(b, f);
                // Program stream failures are only noted while the frames are split, so they are
                // collected here, after a write that otherwise succeeded.
                if (!wRet) wRet = PsException(b);
            }
            if (wRet == RPS_ERR_SIZE_CHANGED || wRet == RPS_ERR_AUDIO_CHANGED || wRet == RPS_ERR_VIDEO_CHANGED) {
                RPS_PRINT(RPS_LVL_ERR, wRet == RPS_ERR_SIZE_CHANGED ? "[asf_or_mp4_rec_write] height or width changed\n"
                                       : wRet == RPS_ERR_AUDIO_CHANGED ? "[asf_or_mp4_rec_write] audio type changed\n"
                                                                       : "[asf_or_mp4_rec_write] video type changed\n");
                if (t.pfExcpCB) {
                    // A changed stream is told to the caller as 4 for size, 5 for audio or 6 for
                    // video. The matching state flag then keeps the backup idle until it is
                    // stopped.
                    t.pfExcpCB(b.dwID, wRet == RPS_ERR_SIZE_CHANGED ? 4 : wRet == RPS_ERR_AUDIO_CHANGED ? 5 : 6);
                    b.dwState |= wRet == RPS_ERR_SIZE_CHANGED    ? BAK_SIZE_CHG
                                 : wRet == RPS_ERR_AUDIO_CHANGED ? BAK_AUDIO_CHG
                                                                 : BAK_VIDEO_CHG;
                }
                return wRet;
            }
            if (wRet) {
                RPS_PRINT(RPS_LVL_ERR, "[RPS BAK] Backuper %d write disk fail. wRet: %d\n", int(b.dwID), wRet);
                return Excp(b, wRet, wRet == 9011 || wRet == 21 ? 3 : 2);
            }
            // With an interval of 5, a report at second 1003 sets the next one to 1008. Counting
            // from the frame's own time means that a pause in the recording causes one report, not
            // a burst.
            if (f.m_dwTimeSecond >= b.dwNextProg) {
                if (t.pfProgCB) t.pfProgCB(b.dwID, f.m_dwTimeSecond);
                if ((rps_switch_word() & 0x20000) && rps_switches().dwSelectedBak == b.dwID)
                    OsApi_Printf(1, 0, "[RPS BAK %u] Backup progress: %u.\n", b.dwID, f.m_dwTimeSecond);
                b.dwNextProg = f.m_dwTimeSecond + (t.dwProgGran ? t.dwProgGran : 1);
            }
            continue;
        }
        // A damaged frame is skipped, but it uses up one turn of the loop, so a long bad stretch
        // cannot hold the caller.
        if (wRet == RPD_ERR_FRAME) {
            RPS_PRINT(RPS_LVL_WARN, "[RPS BAK %d] Backup_read() fail. wROC: %d\n", int(b.dwID), wRet);
            continue;
        }
        if (wRet == RPD_ERR_END) {
            RPS_PRINT(RPS_LVL_INFO, "[RPS BAK %d] One record reach end.\n", int(b.dwID));
            // The gap can only be measured once the next record's first frame is known, so it is
            // just noted here.
            b.bGapPending = true;
            const uint32_t dwRecEnd = uint32_t(b.tRecord.dwStartTime + b.tRecord.recordLen);
            uint32_t dwSec = uint32_t(b.qwCurTime / 1000);
            const uint32_t dwMilli = uint32_t(b.qwCurTime % 1000);
            if (dwSec != dwRecEnd) {
                RPS_PRINT(RPS_LVL_WARN, "[bp2file] CurPosSec != Recordlen, Cursec: %u, RecLen: %u, TID: %u\n", dwSec,
                          dwRecEnd, uint32_t(b.tRecord.dwRpTaskId));
                // The search goes on from the record's stated end even if its last frame had
                // another time. For a record from 1000 with length 600 the position becomes 1600
                // and the next search begins at 1601, so the same record is not found again.
                dwSec = dwRecEnd;
            }
            if (dwSec >= t.dwEndTime || dwSec < t.dwStartTime) {
                RPS_PRINT(RPS_LVL_INFO, "[RPS BAK %d] BackupProc: Reach end time. dwCurPosSec: %u param st:%u et: %u\n",
                          int(b.dwID), dwSec, t.dwStartTime, t.dwEndTime);
                SpanDone(b);
                return RPD_OK;
            }
            RPS_PRINT(RPS_LVL_DEBUG, "[RPS PLY %d] dwChanID:%u dwStartTime:%u dwEndTime:%u\n", int(b.dwID), t.dwChanID,
                      dwSec + 1, t.dwEndTime);
            TRPDSearchWindow w{0, t.dwChanID, dwSec + 1, t.dwEndTime};
            TRPDRecordInfo r{};
            wRet = rpdata_search_one(t.bySrcInstance, &w, 0, &r);
            // No further record in the span is the normal end of a backup, not an error.
            if (wRet == RPD_ERR_NOT_FOUND) {
                RPS_PRINT(RPS_LVL_INFO, "[RPS BAK %d] BackupProc: rpdata2_search() no record. wRet: %u\n", int(b.dwID),
                          uint32_t(wRet));
                SpanDone(b);
                RPS_PRINT(RPS_LVL_INFO, " [bp2file_work_proc]backup end \n");
                return RPD_OK;
            }
            if (wRet) {
                RPS_PRINT(RPS_LVL_ERR, "[RPS BAK %d] BackupProc: rpdata2_search() fail. wRet: %u\n", int(b.dwID),
                          uint32_t(wRet));
                return wRet;
            }
            if (b.dwRPfd != 0xFFFFFFFF) {
                if (uint16_t wStop = rpdata2_play_stop(t.bySrcInstance, b.dwRPfd))
                    RPS_PRINT(RPS_LVL_ERR, "[RPS BAK %d] BackupProc: rpdata2_play_stop() fail. wRet: %u\n", int(b.dwID),
                              uint32_t(wStop));
                b.dwRPfd = 0xFFFFFFFF;
            }
            // Stored before the handle is opened, because rpdata2_play_start is given this same
            // record, and its start and length are needed when it ends.
            b.tRecord = r;
            if ((wRet = rpdata2_play_start(t.bySrcInstance, r.dwRpTaskId, &b.dwRPfd, &b.tRecord))) {
                // The handle counts as stopped; the read failure is what the callback hears.
                RPS_PRINT(RPS_LVL_ERR, "[RPS BAK %d] BackupProc: rpdata2_play_start() fail. wRet: %u\n", int(b.dwID),
                          uint32_t(wRet));
                b.dwRPfd = 0xFFFFFFFF;
                return Excp(b, wRet, 1);
            }
            // A place not found leaves the handle on the record's first frame; reading goes on.
            wRet = rpdata2_play_setpos(t.bySrcInstance, b.dwRPfd, dwSec, dwMilli);
            if (wRet && wRet != RPD_ERR_BEFORE_START)
                RPS_PRINT(RPS_LVL_WARN, "[RPS BAK %d] BackupProc: set position %u-%u fail.\n", int(b.dwID), dwSec,
                          dwMilli);
            continue;
        }
        // Any other read error ends the backup with reason 1.
        RPS_PRINT(RPS_LVL_ERR, "[RPS BAK %d] Backup_read() fail. wROC: %d\n", int(b.dwID), wRet);
        return Excp(b, wRet, 1);
    }
    return RPD_OK;
}

void bp2file_print(const CBp2File& b) {
    const TBp2FileParam& t = b.tParam;
    // Taking the buffer as a reference to an array keeps sizeof at the full 32 bytes. The
    // formatted local time needs 19 characters and the closing zero.
    auto date = [](uint32_t dwTime, char(&sz)[32]) {
        const time_t tt = time_t(dwTime);
        struct tm tm {};
        localtime_r(&tt, &tm);
        strftime(sz, sizeof(sz), "%Y-%m-%d %H:%M:%S", &tm);
    };
    char szStart[32], szEnd[32];
    date(t.dwStartTime, szStart);
    date(t.dwEndTime, szEnd);
    OsApi_Printf(1, 0, "Backuper_E %u: \n", b.dwID);
    OsApi_Printf(1, 0, "    chan:%u src inst:%u dst inst:%u span:%s - %s\n", t.dwChanID, t.bySrcInstance,
                 t.byDstInstance, szStart, szEnd);
    OsApi_Printf(1, 0, "    prog cb:%p gran:%u excp cb:%p record:%u-%u\n", reinterpret_cast<void*>(t.pfProgCB),
                 t.dwProgGran, reinterpret_cast<void*>(t.pfExcpCB), uint32_t(b.tRecord.dwStartTime),
                 uint32_t(b.tRecord.dwStartTime + b.tRecord.recordLen));
    OsApi_Printf(1, 0, "      [excp] %s.\n", b.m_bExcepOccurred ? "occurred" : "not occurred");
    const uint32_t s = b.dwState;
    OsApi_Printf(1, 0, "   %s%s\n", (s & BAK_START) ? " START " : "", (s & BAK_REACH_END) ? " REACH_END " : "");
}
