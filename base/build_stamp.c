/*
 * Hands out two string literals with static lifetime, which callers neither free nor modify.
 */
#include "base/build_stamp.h"

const char* BuildStampDate(void) { return __DATE__; }
const char* BuildStampTime(void) { return __TIME__; }
