/*
 * Stores a map in a data file and mirrors its index and points as text in an INI beside it. The
 * data file has a fixed head, holding the entry count, the map's text and an index, followed by
 * the picture and then the point items. WriteMapDataFile creates the pair with the first two
 * entries; WriteMapPoints needs that file to exist and rewrites what follows the picture. Points
 * are read back from the INI, the picture from the data file. Numbers in the data file are
 * little-endian whatever the processor.
 */
#include "client/emap/emap_map_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <vector>

#include "base/byte_order.h"
#include "client/emap/emap_ini_file.h"
#include "compat/win32/core.h"

namespace {

// The name a data file and its INI have while they are written.
constexpr char kPartSuffix[] = ".part";

using corvane::win32::detail::NativePath;

// An open file descriptor, closed with its scope.
class CFd {
public:
    CFd(const std::string& path, int flags) : m_fd(::open(NativePath(path.c_str()).c_str(), flags | O_CLOEXEC, 0644)) {}
    ~CFd() {
        if (m_fd >= 0) ::close(m_fd);
    }
    CFd(const CFd&) = delete;
    CFd& operator=(const CFd&) = delete;
    bool Ok() const { return m_fd >= 0; }
    // pwrite may take fewer bytes than asked, so the loop goes on with the rest. The position is
    // given on each call, so calls can come in any order.
    bool WriteAt(int64_t pos, const void* data, size_t n) const {
        auto* p = static_cast<const uint8_t*>(data);
        while (n > 0) {
            ssize_t w = ::pwrite(m_fd, p, n, pos);
            if (w <= 0) return false;
            p += w, pos += w, n -= size_t(w);
        }
        return true;
    }
    bool ReadAt(int64_t pos, void* data, size_t n) const {
        auto* p = static_cast<uint8_t*>(data);
        while (n > 0) {
            ssize_t r = ::pread(m_fd, p, n, pos);
            if (r <= 0) return false;
            p += r, pos += r, n -= size_t(r);
        }
        return true;
    }
    int64_t Size() const {
        struct stat st {};
        return ::fstat(m_fd, &st) == 0 ? int64_t(st.st_size) : -1;
    }

private:
    int m_fd;
};

bool ReadWhole(const std::string& path, std::string* out) {
    return corvane::win32::detail::ReadWholeFile(NativePath(path.c_str()), out);
}

void RemoveFile(const std::string& path) {
    if (!path.empty()) ::unlink(NativePath(path.c_str()).c_str());
}

// NewSection must come before Add, since added keys go under the last header. Entry 3 becomes the
// section TEMapFileIndex3.
void MirrorIndexEntry(CEMapIniFile& ini, const TEMapFileIndex& e) {
    std::string s = "TEMapFileIndex" + std::to_string(e.Index);
    const std::pair<const char*, int32_t> keys[] = {
        {"Index", e.Index},   {"Type", e.Type},     {"Pos", e.Pos},       {"Len", e.Len},       {"Value1", e.Value1},
        {"Value2", e.Value2}, {"Value3", e.Value3}, {"Value4", e.Value4}, {"Value5", e.Value5},
    };
    ini.NewSection(s);
    for (auto& [k, v] : keys) ini.Add(k, std::to_string(v));
}

// The section number is the point's index entry, not its key. ReadPointSection looks up the same
// key names, so a field added or renamed here has to change there too.
void MirrorPoint(CEMapIniFile& ini, int32_t index, const TEMapCameraInfoEx& p) {
    std::string s = "TEMapCameraInfoEx" + std::to_string(index);
    const std::pair<const char*, int32_t> ints[] = {
        {"dwImgID", p.dwImgID},         {"byEMapId", p.byEMapId}, {"byRootEMapId", p.byRootEMapId},
        {"byNvrId", p.byNvrId},         {"byDevId", p.byDevId},   {"byChnId", p.byChnId},
        {"byTemp1", p.byTemp1},         {"byTemp2", p.byTemp2},   {"byTemp3", p.byTemp3},
        {"byTemp4", p.byTemp4},         {"byTemp5", p.byTemp5},   {"nNumber", p.nNumber},
        {"nAlarmState", p.nAlarmState}, {"bSelect", p.bSelect},   {"bShow", p.bShow},
    };
    ini.NewSection(s);
    for (auto& [k, v] : ints) ini.Add(k, std::to_string(v));
    char x[64], y[64];
    snprintf(x, sizeof x, "%f", double(p.fXPos));
    snprintf(y, sizeof y, "%f", double(p.fYPos));
    ini.Add("fXPos", x);
    ini.Add("fYPos", y);
    ini.Add("abyEleName", p.abyEleName);
    ini.Add("abyAlias", p.abyAlias);
    ini.Add("abyCameraInfo", p.abyCameraInfo);
}

// A key that is missing gives 0 for a number. The byte fields keep only the low 8 bits, so a
// stored 258 reads as 2.
void ReadPointSection(const CEMapIniFile& ini, int32_t index, TEMapCameraInfoEx* p) {
    std::string s = "TEMapCameraInfoEx" + std::to_string(index);
    p->dwImgID = ini.GetInt(s, "dwImgID");
    p->byEMapId = uint8_t(ini.GetInt(s, "byEMapId"));
    p->byRootEMapId = uint8_t(ini.GetInt(s, "byRootEMapId"));
    p->byNvrId = uint8_t(ini.GetInt(s, "byNvrId"));
    p->byDevId = uint8_t(ini.GetInt(s, "byDevId"));
    p->byChnId = uint8_t(ini.GetInt(s, "byChnId"));
    uint8_t* temps[] = {&p->byTemp1, &p->byTemp2, &p->byTemp3, &p->byTemp4, &p->byTemp5};
    for (int i = 0; i < 5; ++i) *temps[i] = uint8_t(ini.GetInt(s, ("byTemp" + std::to_string(i + 1)).c_str()));
    p->nNumber = ini.GetInt(s, "nNumber");
    p->nAlarmState = ini.GetInt(s, "nAlarmState");
    p->bSelect = ini.GetInt(s, "bSelect");
    p->bShow = ini.GetInt(s, "bShow");
    p->fXPos = ini.GetFloat(s, "fXPos");
    p->fYPos = ini.GetFloat(s, "fYPos");
    CopyEMapText(p->abyEleName, ini.GetText(s, "abyEleName").c_str());
    CopyEMapText(p->abyAlias, ini.GetText(s, "abyAlias").c_str());
    CopyEMapText(p->abyCameraInfo, ini.GetText(s, "abyCameraInfo").c_str());
}

// Each call also sets the count at the start of the file to this entry's index plus one, so
// entries have to be written in ascending order for the count to be right. After entry 1 the count
// is 2. The INI gets the entry only when both writes succeeded.
bool WriteIndexEntry(const CFd& f, CEMapIniFile* ini, const TEMapFileIndex& e) {
    uint8_t count[4], raw[EMAP_INDEX_SIZE];
    StoreLe32(count, uint32_t(e.Index + 1));
    StoreIndexEntry(e, raw);
    if (!f.WriteAt(0, count, 4) ||
        !f.WriteAt(EMAP_FILE_INDEX_POS + int64_t(EMAP_INDEX_SIZE) * e.Index, raw, sizeof raw))
        return false;
    if (ini) MirrorIndexEntry(*ini, e);
    return true;
}

// Where the point items start: after the picture, never inside the head; -1 when the
// picture entry is damaged.
int64_t FirstPointPos(const TEMapFileIndex& pic, int64_t fileSize) {
    // Position and length both 0 mean no picture, and the points then start right after the head.
    // The end is summed in 64 bits because two large 32-bit values would overflow.
    if (pic.Pos == 0 && pic.Len == 0) return EMAP_FILE_HEAD_SIZE;
    if (pic.Pos != EMAP_FILE_HEAD_SIZE || pic.Len < 0 || int64_t(pic.Pos) + pic.Len > fileSize) return -1;
    return int64_t(pic.Pos) + pic.Len;
}

}  // namespace

// maps/a.vxml gives maps/a.ini. The extension is matched with its case, and a name that lacks it
// or consists of it alone gives an empty path, which turns the INI off in the callers.
std::string CompanionIniPath(const std::string& dataFile) {
    static const char kExt[] = ".vxml";
    const size_t n = sizeof kExt - 1;
    if (dataFile.size() <= n || dataFile.compare(dataFile.size() - n, n, kExt) != 0) return {};
    return dataFile.substr(0, dataFile.size() - n) + ".ini";
}

// Looks at the leading bytes only and does not tell whether the picture can be decoded. Five bytes
// are needed because the tests read up to b[4].
bool CheckPictureSignature(const uint8_t* b, size_t n) {
    if (n < 5) return false;
    const uint16_t two = LoadBe16(b);
    for (uint16_t sig : {0xFFD8, 0x424D, 0x8950, 0x4D4D, 0x4949})
        if (two == sig) return true;
    if (b[0] == 0x47 && b[1] == 0x49 && b[2] == 0x46 && (b[4] == 0x39 || b[4] == 0x37)) return true;
    if ((b[2] == 0x01 && b[4] == 0x01) || (b[2] == 0x02 && (b[4] == 0x00 || b[4] == 0x01))) return true;
    if (b[0] == 0x0A) return true;
    return memcmp(b, "FORM", 4) == 0 || memcmp(b, "RIFF", 4) == 0;
}

bool IsPictureFile(const std::string& path) {
    CFd f(path, O_RDONLY);
    uint8_t head[10] = {};
    return f.Ok() && f.ReadAt(0, head, sizeof head) && CheckPictureSignature(head, 5);
}

bool EnsureFolderOfPath(const std::string& path) {
    std::string p = NativePath(path.c_str());
    size_t slash = p.rfind('/');
    if (slash == std::string::npos) return true;
    return corvane::win32::detail::MakeDirs(p.substr(0, slash));
}

namespace {

// Writes a map data file with its text and picture, and its INI, under the names given.
int WriteMapDataParts(const std::string& path, const std::string& iniPath, const char* text,
                      const std::string& picture) {
    // Leftovers go first, because CEMapIniFile reads an existing file when it is constructed and
    // would carry old sections over.
    RemoveFile(path);
    RemoveFile(iniPath);
    CEMapIniFile ini(iniPath);
    CFd f(path, O_RDWR | O_CREAT | O_TRUNC);
    if (!f.Ok()) return EMAP_FILE_FAILED;
    // The head is written full of zeros, so unused index slots are zero and the text gets its
    // ending zero without a write of its own. That zero is counted in the entry: the text abc has
    // length 4.
    std::vector<uint8_t> head(EMAP_FILE_HEAD_SIZE, 0);
    if (!f.WriteAt(0, head.data(), head.size())) return EMAP_FILE_FAILED;
    const size_t textLen = strnlen(text, EMAP_NAME_LEN - 1);
    if (!f.WriteAt(EMAP_FILE_TEXT_POS, text, textLen)) return EMAP_FILE_FAILED;
    CEMapIniFile* mirror = iniPath.empty() ? nullptr : &ini;
    if (!WriteIndexEntry(f, mirror, {0, EMAP_FILE_ITEM_TEXT, EMAP_FILE_TEXT_POS, int32_t(textLen + 1)}))
        return EMAP_FILE_FAILED;
    if (!f.WriteAt(EMAP_FILE_HEAD_SIZE, picture.data(), picture.size())) return EMAP_FILE_FAILED;
    // The picture has to be entry 1 and start right after the head: the readers look for it in
    // that slot, and FirstPointPos accepts no other position for a picture.
    if (!WriteIndexEntry(f, mirror, {1, EMAP_FILE_ITEM_PICTURE, EMAP_FILE_HEAD_SIZE, int32_t(picture.size())}))
        return EMAP_FILE_FAILED;
    if (mirror && !ini.Save()) return EMAP_FILE_FAILED;
    return EMAP_FILE_OK;
}

bool RenameFile(const std::string& from, const std::string& to) {
    return std::rename(NativePath(from.c_str()).c_str(), NativePath(to.c_str()).c_str()) == 0;
}

}  // namespace

// The new file and INI are written beside the old ones and take their names only when
// complete: a failed write, or a picture that cannot be read, leaves the map as it was.
int WriteMapDataFile(const TEMapAddInfo& info) {
    const std::string path = info.szFilePath;
    if (path.empty()) return EMAP_FILE_FAILED;
    std::string picture;
    if (!IsPictureFile(info.szPicPath)) return EMAP_FILE_NOT_PICTURE;
    // Position and length are 32-bit fields, so the head and the picture together must stay within
    // INT32_MAX.
    if (!ReadWhole(info.szPicPath, &picture) || picture.size() > size_t(INT32_MAX - EMAP_FILE_HEAD_SIZE))
        return EMAP_FILE_FAILED;
    // The result is not needed: without the folder, opening the part file fails.
    EnsureFolderOfPath(path);
    const std::string iniPath = CompanionIniPath(path);
    const std::string part = path + kPartSuffix, iniPart = iniPath.empty() ? std::string() : iniPath + kPartSuffix;
    int rc = WriteMapDataParts(part, iniPart, info.szText, picture);
    if (rc == EMAP_FILE_OK && !RenameFile(part, path)) rc = EMAP_FILE_FAILED;
    if (rc == EMAP_FILE_OK && !iniPart.empty() && !RenameFile(iniPart, iniPath)) {
        RemoveFile(iniPath);  // the old INI would describe the old file
        rc = EMAP_FILE_FAILED;
    }
    // After a success these names are gone already and nothing happens; after a failure the
    // half-written files are removed.
    RemoveFile(part);
    RemoveFile(iniPart);
    return rc;
}

int WriteMapPoints(const std::string& dataFile, const TEMapPointList& points, uint8_t mapId) {
    const std::string iniPath = CompanionIniPath(dataFile);
    CFd f(dataFile, O_RDWR);
    if (!f.Ok()) return EMAP_FILE_FAILED;
    const int64_t size = f.Size();
    uint8_t raw[EMAP_INDEX_SIZE];
    // A file shorter than the head is refused. The entry read is number 1, the picture, whose end
    // tells where the points begin.
    if (size < EMAP_FILE_HEAD_SIZE || !f.ReadAt(EMAP_FILE_INDEX_POS + EMAP_INDEX_SIZE, raw, sizeof raw))
        return EMAP_FILE_FAILED;
    TEMapFileIndex pic;
    LoadIndexEntry(raw, &pic);
    int64_t pos = FirstPointPos(pic, size);
    if (pos < 0) return EMAP_FILE_FAILED;
    // Keys carry the map id in the top byte, so one map's points lie side by side: map 3 covers
    // 0x03000000 up to, but not including, 0x04000000. For map 255 the upper bound would wrap to
    // 0, so the end of the list is used instead.
    auto first = points.lower_bound(uint32_t(mapId) << 24);
    auto last = points.lower_bound(uint32_t(mapId + 1) << 24);
    if (mapId == 255) last = points.end();
    // Checked before the first write, so a list that is too long leaves the file as it was.
    if (std::distance(first, last) > EMAP_MAX_POINTS) return EMAP_FILE_TOO_MANY;
    // Reads the present INI, so sections that are not written anew, such as those of the text and
    // picture entries, are kept.
    CEMapIniFile ini(iniPath);
    CEMapIniFile* mirror = iniPath.empty() ? nullptr : &ini;
    int32_t count = EMAP_FILE_FIRST_POINT_ENTRY;
    for (auto it = first; it != last; ++it) {
        // The alarm state is never stored; the list keeps it for the views.
        TEMapCameraInfoEx p = it->second;
        p.nAlarmState = 0;
        TEMapFileIndex e{count, EMAP_FILE_ITEM_POINT, int32_t(pos), int32_t(EMAP_POINT_SIZE), int32_t(p.Key())};
        uint8_t item[EMAP_POINT_SIZE];
        StorePointRecord(p, item);
        if (!f.WriteAt(pos, item, sizeof item)) return EMAP_FILE_FAILED;
        if (mirror) MirrorPoint(ini, count, p);
        if (!WriteIndexEntry(f, mirror, e)) return EMAP_FILE_FAILED;
        ++count;
        pos += EMAP_POINT_SIZE;
    }
    // Without points WriteIndexEntry did not run, and this write is what brings the count down.
    uint8_t c[4];
    StoreLe32(c, uint32_t(count));
    if (!f.WriteAt(0, c, 4)) return EMAP_FILE_FAILED;
    if (mirror) {
        ini.NewSection("TotalCamera");
        // Num is the entry count and not the number of points: three points give
        // EMAP_FILE_FIRST_POINT_ENTRY + 3. ReadMapPoints uses it as its upper bound.
        ini.Add("Num", std::to_string(count));
        if (!ini.Save()) return EMAP_FILE_FAILED;
    }
    return EMAP_FILE_OK;
}

// Reads from the INI and returns 1 in each case, also when there is no INI and no point is added.
// The list is not cleared; a point with a known key is overwritten.
int ReadMapPoints(const std::string& dataFile, uint8_t mapId, uint8_t topMapId,
                  const std::function<bool(uint32_t key)>& accept, TEMapPointList& points) {
    if (dataFile.empty()) return 1;
    const std::string iniPath = CompanionIniPath(dataFile);
    if (iniPath.empty()) return 1;
    CEMapIniFile ini(iniPath);
    // No more entries than the head can index, whatever the file claims.
    const int32_t n = std::min(ini.GetInt("TotalCamera", "Num"), EMAP_FILE_FIRST_POINT_ENTRY + EMAP_MAX_POINTS);
    for (int32_t i = EMAP_FILE_FIRST_POINT_ENTRY; i < n; ++i) {
        TEMapCameraInfoEx r;
        ReadPointSection(ini, i, &r);
        r.nAlarmState = 0;
        // The caller's map ids replace the stored ones before the key is formed, so the points are
        // filed under the map being read.
        r.byEMapId = mapId;
        r.byRootEMapId = topMapId;
        const uint32_t key = r.Key();
        if (!accept || accept(key)) points[key] = r;
    }
    return 1;
}

// A null bytes only asks whether there is a valid picture. On failure bytes is left untouched. The
// lower bound on Pos also rules out negative values.
bool ParsePictureItem(const std::string& fileBytes, std::string* bytes) {
    const int64_t size = int64_t(fileBytes.size());
    if (size < EMAP_FILE_HEAD_SIZE) return false;
    TEMapFileIndex pic;
    LoadIndexEntry(reinterpret_cast<const uint8_t*>(fileBytes.data()) + EMAP_FILE_INDEX_POS + EMAP_INDEX_SIZE, &pic);
    if (pic.Type != EMAP_FILE_ITEM_PICTURE || pic.Pos < EMAP_FILE_HEAD_SIZE || pic.Len <= 0 ||
        int64_t(pic.Pos) + pic.Len > size)
        return false;
    if (bytes) bytes->assign(fileBytes, size_t(pic.Pos), size_t(pic.Len));
    return true;
}

bool ReadPictureItem(const std::string& dataFile, std::string* bytes) {
    std::string all;
    return ReadWhole(dataFile, &all) && ParsePictureItem(all, bytes);
}

// Fixed layout, with the same offsets in LoadPointRecord. The memset makes the unused bytes 14 and
// 15 and any rest after the texts zero.
void StorePointRecord(const TEMapCameraInfoEx& p, uint8_t* out) {
    memset(out, 0, EMAP_POINT_SIZE);
    StoreLe32(out + 0, uint32_t(p.dwImgID));
    const uint8_t bytes[] = {p.byEMapId, p.byRootEMapId, p.byNvrId, p.byDevId, p.byChnId,
                             p.byTemp1,  p.byTemp2,      p.byTemp3, p.byTemp4, p.byTemp5};
    memcpy(out + 4, bytes, sizeof bytes);
    StoreLe32(out + 16, uint32_t(p.nNumber));
    StoreLe32(out + 20, uint32_t(p.nAlarmState));
    StoreLe32(out + 24, uint32_t(p.bSelect));
    StoreLe32(out + 28, uint32_t(p.bShow));
    // Floats are stored by their bit pattern: 1.0 becomes 0x3F800000.
    uint32_t x, y;
    memcpy(&x, &p.fXPos, 4);
    memcpy(&y, &p.fYPos, 4);
    StoreLe32(out + 32, x);
    StoreLe32(out + 36, y);
    memcpy(out + 40, p.abyEleName, EMAP_NAME_LEN);
    memcpy(out + 301, p.abyAlias, EMAP_NAME_LEN);
    memcpy(out + 562, p.abyCameraInfo, EMAP_NAME_LEN);
    out[40 + EMAP_NAME_LEN - 1] = out[301 + EMAP_NAME_LEN - 1] = out[562 + EMAP_NAME_LEN - 1] = 0;
}

void LoadPointRecord(const uint8_t* in, TEMapCameraInfoEx* p) {
    p->dwImgID = int32_t(LoadLe32(in));
    uint8_t* bytes[] = {&p->byEMapId, &p->byRootEMapId, &p->byNvrId, &p->byDevId, &p->byChnId,
                        &p->byTemp1,  &p->byTemp2,      &p->byTemp3, &p->byTemp4, &p->byTemp5};
    for (int i = 0; i < 10; ++i) *bytes[i] = in[4 + i];
    p->nNumber = int32_t(LoadLe32(in + 16));
    p->nAlarmState = int32_t(LoadLe32(in + 20));
    p->bSelect = int32_t(LoadLe32(in + 24));
    p->bShow = int32_t(LoadLe32(in + 28));
    uint32_t x = LoadLe32(in + 32), y = LoadLe32(in + 36);
    memcpy(&p->fXPos, &x, 4);
    memcpy(&p->fYPos, &y, 4);
    memcpy(p->abyEleName, in + 40, EMAP_NAME_LEN);
    memcpy(p->abyAlias, in + 301, EMAP_NAME_LEN);
    memcpy(p->abyCameraInfo, in + 562, EMAP_NAME_LEN);
    p->abyEleName[EMAP_NAME_LEN - 1] = p->abyAlias[EMAP_NAME_LEN - 1] = p->abyCameraInfo[EMAP_NAME_LEN - 1] = 0;
}

// Nine 32-bit numbers, 36 bytes, so Pos is at offset 8. LoadIndexEntry must keep the same field
// order.
void StoreIndexEntry(const TEMapFileIndex& e, uint8_t* out) {
    const int32_t v[] = {e.Index, e.Type, e.Pos, e.Len, e.Value1, e.Value2, e.Value3, e.Value4, e.Value5};
    for (int i = 0; i < 9; ++i) StoreLe32(out + 4 * i, uint32_t(v[i]));
}

void LoadIndexEntry(const uint8_t* in, TEMapFileIndex* e) {
    int32_t* v[] = {&e->Index, &e->Type, &e->Pos, &e->Len, &e->Value1, &e->Value2, &e->Value3, &e->Value4, &e->Value5};
    for (int i = 0; i < 9; ++i) *v[i] = int32_t(LoadLe32(in + 4 * i));
}
