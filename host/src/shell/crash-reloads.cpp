#include "crash-reloads.h"

namespace kobrel::shell {

bool CrashReloads::reloadAfterEnd(Clock::time_point now) {
    // Ends hours apart are no loop: counted together, a long day's fourth would end the program.
    if (lastReload_ && now - *lastReload_ >= kRecovered) inARow_ = 0;
    if (inARow_ >= kInARow) return false;
    ++inARow_;
    lastReload_ = now;
    return true;
}

}  // namespace kobrel::shell
