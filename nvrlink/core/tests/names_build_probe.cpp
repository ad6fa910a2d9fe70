// Built only by the name check: it names one window message and one operation by the
// macros PROBE_WM and PROBE_OP, which the check sets to right and to misspelt names.
#include "nvrlink/core/disp_op_ids.h"
#include "nvrlink/core/nclib_wm.h"

int main() { return PROBE_WM == 0 || PROBE_OP == kOpNone; }
