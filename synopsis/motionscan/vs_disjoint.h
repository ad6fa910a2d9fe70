// Union-find over 0..n-1 in a buffer the caller lends (8 bytes an element), rebuilt for
// every frame step at no allocation cost.
#pragma once

#include "synopsis/motionscan/motcut.h"

struct TDisJointSet {
    l32 l32Size;
    l32* pl32Father;
    l32* pl32Rank;
};

// Parents first (parent i = i), ranks behind them (0). 0, or -1 for a null argument or a
// buffer of fewer than 8 x n bytes (the record is cleared then).
l32 VSDisjointSetInit(TDisJointSet* ptSet, void* pvBuffer, l32 l32BufferLen, l32 l32Count);
// The root of x's set with full path compression; -1 on a bad set, element or link.
l32 VSDisjointSetFind(TDisJointSet* ptSet, l32 l32X);
// Joins the sets of x and y by rank; on equal ranks x's root becomes the root.
void VSDisjointSetUnion2(TDisJointSet* ptSet, l32 l32X, l32 l32Y);
