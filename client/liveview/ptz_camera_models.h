// The camera models the PTZ panel treats apart, by the device-type text of their base record:
// read from the client profile's section "PtzCameraModels", where each key holds a list of
// device-type texts separated by commas (none by default). "NoImageAdjust" lists the models
// without image adjustment, "LevelScaled" the older models whose picture values are scaled
// levels, "OwnImageDefaults" the model with factory values of its own, "HighNibbleChannel" the
// encoder models that carry the channel index in the high four bits.
#pragma once

#include <string>
#include <vector>

class CNcDataProfile;

// The texts of a list: split at the commas, blanks around each text dropped, empty ones left out.
std::vector<std::string> ParsePtzModelList(const std::string& text);

// Reads the lists from the profile into every PTZ panel of the client.
void LoadPtzCameraModels(const CNcDataProfile& profile);
