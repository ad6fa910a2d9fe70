// Kinds of front-end device the configuration pages tell apart by the device's type text.
#pragma once

#include <string>

// ONVIF front ends report this type text.
inline constexpr const char* kOnvifTypeText = "ONVIF";

// Whether the device has the base and network settings of our own front ends: the small
// models below have neither.
bool IsDvsWithBaseConfig(const std::string& typeText);

// Whether the device is one of the dome models that speak PELCO-P alone.
bool IsDvsPelcoPOnly(const std::string& typeText);

// Whether the device is one of the camera models whose brightness and saturation take small
// ranges kept above an offset of 128.
bool IsDvsOffsetImage(const std::string& typeText);

// Whether the device is one of the models whose picture is adjusted by smoothness alone.
bool IsDvsSmoothOnly(const std::string& typeText);
