// The skins the client knows by a resource number, and the file each one is kept in.
//
// Every window builds its skin from a file of the skin folder by name. A window whose skin
// has a resource number returns `SkinFile(kSkin...)`: the number names the skin, the table
// gives its file. A number that is not in the table does not compile.
#pragma once

#include <cstddef>

enum ESkinRes : unsigned short {
    kSkinPanePlay = 284,
    kSkinAlarmInfo = 340,
    kSkinLayoutStyle = 368,
    kSkinDesktopNewScheme = 372,
    kSkinDesktopScheme = 373,
    kSkinChnRollNewScheme = 374,
    kSkinChnRollVisit = 376,
    kSkinNvrBroadcast = 377,
    kSkinStreamInfo = 378,
    kSkinTvWallLayoutStyle = 436,
    kSkinTvWallSchemeRoll = 438,
    kSkinTvWallSchemeRollRename = 445,
    kSkinTvWallChnRoll = 446,
    kSkinTvWallChnRollRename = 447,
    kSkinTvWallSchemeRename = 448,
    kSkinFloatDragging = 451,
    kSkinPaneFloatTitle = 512,
    kSkinPaneFloatToolbar = 513,
    kSkinCallVolume = 517,
    kSkinNvrGroupSetting = 632,
    kSkinFloatWait = 636,
    kSkinNewGroup = 645,
    kSkinChart = 666,
};

struct TSkinResFile {
    ESkinRes res;
    const char* file;
};

inline constexpr TSkinResFile kSkinResFiles[] = {
    {kSkinPanePlay, "MonitorWndPanePlay.xml"},
    {kSkinAlarmInfo, "WndAlarmInfo.xml"},
    {kSkinLayoutStyle, "MonitorWndLayoutStyle.xml"},
    {kSkinDesktopNewScheme, "MonitorWndDesktopNewScheme.xml"},
    {kSkinDesktopScheme, "MonitorWndDesktopScheme.xml"},
    {kSkinChnRollNewScheme, "MonitorWndECRNewScheme.xml"},
    {kSkinChnRollVisit, "MonitorWndEncChnRollVisit.xml"},
    {kSkinNvrBroadcast, "MonitorWndNvrBroadcast.xml"},
    {kSkinStreamInfo, "MonitorWndStreamInfo.xml"},
    {kSkinTvWallLayoutStyle, "TvWallSchemeLayoutStyle.xml"},
    {kSkinTvWallSchemeRoll, "TvWallSchemeRoll.xml"},
    {kSkinTvWallSchemeRollRename, "TvWallSchemeRollRename.xml"},
    {kSkinTvWallChnRoll, "TvWallChnRoll.xml"},
    {kSkinTvWallChnRollRename, "TvWallChnRollRename.xml"},
    {kSkinTvWallSchemeRename, "TvWallSchemeRename.xml"},
    {kSkinFloatDragging, "WndFloatDragging.xml"},
    {kSkinPaneFloatTitle, "MonitorPaneFloatTitle.xml"},
    {kSkinPaneFloatToolbar, "MonitorPaneFloatToolbar.xml"},
    {kSkinCallVolume, "MonitorCallVolume.xml"},
    {kSkinNvrGroupSetting, "WndNvrGroupSetting.xml"},
    {kSkinFloatWait, "WndFloatWait.xml"},
    {kSkinNewGroup, "MonitorWndNewGroup.xml"},
    {kSkinChart, "WndChart.xml"},
};

// The file of a numbered skin; null for a number the table lacks.
constexpr const char* SkinFileOrNull(unsigned short res) {
    for (const TSkinResFile& row : kSkinResFiles)
        if (row.res == res) return row.file;
    return nullptr;
}

// The file of a skin named by its number; a constant expression, so a row missing from the
// table stops the build where the window names it.
template <ESkinRes R>
constexpr const char* SkinFile() {
    constexpr const char* file = SkinFileOrNull(R);
    static_assert(file != nullptr, "skin number without a file in kSkinResFiles");
    return file;
}
