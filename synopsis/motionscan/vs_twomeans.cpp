// Two-means split.
#include "synopsis/motionscan/vs_twomeans.h"

#include "synopsis/motionscan/vs_md5.h"

#include <cmath>
#include <algorithm>

// Splits values into two classes by k-means in one dimension: two drawn values seed the centres,
// which then move to the means of their nearest values until they settle.
void VSTwoMeansSeed(const l32* v, l32 n, double* m0, double* m1) {
    if (n < 2) {
        *m0 = *m1 = n == 1 ? double(v[0]) : 0.0;
        return;
    }
    // The engine's own generator: an open reseeds it on its thread, so a task draws the same
    // numbers on every run.
    l32 a = 0, b = 1;
    for (int round = 0; round < 2; ++round) {
        a = VSRand() % n;
        do b = VSRand() % n;
        while (b == a);
    }
    *m0 = double(v[a]);
    *m1 = double(v[b]);
}

void VSTwoMeansBinarize(const l32* v, u8* out, l32 n) {
    double m0, m1;
    VSTwoMeansSeed(v, n, &m0, &m1);
    double p0 = m0, p1 = m1;
    // The loop ends when both centres move by less than 0.00001, or after 10000 rounds.
    for (int it = 0; it < 10000; ++it) {
        s64 s0 = 0, s1 = 0, c0 = 0, c1 = 0;
        for (l32 i = 0; i < n; ++i) {
            if (std::fabs(v[i] - m0) > std::fabs(v[i] - m1))
                s1 += v[i], ++c1;
            else
                s0 += v[i], ++c0;
        }
        // A class without values keeps its centre, which avoids a division by zero.
        if (c0) m0 = double(s0) / double(c0);
        if (c1) m1 = double(s1) / double(c1);
        if (std::fabs(p0 - m0) < 0.00001 && std::fabs(p1 - m1) < 0.00001) break;
        p0 = m0, p1 = m1;
    }
    // Ordering the centres makes 1 mean high whichever seed was larger; ties give 0.
    const double hi = std::max(m0, m1), lo = std::min(m0, m1);
    for (l32 i = 0; i < n; ++i) out[i] = std::fabs(v[i] - lo) > std::fabs(v[i] - hi) ? 1 : 0;
}
