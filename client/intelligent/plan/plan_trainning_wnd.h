// The area-plan window of one NVR: its unloading areas (one camera each) and refuelling areas
// (up to eight cameras each), edited on the window's copy of the NVR's plan block and sent
// whole on saving.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "client/intelligent/plan/plan_block.h"
#include "client/uikit/dialog_base.h"

class CListUI;
class CHorizontalLayoutUI;
class CEditUI;
class CButtonUI;

// What the window asks of its NVR. `read` fills at most `size` bytes of the plan and answers
// how many it got (0 or less: none); `save` sends the whole block.
struct TPlanEnv {
    struct TChannel {
        uint32_t devNo;
        std::string name;
    };
    std::function<int(uint8_t* block, size_t size)> read;
    std::function<int(const uint8_t* block, size_t size)> save;
    std::function<std::string(uint8_t device)> deviceName;  // empty when the cache has none
    std::function<std::vector<TChannel>()> channels;        // the NVR's cameras, below its capacity
    std::function<void(HWND hwnd, bool on)> attach;         // the NVR's disconnection notice to the window
    std::function<void()> closed;
};

// An area label: an unloading area or one camera slot of the shown refuelling area. Its tag
// is the device number it shows; one label of the program is the selected one.
class CPlanTraninningUI : public CLabelUI {
public:
    enum EKind { kCameraSlot = 0, kUnloadArea = 1 };
    explicit CPlanTraninningUI(int kind);
    void DoEvent(TEventUI& event) override;
    void PaintText(CUiCanvas* dc) override;
    void PaintBorder(CUiCanvas* dc) override;
    int LabelId() const { return m_nLabelId; }
    int Kind() const { return m_nKind; }
    bool Selected() const;
    static int SelectedId();
    static void ClearSelection();

private:
    int m_nLabelId, m_nKind;
};

class CPlanTrainningWnd : public CDialogBase {
public:
    explicit CPlanTrainningWnd(TPlanEnv env) : m_env(std::move(env)) {}
    const char* GetWindowClassName() const override { return "plantraining"; }
    LPCSTR GetSkinFile() override { return "plantraining.xml"; }
    void InitWindow() override;
    void OnFinalMessage(HWND hWnd) override;
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;
    void Notify(TNotifyUI& msg) override;

    void SetEnv(TPlanEnv env) { m_env = std::move(env); }
    uint8_t m_byInsId = 0;
    const CPlanBlock& Plan() const { return m_plan; }

private:
    void BindControls();
    void BuildFromPlan();
    void UpdateButtons();
    void AddUnloadArea();
    void DeleteUnloadArea();
    void AddRefuelArea();
    void DeleteRefuelArea();
    void SwitchRefuelArea(int previous);
    void StoreShownSlots(int row);
    void OnDeviceDblClick(TNotifyUI& msg);
    void Save();
    void AddRefuelRow(int entry);
    CPlanTraninningUI* NewUnloadLabel(uint8_t device);
    CPlanTraninningUI* SelectedLabel() const;
    std::vector<CPlanTraninningUI*> SlotLabels() const;
    int32_t TypedNumber(CEditUI* edit) const;

    TPlanEnv m_env;
    CPlanBlock m_plan;
    CButtonUI *m_pAddUnload = nullptr, *m_pDelUnload = nullptr, *m_pAddRefuel = nullptr, *m_pDelRefuel = nullptr;
    CHorizontalLayoutUI *m_pUnloadLayout = nullptr, *m_pSlotsFirst = nullptr, *m_pSlotsSecond = nullptr;
    CListUI *m_pRefuelList = nullptr, *m_pDeviceList = nullptr;
    CEditUI *m_pUnloadTime = nullptr, *m_pRefuelTime = nullptr;
};
