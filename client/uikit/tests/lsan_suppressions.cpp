// Fontconfig keeps what it allocated while parsing its configuration files for the life of
// the process; LeakSanitizer reports it when the configuration is read under ctest.
extern "C" __attribute__((visibility("default"), used)) const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}
