// libosbase.so exports exactly its C interface.
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "osbase/tests/test_util.h"

namespace {

// The sets are compared both ways: an extra symbol fails just as a missing one does. A function
// added to or dropped from the interface has to be changed in this list too.
TEST(Exports, DynamicSymbolsAreExactlyTheInterface) {
    bool ok = false;
    std::set<std::string> names = corvane_test::DefinedDynamicSymbols(OSBASE_LIB_PATH, ok);
    // Stops here, because a failed nm run would otherwise look like a library with missing
    // exports.
    ASSERT_TRUE(ok) << "nm could not read " << OSBASE_LIB_PATH;
    const std::set<std::string> expect = {
        "AVInitEnv",        "AVUninitEnv",  "AVMalloc",        "AVAlignedMalloc",  "AVFree",          "AVAlignedFree",
        "AVPrintf",         "AVRegCmd",     "AVGetGlobal",     "OSCreateCritiSec", "OSCloseCritiSec", "OSLockCritiSec",
        "OSUnlockCritiSec", "OSCreateSem",  "OSWaitSem",       "OSSetSem",         "OSCloseSem",      "OSCreateEvent",
        "OSWaitEvent",      "OSSetEvent",   "OSCloseEvent",    "OSCreateThread",   "OSCloseThread",   "OSSleep",
        "OSAtomicAddl32",   "UtiSetTImage", "UtiIsTImageLegal"};
    EXPECT_EQ(names, expect);
}

}  // namespace
