// CDuiIPAddress: a painted IPv4 address box of four decimal fields.
#pragma once

#include "compat/uitk/control.h"

class CDuiIPAddress : public CControlUI {
public:
    CDuiIPAddress() { m_sClassChain = CDuiString("CDuiIPAddress -> ") + m_sClassChain.GetData(); }
    LPVOID GetInterface(const char* name) override;
    UINT GetControlFlags() const override { return IsEnabled() ? UIFLAG_TABSTOP : 0; }
    void SetIP(BYTE a, BYTE b, BYTE c, BYTE d);
    // The address as inet_addr returns it, taken as it lies in memory (see GetIPText).
    void SetIPText(const char* text);
    CDuiString GetIPText() const;
    DWORD GetIP() const { return m_dwIP; }
    int GetCurrentField() const { return m_nCurField; }
    void SetPos(RECT rc, bool needInvalidate = true) override;
    void DoEvent(TEventUI& event) override;
    void SetAttribute(const char* name, const char* value) override;
    void PaintStatusImage(CUiCanvas* dc) override;
    void PaintText(CUiCanvas* dc) override;

private:
    int Field(int i) const { return int((m_dwIP >> (24 - 8 * i)) & 0xFF); }
    void SetField(int i, int v);
    RECT m_rcField[4]{};
    DWORD m_dwIP = 0;
    DWORD m_dwSelectColor = 0;
    bool m_bSelectColor = false;  // no selection fill unless the skin gives "selectclr"
    int m_nCurField = 0;
    int m_iFont = 0;
    bool m_bNewNumber = false;
};
