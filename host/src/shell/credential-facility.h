// The remembered sign-in password, kept in the desktop's secret service (libsecret): one entry for
// the application. When no secret service answers, the commands fail; the password is never kept
// anywhere else, and never written to a log.
#pragma once

#include <libsecret/secret.h>

#include <string>

#include "core/facility.h"

namespace kobrel::shell {

class CredentialFacility final : public Facility {
  public:
    /// `identifier` names the entry's schema, so the entry belongs to this application alone.
    explicit CredentialFacility(const std::string& identifier);
    CredentialFacility(const CredentialFacility&) = delete;
    CredentialFacility& operator=(const CredentialFacility&) = delete;
    ~CredentialFacility() override;

    std::string_view name() const override;

  private:
    bool handle(std::string_view command, const nlohmann::json& args, const CommandContext& context,
                Reply reply) override;

    SecretSchema* schema_;
};

}  // namespace kobrel::shell
