// Reaches a module it does not link.
#include "low/low.h"
int High() { return Low(); }
