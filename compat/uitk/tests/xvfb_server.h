// An Xvfb server of one test: on a display number it chooses itself (-displayfd), stopped
// by its process id.
#pragma once

#include <string>
#include <sys/types.h>

namespace uitktest {

class XvfbServer {
public:
    ~XvfbServer();
    bool Start(const std::string& screen = "1280x800x24");
    std::string Display() const { return ":" + std::to_string(display_); }

private:
    pid_t pid_ = -1;
    int display_ = -1;
};

}  // namespace uitktest
