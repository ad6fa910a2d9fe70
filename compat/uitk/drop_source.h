// CDropSource: ends the drag on Escape (cancel) or when the left button is released (drop).
#pragma once

#include "compat/com/ole_data.h"

class CDropSource : public IDropSource {
public:
    CDropSource() = default;
    HRESULT QueryInterface(REFIID riid, void** object) override;
    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT QueryContinueDrag(BOOL escapePressed, DWORD keyState) override;
    HRESULT GiveFeedback(DWORD effect) override;

protected:
    ~CDropSource() override = default;

private:
    ULONG m_refs = 1;
};
