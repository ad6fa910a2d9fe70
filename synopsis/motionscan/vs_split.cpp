// The splitter: cuts a recording's time span into slices of at most 30 minutes that stay
// within one day, each extracted by a task of its own and numbered over the splitter's life.
#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

#include "scriptlog/scriptlog.h"
#include "synopsis/motionscan/motcut.h"
#include "synopsis/motionscan/vs_xml.h"

namespace {

const char* const kModule = "vs_extra";
// The two lengths are in milliseconds, so the times of a recording must be given in that unit too.
const s64 kSliceLen = 1800000;  // 30 minutes
const s64 kDayLen = 86400000;
const l32 kSplitAlgType = 7002;

// Expects a local pchFunc in the calling function, which is why each function that logs declares
// one first.
#define LOG_ERR(...) AVPrintf(1, kModule, __LINE__, pchFunc, __VA_ARGS__)

// The handle owns the slice records that Process hands out by pointer, so they live no longer than
// the handle.
struct TMotCutSplitHandle {
    s64 s64DayAllow;  // day boundaries a slice may cross: always 0
    // Process does not reset this count, so slice numbers and object start IDs run on from one
    // call to the next.
    l32 l32SplitNum;  // slices made so far
    std::vector<TMotCutSplitInfo> vSplitInfo;
};

// Builds the record of slice [s64Start, s64End]; fails once the object start IDs would
// no longer fit (from the 2049th slice on).
u32 AddSlice(TMotCutSplitHandle* h, std::vector<TMotCutSplitInfo>& v, u32 u32TaskID, s64 s64Start, s64 s64End) {
    const char* pchFunc = "MotCutSplitProcess";
    // Every slice gets a block of 1048576 object IDs. With 2047 slices made, the shift still gives
    // a positive 2146435072; with 2048 it sets the sign bit and the test below refuses the slice.
    // Shifting as unsigned keeps the overflow out of signed arithmetic.
    const l32 shifted = l32(u32(h->l32SplitNum) << 20);
    if (shifted < 0) {
        LOG_ERR("Due to this video is too long, l32SplitNum[%d] is too large:l32ObjStartID[%d] < 0\n", h->l32SplitNum,
                shifted);
        return MOTCUT_ERR_PROCESS;
    }
    TMotCutSplitInfo r{};
    r.u32StructSize = sizeof r;
    r.s64SplitStartTime = s64Start;
    r.s64SplitEndTime = s64End;
    r.u32TaskID = u32TaskID;
    r.l32SplitID = h->l32SplitNum + 1;
    // The first slice starts at ID 1 instead of 0, the second at 1048576, the third at 2097152.
    r.l32ObjStartID = shifted > 0 ? shifted : 1;
    // The count rises only when a slice is made and is never lowered, so once the limit is reached
    // every later slice on this handle fails as well.
    ++h->l32SplitNum;
    v.push_back(r);
    return 0;
}

// The first millisecond of the day after the one t lies in.
s64 NextDayStart(s64 t) {
    // Division truncates toward zero, so a negative remainder takes one day off to round down: t =
    // -1 lies in day -1 and yields 0. A t exactly at midnight yields the following midnight, so
    // the result is later than t and the slice loop moves on.
    const s64 day = t / kDayLen - (t % kDayLen < 0 ? 1 : 0);
    // Near the top of the range the result is held at INT64_MAX, because the multiplication would
    // overflow.
    return day >= INT64_MAX / kDayLen - 1 ? INT64_MAX : (day + 1) * kDayLen;
}

}  // namespace

// The split type only has to be positive; it is not kept in the handle. *ppvHandle is written on
// success alone, and the caller then releases the handle with MotCutSplitClose.
MOTCUT_API u32 MotCutSplitOpen(void** ppvHandle, const void* pvParam) {
    const char* pchFunc = "MotCutSplitOpen";
    const auto* p = static_cast<const TMotCutSplitParam*>(pvParam);
    if (!ppvHandle || !p) {
        LOG_ERR("Input ppvSplitHandle[%p] || ptMotCutSplitParam[%p] is NULL\n", static_cast<void*>(ppvHandle), pvParam);
        return MOTCUT_ERR_PARAM;
    }
    if (p->u32StructSize != sizeof(TMotCutSplitParam)) {
        LOG_ERR("ptMotCutSplitParam->u32StructSize[%d] != sizeof(TMotCutSplitParam)[%d]\n", int(p->u32StructSize),
                int(sizeof(TMotCutSplitParam)));
        return MOTCUT_ERR_PARAM;
    }
    if (p->l32SplitType <= 0) {
        LOG_ERR("ptMotCutSplitParam->l32SplitType[%d] <= 0\n", p->l32SplitType);
        return MOTCUT_ERR_PARAM;
    }
    // The nothrow form turns a failed allocation into a null pointer, so the caller gets an error
    // code and not an exception.
    auto* h = new (std::nothrow) TMotCutSplitHandle{0, 0, {}};
    if (!h) {
        LOG_ERR("AVMalloc ptSplitHandle[size:%d] fail\n", int(sizeof(TMotCutSplitHandle)));
        return MOTCUT_ERR_PARAM;
    }
    *ppvHandle = h;
    return 0;
}

// Reads the split type from the XML text and leaves the rest to MotCutSplitOpen. The root's
// algtype must equal kSplitAlgType.
MOTCUT_API u32 MotCutSplitXMLOpen(void** ppvHandle, const char* pchXml) {
    const char* pchFunc = "MotCutSplitXMLOpen";
    if (!ppvHandle || !pchXml) {
        LOG_ERR("MotCutSplitXMLOpen Param Error:[%p, %p]\n", static_cast<void*>(ppvHandle),
                static_cast<const void*>(pchXml));
        return MOTCUT_ERR_PARAM;
    }
    TVSXmlDoc doc;
    void* root = VSParseRoot(&doc, pchXml, "ivsconfiginfo", pchFunc);
    if (!root) return MOTCUT_ERR_PARAM;
    l32 alg = -1;
    XMLGetElementAttributel32(root, "algtype", &alg);
    if (alg != kSplitAlgType) {
        LOG_ERR("l32AlgType[%d] isnot split ver[%d]\n", alg, kSplitAlgType);
        return MOTCUT_ERR_PARAM;
    }
    // The type starts at 0, which MotCutSplitOpen refuses. A missing para or label, an index other
    // than 1 or another parameter name therefore does not return here but fails in that call.
    TMotCutSplitParam p{sizeof(TMotCutSplitParam), 0};
    void* para = XMLGetFirstChildElement(root, "para");
    if (!para) LOG_ERR("XMLGetFirstChildElement para failed.\n");
    void* label = para ? XMLGetFirstChildElement(para, "label") : nullptr;
    if (para && !label) LOG_ERR("XMLGetFirstChildElement label failed.\n");
    l32 index = 0;
    if (label) XMLGetElementAttributel32(label, "index", &index);
    // The index can become 1 only through a label that was found, so label is not null inside this
    // branch.
    if (index == 1) {
        void* info = XMLGetFirstChildElement(label, "parainfo");
        if (!info) {
            LOG_ERR("XMLGetFirstChildElement parainfo failed.\n");
            return MOTCUT_ERR_PARAM;
        }
        void* val = XMLGetFirstChildElement(info, "val");
        if (!val) {
            LOG_ERR("XMLGetFirstChildElement parainfo val failed.\n");
            return MOTCUT_ERR_PARAM;
        }
        const char* name = XMLGetElementAttributes8(info, "name");
        if (name && std::strcmp(name, "SplitType") == 0) XMLGetElementAttributel32(val, "value", &p.l32SplitType);
    }
    return MotCutSplitOpen(ppvHandle, &p);
}

// Checks both structures, cuts the span into a local list and publishes it only when complete. The
// caller must set u32StructSize in the output as well as in the input before the call.
MOTCUT_API u32 MotCutSplitProcess(void* pvHandle, const void* pvIn, void* pvOut) {
    const char* pchFunc = "MotCutSplitProcess";
    auto* h = static_cast<TMotCutSplitHandle*>(pvHandle);
    const auto* in = static_cast<const TMotCutSplitIn*>(pvIn);
    auto* out = static_cast<TMotCutSplitOut*>(pvOut);
    if (!h || !in || !out) {
        LOG_ERR("pvSplitHandle[%p] || ptOAExtraSplitIn[%p] || ptOAExtraSplitOut[%p] is NULL\n", pvHandle, pvIn, pvOut);
        return MOTCUT_ERR_PARAM;
    }
    if (in->u32StructSize != sizeof(TMotCutSplitIn)) {
        LOG_ERR("ptOAExtraSplitIn->u32StructSize[%d] != sizeof(TMotCutSplitIn)[%d]\n", int(in->u32StructSize),
                int(sizeof(TMotCutSplitIn)));
        return MOTCUT_ERR_PARAM;
    }
    if (out->u32StructSize != sizeof(TMotCutSplitOut)) {
        LOG_ERR("ptOAExtraSplitOut->u32StructSize[%d] != sizeof(TMotCutSplitOut)[%d]\n", int(out->u32StructSize),
                int(sizeof(TMotCutSplitOut)));
        return MOTCUT_ERR_PARAM;
    }
    if (in->l32SplitEnable != 0 && in->l32SplitEnable != 1) {
        LOG_ERR("ptOAExtraSplitIn->l32SplitEnable[%d] is invalid\n", in->l32SplitEnable);
        return MOTCUT_ERR_PARAM;
    }
    if (in->u32TaskID == 0) {
        LOG_ERR("ptOAExtraSplitIn->u32TaskID[%d] == 0\n", int(in->u32TaskID));
        return MOTCUT_ERR_PARAM;
    }
    // From here on a failure leaves an empty result, whereas the argument errors above leave the
    // output untouched.
    out->l32SplitInfoNum = 0;
    out->ptSplitInfo = nullptr;
    const s64 start = in->s64VideoStartTime, end = in->s64VideoEndTime;
    std::vector<TMotCutSplitInfo> v;
    // With splitting off the whole span becomes one slice, whatever its length and however many
    // days it covers, and it still uses up a number.
    if (in->l32SplitEnable == 0) {
        if (u32 rc = AddSlice(h, v, in->u32TaskID, start, end)) return rc;
    } else {
        if (end / kDayLen < start / kDayLen) {
            LOG_ERR("ptOAExtraSplitIn->s64VideoStartTime[%lld] > ptOAExtraSplitIn->s64VideoEndTime[%lld]\n",
                    static_cast<long long>(start), static_cast<long long>(end));
            return MOTCUT_ERR_PARAM;
        }
        // A slice that would run into the next day ends at that day's first millisecond,
        // where the next slice begins: slices follow each other without gap or overlap.
        for (s64 cur = start;;) {
            s64 cand = cur <= INT64_MAX - kSliceLen ? cur + kSliceLen : INT64_MAX;
            if (end < cand) cand = end;
            const s64 dayEnd = NextDayStart(cur);
            if (cand > dayEnd) cand = dayEnd;
            if (u32 rc = AddSlice(h, v, in->u32TaskID, cur, cand)) return rc;
            // Testing after the slice is added gives a span with equal start and end one slice,
            // and a span ending exactly at midnight no empty extra one.
            if (cand == end) break;
            cur = cand;
        }
    }
    // Replaces the records of the previous call, so a ptSplitInfo obtained earlier must not be
    // used after this point. If a slice failed above, the old records are still in place.
    h->vSplitInfo = std::move(v);
    out->l32SplitInfoNum = l32(h->vSplitInfo.size());
    out->ptSplitInfo = h->vSplitInfo.data();
    return 0;
}

MOTCUT_API u32 MotCutSplitClose(void* pvHandle) {
    const char* pchFunc = "MotCutSplitClose";
    if (!pvHandle) {
        LOG_ERR("Input pvSplitHandle is NULL\n");
        return MOTCUT_ERR_PARAM;
    }
    // The cast back to the real type is needed for the destructor to run and free the slice
    // records.
    delete static_cast<TMotCutSplitHandle*>(pvHandle);
    return 0;
}
