// Camera replies into the reply status, the login and capability readers and the trace mask.
#include <cstddef>
#include <cstdint>
#include <string>

#include "camsdk/cgi/cgi_normal.h"
#include "camsdk/cgi/cgi_security.h"
#include "camsdk/rtsp/rs_msg.h"
#include "camsdk/trace.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The copy adds the terminating zero that the input lacks. Readers given text stop at the
    // first zero byte, while MaskPasswords gets the whole string.
    std::string reply(reinterpret_cast<const char*>(data), size);
    const char* text = reply.c_str();
    (void)camsdk::cginormal::Check_ResponseStatus(text);
    char id[64];
    (void)camsdk::cgisecurity::Analvze_AucId(text, id);
    char version[260];
    (void)camsdk::cginormal::Analvze_GetCgiVersion(text, version, sizeof version);
    // The three names go with the three places in values, and the count passed below must match
    // both.
    const char* names[] = {"ptz", "zoom", "a"};
    int32_t values[3];
    (void)camsdk::cginormal::Analvze_GetCap(names, text, 3, values);
    (void)camsdk::MaskPasswords(reply);
    camsdk::TRsRsp rsp;
    // The describe and setup readers work on parts of rsp, so they run only after a successful
    // parse.
    if (camsdk::rs_rsp_parse(text, &rsp) == 0) {
        camsdk::TRsDescribeInfo info;
        camsdk::rs_describe_info(rsp.tSdp, &info);
        camsdk::TRsSetupInfo setup;
        camsdk::rs_setup_info(rsp.tRsHead, &setup);
    }
    return 0;
}
