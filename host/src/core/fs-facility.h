// The "fs" facility: file access for the page, limited to the paths its scopes admit. In this
// product no scope admits any path, so every path-taking command is refused.
#pragma once

#include "facility.h"

namespace kobrel {

class FsFacility final : public Facility {
  public:
    [[nodiscard]] std::string_view name() const override { return "fs"; }

  private:
    bool handle(std::string_view command, const nlohmann::json& args, const CommandContext& context,
                Reply reply) override;
};

/// True when `path` matches an allow entry and no deny entry of `scope`. Scope values are
/// {"path": pattern} with '*' (one segment) and '**' (any depth); base-directory variables must
/// already be expanded.
[[nodiscard]] bool scopeAdmits(const FacilityScope& scope, std::string_view path);

}  // namespace kobrel
