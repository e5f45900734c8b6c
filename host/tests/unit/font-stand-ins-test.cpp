/*
 * Checks that the fontconfig XML from fontStandInConfig makes each family in fontStandIns() expand
 * to itself followed by its accepted families, strongly bound, while other families stay
 * unchanged. It also checks that a base file is included whatever characters its path holds. The
 * helpers parse the XML into a configuration holding no fonts, run substitution on a pattern
 * naming one family, and read back the ordered family list with each binding.
 */
#include "font-stand-ins.h"

#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace kobrel {
namespace {

// With these deleters, unique_ptr frees fontconfig objects even when an assertion ends a test
// early.
struct ConfigDeleter {
    void operator()(FcConfig* config) const { FcConfigDestroy(config); }
};
struct PatternDeleter {
    void operator()(FcPattern* pattern) const { FcPatternDestroy(pattern); }
};

// The configuration as fontconfig itself reads it, with no fonts: only its rules matter here.
std::unique_ptr<FcConfig, ConfigDeleter> parsed(const std::string& xml) {
    std::unique_ptr<FcConfig, ConfigDeleter> config(FcConfigCreate());
    // This is EXPECT and not ASSERT, because gtest's ASSERT cannot be used in a function that
    // returns a value; a failed parse still fails the test.
    EXPECT_TRUE(FcConfigParseAndLoadFromMemory(
        config.get(), reinterpret_cast<const FcChar8*>(xml.c_str()), FcTrue));
    return config;
}

struct Family {
    std::string name;
    FcValueBinding binding;
};

// The family list a request for `family` becomes once the configuration's rules have run.
std::vector<Family> substituted(FcConfig* config, const char* family) {
    std::unique_ptr<FcPattern, PatternDeleter> pattern(FcPatternCreate());
    FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
    // FcMatchPattern applies the rules that edit a request before matching, which is where alias
    // rules add their families.
    FcConfigSubstitute(config, pattern.get(), FcMatchPattern);
    std::vector<Family> families;
    FcValue value;
    FcValueBinding binding;
    // Reads family values by index k until the pattern has no k-th one, keeping their order.
    for (int k = 0;
         FcPatternGetWithBinding(pattern.get(), FC_FAMILY, k, &value, &binding) == FcResultMatch;
         ++k)
        families.push_back({reinterpret_cast<const char*>(value.u.s), binding});
    return families;
}

TEST(FontStandIns, EveryNamedFamilyIsFollowedByItsStandInsStronglyBound) {
    const auto config = parsed(fontStandInConfig("/nonexistent/fonts.conf"));
    for (const FontStandIn& standIn : fontStandIns()) {
        const std::vector<Family> families =
            substituted(config.get(), std::string(standIn.family).c_str());
        // For example, two accepted names need at least three families: the named one and then
        // both in order. Later entries are not checked.
        ASSERT_GE(families.size(), standIn.accepted.size() + 1) << standIn.family;
        // The named family stays first: where it is installed, it is what the page gets.
        EXPECT_EQ(families[0].name, standIn.family);
        for (std::size_t k = 0; k < standIn.accepted.size(); ++k) {
            EXPECT_EQ(families[k + 1].name, standIn.accepted[k]) << standIn.family;
            EXPECT_EQ(families[k + 1].binding, FcValueBindingStrong) << standIn.family;
        }
    }
    // A family the page does not name is left alone.
    const std::vector<Family> other = substituted(config.get(), "DejaVu Serif");
    ASSERT_EQ(other.size(), 1u);
    EXPECT_EQ(other[0].name, "DejaVu Serif");
}

TEST(FontStandIns, TheBaseConfigurationIsIncludedWhateverItsPathHolds) {
    // Each of & < > " ' is special in XML, so the path must be escaped in the generated include
    // for the base file to be read.
    const std::filesystem::path folder =
        std::filesystem::path(testing::TempDir()) / "fonts &<>\"' base";
    std::filesystem::create_directories(folder);
    const std::filesystem::path base = folder / "fonts.conf";
    std::ofstream(base) << "<?xml version=\"1.0\"?><fontconfig><alias binding=\"strong\">"
                           "<family>Base Family</family><accept><family>From Base</family>"
                           "</accept></alias></fontconfig>";
    const auto config = parsed(fontStandInConfig(base.string()));
    const std::vector<Family> families = substituted(config.get(), "Base Family");
    // Two families, the requested one and the one the base file's alias adds, show that the
    // include took effect.
    ASSERT_EQ(families.size(), 2u);
    EXPECT_EQ(families[1].name, "From Base");
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace kobrel
