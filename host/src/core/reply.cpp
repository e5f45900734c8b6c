/*
 * Copies of a Reply share one State, whose sink the first answer takes under the lock.
 */
#include "reply.h"

#include <mutex>

namespace kobrel {

struct Reply::State {
    std::mutex lock;
    Sink sink;
};

Reply::Reply(Sink sink) : state_(std::make_shared<State>()) { state_->sink = std::move(sink); }

void Reply::answer(CommandOutcome outcome) const {
    Sink sink;
    {
        std::lock_guard guard(state_->lock);
        sink = std::exchange(state_->sink, nullptr);  // the first answer takes the sink
    }
    // Runs unlocked; later answers find null and do nothing.
    if (sink) sink(std::move(outcome));
}

}  // namespace kobrel
