/*
 * Writes encoded frames from several streams into one MP4 file and can keep repair copies of the
 * moov while it does so. After Open and AddStream, WriteSample finds the track by stream number,
 * makes sure an mdat is open, lets the track convert the frame into m_sample and appends the
 * result. The tracks gather what BuildMoov later turns into a moov, for the side files as well as
 * for the end of the recording. m_fileEnd is where the next byte belongs and m_filePos where the
 * stream stands; file writes must keep both in step. EndWriting has to come before Close, since
 * only ending writes the moov.
 */
#include "media/record/mp4_file_writer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "base/byte_order.h"
#include "media/record/mp4_side_file.h"
#include "media/record/record_debug.h"
#include "media/record/record_print.h"

namespace {

// The least fixed block size, 3 MiB. FixFile relies on it too: an mdat followed by another is at
// least this long, fixed blocks through the clamp in SetMp4MdatSize and the others because they
// close only beyond kMdatRollOver.
constexpr u32 kMinMdatSize = 0x300000;
// One byte short of 1 GiB. An mdat past this length is closed before the next sample, which keeps
// its size within the 32-bit field that FinishMdat fills in.
constexpr u64 kMdatRollOver = 0x3FFFFFFF;
constexpr char kMoovEnding[] = "a=isma-compliance:2,2.0,2\r\n";  // and a zero byte
constexpr u16 kErrNoTrack = 4;
constexpr u16 kErrNoFile = 11;

}  // namespace

// The cut goes by length, not by the dot: "/a/rec.mp4" gives "/a/rec.dat", but "/a/rec.mpeg4"
// gives "/a/rec.m.dat". A path shorter than four characters is kept whole.
std::string Mp4SideFileName(const std::string& path, const char* extension) {
    return (path.size() >= 4 ? path.substr(0, path.size() - 4) : path) + extension;
}

// Releases the files and removes the side files, but writes no moov.
CVxmMp4FileWriter::~CVxmMp4FileWriter() { Close(); }

// The lock is not recursive, so Open works through EndLocked and CloseLocked; calling EndWriting
// or Close here would lock it twice. Closing also drops the old tracks, so streams are added anew
// after each Open.
u16 CVxmMp4FileWriter::Open(const char* path, TZrtFileHead*, u32 creationTime) {
    if (!path) return ASF_ERR_PARAM;
    std::lock_guard<std::mutex> guard(m_lock);
    // A file still open is finished first, so that it keeps its moov.
    if (m_file && !m_ended)
        if (const u16 rc = EndLocked()) OspPrintf(1, 0, "[mp4lib] Open: ending %s gave %d\n", m_path.c_str(), rc);
    CloseLocked();
    struct stat st;
    if (stat(path, &st) == 0) OspPrintf(1, 0, "[mp4lib] %s exists already and is replaced\n", path);
    m_file = fopen(path, "w+b");
    if (!m_file) {
        OspPrintf(1, 0, "[mp4lib] OpenFile  error \n");
        return kErrNoFile;
    }
    m_path = path;
    m_sideNames[0] = Mp4SideFileName(m_path, ".dat");
    m_sideNames[1] = Mp4SideFileName(m_path, ".bak");
    // The side files are opened even when no moov frequency is set, because UpdateIndex can ask
    // for a copy at any time. Mode "w+b" empties a leftover file, so an old copy cannot pass for
    // one of this recording.
    for (int i = 0; i < 2; ++i) {
        m_side[i] = fopen(m_sideNames[i].c_str(), "w+b");
        if (!m_side[i]) {
            OspPrintf(1, 0, "[mp4lib] OpenMoovFile  error \n");
            return kErrNoFile;
        }
    }
    m_creationTime = creationTime;
    m_fileEnd = 0;
    m_filePos = 0;
    // WriteBackup takes the side not used last, so with 0 here the first copy goes to the ".bak"
    // file.
    m_lastSide = 0;
    m_ended = false;
    return 0;
}

// The stream number becomes the track ID and is what WriteSample looks for; when two streams share
// a number, the first one added gets the samples. A video codec without a handler is refused here.
u16 CVxmMp4FileWriter::AddStream(TStreamProperty* stream) {
    std::lock_guard<std::mutex> guard(m_lock);
    if (!stream) {
        OspPrintf(1, 0, "[mp4lib] kengdiena? addstream parammeter is null\n");
        return ASF_ERR_PARAM;
    }
    if (!m_file) return kErrNoFile;
    if (RecordSwitches().layerDebug) OspPrintf(1, 0, "[mp4lib]addstream: StreamType : %d\n", stream->wStreamType);
    if (stream->wStreamType == 0)
        OspPrintf(
            1, 0,
            "[CVxmMp4FileWriter::AddStream] wCodecID_FormatTag : %d, wNumberOfChannels : %d, dwSamplesPerSecond : %d\n",
            stream->tAudio.wCodecID_FormatTag, stream->tAudio.wNumberOfChannels, stream->tAudio.dwSamplesPerSecond);
    std::unique_ptr<IWriteTypeHandler> handler = MakeWriteHandler(*stream);
    if (!handler) {
        OspPrintf(1, 0, "[mp4lib] make TStreamProperty error !\n");
        return ASF_ERR_PARAM;
    }
    m_tracks.push_back(
        std::make_unique<CWriterTrack>(static_cast<u32>(m_tracks.size()), stream->byStreamNumber, std::move(handler)));
    return 0;
}

// Switches to mdat blocks of one fixed size, whose headers hold the final size from the start and
// are never patched. Call it after Open and before the first sample, as an open mdat keeps the
// header it was given. Smaller requests are raised: 1000000 becomes 3145728, and so does 0.
// CloseLocked turns the mode off again.
u16 CVxmMp4FileWriter::SetMp4MdatSize(u32 size) {
    std::lock_guard<std::mutex> guard(m_lock);
    if (!m_file) {
        OspPrintf(1, 0, "[mp4lib] SetMp4MdatSize(), file not opened, m_pMovie is NULL!\n");
        return kErrNoFile;
    }
    m_mdatFixedSize = std::max(size, kMinMdatSize);
    return 0;
}

u16 CVxmMp4FileWriter::SetMp4BufferSize(u32 size) {
    std::lock_guard<std::mutex> guard(m_lock);
    if (!m_file) {
        OspPrintf(1, 0, "[mp4lib] SetMp4MdatSize(), file not opened, m_pMovie is NULL!\n");
        return kErrNoFile;
    }
    // The stream's buffer can be set only before its first write; after that the buffer in
    // use stays for the rest of the file.
    if (m_fileEnd != 0 || m_ftypWritten || m_bufferSize != 0) {
        OspPrintf(1, 0, "[mp4lib]  m_dwBuffersize = %u kept, %u asked after writing began\n", m_bufferSize, size);
        return 0;
    }
    m_bufferSize = size;
    // The stream uses m_buffer directly, so the vector must not be resized or freed before fclose.
    // Size 0 leaves the default buffering, and a later call may still set a buffer.
    if (size) {
        m_buffer.assign(size, 0);
        setvbuf(m_file, m_buffer.data(), _IOFBF, size);
    }
    return 0;
}

// The moov takes m_creationTime when it is built, so the change shows in later side copies and in
// the final moov.
u16 CVxmMp4FileWriter::AddDropFrameTime(u32 value) {
    if (m_file) m_creationTime += value;
    return 0;
}

// The frequency counts written samples of all tracks together, not time: 100 gives a copy after
// the 100th, the 200th and so on. A value of 0 does not switch copies off but leaves the setting
// as it was.
u16 CVxmMp4FileWriter::SetMoovFreq(u32 frequency) {
    std::lock_guard<std::mutex> guard(m_lock);
    if (frequency) {
        m_moovFrequency = frequency;
        m_moovCounter = 0;
    }
    OspPrintf(1, 0, "[mp4lib]-SetMoovFreq() OK, m_dwSetMoovFreq=%d!\n", m_moovFrequency);
    return 0;
}

u16 CVxmMp4FileWriter::SetIndexBufSize(u32 size) {
    Mp4SetIndexBlockBytes(size);
    OspPrintf(1, 0, "[mp4lib]-SetIndexBufSize() OK, IndexBufSize=%d!\n", size);
    return 0;
}

// Writes at m_fileEnd and moves it on only when the whole block was accepted. After a failure
// m_filePos is set to ~0, so the next call seeks back to m_fileEnd and writes over whatever part
// got through.
u16 CVxmMp4FileWriter::Append(const void* data, size_t size) {
    // Appends run through the stream's buffer; a seek (which flushes it) only where needed.
    if (m_filePos != m_fileEnd && fseeko(m_file, static_cast<off_t>(m_fileEnd), SEEK_SET) != 0) return ASF_ERR_SEEK;
    m_filePos = m_fileEnd;
    if (fwrite(data, 1, size, m_file) != size) {
        m_filePos = ~0ull;
        // Writes are buffered, so a full disk may show up only some samples after the one that
        // filled it.
        return errno == ENOSPC ? static_cast<u16>(ASF_ERR_PACKET_WRITE) : kErrNoFile;
    }
    m_fileEnd += size;
    m_filePos = m_fileEnd;
    return 0;
}

// Overwrites four bytes, high byte first, without touching m_fileEnd. Setting m_filePos to the end
// of the patch makes the next Append see the difference and seek back.
u16 CVxmMp4FileWriter::PatchU32(u64 pos, u32 value) {
    const u8 b[4] = {static_cast<u8>(value >> 24), static_cast<u8>(value >> 16), static_cast<u8>(value >> 8),
                     static_cast<u8>(value)};
    m_filePos = pos + 4;
    if (fseeko(m_file, static_cast<off_t>(pos), SEEK_SET) != 0 || fwrite(b, 1, 4, m_file) != 4) {
        m_filePos = ~0ull;
        return kErrNoFile;
    }
    return 0;
}

// Does nothing when no mdat is open, so callers need not check. The size counts the 8 header
// bytes: an mdat from 24 to 1032 gets 1008. Fixed blocks need no patch.
u16 CVxmMp4FileWriter::FinishMdat() {
    if (!m_mdatOpen) return 0;
    m_mdatOpen = false;
    const u64 size = m_fileEnd - m_mdatStart;
    if (size >= 0x100000000ull) {
        OspPrintf(1, 0, "[mp4lib]writeatom close error byte is bigger than -1\n");
        return kErrNoFile;
    }
    return m_mdatFixedSize ? 0 : PatchU32(m_mdatStart, static_cast<u32>(size));
}

// The order matters: a full mdat is closed, a new one opened if needed, and only then is m_fileEnd
// the true offset of the sample. Nothing is appended if the conversion fails.
u16 CVxmMp4FileWriter::WriteSample(u8 streamNumber, const u8* data, u32 size, bool key, u32 timeStamp, u16,
                                   u32* fileLength) {
    std::lock_guard<std::mutex> guard(m_lock);
    if (!data || size == 0) {
        if (data) OspPrintf(1, 0, "[mp4lib]Data size is 0!\n");
        return ASF_ERR_PARAM;
    }
    if (!m_file) return kErrNoFile;
    CWriterTrack* track = nullptr;
    for (auto& t : m_tracks)
        if (t->StreamNumber() == streamNumber) {
            track = t.get();
            break;
        }
    if (!track) {
        OspPrintf(1, 0, "[mp4lib] error streamnumber %d\n", streamNumber);
        return kErrNoTrack;
    }
    // Start codes of 3 bytes become 4-byte lengths, so a stored sample can outgrow its frame
    // by a third at most; fixed-size blocks reckon with that bound.
    const u64 bound = static_cast<u64>(size) * 4 / 3 + 16;
    // The 8 is the mdat header. In a 3145728-byte block a frame of 2359000 bytes passes (3145349 +
    // 8), while one of 2360000 is refused (3146682 + 8), since no empty block could hold it
    // either.
    if (m_mdatFixedSize && bound + 8 > m_mdatFixedSize) {
        OspPrintf(1, 0, "[mp4lib] sample of %u bytes does not fit an mdat block\n", size);
        return ASF_ERR_NO_SPACE;
    }
    if (m_mdatOpen) {
        const u64 length = m_fileEnd - m_mdatStart;
        // A fixed block must have room for the coming sample before it is written; an open-ended
        // one closes only after it has passed the limit, so no sample is ever split.
        const bool full = m_mdatFixedSize ? length + bound >= m_mdatFixedSize : length > kMdatRollOver;
        if (full)
            if (const u16 rc = FinishMdat()) return rc;
    }
    if (!m_mdatOpen) {
        if (!m_ftypWritten) {
            static const u8 ftyp[24] = {0, 0, 0, 24, 'f', 't', 'y', 'p', 'm', 'p', '4', '2',
                                        0, 0, 0, 0,  'm', 'p', '4', '2', 'i', 's', 'o', 'm'};
            if (const u16 rc = Append(ftyp, sizeof ftyp)) return rc;
            m_ftypWritten = true;
            m_containerLength = m_fileEnd;
        } else if (m_mdatFixedSize) {
            // Blocks lie one fixed size apart however full they are: with 3 MiB the first starts
            // at 24 and the second at 3145752. Append sees that m_fileEnd has jumped and seeks
            // over the gap.
            m_containerLength += m_mdatFixedSize;
            m_fileEnd = m_containerLength;  // the unused tail of the block is not written
        }
        // An open-ended mdat starts with the provisional size 8. It stays until FinishMdat, and
        // FixFile takes it as the mark of a recording that was cut off.
        const u32 headerSize = m_mdatFixedSize ? m_mdatFixedSize : 8;
        const u8 header[8] = {static_cast<u8>(headerSize >> 24),
                              static_cast<u8>(headerSize >> 16),
                              static_cast<u8>(headerSize >> 8),
                              static_cast<u8>(headerSize),
                              'm',
                              'd',
                              'a',
                              't'};
        m_mdatStart = m_fileEnd;
        if (const u16 rc = Append(header, sizeof header)) return rc;
        m_mdatOpen = true;
    }
    m_sample.clear();
    // The track is told the offset the sample is about to have, so the Append below must follow
    // with nothing written in between.
    if (const u16 rc = track->WriteSample(key, timeStamp, data, size, m_fileEnd, m_sample)) return rc;
    if (const u16 rc = Append(m_sample.data(), m_sample.size())) return rc;
    if (fileLength) *fileLength = static_cast<u32>(m_fileEnd);

    if (m_moovFrequency == 0) return 0;
    ++m_moovCounter;
    u16 result = 0;
    // The first copy is made right after the first sample of the first video track, so a recording
    // cut off early has one before a full period has passed. Samples of other tracks leave it
    // pending; without a video track it is dropped.
    if (m_firstBackupPending) {
        CWriterTrack* video = nullptr;
        for (auto& t : m_tracks)
            if (t->Handler().IsVideo()) {
                video = t.get();
                break;
            }
        if (!video)
            m_firstBackupPending = false;
        else if (video == track) {
            result = WriteBackup();
            m_firstBackupPending = false;
        }
    }
    if (m_moovCounter == m_moovFrequency) {
        result = WriteBackup();
        m_moovCounter = 0;
    }
    // A non-zero result here comes from the side copy; the sample itself has already been
    // appended.
    return result;
}

// Builds the whole moov from the tracks' present state, so it can run again and again during the
// recording. Each track gets the earliest start of all tracks with samples, which gives them one
// common zero point.
void CVxmMp4FileWriter::BuildMoov(CBoxWriter& w, bool final) {
    s64 movieStart = -1;
    for (auto& t : m_tracks)
        if (t->HasSamples() && (movieStart < 0 || t->Start() < movieStart)) movieStart = t->Start();
    if (movieStart < 0) movieStart = 0;
    u64 duration = 0;
    u32 nextTrack = 1;
    for (auto& t : m_tracks) {
        duration = std::max(duration, t->MovieDuration(movieStart));
        nextTrack = std::max<u32>(nextTrack, t->StreamNumber() + 1u);
    }
    w.Begin("moov");
    // Times are in 1/90000 s, so the 64-bit form begins after 0x7FFFFFFF ticks, about 6.6 hours.
    const bool v1 = duration > 0x7FFFFFFF;
    w.FullBegin("mvhd", v1 ? 1 : 0, 0);
    if (v1) {
        w.U64(m_creationTime);
        w.U64(0);
        w.U32(90000);
        w.U64(duration);
    } else {
        w.U32(m_creationTime);
        w.U32(0);
        w.U32(90000);
        w.U32(static_cast<u32>(duration));
    }
    w.U32(0x00010000);
    w.U16(0x0100);
    w.Zeros(10);
    for (u32 m : {0x00010000u, 0u, 0u, 0u, 0x00010000u, 0u, 0u, 0u, 0x40000000u}) w.U32(m);
    w.Zeros(24);
    // Track IDs are the stream numbers, so the next free ID follows the largest of them.
    w.U32(nextTrack);
    w.End();
    w.FullBegin("iods", 0, 0);
    static const u8 iod[] = {0x10, 0x80, 0x80, 0x80, 0x07, 0x00, 0x4F, 0xFF, 0xFF, 0xFF, 0x15, 0xFF};
    w.Bytes(iod, sizeof iod);
    w.End();
    for (auto& t : m_tracks) t->WriteTrak(w, movieStart, final);
    w.Begin("udta");
    w.Begin("hnti");
    w.Begin("rtp ");
    w.Text("sdp b=AS:37\r\n");
    // This text and the zero byte must stay the last content written: the boxes around them end at
    // the same point, which makes them the final bytes of the moov.
    w.Text(kMoovEnding);
    w.U8(0);
    w.End();
    w.End();
    w.End();
    w.End();
}

// Writing to the two side files in turn leaves the previous copy whole while the other is being
// overwritten, so an interruption costs one copy at most.
u16 CVxmMp4FileWriter::WriteBackup() {
    if (!m_file) {
        OspPrintf(1, 0, "[mp4lib] hi boy! file has not opened\n");
        return ASF_ERR_NO_OBJECT;
    }
    if (!m_side[0] || !m_side[1]) {
        OspPrintf(1, 0, "[mp4lib] create CWriterMoovFile  error \n");
        return ASF_ERR_UNKNOWN;
    }
    // The samples a copy describes must be in the recording before the copy exists.
    fflush(m_file);
    int target = m_lastSide == 0 ? 1 : 0;
    // If the lock on the chosen file is not obtained, the other file takes the copy.
    if (!Mp4TryLockSide(m_side[target], true)) {
        target = 1 - target;
        Mp4TryLockSide(m_side[target], true);
    }
    CBoxWriter w;
    BuildMoov(w, false);
    u16 rc = 0;
    // The copy is written over the old one without truncating, so the file may be longer than the
    // box. The size in the first four bytes tells where the copy ends.
    if (fseeko(m_side[target], 0, SEEK_SET) != 0) {
        OspPrintf(1, 0, "[mp4lib] [UpdateMoov] OpenFile(%s) Error.\n", m_sideNames[0].c_str());
        rc = ASF_ERR_SEEK;
    } else if (fwrite(w.Data().data(), 1, w.Size(), m_side[target]) != w.Size()) {
        rc = kErrNoFile;
    }
    // The flush must come before the unlock, or the next holder of the lock could read half a
    // copy.
    fflush(m_side[target]);
    Mp4UnlockSide(m_side[target]);
    m_lastSide = target;
    return rc;
}

u16 CVxmMp4FileWriter::UpdateIndex() {
    std::lock_guard<std::mutex> guard(m_lock);
    return WriteBackup();  // says itself that no file is open
}

// Closes the last mdat, then appends the final moov; the caller must hold m_lock. The recording
// stays open until CloseLocked, which also deletes the side files.
u16 CVxmMp4FileWriter::EndLocked() {
    if (!m_file) {
        OspPrintf(1, 0, "[mp4lib] hi boy! file has not opened\n");
        return ASF_ERR_NO_OBJECT;
    }
    for (FILE*& f : m_side) {
        if (f) fclose(f);
        f = nullptr;
    }
    if (const u16 rc = FinishMdat()) return rc;
    if (m_mdatFixedSize && m_ftypWritten) {
        // The last fixed block claims its full size too, so the moov must start behind it. With
        // two blocks of 3 MiB that is 24 + 2 * 3145728 = 6291480; any earlier and the moov would
        // lie inside the mdat.
        m_containerLength += m_mdatFixedSize;
        m_fileEnd = m_containerLength;
    }
    CBoxWriter w;
    BuildMoov(w, true);
    const u16 rc = Append(w.Data().data(), w.Size());
    fflush(m_file);
    m_ended = true;
    return rc;
}

u16 CVxmMp4FileWriter::EndWriting() {
    std::lock_guard<std::mutex> guard(m_lock);
    if (!m_file) return ASF_ERR_PARAM;
    return EndLocked();
}

// Can be called repeatedly. Clearing the names keeps a second call from deleting side files
// created later under the same names. Block and buffer size apply to one file and are reset; the
// moov frequency carries over.
void CVxmMp4FileWriter::CloseLocked() {
    if (m_file) fclose(m_file);
    m_file = nullptr;
    for (int i = 0; i < 2; ++i) {
        if (m_side[i]) fclose(m_side[i]);
        m_side[i] = nullptr;
        if (!m_sideNames[i].empty()) remove(m_sideNames[i].c_str());
        m_sideNames[i].clear();
    }
    m_tracks.clear();
    m_ftypWritten = false;
    m_mdatOpen = false;
    m_mdatFixedSize = 0;
    m_bufferSize = 0;
    m_fileEnd = 0;
}

u16 CVxmMp4FileWriter::Close() {
    std::lock_guard<std::mutex> guard(m_lock);
    CloseLocked();
    return 0;
}

// Repairs a file by name through its own handle, without using the writer's tracks or positions.
// It finds the end of the sample data, completes an open mdat size and puts the best side copy of
// the moov there.
u16 CVxmMp4FileWriter::FixFile(const char* fileName, const char* moovName) {
    std::lock_guard<std::mutex> guard(m_lock);
    if (!fileName || !moovName) return ASF_ERR_PARAM;
    OspPrintf(1, 0, "[mp4lib]-FixFile(), pFileName=%s, pMoovName=%s!\n", fileName, moovName);
    FILE* f = fopen(fileName, "r+b");
    if (!f) {
        OspPrintf(1, 0, "[mp4lib]-FixFile(), Open(%s) error!\n", fileName);
        return ASF_ERR_NO_MEMORY;
    }
    struct stat st;
    // A file shorter than its ftyp has no boxes to walk (its remaining length would go below 0).
    if (fstat(fileno(f), &st) != 0 || st.st_size < 24) {
        OspPrintf(1, 0, "[mp4lib]-FixFile(), GetFileSize() Error!\n");
        fclose(f);
        return ASF_ERR_NO_MEMORY;
    }
    if (fseeko(f, 24, SEEK_SET) != 0) {
        OspPrintf(1, 0, "[mp4lib]-FixFile(), SeekToBegin(24) Error!\n");
        fclose(f);
        return ASF_ERR_SEEK;
    }
    const u64 fileSize = static_cast<u64>(st.st_size);
    // Walk the boxes after ftyp to the unfinished mdat.
    u64 remaining = fileSize - 24, pos = 24, size = 0;
    // The walk stops at size 8 (open-ended mdat), at a box reaching past the file end (a fixed
    // block cut off), at a box shorter than any block, or when nothing is left to read. For 3 MiB
    // blocks and a file of 5000000 bytes, the box at 3145752 claims 3145728 with 1854248 left, so
    // the moov goes to 6291480, just where EndLocked would put it.
    for (;;) {
        u8 b[4];
        if (fseeko(f, static_cast<off_t>(pos), SEEK_SET) != 0 || fread(b, 1, 4, f) != 4) {
            size = 0;
            break;
        }
        size = LoadBe32(b);
        if (size == 8 || size > remaining) break;
        remaining -= size;
        if (size < kMinMdatSize) break;
        pos += size;
    }
    u64 writeAt;
    if (size == 8) {
        // An mdat whose size was never filled in reaches to the end of the file.
        if (remaining > 0xFFFFFFFFull) {
            fclose(f);
            return kErrNoFile;
        }
        // For size 8 the walk left remaining as the distance from the box start to the file end,
        // which is the mdat size: with pos 24 and a file of 1000024 bytes it is 1000000, written
        // as 00 0F 42 40.
        const u8 b[4] = {static_cast<u8>(remaining >> 24), static_cast<u8>(remaining >> 16),
                         static_cast<u8>(remaining >> 8), static_cast<u8>(remaining)};
        if (fseeko(f, static_cast<off_t>(pos), SEEK_SET) != 0 || fwrite(b, 1, 4, f) != 4 || fflush(f) != 0) {
            OspPrintf(1, 0, "[mp4lib]-FixFile(), write mdat size failed!\n");
            fclose(f);
            return kErrNoFile;
        }
        writeAt = fileSize;
    } else {
        writeAt = pos + size;
    }
    // Take the larger complete copy of the two side files.
    const std::string names[2] = {moovName, Mp4SideFileName(moovName, ".bak")};
    std::vector<u8> copies[2];
    for (int i = 0; i < 2; ++i) {
        FILE* s = fopen(names[i].c_str(), "rb");
        if (!s) {
            OspPrintf(1, 0, "[mp4lib]-Open(), Open File Error!\n");
            continue;
        }
        u8 b[4];
        if (fread(b, 1, 4, s) == 4) {
            const u32 boxSize = LoadBe32(b);
            struct stat ss;
            // Checking the size against the file length comes before the allocation, so a damaged
            // size cannot ask for more memory than the file is long.
            if (boxSize >= 36 && fstat(fileno(s), &ss) == 0 && boxSize <= static_cast<u64>(ss.st_size)) {
                std::vector<u8> box(boxSize);
                memcpy(box.data(), b, 4);
                if (fread(box.data() + 4, 1, boxSize - 4, s) == boxSize - 4 && Mp4MoovCopyComplete(box.data(), boxSize))
                    copies[i] = std::move(box);
            }
        } else {
            OspPrintf(1, 0, "[mp4lib]-GetFileSize(), Get File Size Error!\n");
        }
        fclose(s);
    }
    // A file that was unreadable or incomplete left its vector empty. Equal sizes favour the first
    // name, and two empty vectors give -1.
    const int chosen = copies[1].size() > copies[0].size() ? 1 : (!copies[0].empty() ? 0 : -1);
    if (chosen < 0) {
        OspPrintf(1, 0, "Open Two File Error.\n");
        fclose(f);
        return kErrNoTrack;
    }
    u16 rc = 0;
    if (fseeko(f, static_cast<off_t>(writeAt), SEEK_SET) != 0)
        rc = ASF_ERR_SEEK;
    else if (fwrite(copies[chosen].data(), 1, copies[chosen].size(), f) != copies[chosen].size()) {
        OspPrintf(1, 0,
                  "[mp4lib]-FixFile(), write index failed! nWriteRet=%d, TotalWriteBytes=%u, NeedWriteBytes=%llu\n", 0,
                  0u, static_cast<unsigned long long>(copies[chosen].size()));
        rc = kErrNoFile;
    }
    // fclose flushes the buffered bytes, so a failed write may be reported only here.
    if (fclose(f) != 0 && rc == 0) rc = kErrNoFile;
    // The side files are deleted only after success; otherwise they remain for another attempt.
    if (rc == 0) {
        remove(names[0].c_str());
        remove(names[1].c_str());
    }
    return rc;
}
