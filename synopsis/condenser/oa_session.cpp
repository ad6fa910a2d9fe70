// Session resources: the build at open (pools, lists, vectors, buffers, the temporary
// directory, both worker threads) and the tear-down at close or after a failed build.
#include <sys/stat.h>
#include <unistd.h>

#include <openssl/evp.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <time.h>

#include "oa_files.h"
#include "oa_session.h"
#define OA_LOG_MODULE "oa_synop"
#include "oa_log.h"

// Every fault of the build is logged under the open's name, whichever helper meets it.
#define OPEN_ERR(...) AVPrintf(1, OA_LOG_MODULE, __LINE__, "OASynopOpen", __VA_ARGS__)

namespace condenser {

u32 SynopFilterThread(void* pvArg);
u32 SynopStartPlayThread(void* pvArg);

namespace {

constexpr int32_t kFilterPoolSize = 314572800;
constexpr int32_t kStartPlayPoolSize = 52428800;
constexpr int32_t kPlayPoolSize = 52428800;
constexpr int32_t kGetFilterObjPoolSize = 10485760;
constexpr int32_t kSavePicPoolSize = 10485760;
constexpr int32_t kGetInfoPoolSize = 5242880;
constexpr int32_t kPixels = OA_MAX_WIDTH * OA_MAX_HEIGHT;
constexpr const char* kFixedTmpName = "9186759b7618bbd92571b31589b8237d";

// The session's alignment number: the processor's word alignment divided by 8.
int32_t AlignNum() { return sizeof(void*) == 8 ? 64 / 8 : 32 / 8; }

template <typename T>
T* NewRecord(TOASynop* s, int32_t l32Code) {
    void* p = AVMalloc(sizeof(T));
    if (!p) {
        OPEN_ERR("AVMalloc Buffer[%d] error[0x%x]\n", static_cast<int32_t>(sizeof(T)), l32Code);
        return nullptr;
    }
    s->l32SynopMemSize += sizeof(T);
    return new (p) T{};
}

template <typename T>
void FreeRecord(T*& p) {
    if (!p) return;
    p->~T();
    AVFree(p);
    p = nullptr;
}

bool NewBuf(TOASynop* s, TOABuf* b, int32_t l32Size, uint32_t u32Code) {
    b->pu8 = static_cast<uint8_t*>(AVMalloc(static_cast<u32>(l32Size)));
    if (!b->pu8) {
        OPEN_ERR("AVMalloc Buffer[%d] error[0x%x]\n", l32Size, u32Code);
        return false;
    }
    memset(b->pu8, 0, l32Size);
    b->l32Size = l32Size;
    s->l32SynopMemSize += l32Size;
    return true;
}

void FreeBuf(TOABuf* b) {
    if (b->pu8) AVFree(b->pu8);
    b->pu8 = nullptr;
    b->l32Size = 0;
}

// The filter pool's failure text carries no code: its code is the open's result itself.
TOAMemPool* NewPool(TOASynop* s, int32_t l32Size, const char* ps8Name, bool bLogCode = true) {
    TOAMemPool* p = OACreateMemPool(l32Size, AlignNum());
    if (!p) {
        if (bLogCode)
            OPEN_ERR("Create MemPool[%s = %d, l32AlignNum = %d] error[0x%x]!\n", ps8Name, l32Size, AlignNum(),
                     static_cast<unsigned>(OA_ERR_POOL_CREATE));
        else
            OPEN_ERR("Create MemPool[%s = %d, l32AlignNum = %d] error!\n", ps8Name, l32Size, AlignNum());
        return nullptr;
    }
    s->l32SynopMemSize += l32Size;
    return p;
}

// Each list and vector names its failure by its own code in the log.
bool NewLists(TOAMemPool* p, TOAList** ppList, const uint32_t* pu32Codes, int32_t n) {
    for (int32_t i = 0; i < n; ++i)
        if (!(ppList[i] = OAListCreate(p))) {
            OPEN_ERR("From MemPool[0x%p], Create pList error[0x%x]!\n", static_cast<void*>(p), pu32Codes[i]);
            return false;
        }
    return true;
}

bool NewVectors(TOAMemPool* p, TOAVector** ppVec, const int32_t* pl32Sizes, const uint32_t* pu32Codes, int32_t n) {
    for (int32_t i = 0; i < n; ++i)
        if (!(ppVec[i] = OAVectorCreate(p, 0, pl32Sizes[i]))) {
            OPEN_ERR("From MemPool[0x%p], Create pVector error[0x%x]!\n", static_cast<void*>(p), pu32Codes[i]);
            return false;
        }
    return true;
}

// The system temporary path with "/" separators and a final "/".
bool SystemTempPath(std::string* pPath) {
    const char* ps8Env = getenv("TMPDIR");
    std::string s = ps8Env && ps8Env[0] ? ps8Env : "/tmp";
    if (s.size() > 255) return false;
    for (char& c : s)
        if (c == '\\') c = '/';
    if (s.back() != '/') s += '/';
    *pPath = s;
    return true;
}

// The session names a fresh folder; one that exists already is emptied, but only when it
// is a real folder of this user, never through a link placed there by someone else.
bool MakeOwnTmpDir(const char* ps8Dir) {
    std::string sDir(ps8Dir);
    while (sDir.size() > 1 && sDir.back() == '/') sDir.pop_back();
    struct stat st {};
    if (lstat(sDir.c_str(), &st) == 0) {
        if (!S_ISDIR(st.st_mode) || st.st_uid != geteuid()) return false;
        if (!OAIsDirEmpty(sDir.c_str())) OARemoveDirContents(sDir.c_str());
        return true;
    }
    if (mkdir(sDir.c_str(), 0700) != 0) {
        AVPrintf(1, "oa_file_windows", __LINE__, "OAMakeDir", "mkdir [%s] fail!\n", sDir.c_str());
        return false;
    }
    return true;
}

void RemoveTmpDir(const char* ps8Dir) {
    if (!ps8Dir[0]) return;
    std::string sDir(ps8Dir);
    while (sDir.size() > 1 && sDir.back() == '/') sDir.pop_back();
    struct stat st {};
    if (lstat(sDir.c_str(), &st) != 0) return;
    // A link in the folder's place is removed itself; what it leads to is left alone.
    if (S_ISDIR(st.st_mode)) OARemoveDirContents(sDir.c_str());
    if ((S_ISDIR(st.st_mode) ? rmdir(sDir.c_str()) : unlink(sDir.c_str())) != 0)
        AVPrintf(1, "oa_file_windows", __LINE__, "OARemoveDir", "OARemoveDir [%s] fail!\n", ps8Dir);
}

}  // namespace

int32_t OAGenerate2ParaUUID(uint8_t* pu8Out, int32_t l32OutLen, uint8_t* pu8Tmp, int32_t l32TmpLen,
                            const char* ps8First, int32_t l32FirstLen, const char* ps8Second, int32_t l32SecondLen) {
    if (l32OutLen % 4 != 0 || l32OutLen < 16) {
        OA_ERR("Out String[%d] must be multiple of 4!\n", l32OutLen);
        return -1;
    }
    if (l32TmpLen < 2048) {
        OA_ERR("Tmp Buffer[%d] must be exceed 2048 byte!\n", l32TmpLen);
        return -1;
    }
    // 512 words of a fixed generator seeded with 0 (the C library's classic recurrence, kept
    // local so the process's own generator is not disturbed).
    uint32_t u32Seed = 0;
    for (int32_t i = 0; i < 512; ++i) {
        u32Seed = u32Seed * 1103515245u + 12345u;
        const uint32_t u32Word = (u32Seed >> 16) & 0x7FFF;
        memcpy(pu8Tmp + 4 * i, &u32Word, 4);
    }
    char as8Zero[48];
    const int l32ZeroLen = snprintf(as8Zero, sizeof as8Zero, "%lld%lld", 0LL, 0LL);
    EVP_MD_CTX* ptCtx = EVP_MD_CTX_new();
    unsigned int u32Len = 0;
    uint8_t au8Digest[EVP_MAX_MD_SIZE];
    const bool bOk = ptCtx && EVP_DigestInit_ex(ptCtx, EVP_md5(), nullptr) == 1 &&
                     EVP_DigestUpdate(ptCtx, as8Zero, l32ZeroLen) == 1 && EVP_DigestUpdate(ptCtx, pu8Tmp, 2048) == 1 &&
                     EVP_DigestUpdate(ptCtx, ps8First, l32FirstLen) == 1 &&
                     EVP_DigestUpdate(ptCtx, ps8Second, l32SecondLen) == 1 &&
                     EVP_DigestFinal_ex(ptCtx, au8Digest, &u32Len) == 1;
    EVP_MD_CTX_free(ptCtx);
    if (!bOk || u32Len != 16) return -1;
    memcpy(pu8Out, au8Digest, 16);
    return 0;
}

void OADrainSem(void* pvSem) {
    if (!pvSem) return;
    while (OSWaitSem(pvSem, 0) == OS_WAIT_OK) {
    }
}

int32_t OASessionBuild(const TOASynopOpenIn* ptIn, TOASynop** pptSynop) {
    void* pvRec = AVMalloc(sizeof(TOASynop));
    if (!pvRec) {
        OPEN_ERR("Malloc ptOASynop[%d] error!\n", static_cast<int32_t>(sizeof(TOASynop)));
        return OA_ERR_NOMEM;
    }
    auto* s = new (pvRec) TOASynop{};
    TOAThreadCommon& c = s->tThreadCommon;
    s->l32SynopMemSize = sizeof(TOASynop);
    c.l32MaxWidth = OA_MAX_WIDTH;
    c.l32MaxHeight = OA_MAX_HEIGHT;
    c.s64FirstTime = INT64_MAX;
    c.s64LastTime = INT64_MIN;
    c.l32InDirNum = ptIn->l32DataDirNum;
    auto Fail = [&](int32_t l32Ret) {
        OASessionTearDown(s);
        return l32Ret;
    };
    const int64_t s64DirBytes = int64_t{ptIn->l32DataDirNum} * OA_DATA_DIR_LEN;
    c.ps8DataDir = s64DirBytes > INT32_MAX ? nullptr : static_cast<char*>(AVMalloc(static_cast<u32>(s64DirBytes)));
    if (!c.ps8DataDir) {
        OPEN_ERR("AVMalloc Buffer[%d] error[0x%x]\n", static_cast<int32_t>(s64DirBytes), 0x85400049u);
        return Fail(OA_ERR_NOMEM);
    }
    memcpy(c.ps8DataDir, ptIn->ps8DataDir, s64DirBytes);
    for (int32_t i = 0; i < ptIn->l32DataDirNum; ++i) c.ps8DataDir[i * OA_DATA_DIR_LEN + OA_DATA_DIR_LEN - 1] = 0;
    s->l32SynopMemSize += static_cast<int32_t>(s64DirBytes);

    // Filter pass.
    TOAFilter* f = s->ptFilter = NewRecord<TOAFilter>(s, 0x8540004A);
    if (!f) return Fail(OA_ERR_NOMEM);
    f->ptCommon = &c;
    if (!(f->ptPool = NewPool(s, kFilterPoolSize, "l32FilterMemPoolSize", false))) return Fail(OA_ERR_POOL_CREATE);
    static const int32_t al32FilterVec[4] = {28, 4, 4, 4};
    static const uint32_t au32FilterList[10] = {0x8540004B, 0x8540004C, 0x8540004D, 0x85400069, 0x8540004E,
                                                0x8540004F, 0x85400050, 0x85400051, 0x85400052, 0x85400053};
    static const uint32_t au32FilterVec[4] = {0x85400054, 0x85400055, 0x85400056, 0x85400057};
    if (!NewLists(f->ptPool, f->aptList, au32FilterList, 10) ||
        !NewVectors(f->ptPool, f->aptVector, al32FilterVec, au32FilterVec, 4))
        return Fail(OA_ERR_INTERNAL);
    if (OAFilterDataInit(&f->tData, f->ptPool) != 0) return Fail(OA_ERR_INTERNAL);
    std::string sTmp;
    if (!SystemTempPath(&sTmp)) {
        printf("Get system Temp Path error!\n");
        OPEN_ERR("OAGetSystemTempPath error!\n");
        return Fail(OA_ERR_TEMP_PATH);
    }
    const int32_t l32WorkLen = kPixels * 3 / 2;
    f->pu8WorkBuf = static_cast<uint8_t*>(OAMallocBuff(f->ptPool, l32WorkLen));
    if (!f->pu8WorkBuf) {
        OPEN_ERR("From MemPool[%p] OAMallocBuff size[%d] error[0x%x]\n", static_cast<void*>(f->ptPool), l32WorkLen,
                 0x85400048u);
        return Fail(OA_ERR_INTERNAL);
    }
    memset(f->pu8WorkBuf, 0, l32WorkLen);
    // Directory name: the digest of the temporary path and the counter read just now.
    char as8Counter[64] = {};
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    snprintf(as8Counter, sizeof as8Counter, "%lld", static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec);
    uint8_t au8Digest[16];
    std::string sName;
    if (OAGenerate2ParaUUID(au8Digest, 16, f->pu8WorkBuf, 2048, sTmp.c_str(), static_cast<int32_t>(sTmp.size()),
                            as8Counter, sizeof as8Counter) == 0) {
        char as8Hex[4];
        for (uint8_t b : au8Digest) {
            snprintf(as8Hex, sizeof as8Hex, "%x", b);
            sName += as8Hex;
        }
    } else {
        OPEN_ERR("OAGenerate2ParaUUID error!\n");
        sName = kFixedTmpName;
    }
    const std::string sDir = sTmp + sName + "/";
    if (sDir.size() >= sizeof c.as8TmpDir) {
        OPEN_ERR("OAGetSystemTempPath error!\n");
        return Fail(OA_ERR_TEMP_PATH);
    }
    if (!MakeOwnTmpDir(sDir.c_str())) {
        OPEN_ERR("OAMakeDir tmp file[%s] error(0x%x)!\n", sDir.c_str(), 0x85400018u);
        return Fail(OA_ERR_INTERNAL);
    }
    snprintf(c.as8TmpDir, sizeof c.as8TmpDir, "%s", sDir.c_str());
    memset(f->pu8WorkBuf, 0, 2048);
    if (!NewBuf(s, &f->tFrameBuf, kPixels * 4, 0x85400075)) return Fail(OA_ERR_NOMEM);
    if (OAPassInit(&f->tPass, &f->tData) != 0) return Fail(OA_ERR_INTERNAL);
    f->tPass.ps8TmpDir = c.as8TmpDir;
    f->tPass.ps8DataDirs = c.ps8DataDir;
    f->tPass.l32DataDirNum = c.l32InDirNum;
    f->tPass.ptTerms = &f->tRun.tTerms;
    f->tPass.ps8VideoIdx = f->tRun.as8VideoIdx;
    f->tPass.pu8OccBuf = f->tFrameBuf.pu8;
    f->tPass.l32OccCap = f->tFrameBuf.l32Size;
    f->l32ThreadCmd = OA_THREAD_RUN;
    if (!(f->pvSemFilterOn = OSCreateSem())) {
        OPEN_ERR("Create ptOASynop->ptFilter->pvSemFilterOn error[0x%x]\n", 0x85400058u);
        return Fail(OA_ERR_INTERNAL);
    }
    if (!(f->pvFilterThread = OSCreateThread(SynopFilterThread, f))) {
        OPEN_ERR("Create ptOASynop->ptFilter->pvFilterThread error[0x%x]\n", 0x85400059u);
        return Fail(OA_ERR_INTERNAL);
    }

    // Start-play pass.
    TOAStartPlay* sp = s->ptStartPlay = NewRecord<TOAStartPlay>(s, 0x8540005A);
    if (!sp) return Fail(OA_ERR_NOMEM);
    if (!(sp->ptPool = NewPool(s, kStartPlayPoolSize, "l32SPMemPoolSize"))) return Fail(OA_ERR_NOMEM);
    sp->ptCommon = &c;
    static const int32_t al32SPVec[5] = {4, 28, 4, 4, 4};
    static const uint32_t au32SPVec[5] = {0x8540005B, 0x8540005C, 0x8540005D, 0x8540005E, 0x8540005F};
    static const uint32_t au32SPList[1] = {0x85400060};
    if (!NewVectors(sp->ptPool, sp->aptVector, al32SPVec, au32SPVec, 5) ||
        !NewLists(sp->ptPool, &sp->ptList, au32SPList, 1))
        return Fail(OA_ERR_INTERNAL);
    sp->l32ThreadCmd = OA_THREAD_RUN;
    if (!(c.pvSemStartPlayOn = OSCreateSem())) {
        OPEN_ERR("Create ptOASynop->tThreadCommon.pvSemStartPlayOn error[0x%x]\n", 0x85400061u);
        return Fail(OA_ERR_INTERNAL);
    }
    if (!(c.pvSemStartPlayStart = OSCreateSem())) {
        OPEN_ERR("Create ptOASynop->tThreadCommon.pvSemStartPlayStart error[0x%x]\n", 0x85400062u);
        return Fail(OA_ERR_INTERNAL);
    }
    if (!(sp->pvThread = OSCreateThread(SynopStartPlayThread, sp))) {
        OPEN_ERR("Create ptOASynop->ptStartPlay->pvStartPlayThread error[0x%x]\n", 0x85400063u);
        return Fail(OA_ERR_INTERNAL);
    }

    // Frame retrieval.
    TOAPlayFrame* pf = s->ptPlayFrame = NewRecord<TOAPlayFrame>(s, 0x85400064);
    if (!pf) return Fail(OA_ERR_NOMEM);
    if (!(pf->pvSynopMemPool = NewPool(s, kPlayPoolSize, "l32PlayMemPoolSize"))) return Fail(OA_ERR_NOMEM);
    pf->l32CurBgIdx = -1;
    pf->ptCommon = &c;
    static const int32_t al32PlayVec[3] = {4, 4, 28};
    static const uint32_t au32PlayVec[3] = {0x85400065, 0x85400066, 0x85400067};
    static const uint32_t au32PlayList[2] = {0x85400068, 0x85400069};
    if (!NewVectors(pf->pvSynopMemPool, pf->aptVector, al32PlayVec, au32PlayVec, 3) ||
        !NewLists(pf->pvSynopMemPool, pf->aptList, au32PlayList, 2))
        return Fail(OA_ERR_INTERNAL);
    static const int32_t al32Frame[8] = {kPixels * 3, kPixels * 3,  kPixels * 3, kPixels,
                                         kPixels,     kPixels * 12, kPixels * 4, 1048576};
    static const uint32_t au32Frame[8] = {0x85400076, 0x85400077, 0x85400078, 0x85400079,
                                          0x8540007A, 0x8540007B, 0x8540007D, 0x8540007E};
    for (int32_t i = 0; i < 8; ++i)
        if (!NewBuf(s, &pf->atFrameBuf[i], al32Frame[i], au32Frame[i])) return Fail(OA_ERR_NOMEM);
    pf->l32PixelCapacity = kPixels;
    pf->ptClonBuf = new (std::nothrow) TSeamlessClonBuf;
    if (!pf->ptClonBuf || OASeamlessCloningOpen(pf->ptClonBuf, OA_MAX_WIDTH, OA_MAX_HEIGHT) != 0) {
        OPEN_ERR("SeamlessCloningOpen Error[0x%x]!\n", 0x8540007Fu);
        return Fail(OA_ERR_NOMEM);
    }
    s->l32SynopMemSize += static_cast<int32_t>(OASeamlessCloningBytes(*pf->ptClonBuf));
    static const int32_t al32Table[4] = {100 * static_cast<int32_t>(sizeof(TOASynopObjInfo)), 400, 800, 11200};
    for (int32_t i = 0; i < 4; ++i)
        if (!NewBuf(s, &pf->atObjTableBuf[i], al32Table[i], 0x85400080 + i)) return Fail(OA_ERR_NOMEM);

    // Object pages.
    TOAGetFilterObj* go = s->ptGetFilterObj = NewRecord<TOAGetFilterObj>(s, 0x8540006B);
    if (!go) return Fail(OA_ERR_NOMEM);
    if (!(go->ptPool = NewPool(s, kGetFilterObjPoolSize, "l32GetFilterMPSize"))) return Fail(OA_ERR_NOMEM);
    static const uint32_t au32GoList[1] = {0x8540006A};
    if (!NewLists(go->ptPool, &go->ptList, au32GoList, 1)) return Fail(OA_ERR_INTERNAL);
    if (!NewBuf(s, &go->tSelectObjInfo, 8000, 0x8540006C) || !NewBuf(s, &go->tObjTypeInfo, 112000, 0x8540006D))
        return Fail(OA_ERR_NOMEM);

    // Best pictures.
    TOASavePic* ps = s->ptSavePic = NewRecord<TOASavePic>(s, 0x8540006E);
    if (!ps) return Fail(OA_ERR_NOMEM);
    if (!(ps->ptPool = NewPool(s, kSavePicPoolSize, "l32SavePicMemPoolSize"))) return Fail(OA_ERR_NOMEM);
    ps->ptCommon = &c;
    static const uint32_t au32SavePicList[2] = {0x8540006F, 0x85400070};
    if (!NewLists(ps->ptPool, &ps->ptDataFileList, au32SavePicList, 1) ||
        !NewLists(ps->ptPool, &ps->pt3DSSavePicGroupsList, au32SavePicList + 1, 1))
        return Fail(OA_ERR_INTERNAL);
    ps->ptFrame = NewRecord<TAlgFrame>(s, 0x85400084);
    if (!ps->ptFrame || !NewBuf(s, &ps->tFramePicture, kPixels * 3 / 2, 0x85400085)) return Fail(OA_ERR_NOMEM);
    UtiSetTImage(&ps->ptFrame->tImg, 0, UTI_FMT_I420, OA_MAX_WIDTH, OA_MAX_HEIGHT, ps->tFramePicture.pu8, nullptr,
                 nullptr, nullptr, 0, 0, 0, 0);
    if (!NewBuf(s, &ps->atBuf[0], 1048576, 0x85400086) || !NewBuf(s, &ps->atBuf[1], kPixels, 0x85400087))
        return Fail(OA_ERR_NOMEM);
    ps->l32PixelCapacity = kPixels;
    if (OAFilterDataInit(&ps->tGroups, ps->ptPool) != 0) return Fail(OA_ERR_INTERNAL);

    // Directory information.
    TOAGetInfo* gi = s->ptGetInfo = NewRecord<TOAGetInfo>(s, 0x85400074);
    if (!gi) return Fail(OA_ERR_NOMEM);
    gi->ptBgImg = NewRecord<TImage>(s, 0x85400088);
    if (!gi->ptBgImg || !NewBuf(s, &gi->tPicture, kPixels * 3, 0x85400089)) return Fail(OA_ERR_NOMEM);
    if (!(gi->ptPool = NewPool(s, kGetInfoPoolSize, "l32GetInfoMemPoolSize"))) return Fail(OA_ERR_NOMEM);
    gi->ptCommon = &c;

    c.u32StateFlags |= OA_STATE_OPENED;
    *pptSynop = s;
    return 0;
}

void OASessionTearDown(TOASynop* s) {
    if (!s) return;
    TOAThreadCommon& c = s->tThreadCommon;
    if (TOAFilter* f = s->ptFilter) {
        c.l32FilterDone = 1;
        f->l32ThreadCmd = OA_THREAD_QUIT;
        if (f->pvFilterThread) {
            OSSetSem(f->pvSemFilterOn);
            OSCloseThread(f->pvFilterThread);
            f->pvFilterThread = nullptr;
        }
        if (f->pvSemFilterOn) OSCloseSem(f->pvSemFilterOn);
        f->pvSemFilterOn = nullptr;
    }
    if (TOAStartPlay* sp = s->ptStartPlay) {
        sp->l32ThreadCmd = OA_THREAD_QUIT;
        if (sp->pvThread) {
            OSSetSem(c.pvSemStartPlayStart);
            OSSetSem(c.pvSemStartPlayOn);
            OSCloseThread(sp->pvThread);
            sp->pvThread = nullptr;
        }
    }
    for (void** pp : {&c.pvSemStartPlayOn, &c.pvSemStartPlayStart}) {
        if (*pp) OSCloseSem(*pp);
        *pp = nullptr;
    }
    if (TOAFilter* f = s->ptFilter) {
        if (f->tPass.l32OccOwned) delete[] f->tPass.pu8OccBuf;
        FreeBuf(&f->tFrameBuf);
        OADestroyMemPool(f->ptPool);
        FreeRecord(s->ptFilter);
    }
    if (TOAStartPlay* sp = s->ptStartPlay) {
        OADestroyMemPool(sp->ptPool);
        FreeRecord(s->ptStartPlay);
    }
    if (TOAPlayFrame* pf = s->ptPlayFrame) {
        for (TOABuf& b : pf->atFrameBuf) FreeBuf(&b);
        delete pf->ptClonBuf;
        pf->ptClonBuf = nullptr;
        for (TOABuf& b : pf->atObjTableBuf) FreeBuf(&b);
        OADestroyMemPool(pf->pvSynopMemPool);
        FreeRecord(s->ptPlayFrame);
    }
    if (TOAGetFilterObj* go = s->ptGetFilterObj) {
        FreeBuf(&go->tSelectObjInfo);
        FreeBuf(&go->tObjTypeInfo);
        OADestroyMemPool(go->ptPool);
        FreeRecord(s->ptGetFilterObj);
    }
    if (TOASavePic* ps = s->ptSavePic) {
        FreeBuf(&ps->tFramePicture);
        FreeRecord(ps->ptFrame);
        for (TOABuf& b : ps->atBuf) FreeBuf(&b);
        OADestroyMemPool(ps->ptPool);
        FreeRecord(s->ptSavePic);
    }
    if (TOAGetInfo* gi = s->ptGetInfo) {
        FreeRecord(gi->ptBgImg);
        FreeBuf(&gi->tPicture);
        OADestroyMemPool(gi->ptPool);
        FreeRecord(s->ptGetInfo);
    }
    RemoveTmpDir(c.as8TmpDir);
    if (c.ps8DataDir) AVFree(c.ps8DataDir);
    c.ps8DataDir = nullptr;
    s->~TOASynop();
    AVFree(s);
}

}  // namespace condenser
