// The face-comparison client on the real algorithm library: start-up, libraries, the
// feature file and databases against their layouts, enrolment, removal, listing,
// comparison and the copy through a mapped NVR share.
#include <sqlite3.h>

#include "client/intelligent/facecmp/tests/facecmp_fixture.h"

namespace facecmp_test {
namespace {

// What the sqlite3 program prints for a command on a database.
std::string Sqlite(const fs::path& db, const std::string& command) {
    const fs::path out = db.string() + ".out";
    EXPECT_EQ(corvane_test::RunProgram({"sqlite3", db.string(), command}, out.string()), 0) << command;
    std::string text = ReadAll(out);
    fs::remove(out);
    return text;
}

// Rows written behind the client's back: `n` live rows (imageid = id).
void FillRows(const fs::path& db, int n) {
    sqlite3* h = nullptr;
    ASSERT_EQ(sqlite3_open(db.c_str(), &h), SQLITE_OK);
    sqlite3_exec(h, "BEGIN", nullptr, nullptr, nullptr);
    for (int i = 1; i <= n; ++i) {
        const std::string sql = "INSERT INTO face_match_item (id, imageid, time, imagepath) VALUES (" +
                                std::to_string(i) + "," + std::to_string(i) + ",0,'x');" +
                                "INSERT INTO face_match_item_userdata (id) VALUES (" + std::to_string(i) + ")";
        ASSERT_EQ(sqlite3_exec(h, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    }
    sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(h);
}

TEST_F(FaceClientTest, StartUpMakesTheThreeLibrariesOnceAndFailsCleanly) {
    Start();
    static TFeaLibList list;
    uint32_t code = 99;
    ASSERT_TRUE(NvrFacematchQueryImageLib(&list, &code));
    ASSERT_EQ(list.dwCount, 3u);
    const char* names[] = {"Black", "White", "RealTime"};
    for (uint32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(list.info[i].dwId, i + 1);
        EXPECT_STREQ(list.info[i].szFeaName, names[i]);
        EXPECT_STREQ(list.info[i].alias, names[i]);
        EXPECT_EQ(std::string(list.info[i].szFeaPath), home_.string() + "/");
        EXPECT_EQ(fs::file_size(home_ / (std::string(names[i]) + ".bin")), 0u);
    }
    // A second start finds them and changes nothing.
    ASSERT_TRUE(NvrFacematchCleanUp());
    ASSERT_TRUE(NvrFacematchInit());
    ASSERT_TRUE(NvrFacematchQueryImageLib(&list, &code));
    EXPECT_EQ(list.dwCount, 3u);
    EXPECT_NE(Log().find("CreatImageLib fail name:RealTime ErrCode:10009\n"), std::string::npos);

    TFeaLibFullName full{};
    EXPECT_FALSE(TransFeaLibTypeToFeaLibFullName(9, &full));
    EXPECT_NE(Log().find("can not find \n"), std::string::npos);
    ASSERT_TRUE(TransFeaLibTypeToFeaLibFullName(3, &full));
    EXPECT_EQ(std::string(full.szDbFile), home_.string() + "/RealTime.db");

    // Without the algorithm library: start-up fails, shut-down does nothing, the image
    // operations report their first step's code.
    ASSERT_TRUE(NvrFacematchCleanUp());
    fs::remove(home_ / "libfacematch.so");
    EXPECT_FALSE(NvrFacematchInit());
    EXPECT_NE(Log().find("load library error!\n"), std::string::npos);
    EXPECT_FALSE(NvrFacematchCleanUp());
    code = 0;
    EXPECT_FALSE(NvrFacematchPutImageInfoInLib(Record(Picture(1)), 1, &code));
    EXPECT_EQ(code, FC_ERR_DETECT);
    static TFaceCompareResult result;
    EXPECT_FALSE(NvrFacematchImageCompareWithLib({Picture(1), 1, 0.81f}, &result, &code));
    EXPECT_EQ(code, FC_ERR_DETECT);
}

TEST_F(FaceClientTest, AModelTheLibraryCannotReadFailsTheOpen) {
    Prepare();
    SaveFile((home_ / "det2.bin").string(), {1, 2, 3});
    EXPECT_FALSE(NvrFacematchInit());
    EXPECT_NE(Log().find("Open error!\n"), std::string::npos);
    EXPECT_FALSE(NvrFacematchCleanUp());
}

TEST_F(FaceClientTest, LibraryNamesAreFileStemsAndTheListHoldsThirtyTwo) {
    Start();
    const std::string folder = home_.string() + "/";
    uint32_t code = 0;
    for (const char* bad : {"", "..", "a/b", "a\\b", "x..y", "tab\tname", "."}) {
        code = 0;
        EXPECT_FALSE(NvrFacematchCreatImageLib(bad, folder.c_str(), &code)) << bad;
        EXPECT_EQ(code, FC_ERR_ARGUMENT) << bad;
    }
    // Existing feature file: 10009, nothing else changes.
    EXPECT_FALSE(NvrFacematchCreatImageLib("Black", folder.c_str(), &code));
    EXPECT_EQ(code, FC_ERR_LIB_FEATURE_CREATE);
    // A single quote is stored and found again.
    ASSERT_TRUE(NvrFacematchCreatImageLib("O'Brien", folder.c_str(), &code));
    static TFeaLibList list;
    ASSERT_TRUE(NvrFacematchQueryImageLib(&list, &code));
    ASSERT_EQ(list.dwCount, 4u);
    EXPECT_STREQ(list.info[3].szFeaName, "O'Brien");
    // Deleting a library whose database is missing: 10014, the feature file stays.
    fs::remove(home_ / "O'Brien.db");
    EXPECT_FALSE(NvrFacematchDeleteImageLib(folder.c_str(), "O'Brien", &code));
    EXPECT_EQ(code, FC_ERR_LIB_DB_DELETE);
    EXPECT_TRUE(fs::exists(home_ / "O'Brien.bin"));
    fs::remove(home_ / "O'Brien.bin");
    ASSERT_TRUE(FacematchDBDelete("O'Brien") == 0);

    for (int i = 4; i <= FC_MAX_LIBS; ++i)
        ASSERT_TRUE(NvrFacematchCreatImageLib(("lib" + std::to_string(i)).c_str(), folder.c_str(), &code)) << i;
    EXPECT_FALSE(NvrFacematchCreatImageLib("lib33", folder.c_str(), &code));
    EXPECT_EQ(code, FC_ERR_FULL);
    EXPECT_FALSE(fs::exists(home_ / "lib33.bin"));
    ASSERT_TRUE(NvrFacematchQueryImageLib(&list, &code));
    EXPECT_EQ(list.dwCount, uint32_t(FC_MAX_LIBS));
    ASSERT_TRUE(NvrFacematchDeleteImageLib(folder.c_str(), "lib32", &code));
    EXPECT_FALSE(fs::exists(home_ / "lib32.bin"));
    ASSERT_TRUE(NvrFacematchQueryImageLib(&list, &code));
    EXPECT_EQ(list.dwCount, uint32_t(FC_MAX_LIBS - 1));
}

// A library the list does not take leaves no file behind: its name can be made later. A
// creation or deletion the list refuses never reports code 0, and a refused deletion keeps
// the library whole.
TEST_F(FaceClientTest, AFailedCreationLeavesTheNameFree) {
    Start();
    const std::string folder = home_.string() + "/";
    const fs::path libs = home_ / "facematch.db";
    Sqlite(libs, "ALTER TABLE face_match_fealib_item RENAME TO put_away");
    uint32_t code = FC_OK;
    EXPECT_FALSE(NvrFacematchCreatImageLib("Visitors", folder.c_str(), &code));
    EXPECT_NE(code, FC_OK);
    code = FC_OK;
    EXPECT_FALSE(NvrFacematchDeleteImageLib(folder.c_str(), "White", &code));
    EXPECT_NE(code, FC_OK);
    // The deletion the list refused keeps the library's files.
    EXPECT_TRUE(fs::exists(home_ / "White.db"));
    EXPECT_TRUE(fs::exists(home_ / "White.bin"));
    // A list that cannot be read is a failure with its code.
    static TFeaLibList list;
    code = FC_OK;
    EXPECT_FALSE(NvrFacematchQueryImageLib(&list, &code));
    EXPECT_NE(code, FC_OK);
    EXPECT_FALSE(fs::exists(home_ / "Visitors.bin"));
    EXPECT_FALSE(fs::exists(home_ / "Visitors.db"));
    Sqlite(libs, "ALTER TABLE put_away RENAME TO face_match_fealib_item");
    ASSERT_TRUE(NvrFacematchCreatImageLib("Visitors", folder.c_str(), &code)) << code;
    ASSERT_TRUE(NvrFacematchQueryImageLib(&list, &code));
    ASSERT_EQ(list.dwCount, 4u);
    EXPECT_STREQ(list.info[1].szFeaName, "White");
    EXPECT_STREQ(list.info[3].szFeaName, "Visitors");
    // Still whole, the library deletes once the list takes it.
    ASSERT_TRUE(NvrFacematchDeleteImageLib(folder.c_str(), "White", &code)) << code;
    EXPECT_FALSE(fs::exists(home_ / "White.db"));
    EXPECT_FALSE(fs::exists(home_ / "White.bin"));
}

// Each image's extra data is its own, also when the data row of another image is missing.
TEST_F(FaceClientTest, ExtraDataStaysWithItsOwnImage) {
    Start();
    uint32_t code = 0;
    for (uint32_t seed : {1u, 2u, 3u}) {
        TFaceImageInfo info = Record(Picture(seed));
        snprintf(info.title1, sizeof info.title1, "badge");
        snprintf(info.data1, sizeof info.data1, "B-%u", seed);
        ASSERT_TRUE(NvrFacematchPutImageInfoInLib(info, 1, &code)) << seed;
    }
    Sqlite(home_ / "Black.db", "DELETE FROM face_match_item_userdata WHERE id = 2");
    static TFaceImageList list;
    ASSERT_TRUE(NvrFacematchQueryImageInfoOfImageLib(1, &list, &code));
    ASSERT_EQ(list.dwCount, 3u);
    const char* want[] = {"B-1", "", "B-3"};
    for (int i = 0; i < 3; ++i) EXPECT_STREQ(list.info[i].data1, want[i]) << "image " << list.info[i].dwImageId;
}

TEST_F(FaceClientTest, FilesAndTablesFollowTheirLayouts) {
    Start();
    const std::string list = Sqlite(home_ / "facematch.db", ".schema");
    EXPECT_NE(list.find("CREATE TABLE face_match_fealib_item (id INTEGER PRIMARY KEY, time INTEGER NULL, name "
                        "varchar(255) NULL, path varchar(255) NULL, alias varchar(255) NULL);"),
              std::string::npos)
        << list;
    EXPECT_NE(list.find("CREATE INDEX idx_FileItem_Total ON face_match_fealib_item(id);"), std::string::npos);
    const std::string lib = Sqlite(home_ / "Black.db", ".schema");
    for (const char* want :
         {"CREATE TABLE face_match_item (id INTEGER PRIMARY KEY, imageid INTEGER NULL, time INTEGER NULL, imagepath "
          "varchar(255) NULL, person_name varchar(255) NULL, person_sex INTEGER NULL, person_age INTEGER NULL, "
          "person_id varchar(255) NULL, person_phone_num varchar(255) NULL, person_address varchar(255) NULL, "
          "person_job varchar(255) NULL);",
          "FOREIGN KEY (id) REFERENCES face_match_item(id));",
          "CREATE INDEX idx_FileItem_index ON face_match_item(id);",
          "CREATE INDEX idx_FileItem_Time ON face_match_item(time);",
          "CREATE INDEX idx_FileItem_CataLogName ON face_match_item(imagepath);",
          "CREATE INDEX idx_FileItem_CataLogPath ON face_match_item(person_name);",
          "CREATE INDEX idx_userdata_data4 ON face_match_item_userdata(strUserdataDate4);"})
        EXPECT_NE(lib.find(want), std::string::npos) << want << "\n" << lib;
    EXPECT_EQ(Sqlite(home_ / "Black.db", "SELECT count(*) FROM sqlite_master WHERE type='index'"), "20\n");

    uint32_t code = 0;
    for (uint32_t seed : {1u, 2u, 3u}) ASSERT_TRUE(NvrFacematchPutImageInfoInLib(Record(Picture(seed)), 1, &code));
    std::string bin = ReadAll(home_ / "Black.bin");
    ASSERT_EQ(bin.size(), 3u * 512);
    ASSERT_TRUE(NvrFacematchDeleteImageInfoOfImageLib(2, 1, &code));
    bin = ReadAll(home_ / "Black.bin");
    ASSERT_EQ(bin.size(), 3u * 512);
    EXPECT_EQ(bin.substr(512, 512), std::string("000") + std::string(509, '\0'));  // slot 1 cleared
    EXPECT_NE(bin.substr(0, 512), bin.substr(1024, 512));
    EXPECT_EQ(Sqlite(home_ / "Black.db", "SELECT * FROM face_match_item WHERE id = 2"), "2|0|0|0|0|0|0|0|0|0|0\n");
    EXPECT_EQ(Sqlite(home_ / "Black.db", "SELECT * FROM face_match_item_userdata WHERE id = 2"), "2|0|0|0|0|0|0|0|0\n");
    // A feature is 128 unit-length floats.
    const float* f = reinterpret_cast<const float*>(bin.data());
    double norm = 0;
    for (int i = 0; i < FC_FEATURE_LEN; ++i) norm += double(f[i]) * f[i];
    EXPECT_NEAR(norm, 1.0, 1e-4);
}

TEST_F(FaceClientTest, EnrolRemoveListAndCompareCases) {
    Start();
    uint32_t code = 0;
    static TFaceImageList list;
    static TFaceCompareResult res;
    const std::string a = Picture(1), b = Picture(2), c = Picture(3);

    // Enrolling into an empty library: imageid 1 at slot 0, with the record's data.
    TFaceImageInfo rec = Record(a, "Secret Person");
    snprintf(rec.PersonId, sizeof rec.PersonId, "ID-4471");
    snprintf(rec.title2, sizeof rec.title2, "Note");
    snprintf(rec.data2, sizeof rec.data2, "it's here");
    ASSERT_TRUE(NvrFacematchPutImageInfoInLib(rec, 1, &code));
    EXPECT_EQ(fs::file_size(home_ / "Black.bin"), 512u);
    ASSERT_TRUE(NvrFacematchPutImageInfoInLib(Record(b), 1, &code));
    ASSERT_TRUE(NvrFacematchPutImageInfoInLib(Record(c), 1, &code));
    ASSERT_TRUE(NvrFacematchQueryImageInfoOfImageLib(1, &list, &code));
    ASSERT_EQ(list.dwCount, 3u);
    EXPECT_EQ(list.info[0].dwImageId, 1u);
    EXPECT_STREQ(list.info[0].PersonName, "Secret Person");
    EXPECT_STREQ(list.info[0].data2, "it's here");
    EXPECT_EQ(list.info[0].PersonSex, 2);
    EXPECT_EQ(Log().find("Secret Person"), std::string::npos);  // person data never logged
    EXPECT_EQ(Log().find("ID-4471"), std::string::npos);

    struct Case {
        const char* what;
        std::string picture;
        uint32_t lib;
        float threshold;
        bool ok;
        uint32_t code;
        uint32_t imageId;  // 0: not checked
        float score;       // below 0: not checked
    };
    // Remove image 2 of three: the listing keeps it as a cleared entry.
    ASSERT_TRUE(NvrFacematchDeleteImageInfoOfImageLib(2, 1, &code));
    ASSERT_TRUE(NvrFacematchQueryImageInfoOfImageLib(1, &list, &code));
    ASSERT_EQ(list.dwCount, 3u);
    EXPECT_EQ(list.info[1].dwImageId, 0u);
    EXPECT_STREQ(list.info[1].PersonName, "0");
    code = 0;
    EXPECT_FALSE(NvrFacematchDeleteImageInfoOfImageLib(0, 1, &code));
    EXPECT_EQ(code, FC_ERR_ARGUMENT);

    const Case cases[] = {
        {"a matches itself", a, 1, 0.81f, true, FC_OK, 1, 1.0f},
        {"the removed picture no longer matches", b, 1, 0.99f, false, FC_ERR_NO_MATCH, 0, -1},
        // A cleared slot takes no part: with threshold 0 a live slot is the match.
        {"cleared slot never wins", b, 1, 0.0f, true, FC_OK, 0, -1},
        {"empty library", a, 2, 0.81f, false, FC_ERR_NO_MATCH, 0, 0.0f},
        {"missing picture", (tmp_ / "none.jpg").string(), 1, 0.81f, false, FC_ERR_PICTURE, 0, -1},
        {"no such library", a, 77, 0.81f, false, FC_ERR_NO_LIBRARY, 0, -1},
        {"empty path", "", 1, 0.81f, false, FC_ERR_ARGUMENT, 0, -1},
    };
    for (const Case& k : cases) {
        res = TFaceCompareResult{};
        code = 12345;
        EXPECT_EQ(NvrFacematchImageCompareWithLib({k.picture, k.lib, k.threshold}, &res, &code), k.ok) << k.what;
        EXPECT_EQ(code, k.code) << k.what;
        EXPECT_EQ(res.Verified, k.ok ? 1u : 0u) << k.what;
        if (k.imageId) {
            EXPECT_EQ(res.info.dwImageId, k.imageId) << k.what;
        }
        if (k.ok) {
            EXPECT_NE(res.info.dwImageId, 2u) << k.what;
        }
        if (k.score >= 0) {
            EXPECT_NEAR(res.VerScore, k.score, 1e-5) << k.what;
        }
    }
    // Enrolling again reuses the cleared entry: imageid 2 at slot 1.
    const std::string before = ReadAll(home_ / "Black.bin");
    ASSERT_TRUE(NvrFacematchPutImageInfoInLib(Record(b), 1, &code));
    const std::string after = ReadAll(home_ / "Black.bin");
    EXPECT_EQ(after.size(), 3u * 512);
    EXPECT_NE(after.substr(512, 512), before.substr(512, 512));
    EXPECT_EQ(after.substr(0, 512), before.substr(0, 512));
    ASSERT_TRUE(NvrFacematchQueryImageInfoOfImageLib(1, &list, &code));
    EXPECT_EQ(list.info[1].dwImageId, 2u);

    // Equal best similarities: the lower slot. A similarity equal to the threshold: no match.
    ASSERT_TRUE(NvrFacematchPutImageInfoInLib(Record(a), 2, &code));
    ASSERT_TRUE(NvrFacematchPutImageInfoInLib(Record(a), 2, &code));
    ASSERT_TRUE(NvrFacematchImageCompareWithLib({a, 2, 0.5f}, &res, &code));
    EXPECT_EQ(res.info.dwImageId, 1u);
    ASSERT_TRUE(NvrFacematchImageCompareWithLib({c, 2, 0.0f}, &res, &code));
    const float exact = res.VerScore;
    EXPECT_FALSE(NvrFacematchImageCompareWithLib({c, 2, exact}, &res, &code));
    EXPECT_EQ(code, FC_ERR_NO_MATCH);
    EXPECT_EQ(res.Verified, 0u);
    EXPECT_EQ(res.VerScore, exact);
}

TEST_F(FaceClientTest, PictureFormatsAndFacelessPictures) {
    Start();
    uint32_t code = 0;
    ASSERT_TRUE(NvrFacematchPutImageInfoInLib(Record(WritePgm(tmp_ / "grey.pgm", 5)), 1, &code));
    ASSERT_TRUE(NvrFacematchPutImageInfoInLib(Record(WriteTga32(tmp_ / "rgba.tga", 6)), 1, &code));
    static TFaceCompareResult res;
    ASSERT_TRUE(NvrFacematchImageCompareWithLib({(tmp_ / "rgba.tga").string(), 1, 0.81f}, &res, &code));
    EXPECT_EQ(res.info.dwImageId, 2u);
    EXPECT_FALSE(NvrFacematchPutImageInfoInLib(Record((tmp_ / "none.ppm").string()), 1, &code));
    EXPECT_EQ(code, FC_ERR_PICTURE);
    std::ofstream(tmp_ / "junk.jpg") << "not a picture";
    EXPECT_FALSE(NvrFacematchPutImageInfoInLib(Record((tmp_ / "junk.jpg").string()), 1, &code));
    EXPECT_EQ(code, FC_ERR_PICTURE);

    // Detector heads biased against faces: nothing is written.
    NvrFacematchCleanUp();
    WriteModels(home_, -5.0f);
    ASSERT_TRUE(NvrFacematchInit());
    EXPECT_FALSE(NvrFacematchPutImageInfoInLib(Record(Picture(9)), 1, &code));
    EXPECT_EQ(code, FC_ERR_NO_FACE);
    EXPECT_EQ(fs::file_size(home_ / "Black.bin"), 2u * 512);
}

TEST_F(FaceClientTest, AFailedEnrolmentLeavesTheLibraryAsItWas) {
    Start();
    uint32_t code = 0;
    for (uint32_t seed : {1u, 2u, 3u}) ASSERT_TRUE(NvrFacematchPutImageInfoInLib(Record(Picture(seed)), 1, &code));
    ASSERT_TRUE(NvrFacematchDeleteImageInfoOfImageLib(2, 1, &code));
    const std::string rows =
        Sqlite(home_ / "Black.db", "SELECT * FROM face_match_item; SELECT * FROM face_match_item_userdata");
    fs::rename(home_ / "Black.bin", tmp_ / "Black.bin");
    // Reusing the cleared row, then appending: both are undone, no id gap opens.
    EXPECT_FALSE(NvrFacematchPutImageInfoInLib(Record(Picture(4)), 1, &code));
    EXPECT_EQ(code, FC_ERR_FEATURE_FILE);
    EXPECT_EQ(Sqlite(home_ / "Black.db", "SELECT * FROM face_match_item; SELECT * FROM face_match_item_userdata"),
              rows);
    fs::rename(tmp_ / "Black.bin", home_ / "Black.bin");
    ASSERT_TRUE(NvrFacematchPutImageInfoInLib(Record(Picture(4)), 1, &code));  // fills the cleared row
    fs::rename(home_ / "Black.bin", tmp_ / "Black.bin");
    EXPECT_FALSE(NvrFacematchPutImageInfoInLib(Record(Picture(5)), 1, &code));
    EXPECT_EQ(Sqlite(home_ / "Black.db", "SELECT id, imageid FROM face_match_item"), "1|1\n2|2\n3|3\n");
    EXPECT_EQ(Sqlite(home_ / "Black.db", "SELECT count(*) FROM face_match_item_userdata"), "3\n");
    // A removal whose feature file is missing keeps the rows too.
    EXPECT_FALSE(NvrFacematchDeleteImageInfoOfImageLib(3, 1, &code));
    EXPECT_EQ(code, FC_ERR_FEATURE_FILE);
    EXPECT_EQ(Sqlite(home_ / "Black.db", "SELECT imageid FROM face_match_item WHERE id = 3"), "3\n");
}

TEST_F(FaceClientTest, AFullLibraryRefusesAndListingsStayInTheirArray) {
    Start();
    FillRows(home_ / "RealTime.db", FC_MAX_IMAGES + 40);
    static TFaceImageList list;
    uint32_t code = 0;
    ASSERT_TRUE(NvrFacematchQueryImageInfoOfImageLib(3, &list, &code));
    EXPECT_EQ(list.dwCount, uint32_t(FC_MAX_IMAGES));
    EXPECT_FALSE(NvrFacematchPutImageInfoInLib(Record(Picture(1)), 3, &code));
    EXPECT_EQ(code, FC_ERR_FULL);
    EXPECT_EQ(Sqlite(home_ / "RealTime.db", "SELECT count(*) FROM face_match_item"), "168\n");
}

TEST_F(FaceClientTest, SharePicturesAreCopiedIntoTheMappedShareAndEnrolled) {
    Start();
    const fs::path share = tmp_ / "nvrshare";
    fs::create_directories(share);
    setenv("CORVANE_SHARES", ("127.0.0.1/faces=" + share.string()).c_str(), 1);
    TFaceLibPutParam p{};
    snprintf(p.nvrAddress, sizeof p.nvrAddress, "127.0.0.1");
    snprintf(p.sambaPath, sizeof p.sambaPath, "faces\\{0A1B}\\");
    p.info = Record(Picture(7), "Share Person");
    uint32_t code = 0;
    ASSERT_TRUE(NvrFacematchSaveImageToSambaAndPutInLib(p, 1, &code));
    const time_t now = time(nullptr);
    struct tm t {};
    localtime_r(&now, &t);
    const std::string date =
        std::to_string(t.tm_year + 1900) + std::to_string(t.tm_mon + 1) + std::to_string(t.tm_mday);
    const fs::path copy = share / "{0A1B}" / "fealibimage" / date / "Black" / "p7.ppm";
    EXPECT_EQ(ReadAll(copy), ReadAll(tmp_ / "p7.ppm"));
    static TFaceImageList list;
    ASSERT_TRUE(NvrFacematchQueryImageInfoOfImageLib(1, &list, &code));
    ASSERT_EQ(list.dwCount, 1u);
    EXPECT_EQ(std::string(list.info[0].szFeaName),
              "\\\\127.0.0.1\\faces\\{0A1B}\\fealibimage\\" + date + "\\Black\\p7.ppm");

    // Paths that leave the share, an address that is no IPv4 text, a name without folder.
    for (const char* bad : {"faces\\..\\..\\", "faces\\a\\..\\..\\"}) {
        snprintf(p.sambaPath, sizeof p.sambaPath, "%s", bad);
        EXPECT_FALSE(NvrFacematchSaveImageToSambaAndPutInLib(p, 1, &code)) << bad;
    }
    snprintf(p.sambaPath, sizeof p.sambaPath, "faces\\");
    snprintf(p.nvrAddress, sizeof p.nvrAddress, "127.0.0.1\\faces\\..");
    EXPECT_FALSE(NvrFacematchSaveImageToSambaAndPutInLib(p, 1, &code));
    snprintf(p.nvrAddress, sizeof p.nvrAddress, "127.0.0.1");
    snprintf(p.info.szFeaName, sizeof p.info.szFeaName, "p7.ppm");
    EXPECT_FALSE(NvrFacematchSaveImageToSambaAndPutInLib(p, 1, &code));
    EXPECT_NE(Log().find("###### p ERROR:p7.ppm \n"), std::string::npos);
    ASSERT_TRUE(NvrFacematchQueryImageInfoOfImageLib(1, &list, &code));
    EXPECT_EQ(list.dwCount, 1u);
    for (auto& e : fs::recursive_directory_iterator(tmp_.Path())) {
        if (e.path().filename() == "p7.ppm") {
            EXPECT_TRUE(e.path() == copy || e.path() == tmp_ / "p7.ppm") << e.path();
        }
    }
    unsetenv("CORVANE_SHARES");
}

// Two pictures of one file name on one day (two cameras' "p7.ppm"): the second copy takes a
// name of its own, and each row keeps its own photo.
TEST_F(FaceClientTest, SharePicturesOfOneNameKeepTheirOwnCopies) {
    Start();
    const fs::path share = tmp_ / "nvrshare";
    fs::create_directories(share);
    setenv("CORVANE_SHARES", ("127.0.0.1/faces=" + share.string()).c_str(), 1);
    fs::create_directories(tmp_ / "second");
    const std::string first = Picture(7), second = WritePpm(tmp_ / "second" / "p7.ppm", 8);
    ASSERT_NE(ReadAll(first), ReadAll(second));
    TFaceLibPutParam p{};
    snprintf(p.nvrAddress, sizeof p.nvrAddress, "127.0.0.1");
    snprintf(p.sambaPath, sizeof p.sambaPath, "faces\\");
    uint32_t code = 0;
    for (const std::string& picture : {first, second}) {
        p.info = Record(picture, "Share Person");
        ASSERT_TRUE(NvrFacematchSaveImageToSambaAndPutInLib(p, 1, &code)) << picture;
    }
    static TFaceImageList list;
    ASSERT_TRUE(NvrFacematchQueryImageInfoOfImageLib(1, &list, &code));
    ASSERT_EQ(list.dwCount, 2u);
    const std::string a = list.info[0].szFeaName, b = list.info[1].szFeaName;
    EXPECT_NE(a, b);
    EXPECT_TRUE(a.ends_with("\\p7.ppm")) << a;
    EXPECT_TRUE(b.ends_with("\\p7_1.ppm")) << b;
    const time_t now = time(nullptr);
    struct tm t {};
    localtime_r(&now, &t);
    const fs::path folder =
        share / "fealibimage" /
        (std::to_string(t.tm_year + 1900) + std::to_string(t.tm_mon + 1) + std::to_string(t.tm_mday)) / "Black";
    EXPECT_EQ(ReadAll(folder / "p7.ppm"), ReadAll(first));
    EXPECT_EQ(ReadAll(folder / "p7_1.ppm"), ReadAll(second));
    unsetenv("CORVANE_SHARES");
}

TEST_F(FaceClientTest, TheLogIsEmptiedPastTwoMegabytes) {
    Prepare();
    fs::create_directories(tmp_ / "log");
    std::ofstream(NvrFacematchLogPath()) << std::string(FC_LOG_MAX_BYTES + 1, 'x');
    NvrFacematchLog("next line\n");
    const std::string log = Log();
    EXPECT_LT(log.size(), 64u);
    EXPECT_EQ(log.substr(log.size() - 12), " :next line\n");
    NvrFacematchLog("%s", "");
    NvrFacematchLog("%s", std::string(2100, 'y').c_str());
    EXPECT_EQ(Log(), log);
}

// With no log folder set the log goes beside the program, so finding the program folder for
// the first time logs into the folder being found: it must be kept before that line is written.
TEST(FaceClientFolder, FoundOnceWithNoLogFolderSet) {
    const char* was = getenv("CORVANE_LOG_DIR");
    const std::string saved = was ? was : "";
    unsetenv("CORVANE_LOG_DIR");
    NvrFacematchSetProgramFolder("");
    const std::string folder = NvrFacematchProgramFolder();
    const std::string expected = fs::canonical("/proc/self/exe").parent_path().string() + "/";
    EXPECT_EQ(folder, expected);
    EXPECT_EQ(NvrFacematchLogPath(), expected + "nvrfacematch.log");
    fs::remove(NvrFacematchLogPath());
    NvrFacematchSetProgramFolder("");
    if (was) setenv("CORVANE_LOG_DIR", saved.c_str(), 1);
}

}  // namespace
}  // namespace facecmp_test
