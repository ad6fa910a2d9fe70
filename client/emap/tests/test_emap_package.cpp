// The map package: an export byte for byte against a package written by hand, its
// companion folder, the import into a user who has maps of his own, the merge of IDs and
// parents, and packages from outside that are cut short or name files outside the folder.
#include <gtest/gtest.h>

#include <filesystem>

#include "client/emap/emap_ini_file.h"
#include "client/emap/emap_package.h"
#include "client/emap/tests/emap_test_support.h"

namespace {

// Appends the lowest byte first, so the result is little-endian on any host: 260 (0x104) becomes
// 04 01 00 00.
std::string U32(uint32_t v) {
    std::string s;
    for (int i = 0; i < 4; ++i) s.push_back(char(v >> (8 * i)));
    return s;
}

// Builds one data entry: data length, map ID, a name field of fixed width, then the data itself.
// The head is 4 + 4 + 260 = 268 bytes, so an entry with four bytes of data takes 272.
std::string Entry(uint32_t id, const std::string& name, const std::string& data) {
    std::string field = name;
    // Pads a short name with NULs and would cut a longer one; either way the data starts at the
    // same offset.
    field.resize(260, '\0');
    return U32(uint32_t(data.size())) + U32(id) + field + data;
}

// The head is 128 bytes, the count and 124 zeros. The index length follows at offset 128 and the
// index text at 132, so a package without maps is exactly 132 bytes.
std::string Package(uint32_t count, const std::string& index, const std::string& entries) {
    return U32(count) + std::string(124, '\0') + U32(uint32_t(index.size())) + index + entries;
}

std::string Section(uint32_t user, uint32_t id, uint32_t parent, int type, int show, const std::string& name,
                    const std::string& file) {
    // The section name packs both numbers into one key, with the shift done before the OR: user 1,
    // map 2 gives 65538. IDs must stay below 65536 or they would run into the user's bits.
    return "[" + std::to_string(user << 16 | id) + "]\r\nEMapID=" + std::to_string(id) +
           "\r\nUserID=" + std::to_string(user) + "\r\nParentEMapID=" + std::to_string(parent) +
           "\r\nType=" + std::to_string(type) + "\r\nShowIndex=" + std::to_string(show) + "\r\nEMapName=" + name +
           "\r\nEMapConfigFile=" + file + "\r\n";
}

// Compares the whole package with one composed by the helpers above, so a change in field order,
// padding or section text shows up here.
TEST(EMapPackage, ExportWritesTheUsersMapsInDescendingShowOrderWithTheirCameraFiles) {
    CTempDir dir("emappkg");
    const std::string gate = dir.File("Plant_Gate_00000001.vxml"), hall = dir.File("Plant_Hall_00000002.vxml");
    WriteBytes(gate, "GATE-DATA");
    WriteBytes(CompanionIniPath(gate), "cams of gate");
    WriteBytes(hall, "HALL");
    WriteBytes(CompanionIniPath(hall), "cams of hall");
    const std::string mine = Section(1, 1, 0, 1, 1, "Plant", "") + Section(1, 2, 1, 2, 3, "Gate", gate);
    const std::string hallSection = Section(1, 3, 1, 2, 2, "Hall", hall);
    const std::string other = Section(2, 1, 0, 2, 1, "Elsewhere", dir.File("other.vxml"));
    // The other user's section stands between those of user 1, so the export has to pick sections
    // by user and join them, not copy one continuous stretch of the file.
    WriteBytes(dir.File("ncemap.map"), mine + other + hallSection);

    const std::string pkg = dir.File("out.vxm");
    std::vector<std::string> rows;
    int counted = 0;
    ASSERT_EQ(ExportEMapPackage(
                  dir.File("ncemap.map"), 1, pkg, dir.File("1234emaptmp.vxm"),
                  [&](const std::string& row, int) {
                      rows.push_back(row);
                      return true;
                  },
                  &counted),
              EMAP_PKG_OK);
    // Three maps belong to user 1, but just the two with a data file count; the same number stands
    // in the package's head.
    EXPECT_EQ(counted, 2);
    // Count, the user's sections as they stand in the file, then Gate (3) and Hall (2); the
    // area has no data file and no entry.
    EXPECT_EQ(ReadBytes(pkg), Package(2, mine + hallSection, Entry(2, "Gate", "GATE-DATA") + Entry(3, "Hall", "HALL")));
    // The camera files are not in the package: they go to a folder beside it, named after the
    // package without its extension (out.vxm, out/).
    EXPECT_EQ(ReadBytes(dir.File("out/Plant_Gate_00000001.ini")), "cams of gate");
    EXPECT_EQ(ReadBytes(dir.File("out/Plant_Hall_00000002.ini")), "cams of hall");
    // The temporary file named in the call must be gone after a successful export.
    EXPECT_FALSE(std::filesystem::exists(dir.File("1234emaptmp.vxm")));
    EXPECT_EQ(rows.size(), 2u);

    // A map of the user without a show index in 1..128 fails the export and leaves no package.
    WriteBytes(dir.File("ncemap.map"), mine + Section(1, 4, 1, 2, 0, "Loose", hall));
    EXPECT_EQ(ExportEMapPackage(dir.File("ncemap.map"), 1, pkg, dir.File("t.vxm")), EMAP_PKG_BAD_SHOWINDEX);
    // The first export left a package under this very name, so the check also shows that a failed
    // run removes an earlier one.
    EXPECT_FALSE(std::filesystem::exists(pkg));

    // A user without maps: count 0, an empty index, no entry.
    EXPECT_EQ(ExportEMapPackage(dir.File("ncemap.map"), 7, pkg, dir.File("t.vxm")), EMAP_PKG_OK);
    EXPECT_EQ(ReadBytes(pkg), Package(0, "", ""));
}

// The merge returns just the newcomers, renumbered to fit beside the existing maps, in the order
// of their package IDs.
TEST(EMapPackage, MergeGivesFreeIdsAndShowIndexesAboveTheUsersAndKeepsParents) {
    auto rec = [](uint8_t id, uint8_t parent, uint8_t show, const char* name) {
        TEMapInfo m;
        m.EMapID = id, m.ParentEMapID = parent, m.ShowIndex = show;
        CopyEMapText(m.EMapName, name);
        return m;
    };
    // IDs 1, 2 and 4 are taken and the highest show index is 7, so the first free ID is 3 and new
    // show indexes start at 8.
    const std::vector<TEMapInfo> existing{rec(1, 0, 1, "x"), rec(2, 1, 7, "y"), rec(4, 0, 3, "z")};
    std::map<uint32_t, TEMapInfo> readIn{{1, rec(1, 0, 1, "A")}, {2, rec(2, 1, 2, "B")}, {6, rec(6, 9, 3, "C")}};
    const std::vector<TEMapInfo> merged = MergeImportedMaps(readIn, existing);
    struct Want {
        // A moves from ID 1 to 3 and B from 2 to 5, since 4 is taken. B's parent 1 follows A to 3.
        // C names parent 9, which is not in the package, so it ends up at the top level with 0.
        const char* name;
        int id, parent, show;
    } want[] = {{"A", 3, 0, 8}, {"B", 5, 3, 9}, {"C", 6, 0, 10}};
    ASSERT_EQ(merged.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_STREQ(merged[i].EMapName, want[i].name);
        EXPECT_EQ(merged[i].EMapID, want[i].id) << want[i].name;
        EXPECT_EQ(merged[i].ParentEMapID, want[i].parent) << want[i].name;
        EXPECT_EQ(merged[i].ShowIndex, want[i].show) << want[i].name;
    }
    // No free ID left: the maps that would need one are not added.
    std::vector<TEMapInfo> full;
    // Fills all IDs but the last, which leaves room for one of the three maps. The counter is a
    // uint8_t, so EMAP_MAX_MAPS must not exceed 255 or the loop would wrap and never end.
    for (uint8_t id = 1; id < EMAP_MAX_MAPS; ++id) full.push_back(rec(id, 0, id, "m"));
    EXPECT_EQ(MergeImportedMaps(readIn, full).size(), 1u);
}

// Takes a package through the whole path: maps made by one manager, exported, then imported by a
// second manager with another folder and maps of its own.
TEST(EMapPackage, ImportIntoAUserWithMapsAddsThePackagesMapsUnderNewIds) {
    CTempDir from("emapfrom"), to("emapto");
    WriteBytes(from.File("plan.jpg"), FakeJpeg(3000));
    CRecordingEMapManager source(from.Path().string());
    source.ReloadForUser(1);
    TEMapAddInfo a;
    a.Type = EMAP_TYPE_AREA;
    CopyEMapText(a.szName, "Plant");
    ASSERT_EQ(source.CreateMap(a, 0), 1);
    a.Type = EMAP_TYPE_PICTURE;
    CopyEMapText(a.szName, "Gate");
    CopyEMapText(a.szPicPath, from.File("plan.jpg").c_str());
    ASSERT_EQ(source.CreateMap(a, 1), 1);
    TEMapInfo gate;
    ASSERT_TRUE(source.GetEMapInfo(2, &gate));
    const std::string pkg = from.File("maps.vxm");
    ASSERT_EQ(ExportEMapPackage(source.MapConfigPath(), 1, pkg, from.File("t.vxm")), EMAP_PKG_OK);

    // The target client keeps its maps in a data folder of its own.
    {
        // The profile has to be on disk before the target manager is created and loaded below, as
        // that is where its data folder is set.
        CEMapIniFile profile(to.File("dovivo.ini"));
        profile.SetText("EmapInfo", "ConfigPath", to.File("maps").c_str());
        ASSERT_TRUE(profile.Save());
    }
    CRecordingEMapManager target(to.Path().string());
    target.ReloadForUser(1);
    CopyEMapText(a.szName, "Yard");
    a.Type = EMAP_TYPE_AREA;
    ASSERT_EQ(target.CreateMap(a, 0), 1);
    CopyEMapText(a.szName, "Gate");
    a.Type = EMAP_TYPE_PICTURE;
    // The add info is reused, so szPicPath still names the source folder's plan.jpg and the
    // target's own Gate is made from the same picture.
    ASSERT_EQ(target.CreateMap(a, 1), 1);
    ASSERT_EQ(ImportEMapPackage(&target, pkg), EMAP_PKG_OK);

    // The target's Yard and Gate hold 1 and 2, so the package's 1 and 2 become 3 and 4, and the
    // imported Gate's parent changes from 1 to 3.
    EXPECT_EQ(target.MapIds(), (std::vector<uint8_t>{1, 2, 3, 4}));
    TEMapInfo plant, imported;
    ASSERT_TRUE(target.GetEMapInfo(3, &plant));
    ASSERT_TRUE(target.GetEMapInfo(4, &imported));
    EXPECT_STREQ(plant.EMapName, "Plant");
    EXPECT_EQ(plant.ParentEMapID, 0);
    EXPECT_STREQ(imported.EMapName, "Gate");
    EXPECT_EQ(imported.ParentEMapID, 3);
    // The index carries the path of the exporting machine. Just the file name survives the import,
    // joined to the target's own data folder.
    const std::string file = std::filesystem::path(gate.EMapConfigFile).filename().string();
    EXPECT_EQ(std::string(imported.EMapConfigFile), target.GetConfigPath() + "/" + file);
    EXPECT_EQ(ReadBytes(imported.EMapConfigFile), ReadBytes(gate.EMapConfigFile));
    EXPECT_EQ(ReadBytes(CompanionIniPath(imported.EMapConfigFile)), ReadBytes(CompanionIniPath(gate.EMapConfigFile)));

    // The maps and their files are there at the next login.
    target.ReloadForUser(1);
    EXPECT_EQ(target.MapIds().size(), 4u);

    // An empty package adds nothing.
    WriteBytes(pkg, Package(0, "", ""));
    // An empty package has a result of its own, distinct from success, so callers must not expect
    // EMAP_PKG_OK here.
    EXPECT_EQ(ImportEMapPackage(&target, pkg), EMAP_PKG_EMPTY);
    EXPECT_EQ(target.MapIds().size(), 4u);
}

// The client keeps every user's maps in one data folder: a package imported back into the
// same user, or into another user of the same machine, takes new file names and leaves the
// maps there (and the points added since the export) alone.
TEST(EMapPackage, AnImportIntoTheSameDataFolderLeavesTheMapsThereAlone) {
    CTempDir dir("emapsame");
    WriteBytes(dir.File("plan.jpg"), FakeJpeg(3000));
    CRecordingEMapManager mgr(dir.Path().string());
    mgr.ReloadForUser(1);
    TEMapAddInfo a;
    a.Type = EMAP_TYPE_AREA;
    CopyEMapText(a.szName, "Plant");
    ASSERT_EQ(mgr.CreateMap(a, 0), 1);
    a.Type = EMAP_TYPE_PICTURE;
    CopyEMapText(a.szName, "Gate");
    CopyEMapText(a.szPicPath, dir.File("plan.jpg").c_str());
    ASSERT_EQ(mgr.CreateMap(a, 1), 1);
    TEMapInfo gate;
    ASSERT_TRUE(mgr.GetEMapInfo(2, &gate));
    const std::string pkg = dir.File("maps.vxm");
    ASSERT_EQ(ExportEMapPackage(mgr.MapConfigPath(), 1, pkg, dir.File("t.vxm")), EMAP_PKG_OK);
    // Read before the point is added: this is the state held in the package, and what each import
    // must reproduce.
    const std::string exported = ReadBytes(gate.EMapConfigFile);
    TEMapCameraInfoEx p;
    p.byEMapId = 2, p.byNvrId = 1, p.byDevId = 2, p.byChnId = 0;
    mgr.AddMonitorPoint(p);
    mgr.SaveMaps();
    const std::string withPoint = ReadBytes(gate.EMapConfigFile),
                      iniWithPoint = ReadBytes(CompanionIniPath(gate.EMapConfigFile));
    // Guards the checks below: if the point had not changed the file, an overwritten map could not
    // be told from an untouched one.
    ASSERT_NE(withPoint, exported);

    // Collects each file name in use so far, so that the second import is checked against the
    // original and the first import's file.
    std::vector<std::string> files{gate.EMapConfigFile};
    for (const uint8_t user : {1, 2}) {
        SCOPED_TRACE(int(user));
        mgr.ReloadForUser(user);
        ASSERT_EQ(ImportEMapPackage(&mgr, pkg), EMAP_PKG_OK);
        TEMapInfo imported;
        // User 1 already holds 1 and 2, so the imported Gate becomes 4; user 2 has no maps, so it
        // keeps its package ID 2.
        ASSERT_TRUE(mgr.GetEMapInfo(user == 1 ? 4 : 2, &imported));
        EXPECT_STREQ(imported.EMapName, "Gate");
        for (const std::string& f : files) EXPECT_NE(f, imported.EMapConfigFile) << "an earlier map's file taken";
        files.push_back(imported.EMapConfigFile);
        EXPECT_EQ(ReadBytes(imported.EMapConfigFile), exported);
        EXPECT_TRUE(std::filesystem::exists(CompanionIniPath(imported.EMapConfigFile)));
        EXPECT_EQ(ReadBytes(gate.EMapConfigFile), withPoint) << "the map of the folder was overwritten";
        EXPECT_EQ(ReadBytes(CompanionIniPath(gate.EMapConfigFile)), iniWithPoint);
    }
    // Loading user 1 again reads the maps back from disk, so the count tests the saved point and
    // not one left in memory.
    mgr.ReloadForUser(1);
    EXPECT_EQ(mgr.MapPointCount(2), 1) << "the point added since the export is lost";
}

TEST(EMapPackage, APackageFromOutsideWritesOnlyInsideTheDataFolderAndEndsAtTheFirstShortRead) {
    CTempDir dir("emappkgbad");
    std::filesystem::create_directories(dir / "data");
    const std::string data = dir.File("data");
    // Directories are stripped with either kind of slash, leaving one.vxml and up.vxml; for ".."
    // no usable name remains.
    const std::string index = Section(1, 1, 0, 2, 1, "One", "C:\\maps\\one.vxml") +
                              Section(1, 2, 0, 2, 2, "Up", "../../../up.vxml") + Section(1, 3, 0, 2, 3, "Dots", "..") +
                              Section(1, 4, 0, 2, 4, "Four", "four.vxml");
    // Entry 9 has no section in the index. Its data is passed over without a file and reading goes
    // on with the next entry.
    const std::string entries = Entry(1, "One", "1111") + Entry(9, "Stray", "9999") + Entry(2, "Up", "2222") +
                                Entry(3, "Dots", "3333") + Entry(4, "Four", "4444");
    // With 272 bytes per entry, a cut at 300 keeps the first entry and 28 bytes of the second
    // one's head. Cutting two bytes off the end leaves Four with half its data, and no file for it
    // may remain.
    struct Case {
        const char* what;
        std::string package;
        std::vector<std::string> files;
    } cases[] = {
        {"whole", Package(4, index, entries), {"one.vxml", "up.vxml", "four.vxml"}},
        {"cut in the last entry's data",
         Package(4, index, entries.substr(0, entries.size() - 2)),
         {"one.vxml", "up.vxml"}},
        {"cut in an entry's head", Package(4, index, entries.substr(0, 300)), {"one.vxml"}},
        {"a length beyond the end",
         Package(4, index, Entry(1, "One", "1111") + U32(99999) + U32(4) + std::string(260, 'n')),
         {"one.vxml"}},
    };
    for (const Case& c : cases) {
        // Emptied for each case, or files from the case before would be counted as written by this
        // one.
        std::filesystem::remove_all(data);
        std::filesystem::create_directories(data);
        WriteBytes(dir.File("p.vxm"), c.package);
        // Built anew each time, because the extraction rewrites the file paths in these records.
        std::map<uint32_t, TEMapInfo> maps = ReadEMapPackageIndex(index, dir.File("t.tmp"), 1);
        // A short package is no error: what was read whole is kept and the result is still
        // EMAP_PKG_OK.
        ASSERT_EQ(ExtractEMapPackage(dir.File("p.vxm"), data, &maps), EMAP_PKG_OK) << c.what;
        std::vector<std::string> written;
        for (auto& f : std::filesystem::directory_iterator(data)) written.push_back(f.path().filename().string());
        // Directory iteration has no fixed order, so both lists are sorted before they are
        // compared.
        std::sort(written.begin(), written.end());
        std::vector<std::string> want = c.files;
        std::sort(want.begin(), want.end());
        EXPECT_EQ(written, want) << c.what;
        for (auto& [id, m] : maps) {
            const std::string path = m.EMapConfigFile;
            // The rfind from position 0 is a prefix test: each path is either empty or lies below
            // the data folder.
            EXPECT_TRUE(path.empty() || path.rfind(data + "/", 0) == 0) << c.what << ": " << path;
        }
        EXPECT_EQ(maps.at(3).EMapConfigFile[0], '\0') << "a name of '..' is no file of the folder";
        EXPECT_FALSE(std::filesystem::exists(dir / "up.vxml"));
    }
    EXPECT_EQ(ReadBytes(dir.File("data/one.vxml")), "1111");

    TEMapPackage parsed;
    // 100 bytes are fewer than the 132 that come before the index. The next package has those, but
    // announces 50 bytes of index and holds 5. Unlike a short entry, both make the parse fail.
    EXPECT_FALSE(ParseEMapPackage(std::string(100, '\0'), &parsed));
    EXPECT_FALSE(ParseEMapPackage(U32(1) + std::string(124, '\0') + U32(50) + "short", &parsed));
}

}  // namespace
