// CDvsModifyIpDlg: changes the address of a device an NVR found on its network, and the
// address the device registers to ("dvsmodifyipdlg", skin "dvsmodifyip.xml"). The NVR carries
// the change to the device; the add-device search list opens it modally.
#pragma once

#include <cstdint>
#include <functional>

#include "client/uikit/dialog_base.h"

// What the dialog asks of the NVR it works through.
struct TDvsModifyIpEnv {
    // A system parameter block read into the buffer; 0 when read.
    std::function<int(uint8_t ins, uint32_t type, void* buf, uint32_t size)> getSystemParam;
    // The model keeps six addresses in its network block (else three).
    std::function<bool(uint8_t ins)> sixAddressModel;
    // The model has the extra Ethernet block of three more addresses.
    std::function<bool(uint8_t ins)> extraEthernet;
    std::function<uint32_t(uint8_t ins)> nvrVersion;
    std::function<bool(uint8_t ins)> nvrReady;
    // The 22-byte address part and the 42-byte registration part sent; 0 when sent.
    std::function<int(uint8_t ins, const uint8_t addr[22], const uint8_t reg[42])> setDvsIp;
};

class CDvsModifyIpDlg : public CDialogBase {
public:
    explicit CDvsModifyIpDlg(TDvsModifyIpEnv env);
    const char* GetWindowClassName() const override { return "dvsmodifyipdlg"; }
    LPCSTR GetSkinFile() override { return "dvsmodifyip.xml"; }
    void InitWindow() override;
    LRESULT OnLanguageChanged(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;

    // Set by the opener before the window is made: the NVR and the device's current address
    // (first octet in the most significant byte).
    uint8_t m_byInsId = 0;
    uint32_t m_dwDvsIp = 0;

    void FillRegAddrCombo();
    bool CheckInput();
    bool Apply();

private:
    void ApplyEditRule();
    void ApplyModifyIpRule();
    void ApplyRegAddrRule();
    bool Checked(const char* name);
    bool CheckOne(const char* name, int kind, uint32_t* out);
    void AddRegEntry(int textNo, int number, uint32_t addr);

    TDvsModifyIpEnv m_tEnv;
    uint32_t m_dwNewIp = 0, m_dwMask = 0, m_dwGateway = 0, m_dwRegIp = 0;
};
