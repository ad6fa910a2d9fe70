// What the main and the second stream pages share: the stream's controls, one tab per video
// encoder, the bit-rate range and its check, the resolution list of the newer NVRs, and the
// refusal beside a field of the page.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "client/devicecfg/dvs_cfg_page.h"
#include "client/devicecfg/dvs_video_rec.h"
#include "client/uikit/lang_str.h"

// Small control helpers of the stream pages; each does nothing without its control.
namespace dvsvideo {
void SetShown(CControlUI* c, bool shown);
void SetEnabledOf(CControlUI* c, bool enabled);
// The row the control stands in (its parent).
void SetRowShown(CControlUI* c, bool shown);
void SetNumber(CControlUI* c, int v);
int EditNumber(CEditUI* edit);
// The numbers the edit takes.
void SetEditRange(CEditUI* edit, int lowest, int highest);
UINT_PTR SelectedTag(CComboUI* combo);
// Selects the item with the tag, searching from the last; false when none has it.
bool SelectTagFromLast(CComboUI* combo, UINT_PTR tag);
// The bit rate a device keeps of a typed one: whole steps of the lowest rate.
inline int KeptBitRate(int rate) { return rate - rate % kLowestBitRate; }
}  // namespace dvsvideo

constexpr int kDvsSmoothLen = 8;

// What tells one stream page's controls from the other's: the dialog's option button of
// the page and the ending of its control names.
struct TDvsStreamNames {
    const char* option;
    const char* suffix;
};

class CDvsVideoStreamPage : public CDvsCfgPage {
public:
    CDvsVideoStreamPage(const char* name, CPaintManagerUI* owner, const TDvsCfgEnv* env, const TDvsCfgTips* tips,
                        const char* tabs, const TDvsStreamNames& names);
    void UpdateLanguage(CControlUI*) override;
    // One option and one encoder record set per video encoder of the device, the first
    // chosen.
    void SetContext(CControlUI* ctrl, int context) override;

protected:
    // The records of one video encoder as read and as edited; the smoothness and the loaded
    // resolution list are the main stream's alone.
    struct TEncoder {
        std::array<uint8_t, kDvsVideoEncLen> enc{}, encLoaded{};
        std::array<uint8_t, kDvsSmoothLen> smooth{}, smoothLoaded{};
        std::array<uint8_t, kDvsCameraExtLen> ext{}, extLoaded{};
        TDvsResList res, resLoaded;
    };

    TEncoder* Sel() { return m_bySel < m_vecEncoders.size() ? &m_vecEncoders[m_bySel] : nullptr; }
    // The selected encoder's record; a blank one without encoders.
    uint8_t* Enc() { return Sel() ? Sel()->enc.data() : m_abyIdle.data(); }
    // The bit-rate rule of the selected encoder's device.
    struct TBitRateRule {
        bool onvif = false;  // an ONVIF front end checked by its own range, kept as typed
        int ceiling = 0;     // the NVR's highest rate, for devices that give no range
        CTextNo overText;    // the text of a rate above that ceiling on newer NVRs
        // The stream is the one the NVR's channel record counts, so the typed rate replaces
        // the recorded one in the NVR's bandwidth; else it comes on top.
        bool recordedStream = false;
    };

    bool ListMode() const { return NvrVersion() > dvsvideo::kListModeVersion; }
    // A control name of this page: the shared name with the page's ending.
    std::string Named(const char* name) const { return std::string(name) + m_tNames.suffix; }
    // The image quality and bit-rate control items.
    void FillStreamLists();
    // The selected encoder shown, none of its selections counted as the operator's.
    void ShowParams();
    virtual void ShowParamsOfSelected() = 0;
    // The record's numbers in their edits, the quantiser rows hidden, the frame rates listed.
    void ShowStreamNumbers(const uint8_t* enc);
    // The edits of the key-frame interval, the quantisers and the bit rate kept in their
    // bounds and written into the record.
    void StoreStreamEdits(TDataExchange* dx, uint8_t* enc);
    // The camera extension block of an encoder, read on NVRs that have it; zero and false
    // when the read fails.
    bool ReadCameraExt(uint8_t chn, std::array<uint8_t, kDvsCameraExtLen>& ext,
                       std::array<uint8_t, kDvsCameraExtLen>& loaded);
    // The resolution list of an encoder, empty when it cannot be read.
    void ReadResList(uint8_t chn, int type, TDvsResList* res);
    void ShowRangeLabel(int low, int high);
    // The NVR's word on the bit-rate control, read on NVRs that give it; false when the read
    // fails (logged with the page's class name).
    bool ReadBitRateControl(const char* who);
    // The encoder types of the resolution list, the setting's chosen, then its resolutions.
    void FillListEncTypes(const TDvsResList& res, bool mainStream);
    // The resolutions the list offers for the encoder bit; the index chosen, -1 for none.
    int FillListResolutions(const TDvsResList& res, uint16_t bit, bool mainStream);
    // The frame rates up to the device's highest (25 or 30 when it gives none), its own chosen.
    void FillFrameRates(const uint8_t* enc);
    // The typed bit rate against the device's range and the NVR's ceiling, as the device keeps
    // it; written into `enc` and shown once accepted. False once refused or not confirmed.
    bool CheckBitRate(uint8_t* enc, const uint8_t* loaded, const TBitRateRule& rule);
    // The operator left the bit-rate field.
    bool BitRateLeft(const TNotifyUI& msg) const;
    // A rate the check would take shown at once as the device will keep it.
    void SnapBitRate(const uint8_t* enc, const TBitRateRule& rule);
    bool Refuse(const char* text, const char* beside);
    bool Ask(const char* text, const char* caption);

    CComboUI* m_pEncType = nullptr;
    CComboUI* m_pResolution = nullptr;
    CComboUI* m_pFrameRate = nullptr;
    CComboUI* m_pBitRateCtrl = nullptr;
    CComboUI* m_pImageQuality = nullptr;
    CEditUI* m_pBitRate = nullptr;
    CEditUI* m_pMaxKeyFrame = nullptr;
    CEditUI* m_pMaxQuant = nullptr;
    CEditUI* m_pMinQuant = nullptr;
    CEditUI* m_pFrameRateEdit = nullptr;
    CLabelUI* m_pBitRateRange = nullptr;

    int m_nRateLow = 0, m_nRateHigh = 0;
    std::vector<COptionUI*> m_vecOptions;
    std::vector<TEncoder> m_vecEncoders;
    std::array<uint8_t, kDvsVideoEncLen> m_abyIdle{};
    uint8_t m_bySel = 0;
    bool m_bLoaded = false;
    bool m_bShowing = false;

private:
    // Whether the typed rate passes the range part of the check.
    bool RateInRange(int rate, const uint8_t* enc, const TBitRateRule& rule) const;

    TDvsStreamNames m_tNames;
};
