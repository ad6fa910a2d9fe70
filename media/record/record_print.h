// Printing of the record-file layer, through the platform's console print.
#pragma once

#include "platform/osp/osp.h"

#define ASF_PRINT(...) OspPrintf(1, 0, "[asflib]" __VA_ARGS__)
#define VXMFILE_PRINT(...) OspPrintf(1, 0, "[vxmfileinterface]" __VA_ARGS__)
