// Cross-line test: each instance's side of the line from its four corners, a majority
// filter against jitter, then the decision from runs across the line, the trend of the
// corner sums, or a positive-to-negative transition inside the line's box.
#include "oa_crossline.h"

#include <algorithm>
#include <vector>

#define OA_LOG_MODULE "oa_algorithm"
#include "oa_log.h"

namespace condenser {
namespace {

struct Line {
    int32_t x1, y1, x2, y2;
    int32_t minX, maxX, minY, maxY;
    Line(TOAPoint s, TOAPoint e)
        : x1(s.l32X),
          y1(s.l32Y),
          x2(e.l32X),
          y2(e.l32Y),
          minX(std::min(x1, x2)),
          maxX(std::max(x1, x2)),
          minY(std::min(y1, y2)),
          maxY(std::max(y1, y2)) {}
    int32_t L(int32_t x, int32_t y) const { return (y2 - y1) * x + (x1 - x2) * y + (x2 - x1) * y2 - x2 * (y2 - y1); }
};

int32_t At(TOAVector* v, int32_t i) { return *static_cast<int32_t*>(OAVectorAt(v, i)); }

bool Overlaps(const TOAObjInst& r, const Line& l) {
    return std::min(r.l32X + r.l32Width, l.maxX) - std::max(r.l32X, l.minX) >= 0 &&
           std::min(r.l32Y + r.l32Height, l.maxY) - std::max(r.l32Y, l.minY) >= 0;
}

int32_t IsCrossLineSegment(const std::vector<const TOAObjInst*>& track, TOAVector* ptSide, TOAVector* ptSum,
                           const Line& l) {
    const int32_t n = OAVectorGetActualSize(ptSide);
    if (n < 0 || n != static_cast<int32_t>(track.size())) {
        OA_ERR("Get ActualSize of pl32DisVector[0x%p] error\n", static_cast<void*>(ptSide));
        return 0;
    }
    bool bTrend = false;
    for (int32_t j = 0; j < n;) {
        if (At(ptSide, j) != 0) {
            ++j;
            continue;
        }
        int32_t e = j;
        while (e < n && At(ptSide, e) == 0) ++e;
        const bool bWhole = j == 0 && e == n;
        const bool bFromNeg = j > 0 && At(ptSide, j - 1) == -1;
        const bool bToPos = e < n && At(ptSide, e) == 1;
        const bool bSkip = (bFromNeg && e == n) || (j == 0 && bToPos) || (bFromNeg && bToPos);
        if (!bSkip) {
            for (int32_t k = j; k < e; ++k) {
                if (!Overlaps(*track[k], l)) continue;
                if (!bWhole) return 1;
                bTrend = true;
                break;
            }
        }
        j = e + 1;
    }
    if (bTrend) {
        if (n <= 2) return 1;
        int32_t c = 0;
        for (int32_t k = 1; k <= n - 2; ++k) c += At(ptSum, k - 1) < At(ptSum, k);
        return c <= n * 6 / 10 ? 1 : 0;
    }
    for (int32_t p = 0; p + 1 < n; ++p) {
        if (At(ptSide, p) != 1 || At(ptSide, p + 1) != -1) continue;
        const TOAObjInst& A = *track[p];
        const TOAObjInst& B = *track[p + 1];
        const int32_t ax[4] = {A.l32X, A.l32X + A.l32Width, A.l32X, A.l32X + A.l32Width};
        const int32_t ay[4] = {A.l32Y, A.l32Y, A.l32Y + A.l32Height, A.l32Y + A.l32Height};
        const int32_t bx[4] = {B.l32X, B.l32X + B.l32Width, B.l32X, B.l32X + B.l32Width};
        const int32_t by[4] = {B.l32Y, B.l32Y, B.l32Y + B.l32Height, B.l32Y + B.l32Height};
        for (int q = 0; q < 4; ++q) {
            const int32_t la = l.L(ax[q], ay[q]), lb = l.L(bx[q], by[q]);
            if (la == lb) continue;
            const float t = static_cast<float>(la) / static_cast<float>(la - lb);
            if (t < 0 || t > 1) continue;
            const int32_t X = static_cast<int32_t>(static_cast<float>(ax[q]) + t * static_cast<float>(bx[q] - ax[q]));
            if (l.minX <= X && X <= l.maxX) return 1;
        }
    }
    return 0;
}

}  // namespace

int32_t CheckCrossLine(const TOAFilterTerms* ptTerms, int32_t l32W, int32_t l32H) {
    const int32_t n = std::clamp(ptTerms->l32CrossLineNum, 0, 20);
    for (int32_t i = 0; i < n; ++i) {
        const TOACrossLine& c = ptTerms->atCrossLine[i];
        auto In = [&](TOAPoint p) { return p.l32X >= 0 && p.l32X < l32W && p.l32Y >= 0 && p.l32Y < l32H; };
        if (!In(c.tStart) || !In(c.tEnd)) {
            OA_ERR("ptOAFilterIn->atCrossLine[%d],[Start:%d,%d; End:%d,%d] error[l32W:%d l32H:%d]\n", i, c.tStart.l32X,
                   c.tStart.l32Y, c.tEnd.l32X, c.tEnd.l32Y, l32W, l32H);
            return OA_E_CROSS_LINE;
        }
    }
    return 0;
}

int32_t MedianFilterSpecial(TOAMemPool* ptPool, TOAVector* pl32DisVector) {
    const int32_t n = OAVectorGetActualSize(pl32DisVector);
    if (n < 3) {
        OA_ERR("Get ActualSize of pl32DisVector[0x%p] error\n", static_cast<void*>(pl32DisVector));
        return -1;
    }
    TOAVector* t = OAVectorCreate(ptPool, n + 6, 4);
    if (!t) {
        OA_ERR("From MemPool[0x%p], Create pl32DisTmpVector[size:%d] error\n", static_cast<void*>(ptPool), n + 6);
        return -1;
    }
    int32_t l32Ret = 0;
    auto Push = [&](int32_t i) {
        if (l32Ret == 0 && OAVectorPushBack(t, OAVectorAt(pl32DisVector, i)) != 1) {
            OA_ERR("pl32DisTmpVector[0x%p] push_back error\n", static_cast<void*>(t));
            l32Ret = -1;
        }
    };
    for (int32_t i : {0, 1, 2}) Push(i);
    for (int32_t i = 0; i < n; ++i) Push(i);
    for (int32_t i : {n - 3, n - 2, n - 1}) Push(i);
    for (int32_t j = 0; l32Ret == 0 && j < n; ++j) {
        int32_t pos = 0, neg = 0;
        for (int32_t k = j; k < j + 7; ++k) {
            const int32_t v = At(t, k);
            pos += v == 1;
            neg += v == -1;
        }
        *static_cast<int32_t*>(OAVectorAt(pl32DisVector, j)) = pos > 3 ? 1 : neg > 3 ? -1 : 0;
    }
    if (OAVectorDestroy(t) != 1) {
        OA_ERR("Destroy pl32DisTmpVector[0x%p] error\n", static_cast<void*>(t));
        return -1;
    }
    return l32Ret;
}

int32_t OAIsObjCrossLine(TOAMemPool* ptPool, TOAList* ptObjInstList, TOAPoint tStart, TOAPoint tEnd) {
    const int32_t n = OAListGetLength(ptObjInstList);
    if (n < 0) {
        OA_ERR("Get Length of ptObjInstList[0x%p] error\n", static_cast<void*>(ptObjInstList));
        return 0;
    }
    if (n < 6) return 0;
    TOAVector* ptSide = OAVectorCreate(ptPool, n, 4);
    if (!ptSide) {
        OA_ERR("From MemPool[0x%p], Create pl32DisVector[size:%d] error\n", static_cast<void*>(ptPool), n);
        return 0;
    }
    TOAVector* ptSum = OAVectorCreate(ptPool, n, 4);
    if (!ptSum) {
        OA_ERR("From MemPool[0x%p], Create pl32Dis0Vector[size:%d] error\n", static_cast<void*>(ptPool), n);
        OAVectorDestroy(ptSide);
        return 0;
    }
    const Line l(tStart, tEnd);
    std::vector<const TOAObjInst*> track;
    track.reserve(n);
    int32_t l32Ret = 1;
    for (TOAObjInst* r = OAListFirst<TOAObjInst>(ptObjInstList); r; r = OAListNext(r)) {
        track.push_back(r);
        const int32_t c[4] = {l.L(r->l32X, r->l32Y), l.L(r->l32X, r->l32Y + r->l32Height),
                              l.L(r->l32X + r->l32Width, r->l32Y), l.L(r->l32X + r->l32Width, r->l32Y + r->l32Height)};
        const int32_t P = (c[0] > 0) + (c[1] > 0) + (c[2] > 0) + (c[3] > 0);
        const int32_t side = P >= 3 ? 1 : P <= 1 ? -1 : 0;
        const int32_t sum = c[0] + c[1] + c[2] + c[3];
        if (OAVectorPushBack(ptSide, &side) != 1 || OAVectorPushBack(ptSum, &sum) != 1) {
            OA_ERR("pl32DisVector[0x%p] push_back error\n", static_cast<void*>(ptSide));
            l32Ret = 0;
            break;
        }
    }
    if (l32Ret == 1 && (MedianFilterSpecial(ptPool, ptSide) != 0 || MedianFilterSpecial(ptPool, ptSide) != 0)) {
        OA_ERR("MedianFilterSpecial error!\n");
        l32Ret = 0;
    }
    if (l32Ret == 1) l32Ret = IsCrossLineSegment(track, ptSide, ptSum, l);
    OAVectorDestroy(ptSide);
    OAVectorDestroy(ptSum);
    return l32Ret;
}

}  // namespace condenser
