// The host commands through which the sign-in screen reads, stores and deletes the remembered
// password in the operating system's credential store. The platform layer registers a facility
// named kCredentialFacility that serves these keys; the page sends them without "plugin:".
#pragma once

#include <array>
#include <string_view>

namespace kobrel {

inline constexpr std::string_view kCredentialFacility = "credentials";

/// args {} -> the password text, or null when nothing is stored.
inline constexpr std::string_view kReadRememberedPassword = "remembered_password_read";
/// args {"password": text} -> null.
inline constexpr std::string_view kStoreRememberedPassword = "remembered_password_store";
/// args {} -> null (also when nothing was stored).
inline constexpr std::string_view kDeleteRememberedPassword = "remembered_password_delete";

inline constexpr std::array<std::string_view, 3> kCredentialCommands = {
    kReadRememberedPassword, kStoreRememberedPassword, kDeleteRememberedPassword};

}  // namespace kobrel
