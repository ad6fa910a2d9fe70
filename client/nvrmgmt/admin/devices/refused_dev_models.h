// The maker's device models the add-device window neither re-addresses nor uses in a
// replacement, by the type text of the device record: read from the client profile's section
// "RefusedDevModels", where each key holds model texts separated by commas (none by default).
// A text ending in "*" stands for every type text that begins with what precedes it; any other
// text is compared in full. "NoAddressChange" lists the models refused changing the address,
// the registration address and replacing; "NoReplace" further models refused replacing only.
#pragma once

#include <string>
#include <vector>

class CNcDataProfile;
struct TDevInfo;

struct TRefusedDevModels {
    std::vector<std::string> noAddressChange;
    std::vector<std::string> noReplace;
};

// The texts of a list: split at the commas, blanks around each text dropped, empty ones left out.
std::vector<std::string> ParseRefusedModelList(const std::string& text);
TRefusedDevModels LoadRefusedDevModels(const CNcDataProfile& profile);

bool RefusesAddressChange(const TRefusedDevModels& models, const TDevInfo& dev);
bool RefusesReplace(const TRefusedDevModels& models, const TDevInfo& dev);
