// Loads libfacematch.so by its path with dlopen and binds the exports by name, as the
// client's face views do.
#pragma once

#include <dlfcn.h>

#include <string>

#include "facematch/face_alg.h"

namespace facematch::test {

// Opens a shared library and resolves its exports into typed function pointers, so that a test
// calls the library through the members. A failed open or an absent symbol leaves null pointers
// and raises no error, so Complete() has to be checked before the first call. The object owns the
// module handle, and the pointers must not be used after it is destroyed.
struct FaceLib {
    void* module = nullptr;
    PFN_IMGVideoAlgInit Init = nullptr;
    PFN_IMGVideoAlgRelease Release = nullptr;
    PFN_IMGVideoAlgOpen Open = nullptr;
    PFN_IMGVideoAlgClose Close = nullptr;
    PFN_IMGVideoAlgProcess Detection = nullptr;
    PFN_IMGVideoAlgProcess FeaExtract = nullptr;
    PFN_IMGVideoAlgProcess FeaCompare = nullptr;
    PFN_GetVersionInfo GetVersion = nullptr;
    PFN_SaveDIB2Bmp SaveBmp = nullptr;

    explicit FaceLib(const char* path) {
        module = dlopen(path, RTLD_NOW | RTLD_LOCAL);
        if (!module) return;
        Bind(Init, "IMGVideoAlgInit");
        Bind(Release, "IMGVideoAlgRelease");
        Bind(Open, "IMGVideoAlgOpen");
        Bind(Close, "IMGVideoAlgClose");
        Bind(Detection, "IMGVideoAlgDetection");
        Bind(FeaExtract, "IMGVideoAlgFeaExtract");
        Bind(FeaCompare, "IMGVideoAlgFeaCompare");
        Bind(GetVersion, "GetVersionInfo");
        Bind(SaveBmp, "SaveDIB2Bmp");
    }
    ~FaceLib() {
        if (module) dlclose(module);
    }
    // A copy would hold the same handle and close it a second time.
    FaceLib(const FaceLib&) = delete;
    FaceLib& operator=(const FaceLib&) = delete;

    bool Complete() const {
        return Init && Release && Open && Close && Detection && FeaExtract && FeaCompare && GetVersion && SaveBmp;
    }

private:
    template <typename F>
    void Bind(F& f, const char* name) {
        f = reinterpret_cast<F>(dlsym(module, name));
    }
};

// copy() adds no terminator but returns the number of characters written, at most 199, which is
// the index for the zero. Longer paths are cut.
inline void SetPath(char (&field)[200], const std::string& path) { field[path.copy(field, sizeof field - 1)] = '\0'; }

}  // namespace facematch::test
