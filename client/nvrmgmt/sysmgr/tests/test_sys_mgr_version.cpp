// The device information page's software version label and device type text, as tables of
// NVR version, type, block text and status text.
#include <gtest/gtest.h>

#include "client/nvrmgmt/sysmgr/sys_mgr_version.h"

namespace {

struct TLabelCase {
    uint16_t version;
    int type;
    const char* block;
    const char* status;
    const char* label;
};

TEST(SysMgrVersionLabel, ReleaseTextsMarksAndOwnNumbering) {
    const TLabelCase cases[] = {
        // Before 12826 the block's text names the release.
        {12825, 40, "NVR50.17.10.2203", "", "V5.0 R7 (i)"},
        {12825, 40, "nvr50.17.11.2203", "", "V5.0 R7"},
        {12825, 40, "nvr50.15.10.1", "", "nvr50.15.10.1"},  // no release of its own: shown as it is
        {12825, 40, "nvr50.22.3", "", "V5.0 R9"},
        {12820, 112, "nvr50.19.2", "", "V1.0"},  // numbers its software alone from 50.17 on
        {12820, 112, "nvr50.12.2", "", "V5.0 R3"},
        {12820, 40, "NVR50.12.3GB", "", "V5.0 R3 GB"},
        {12820, 40, "nvr50.17.10.1gb", "", "V5.0 R7 (i) GB"},
        {12820, 40, "x1.gb", "", "x1.gb GB"},
        {12820, 40, "nvr50.17", "", "V5.0 R7"},  // no third part
        // From 12826 on the status tells, and the block only when the status could not be read.
        {12826, 112, "nvr50.12", "S7.1", "V1.0"},
        {12826, 40, "NVR50.12", "S7.1gb", "S7.1gb"},
        {12840, 40, "NVR50.12GB", "", "nvr50.12gb"},
    };
    for (const TLabelCase& c : cases)
        EXPECT_EQ(SysMgrSoftwareLabel(c.version, c.type, c.block, c.status), c.label)
            << c.version << " " << c.type << " " << c.block;
}

TEST(SysMgrVersionLabel, DeviceTypeByModelTableOrRevisionC) {
    EXPECT_EQ(SysMgrDeviceTypeText(9, false, "", "old"), "NVR009-64CH");
    EXPECT_EQ(SysMgrDeviceTypeText(8657, true, "", "old"), "NVR2861-C");
    EXPECT_EQ(SysMgrDeviceTypeText(8659, true, "", "old"), "NVR2863-C");
    EXPECT_EQ(SysMgrDeviceTypeText(9, true, "", "old"), "old");  // no revision C model: unchanged
}

}  // namespace
