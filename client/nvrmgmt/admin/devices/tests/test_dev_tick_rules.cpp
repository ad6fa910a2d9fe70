// The buttons the ticks of the two device lists enable.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "client/nvrmgmt/admin/devices/dev_tick_rules.h"

namespace {

TDevInfo Dev(const char* type, uint8_t devType) {
    TDevInfo d;
    strncpy(d.achTypeName, type, sizeof(d.achTypeName) - 1);
    d.tDevNo.byDevType = devType;
    return d;
}

std::string Shown(const TAddTickButtons& b) {
    std::string out;
    for (auto [on, name] : {std::pair{b.bAddDvs, "add"},
                            {b.bModifyIp, "modify"},
                            {b.bReplace, "replace"},
                            {b.bAddById, "by-id"},
                            {b.bCheckAll, "all"}})
        if (on) out += std::string(out.empty() ? "" : " ") + name;
    return out;
}

TEST(DevTicks, TheAddPageEnablesWhatTheTickedRowsAllow) {
    struct Case {
        const char* name;
        std::vector<TDevInfo> ticked;
        size_t rows;
        bool checkAll;
        const char* shown;
    } cases[] = {
        {"nothing ticked", {}, 3, false, ""},
        {"one camera", {Dev("IPC", 2)}, 3, false, "add modify replace"},
        {"one ONVIF camera", {Dev("ONVIF-cam", 2)}, 3, false, "add modify replace by-id"},
        {"one decoder", {Dev("DEC", 5)}, 3, false, "add modify"},
        {"two rows", {Dev("ONVIF", 2), Dev("IPC", 2)}, 3, false, "add"},
        {"one unticked under tick-all", {Dev("IPC", 2), Dev("IPC", 2)}, 3, true, "add"},
        {"all ticked under tick-all", {Dev("IPC", 2), Dev("IPC", 2)}, 2, true, "add all"},
    };
    for (const Case& c : cases) EXPECT_EQ(Shown(AddPageTicks(c.ticked, c.rows, c.checkAll)), c.shown) << c.name;
}

TEST(DevTicks, TheDeletePageEnablesDeletingOnlyOutsideARun) {
    struct Case {
        size_t ticked, rows;
        bool busy, del, all;
    } cases[] = {
        {0, 3, false, false, false}, {1, 3, false, true, false}, {3, 3, false, true, true},
        {3, 3, true, false, true},   {0, 0, false, false, true},
    };
    for (const Case& c : cases) {
        const TDelTickButtons b = DelPageTicks(c.ticked, c.rows, c.busy);
        EXPECT_EQ(b.bDelete, c.del) << c.ticked << "/" << c.rows << " busy " << c.busy;
        EXPECT_EQ(b.bSelectAll, c.all) << c.ticked << "/" << c.rows << " busy " << c.busy;
    }
}

}  // namespace
