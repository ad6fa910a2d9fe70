// Store instances, disks and partitions, the block records and the record search.
#include "rpd_log.h"
#include "rpd_store_internal.h"
#include "platform/osapi/osapi.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>

namespace {
// Keeps up to two store instances, each with its disks, up to 128 partitions and one in-memory
// record per block, and answers record searches from them. Adding a partition loads its block
// index from the master copy or, failing that, the slave. A search picks blocks from memory,
// references each one, reads its index entry and drops the reference. Such references hold back
// the removal of a partition until the last one goes. g_mtxInst guards the instance table, mtxBlk
// an instance's disks, partitions and block records, and mtxSearch its paged result list;
// mtxSearch is taken before mtxBlk.
std::mutex g_mtxInst;
std::unique_ptr<TRpdInstance> g_apInst[2];
}  // namespace

// Gives null for an id above 1 and for an instance that was not created, so callers need one test.
// The lock covers only the lookup: the plain pointer keeps nothing alive, and rpdata2_exit must
// not run for that id while it is in use.
TRpdInstance* rpi_get(uint8_t byRpId) {
    std::lock_guard<std::mutex> lk(g_mtxInst);
    return byRpId < 2 ? g_apInst[byRpId].get() : nullptr;
}

// ---- partition I/O ----
const CRpdFile* CRpdPartition::File(const std::string& strSuffix, bool bWrite) {
    // The lock spans lookup, open and insert, so two threads asking for the same name cannot both
    // open it. The map keeps the file and the caller only borrows a pointer into it. A failed open
    // is not remembered; the next call tries again.
    std::lock_guard<std::mutex> lk(m_mtxFiles);
    auto& mapFiles = bWrite ? m_mapWFiles : m_mapFiles;
    auto it = mapFiles.find(strSuffix);
    if (it != mapFiles.end()) return &it->second;
    CRpdFile f;
    // Readers open the files for reading only, so backup copies on read-only media work;
    // recorders open them for writing as well.
    if (!f.Open(tInfo.strPath + strSuffix, bWrite)) return nullptr;
    return &mapFiles.emplace(strSuffix, std::move(f)).first->second;
}

// Picks the handle for one transfer. Frame index and frame data of a folder partition go through
// the shared descriptor cache while the block is referenced, since blkmgr_ref_locked stored a pair
// number for it; without a pair, and for the other areas, the partition's own File map serves.
const CRpdFile* CRpdPartition::AreaFile(ERpdArea eArea, uint32_t dwBlk, const std::string& strSuffix, bool bWrite) {
    const bool bBlockFile = eArea == AREA_FRMIDX || eArea == AREA_FRMDATA;
    if (tInfo.bFileIO && bBlockFile && pFdCache && dwBlk < vecBlk.size()) {
        // This function does not take mtxBlk. The acquire load matches the release store in
        // blkmgr_ref_locked, so a thread that sees the pair number also sees the files opened
        // before it was stored.
        const uint8_t byPair = std::atomic_ref<uint8_t>(vecBlk[dwBlk].byFdPair).load(std::memory_order_acquire);
        if (byPair != CBlockFdCache::NONE) return bWrite ? pFdCache->Writer(byPair) : pFdCache->Reader(byPair);
    }
    return File(strSuffix, bWrite);
}

uint16_t CRpdPartition::AreaWrite(ERpdArea eArea, uint32_t dwBlk, uint64_t qwOff, const uint8_t* pbyBuf,
                                  uint32_t dwLen) {
    if (ReadOnly()) return RPD_ERR_PARAM;
    uint16_t wRet = layout_check_io(tInfo, eArea, qwOff, dwLen);
    if (wRet) return wRet;
    std::string strSuffix;
    uint64_t qwPos = 0;
    if ((wRet = layout_get_pos(tInfo, eArea, dwBlk, qwOff, strSuffix, qwPos))) return wRet;
    const CRpdFile* pFile = AreaFile(eArea, dwBlk, strSuffix, true);
    if (!pFile) return RPD_ERR_OPEN;
    bool bOk = false;
    // Timed returns 0 whatever happens, so the outcome leaves through bOk, captured by reference;
    // the returned byte count only feeds the statistics.
    Timed(eArea, true, dwBlk, qwPos, dwLen, [&] {
        bOk = pFile->WriteAt(pbyBuf, dwLen, qwPos);
        return bOk ? dwLen : 0u;
    });
    return bOk ? RPD_OK : RPD_ERR_DATA_WRITE;
}

// Runs one transfer on the calling thread between a Begin and an End of the speed statistics, slot
// 1 for writes and 0 for reads. fnIo does the actual work and returns the bytes moved.
template <class F>
uint16_t CRpdPartition::Timed(ERpdArea eArea, bool bWrite, uint32_t dwBlk, uint64_t qwPos, uint32_t dwLen, F&& fnIo) {
    // Indexed by the area's enum value, so the seven entries must follow the order of ERpdArea; an
    // area added there needs an entry here, or the lookup reads past the table.
    static const uint32_t s_adwMode[] = {1, 2, 3, 4, 8, 16, 5};
    const uint32_t dwMode = s_adwMode[eArea] | (bWrite ? uint32_t(RPD_IO_WRITE) : 0u);
    const bool bTime = (rpd_io_time_flags() & (0x20 | 0x80 | 0x100 | 0x200)) != 0;
    const uint64_t qwStart = bTime ? rpd_now_ms() : 0;
    CRpdSpeedStat& st = atSpeed[bWrite ? 1 : 0];
    st.Begin(rpd_now_ms());
    uint32_t dwMoved = fnIo();
    const uint64_t qwEnd = rpd_now_ms();
    // A short or failed transfer is entered as 0 bytes: moving 4000 of 4096 counts as nothing.
    st.End(dwMoved == dwLen ? dwLen : 0, qwEnd);
    if (bTime) rpd_iostat_transfer(dwMode, wPartId, dwBlk, qwPos, dwLen, qwStart, qwEnd);
    return 0;
}

// A read that returns fewer bytes than asked is completed with zeros, and pdwGot decides whether
// it is an error: with it the caller learns the true length and gets RPD_OK, without it
// RPD_ERR_IO_SHORT. Getting 1000 of 4096 bytes clears the last 3096 in both cases.
uint16_t CRpdPartition::AreaRead(ERpdArea eArea, uint32_t dwBlk, uint64_t qwOff, uint8_t* pbyBuf, uint32_t dwLen,
                                 uint32_t* pdwGot) {
    uint16_t wRet = layout_check_io(tInfo, eArea, qwOff, dwLen);
    if (wRet) return wRet;
    std::string strSuffix;
    uint64_t qwPos = 0;
    if ((wRet = layout_get_pos(tInfo, eArea, dwBlk, qwOff, strSuffix, qwPos))) return wRet;
    const CRpdFile* pFile = AreaFile(eArea, dwBlk, strSuffix, false);
    if (!pFile) return RPD_ERR_OPEN;
    long long n = -1;
    Timed(eArea, false, dwBlk, qwPos, dwLen, [&] {
        n = pFile->ReadAt(pbyBuf, dwLen, qwPos);
        return n < 0 ? 0u : uint32_t(n);
    });
    if (n < 0) return RPD_ERR_DATA_READ;
    if (uint32_t(n) < dwLen) memset(pbyBuf + n, 0, dwLen - size_t(n));
    if (pdwGot)
        *pdwGot = uint32_t(n);
    else if (uint32_t(n) != dwLen)
        return RPD_ERR_IO_SHORT;
    return RPD_OK;
}

// Reads one block's entry, from the slave copy when the master cannot be read or its CRC fails.
// The caller's buffer must hold BLKIDX_LEN bytes whatever the version, since a version 1 entry is
// converted to the current form; it stays untouched when both copies fail.
uint16_t CRpdPartition::BlockIndexRead(uint32_t dwBlk, uint8_t* pbyEntry) {
    const uint32_t dwLen = tInfo.byVersion == 1 ? BLKIDX_LEN_V1 : BLKIDX_LEN;
    // One buffer per thread, so parallel reads do not overwrite each other; its content lasts only
    // until the next call on the same thread.
    alignas(4096) static thread_local uint8_t s_abyRaw[BLKIDX_LEN];
    uint16_t wRet = AreaRead(AREA_BLKIDX_M, dwBlk, 0, s_abyRaw, dwLen);
    // The CRC runs over the whole entry, and an intact one yields 0, so the value itself serves as
    // the error test.
    uint16_t wCrc = wRet ? 0 : rpd_crc16(s_abyRaw, dwLen);
    if (wRet || wCrc) {
        RPD_LOG(RPD_LOG_WARN, "read master blkindex %d fail, wRet:%d or CRC:%d\n", int(dwBlk), wRet, wCrc);
        wRet = AreaRead(AREA_BLKIDX_S, dwBlk, 0, s_abyRaw, dwLen);
        wCrc = wRet ? 0 : rpd_crc16(s_abyRaw, dwLen);
        if (wRet || wCrc) {
            RPD_LOG(RPD_LOG_ERROR, "read slave blkindex %d fail, wRet:%d or CRC:%d\n", int(dwBlk), wRet, wCrc);
            return RPD_ERR_BLKIDX_READ;
        }
    }
    if (dwLen == BLKIDX_LEN_V1) {
        memset(pbyEntry, 0, BLKIDX_LEN);
        return layout_blkidx_convert(0, s_abyRaw, pbyEntry, 1, 3);
    }
    memcpy(pbyEntry, s_abyRaw, BLKIDX_LEN);
    return RPD_OK;
}

// Loads dwNr consecutive entries of one copy, entry i at i * dwLen. A single failed or short read
// fails the whole piece, as AreaRead is given no pdwGot; vec may then be partly filled and must
// not be used.
bool CRpdPartition::BlockIndexPiece(ERpdArea eArea, uint32_t dwFirst, uint32_t dwNr, std::vector<uint8_t>& vec) {
    const uint32_t dwLen = tInfo.byVersion == 1 ? BLKIDX_LEN_V1 : BLKIDX_LEN;
    vec.assign(size_t(dwNr) * dwLen, 0);
    for (uint32_t i = 0; i < dwNr; ++i)
        if (AreaRead(eArea, dwFirst + i, 0, &vec[size_t(i) * dwLen], dwLen) != RPD_OK) return false;
    return true;
}

// ---- start-up ----
uint16_t rpdata2_init(const TRpdataInitParam* p, uint8_t* pbyRpId) {
    rpd_register_commands();
    if (!p) return RPD_ERR_PARAM;
    if (p->dwType > 1) {
        RPD_LOG(RPD_LOG_ERROR, "instance type %d invalid, must be %d or %d\n", int(p->dwType), 0, 1);
        return RPD_ERR_PARAM;
    }
    if (p->dwDiskGrpNum < 1 || p->dwDiskGrpNum > 32) {
        RPD_LOG(RPD_LOG_ERROR, "disk group number %d must between (1, %d)\n", int(p->dwDiskGrpNum), 32);
        return RPD_ERR_PARAM;
    }
    if (p->dwMaxChanNum < 1 || p->dwMaxChanNum > MAX_CHANNEL_NUM) {
        RPD_LOG(RPD_LOG_ERROR, "channel num %d must between (1, %d)\n", int(p->dwMaxChanNum), MAX_CHANNEL_NUM);
        return RPD_ERR_PARAM;
    }
    if (p->dwMaxRecNum < 1 || p->dwMaxRecNum > MAX_RECORDER_NUM) {
        RPD_LOG(RPD_LOG_ERROR, "recorder num %d must between (1, %d)\n", int(p->dwMaxRecNum), MAX_RECORDER_NUM);
        return RPD_ERR_PARAM;
    }
    if (p->dwMaxPlayNum < 1 || p->dwMaxPlayNum > MAX_PLAYER_NUM) {
        RPD_LOG(RPD_LOG_ERROR, "player num %d must between (1, %d)\n", int(p->dwMaxPlayNum), MAX_PLAYER_NUM);
        return RPD_ERR_PARAM;
    }
    if (p->dwRunMode > 2) {
        RPD_LOG(RPD_LOG_ERROR, "ZOZ Run Mode %d must be %d/%d/%d\n", int(p->dwRunMode), 0, 1, 2);
        return RPD_ERR_PARAM;
    }
    if (!p->pfEvent) RPD_LOG(RPD_LOG_INFO, "rpdata callback is null\n");
    {
        // Held from the test for an existing instance until the new one is set up, so two callers
        // cannot both create it and rpi_get never shows a half-built one. The set-up calls below
        // run under it and get the instance by pointer; calling rpi_get from them would lock the
        // same mutex twice.
        std::lock_guard<std::mutex> lk(g_mtxInst);
        RPD_LOG(RPD_LOG_INFO, p->dwType == INSTANCE_REC ? "rpi create 0\n" : "rpi create 1\n");
        if (g_apInst[p->dwType]) {
            RPD_LOG(RPD_LOG_ERROR, "instance %s already been inited\n",
                    p->dwType == INSTANCE_REC ? "INSTANCE_REC" : "INSTANCE_BAK");
            RPD_LOG(RPD_LOG_ERROR, "failed to create rpdata instance, err %d\n", RPD_ERR_EXIST);
            return RPD_ERR_EXIST;
        }
        g_apInst[p->dwType] = std::make_unique<TRpdInstance>();
        g_apInst[p->dwType]->tParam = *p;
        rpd_play_init(g_apInst[p->dwType].get());
        rpd_rec_init(g_apInst[p->dwType].get());
        blkmgr_genid_open(g_apInst[p->dwType].get(), p->szGenFile);
    }
    if (pbyRpId) *pbyRpId = uint8_t(p->dwType);
    RPD_LOG(RPD_LOG_INFO, "rpdata inited\n");
    rpd_read_switch_file("/usr/cfg/xieyi");
    rpd_help_register("rpdata");
    return RPD_OK;
}

const char* rpd_run_mode_name() {
    TRpdInstance* p = rpi_get(0);
    const uint32_t m = p ? p->tParam.dwRunMode : 0;
    return m == 1 ? "Median" : (m == 2 ? "High" : "Base");
}

void rpdpartmode() {
    TRpdInstance* p = rpi_get(0);
    if (!p) return;
    static const char* const s_asz[] = {"UNKNOW_MODE", "FAT32_MODE", "CDROM_MODE",
                                        "COMMON_MODE", "RAID5_MODE", "NTFS_MODE"};
    OsApi_Printf(1, 0, "current opened partition  mode: %s\n", s_asz[p->dwPartMode <= 5 ? p->dwPartMode : 0]);
}

// Destroys the instance under g_mtxInst, so no rpi_get can fetch it halfway. An unknown id, or one
// already removed, does nothing.
void rpdata2_exit(uint8_t byRpId) {
    std::lock_guard<std::mutex> lk(g_mtxInst);
    if (byRpId < 2) g_apInst[byRpId].reset();
}

// The new disk's id is its position in vecDisks: the first gets 0, the 64th gets 63, and a further
// one is refused. A name added twice gets two ids. When no slot is left, *pbyDiskID reads 255,
// which no disk can have.
uint16_t rpdata2_disk_add(uint8_t byRpId, const char* szDisk, uint8_t* pbyDiskID) {
    if (!pbyDiskID) {
        RPD_LOG(RPD_LOG_ERROR, "Assertion [%s] fail\n", "pbyDiskID != NULL");
        return RPD_ERR_PARAM;
    }
    TRpdInstance* pInst = rpi_get(byRpId);
    if (!pInst || !szDisk) {
        RPD_LOG(RPD_LOG_ERROR, "rp instance id %d invalid\n", byRpId);
        return RPD_ERR_PARAM;
    }
    *pbyDiskID = 255;
    RPD_LOG(RPD_LOG_INFO, "disk %s adding...\n", szDisk);
    std::lock_guard<std::mutex> lk(pInst->mtxBlk);
    if (pInst->vecDisks.size() >= 64) {
        RPD_LOG(RPD_LOG_ERROR, "there is no empty disk\n");
        RPD_LOG(RPD_LOG_ERROR, "disk %s add fail %d\n", szDisk, RPD_ERR_NO_DISK_SLOT);
        return RPD_ERR_NO_DISK_SLOT;
    }
    pInst->vecDisks.emplace_back(szDisk);
    *pbyDiskID = uint8_t(pInst->vecDisks.size() - 1);
    RPD_LOG(RPD_LOG_INFO, "disk %s added, id %d\n", szDisk, *pbyDiskID);
    return RPD_OK;
}

// Reads a partition's description without adding it to an instance. A type other than 0 is not an
// error: the call returns RPD_OK and reports 255 through pbyType. Each output pointer may be null.
uint16_t rpdata2_partition_check(const TPartInfoParm* ptParm, uint32_t* pdwId0, uint32_t* pdwId1, uint8_t* pbyType) {
    if (!ptParm) return RPD_ERR_PARAM;
    if (!rpd_alignsize_valid(ptParm->dwAlignSize)) {
        RPD_LOG(RPD_LOG_ERROR, "align size %u error\n", ptParm->dwAlignSize);
        return RPD_ERR_ALIGN;
    }
    RPD_LOG(RPD_LOG_INFO, "partition %s check begin...\n", ptParm->szPath);
    TPartInfo tPart;
    uint16_t wRet = partfmt_pinfo_get(*ptParm, tPart);
    if (wRet) {
        RPD_LOG(RPD_LOG_ERROR, "partion check: err %u\n", wRet);
        return wRet;
    }
    if (pdwId0) *pdwId0 = tPart.dwPartId0;
    if (pdwId1) *pdwId1 = tPart.dwPartId1;
    if (pbyType) {
        *pbyType = 0;
        if (tPart.byPartType != 0) {
            RPD_LOG(RPD_LOG_WARN, "partition type %d invalid\n", tPart.byPartType);
            *pbyType = 255;
        }
    }
    RPD_LOG(RPD_LOG_INFO, "partition %s check end, type %d\n", ptParm->szPath, int(tPart.byPartType));
    return RPD_OK;
}

namespace {
// The files a partition cannot be used without: the device, or the two block-index copies
// of a folder and, from version 2 on, the two copies of its intelligent index.
uint16_t IndexFilesOpen(const TPartInfo& t) {
    std::vector<std::string> vecNames;
    if (!t.bFileIO) {
        vecNames.push_back(t.strPath);
    } else {
        vecNames = {t.strPath + "/mindex", t.strPath + "/sindex"};
        if (t.byVersion >= 2) {
            vecNames.push_back(t.strPath + "/mkeymgidx");
            vecNames.push_back(t.strPath + "/skeymgidx");
        }
    }
    for (const std::string& strName : vecNames) {
        CRpdFile f;
        // With open mode 2 reading is enough; in the other modes a file that cannot be opened for
        // writing fails here, before the partition is added.
        if (!f.Open(strName, t.dwOpenMode != 2)) {
            RPD_LOG(RPD_LOG_ERROR, "open partition file %s fail\n", strName.c_str());
            return RPD_ERR_OPEN;
        }
    }
    return RPD_OK;
}

constexpr uint32_t BLKIDX_MAX_FAILS = 9;     // unreadable pieces before the reading gives up
constexpr uint32_t BLKIDX_PIECE = 2u << 20;  // bytes of one read of a copy (32 entries in version 1)

// Fills a block record from its entry (in the current form); bFromSlave marks an entry the
// slave copy gave after the master could not be read.
void BlkInfoCopy(TBlkInfo& b, const uint8_t* e, bool bFromSlave) {
    b.byType = blkidx_type(e);
    b.byState = blkidx_state(e);
    // Either source is enough: the error bit stored in the entry, or an entry from the slave of an
    // unreadable master piece. The tests below can only add to the flag.
    b.bError = (e[2] & 0x80) != 0 || bFromSlave;
    if (b.byState >= BLK_STATE_INVALID) {
        // An unknown state: the block is only an error block, neither written nor searched.
        RPD_LOG(RPD_LOG_WARN, "block status %d invalid\n", b.byState);
        b.bError = true;
        b.byState = BLK_STATE_NEW;
    }
    b.bLocked = blkidx_locked(e);
    b.byChannel = blkidx_channel(e);
    // Only record blocks, type 0, take a tag, generation and times from the entry; type 1 takes
    // its channel from byte 8 instead.
    if (b.byType == 0) {
        b.byTag = blkidx_tag(e);
        b.dwGeneration = blkidx_generation(e);
        b.dwStartTime = blkidx_start(e);
        b.dwEndTime = blkidx_end(e);
        b.bHasIntel = blkidx_has_intel(e);
    } else if (b.byType == 1) {
        b.byChannel = e[8];
    } else {
        RPD_LOG(RPD_LOG_WARN, "invalid block type %d\n", b.byType);
        b.bError = true;
        b.byState = BLK_STATE_NEW;
    }
}

// Loads every block's entry into its block record, a piece of entries at a time: a bad
// entry of the master is taken from the slave; a master piece that cannot be read is taken
// from the slave with every block flagged. A block neither copy gives is kept with its
// error flag; more than nine unreadable pieces end the reading with 9052.
uint16_t BlkInfoGet(CRpdPartition& part, uint16_t wPartId) {
    const tPartDesInfo& d = part.tInfo.tPartDesInfo;
    // Version 3 gives both the number of blocks and the size of its index, and the two must agree
    // before vecBlk is sized. With 100 blocks and a slot of 4096 the size must be 409600; 8192
    // blocks are refused whatever the size.
    if (part.tInfo.byVersion == 3 &&
        (d.dwBlkNr > 8191 || d.qwBlkIdxSize != uint64_t(d.dwBlkNr) * rpd_blkidx_slot(part.tInfo))) {
        RPD_LOG(RPD_LOG_ERROR, "bgv3: BlkIndxSize: %llu BlkNr: %u BLKUNITSZ: %u AlignSize: %u\n",
                (unsigned long long)d.qwBlkIdxSize, d.dwBlkNr, rpd_blkidx_slot(part.tInfo), part.tInfo.dwAlignSize);
        return RPD_ERR_FORMAT;
    }
    part.vecBlk.assign(d.dwBlkNr, TBlkInfo{});
    const bool bV1 = part.tInfo.byVersion == 1;
    const uint32_t dwLen = bV1 ? BLKIDX_LEN_V1 : BLKIDX_LEN;
    // Entries fetched per turn, and so the unit in which a failed master read is counted: 32 in
    // version 1, 2 MiB worth of entries with 4096 alignment, otherwise one.
    const uint32_t dwPer = bV1 ? 32 : (part.tInfo.dwAlignSize == 4096 ? BLKIDX_PIECE / BLKIDX_LEN : 1);
    uint32_t dwFails = 0;
    std::vector<uint8_t> vecM, vecS, e(BLKIDX_LEN);
    auto fail = [](TBlkInfo& b) {
        RPD_LOG(RPD_LOG_WARN, "blkinfo_fail\n");
        b.bError = true;
        b.byState = BLK_STATE_NEW;
    };
    // An entry in the current form, or nothing when its CRC fails.
    auto entry = [&](const uint8_t* pbyRaw) -> const uint8_t* {
        if (rpd_crc16(pbyRaw, dwLen)) return nullptr;
        if (!bV1) return pbyRaw;
        // Version 1 entries are converted into the one buffer e, so the returned pointer is good
        // only until the next call.
        memset(e.data(), 0, e.size());
        return layout_blkidx_convert(0, pbyRaw, e.data(), 1, 3) == RPD_OK ? e.data() : nullptr;
    };
    for (uint32_t dwFirst = 0; dwFirst < d.dwBlkNr; dwFirst += dwPer) {
        const uint32_t dwNr = std::min(dwPer, d.dwBlkNr - dwFirst);
        if (!bV1)
            RPD_LOG(RPD_LOG_DEBUG, "bgv3: BlkIndxSize: %llu BlkNr: %u BLKUNITSZ: %u AlignSize: %u, BlkCnt: %u\n",
                    (unsigned long long)d.qwBlkIdxSize, d.dwBlkNr, rpd_blkidx_slot(part.tInfo), part.tInfo.dwAlignSize,
                    dwNr);
        for (uint32_t k = dwFirst; k < dwFirst + dwNr; ++k) {
            TBlkInfo& b = part.vecBlk[k];
            b.wPartId = wPartId;
            b.dwBlkId = k;
            b.byVersion = part.tInfo.byVersion;
        }
        const bool bMaster = part.BlockIndexPiece(AREA_BLKIDX_M, dwFirst, dwNr, vecM);
        // dwFails counts failed reads of either copy, not CRC errors, so a piece that neither copy
        // gives costs two. If every read fails, four pieces make 8, the fifth master makes 9 and
        // is still tolerated, and its slave makes 10 and ends the load.
        if (!bMaster && ++dwFails > BLKIDX_MAX_FAILS) return RPD_ERR_BLKIDX_FAILS;
        const bool bSlavePiece = !bMaster && part.BlockIndexPiece(AREA_BLKIDX_S, dwFirst, dwNr, vecS);
        if (!bMaster && !bSlavePiece && ++dwFails > BLKIDX_MAX_FAILS) return RPD_ERR_BLKIDX_FAILS;
        for (uint32_t i = 0; i < dwNr; ++i) {
            TBlkInfo& b = part.vecBlk[dwFirst + i];
            if (bMaster) {
                if (const uint8_t* p = entry(&vecM[size_t(i) * dwLen])) {
                    BlkInfoCopy(b, p, false);
                    continue;
                }
                // The master piece was readable but this entry is bad, so just this one is fetched
                // from the slave. vecS is free for it, as it holds a slave piece only when the
                // master piece failed. A good slave entry here does not flag the block by itself.
                const bool bRead = part.BlockIndexPiece(AREA_BLKIDX_S, dwFirst + i, 1, vecS);
                if (!bRead && ++dwFails > BLKIDX_MAX_FAILS) return RPD_ERR_BLKIDX_FAILS;
                const uint8_t* p = bRead ? entry(vecS.data()) : nullptr;
                if (p) {
                    BlkInfoCopy(b, p, false);
                } else {
                    if (bV1)
                        RPD_LOG(RPD_LOG_WARN, "Block[%lx] Fail, Master CRC fail, Slave read/CRC fail\n",
                                (unsigned long)(dwFirst + i));
                    else
                        RPD_LOG(RPD_LOG_WARN,
                                "Block[%u:%u] Fail, Master CRC fail, Slave read or CRC fail. read: %u size: %u, CRC: "
                                "%x, pos: %llu\n",
                                uint32_t(wPartId), dwFirst + i, bRead ? dwLen : 0u, dwLen,
                                bRead ? unsigned(rpd_crc16(vecS.data(), dwLen)) : 0u,
                                (unsigned long long)(uint64_t(dwFirst + i) * rpd_blkidx_slot(part.tInfo)));
                    fail(b);
                }
            } else if (!bSlavePiece) {
                RPD_LOG(RPD_LOG_WARN,
                        bV1 ? "Block[%lx] Fail, Master&Slave read fail\n" : "Block[%lx] Fail, Master/Slave read fail\n",
                        (unsigned long)(dwFirst + i));
                fail(b);
            } else if (const uint8_t* p = entry(&vecS[size_t(i) * dwLen])) {
                RPD_LOG(RPD_LOG_WARN,
                        bV1 ? "Block[%lx] Fail,Master read fail, slave crc ok\n"
                            : "Block[%lx] Fail, Master read fail, slave crc ok\n",
                        (unsigned long)(dwFirst + i));
                BlkInfoCopy(b, p, true);
            } else {
                RPD_LOG(RPD_LOG_WARN, "Block[%lx] Fail, Master read fail, Slave CRC fail\n",
                        (unsigned long)(dwFirst + i));
                fail(b);
            }
        }
    }
    return RPD_OK;
}

// The latest generation among the used and partly written record blocks of a partition,
// flagged ones too: new ids must follow every stored content.
bool LatestGeneration(const CRpdPartition& part, uint32_t& dwGen) {
    // Without bAny the first block would be compared with whatever dwGen held on entry. False
    // means that no record block has stored content, and dwGen is left as it was.
    bool bAny = false;
    for (const TBlkInfo& b : part.vecBlk)
        if (b.byType == 0 && b.byState != BLK_STATE_NEW && (!bAny || rpd_gen_before(dwGen, b.dwGeneration))) {
            dwGen = b.dwGeneration;
            bAny = true;
        }
    return bAny;
}
}  // namespace

namespace {
constexpr uint32_t kMinStatPeriod = 10, kMaxStatPeriod = 120, kDefStatPeriod = 30;  // seconds
constexpr uint32_t kDefReadSpeed = 26214400, kDefWriteSpeed = 16777216;             // bytes a second
}  // namespace

// Builds the partition first and stores it in the instance last, so a failure on the way leaves
// the instance unchanged. Choosing the slot, loading the block records and storing the pointer
// happen under one hold of mtxBlk, so two callers cannot get the same id. *pwPartID is set only on
// success.
uint16_t rpdata2_partition_add(uint8_t byRpId, uint8_t byDiskId, uint8_t byDiskGrpId, const TPartInfoParm* ptParm,
                               uint16_t* pwPartID) {
    TRpdInstance* pInst = rpi_get(byRpId);
    if (!pInst) return RPD_ERR_PARAM;
    if (byDiskId >= 64) {
        RPD_LOG(RPD_LOG_ERROR, "disk id %d invalid\n", byDiskId);
        return RPD_ERR_PARAM;
    }
    if (byDiskGrpId >= pInst->tParam.dwDiskGrpNum) {
        RPD_LOG(RPD_LOG_ERROR, "diskgrp id %d invalid\n", byDiskGrpId);
        return RPD_ERR_PARAM;
    }
    if (!ptParm || !pwPartID) {
        RPD_LOG(RPD_LOG_ERROR, "ptPartInfoParm or pwPartID is NULL\n");
        return RPD_ERR_PARAM;
    }
    if (!rpd_alignsize_valid(ptParm->dwAlignSize)) {
        RPD_LOG(RPD_LOG_ERROR, "align size %u error\n", ptParm->dwAlignSize);
        return RPD_ERR_ALIGN;
    }
    {
        std::lock_guard<std::mutex> lk(pInst->mtxBlk);
        if (byDiskId >= pInst->vecDisks.size()) {
            RPD_LOG(RPD_LOG_ERROR, "disk id %d invalid\n", byDiskId);
            return RPD_ERR_PARAM;
        }
    }
    RPD_LOG(RPD_LOG_INFO, "partition %s adding...\n", ptParm->szPath);
    RPD_LOG(RPD_LOG_INFO, "parttable read...\n");
    auto pPart = std::make_unique<CRpdPartition>();
    uint16_t wRet = partfmt_pinfo_get(*ptParm, pPart->tInfo);
    if (wRet) {
        RPD_LOG(RPD_LOG_ERROR, "get partition %s PartTable err %d\n", ptParm->szPath, wRet);
        return wRet;
    }
    if ((wRet = IndexFilesOpen(pPart->tInfo))) return wRet;
    pPart->byDiskId = byDiskId;
    pPart->byDiskGrpId = byDiskGrpId;
    pPart->pFdCache = &pInst->tFdCache;
    const uint64_t qwNowSec = rpd_now_ms() / 1000;
    // Speed statistics: a period outside 10..120 s becomes 30 s; period 0 takes the defaults
    // of all three values.
    uint32_t dwPeriod = ptParm->dwStatPeriod, dwRead = ptParm->dwReadSpeed, dwWrite = ptParm->dwWriteSpeed;
    // Given speeds survive a bad period but not a missing one: period 5 becomes 30 with dwRead and
    // dwWrite kept, period 0 becomes 30 with both replaced.
    if (dwPeriod == 0) {
        dwRead = kDefReadSpeed;
        dwWrite = kDefWriteSpeed;
    }
    if (dwPeriod < kMinStatPeriod || dwPeriod > kMaxStatPeriod) dwPeriod = kDefStatPeriod;
    pPart->atSpeed[0].Setup(dwRead, dwPeriod, qwNowSec, false, pPart->tInfo.strPath);
    pPart->atSpeed[1].Setup(dwWrite, dwPeriod, qwNowSec, true, pPart->tInfo.strPath);
    std::lock_guard<std::mutex> lk(pInst->mtxBlk);
    // Finds the lowest free slot, so the id of a removed partition is given out again.
    uint16_t wId = 0;
    while (wId < 128 && pInst->apPart[wId]) ++wId;
    if (wId >= 128) {
        RPD_LOG(RPD_LOG_ERROR, "there is no free partition\n");
        RPD_LOG(RPD_LOG_ERROR, "partition %s add fail %d\n", ptParm->szPath, RPD_ERR_NO_PART_SLOT);
        return RPD_ERR_NO_PART_SLOT;
    }
    RPD_LOG(RPD_LOG_INFO, "block index read...\n");
    if ((wRet = BlkInfoGet(*pPart, wId))) {
        RPD_LOG(RPD_LOG_ERROR, "read partition %s blkidx err %d\n", ptParm->szPath, wRet);
        return wRet;
    }
    pPart->wPartId = wId;
    uint32_t dwGen = 0;
    // Done before mtxBlk is released, so the id source already knows of this partition's content
    // when the partition becomes usable.
    if (LatestGeneration(*pPart, dwGen)) blkmgr_genid_raise(pInst, dwGen);
    pInst->apPart[wId] = std::move(pPart);
    *pwPartID = wId;
    return RPD_OK;
}

namespace {
// Takes a partition out of the instance, closes its files off this thread and calls the
// removal callback (with the block manager's lock held).
void ReleasePartition(TRpdInstance* pInst, uint16_t wPartId) {
    // The slot is emptied at once, so lookups fail and the id is free again while the files may
    // still be closing.
    std::unique_ptr<CRpdPartition> pPart = std::move(pInst->apPart[wPartId]);
    // Copied out first: once the partition is handed to the service thread it may be destroyed at
    // any moment.
    const uint8_t byDisk = pPart->byDiskId;
    auto pfCb = pPart->pfRemoved;
    void* pvUser = pPart->pvRemovedUser;
    blk_fds_put2close(std::move(pPart));
    // The callback must not call functions that take mtxBlk, rpdata2_partition_add among them, or
    // its thread would wait for itself.
    if (pfCb) pfCb(uint8_t(pInst->tParam.dwType), byDisk, wPartId, pvUser);
    RPD_LOG(RPD_LOG_INFO, "partition %d removed\n", wPartId);
}

// Tells the event callback when the quotas of a disk group exceed what its writable
// partitions hold (less its faulty blocks).
void QuotaCheck(TRpdInstance* pInst, uint8_t byGrp) {
    uint64_t qwQuotas = 0, qwCap = 0;
    for (uint64_t q : pInst->aqwQuota[byGrp])
        if (q != RPD_NO_QUOTA) qwQuotas += q;
    for (auto& pp : pInst->apPart) {
        if (!pp || pp->byDiskGrpId != byGrp || pp->ReadOnly()) continue;
        const tPartDesInfo& d = pp->tInfo.tPartDesInfo;
        qwCap += uint64_t(d.dwBlkNr) * d.dwBlkSize;
        // Only faulty blocks whose channel number is out of range are taken off; one that still
        // belongs to a channel counts as capacity. The min keeps the unsigned sum from passing
        // below zero.
        for (const TBlkInfo& b : pp->vecBlk)
            if (b.bError && b.byChannel >= MAX_CHANNEL_NUM) qwCap -= std::min<uint64_t>(qwCap, d.dwBlkSize);
    }
    if (qwQuotas <= qwCap || !pInst->tParam.pfEvent || pInst->tParam.dwType != INSTANCE_REC) return;
    TRpdEventInfo t{};
    t.dwRecId = byGrp;
    pInst->tParam.pfEvent(RPD_EVENT_QUOTA_OVER, &t);
}

bool InUse(const CRpdPartition& p) {
    return std::any_of(p.vecBlk.begin(), p.vecBlk.end(), [](const TBlkInfo& b) { return b.wUsedCount != 0; });
}
}  // namespace

// With no reference left the partition is released before the return; otherwise the result is
// RPD_ERR_DEFERRED and the last blkmgr_unref_locked releases it. Either way pfCb, if given, is
// called at the release, which for an idle partition is before this call returns. A repeated call
// while the removal is pending keeps the first callback.
uint16_t rpdata2_partition_remove(uint8_t byRpId, uint16_t wPartId, void (*pfCb)(uint8_t, uint8_t, uint16_t, void*),
                                  void* pvUser) {
    TRpdInstance* pInst = rpi_get(byRpId);
    if (!pInst) {
        RPD_LOG(RPD_LOG_ERROR, "rp instance %d invalid\n", byRpId);
        return RPD_ERR_PARAM;
    }
    RPD_LOG(RPD_LOG_INFO, "instatce:%u, partition %d removing...\n", unsigned(byRpId), wPartId);
    std::lock_guard<std::mutex> lk(pInst->mtxBlk);
    if (wPartId >= 128 || !pInst->apPart[wPartId]) {
        RPD_LOG(RPD_LOG_ERROR, "partition id %d invalid\n", wPartId);
        RPD_LOG(RPD_LOG_ERROR, "partition %d remove err %d\n", wPartId, RPD_ERR_PARAM);
        return RPD_ERR_PARAM;
    }
    CRpdPartition& p = *pInst->apPart[wPartId];
    if (!p.bRemoving) QuotaCheck(pInst, p.byDiskGrpId);
    if (p.bRemoving) return RPD_ERR_DEFERRED;
    p.bRemoving = true;
    p.pfRemoved = pfCb;
    p.pvRemovedUser = pvUser;
    // References are dropped through blkmgr_drop_ref_locked and not blkmgr_unref_locked: with
    // bRemoving already set, the latter could release the partition while this loop still walks
    // its blocks.
    for (TBlkInfo& b : p.vecBlk) {
        // A block reserved in advance leaves its channel's slot; its reference goes.
        if (blkmgr_prealloc_drop(pInst, b) && b.wUsedCount) blkmgr_drop_ref_locked(pInst, b);
        // blkmgr_blkinfo_ref refuses stopped blocks and BlkSearch skips them, which lets the
        // references run out.
        b.bStopped = true;
    }
    if (InUse(p)) {
        RPD_LOG(RPD_LOG_INFO, "partition %d remove defered\n", wPartId);
        return RPD_ERR_DEFERRED;
    }
    ReleasePartition(pInst, wPartId);
    return RPD_OK;
}

// ---- block manager: references and searches ----
uint16_t blkmgr_blkinfo_ref(TRpdInstance* pInst, uint32_t pid, uint32_t bid, uint8_t byTag5) {
    std::lock_guard<std::mutex> lk(pInst->mtxBlk);
    if (pid >= 128 || !pInst->apPart[pid] || bid >= pInst->apPart[pid]->vecBlk.size()) return RPD_ERR_PARAM;
    TBlkInfo& b = pInst->apPart[pid]->vecBlk[bid];
    // Only the low five bits count: 0x21 and 0x01 match, 0x01 and 0x02 do not. A mismatch refuses
    // the block before any count changes.
    if ((b.byTag & 0x1F) != (byTag5 & 0x1F)) return RPD_ERR_PARAM;
    if (b.bStopped) {
        RPD_LOG(RPD_LOG_WARN, "blk %d had been stop\n", int(bid));
        return RPD_ERR_PARAM;
    }
    return blkmgr_ref_locked(pInst, b) ? uint16_t(RPD_ERR_OPEN) : uint16_t(RPD_OK);
}

// The first reference of a block of a folder partition opens its block file; the last
// closes it.
uint16_t blkmgr_ref_locked(TRpdInstance* pInst, TBlkInfo& b) {
    CRpdPartition* p = b.wPartId < 128 ? pInst->apPart[b.wPartId].get() : nullptr;
    if (p) RPD_LOG(RPD_LOG_DEBUG, "part:%s blk:%d ref++\n", p->tInfo.strPath.c_str(), int(b.dwBlkId));
    if (b.wUsedCount == 0 && p && p->tInfo.bFileIO) {
        // Opened before the count goes up, so a failed open leaves the block unreferenced and the
        // next reference tries again.
        const uint8_t byPair = pInst->tFdCache.Open(p->tInfo.strPath, b.dwBlkId, p->tInfo.dwOpenMode);
        if (byPair == CBlockFdCache::NONE) return RPD_ERR_OPEN;
        std::atomic_ref<uint8_t>(b.byFdPair).store(byPair, std::memory_order_release);
    }
    if (b.wUsedCount == 0 && p) RPD_LOG(RPD_LOG_DEBUG, "part:%s ref++\n", p->tInfo.strPath.c_str());
    ++b.wUsedCount;
    return RPD_OK;
}

void blkmgr_drop_ref_locked(TRpdInstance* pInst, TBlkInfo& b) {
    RPD_ASSERT(b.wUsedCount > 0);
    // Tested apart from the assertion, so a count of 0 stays 0 and does not wrap.
    if (b.wUsedCount) --b.wUsedCount;
    if (b.wUsedCount == 0 && b.byFdPair != CBlockFdCache::NONE) {
        pInst->tFdCache.Close(b.byFdPair);
        std::atomic_ref<uint8_t>(b.byFdPair).store(CBlockFdCache::NONE, std::memory_order_release);
    }
}

// Drops a reference and, when it was the last of a partition under removal, finishes the removal
// that rpdata2_partition_remove put off. The partition may then be gone, so b must not be touched
// after the call. The caller holds mtxBlk.
void blkmgr_unref_locked(TRpdInstance* pInst, TBlkInfo& b) {
    blkmgr_drop_ref_locked(pInst, b);
    CRpdPartition* p = b.wPartId < 128 ? pInst->apPart[b.wPartId].get() : nullptr;
    if (p && p->bRemoving && !InUse(*p)) ReleasePartition(pInst, b.wPartId);
}

// Counterpart of blkmgr_blkinfo_ref; bad ids are ignored. Each successful reference needs one such
// call, else the block's files stay open and a removal never ends.
void blkmgr_blkinfo_unref(TRpdInstance* pInst, uint32_t pid, uint32_t bid) {
    std::lock_guard<std::mutex> lk(pInst->mtxBlk);
    if (pid >= 128 || !pInst->apPart[pid] || bid >= pInst->apPart[pid]->vecBlk.size()) return;
    blkmgr_unref_locked(pInst, pInst->apPart[pid]->vecBlk[bid]);
}

// The pointer stays good after the lock is released only while the caller holds a reference on one
// of the partition's blocks, as ReadBlockEntry's callers do: such a reference keeps a removal
// deferred.
CRpdPartition* blkmgr_part(TRpdInstance* pInst, uint32_t pid) {
    std::lock_guard<std::mutex> lk(pInst->mtxBlk);
    return pid < 128 ? pInst->apPart[pid].get() : nullptr;
}

namespace {
// The blocks of a channel that overlap a window, ordered by end time.
std::vector<TBlkInfo> BlkSearch(TRpdInstance* pInst, uint32_t dwChan, uint32_t st, uint32_t et) {
    // Copies, not pointers, since the lock ends with this function. A block may change before the
    // caller gets to it, so callers take a reference with the copied tag and skip the block if
    // that fails.
    std::vector<TBlkInfo> vec;
    std::lock_guard<std::mutex> lk(pInst->mtxBlk);
    for (auto& pPart : pInst->apPart) {
        if (!pPart) continue;
        for (const TBlkInfo& b : pPart->vecBlk)
            // A block that once failed a write keeps what it stored: it is searched too.
            if (!b.bStopped && b.byType == 0 && b.byState != BLK_STATE_NEW && b.byChannel == dwChan &&
                b.dwStartTime <= et && b.dwEndTime > st)  // one that ends at the start is not in it
                vec.push_back(b);
    }
    std::sort(vec.begin(), vec.end(), [](const TBlkInfo& a, const TBlkInfo& b) {
        return a.dwEndTime != b.dwEndTime ? a.dwEndTime < b.dwEndTime : a.dwStartTime < b.dwStartTime;
    });
    return vec;
}
}  // namespace

void rpd_fill_record_info(TRPDRecordInfo& t, const TBlkRecord& r, uint32_t dwHandle, uint32_t dwUnit) {
    t.recordLen = r.wDuration;
    t.dwStartTime = r.dwStartTime;
    // The product is formed in 64 bits: 65535 units of 131072 make 8589803520, too much for 32
    // bits, and after the division 4194240.
    t.rec_size = uint32_t(uint64_t(r.wDataUnits) * dwUnit / 2048);
    t.dwMediaType = r.byMediaType;
    t.dwRpTaskId = dwHandle;
    t.dwVideoRate = r.dwVideoRate;
    t.dwAudioRate = r.dwAudioRate;
    // Bits 0 and 1 are copied, bit 7 moves to bit 2 and the upper five bits of t stay: 0x83 over a
    // cleared t gives 7.
    t.byChanFlags = uint8_t((t.byChanFlags & 0xF8) | (r.byChanFlags & 3) | ((r.byChanFlags >> 7) << 2));
}

namespace {
// Reads the entry of a referenced block and the data-size unit of its partition.
uint16_t ReadBlockEntry(TRpdInstance* pInst, const TBlkInfo& b, std::vector<uint8_t>& e, uint32_t& dwUnit) {
    CRpdPartition* pPart = blkmgr_part(pInst, b.wPartId);
    if (!pPart) return RPD_ERR_PARAM;
    e.assign(BLKIDX_LEN, 0);
    dwUnit = rpd_datasize_unit(rpd_nominal_blksize(pPart->tInfo.tPartDesInfo.dwBlkSize, pPart->tInfo.dwAlignSize));
    return pPart->BlockIndexRead(b.dwBlkId, e.data());
}
}  // namespace

// Finds one record near the edge of a window: nDir 0 looks from its start, nDir 1 from its end. A
// block is referenced only while its entry is read; the result names the record by a handle made
// of partition, block, record index and tag, and holds no reference.
uint16_t rpdata_search_one(uint8_t byRpId, const TRPDSearchWindow* w, int nDir, TRPDRecordInfo* ptRecord) {
    if (!ptRecord) {
        RPD_LOG(RPD_LOG_ERROR, "ptRecord is NULL\n");
        return RPD_ERR_PARAM;
    }
    if (!w || w->dwChanId >= MAX_CHANNEL_NUM) {
        RPD_LOG(RPD_LOG_ERROR, "dwChanId %d invalid\n", w ? int(w->dwChanId) : -1);
        return RPD_ERR_PARAM;
    }
    if (w->dwStartTime >= w->dwEndTime) {
        RPD_LOG(RPD_LOG_INFO, "rpso dwStartTime %u >= dwEndTime %u, return as not found\n", w->dwStartTime,
                w->dwEndTime);
        return RPD_ERR_NOT_FOUND;
    }
    TRpdInstance* pInst = rpi_get(byRpId);
    if (!pInst) {
        RPD_LOG(RPD_LOG_ERROR, "byRpId %d invalid\n", byRpId);
        return RPD_ERR_PARAM;
    }
    std::vector<TBlkInfo> vecBlk = BlkSearch(pInst, w->dwChanId, w->dwStartTime, w->dwEndTime);
    if (nDir == 1) std::reverse(vecBlk.begin(), vecBlk.end());
    if (vecBlk.empty()) {
        RPD_LOG(RPD_LOG_INFO, "there is no record between %u~%u of chan %u\n", w->dwStartTime, w->dwEndTime,
                w->dwChanId);
        return RPD_ERR_NOT_FOUND;
    }
    bool bHave = false;
    uint64_t qwBest = 0;
    std::vector<uint8_t> e;
    for (const TBlkInfo& b : vecBlk) {
        if (blkmgr_blkinfo_ref(pInst, b.wPartId, b.dwBlkId, b.byTag)) continue;
        uint32_t dwUnit = 0;
        uint16_t wRet = ReadBlockEntry(pInst, b, e, dwUnit);
        blkmgr_blkinfo_unref(pInst, b.wPartId, b.dwBlkId);
        if (wRet) continue;
        // The count comes from disk, so it is capped to keep the record index within the entry.
        uint32_t n = std::min<uint32_t>(blkidx_rec_count(e.data()), BLKIDX_MAX_REC);
        for (uint32_t i = 0; i < n; ++i) {
            TBlkRecord r = blkidx_record(e.data(), i);
            if (r.dwStartTime == 0) continue;
            uint64_t qwEnd = uint64_t(r.dwStartTime) + r.wDuration;
            // Records that only touch the window are passed over: for 1000~2000, one that starts
            // at 900 and lasts 100 gives max 1000 >= min 1000. The end is 64-bit because start
            // plus duration may pass 32 bits.
            if (std::max<uint64_t>(w->dwStartTime, r.dwStartTime) >= std::min<uint64_t>(w->dwEndTime, qwEnd)) continue;
            RPD_LOG(RPD_LOG_DEBUG, "record start:%u end:%u , search start:%u end:%u\n", r.dwStartTime, uint32_t(qwEnd),
                    w->dwStartTime, w->dwEndTime);
            uint32_t dwHandle = rpd_make_handle(b.wPartId, b.dwBlkId, i, b.byTag);
            if (nDir == 0) {
                // For a window from 1000, a start of 1001 or less ends the search at once. A start
                // of 1200 is only kept as the best so far, until an earlier one turns up.
                if (uint64_t(r.dwStartTime) <= uint64_t(w->dwStartTime) + 1) {
                    rpd_fill_record_info(*ptRecord, r, dwHandle, dwUnit);
                    return RPD_OK;
                }
                if (!bHave || r.dwStartTime < qwBest) {
                    rpd_fill_record_info(*ptRecord, r, dwHandle, dwUnit);
                    qwBest = r.dwStartTime;
                    bHave = true;
                }
            } else {
                // The mirror case: for a window up to 2000, an end of 1999 or later ends the
                // search, otherwise the latest end so far is kept. qwBest holds an end here and a
                // start in the other direction.
                if (qwEnd + 1 >= w->dwEndTime) {
                    rpd_fill_record_info(*ptRecord, r, dwHandle, dwUnit);
                    return RPD_OK;
                }
                if (!bHave || qwEnd > qwBest) {
                    rpd_fill_record_info(*ptRecord, r, dwHandle, dwUnit);
                    qwBest = qwEnd;
                    bHave = true;
                }
            }
        }
    }
    return bHave ? RPD_OK : RPD_ERR_NOT_FOUND;
}

// Pages through a result list kept in the instance. dwIndex 0 runs the search and fills vecSearch;
// higher indexes only copy from it, and the request is then checked but not used. There is one
// list per instance, so a new search replaces the one being paged. ptInfo must have room for
// dwWanted records.
uint16_t rpdata2_record_search(uint8_t byRpId, const TRPDSearchReq* ptReq, uint32_t* pdwNum, TRPDRecordInfo* ptInfo,
                               uint32_t dwWanted, uint32_t dwIndex, int* pnFinished, int* pnTotal) {
    TRpdInstance* pInst = rpi_get(byRpId);
    if (!pInst) {
        RPD_LOG(RPD_LOG_ERROR, "rp instance id %d invalid\n", byRpId);
        return RPD_ERR_PARAM;
    }
    if (!ptInfo) {
        RPD_LOG(RPD_LOG_ERROR, "recordInfo NULL\n");
        return RPD_ERR_PARAM;
    }
    if (!ptReq || (ptReq->byChannel & 0x80)) {
        RPD_LOG(RPD_LOG_ERROR, "ChannelID err\n");
        return RPD_ERR_PARAM;
    }
    if (ptReq->dwEndTime < ptReq->dwStartTime) {
        RPD_LOG(RPD_LOG_ERROR, "time err StartTime %u, EndTime %u\n", ptReq->dwStartTime, ptReq->dwEndTime);
        return RPD_ERR_PARAM;
    }
    // Held across the whole search, index reads included. BlkSearch and the reference calls lock
    // mtxBlk inside it, so code that holds mtxBlk must not come here.
    std::lock_guard<std::mutex> lk(pInst->mtxSearch);
    uint16_t wLast = RPD_OK;
    if (dwIndex == 0) {
        pInst->vecSearch.clear();
        std::vector<TBlkInfo> vecBlk = BlkSearch(pInst, ptReq->byChannel, ptReq->dwStartTime, ptReq->dwEndTime);
        if (vecBlk.empty()) {
            RPD_LOG(RPD_LOG_INFO, "can't find the record\n");
            return RPD_ERR_NOT_FOUND;
        }
        std::vector<uint8_t> e;
        for (const TBlkInfo& b : vecBlk) {
            if (blkmgr_blkinfo_ref(pInst, b.wPartId, b.dwBlkId, b.byTag)) continue;
            uint32_t dwUnit = 0;
            wLast = ReadBlockEntry(pInst, b, e, dwUnit);
            if (wLast) {
                RPD_LOG(RPD_LOG_WARN, "readblkindex err, PID %d BID %d ST %d Et %d\n", b.wPartId, int(b.dwBlkId),
                        int(b.dwStartTime), int(b.dwEndTime));
                // Tried once more while the block is still referenced; a second failure leaves the
                // block's records out of the list.
                wLast = ReadBlockEntry(pInst, b, e, dwUnit);
            }
            blkmgr_blkinfo_unref(pInst, b.wPartId, b.dwBlkId);
            if (wLast) continue;
            uint32_t n = std::min<uint32_t>(blkidx_rec_count(e.data()), BLKIDX_MAX_REC);
            for (uint32_t i = 0; i < n; ++i) {
                TBlkRecord r = blkidx_record(e.data(), i);
                // Touching counts here, unlike in rpdata_search_one: a record from 900 lasting 100
                // passes this test for a window that starts at 1000.
                if (!(r.dwStartTime <= ptReq->dwEndTime && uint64_t(r.dwStartTime) + r.wDuration >= ptReq->dwStartTime))
                    continue;
                if (r.dwStartTime == 0 && r.wDataUnits == 0) continue;
                TRPDRecordInfo t{};
                rpd_fill_record_info(t, r, rpd_make_handle(b.wPartId, b.dwBlkId, i, b.byTag), dwUnit);
                t.dwRecordFlag = (r.byFlags >> 7) & 1;
                pInst->vecSearch.push_back(t);
            }
        }
    }
    if (pInst->vecSearch.empty() || dwIndex >= pInst->vecSearch.size()) return RPD_ERR_NOT_FOUND;
    uint32_t dwTotal = uint32_t(pInst->vecSearch.size());
    uint32_t dwNum = std::min(dwWanted, dwTotal - dwIndex);
    memcpy(ptInfo, &pInst->vecSearch[dwIndex], sizeof(TRPDRecordInfo) * dwNum);
    if (pdwNum) *pdwNum = dwNum;
    if (pnTotal) *pnTotal = int(dwTotal);
    // The list is dropped with its last page. With 250 hits and pages of 100, indexes 0 and 100
    // return 100 records, total 250 and finished 0; index 200 returns 50, total 0 and finished 1.
    // A further call with index 250 meets an empty list and returns RPD_ERR_NOT_FOUND.
    if (dwNum < dwWanted || dwIndex + dwNum >= dwTotal) {
        pInst->vecSearch.clear();
        if (pnTotal) *pnTotal = 0;
        if (pnFinished) *pnFinished = 1;
        RPD_LOG(RPD_LOG_INFO, "This time search had bee all return release the list\n");
    } else if (pnFinished) {
        *pnFinished = 0;
    }
    return wLast;
}
