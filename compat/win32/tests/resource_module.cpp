// A library for the resource tests to load: it only has to exist as a module of its own.
extern "C" __attribute__((visibility("default"))) int ResourceModuleMarker() { return 7; }
