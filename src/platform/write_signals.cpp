#include "platform/write_signals.h"

#include <csignal>

namespace zephrune {

namespace {
namespace write_signals {

constexpr int kSignals[] = {SIGXFSZ, SIGPIPE};

// The write that raised the signal gives back its error (EFBIG, EPIPE) once the handler returns;
// the handler touches nothing, errno included.
extern "C" void letTheWriteFail(int) {}

} // namespace write_signals
} // namespace

void ignoreWriteSignals() {
    struct sigaction action {};
    action.sa_handler = write_signals::letTheWriteFail;
    sigemptyset(&action.sa_mask);
    // A slow call that the signal meets on its way (it is sent to the writing thread only, as its
    // write ends) goes on as if nothing came.
    action.sa_flags = SA_RESTART;
    for (const int signalNumber : write_signals::kSignals) {
        ::sigaction(signalNumber, &action, nullptr);
    }
}

} // namespace zephrune
