// The map the e-map tests build on: the area "Plant" with the picture map "Gate" under it,
// made through a manager already loaded for its user, and cameras placed on it.
#pragma once

#include <cstdint>
#include <fstream>
#include <string>

#include "client/emap/nc_data_emap_manager_ex.h"

// The two maps, the picture's bytes `bmp` written to the file `picture`. The picture map's
// ID, or 0 when either could not be made.
inline uint8_t MakePlantWithGate(CNCDataEMapManagerEx& mgr, const std::string& picture, const std::string& bmp) {
    std::ofstream(picture, std::ios::binary) << bmp;
    TEMapAddInfo a;
    a.Type = EMAP_TYPE_AREA;
    CopyEMapText(a.szName, "Plant");
    if (mgr.CreateMap(a, 0) != 1) return 0;
    a.Type = EMAP_TYPE_PICTURE;
    CopyEMapText(a.szName, "Gate");
    CopyEMapText(a.szPicPath, picture.c_str());
    if (mgr.CreateMap(a, mgr.MapIds().back()) != 1) return 0;
    return mgr.MapIds().back();
}

// Device `dev` of the NVR numbered `nvrId` placed on map `map`; the manager's result.
inline int AddCameraPoint(CNCDataEMapManagerEx& mgr, uint8_t map, uint8_t nvrId, uint8_t dev) {
    TEMapCameraInfoEx point;
    point.byEMapId = map;
    point.byNvrId = nvrId;
    point.byDevId = dev;
    return mgr.AddMonitorPoint(point);
}
