// Disjoint sets.
#include "synopsis/motionscan/vs_disjoint.h"

#include <cstring>

namespace {
// Each element points to a father and a root points to itself; the rank limits how tall a tree
// grows. Init must run first, since it lays both arrays into the lent buffer, which has to outlive
// the set. Union works on the roots that Find returns, and Find shortens the paths it walks, so
// even a lookup writes to the buffer.
const char* const kModule = "vs_algorithm";
}

l32 VSDisjointSetInit(TDisJointSet* s, void* pvBuffer, l32 l32BufferLen, l32 n) {
    if (!s || !pvBuffer) {
        AVPrintf(1, kModule, __LINE__, __func__, "NULL == ptDisJointSet|| NULL == pvTmpBuffer\n");
        return -1;
    }
    *s = TDisJointSet{0, nullptr, nullptr};
    if (n < 0 || u32(l32BufferLen) < 8 * u64(u32(n))) {
        AVPrintf(1, kModule, __LINE__, __func__, "Memory is not enough, l32TmpBufferLen(%d) < 2*l32SetSize(%d)",
                 l32BufferLen, 4 * n);
        return -1;
    }
    s->l32Size = n;
    s->pl32Father = static_cast<l32*>(pvBuffer);
    // Both arrays hold n values of 4 bytes: for n = 100 the fathers take bytes 0 to 399 and the
    // ranks 400 to 799.
    s->pl32Rank = s->pl32Father + n;
    for (l32 i = 0; i < n; ++i) s->pl32Father[i] = i;
    std::memset(s->pl32Rank, 0, size_t(n) * sizeof(l32));
    return 0;
}

l32 VSDisjointSetFind(TDisJointSet* s, l32 x) {
    if (!s || s->l32Size <= 0) {
        AVPrintf(1, kModule, __LINE__, __func__, "NULL == ptDisJointSet || ptDisJointSet->l32Size <= 0\n");
        return -1;
    }
    if (x >= s->l32Size || x < 0) {
        AVPrintf(1, kModule, __LINE__, __func__, "l32X(%d) >= ptDisJointSet->l32Size(%d) || l32X(%d) < 0\n", x,
                 s->l32Size, x);
        return -1;
    }
    if (s->pl32Father[x] == x) return x;
    // The recursion returns the root and each level then links its element straight to it: with 3
    // -> 2 -> 0, Find(3) leaves both 3 and 2 pointing at 0.
    const l32 r = VSDisjointSetFind(s, s->pl32Father[x]);
    // A broken link further up comes back as -1 and must not be stored as a father.
    if (r < 0 || r >= s->l32Size) {
        AVPrintf(1, kModule, __LINE__, __func__, "l32X(%d) < 0 || l32Father(%d) >= ptDisJointSet->l32Size(%d)\n", x, r,
                 s->l32Size);
        return -1;
    }
    s->pl32Father[x] = r;
    return r;
}

void VSDisjointSetUnion2(TDisJointSet* s, l32 x, l32 y) {
    if (!s || s->l32Size <= 0) {
        AVPrintf(1, kModule, __LINE__, __func__, "NULL == ptDisJointSet || ptDisJointSet->l32Size <= 0\n");
        return;
    }
    const l32 n = s->l32Size;
    if (x >= n || x < 0 || y >= n || y < 0) {
        AVPrintf(1, kModule, __LINE__, __func__,
                 "l32X(%d) >= ptDisJointSet->l32Size(%d) || l32X(%d) < 0 || l32Y(%d) >= ptDisJointSet->l32Size(%d) || "
                 "l32Y(%d) < 0\n",
                 x, n, x, y, n, y);
        return;
    }
    const l32 rx = VSDisjointSetFind(s, x), ry = VSDisjointSetFind(s, y);
    // Joining a root to itself would raise its rank for nothing, so elements already together are
    // left alone.
    if (rx == ry || rx < 0 || ry < 0) return;
    // The lower tree goes under the higher one, which keeps its height. Only equal ranks make a
    // taller tree: joining 0 and 1 gives root 0 rank 1, and adding a single 2 leaves it at 1.
    if (s->pl32Rank[rx] < s->pl32Rank[ry]) {
        s->pl32Father[rx] = ry;
    } else if (s->pl32Rank[rx] > s->pl32Rank[ry]) {
        s->pl32Father[ry] = rx;
    } else {
        s->pl32Father[ry] = rx;
        ++s->pl32Rank[rx];
    }
}
