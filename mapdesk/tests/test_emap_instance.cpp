// The viewer's single instance under its own names, and the argument of a later start.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "mapdesk/app/emap_instance.h"

namespace {

TEST(EmapArgument, TakenAfterTheThirdQuoteOrTheSecond) {
    const struct {
        const char* line;
        const char* argument;
    } cases[] = {
        {"\"/opt/mapdesk\" \"/media/rec/a.asf\"", "/media/rec/a.asf"},  // the last character (a quote) left out
        {"\"/opt/mapdesk\" \"  /media/rec/a b.asf  \"", "/media/rec/a b.asf"},
        {"\"/opt/mapdesk\" \"/media/x.asf", "/media/x.as"},  // always the last character, quote or not
        {"\"/opt/mapdesk\"   /media/y.asf  ", "/media/y.asf"},
        {"\"/opt/mapdesk\"", ""},
        {"\"/opt/mapdesk\" \"", ""},
        {"\"/opt/mapdesk\" \"\"", ""},
        {"/opt/mapdesk /media/z.asf", ""},  // no quotes: no argument
        {"\"/opt/mapdesk", ""},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(mapdesk::EmapArgumentOfCommandLine(c.line), c.argument) << c.line;
}

TEST(EmapInstance, OneViewerPerNameAndDisplayAndNotThePlayersNames) {
    EXPECT_STRNE(mapdesk::kProgramMutex, "LocalPlayer Loading");
    EXPECT_STRNE(mapdesk::kMainFrameClass, "NVRPlayerMainFrame");
    // A display of this test's own, so that no other viewer on the machine shares the names.
    setenv("DISPLAY", (":emap-test-" + std::to_string(getpid())).c_str(), 1);
    {
        mapdesk::CEmapInstance first(mapdesk::kProgramMutex);
        EXPECT_FALSE(first.Taken());
        mapdesk::CEmapInstance second(mapdesk::kProgramMutex);
        EXPECT_TRUE(second.Taken());
        // The in-process entry has a name of its own.
        mapdesk::CEmapInstance plugin(mapdesk::kPluginMutex);
        EXPECT_FALSE(plugin.Taken());
        // Another display is another session.
        setenv("DISPLAY", (":emap-other-" + std::to_string(getpid())).c_str(), 1);
        mapdesk::CEmapInstance elsewhere(mapdesk::kProgramMutex);
        EXPECT_FALSE(elsewhere.Taken());
        setenv("DISPLAY", (":emap-test-" + std::to_string(getpid())).c_str(), 1);
    }
    // Once the first has gone, the next start is a first start again.
    mapdesk::CEmapInstance again(mapdesk::kProgramMutex);
    EXPECT_FALSE(again.Taken());
}

}  // namespace
