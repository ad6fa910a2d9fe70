// Fuzz target: the redirect check of the HTTP look-up client, fed the input as the answer.
#include <cstdint>
#include <string>

#include "client/app/http_request.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Request r;
    r.CheckRedirect(std::string(reinterpret_cast<const char*>(data), size));
    return 0;
}
