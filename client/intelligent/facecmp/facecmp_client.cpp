#include "client/intelligent/facecmp/facecmp_client.h"

#include <dlfcn.h>

#include <cstring>
#include <ctime>

#include "client/intelligent/facecmp/facecmp_alg.h"
#include "client/intelligent/facecmp/facecmp_log.h"
#include "client/intelligent/facecmp/facecmp_store.h"
#include "compat/win32/win32.h"

namespace {

constexpr const char* kAlgLibrary = "libfacematch.so";
constexpr const char* kModels[4] = {"det1.bin", "det2.bin", "det3.bin", "face_resnetv1_17_new.bin"};
constexpr const char* kDefaultLibs[3] = {"Black", "White", "RealTime"};
// A library's file while its deletion is under way.
constexpr const char* kAsideExt = ".deleting";

HMODULE g_hAlgModule = nullptr;
TFaceAlgEntries g_alg;
void* g_algHandle = nullptr;
std::string g_programFolder;

template <size_t N>
void CopyText(char (&field)[N], const std::string& text) {
    field[text.copy(field, N - 1)] = '\0';
}

void Unload() {
    if (g_hAlgModule) FreeLibrary(g_hAlgModule);
    g_hAlgModule = nullptr;
    g_alg = TFaceAlgEntries{};
    g_algHandle = nullptr;
}

template <typename F>
bool Bind(F& entry, const char* name) {
    entry = reinterpret_cast<F>(GetProcAddress(g_hAlgModule, name));
    return entry != nullptr;
}

}  // namespace

const TFaceAlgEntries* FaceAlgReady() { return g_hAlgModule && g_algHandle ? &g_alg : nullptr; }
void* FaceAlgHandle() { return g_algHandle; }

std::string NvrFacematchProgramFolder() {
    if (g_programFolder.empty()) {
        // The folder of the module that holds this code: the program, or the client library a
        // host program loaded.
        char path[1024] = {};
        Dl_info info{};
        HMODULE own = nullptr;
        if (dladdr(reinterpret_cast<void*>(&NvrFacematchProgramFolder), &info) && info.dli_fname)
            if (void* lib = dlopen(info.dli_fname, RTLD_NOW | RTLD_NOLOAD)) {
                dlclose(lib);  // a module handle holds no reference
                own = HMODULE(lib);
            }
        GetModuleFileNameA(own, path, sizeof path - 1);
        std::string p = path;
        const size_t cut = p.find_last_of("/\\");
        g_programFolder = cut == std::string::npos ? std::string("./") : p.substr(0, cut + 1);
        // Logged only once the folder is kept: with no log folder set, the log itself is
        // written to the program folder and asks for it here.
        NvrFacematchLog("GetModuleFileName:%s \n", path);
    }
    return g_programFolder;
}

void NvrFacematchSetProgramFolder(const std::string& folder) {
    g_programFolder = folder.empty() || folder.back() == '/' ? folder : folder + "/";
}

bool NvrFacematchInit() {
    NvrFacematchRegisterDebugCommands();
    NvrFacematchLog(" init! \n");
    if (g_hAlgModule) return true;  // started already
    const std::string folder = NvrFacematchProgramFolder();
    const std::string lib = folder + kAlgLibrary;
    g_hAlgModule = LoadLibraryA(lib.c_str());
    NvrFacematchLog("facematch path:%s \n", lib.c_str());
    NvrFacematchLog("GetLastError nError=%d", int(GetLastError()));
    if (!g_hAlgModule) {
        NvrFacematchLog("load library error!\n");
        return false;
    }
    if (!(Bind(g_alg.Init, "IMGVideoAlgInit") && Bind(g_alg.Release, "IMGVideoAlgRelease") &&
          Bind(g_alg.Open, "IMGVideoAlgOpen") && Bind(g_alg.Detection, "IMGVideoAlgDetection") &&
          Bind(g_alg.FeaExtract, "IMGVideoAlgFeaExtract") && Bind(g_alg.FeaCompare, "IMGVideoAlgFeaCompare") &&
          Bind(g_alg.Close, "IMGVideoAlgClose") && Bind(g_alg.Version, "GetVersionInfo"))) {
        NvrFacematchLog("load library error!\n");
        Unload();
        return false;
    }
    if (g_alg.Init() != 0) {
        NvrFacematchLog("Init error!\n");
        Unload();
        return false;
    }
    TFcAlgOpenParam open{};
    for (int i = 0; i < 4; ++i) CopyText(open.szModel[i], folder + kModels[i]);
    void* handle = nullptr;
    if (g_alg.Open(&handle, FC_ALG_TYPE, &open) != 0) {
        NvrFacematchLog("Open error!\n");
        Unload();
        return false;
    }
    g_algHandle = handle;
    if (!FacematchDBCreat((folder + "facematch.db").c_str())) NvrFacematchLog("FacematchDBCreat fail \n");
    for (const char* name : kDefaultLibs) {
        uint32_t code = 0;
        if (!NvrFacematchCreatImageLib(name, folder.c_str(), &code))
            NvrFacematchLog("CreatImageLib fail name:%s ErrCode:%d\n", name, int(code));
    }
    return true;
}

bool NvrFacematchCleanUp() {
    if (!g_hAlgModule) return false;
    if (g_alg.Close(g_algHandle, FC_ALG_TYPE) != 0) {
        NvrFacematchLog("CleanUp error!\n");
        return false;
    }
    Unload();
    FacematchDBCloseAll();
    return true;
}

bool NvrFacematchValidLibName(const char* name) {
    if (!name || !*name || strcmp(name, ".") == 0 || strstr(name, "..")) return false;
    for (const char* p = name; *p; ++p)
        if (*p == '/' || *p == '\\' || static_cast<unsigned char>(*p) < 0x20 || *p == 0x7f) return false;
    return true;
}

bool NvrFacematchCreatImageLib(const char* name, const char* folder, uint32_t* code) {
    if (!name || !folder || !*folder || !NvrFacematchValidLibName(name)) {
        if (code) *code = FC_ERR_ARGUMENT;
        return false;
    }
    uint32_t count = 0;
    if (FacematchDBQueryFeaLibNum(&count) && count >= uint32_t(FC_MAX_LIBS)) {
        if (code) *code = FC_ERR_FULL;
        return false;
    }
    const std::string base = std::string(folder) + name;
    HANDLE f = CreateFileA((base + ".bin").c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (f == INVALID_HANDLE_VALUE) {
        if (code) *code = FC_ERR_LIB_FEATURE_CREATE;
        return false;
    }
    CloseHandle(f);
    // A library that is not made leaves no file of it behind: its name stays free.
    const bool hadDb = GetFileAttributesA((base + ".db").c_str()) != INVALID_FILE_ATTRIBUTES;
    auto undo = [&base, hadDb] {
        DeleteFileA((base + ".bin").c_str());
        if (!hadDb) DeleteFileA((base + ".db").c_str());
    };
    if (!FacematchDBCreatLibTables((base + ".db").c_str())) {
        undo();
        if (code) *code = FC_ERR_LIB_DB_CREATE;
        return false;
    }
    TFeaLibDbItem item{};
    item.time = uint32_t(time(nullptr));
    CopyText(item.name, name);
    CopyText(item.path, folder);
    CopyText(item.alias, name);
    const uint32_t ret = FacematchDBInsertFeaLibInfo(item);
    if (ret != 0) {
        NvrFacematchLog("FacematchDBInsertFeaLibInfo fail! nRet:%d \n", int(ret));
        undo();
        if (code) *code = ret;  // the list's result: never 0 here
        return false;
    }
    if (code) *code = FC_OK;
    return true;
}

bool NvrFacematchQueryImageLib(TFeaLibList* list, uint32_t* code) {
    if (!list) {
        if (code) *code = FC_ERR_ARGUMENT;
        return false;
    }
    uint32_t count = 0;
    if (!FacematchDBQueryFeaLibNum(&count)) {
        NvrFacematchLog("FacematchDBQueryFeaLibNum failed!\n");
        if (code) *code = FC_ERR_ROWS_READ;
        return false;
    }
    static TFeaLibDbItem rows[FC_MAX_LIBS];
    int read = 0;
    const uint32_t ret = FacematchQueryAllFeaLibInfo(rows, FC_MAX_LIBS, &read);
    if (ret != 0) {
        NvrFacematchLog("FacematchQueryAllFeaLibInfo failed! nRet:%d\n", int(ret));
        if (code) *code = ret;  // the list's result: never 0 here
        return false;
    }
    list->dwCount = uint32_t(read);  // never more entries than the list holds
    for (int i = 0; i < read; ++i) {
        TFeaLibInfo& e = list->info[i];
        e = TFeaLibInfo{};
        e.dwId = rows[i].id;
        CopyText(e.szFeaName, rows[i].name);
        CopyText(e.szFeaPath, rows[i].path);
        e.time = rows[i].time;
        CopyText(e.alias, rows[i].alias);
    }
    if (code) *code = FC_OK;
    return true;
}

bool NvrFacematchDeleteImageLib(const char* folder, const char* name, uint32_t* code) {
    if (!name || !folder || !NvrFacematchValidLibName(name)) {
        if (code) *code = FC_ERR_ARGUMENT;
        return false;
    }
    // The files are put aside first and removed only once the list has let go of the
    // library: a step that fails puts them back, so the library stays whole and listed.
    const std::string base = std::string(folder) + name;
    const std::string db = base + ".db", bin = base + ".bin";
    const std::string dbAside = db + kAsideExt, binAside = bin + kAsideExt;
    DeleteFileA(dbAside.c_str());
    DeleteFileA(binAside.c_str());
    if (!MoveFileA(db.c_str(), dbAside.c_str())) {
        if (code) *code = FC_ERR_LIB_DB_DELETE;
        return false;
    }
    if (!MoveFileA(bin.c_str(), binAside.c_str())) {
        MoveFileA(dbAside.c_str(), db.c_str());
        if (code) *code = FC_ERR_LIB_FEATURE_DELETE;
        return false;
    }
    const uint32_t ret = FacematchDBDelete(name);
    if (ret != 0) {
        NvrFacematchLog("FacematchDBDelete failed,nRet:%d \n", int(ret));
        MoveFileA(dbAside.c_str(), db.c_str());
        MoveFileA(binAside.c_str(), bin.c_str());
        if (code) *code = ret;
        return false;
    }
    DeleteFileA(dbAside.c_str());
    DeleteFileA(binAside.c_str());
    if (code) *code = FC_OK;
    return true;
}

bool FeaLibNamesForOperation(uint32_t libId, TFeaLibFullName* names, uint32_t* code) {
    if (TransFeaLibTypeToFeaLibFullName(libId, names)) return true;
    NvrFacematchLog("TransFeaLibTypeToFeaLibFullName failed !\n");
    if (code) *code = FC_ERR_NO_LIBRARY;
    return false;
}

bool TransFeaLibTypeToFeaLibFullName(uint32_t libId, TFeaLibFullName* names) {
    if (!names) {
        NvrFacematchLog("pFeaLibFullName is NULL !\n");
        return false;
    }
    static TFeaLibList list;
    uint32_t code = 0;
    if (!NvrFacematchQueryImageLib(&list, &code)) {
        NvrFacematchLog("query fealib info failed! pErrorCode:%d", int(code));
        return false;
    }
    for (uint32_t i = 0; i < list.dwCount; ++i) {
        const TFeaLibInfo& e = list.info[i];
        if (e.dwId != libId) continue;
        *names = TFeaLibFullName{};
        CopyText(names->szName, e.szFeaName);
        CopyText(names->szPath, e.szFeaPath);
        CopyText(names->szFeaFile, std::string(e.szFeaPath) + e.szFeaName + ".bin");
        CopyText(names->szDbFile, std::string(e.szFeaPath) + e.szFeaName + ".db");
        return true;
    }
    NvrFacematchLog("can not find \n");
    return false;
}
