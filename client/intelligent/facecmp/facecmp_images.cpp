// The image operations: enrolment, removal, listing, comparison and the copy through the
// NVR's share. Each turns a picture into a face feature and keeps the feature file and the
// library database in step, one transaction per change.
#include <cstdint>
#include <cstring>
#include <ctime>
#include <memory>
#include <vector>

#include "client/intelligent/facecmp/facecmp_alg.h"
#include "client/intelligent/facecmp/facecmp_client.h"
#include "client/intelligent/facecmp/facecmp_log.h"
#include "client/intelligent/facecmp/facecmp_picture.h"
#include "client/intelligent/facecmp/facecmp_store.h"
#include "compat/win32/win32.h"

namespace {

using Feature = std::vector<float>;
constexpr char kClearedSlotMark[] = "000";
// Offsets pass through SetFilePointer as a signed 32-bit LONG, so the limit comes from INT32_MAX
// and not from the full unsigned range.
constexpr uint32_t kLastSlot = uint32_t(INT32_MAX) / FC_SLOT_BYTES;  // the last slot a file offset reaches

// Cuts the text to N - 1 characters and ends it: copy returns how many it took, and the NUL goes
// at that index. "abcdef" into a char[4] becomes "abc" with the NUL at index 3; a null text gives
// an empty field.
template <size_t N>
void CopyText(char (&field)[N], const char* text) {
    field[std::string(text ? text : "").copy(field, N - 1)] = '\0';
}

// Owns the handle and closes it on each return path. Copying is off because two owners would close
// the same handle twice.
struct FileHandle {
    HANDLE h;
    explicit FileHandle(HANDLE handle) : h(handle) {}
    ~FileHandle() {
        if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
    }
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    bool Ok() const { return h != INVALID_HANDLE_VALUE; }
};

// A seek that lands elsewhere and a short write both count as failure. The offset must not pass
// INT32_MAX, or the cast to LONG would turn it negative.
bool WriteAt(HANDLE f, uint32_t offset, const void* data, DWORD size) {
    DWORD n = 0;
    return SetFilePointer(f, LONG(offset), nullptr, FILE_BEGIN) == offset && WriteFile(f, data, size, &n, nullptr) &&
           n == size;
}

// The picture's face feature; 0 or the failing step's code.
uint32_t FaceFeature(const char* path, Feature* feature) {
    // The algorithm calls get a raw pointer into pic.rgb, so pic has to stay alive and unchanged
    // until both are done.
    TFacePicture pic;
    if (!LoadFacePicture(path, &pic)) {
        NvrFacematchLog("No data!--Exiting the program \n");
        return FC_ERR_PICTURE;
    }
    NvrFacematchLog("height:%d, width:%d\n", pic.height, pic.width);
    const TFaceAlgEntries* alg = FaceAlgReady();
    TFcDetectRoi roi{0, 0, pic.width, pic.height};
    auto in = std::make_unique<TFcAlgInfo>();
    auto out = std::make_unique<TFcAlgInfo>();
    auto faces = std::make_unique<TFcDetectOutput>();
    *in = TFcAlgInfo{};
    *out = TFcAlgInfo{};
    *faces = TFcDetectOutput{};
    in->nWidth = pic.width;
    in->nHeight = pic.height;
    in->pImageData = pic.rgb.data();
    // Rows are packed, three bytes a pixel without padding: a picture 640 pixels wide has a stride
    // of 1920.
    in->nStride = pic.width * 3;
    in->pvImageInfo = &roi;
    out->pvImageInfo = faces.get();
    NvrFacematchLog("w=%d,h=%d\n", pic.width, pic.height);
    // A library that is not ready gives the same code as a failed detection. The null test has to
    // come first, as alg is dereferenced right after it.
    if (!alg || alg->Detection(FaceAlgHandle(), FC_ALG_TYPE, in.get(), out.get()) != 0) {
        NvrFacematchLog("IMGVideoAlgProcessDetection error!!!\n");
        return FC_ERR_DETECT;
    }
    if (faces->FaceCount == 0) {
        NvrFacematchLog("Face_Output.FaceCount == 0!\n");
        return FC_ERR_NO_FACE;
    }
    NvrFacematchLog("Face_Output.FaceCount ==%d!\n", faces->FaceCount);
    // The vector gets its full size before its address is handed over: extraction writes through
    // the raw pointer and cannot grow it.
    feature->assign(FC_FEATURE_LEN, 0.0f);
    TFcExtractOutput extract{feature->data()};
    // What detection wrote becomes the input of extraction. The size, stride and pixel fields set
    // above stay in place for this second call.
    in->pvImageInfo = faces.get();
    out->pvImageInfo = &extract;
    if (alg->FeaExtract(FaceAlgHandle(), FC_ALG_TYPE, in.get(), out.get()) != 0) {
        NvrFacematchLog("IMGVideoAlgFeaExtract error!!!\n");
        return FC_ERR_EXTRACT;
    }
    const Feature& f = *feature;
    NvrFacematchLog("[%f] [%f] [%f] [%f] [%f] [%f]\n", double(f[0]), double(f[1]), double(f[2]), double(f[3]),
                    double(f[4]), double(f[5]));
    return 0;
}

// The row number comes from the caller's imageid and not from the input's own dwImageId, because
// the slot is chosen at enrolment. The picture's path is stored as imagepath.
void ToDbItem(const TFaceImageInfo& in, uint32_t imageid, TFaceDbItem* out) {
    *out = TFaceDbItem{};
    out->imageid = imageid;
    out->time = in.time;
    CopyText(out->imagepath, in.szFeaName);
    CopyText(out->person_name, in.PersonName);
    out->person_sex = in.PersonSex;
    out->person_age = in.PersonAge;
    CopyText(out->person_id, in.PersonId);
    CopyText(out->person_address, in.PersonAddress);
    CopyText(out->person_phone_num, in.PersonPhoneNum);
    CopyText(out->person_job, in.PersonJob);
    const char* const titles[] = {in.title1, in.data1, in.title2, in.data2, in.title3, in.data3, in.title4, in.data4};
    char* const dst[] = {out->strUserdataTitle1, out->strUserdataDate1, out->strUserdataTitle2, out->strUserdataDate2,
                         out->strUserdataTitle3, out->strUserdataDate3, out->strUserdataTitle4, out->strUserdataDate4};
    // All eight fields are cut to the size of strUserdataTitle1, so none of them may be declared
    // shorter than that one.
    for (int i = 0; i < 8; ++i) dst[i][std::string(titles[i]).copy(dst[i], sizeof out->strUserdataTitle1 - 1)] = '\0';
}

// The reverse of ToDbItem, with the row's imageid put back. The result is cleared first, so
// nothing of an earlier entry remains in it.
void FromDbItem(const TFaceDbItem& in, TFaceImageInfo* out) {
    *out = TFaceImageInfo{};
    out->dwImageId = in.imageid;
    out->time = in.time;
    CopyText(out->szFeaName, in.imagepath);
    CopyText(out->PersonName, in.person_name);
    out->PersonSex = in.person_sex;
    out->PersonAge = in.person_age;
    CopyText(out->PersonId, in.person_id);
    CopyText(out->PersonAddress, in.person_address);
    CopyText(out->PersonPhoneNum, in.person_phone_num);
    CopyText(out->PersonJob, in.person_job);
    CopyText(out->title1, in.strUserdataTitle1);  // titles are cut to their 63 characters
    CopyText(out->data1, in.strUserdataDate1);
    CopyText(out->title2, in.strUserdataTitle2);
    CopyText(out->data2, in.strUserdataDate2);
    CopyText(out->title3, in.strUserdataTitle3);
    CopyText(out->data3, in.strUserdataDate3);
    CopyText(out->title4, in.strUserdataTitle4);
    CopyText(out->data4, in.strUserdataDate4);
}

TFaceImageList g_listing;  // the listing of the library being changed
// Row buffer of both the listing and the comparison. Each of them overwrites it, so its rows must
// be used before the next such call.
TFaceDbItem g_rows[FC_MAX_IMAGES];

}  // namespace

bool NvrFacematchQueryImageInfoOfImageLib(uint32_t libId, TFaceImageList* list, uint32_t* code) {
    (void)code;  // a library that cannot be listed writes no code
    if (!list) return false;
    std::string db;
    TFeaLibFullName names{};
    if (TransFeaLibTypeToFeaLibFullName(libId, &names))
        db = names.szDbFile;
    else
        NvrFacematchLog("query fealib info failed! pErrorCode:%d", int(FC_ERR_NO_LIBRARY));
    if (db.empty()) return false;
    // The count is not used further. Asking for it opens the library's database and shows that the
    // item table can be read before the rows are loaded.
    uint32_t count = 0;
    if (!FacematchDBQueryImageNum(db.c_str(), &count)) {
        NvrFacematchLog("FacematchDBQueryImageNum failed!\n");
        return false;
    }
    int read = 0;
    const uint32_t ret = FacematchQueryAllImageInfo(db.c_str(), g_rows, FC_MAX_IMAGES, &read);
    if (ret != 0) {
        NvrFacematchLog("FacematchQueryAllImageInfo failed! nRet:%d \n", int(ret));
        return false;
    }
    list->dwCount = uint32_t(read);  // at most the 128 entries of the list
    for (int i = 0; i < read; ++i) FromDbItem(g_rows[i], &list->info[i]);
    return true;
}

// Enrols in a fixed order: feature, free slot, rows, feature file, commit. A picture without a
// usable face is turned away before anything is changed.
bool NvrFacematchPutImageInfoInLib(TFaceImageInfo info, uint32_t libId, uint32_t* code) {
    uint32_t c = 0;
    Feature feature;
    if ((c = FaceFeature(info.szFeaName, &feature)) != 0) {
        if (code) *code = c;
        return false;
    }
    if (!NvrFacematchQueryImageInfoOfImageLib(libId, &g_listing, &c)) {
        NvrFacematchLog("NvrFacematchQueryImageInfoOfImageLib error:%d \n", int(c));
        if (code) *code = c;
        return false;
    }
    // The first cleared entry is taken, else the place after the last one. Image ids 1, 0, 3 give
    // slot 1 and image id 2; ids 1, 2, 3 give slot 3 and image id 4.
    uint32_t slot = g_listing.dwCount;
    for (uint32_t i = 0; i < g_listing.dwCount; ++i)
        if (g_listing.info[i].dwImageId == 0) {
            slot = i;
            break;
        }
    if (slot >= uint32_t(FC_MAX_IMAGES)) {  // every entry is live: the library is full
        if (code) *code = FC_ERR_FULL;
        return false;
    }
    TFaceDbItem item;
    ToDbItem(info, slot + 1, &item);

    // Has to come after the listing, which opened this library's database: the transaction runs on
    // whichever library connection is current.
    CFaceLibTransaction tx;  // undone on every failure below
    const bool reuse = slot < g_listing.dwCount;
    // The update looks up its row by itself, as the lowest id whose imageid is 0. That is the
    // entry found above, since the listing is ordered by id too.
    const uint32_t ret = reuse ? FacematchDBUpdateTaskItem(item) : FacematchDBInsertTaskItem(item);
    if (!tx.Begun() || ret != 0) {
        NvrFacematchLog(
            reuse ? "FacematchDBUpdateTaskItem failed Ret:%d\n" : "FacematchDBInsertTaskItem failed Ret:%d\n",
            int(ret));
        if (code) *code = FC_ERR_ROWS_WRITE;
        return false;
    }
    TFeaLibFullName names{};
    if (!FeaLibNamesForOperation(libId, &names, code)) return false;
    FileHandle f(CreateFileA(names.szFeaFile, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                             FILE_ATTRIBUTE_NORMAL, nullptr));
    // Written while the rows are still uncommitted, so a file that cannot be opened or written
    // takes the new rows back with it.
    if (!f.Ok() || !WriteAt(f.h, slot * FC_SLOT_BYTES, feature.data(), FC_SLOT_BYTES)) {
        NvrFacematchLog("read feature file fail\n");
        if (code) *code = FC_ERR_FEATURE_FILE;
        return false;
    }
    // If this fails, the feature is already in the file, but its row is still cleared or absent,
    // and the comparison passes over such a slot.
    if (!tx.Commit()) {
        if (code) *code = FC_ERR_ROWS_WRITE;
        return false;
    }
    return true;
}

bool NvrFacematchDeleteImageInfoOfImageLib(uint32_t imageId, uint32_t libId, uint32_t* code) {
    // The image's slot must lie where the feature file's offsets reach: a larger number would
    // wrap round onto a live slot and wipe that image's feature.
    if (imageId < 1 || imageId - 1 > kLastSlot) {
        if (code) *code = FC_ERR_ARGUMENT;
        return false;
    }
    TFeaLibFullName names{};
    if (!FeaLibNamesForOperation(libId, &names, code)) return false;
    // Nothing before this has opened the library in this call, and both the transaction and the
    // row update need the current connection to be this one.
    SQLite3OpenDb(names.szDbFile);
    CFaceLibTransaction tx;
    // Without a transaction the rows are not touched. The cast cannot overflow, because imageId
    // was limited to kLastSlot + 1 above.
    const uint32_t ret = tx.Begun() ? FacematchDBDeleteFeaLibImageInfo(int32_t(imageId)) : FC_CURSOR_FAILED;
    if (ret != 0) {
        NvrFacematchLog("FacematchDBDeleteFeaLibImageInfo error, nRet:%d", int(ret));
        if (code) *code = FC_ERR_ROWS_CLEAR;
        return false;
    }
    // The whole slot is overwritten: the mark without its terminator in the first three bytes,
    // zeros in the rest. The slot stays in the file, so the features after it keep their offsets.
    char filler[FC_SLOT_BYTES] = {};
    memcpy(filler, kClearedSlotMark, sizeof kClearedSlotMark - 1);
    FileHandle f(CreateFileA(names.szFeaFile, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                             FILE_ATTRIBUTE_NORMAL, nullptr));
    // Image ids count from 1 and slots from 0: image 5 lies at 4 * FC_SLOT_BYTES.
    if (!f.Ok() || !WriteAt(f.h, (imageId - 1) * FC_SLOT_BYTES, filler, FC_SLOT_BYTES)) {
        if (code) *code = FC_ERR_FEATURE_FILE;
        return false;
    }
    if (!tx.Commit()) {
        if (code) *code = FC_ERR_ROWS_CLEAR;
        return false;
    }
    return true;
}

// Packs the features of the live slots into one array, lets the algorithm library pick the best
// against the probe, and turns its answer back into an image id. The result is untouched when a
// step before the scores fails.
bool NvrFacematchImageCompareWithLib(TFaceCompareInput input, TFaceCompareResult* result, uint32_t* code) {
    auto fail = [code](uint32_t c) {
        if (code) *code = c;
        return false;
    };
    if (input.strImageFullName.empty() || !result) return fail(FC_ERR_ARGUMENT);
    Feature probe;
    if (const uint32_t c = FaceFeature(input.strImageFullName.c_str(), &probe); c != 0) return fail(c);
    TFeaLibFullName names{};
    if (!TransFeaLibTypeToFeaLibFullName(input.dwFeaLibId, &names)) {
        NvrFacematchLog("TransFeaLibTypeToFeaLibFullName error \n");
        return fail(FC_ERR_NO_LIBRARY);
    }
    uint32_t rows = 0;
    if (!FacematchDBQueryImageNum(names.szDbFile, &rows)) {
        NvrFacematchLog("FacematchDBQueryImageNum failed \n");
        return fail(FC_ERR_IMAGE_COUNT);
    }
    NvrFacematchLog("##### FeaNum:%d \n", int(rows));
    int read = 0;
    if (FacematchQueryAllImageInfo(names.szDbFile, g_rows, FC_MAX_IMAGES, &read) != 0) return fail(FC_ERR_IMAGE_COUNT);
    FileHandle f(CreateFileA(names.szFeaFile, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                             FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!f.Ok()) {
        NvrFacematchLog("read feature file fail\n");
        return fail(FC_ERR_FEATURE_FILE);
    }
    const DWORD fileSize = GetFileSize(f.h, nullptr);
    // Whole slots only: a file of two and a half slots counts as two. A size that cannot be read
    // counts as none.
    const uint32_t slotsInFile = fileSize == INVALID_FILE_SIZE ? 0 : fileSize / FC_SLOT_BYTES;
    // Only live slots take part; a cleared slot or a row beyond the file's end has no feature.
    std::vector<float> lib;
    // Maps a place in the packed array to its slot. With image ids 1, 0, 3 the array holds slots 0
    // and 2, so the library's index 1 means slot 2, which is image 3.
    std::vector<uint32_t> slotOf;
    std::vector<float> slotBuf(FC_FEATURE_LEN);
    for (int i = 0; i < read; ++i) {
        const uint32_t slot = uint32_t(i);
        // A row's position is its slot, so a live row carries its position plus one. A cleared row
        // has 0 and fails this test.
        if (g_rows[i].imageid != slot + 1 || slot >= slotsInFile) continue;
        DWORD n = 0;
        if (SetFilePointer(f.h, LONG(slot * FC_SLOT_BYTES), nullptr, FILE_BEGIN) != slot * FC_SLOT_BYTES ||
            !ReadFile(f.h, slotBuf.data(), FC_SLOT_BYTES, &n, nullptr) || n != FC_SLOT_BYTES) {
            NvrFacematchLog("read feature file fail\n");
            return fail(FC_ERR_FEATURE_FILE);
        }
        lib.insert(lib.end(), slotBuf.begin(), slotBuf.end());
        slotOf.push_back(slot);
    }
    // Cleared so that a library without live slots skips the comparison and ends as
    // FC_ERR_NO_MATCH with a score of 0.
    TFcCompareOutput cmp{};
    if (!slotOf.empty()) {
        TFcCompareInput cin{input.threshold, lib.data(), probe.data(), int32_t(slotOf.size())};
        TFcAlgInfo in{}, out{};
        in.pvImageInfo = &cin;
        out.pvImageInfo = &cmp;
        const TFaceAlgEntries* alg = FaceAlgReady();
        if (!alg || alg->FeaCompare(FaceAlgHandle(), FC_ALG_TYPE, &in, &out) != 0) {
            NvrFacematchLog("IMGVideoAlgProcessFeaCompare error!!!\n");
            return fail(FC_ERR_COMPARE);
        }
        // The index comes from the algorithm library and is checked before it is used to look into
        // slotOf.
        if (cmp.imageIndex < 0 || size_t(cmp.imageIndex) >= slotOf.size()) return fail(FC_ERR_COMPARE);
        cmp.imageIndex = int32_t(slotOf[size_t(cmp.imageIndex)]);
    }
    NvrFacematchLog("imageIndex = %d\n", cmp.imageIndex);
    NvrFacematchLog("sim: %f,Verified:%d\n", double(cmp.similarity), cmp.Verified);
    // Set before the match is judged, so the caller also sees the score of a face that did not
    // pass.
    result->VerScore = cmp.similarity;
    result->Verified = uint32_t(cmp.Verified);
    if (cmp.Verified != 1) return fail(FC_ERR_NO_MATCH);
    TFaceDbItem item{};
    // Reads from the connection that the row query above left open; the slot plus one is the image
    // id.
    if (FacematchQueryTaskFromDb(&item, cmp.imageIndex + 1) != 0) {
        NvrFacematchLog("FacematchQueryTaskFromDb error! nRet:%d\n", 1);
        return fail(FC_ERR_ROWS_READ);
    }
    FromDbItem(item, &result->info);
    if (code) *code = FC_OK;
    return true;
}
