// CFormatEtcEnum: the enumerator over a data object's formats, made by CreateEnumFormatEtc.
#pragma once

#include "compat/com/ole_data.h"

class CFormatEtcEnum final : public IEnumFORMATETC {
public:
    HRESULT QueryInterface(REFIID riid, void** object) override;
    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT Next(ULONG count, FORMATETC* formats, ULONG* fetched) override;
    HRESULT Skip(ULONG count) override;
    HRESULT Reset() override;
    HRESULT Clone(IEnumFORMATETC** out) override;

    // A new enumerator over deep copies of the formats (position 0), or null when the task
    // allocator cannot supply the memory.
    static CFormatEtcEnum* Create(UINT count, const FORMATETC* formats, UINT position = 0);

private:
    CFormatEtcEnum() = default;
    ~CFormatEtcEnum() override = default;
    void FreeFormats();

    ULONG m_refs = 1;
    UINT m_pos = 0;
    UINT m_count = 0;
    FORMATETC* m_formats = nullptr;
};

CFormatEtcEnum* CreateEnumFormatEtc(UINT count, const FORMATETC* formats);
// A deep copy of a format: its target-device block is copied through the task allocator.
bool UiCopyFormatEtc(FORMATETC* dst, const FORMATETC* src);
