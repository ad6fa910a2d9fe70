// G.711 companding of linear samples (16-bit range; larger values saturate) (A-law at 13-bit, µ-law at 14-bit precision).
#pragma once

#include <cstdint>

namespace vxg726 {

uint8_t LinearToAlaw(int x);
int16_t AlawToLinear(uint8_t c);
uint8_t LinearToUlaw(int x);
int16_t UlawToLinear(uint8_t c);

}  // namespace vxg726
