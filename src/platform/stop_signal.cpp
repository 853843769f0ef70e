#include "platform/stop_signal.h"

#include <signal.h>

#include <array>
#include <csignal>

namespace vellum::platform {
namespace {

constexpr std::array<int, 3> kStopSignals = {SIGINT, SIGTERM, SIGHUP};

// A signal handler can only hand over a flag; everything else happens in the game's loops.
volatile std::sig_atomic_t g_stop_signal = 0;
void (*volatile g_again)(int) = nullptr;

void on_stop_signal(int signal_number) {
    if (g_stop_signal == 0) {
        g_stop_signal = signal_number;
        return;
    }
    if (g_again) g_again(signal_number);
    ::signal(signal_number, SIG_DFL);
    ::raise(signal_number);
}

}  // namespace

void install_stop_signals(void (*again)(int)) {
    g_again = again;
    for (int signal_number : kStopSignals) {
        struct sigaction action {};
        action.sa_handler = on_stop_signal;
        // Slow calls carry on after the flag is set; the loops look at it at their next poll.
        action.sa_flags = SA_RESTART;
        sigemptyset(&action.sa_mask);
        for (int other : kStopSignals) sigaddset(&action.sa_mask, other);
        ::sigaction(signal_number, &action, nullptr);
    }
}

int stop_signal() {
    return g_stop_signal;
}

void end_by_stop_signal() {
    const int signal_number = g_stop_signal;
    if (signal_number == 0) return;
    ::signal(signal_number, SIG_DFL);
    ::raise(signal_number);
}

}  // namespace vellum::platform
