// Directory information: the first background picture of a data directory and the size of
// the analysed video, read straight from the extraction files.
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "oa_files.h"
#include "oa_session.h"
#define OA_LOG_MODULE "oa_synop"
#include "oa_log.h"

namespace condenser {
namespace {

constexpr int32_t kOpenBgError = static_cast<int32_t>(0x8540002B);
constexpr int32_t kReadBgError = static_cast<int32_t>(0x8540002C);
constexpr int32_t kOpenDatError = static_cast<int32_t>(0x85400031);

struct FileCloser {
    void operator()(FILE* f) const { fclose(f); }
};
using FilePtr = std::unique_ptr<FILE, FileCloser>;

int64_t FileSize(FILE* f) {
    struct stat st {};
    return fstat(fileno(f), &st) == 0 ? st.st_size : -1;
}

// Grows the picture buffer to hold an I420 picture of the given size. The picture must fit
// in what the file holds from s64At on, so a damaged header cannot ask for a huge buffer.
int32_t PreparePicture(TOAGetInfo* gi, int32_t w, int32_t h, int64_t s64Available, int32_t l32ReadCode) {
    if (w <= 0 || h <= 0) return l32ReadCode;
    // Unsigned: the product of two sizes read from the file can leave 63 bits.
    const uint64_t u64Bytes = uint64_t(w) * uint64_t(h) * 3 / 2;
    if (u64Bytes > INT32_MAX || static_cast<int64_t>(u64Bytes) > s64Available) return l32ReadCode;
    const int64_t s64Bytes = static_cast<int64_t>(u64Bytes);
    if (gi->tPicture.l32Size < s64Bytes) {
        AVFree(gi->tPicture.pu8);
        gi->tPicture.pu8 = static_cast<uint8_t*>(AVMalloc(static_cast<u32>(s64Bytes)));
        gi->tPicture.l32Size = gi->tPicture.pu8 ? static_cast<int32_t>(s64Bytes) : 0;
        if (!gi->tPicture.pu8) return OA_ERR_BUFFER_GROW;
    }
    return 0;
}

void Describe(TOAGetInfo* gi, int32_t w, int32_t h) {
    UtiSetTImage(gi->ptBgImg, 0, UTI_FMT_I420, w, h, gi->tPicture.pu8, nullptr, nullptr, nullptr, 0, 0, 0, 0);
}

void SetFlags(TOASynopGetDirInfoOut* ptOut, bool bV300) {
    static const uint8_t au8Flags[8] = {1, 1, 1, 1, 1, 0, 0, 1};
    memcpy(ptOut->au8DirFlags, au8Flags, 8);
    ptOut->au8DirFlags[6] = bV300 ? 1 : 0;
}

int32_t ReadFirstBGImg201(TOAGetInfo* gi, const char* ps8Bg, TOASynopGetDirInfoOut* ptOut) {
    FilePtr f(fopen(ps8Bg, "rb"));
    if (!f) return kOpenBgError;
    int32_t al32Head[7];
    if (fseek(f.get(), 4, SEEK_SET) != 0 || fread(al32Head, 1, sizeof al32Head, f.get()) != sizeof al32Head)
        return kReadBgError;
    const int32_t w = al32Head[0], h = al32Head[1];
    const int32_t l32Ret = PreparePicture(gi, w, h, FileSize(f.get()) - 32, kReadBgError);
    if (l32Ret != 0) return l32Ret;
    const size_t n = static_cast<size_t>(int64_t{w} * h * 3 / 2);
    if (fread(gi->tPicture.pu8, 1, n, f.get()) != n) return kReadBgError;
    ptOut->l32VideoWidth = al32Head[2];
    ptOut->l32VideoHeight = al32Head[3];
    Describe(gi, w, h);
    SetFlags(ptOut, false);
    return 0;
}

int32_t GetFirstIdxFile(TOAGetInfo* gi, const char* ps8Dir, std::string* psIdx) {
    TOAList* ptList = OAListCreate(gi->ptPool);
    if (!ptList) return OA_E_CREATE_LIST;
    int32_t l32Ret = OA_E_NO_FILE_KIND;
    if (OAGetSubDirList(ps8Dir, ptList, 0) == 0) {
        for (char* p = OAListFirst<char>(ptList); p; p = OAListNext(p)) {
            if (strstr(p, "fd_") || strstr(p, "bd_")) continue;
            char as8Idx[OA_PATH_ENTRY_LEN];
            if (OAGetSingleSpecDoc(p, "idx", as8Idx, sizeof as8Idx)) {
                *psIdx = as8Idx;
                l32Ret = 0;
                break;
            }
        }
    }
    OAListDestory(ptList);
    return l32Ret;
}

int32_t ReadFirstBGImg300(TOAGetInfo* gi, const std::string& sIdx, TOASynopGetDirInfoOut* ptOut) {
    FilePtr f(fopen(sIdx.c_str(), "rb"));
    if (!f) return OA_E_OPEN_IDX;
    const int64_t s64Size = FileSize(f.get());
    int32_t al32Head[4];
    if (fseek(f.get(), 4, SEEK_SET) != 0 || fread(al32Head, 1, sizeof al32Head, f.get()) != sizeof al32Head)
        return OA_E_READ_IDX;
    int64_t s64Pos = 24;
    int32_t l32Kind = 0, l32Len = 0;
    for (;;) {
        if (s64Pos + 8 > s64Size || fseek(f.get(), s64Pos, SEEK_SET) != 0 || fread(&l32Kind, 1, 4, f.get()) != 4 ||
            fread(&l32Len, 1, 4, f.get()) != 4 || l32Len < 0)
            return OA_E_READ_IDX;
        if (l32Kind == 3) break;
        s64Pos += 8 + int64_t{l32Len};
    }
    int32_t l32Count = 0;
    uint8_t au8Entry[20];
    if (fread(&l32Count, 1, 4, f.get()) != 4 || l32Count <= 0 || fread(au8Entry, 1, 20, f.get()) != 20)
        return OA_E_READ_IDX;
    int64_t s64Offset = 0;
    memcpy(&s64Offset, au8Entry, 8);
    std::string sDat = sIdx.substr(0, sIdx.rfind('.') + 1) + "dat";
    FilePtr d(fopen(sDat.c_str(), "rb"));
    if (!d) return kOpenDatError;
    const int32_t w = al32Head[2], h = al32Head[3];
    if (s64Offset < 0) return OA_E_READ_IDX;
    const int32_t l32Ret = PreparePicture(gi, w, h, FileSize(d.get()) - s64Offset, OA_E_READ_IDX);
    if (l32Ret != 0) return l32Ret;
    const size_t n = static_cast<size_t>(int64_t{w} * h * 3 / 2);
    if (fseeko(d.get(), s64Offset, SEEK_SET) != 0 || fread(gi->tPicture.pu8, 1, n, d.get()) != n) return OA_E_READ_IDX;
    ptOut->l32VideoWidth = al32Head[0];
    ptOut->l32VideoHeight = al32Head[1];
    Describe(gi, w, h);
    SetFlags(ptOut, true);
    return 0;
}

}  // namespace

int32_t OAGetDirInfo(TOASynop* s, int32_t l32DirNo, TOASynopGetDirInfoOut* ptOut) {
    TOAGetInfo* gi = s->ptGetInfo;
    std::string sDir(s->tThreadCommon.ps8DataDir + int64_t{l32DirNo} * OA_DATA_DIR_LEN);
    if (sDir.empty() || sDir.back() != '/') sDir += '/';
    ptOut->ptBgImg = gi->ptBgImg;
    memset(ptOut->au8DirFlags, 0, 8);
    char as8Bg[OA_PATH_ENTRY_LEN];
    if (OAGetSingleSpecDoc(sDir.c_str(), "bg", as8Bg, sizeof as8Bg)) {
        const int32_t l32Ret = ReadFirstBGImg201(gi, as8Bg, ptOut);
        if (l32Ret != 0) {
            OA_ERR("OASynopGetInfo[DirNo:%d]:ReadFirstBGImg201 error[0x%x]\n", l32DirNo, static_cast<unsigned>(l32Ret));
            return OA_ERR_INTERNAL;
        }
        return 0;
    }
    std::string sIdx;
    int32_t l32Ret = GetFirstIdxFile(gi, sDir.c_str(), &sIdx);
    if (l32Ret != 0) {
        OA_ERR("OASynopGetInfo[DirNo:%d]:OAGetFirstIdxFile error[0x%x]\n", l32DirNo, static_cast<unsigned>(l32Ret));
        return OA_ERR_NO_INDEX;
    }
    l32Ret = ReadFirstBGImg300(gi, sIdx, ptOut);
    if (l32Ret != 0) {
        OA_ERR("OASynopGetInfo[DirNo:%d]:ReadFirstBGImg300 error[0x%x]\n", l32DirNo, static_cast<unsigned>(l32Ret));
        return OA_ERR_INTERNAL;
    }
    return 0;
}

}  // namespace condenser
