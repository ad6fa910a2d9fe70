// Export macro of the vxg726 driver library: its only exported symbol is DriverProc.
#pragma once

#define VXG726_API extern "C" __attribute__((visibility("default")))
