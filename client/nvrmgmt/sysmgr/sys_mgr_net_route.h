// The network page's static routes: the route list CNcSysMgrNetRoute ("sysmgrnetroute.xml"),
// which shows up to eight routes and adds, edits and deletes them, and the route editor
// CNcSysMgrNetAddRoute ("sysmgrnetaddroute.xml"), which takes one route and checks it against
// the table and the NVR's own subnets. Both work on copies of the page's records; the page
// sends the table when the operator saves it.
#pragma once

#include <cstdint>

#include "client/uikit/dialog_base.h"
#include "client/uikit/lang_str.h"

class CAnimateHorUI;

namespace sysmgr_route {
constexpr int kRoutes = 8;
constexpr size_t kRouteLen = 12, kTableLen = kRoutes * kRouteLen;
constexpr size_t kNetLen = 971, kEth3Len = 60;
// A route is an entry whose destination, mask and gateway are all set.
bool IsRoute(const uint8_t* entry);
// The language string of the first refusal of a route (host order values), 0 when it is
// acceptable. `editIndex` is the entry being edited, -1 for a new route; `eth3` is null
// when the NVR has no third interface.
CTextNo CheckRouteValues(uint32_t dest, uint32_t mask, uint32_t gateway, const uint8_t* table, int editIndex,
                         const uint8_t* net, const uint8_t* eth3);
}  // namespace sysmgr_route

class CNcSysMgrNetAddRoute : public CDialogBase {
public:
    explicit CNcSysMgrNetAddRoute(uint8_t nvrIndex);
    ~CNcSysMgrNetAddRoute() override;
    const char* GetWindowClassName() const override { return "SysMgrNetAddRoute"; }
    LPCSTR GetSkinFile() override { return "sysmgrnetaddroute.xml"; }
    void InitWindow() override;
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;
    CControlUI* CreateControl(const char* pstrClass) override;

    uint8_t m_byNvrIndex;
    uint8_t m_tNetParam[sysmgr_route::kNetLen] = {};
    uint8_t m_atRoute[sysmgr_route::kTableLen] = {};
    uint8_t m_atEth3[sysmgr_route::kEth3Len] = {};
    bool m_bHasEth3 = false;
    // Host order on entry; network order after OK.
    uint32_t m_dwDestIp = 0, m_dwMask = 0, m_dwGateway = 0;
    bool m_bEditMode = false;
    int m_nEditIndex = 0;

    bool CheckRoute();
    void OnOk();

private:
    uint32_t ValueOf(const char* name);
    CAnimateHorUI* m_pTip = nullptr;
    HWND m_hRegistered = nullptr;
};

class CNcSysMgrNetRoute : public CDialogBase {
public:
    explicit CNcSysMgrNetRoute(uint8_t nvrIndex);
    const char* GetWindowClassName() const override { return "SysMgrNetRoute"; }
    LPCSTR GetSkinFile() override { return "sysmgrnetroute.xml"; }
    void InitWindow() override;
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;

    // Opens the list over `owner` with the page's records and runs it; its result.
    UINT Run(HWND owner);

    uint8_t m_byNvrIndex;
    uint8_t m_atRoute[sysmgr_route::kTableLen] = {};
    uint8_t m_tNetParam[sysmgr_route::kNetLen] = {};
    uint8_t m_atEth3[sysmgr_route::kEth3Len] = {};
    bool m_bHasEth3 = false;
    int m_nCurSel = -1;

    void RefreshList();
    void AddRoute();
    void EditRoute();
    void DeleteRoute();

private:
    // Runs the editor over this list; true when it closed with OK.
    bool RunEditor(CNcSysMgrNetAddRoute* editor);
    HWND m_hRegistered = nullptr;
};
