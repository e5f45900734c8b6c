// The answer to one page command and the one-shot channel that carries it back to the page.
#pragma once

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>

namespace kobrel {

/// The answer to one command: a JSON value, or a failure text that the page sees as the
/// rejection of its call.
struct CommandOutcome {
    bool ok = false;
    nlohmann::json value;
    std::string error;

    static CommandOutcome success(nlohmann::json value = nullptr) {
        return {true, std::move(value), {}};
    }
    static CommandOutcome failure(std::string error) { return {false, nullptr, std::move(error)}; }
};

/// Delivers one command's outcome. Copyable; the first answer wins, later ones are ignored.
/// May be called from any thread; the shell's sink decides where the answer is delivered.
class Reply {
  public:
    using Sink = std::function<void(CommandOutcome)>;
    explicit Reply(Sink sink);

    void answer(CommandOutcome outcome) const;
    void ok(nlohmann::json value = nullptr) const {
        answer(CommandOutcome::success(std::move(value)));
    }
    void fail(std::string error) const { answer(CommandOutcome::failure(std::move(error))); }

  private:
    struct State;
    std::shared_ptr<State> state_;
};

}  // namespace kobrel
