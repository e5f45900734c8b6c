/*
 * Turns the service's command-line arguments into ServiceOptions, returning either the filled
 * options or the first error message, and supplies the usage text and the default data folder.
 * Each argument is matched by name; an option taking a value reads it after '=' in the same
 * argument or from the next argument.
 */
#include "config/service-options.hpp"

#include <charconv>

namespace kobrel::service {

namespace {

template <typename Number>
bool parseNumber(const std::string& text, Number& out) {
    // The whole text must be consumed: 12x, an empty text or a number out of range for Number
    // fails, and for the unsigned seed a leading minus fails too.
    const auto result = std::from_chars(text.data(), text.data() + text.size(), out);
    return result.ec == std::errc() && result.ptr == text.data() + text.size();
}

}  // namespace

std::string serviceUsage() {
    // The defaults in this text are written out by hand, so they must be edited along with those
    // of ServiceOptions.
    return R"(Usage: kobrel-service [options]

The local stand-in training service of Kobrel.

  --port N              port to listen on (default 8650; 0 picks a free port)
  --host ADDRESS        address to bind (default 127.0.0.1)
  --data-dir DIR        folder of the service's SQLite state (created when missing;
                        default $XDG_DATA_HOME/kobrel-service or ~/.local/share/kobrel-service)
  --market-dir DIR      serve fixture market data from DIR instead of the synthetic market
  --allow-origin ORIGIN allow cross-origin requests from ORIGIN (repeatable; replaces the
                        default list: kobrel://localhost and the front end's loopback servers
                        on ports 4173 and 5173)
  --release FILE        JSON release record for /api/downloads/latest (default: 0.1.0, nothing newer)
  --sms                 offer sign-in by SMS code
  --data-end DATE       last day of synthetic market data, YYYY-MM-DD (default: today, UTC)
  --minute-start DATE   first day of synthetic 1-minute bars, YYYY-MM-DD (default 2026-01-05)
  --seed N              seed of the synthetic market (default 20260105)
  --dev-outbox          write sign-in codes to the log and serve them at GET /api/dev/outbox
                        (loopback only); without it codes are delivered nowhere
  --help                show this text
)";
}

OptionsResult parseServiceOptions(const std::vector<std::string>& arguments) {
    ServiceOptions options;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        std::string name = arguments[i];
        std::optional<std::string> inlineValue;
        // Only an argument starting with -- is split, at its first '=': --host=::1 gives the name
        // --host and the value ::1.
        if (const std::size_t equals = name.find('=');
            name.starts_with("--") && equals != std::string::npos) {
            inlineValue = name.substr(equals + 1);
            name = name.substr(0, equals);
        }
        auto value = [&]() -> std::optional<std::string> {
            if (inlineValue) return inlineValue;
            if (i + 1 >= arguments.size()) return std::nullopt;
            // Takes the next argument whatever it looks like, so --host --sms sets host to the
            // text --sms, and moves i past it.
            return arguments[++i];
        };
        auto fail = [&](const std::string& message) {
            return OptionsResult{std::nullopt, message};
        };
        auto flag = [&](bool& target) -> bool {
            // A flag given with a value is refused, so --sms=1 is an error rather than true.
            if (inlineValue) return false;
            target = true;
            return true;
        };

        if (name == "--help" || name == "-h") {
            // --help only sets the flag; parsing goes on and a later error still fails.
            options.help = true;
        } else if (name == "--sms") {
            if (!flag(options.sms)) return fail("--sms takes no value");
        } else if (name == "--dev-outbox") {
            if (!flag(options.devOutbox)) return fail("--dev-outbox takes no value");
        } else if (name == "--port") {
            const auto text = value();
            int port = 0;
            // Port 0 is allowed and, as the usage text says, picks a free port.
            if (!text || !parseNumber(*text, port) || port < 0 || port > 65535) {
                return fail("--port needs a number from 0 to 65535");
            }
            options.port = port;
        } else if (name == "--seed") {
            const auto text = value();
            if (!text || !parseNumber(*text, options.seed))
                return fail("--seed needs a whole number");
        } else if (name == "--host" || name == "--data-dir" || name == "--market-dir" ||
                   name == "--release" || name == "--allow-origin") {
            const auto text = value();
            // An empty value, as in --host=, is refused.
            if (!text || text->empty()) return fail(name + " needs a value");
            if (name == "--host") options.host = *text;
            if (name == "--data-dir") options.dataDir = *text;
            if (name == "--market-dir") options.marketDir = *text;
            if (name == "--release") options.releaseFile = *text;
            // Each --allow-origin adds to the list instead of replacing the one before.
            if (name == "--allow-origin") options.allowedOrigins.push_back(*text);
        } else if (name == "--data-end" || name == "--minute-start") {
            const auto text = value();
            const auto day = text ? parseDayText(*text) : std::nullopt;
            if (!day) return fail(name + " needs a date of the form YYYY-MM-DD");
            if (name == "--data-end")
                options.dataEnd = *day;
            else
                options.minuteStart = *day;
        } else {
            // Reports the argument as given, =value included; a bare word that is not an option
            // lands here too.
            return fail("unknown option " + arguments[i] + " (see --help)");
        }
    }
    return OptionsResult{options, {}};
}

std::filesystem::path defaultDataDir(const char* xdgDataHome, const char* home) {
    // XDG_DATA_HOME counts only when it is an absolute path; an empty or relative value falls
    // through to HOME.
    if (xdgDataHome && *xdgDataHome == '/')
        return std::filesystem::path(xdgDataHome) / "kobrel-service";
    if (home && *home) return std::filesystem::path(home) / ".local" / "share" / "kobrel-service";
    // With neither usable, the folder is relative to the working directory.
    return std::filesystem::path(".kobrel-service");
}

}  // namespace kobrel::service
