// The window foundation's host services of the real client: the main window, its web-mode
// switch, the client profile and log, the client core's error texts, the data centre's
// alarm list and rights, and one NVR adapter per instance number over the NVR's dispatcher
// and data cache. The main window makes one when it is made and drops it when it goes.
#pragma once

#include <memory>

#include "client/uikit/uikit_host.h"

class CMainFrame;
class CNcLocalDataCenter;

// The NVR of one instance number as the window foundation sees it. Every call looks the NVR
// up again in the main window's data centre, so an NVR that was removed or lost its library
// instance answers as "not connected" (56) or "no cache".
class CDeskUikitNvr : public IUikitNvr {
public:
    CDeskUikitNvr(const CMainFrame* frame, int nvrIndex) : m_pFrame(frame), m_nIndex(nvrIndex) {}

    void SetWnd(HWND hwnd) override;
    void UnSetWnd(HWND hwnd) override;
    void SetLinkWnd(HWND hwnd) override;
    void UnSetLinkWnd(HWND hwnd) override;
    uint32_t LinkGeneration() const override;
    bool Linked() const override;
    uint16_t GetSystemParam(uint32_t type, void* buf, uint32_t size) override;
    uint16_t SetSystemParam(uint32_t type, const void* buf, uint32_t len) override;
    uint16_t Reboot() override;
    uint16_t GetCmsiExtparam(void* record) override;
    uint16_t SetCmsiExtparam(void* record) override;
    uint32_t GetNvrVersion() const override;
    int GetNvrType() const override;
    int GetMaxChnNum() const override;
    bool IsHwRevisionC() const override;
    uint8_t GetPlatformLock() const override;
    INVRDisp* Dispatcher() const override;
    INVRRecord* RecordDispatcher() const override;
    IPicDisp* PictureDispatcher() const override;
    IPUDisp* FrontEndDispatcher() const override;
    INCLibData* Cache() const override;
    bool HasCache() const override;
    std::string GetName() const override;
    void Renamed(const std::string& name) override;
    int GetTimeOffsetHours() const override;
    bool IsLargeChannelModel() const override;
    bool IsFourChannelModel() const override;
    bool GetEncChnName(int n, std::string* name) const override;
    bool GetDecChnName(int n, std::string* name) const override;
    std::vector<TEncChn> GetEncChnList() const override;
    bool HasChannelNumbers() const override;
    bool GetDeviceChannelNumber(int device, int* channel) const override;
    uint16_t SendNvrAlarmNty(const uint8_t* record, size_t len) override;

private:
    const CMainFrame* m_pFrame;
    int m_nIndex;
};

// Installs the host services of a main window for as long as it lives; the destructor puts
// back the empty host when this one is still the installed one.
class CDeskUikitHost {
public:
    explicit CDeskUikitHost(const CMainFrame* frame);
    ~CDeskUikitHost();
    CDeskUikitHost(const CDeskUikitHost&) = delete;
    CDeskUikitHost& operator=(const CDeskUikitHost&) = delete;

    // The adapter of an instance number (1 to 128), or null when the data centre holds no
    // NVR there.
    IUikitNvr* Nvr(int nvrIndex);

private:
    const CMainFrame* m_pFrame;
    std::unique_ptr<CDeskUikitNvr> m_apNvr[129];
};
