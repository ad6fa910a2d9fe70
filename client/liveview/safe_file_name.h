// A channel name as a part of a local file name: the NVR sends the name, so the characters
// that would leave the folder or are not allowed in names become "_".
#pragma once

#include <string>

std::string SafeFileNamePart(const std::string& name);
