// The device-list file: the current local user's areas and the NVRs of the address book as
// XML (TinyXML's printed layout, texts in the program's code page, no NVR password).
#pragma once

#include <string>
#include <vector>

#include "client/core/nc_data.h"

constexpr int DEVLIST_MAX_AREAS = 16;
constexpr int DEVLIST_MAX_NVRS = 129;

// Writes the file for the user's areas and the NVRs in slot order; false when the file
// cannot be opened or a write fails.
bool WriteDeviceListFile(const char* path, const TNcUserInfo* user, const std::vector<const TNvrInfo*>& nvrs);
// Writes one root-level NVR (the hosted client's one NVR) through TinyXML's save.
bool WriteSingleNvrFile(const char* path, const TNvrInfo& nvr);

// Reads a file: false when it cannot be loaded, its root is not "default", or a child of
// the root is neither "AREA" nor "NVR". Areas beyond 16 and NVRs beyond 129 are ignored;
// texts longer than their fields are cut.
bool ReadDeviceListFile(const char* path, std::vector<std::string>* areas, std::vector<TNvrInfo>* records);
