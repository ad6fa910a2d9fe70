// Partition tables from outside: the bytes become a folder's "/mpart" and "/spart" and a raw
// device, and the format recognition runs over each.
#include "rpd_format.h"
#include "rpd_log.h"

#include <unistd.h>

#include <cstdio>
#include <string>

namespace {
void Put(const std::string& strPath, const uint8_t* d, size_t n) {
    FILE* f = fopen(strPath.c_str(), "wb");
    if (!f) return;
    fwrite(d, 1, n, f);
    fclose(f);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string s_strDir = [] {
        char szTmpl[] = "/tmp/fuzz_rpd_ptable.XXXXXX";
        const char* p = mkdtemp(szTmpl);
        return std::string(p ? p : "/tmp");
    }();
    rpd_log_set_level(RPD_LOG_ERROR + 1);
    Put(s_strDir + "/mpart", data, size);
    Put(s_strDir + "/spart", data, size);
    Put(s_strDir + "/raw", data, size);
    for (uint32_t dwAlign : {4096u, 65536u}) {
        TPartInfoParm tParm;
        snprintf(tParm.szPath, sizeof(tParm.szPath), "%s", s_strDir.c_str());
        tParm.dwFileIO = 1;
        tParm.dwAlignSize = dwAlign;
        TPartInfo tPart;
        partfmt_pinfo_get(tParm, tPart);
        snprintf(tParm.szPath, sizeof(tParm.szPath), "%s/raw", s_strDir.c_str());
        tParm.dwFileIO = 0;
        partfmt_pinfo_get(tParm, tPart);
    }
    return 0;
}
