#include "low/low.h"
int User() { return Low(); }
