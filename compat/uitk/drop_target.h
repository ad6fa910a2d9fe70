// CDropTarget: the shared part of the client's drop targets. It accepts drags that carry
// the text format, grants copy or move by the keys held and hands a drop's text with the
// drop point to the variant's handler.
#pragma once

#include "compat/com/ole_data.h"

class CDropTarget : public IDropTarget {
public:
    CDropTarget() = default;
    HRESULT QueryInterface(REFIID riid, void** object) override;
    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT DragEnter(IDataObject* data, DWORD keyState, POINTL pt, DWORD* effect) override;
    HRESULT DragOver(DWORD keyState, POINTL pt, DWORD* effect) override;
    HRESULT DragLeave() override;
    HRESULT Drop(IDataObject* data, DWORD keyState, POINTL pt, DWORD* effect) override;
    // Sets the effect for the keys held out of the allowed ones (the effect on entry);
    // true when a drop is allowed.
    virtual bool GetDropEffect(DWORD keyState, DWORD* effect);
    bool IsAccepting() const { return m_bAccept; }

protected:
    ~CDropTarget() override = default;
    // The variant's drop handler: the text of the block (a "%d" value or a drag tag), the
    // data object itself and the drop point in screen coordinates.
    virtual HRESULT OnDrop(const char* text, IDataObject* data, POINTL pt) = 0;

private:
    ULONG m_refs = 1;
    bool m_bAccept = false;
};
