// The information tip after a failed NVR connect: a language text chosen by the error type
// of the connect result, filled with the NVR's name, addresses and ports.
#pragma once

#include <string>

#include "client/core/nc_data.h"
#include "client/uikit/lang_str.h"

constexpr size_t CONNECT_FAIL_TEXT_MAX = 199;
constexpr CTextNo CONNECTED_SUFFIX_STR = TextNo(209);
constexpr CTextNo LOGGING_IN_SUFFIX_STR = TextNo(169);

// The tip text for error type `type` in `language` (1..10); empty for the proxy types
// (15..19) in languages whose texts have no agreed argument order.
std::string BuildConnectFailText(int type, const TNvrInfo& nvr, int language);
