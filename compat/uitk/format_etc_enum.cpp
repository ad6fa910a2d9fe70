/*
 * Builds a COM format enumerator in task-allocator memory and hands out deep copies of its
 * formats. Creation, Next and Clone share one copy routine, so the enumerator, its clones and its
 * callers hold separate target-device blocks. A cursor walks the array, and the last Release frees
 * the blocks, the array and the object.
 */
#include "compat/uitk/format_etc_enum.h"

#include <cstring>
#include <new>

namespace {

struct TaskAllocator {
    IMalloc* m = nullptr;
    TaskAllocator() { CoGetMalloc(1, &m); }
    ~TaskAllocator() {
        if (m) m->Release();
    }
};

}  // namespace

bool UiCopyFormatEtc(FORMATETC* dst, const FORMATETC* src) {
    *dst = *src;
    // Drops the pointer brought over by the struct assignment, so a failed copy does not leave dst
    // sharing the source's block.
    dst->ptd = nullptr;
    if (!src->ptd) return true;
    TaskAllocator alloc;
    if (!alloc.m) return false;
    auto* ptd = static_cast<DVTARGETDEVICE*>(alloc.m->Alloc(src->ptd->tdSize));
    if (!ptd) return false;
    memcpy(ptd, src->ptd, src->ptd->tdSize);
    dst->ptd = ptd;
    return true;
}

CFormatEtcEnum* CreateEnumFormatEtc(UINT count, const FORMATETC* formats) {
    return CFormatEtcEnum::Create(count, formats);
}

CFormatEtcEnum* CFormatEtcEnum::Create(UINT count, const FORMATETC* formats, UINT position) {
    if (count && !formats) return nullptr;
    TaskAllocator alloc;
    if (!alloc.m) return nullptr;
    void* mem = alloc.m->Alloc(sizeof(CFormatEtcEnum));
    if (!mem) return nullptr;
    auto* e = new (mem) CFormatEtcEnum;
    e->m_pos = position;
    e->m_formats = static_cast<FORMATETC*>(alloc.m->Alloc(sizeof(FORMATETC) * (count ? count : 1)));
    if (!e->m_formats) {
        e->~CFormatEtcEnum();
        alloc.m->Free(mem);
        return nullptr;
    }
    for (UINT i = 0; i < count; ++i) {
        if (!UiCopyFormatEtc(&e->m_formats[i], &formats[i])) {
            e->FreeFormats();
            e->~CFormatEtcEnum();
            alloc.m->Free(mem);
            return nullptr;
        }
        // Counts finished copies only: when entry 2 fails, FreeFormats frees the blocks of entries
        // 0 and 1 and reads no uninitialised slot.
        e->m_count = i + 1;
    }
    return e;
}

void CFormatEtcEnum::FreeFormats() {
    TaskAllocator alloc;
    for (UINT i = 0; i < m_count; ++i) alloc.m->Free(m_formats[i].ptd);
    alloc.m->Free(m_formats);
    m_formats = nullptr;
    m_count = 0;
}

HRESULT CFormatEtcEnum::QueryInterface(REFIID riid, void** object) {
    return ComQueryInterface(static_cast<IEnumFORMATETC*>(this), riid, IID_IEnumFORMATETC, object);
}

ULONG CFormatEtcEnum::AddRef() { return ++m_refs; }

ULONG CFormatEtcEnum::Release() {
    ULONG left = --m_refs;
    if (left == 0) {
        FreeFormats();
        // Placement new put the object in allocator memory, so it is destroyed by hand and freed
        // there; delete would not match.
        this->~CFormatEtcEnum();
        TaskAllocator alloc;
        alloc.m->Free(this);
    }
    return left;
}

// With 3 formats and the cursor at 2, asking for 2 copies one and returns S_FALSE. A failed copy
// also ends the loop, leaving the cursor on that entry.
HRESULT CFormatEtcEnum::Next(ULONG count, FORMATETC* formats, ULONG* fetched) {
    if (!formats) return E_INVALIDARG;
    ULONG copied = 0;
    while (copied < count && m_pos < m_count) {
        if (!UiCopyFormatEtc(&formats[copied], &m_formats[m_pos])) break;
        ++copied;
        ++m_pos;
    }
    if (fetched) *fetched = copied;
    return copied == count ? S_OK : S_FALSE;
}

HRESULT CFormatEtcEnum::Skip(ULONG count) {
    UINT left = m_count - m_pos;
    // Compares with the remainder because m_pos + count could wrap. From position 1 of 3, Skip(2)
    // returns S_OK and Skip(3) S_FALSE; both end at 3.
    if (count > left) {
        m_pos = m_count;
        return S_FALSE;
    }
    m_pos += count;
    return S_OK;
}

HRESULT CFormatEtcEnum::Reset() {
    m_pos = 0;
    return S_OK;
}

HRESULT CFormatEtcEnum::Clone(IEnumFORMATETC** out) {
    if (!out) return E_INVALIDARG;
    *out = Create(m_count, m_formats, m_pos);
    return *out ? S_OK : E_OUTOFMEMORY;
}
