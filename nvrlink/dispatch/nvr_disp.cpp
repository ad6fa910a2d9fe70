#include "nvrlink/dispatch/nvr_disp.h"

#include "nvrlink/dispatch/disp_names.h"
#include "nvrlink/dispatch/disp_table_ops.h"

std::span<const TDispOpDef> CNVRDisp::Ops() { return NcDispTableOps(kIfNVRDisp); }
