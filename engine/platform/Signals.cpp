// Termination signals and dialog processes over POSIX.
#include "engine/platform/Signals.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <mutex>
#include <new>
#include <pthread.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <unistd.h>

namespace platform {

namespace {

// Shared with a dialog process forked from the game, so that the signal handler and that process
// see each other whichever comes first.
struct Shared {
    std::atomic<unsigned> requests{0};
    std::atomic<pid_t> dialogProcess{0};
};
static_assert(std::atomic<unsigned>::is_always_lock_free && std::atomic<pid_t>::is_always_lock_free,
              "used from a signal handler and across processes");

Shared gLocal;
Shared* gShared = &gLocal;

// Copied into every forked child: whether it forks from inside runDialog, and from which process.
bool gInDialog = false;
pid_t gDialogParent = 0;

constexpr int kEndSignals[] = {SIGTERM, SIGINT, SIGHUP};

void onEndSignal(int) {
    int savedErrno = errno;
    gShared->requests.fetch_add(1);
    pid_t dialog = gShared->dialogProcess.load();
    if (dialog > 0) kill(dialog, SIGKILL);
    errno = savedErrno;
}

// In the child of a fork made by a dialog call: die with the game, and not at all if the game
// has already been asked to end.
void dialogChildStarts() {
    if (!gInDialog) return;
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    for (int signal : kEndSignals) std::signal(signal, SIG_DFL);
    if (getppid() != gDialogParent) _exit(1);
    gShared->dialogProcess.store(getpid());
    if (gShared->requests.load() > 0) _exit(1);
}

void shareWithDialogs() {
    static std::once_flag once;
    std::call_once(once, [] {
        void* page = mmap(nullptr, sizeof(Shared), PROT_READ | PROT_WRITE,
                          MAP_SHARED | MAP_ANONYMOUS, -1, 0);
        if (page != MAP_FAILED) {
            gShared = new (page) Shared;
            gShared->requests.store(gLocal.requests.load());
        }
        pthread_atfork(nullptr, nullptr, dialogChildStarts);
    });
}

} // namespace

void catchEndSignals() {
    shareWithDialogs();
    struct sigaction action = {};
    action.sa_handler = onEndSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART | SA_RESETHAND;
    for (int signal : kEndSignals) sigaction(signal, &action, nullptr);
}

bool takeEndRequest(unsigned& seen) {
    unsigned requests = gShared->requests.load();
    if (requests == seen) return false;
    seen = requests;
    return true;
}

bool endRequested() {
    return gShared->requests.load() > 0;
}

void runDialog(void (*show)(void* user), void* user) {
    shareWithDialogs();
    if (endRequested()) return;
    gDialogParent = getpid();
    gInDialog = true;
    show(user);
    gInDialog = false;
    gShared->dialogProcess.store(0);
}

} // namespace platform
