// Linked into every test program: before main, makes the test's own folders fresh (home,
// config, data and log folder below the build tree, named in the environment that
// corvane_add_gtest sets per test), so parallel tests never share a registry file, a data
// folder or a log, and nothing of an earlier run is left in them.
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

bool Inside(const std::string& path, const std::string& base) {
    return !base.empty() && path.size() > base.size() && path.compare(0, base.size(), base) == 0 &&
           path[base.size()] == '/';
}

struct TTestFolders {
    TTestFolders() {
        const char* root = getenv("CORVANE_TEST_ROOT");
        const char* bin = getenv("CORVANE_BINARY_DIR");
        if (!root || !bin) return;
        // Only a folder of the build tree's test homes is ever removed.
        if (!Inside(root, std::string(bin) + "/test_home")) return;
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
        for (const char* var : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "CORVANE_TEST_LOG_DIR"})
            if (const char* dir = getenv(var)) std::filesystem::create_directories(dir, ec);
    }
} const g_testFolders;

}  // namespace
