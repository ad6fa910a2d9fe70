// Border following in the manner of Suzuki and Abe.
#include "synopsis/motionscan/vs_contour.h"
#include "synopsis/motionscan/vs_handle.h"

#include <cstring>
#include <new>

namespace {

// Finds region borders by scanning a cleaned 0 / 255 copy of the input in raster order and tracing
// a border wherever an unmarked start is met. VSFindContoursOpen must come first, as it takes the
// copy, the label map and the storage that VSFindContoursProcess works in. Trace writes its marks
// into the label map, and the scan reads them to avoid starting a known border again. Contours and
// points are carved from the one storage, so a returned list lives only until the next search or
// until the state is closed.
const char* const kModule = "vs_contour";

constexpr l32 kPointBytes = 12, kContourBytes = 24;

// The eight neighbours clockwise on screen, from north.
constexpr l32 kDx[8] = {0, 1, 1, 1, 0, -1, -1, -1};
constexpr l32 kDy[8] = {-1, -1, 0, 1, 1, 1, 0, -1};

// The inverse of the two tables. An offset that is no neighbour would give 0, but Trace passes
// only neighbours: two successive directions around a pixel lead to adjacent pixels.
l32 DirOf(l32 dx, l32 dy) {
    for (l32 d = 0; d < 8; ++d)
        if (kDx[d] == dx && kDy[d] == dy) return d;
    return 0;
}

// Does not check capacity; callers do that first. Counted sizes are multiples of 12, so the
// doubled offset is a multiple of 24 and stays aligned for 8-byte pointers.
void* Carve(TVSMemStorage* s, l32 l32Bytes) {
    void* p = reinterpret_cast<u8*>(s->pBuff) + size_t(s->l32Used) * 2;
    s->l32Used += l32Bytes;
    return p;
}

// Moore tracing: from the background neighbour in direction l32Back of the start pixel,
// clockwise, marking borders 180 and the background looked at 127.
void Trace(const u8* B, l32 stride, u8* L, TVSContour* c, l32 x0, l32 y0, l32 l32Back, TVSMemStorage* st) {
    c->ptSeqPt = nullptr;
    c->l32PtTotal = 0;
    TSeqPoint* tail = nullptr;
    auto store = [&](l32 x, l32 y) {
        // 180 goes only on foreground and 127 only on background, so the two marks never overwrite
        // each other.
        L[size_t(y) * stride + x] = 180;
        TSeqPoint* p = MallocSeqPt(st);
        if (!p) return false;
        p->l32X = x;
        p->l32Y = y;
        if (tail)
            tail->ptNext = p;
        else
            c->ptSeqPt = p;
        tail = p;
        ++c->l32PtTotal;
        return true;
    };
    l32 x = x0, y = y0, back = l32Back;
    l32 firstX = -1, firstY = -1;
    for (;;) {
        l32 nd = -1;
        // Starts one step clockwise past the known background and comes to that neighbour itself
        // last. The cleared frame keeps the current pixel off the map's edge, so all eight reads
        // stay inside.
        for (l32 k = 1; k <= 8; ++k) {
            const l32 d = (back + k) & 7;
            const l32 nx = x + kDx[d], ny = y + kDy[d];
            if (B[size_t(ny) * stride + nx]) {
                nd = d;
                break;
            }
            L[size_t(ny) * stride + nx] = 127;
        }
        if (nd < 0) {  // a lone pixel
            store(x, y);
            return;
        }
        const l32 nx = x + kDx[nd], ny = y + kDy[nd];
        // Being back at the start is not enough, since a thin shape can pass its start pixel
        // several times; the same first step must follow. For pixels (1,1) and (2,1) the trace
        // goes right, then left, and stops when it would go right again, with two points stored.
        if (x == x0 && y == y0 && nx == firstX && ny == firstY) return;
        // With the storage full, the contour keeps the points stored so far.
        if (!store(x, y)) return;
        if (firstX < 0) firstX = nx, firstY = ny;
        // The neighbour scanned just before the next pixel is background, and the next
        // pixel's new starting point.
        const l32 pd = (nd + 7) & 7;
        const l32 bx = x + kDx[pd], by = y + kDy[pd];
        // Example: if the next pixel lies east, the one scanned before it is north-east, which is
        // north of the new pixel, so back becomes 0.
        back = DirOf(bx - nx, by - ny);
        x = nx;
        y = ny;
    }
}

TVSContour* MallocContour(TVSMemStorage* s) {
    // The comparison is >=, so a record that would exactly fill the storage is refused too.
    if (s->l32Used + kContourBytes >= s->l32Capacity) return nullptr;
    auto* c = new (Carve(s, kContourBytes)) TVSContour{};
    return c;
}

}  // namespace

TVSMemStorage* CreateMemStorage(l32 l32Capacity) {
    auto* s = static_cast<TVSMemStorage*>(AVMalloc(u32(sizeof(TVSMemStorage))));
    if (!s) {
        AVPrintf(1, kModule, __LINE__, __func__, "pStorage == NULL");
        return nullptr;
    }
    // Twice the counted bytes, rounded up to 8-byte words plus two spare: capacity 100 gives 25 +
    // 2 words. A negative capacity is sized as 0, and the stored negative value then makes all
    // requests fail.
    const size_t words = (size_t(l32Capacity > 0 ? l32Capacity : 0) * 2 + 7) / 8 + 2;
    s->pBuff = static_cast<u64*>(AVMalloc(u32(words * sizeof(u64))));
    if (!s->pBuff) {
        AVPrintf(1, kModule, __LINE__, __func__, "pStorage->pBuff == NULL");
        AVFree(s);
        return nullptr;
    }
    s->l32Capacity = l32Capacity;
    s->l32Used = 0;
    return s;
}

void ReleaseMemStorage(TVSMemStorage* s) {
    if (!s) return;
    AVFree(s->pBuff);
    AVFree(s);
}

TSeqPoint* MallocSeqPt(TVSMemStorage* s) {
    if (s->l32Used + kPointBytes >= s->l32Capacity) {
        AVPrintf(1, kModule, __LINE__, __func__, "pStorage memory out of capacity\n");
        return nullptr;
    }
    return new (Carve(s, kPointBytes)) TSeqPoint{0, 0, nullptr};
}

TVSContourHandle VSFindContoursOpen(l32 w, l32 h, l32 stride) {
    if (w <= 0 || h <= 0 || stride < w) return nullptr;
    // The handle owns the state from here on, so the early returns below release whatever was
    // taken. That is why the pointers are nulled before the first further allocation.
    TVSContourHandle p(static_cast<TVSContourProcess*>(AVMalloc(u32(sizeof(TVSContourProcess)))));
    if (!p) {
        AVPrintf(1, kModule, __LINE__, __func__, "ptCnturPrcss malloc failure");
        return nullptr;
    }
    *p = TVSContourProcess{nullptr, nullptr, nullptr, w, h, stride};
    p->ptStorage = CreateMemStorage(l32(10 * s64(w) * h));
    if (!p->ptStorage) {
        AVPrintf(1, kModule, __LINE__, __func__, "ptStorage malloc failure");
        return nullptr;
    }
    const u32 bytes = u32(stride) * u32(h);
    p->pu8Label = static_cast<u8*>(AVMalloc(bytes));
    if (!p->pu8Label) {
        AVPrintf(1, kModule, __LINE__, __func__, "pu8Label malloc failure");
        return nullptr;
    }
    p->pu8BinImgData = static_cast<u8*>(AVMalloc(bytes));
    if (!p->pu8BinImgData) {
        AVPrintf(1, kModule, __LINE__, __func__, "pu8BinImgData malloc failure");
        return nullptr;
    }
    std::memset(p->pu8Label, 0, bytes);
    std::memset(p->pu8BinImgData, 0, bytes);
    return p;
}

void VSFindContoursClose(TVSContourProcess* p) {
    if (!p) return;
    ReleaseMemStorage(p->ptStorage);
    if (p->pu8Label) AVFree(p->pu8Label);
    if (p->pu8BinImgData) AVFree(p->pu8BinImgData);
    AVFree(p);
}

// Width and height are not needed, because the cleared frame of the map stops the trace at the
// edge.
void VSTraceOuterBorder(const u8* B, l32, l32, l32 stride, u8* L, TVSContour* c, l32 x, l32 y, TVSMemStorage* st) {
    Trace(B, stride, L, c, x, y, 0, st);  // first look north-east of the north background
}

void VSTraceHoleBorder(const u8* B, l32, l32, l32 stride, u8* L, TVSContour* c, l32 x, l32 y, TVSMemStorage* st) {
    Trace(B, stride, L, c, x, y, 4, st);  // first look south-west of the south background
}

// W, H and stride are used as passed, so they must fit the maps that VSFindContoursOpen sized.
u32 VSFindContoursProcess(TVSContourProcess* pr, const u8* src, TVSContour** head, l32 W, l32 H, l32 stride) {
    if (!head || !pr || !pr->pu8Label) {
        AVPrintf(1, kModule, __LINE__, __func__, "pptContour == NULL || pu8LabelData == NULL");
        return VS_ERR_PARAM;
    }
    TVSMemStorage* st = pr->ptStorage;
    // Restarts the storage, which invalidates the list of the previous search.
    st->l32Used = 0;
    u8* B = pr->pu8BinImgData;
    u8* L = pr->pu8Label;
    for (l32 r = 0; r < H; ++r)
        for (l32 c = 0; c < W; ++c) B[size_t(r) * stride + c] = src[size_t(r) * stride + c] ? 255 : 0;
    std::memset(L, 0, size_t(H) * stride);
    // Clearing the frame drops foreground on the outermost pixels and lets the scan and the tracer
    // read neighbours without range tests.
    std::memset(B, 0, size_t(W));
    std::memset(B + size_t(H - 1) * stride, 0, size_t(W));
    for (l32 r = 1; r < H - 1; ++r) B[size_t(r) * stride] = B[size_t(r) * stride + W - 1] = 0;
    if (H <= 2) return 0;
    TVSContour* tail = nullptr;
    auto link = [&](TVSContour* c) {
        // A contour whose first point found no room has an empty list and is left out.
        if (!c->ptSeqPt) return;
        c->ptPrev = tail;
        if (tail)
            tail->ptNext = c;
        else
            *head = c;
        tail = c;
    };
    for (l32 r = 1; r <= H - 2; ++r)
        for (l32 c = 1; c <= W - 2; ++c) {
            const size_t i = size_t(r) * stride + c;
            if (B[i] != 255) continue;
            // An outer border may start where the pixel above is background, unless an earlier
            // trace already passed this pixel.
            if (B[i - stride] == 0 && L[i] != 180) {
                TVSContour* ct = MallocContour(st);
                if (!ct) {
                    AVPrintf(1, kModule, __LINE__, "MallocContour", "pStorage memory out of capacity!\n");
                    *head = nullptr;
                    return VS_ERR_STORAGE;
                }
                ct->l32IsOuter = 1;
                VSTraceOuterBorder(B, W, H, stride, L, ct, c, r, st);
                link(ct);
            }
            // The pixel below is left out because the next test requires it to be background.
            // Without another neighbour this is a lone pixel, which has no hole border.
            const bool bOther = B[i - stride - 1] || B[i - stride] || B[i - stride + 1] || B[i - 1] || B[i + 1] ||
                                B[i + stride - 1] || B[i + stride + 1];
            // Must follow the outer trace, whose 127 marks show which background lies outside.
            // Around a filled 3 x 3 block the three pixels below are marked that way, so no hole
            // border starts there; the unmarked inside of a ring does start one.
            if (B[i + stride] == 0 && L[i + stride] != 127 && bOther) {
                TVSContour* ct = MallocContour(st);
                if (!ct) {
                    AVPrintf(1, kModule, __LINE__, "MallocContour", "pStorage memory out of capacity!\n");
                    *head = nullptr;
                    return VS_ERR_STORAGE;
                }
                ct->l32IsOuter = 0;
                VSTraceHoleBorder(B, W, H, stride, L, ct, c, r, st);
                link(ct);
            }
        }
    return 0;
}
