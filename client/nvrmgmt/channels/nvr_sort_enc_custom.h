// CNvrSortEncCustom: the operator's own order of an NVR's encoder channels. The current
// order is shown beside the order being built, where a row moves one place at a time; OK
// makes the device trees sort by the channel numbers and, when the order changed, gives
// every channel its new place as its number on the NVR, one request a channel.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "client/uikit/dialog_base.h"

class CNCLibData;
class IPUDisp;
class CListUI;
class CNvrSortEncCustom;

struct TSortEncEnv {
    std::function<CNCLibData*()> lib;
    std::function<IPUDisp*()> pu;
    // Sort type 3 (custom) into the profile and the NVRs of the device trees re-sorted.
    std::function<void()> sortTrees;
    std::function<void(CNvrSortEncCustom*)> closed;
};

// One row of an order: the channel key (7, NVR, device, channel index), its number on the
// NVR and its name.
struct TEncOrderRow {
    uint32_t key = 0;
    uint8_t number = 0;
    std::string name;
    bool operator==(const TEncOrderRow&) const = default;
};

// The channels of the cache in the cache's order, as many as it holds channels.
std::vector<TEncOrderRow> LoadEncOrder(const CNCLibData& lib, uint8_t insId);
// The move buttons for a selection `sel` (-1 none) of `count` rows: {up, down}; no
// selection keeps them as they are (`keep` true).
struct TMoveButtons {
    bool up = false, down = false, keep = false;
};
TMoveButtons MoveButtonsFor(int sel, int count);
// The 10 bytes of the number request of one channel: its 8-byte identifier, the number,
// the flag 1.
std::vector<uint8_t> ChnNumBody(uint8_t devId, uint8_t chnIdx, uint8_t number);

class CNvrSortEncCustom : public CDialogBase {
public:
    static constexpr UINT kTimerApply = 1700, kApplyDelayMs = 2000;
    static constexpr UINT kTimerErrorEnd = 1701, kErrorMs = 2000;
    static constexpr int kMaxNumbered = 128;

    CNvrSortEncCustom(uint8_t insId, TSortEncEnv env);

    const char* GetWindowClassName() const override { return "NvrSortEncCustom"; }
    LPCSTR GetSkinFile() override { return "NvrSortEncCustom.xml"; }
    void InitWindow() override;
    void OnFinalMessage(HWND hWnd) override;

    void MoveUp();
    void MoveDown();
    void OnOK();
    void ApplyOrder();
    void OnDisconnectNvr(uint8_t insId);

    uint8_t m_byNvrInsId;
    std::vector<TEncOrderRow> m_vOld, m_vNew;
    bool m_bOrderChanged = false;

protected:
    void OnNotify(TNotifyUI& msg) override;

private:
    void LoadOrder();
    void FillList(CListUI* list, const std::vector<TEncOrderRow>& rows);
    void UpdateMoveButtons();
    void SortNewBy(bool byName);
    void SortOldBy(bool byName);
    void Select(int row);

    TSortEncEnv m_env;
    CListUI* m_pOldList = nullptr;
    CListUI* m_pNewList = nullptr;
    bool m_bSortDescending = true;  // the first header click sorts ascending
    bool m_bOldSortDescending = true;
};
