#include "nvrlink/dispatch/user_disp.h"

#include "nvrlink/dispatch/disp_names.h"
#include "nvrlink/dispatch/disp_table_ops.h"

std::span<const TDispOpDef> CUserDisp::Ops() { return NcDispTableOps(kIfUserDisp); }
