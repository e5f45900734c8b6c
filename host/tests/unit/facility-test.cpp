// A facility's invoke is the boundary of the facility interface: whatever a facility's own
// handling does, its caller gets a return value and the page gets an answer.
#include "facility.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <stdexcept>

namespace kobrel {
namespace {

// A facility whose handle runs a body the test supplies. Each case decides whether the command is
// known, what the reply carries and what is thrown, while the inherited invoke is what is under
// test.
class Scripted final : public Facility {
  public:
    using Body = std::function<bool(const Reply&)>;
    explicit Scripted(Body body) : body_(std::move(body)) {}
    std::string_view name() const override { return "scripted"; }

  private:
    // Command, arguments and context are ignored, and the body's bool becomes handle's result,
    // true meaning the command was known.
    bool handle(std::string_view, const nlohmann::json&, const CommandContext&,
                Reply reply) override {
        return body_(reply);
    }
    Body body_;
};

// In one case, known is the value invoke must return, and an empty outcome means the page must get
// no answer at all.
struct BoundaryCase {
    std::string name;
    Scripted::Body body;
    bool known;
    std::optional<CommandOutcome> outcome;
};

// Lets the parameterised test name a case by its label instead of dumping its bytes.
void PrintTo(const BoundaryCase& c, std::ostream* out) { *out << c.name; }

class FacilityBoundary : public ::testing::TestWithParam<BoundaryCase> {};

TEST_P(FacilityBoundary, NothingEscapesAndThePageIsAnswered) {
    const BoundaryCase& c = GetParam();
    Scripted facility(c.body);
    const PageOrigin origin = PageOrigin::localPage();
    const CommandContext context{"main", "main", origin, {}};
    const nlohmann::json args = nlohmann::json::object();
    std::optional<CommandOutcome> outcome;
    // The callback records what the page would receive, so the test sees whether it was answered
    // and with what.
    const Reply reply([&](CommandOutcome o) { outcome = std::move(o); });
    // Proves at compile time that invoke is noexcept, so any throw from handle must be turned into
    // an answer inside it.
    static_assert(noexcept(facility.invoke("listen", args, context, reply)));
    const bool known = facility.invoke("listen", args, context, reply);
    EXPECT_EQ(known, c.known);
    ASSERT_EQ(outcome.has_value(), c.outcome.has_value());
    if (outcome) {
        EXPECT_EQ(outcome->ok, c.outcome->ok);
        EXPECT_EQ(outcome->value, c.outcome->value);
        EXPECT_EQ(outcome->error, c.outcome->error);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Handling, FacilityBoundary,
    ::testing::Values(BoundaryCase{"Answers",
                                   [](const Reply& reply) {
                                       reply.ok("fine");
                                       return true;
                                   },
                                   true, CommandOutcome::success("fine")},
                      BoundaryCase{"UnknownCommandLeavesTheReply",
                                   [](const Reply&) { return false; }, false, std::nullopt},
                      BoundaryCase{"ThrowsAnError",
                                   [](const Reply&) -> bool {
                                       // A std::exception's message becomes the failure text. A
                                       // throw of anything else, like 42 below, gets the generic
                                       // "command listen failed", and both still count as a known
                                       // command.
                                       throw std::runtime_error("listener table is gone");
                                   },
                                   true, CommandOutcome::failure("listener table is gone")},
                      BoundaryCase{"ThrowsSomethingElse", [](const Reply&) -> bool { throw 42; },
                                   true, CommandOutcome::failure("command listen failed")},
                      BoundaryCase{"ThrowsAfterAnswering",
                                   [](const Reply& reply) -> bool {
                                       // Once answered, a later throw leaves the page with this
                                       // success, not a failure.
                                       reply.ok("first");
                                       throw std::runtime_error("too late");
                                   },
                                   true, CommandOutcome::success("first")}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace kobrel
