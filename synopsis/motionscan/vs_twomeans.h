// Two-class split of single values (k-means with k = 2), for telling text contrast from
// the rest.
#pragma once

#include "synopsis/motionscan/motcut.h"

// Seeds the two centres with the values at two distinct positions drawn with the C
// library's generator (the second of two such draws is kept). With fewer than two values
// both centres are the one value (0 without values), instead of drawing forever.
void VSTwoMeansSeed(const l32* pl32Val, l32 l32N, double* pf64M0, double* pf64M1);

// Splits the n values into low (0) and high (1) in pu8Out.
void VSTwoMeansBinarize(const l32* pl32Val, u8* pu8Out, l32 l32N);
