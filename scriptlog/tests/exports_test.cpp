// libscriptlog.so exports only C functions of its families: no C++ symbol of log4cpp,
// TinyXML or the standard library leaks out.
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "osbase/tests/test_util.h"

namespace {

// Reads the symbols that the built library defines for dynamic linking, sets aside the names that
// begin with "Script", and compares the rest with a fixed list of logging and XML functions. The
// two sets must be equal, so a function that disappears fails the test just as an extra symbol
// does. Whoever adds or removes an export of these two families has to change the list as well.
TEST(Exports, DynamicSymbolsAreTheLibraryInterface) {
    // Tells a failed read from a library without symbols; otherwise an unreadable file would show
    // up below as a long list of missing functions.
    bool ok = false;
    std::set<std::string> names = corvane_test::DefinedDynamicSymbols(SCRIPTLOG_LIB_PATH, ok);
    ASSERT_TRUE(ok) << "nm could not read " << SCRIPTLOG_LIB_PATH;
    // Plain names, as C linkage gives them. A mangled C++ name, which starts with _Z, matches none
    // of them and so fails the comparison.
    const std::set<std::string> logAndXml = {"Log4cpp_Create",
                                             "Log4cpp_Clean",
                                             "Log4cpp_print_debug",
                                             "Log4cpp_print_info",
                                             "Log4cpp_print_error",
                                             "XMLParseOpenFromFile",
                                             "XMLParseOpenFromStr",
                                             "XMLParseClose",
                                             "XMLGetRootElement",
                                             "XMLGetFirstChildElement",
                                             "XMLGetNextSiblingElement",
                                             "XMLGetEleName",
                                             "XMLGetElementText",
                                             "XMLGetElementAttributes8",
                                             "XMLGetElementAttributel32",
                                             "XMLGetElementAttributef32",
                                             "XMLGetElementAttributed64",
                                             "XMLGetParamValue",
                                             "XMLSetElementAttributes8",
                                             "XMLSetElementAttributel32",
                                             "XMLSetElementAttributef32",
                                             "XMLSetElementAttributef32Prs",
                                             "XMLSetElementAttributed64",
                                             "XMLNewElementPtr",
                                             "XMLDelElementPtr",
                                             "XMLInsertElement",
                                             "XMLInsertElementAsCDATA",
                                             "XMLReplaceChildElement",
                                             "XMLRemoveChildElement",
                                             "XMLSaveContentToFile",
                                             "XMLSaveToStrOpen",
                                             "XMLSaveToStrProcess",
                                             "XMLSaveToStrClose"};
    std::set<std::string> ours;
    for (const auto& name : names) {
        // Only the prefix is tested, so a new script function needs no entry in the list above.
        if (name.starts_with("Script")) continue;  // the script engine's part of the interface
        ours.insert(name);
    }
    EXPECT_EQ(ours, logAndXml);
}

}  // namespace
