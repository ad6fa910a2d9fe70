// Logging of the composer's modules through the levelled print.
#pragma once

#include "osbase/osbase.h"

#define OA_ERR(...) AVPrintf(1, OA_LOG_MODULE, __LINE__, __func__, __VA_ARGS__)
#define OA_WARN(...) AVPrintf(4, OA_LOG_MODULE, __LINE__, __func__, __VA_ARGS__)
