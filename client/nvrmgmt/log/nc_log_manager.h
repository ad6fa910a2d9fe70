// CNcLogManager: the operation log of one connected NVR ("NcLogManager", skin
// "NcLogManager.xml"). The operator searches the entries of a time span, optionally of one
// type and one user, and reads them twenty at a time with page buttons; the export writes
// every matching entry into a text file, fetched in chunks of twenty.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "client/nvrmgmt/log/nvr_log_records.h"
#include "client/uikit/dialog_base.h"

class CNCLibData;
class IManagerDisp;

struct TNcLogManagerEnv {
    std::function<IManagerDisp*()> manager;
    std::function<CNCLibData*()> lib;
    // A message over the window (the client's box); unset: the window's own box.
    std::function<void(const std::string& text)> message;
    // The NVR time of a local date and time of day, and the fields of an NVR time.
    std::function<uint32_t(const std::tm& day, const std::tm& timeOfDay)> nvrTime;
    std::function<std::tm(uint32_t nvrTime)> splitNvrTime;
    // The present moment as NVR time, and the local time when an export starts.
    std::function<uint32_t()> nvrNow;
    std::function<std::tm()> localNow;
    std::function<void()> closed;
};

class CNcLogManager : public CDialogBase, public IListCallbackUI {
public:
    enum EPending : uint8_t { kOpSearch = 1, kOpFirst, kOpPrevious, kOpNext, kOpLast, kOpExport };
    static constexpr UINT kTimerSpinner = 1201, kSpinnerMs = 100;
    static constexpr size_t kSpans = 10;

    CNcLogManager(TNcLogManagerEnv env, uint8_t insId);
    ~CNcLogManager() override;
    const char* GetWindowClassName() const override { return "NcLogManager"; }
    LPCSTR GetSkinFile() override { return "NcLogManager.xml"; }
    void InitWindow() override;
    bool OnPreClose() override;
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;
    void OnFinalMessage(HWND hWnd) override;
    // A new language: the rows found are asked again, in the new language's log language.
    LRESULT OnLanguageChanged(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;
    const char* GetItemText(CControlUI* list, int item, int subItem) override;

    void OnNvrDisconnected(uint8_t insId);
    void Search();
    void Page(EPending op);
    void OnQueryRes(uint32_t result, uint32_t code);
    void OnRows(const uint8_t* rec);
    void OnExportBtn();

    uint32_t CurrentPage() const { return m_dwCurPage; }
    uint32_t PageCount() const { return m_dwPageCount; }
    uint32_t Total() const { return m_dwTotal; }
    const TNvrLogQuery& Query() const { return m_tQuery; }
    bool Exporting() const { return m_bExporting; }
    const std::string& ExportPath() const { return m_strExportPath; }
    size_t RowCount() const { return m_vRows.size(); }

private:
    void FillCombos();
    void FillUserCombo();
    void ResetView();
    bool BuildQuery();
    bool Send();
    void EnablePaging(bool on);
    void UpdatePaging();
    void RebuildList();
    void Message(const char* text);
    bool StartExport();
    void HoldExportForList();
    void ReleaseExportHold();
    bool PrepareExportFile();
    void WriteChunk();
    void FinishExport();
    // false when the file did not close cleanly (its last data not written).
    bool CloseExportFile();
    void WriteExport(const std::string& text);
    void StopSpinner();
    void SetExportText(int number);
    void Spin();
    void Register(bool on);
    void OnUsers(uint32_t result, const uint8_t* rec, bool notice);
    uint32_t ComboTag(const char* name, bool* ok);

    TNcLogManagerEnv m_env;
    uint8_t m_byInsId;
    uint16_t m_wVersion = 0;
    IManagerDisp* m_pRegManager = nullptr;
    std::vector<TNvrUser> m_vUsers;
    uint32_t m_dwUserCount = 0;
    std::vector<TNvrLogEntry> m_vRows;
    std::vector<std::array<std::string, 6>> m_vCells;
    TNvrLogQuery m_tQuery;
    EPending m_ePending = kOpSearch;
    uint32_t m_dwTotal = 0, m_dwPageCount = 0, m_dwCurPage = 0;
    bool m_bQuerying = false, m_bListMode = true, m_bFirstResult = false;
    bool m_bExporting = false, m_bCancel = false;
    std::FILE* m_pFile = nullptr;
    bool m_bWriteFailed = false;
    uint32_t m_dwNvrCodePage = 0;  // of the NVR's texts in the running export
    std::string m_strExportPath;
    int m_nFrame = 0;
};
