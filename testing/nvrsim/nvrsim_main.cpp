// The standalone NVR simulator: one simulated NVR in a process with its own OSP, so that
// tests and `make run` can start several NVRs beside a client in other processes.
#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "testing/nvrsim/nvr_sim.h"
#include "testing/nvrsim/sim_options.h"

int main(int argc, char** argv) {
    nvrsim::TSimOptions options;
    std::string error;
    if (!nvrsim::ParseSimOptions(argc, argv, &options, &error)) {
        fprintf(stderr, "nvrsim: %s\n", error.c_str());
        fprintf(stderr,
                "usage: nvrsim [--config FILE] [--listen ADDR] [--port N] [--nvr-version N] [--type-code N]\n"
                "              [--max-dev N] [--user NAME:PASSWORD[:ID]]... "
                "[--device ID:ALIAS[:online|offline[:IP[:CHANNELS]]]]...\n");
        return 2;
    }
    // The platform's tasks inherit the blocked signals, so only the main thread takes them.
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGTERM);
    sigaddset(&stop, SIGINT);
    pthread_sigmask(SIG_BLOCK, &stop, nullptr);

    // The platform's server node listens on the address named here.
    setenv("CORVANE_OSP_LISTEN_ADDR", options.listen.c_str(), 1);
    nvrsim::CNvrSim& sim = nvrsim::CNvrSim::Instance();
    sim.Configure(options.config);
    uint16_t port = sim.Start(options.wPort);
    if (port == 0) {
        fprintf(stderr, "nvrsim: cannot listen on %s:%u\n", options.listen.c_str(), (unsigned)options.wPort);
        return 1;
    }
    printf("nvrsim listening on %s:%u\n", options.listen.c_str(), (unsigned)port);
    fflush(stdout);

    int sig = 0;
    sigwait(&stop, &sig);
    OspQuit();
    return 0;
}
