// The fields that show a picture map for renaming: its name, an empty picture path, and the
// data file the rename moves.
#pragma once

#include <cstdint>
#include <string>

class CNCDataEMapManagerEx;
class CEditUI;

// Fills the fields from the map's record; everything empty when the map is unknown.
void ShowEMapRenameFields(const CNCDataEMapManagerEx* manager, uint32_t mapId, CEditUI* name, CEditUI* picture,
                          std::string* dataFile);
