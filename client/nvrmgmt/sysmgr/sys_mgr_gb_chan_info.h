// CNcSysMgrGBChanInfo: the GB/T 28181 IDs of an NVR's video or alarm channels, ten rows to a
// page ("SysMgrGBChanInfo.xml"). The GB/T 28181 page hands it a copy of one ID table and
// takes the table back when the window ends with kSaved; the window talks to no NVR.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "client/uikit/dialog_base.h"

class CAnimateHorUI;

namespace sysmgr_gb {
constexpr int kTableEntries = 256;
constexpr size_t kChanEntryLen = 40, kAlarmEntryLen = 34, kIdChars = 20;
// The ID at the start of an entry: up to 20 characters.
std::string EntryId(const uint8_t* entry);
// Automatic numbering: the ID after `prev`, or "" when its 7-digit number would need an
// eighth digit.
std::string NextId(const std::string& prev);
}  // namespace sysmgr_gb

class CNcSysMgrGBChanInfo : public CDialogBase {
public:
    static constexpr int kRowsPerPage = 10;
    static constexpr UINT kSaved = 1, kClosed = 2;
    enum EMode { kVideo, kAlarm };

    // `table` holds 256 entries of the mode's size; `count` entries are in use.
    CNcSysMgrGBChanInfo(EMode mode, int count, uint8_t nvrIndex, const uint8_t* table);
    const char* GetWindowClassName() const override { return "ncsysmgrgbchaninfo"; }
    LPCSTR GetSkinFile() override { return "SysMgrGBChanInfo.xml"; }
    void InitWindow() override;
    void Notify(TNotifyUI& msg) override;
    CControlUI* CreateControl(const char* pstrClass) override;
    LRESULT ResponseDefaultKeyEvent(WPARAM wParam) override;

    // Opens the window centred over `owner` and runs it: kSaved or kClosed.
    UINT Run(HWND owner);
    // The table as edited, 256 entries of the mode's size.
    const std::vector<uint8_t>& Table() const { return m_vTable; }
    void ShowPage(int page);
    int CurrentPage() const { return m_nCurPage; }
    int PageCount() const { return m_nPageCount; }

private:
    size_t EntryLen() const;
    uint8_t* Entry(int n);  // n from 1
    int RowsOnPage(int page) const;
    void ShowPageNumber(bool alsoEdit);
    void StoreRows();
    void AutoNumber();
    int FindShortId();
    void OnSave();
    void ShowError(const std::string& text, CControlUI* beside);

    EMode m_eMode;
    int m_nCount;
    uint8_t m_byNvrIndex;
    std::vector<uint8_t> m_vTable;
    int m_nCurPage = 1;
    int m_nPageCount = 1;
    bool m_bFilling = false;
    CAnimateHorUI* m_pTip = nullptr;
};
