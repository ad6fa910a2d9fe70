/*
 * Puts a map's stored name and data file path into the rename fields, and blanks them when the
 * manager is null or has no such map.
 */
#include "client/emap/emap_map_fields.h"

#include "client/emap/nc_data_emap_manager_ex.h"
#include "compat/uitk/edit.h"

void ShowEMapRenameFields(const CNCDataEMapManagerEx* manager, uint32_t mapId, CEditUI* name, CEditUI* picture,
                          std::string* dataFile) {
    TEMapInfo map;
    if (manager && manager->GetEMapInfo(mapId, &map)) {
        name->SetText(map.EMapName);
        *dataFile = map.EMapConfigFile;
    } else {
        name->SetText("");
        dataFile->clear();
    }
    picture->SetText("");
}
