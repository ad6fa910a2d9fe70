#include "compat/acm/acm_registry.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "compat/acm/acm.h"
#include "compat/acm/ffmpeg_driver.h"

namespace acm {
namespace {

std::string ProgramFolder() {
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : exe.parent_path().string();
}

void* OpenModule(const std::string& fileName) {
    if (fileName.find('/') == std::string::npos) {
        std::string folder = ProgramFolder();
        if (!folder.empty()) {
            std::string beside = folder + "/" + fileName;
            if (::access(beside.c_str(), R_OK) == 0) {
                return ::dlopen(beside.c_str(), RTLD_NOW | RTLD_LOCAL);
            }
        }
    }
    return ::dlopen(fileName.c_str(), RTLD_NOW | RTLD_LOCAL);
}

}  // namespace

Registry& Registry::Instance() {
    static Registry registry;
    return registry;
}

Registry::Registry() {
    auto add = [this](DRIVERPROC proc, const char* alias) {
        auto e = std::make_unique<DriverEntry>();
        e->alias = alias;
        e->proc = proc;
        e->builtin = true;
        e->loadTried = true;
        e->fdwSupport = ACMDRIVERDETAILS_SUPPORTF_CODEC;
        m_builtin.push_back(std::move(e));
    };
    add(FfmpegDriverProc, "msacm.ffmpeg");
    add(LameDriverProc, "msacm.lame");
}

bool Registry::Register(const char* alias, const char* fileName, const char* description) {
    if (alias == nullptr || fileName == nullptr || *alias == 0 || *fileName == 0) {
        return false;
    }
    std::lock_guard<std::mutex> guard(m_lock);
    for (auto& e : m_installable) {
        if (e->alias == alias) {
            if (e->proc == nullptr) {
                e->fileName = fileName;
                e->loadTried = false;
            }
            e->description = description ? description : "";
            return true;
        }
    }
    auto e = std::make_unique<DriverEntry>();
    e->alias = alias;
    e->fileName = fileName;
    e->description = description ? description : "";
    m_installable.push_back(std::move(e));
    return true;
}

bool Registry::Load(DriverEntry& e) {
    e.loadTried = true;
    void* module = OpenModule(e.fileName);
    if (module == nullptr) {
        std::fprintf(stderr, "acm: driver %s (%s) not loaded: %s\n", e.alias.c_str(), e.fileName.c_str(), ::dlerror());
        return false;
    }
    auto proc = reinterpret_cast<DRIVERPROC>(::dlsym(module, "DriverProc"));
    if (proc == nullptr) {
        std::fprintf(stderr, "acm: %s has no DriverProc\n", e.fileName.c_str());
        ::dlclose(module);
        return false;
    }
    e.header.hModule = reinterpret_cast<HMODULE>(module);
    auto hdrvr = reinterpret_cast<HDRVR>(&e.header);
    if (proc(0, hdrvr, DRV_LOAD, 0, 0) == 0) {
        std::fprintf(stderr, "acm: %s refused DRV_LOAD\n", e.fileName.c_str());
        ::dlclose(module);
        e.header.hModule = nullptr;
        return false;
    }
    proc(0, hdrvr, DRV_ENABLE, 0, 0);
    e.proc = proc;
    // Loaded drivers stay for the life of the process, like the registrations.
    ACMDRIVERDETAILSW details{};
    details.cbStruct = sizeof(details);
    if (proc(0, hdrvr, ACMDM_DRIVER_DETAILS, reinterpret_cast<LPARAM>(&details), 0) == MMSYSERR_NOERROR) {
        e.fdwSupport = details.fdwSupport;
    }
    return true;
}

std::vector<DriverEntry*> Registry::Drivers() {
    std::lock_guard<std::mutex> guard(m_lock);
    std::vector<DriverEntry*> out;
    for (auto& e : m_installable) {
        if (!e->loadTried) {
            Load(*e);
        }
        if (e->proc != nullptr) {
            out.push_back(e.get());
        }
    }
    for (auto& e : m_builtin) {
        out.push_back(e.get());
    }
    return out;
}

bool Registry::IsDriverId(const void* p) {
    if (p == nullptr) {
        return false;
    }
    std::lock_guard<std::mutex> guard(m_lock);
    for (auto* list : {&m_installable, &m_builtin}) {
        for (auto& e : *list) {
            if (e.get() == p) {
                return e->proc != nullptr;
            }
        }
    }
    return false;
}

bool Registry::IsOpenDriver(const void* p) {
    std::lock_guard<std::mutex> guard(m_lock);
    return p != nullptr && m_openDrivers.count(p) != 0;
}

bool Registry::IsStream(const void* p) {
    std::lock_guard<std::mutex> guard(m_lock);
    return p != nullptr && m_streams.count(p) != 0;
}

void Registry::AddOpenDriver(OpenDriver* p) {
    std::lock_guard<std::mutex> guard(m_lock);
    m_openDrivers.insert(p);
}

void Registry::RemoveOpenDriver(OpenDriver* p) {
    std::lock_guard<std::mutex> guard(m_lock);
    m_openDrivers.erase(p);
}

void Registry::AddStream(Stream* p) {
    std::lock_guard<std::mutex> guard(m_lock);
    m_streams.insert(p);
}

void Registry::RemoveStream(Stream* p) {
    std::lock_guard<std::mutex> guard(m_lock);
    m_streams.erase(p);
}

LRESULT Send(const OpenDriver& d, UINT uMsg, LPARAM lParam1, LPARAM lParam2) {
    return d.entry->proc(d.driverId, reinterpret_cast<HDRVR>(&d.entry->header), uMsg, lParam1, lParam2);
}

bool OpenInstance(DriverEntry* e, OpenDriver* out) {
    ACMDRVOPENDESCW desc{};
    desc.cbStruct = sizeof(desc);
    desc.fccType = ACMDRIVERDETAILS_FCCTYPE_AUDIOCODEC;
    desc.dwVersion = 0x03320000;
    desc.dwError = MMSYSERR_NOERROR;
    LRESULT id = e->proc(0, reinterpret_cast<HDRVR>(&e->header), DRV_OPEN, 0, reinterpret_cast<LPARAM>(&desc));
    if (id == 0) {
        return false;
    }
    *out = OpenDriver{e, static_cast<DWORD_PTR>(id)};
    return true;
}

void CloseInstance(const OpenDriver& d) {
    d.entry->proc(d.driverId, reinterpret_cast<HDRVR>(&d.entry->header), DRV_CLOSE, 0, 0);
}

DWORD FormatSize(const WAVEFORMATEX* pwfx) {
    return pwfx->wFormatTag == WAVE_FORMAT_PCM ? ACM_PCM_FORMAT_SIZE
                                               : static_cast<DWORD>(sizeof(WAVEFORMATEX)) + pwfx->cbSize;
}

}  // namespace acm

BOOL AcmRegisterDriver(const char* pszAlias, const char* pszFileName, const char* pszDescription) {
    return acm::Registry::Instance().Register(pszAlias, pszFileName, pszDescription) ? 1 : 0;
}
