// CDlgNvrPlatformAdvanceCfg: the advanced settings of an NVR's platform access
// ("DlgNvrPlatformAdvanceCfg.xml"). For each access kind the NVR keeps a listen port, a NAT
// port, a play delay, a maximum delay time, a number of transfer links and a maximum
// smooth-sending bandwidth; the window reads the kind chosen and writes it back on save.
#pragma once

#include <cstdint>
#include <memory>

#include "client/core/nvr_asker.h"
#include "client/uikit/dialog_base.h"

namespace platform_advance {

constexpr uint32_t kRecordLen = 88;

#pragma pack(push, 1)
struct TNvrPlatAccessCfg {
    int32_t nKind;
    int32_t nListenPort;
    int32_t nPlayDelay;
    int32_t nMaxDelay;
    int32_t nLinks;
    int32_t nBandwidth;
    uint16_t wNatPort;
    uint8_t abyOther[62];  // the NVR's, sent back as received
};
#pragma pack(pop)
static_assert(sizeof(TNvrPlatAccessCfg) == kRecordLen, "the access record is 88 bytes");

}  // namespace platform_advance

class CDlgNvrPlatformAdvanceCfg : public CDialogBase {
public:
    static constexpr UINT kQuit = 1, kClosed = 2;

    explicit CDlgNvrPlatformAdvanceCfg(uint8_t nvrIndex);
    const char* GetWindowClassName() const override { return "DlgNvrPlatformAdvanceCfg"; }
    LPCSTR GetSkinFile() override { return "DlgNvrPlatformAdvanceCfg.xml"; }
    void InitWindow() override;

    // Opens the window centred over `owner` and runs it; its result says only how it closed.
    UINT Run(HWND owner);
    const platform_advance::TNvrPlatAccessCfg& Record() const { return m_tCfg; }
    // A read or the save is out to the NVR: the window takes no input until its answer.
    bool Busy() const { return m_pAsker && m_pAsker->Busy(); }

private:
    void LoadSettings();
    void SaveSettings();
    void OnKindChange();
    int SelectedKind();
    void ShowParams(int kind);
    void ShowFields();
    // Reads the record of the record's kind away from the window thread; `selectKind` puts
    // the kind the NVR answers into the combo as well (the first read).
    void ReadRecord(bool selectKind);
    void TakeRecord(const platform_advance::TNvrPlatAccessCfg& cfg, int kind, bool selectKind);
    // Runs `question` in the NVR's lane; the window takes no input until its answer is in.
    void Ask(CNvrAsker::Question question);
    void AnswerIn();

    uint8_t m_byNvrIndex;
    platform_advance::TNvrPlatAccessCfg m_tCfg{};
    // Declared last, so that it ends first and no answer reaches a window being taken apart.
    std::unique_ptr<CNvrAsker> m_pAsker;
};
