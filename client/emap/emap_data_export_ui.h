// The export dialog: the current user's maps written to a ".vxm" package with its companion
// folder, on a worker thread; proposed in the user's documents folder.
#pragma once

#include "client/emap/emap_data_dlg.h"

class CEMapDataExportUI : public CEMapDataDlgUI {
public:
    CEMapDataExportUI(CNCDataEMapManagerEx* manager, TEMapDataDlgEnv env = {});
    const char* GetWindowClassName() const override { return "EMapLoadExportData"; }
    void InitWindow() override;

    // The package the dialog proposes: "tempemap.vxm" in the user's documents folder.
    static std::string ProposedPackage();

private:
    void OnBegin() override;
    void OnWorkerEnd(bool ok) override;
    int CountMaps() const;
};

// Runs the export or the import dialog modally, centred on `owner`.
int RunEMapDataDialog(HWND owner, CNCDataEMapManagerEx* manager, bool import);
