// The "app" facility: what the page may ask about the application itself (its version, name,
// identifier, ...).
#pragma once

#include <string>

#include "app-version.h"
#include "facility.h"
#include "product-info.h"
#include "shell-config.h"

namespace kobrel {

/// The version of the host's own platform layer, answered by "toolkit_version": it is built and
/// shipped with the application, so it carries the application's version.
inline constexpr std::string_view kShellVersion = kAppVersionText;

class AppFacility final : public Facility {
  public:
    AppFacility(ProductInfo product, std::string identifier);

    [[nodiscard]] std::string_view name() const override { return "app"; }

  private:
    bool handle(std::string_view command, const nlohmann::json& args, const CommandContext& context,
                Reply reply) override;

    ProductInfo product_;
    std::string identifier_;
};

}  // namespace kobrel
