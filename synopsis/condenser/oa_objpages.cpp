// Pages of the filtered objects in one order over all segments, read from the segments'
// object-information files; the file read last stays cached in sorted order.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "oa_session.h"
#define OA_LOG_MODULE "oa_synop_getobj"
#include "oa_log.h"

namespace condenser {
namespace {

constexpr int32_t kEntry = sizeof(TOASynopFilterObjInfo);
constexpr int32_t kItemsPerObj = 1120;
constexpr int32_t kOivmName = static_cast<int32_t>(0x85400038);
constexpr int32_t kOivmFormat = static_cast<int32_t>(0x85400039);
constexpr int32_t kNoFiles = static_cast<int32_t>(0x8540008D);

struct OivmFile {
    std::string sPath;
    int32_t l32First, l32Last;
};

bool NameNumber(const std::string& s, const char* ps8Tag, int64_t* pv) {
    const size_t p = s.rfind(ps8Tag);
    if (p == std::string::npos) return false;
    *pv = strtoll(s.c_str() + p + strlen(ps8Tag), nullptr, 10);
    return true;
}

int64_t KeyOf(const TOASynopFilterObjInfo& o, int32_t k) {
    return k == 0 ? o.s64EndTime : k == 1 ? o.s64StartTime : o.s64BestTime;
}

bool Grow(TOABuf* b, int64_t n) {
    if (b->l32Size >= n) return true;
    if (n > INT32_MAX) return false;
    AVFree(b->pu8);
    b->pu8 = static_cast<uint8_t*>(AVMalloc(static_cast<u32>(n)));
    b->l32Size = b->pu8 ? static_cast<int32_t>(n) : 0;
    if (b->pu8) memset(b->pu8, 0, n);
    return b->pu8 != nullptr;
}

// The object-information files that hold global numbers from l32Start to l32End.
int32_t GetOivmFiles(TOASynop* s, int32_t l32Start, int32_t l32End, int32_t l32Key, std::vector<OivmFile>* pv) {
    int64_t E = 0, l32PrevCn = 0;
    const int32_t S = s->ptFilter->l32SegDone;
    for (int32_t i = 0; i < S; ++i) {
        char as8Dir[256], as8Path[512];
        snprintf(as8Dir, sizeof as8Dir, "%s/%d/", s->tThreadCommon.as8TmpDir, i);
        if (!OAGetSingleSpecDoc(as8Dir, "oivm", as8Path, sizeof as8Path)) continue;
        int64_t on = 0, cn = 0;
        if (!NameNumber(as8Path, "_on", &on) || !NameNumber(as8Path, "_cn", &cn)) continue;
        const int64_t l32NewEnd = l32Key == 1 ? E - l32PrevCn + on + cn : E + on;
        if (l32NewEnd > l32Start)
            pv->push_back({as8Path, static_cast<int32_t>(E), static_cast<int32_t>(l32NewEnd - 1)});
        E = l32NewEnd;
        l32PrevCn = cn;
        if (E > l32End) return 0;
    }
    OA_WARN("Actual finded ObjCnt[%d] <= l32EndObjNo[%d]\n", static_cast<int32_t>(E), l32End);
    return pv->empty() ? kNoFiles : 0;
}

int32_t ReadFilterObjInfo(const std::string& sPath, int32_t l32Key, std::vector<TOAPageObj>* pv) {
    int64_t st = 0, et = 0, on = 0, cn = 0;
    if (!NameNumber(sPath, "_st", &st) || !NameNumber(sPath, "_et", &et) || !NameNumber(sPath, "_on", &on) ||
        !NameNumber(sPath, "_cn", &cn))
        return kOivmName;
    FILE* f = fopen(sPath.c_str(), "rb");
    if (!f) {
        OA_ERR("open ps8OivmFile[%s] error!\n", sPath.c_str());
        return kOivmName;
    }
    std::string d;
    char buf[65536];
    for (size_t n; (n = fread(buf, 1, sizeof buf, f)) > 0;) d.append(buf, n);
    fclose(f);
    TOACursor c{reinterpret_cast<const uint8_t*>(d.data()), static_cast<int64_t>(d.size()), 0};
    while (c.s64End - c.s64Pos > 4) {
        int32_t l32Version = 0;
        if (!c.I32(&l32Version) || l32Version != 7) return kOivmFormat;
        for (int64_t r = 0; r < on + cn && c.s64Pos < c.s64End; ++r) {
            int32_t N = 0;
            if (!c.I32(&N) || N < 52 || !c.Has(N)) {
                OA_ERR("File[0x%p] format error\n", static_cast<const void*>(d.data()));
                return kOivmFormat;
            }
            TOACursor rc{c.pu8, c.s64Pos + N, c.s64Pos};
            c.s64Pos += N;
            TOAPageObj o{};
            int32_t V = 0, C = 0, P = 0;
            bool b = rc.I32(&o.tInfo.l32DirNo) && rc.I32(&o.tInfo.l32ObjID) && rc.I64(&o.tInfo.s64StartTime) &&
                     rc.I64(&o.tInfo.s64EndTime) && rc.I64(&o.tInfo.s64BestTime);
            for (int32_t& w : o.tInfo.al32Rect) b = b && rc.I32(&w);
            b = b && rc.I32(&V) && V >= 0 && rc.Has(int64_t{V} * 56);
            for (int32_t k = 0; b && k < V; ++k) {
                TOAVehInfo v;
                memcpy(&v, rc.pu8 + rc.s64Pos, 56);
                rc.s64Pos += 56;
                o.vVeh.push_back(v);
            }
            b = b && rc.I32(&C) && C >= 0 && rc.Has(int64_t{C} * 4);
            for (int32_t k = 0; b && k < C; ++k) {
                int32_t w = 0;
                rc.I32(&w);
                o.vColor.push_back(w);
            }
            b = b && rc.I32(&P) && P >= 0 && rc.Has(int64_t{P} * 8);
            for (int32_t k = 0; b && k < 2 * P; ++k) {
                int32_t w = 0;
                rc.I32(&w);
                o.vPair.push_back(w);
            }
            if (!b || rc.s64Pos != rc.s64End) {
                OA_ERR("GetOneObjInfo error\n");
                return kOivmFormat;
            }
            const int64_t k = KeyOf(o.tInfo, l32Key);
            if (k >= st && k <= et) pv->push_back(std::move(o));
        }
    }
    return 0;
}

// Copies the part of the page that falls into the cached list; the count copied.
int32_t OutFilterObj(TOAGetFilterObj* go, const TOAGetFilterObjIn* ptIn, int32_t l32Copied, uint8_t** ppu8Items) {
    const int32_t l32Last = ptIn->l32ObjInfoStartNo + ptIn->l32ObjInfoNum - 1;
    const int32_t l32Pos0 = std::max(ptIn->l32ObjInfoStartNo - go->l32CacheFirst, 0);
    if (l32Pos0 > go->l32CacheLast - go->l32CacheFirst) {
        OA_ERR("l32StartPos[%d] is out of range[0, %d]\n", l32Pos0, go->l32CacheLast - go->l32CacheFirst);
        return 0;
    }
    auto* ptOut = reinterpret_cast<TOASynopFilterObjInfo*>(go->tSelectObjInfo.pu8) + l32Copied;
    int32_t n = 0;
    const int32_t l32End = std::min(l32Last, go->l32CacheLast) - go->l32CacheFirst;
    for (int32_t pos = l32Pos0; pos <= l32End && pos < static_cast<int32_t>(go->vCache.size()); ++pos, ++n) {
        const TOAPageObj& o = go->vCache[pos];
        TOASynopFilterObjInfo& e = ptOut[n];
        e = o.tInfo;
        e.l32VehNum = static_cast<int32_t>(o.vVeh.size());
        e.l32ColorNum = static_cast<int32_t>(o.vColor.size());
        e.l32PairNum = static_cast<int32_t>(o.vPair.size() / 2);
        uint8_t* const pu8End = go->tObjTypeInfo.pu8 + go->tObjTypeInfo.l32Size;
        // Items that would run past the item buffer are left out rather than written over it.
        auto put = [&](const void* p, size_t bytes) -> void* {
            if (static_cast<size_t>(pu8End - *ppu8Items) < bytes) return nullptr;
            void* at = *ppu8Items;
            memcpy(at, p, bytes);
            *ppu8Items += bytes;
            return at;
        };
        if (!o.vVeh.empty() && !(e.ptVeh = put(o.vVeh.data(), o.vVeh.size() * sizeof(TOAVehInfo)))) e.l32VehNum = 0;
        if (!o.vColor.empty() && !(e.pl32Color = static_cast<int32_t*>(put(o.vColor.data(), o.vColor.size() * 4))))
            e.l32ColorNum = 0;
        if (!o.vPair.empty() && !(e.pl32Pair = static_cast<int32_t*>(put(o.vPair.data(), o.vPair.size() * 4))))
            e.l32PairNum = 0;
    }
    return n;
}

}  // namespace

int32_t OAGetFilterObjPage(TOASynop* s, const TOAGetFilterObjIn* ptIn, TOAGetFilterObjOut* ptOut) {
    TOAGetFilterObj* go = s->ptGetFilterObj;
    ptOut->l32ObjNum = 0;
    memset(go->tSelectObjInfo.pu8, 0, go->tSelectObjInfo.l32Size);
    memset(go->tObjTypeInfo.pu8, 0, go->tObjTypeInfo.l32Size);
    if (s->ptFilter->l32SegDone <= 0) {
        OA_ERR("Now no segment is processed\n");
        return OA_ERR_INTERNAL;
    }
    if (!Grow(&go->tSelectObjInfo, int64_t{ptIn->l32ObjInfoNum} * kEntry) ||
        !Grow(&go->tObjTypeInfo, int64_t{ptIn->l32ObjInfoNum} * kItemsPerObj)) {
        AVPrintf(1, OA_LOG_MODULE, __LINE__, "InitFilterObjBuf",
                 "OAReMollocLarger ptGetFilterObj->ptSelectObjInfo(%d) buffer error!", ptIn->l32ObjInfoNum);
        OA_ERR("InitFilterObjBuf error(0x%x)!\n", OA_E_OCC_BUFFER);
        return OA_ERR_INTERNAL;
    }
    ptOut->ptObjInfo = go->tSelectObjInfo.pu8;
    uint8_t* pu8Items = go->tObjTypeInfo.pu8;
    const int32_t l32Last = ptIn->l32ObjInfoStartNo + ptIn->l32ObjInfoNum - 1;
    if (go->l32Reload != 1 && go->l32CacheKey == ptIn->eSortKeyWord && go->l32CacheFirst >= 0 &&
        go->l32CacheFirst <= ptIn->l32ObjInfoStartNo && l32Last <= go->l32CacheLast) {
        ptOut->l32ObjNum = OutFilterObj(go, ptIn, 0, &pu8Items);
        return ptOut->l32ObjNum > 0 ? 0 : OA_ERR_INTERNAL;
    }
    go->l32Reload = 0;
    std::vector<OivmFile> vFiles;
    int32_t r = GetOivmFiles(s, ptIn->l32ObjInfoStartNo, l32Last, ptIn->eSortKeyWord, &vFiles);
    if (r != 0) {
        OA_ERR("GetOivmFiles error(0x%x)!\n", r);
        return OA_ERR_INTERNAL;
    }
    int32_t n = 0;
    for (const OivmFile& f : vFiles) {
        go->vCache.clear();
        go->l32CacheFirst = go->l32CacheLast = -1;
        r = ReadFilterObjInfo(f.sPath, ptIn->eSortKeyWord, &go->vCache);
        if (r != 0) {
            OA_ERR("Read file[%s] error!\n", f.sPath.c_str());
            break;
        }
        const int32_t k = ptIn->eSortKeyWord;
        std::stable_sort(go->vCache.begin(), go->vCache.end(), [k](const TOAPageObj& a, const TOAPageObj& b) {
            return KeyOf(a.tInfo, k) < KeyOf(b.tInfo, k);
        });
        go->l32CacheFirst = f.l32First, go->l32CacheLast = f.l32Last, go->l32CacheKey = k;
        n += OutFilterObj(go, ptIn, n, &pu8Items);
        if (n == 0) {
            OA_ERR("OutFilterObj error\n");
            r = static_cast<int32_t>(0x8540008E);
            break;
        }
    }
    if (r != 0) {
        ptOut->l32ObjNum = 0;
        go->l32CacheFirst = go->l32CacheLast = -1;
        OA_ERR("GetFilterObjInfo error(0x%x)!\n", r);
        return OA_ERR_INTERNAL;
    }
    ptOut->l32ObjNum = n;
    return 0;
}

}  // namespace condenser
