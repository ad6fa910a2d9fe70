// The crash dump the host program may ask for at start-up: a fatal signal writes
// "<log folder>/<build date>_<y-m-d-h-m-s>_recsdk.dmp" (signal, registers, backtrace).
#pragma once

namespace recsdk {

// Installs the filter and locks it against later replacement; later calls do nothing.
void InstallSdkCrashFilter();

}  // namespace recsdk
