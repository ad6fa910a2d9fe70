// The import dialog: a ".vxm" package's maps added to the current user's maps under new
// IDs; the data files are written on a worker thread, the maps merged on the UI thread.
#pragma once

#include <map>

#include "client/emap/emap_data_dlg.h"
#include "client/emap/emap_records.h"

class CEMapDataLoadUI : public CEMapDataDlgUI {
public:
    CEMapDataLoadUI(CNCDataEMapManagerEx* manager, TEMapDataDlgEnv env = {});
    // The worker writes the read-in maps: it ends before they go.
    ~CEMapDataLoadUI() override { StopWorker(); }
    const char* GetWindowClassName() const override { return "EMapLoadData"; }

private:
    void OnBegin() override;
    void OnWorkerEnd(bool ok) override;
    void Failed();

    std::map<uint32_t, TEMapInfo> m_maps;
};
