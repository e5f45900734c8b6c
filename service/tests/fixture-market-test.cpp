/*
 * Tests FixtureMarket, which loads instruments and their bars from a folder of JSON or CSV files.
 * Some tests use the checked-in fixture; others use folders written per test through TempFolder.
 * TempFolder makes a uniquely named folder with a day subfolder and removes it, ignoring errors,
 * when it goes out of scope. The tests check exact bar counts, defaults filled in for blank names
 * and listing days, and sorting. They also check that each malformed input built here throws an
 * exception whose message names the file or the fault.
 */
#include "market/fixture-market.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <random>

#include "test-server.hpp"

namespace kobrel::service {
namespace {

namespace fs = std::filesystem;
const fs::path kFixtures = fs::path(KOBREL_SERVICE_FIXTURES) / "market";

class TempFolder {
  public:
    TempFolder() {
        std::random_device device;
        // Two random_device draws keep parallel test runs from sharing a folder;
        // create_directories also makes the day subfolder that bar files go in.
        path_ = fs::temp_directory_path() /
                ("kobrel-fixture-" + std::to_string(device()) + std::to_string(device()));
        fs::create_directories(path_ / "day");
    }
    ~TempFolder() {
        std::error_code ignored;
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        fs::remove_all(path_, ignored);
    }
    void write(const std::string& name, const std::string& text) const {
        // The temporary stream is flushed and closed at the end of the statement, so the file is
        // complete before FixtureMarket reads it.
        std::ofstream(path_ / name) << text;
    }
    const fs::path& path() const { return path_; }

  private:
    fs::path path_;
};

TEST(FixtureMarket, ServesExactSeriesFromJsonAndCsv) {
    const FixtureMarket market(kFixtures);
    // The range 0 to 100000 is passed to ask for every bar, so the counts below are those of the
    // whole fixture files.
    ASSERT_EQ(market.instruments().size(), 4u);
    const Instrument* csv = market.findInstrument("600100");
    const Instrument* json = market.findInstrument("600101");
    ASSERT_TRUE(csv && json);
    EXPECT_EQ(market.bars(*csv, BarPeriod::Day, 0, 100'000).size(), 240u);
    EXPECT_EQ(market.bars(*json, BarPeriod::Day, 0, 100'000).size(), 241u);

    const Instrument* minutes = market.findInstrument("000100");
    ASSERT_TRUE(minutes);
    EXPECT_EQ(minutes->market, "SZ");                         // derived from the code
    EXPECT_EQ(formatDay(minutes->listedDate), "2026-01-05");  // first daily bar
    std::map<DayNumber, int> perDay;
    // Minute bars are counted per day to check that both days of the minute file were read whole.
    for (const Bar& bar : market.bars(*minutes, BarPeriod::Minute1, 0, 100'000)) ++perDay[bar.day];
    EXPECT_EQ(perDay[dayFromCivil({2026, 1, 5})], 235);
    EXPECT_EQ(perDay[dayFromCivil({2026, 1, 6})], 234);

    // The delisted instrument is still listed, but it serves no daily bars.
    EXPECT_TRUE(market.findInstrument("830100")->delisted);
    EXPECT_TRUE(market.bars(*market.findInstrument("830100"), BarPeriod::Day, 0, 100'000).empty());
}

TEST(FixtureMarket, ReadsACsvListAndSortsBars) {
    TempFolder folder;
    folder.write("instruments.csv",
                 "\xEF\xBB\xBF"
                 "code,name,market,industry,listedDate,status\n"
                 "600009,样本,SH,银行,2020-01-02,listed\n");
    // The bars are written later day first, so bars[0] being the earlier day shows they were
    // sorted; with no amount given, hasAmount stays false.
    folder.write("day/600009.json",
                 R"([{"date":"2020-01-03","open":1,"high":1,"low":1,"close":1,"volume":5},
                                        {"date":"2020-01-02","open":2,"high":2,"low":2,"close":2,"volume":5}])");
    const FixtureMarket market(folder.path());
    const auto bars = market.bars(*market.findInstrument("600009"), BarPeriod::Day, 0, 100'000);
    ASSERT_EQ(bars.size(), 2u);
    EXPECT_EQ(formatDay(bars[0].day), "2020-01-02");
    EXPECT_FALSE(bars[0].hasAmount);
}

TEST(FixtureMarket, AnInstrumentWithABlankNameIsNamedByItsCode) {
    TempFolder folder;
    // Empty, blank and absent names all fall back to the code with a prefix, while a real name is
    // kept as given.
    folder.write("instruments.json",
                 R"([{"code":"600009","name":""},{"code":"600010","name":" \u3000"},)"
                 R"({"code":"600011"},{"code":"600012","name":"华信科技"}])");
    const FixtureMarket market(folder.path());
    EXPECT_EQ(market.findInstrument("600009")->name, "股票600009");
    EXPECT_EQ(market.findInstrument("600010")->name, "股票600010");
    EXPECT_EQ(market.findInstrument("600011")->name, "股票600011");
    EXPECT_EQ(market.findInstrument("600012")->name, "华信科技");
}

// A listing day given as null or as an empty text is none given, as an empty CSV cell is: the
// first daily bar stands in for it, rather than 1970-01-01.
TEST(FixtureMarket, AnEmptyListingDayIsTakenFromTheFirstDailyBar) {
    TempFolder folder;
    folder.write("instruments.json",
                 R"([{"code":"600009","listedDate":null},{"code":"600010","listedDate":""},)"
                 R"({"code":"600011"},{"code":"600012","listedDate":"1970-01-01"}])");
    const std::string bars =
        R"([{"date":"2020-01-02","open":1,"high":1,"low":1,"close":1,"volume":5}])";
    // Each instrument gets one daily bar to stand in for its listing day; the explicit 1970-01-01
    // shows that a date given as such is kept, not replaced.
    for (const char* code : {"600009", "600010", "600011", "600012"})
        folder.write(std::string("day/") + code + ".json", bars);
    const FixtureMarket market(folder.path());
    EXPECT_EQ(formatDay(market.findInstrument("600009")->listedDate), "2020-01-02");
    EXPECT_EQ(formatDay(market.findInstrument("600010")->listedDate), "2020-01-02");
    EXPECT_EQ(formatDay(market.findInstrument("600011")->listedDate), "2020-01-02");
    EXPECT_EQ(formatDay(market.findInstrument("600012")->listedDate), "1970-01-01");
}

// One broken fixture: the instrument list text, an optional day file for 600009 that is skipped
// when empty, and the text the error message must contain.
struct BrokenFixture {
    const char* label;
    const char* instruments;
    const char* bars;  // day/600009.json, when set
    const char* mentions;
};

// Lets gtest print a failing case by its label rather than by its fields.
void PrintTo(const BrokenFixture& c, std::ostream* os) { *os << c.label; }

class FixtureErrors : public ::testing::TestWithParam<BrokenFixture> {};

TEST_P(FixtureErrors, StopWithAMessageNamingTheFault) {
    TempFolder folder;
    folder.write("instruments.json", GetParam().instruments);
    if (*GetParam().bars) folder.write("day/600009.json", GetParam().bars);
    try {
        FixtureMarket market(folder.path());
        // Reached only if the constructor did not throw; FAIL ends the test here.
        FAIL() << "accepted a broken fixture";
    } catch (const std::runtime_error& error) {
        EXPECT_NE(std::string(error.what()).find(GetParam().mentions), std::string::npos)
            << error.what();
    }
}

// bad_code has five digits; bad_date names a day February never has; missing_price gives only an
// open, so the message must name high.
INSTANTIATE_TEST_SUITE_P(
    Cases, FixtureErrors,
    ::testing::Values(
        BrokenFixture{"bad_code", R"([{"code":"60009"}])", "", "six digits"},
        BrokenFixture{"bad_status", R"([{"code":"600009","status":"gone"}])", "", "status"},
        BrokenFixture{"not_json", "[", "", "not valid JSON"},
        BrokenFixture{"bad_date", R"([{"code":"600009"}])",
                      R"([{"date":"2020-02-30","open":1,"high":1,"low":1,"close":1,"volume":1}])",
                      "2020-02-30"},
        BrokenFixture{"missing_price", R"([{"code":"600009"}])",
                      R"([{"date":"2020-02-03","open":1}])", "high"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(FixtureMarket, ListsNestedTooDeeplyStopWithAMessageNamingTheFile) {
    // 300000 nested brackets under a key, once in the list and once in a day file; loading must
    // throw an error whose message names the file holding them.
    const std::size_t depth = 300000;
    const std::string nested = std::string(depth, '[') + std::string(depth, ']');
    const std::string listed = R"([{"code":"600009"}])";
    struct Case {
        std::string instruments;
        std::string bars;
        const char* file;
    };
    for (const Case& c : {Case{R"({"items":)" + nested + "}", "", "instruments.json"},
                          Case{listed, R"({"bars":)" + nested + "}", "600009.json"}}) {
        TempFolder folder;
        folder.write("instruments.json", c.instruments);
        if (!c.bars.empty()) folder.write("day/600009.json", c.bars);
        try {
            FixtureMarket market(folder.path());
            // ADD_FAILURE rather than FAIL, so the loop goes on to the other case.
            ADD_FAILURE() << "accepted a list nested " << depth << " levels deep in " << c.file;
        } catch (const std::runtime_error& error) {
            EXPECT_NE(std::string(error.what()).find(c.file), std::string::npos) << error.what();
        }
    }
}

TEST(FixtureMarket, CsvNumbersThatAreNoNumberStopWithAMessageNamingTheFile) {
    // Each row puts NaN, an infinity, or a value that overflows to infinity (1e999) in a different
    // column; the message must point at row 2, the header being row 1.
    for (const char* row :
         {"2020-01-02,nan,1,1,1,5", "2020-01-02,1,inf,1,1,5", "2020-01-02,1,1,-infinity,1,5",
          "2020-01-02,1,1,1,1,NAN", "2020-01-02,1,1,1,1,1e999"}) {
        TempFolder folder;
        folder.write("instruments.json", R"([{"code":"600009"}])");
        folder.write("day/600009.csv",
                     std::string("date,open,high,low,close,volume\n") + row + "\n");
        try {
            FixtureMarket market(folder.path());
            ADD_FAILURE() << "accepted " << row;
        } catch (const std::runtime_error& error) {
            EXPECT_NE(std::string(error.what()).find("600009.csv: row 2"), std::string::npos)
                << error.what();
        }
    }
}

TEST(FixtureMarket, FilesTheServiceCannotReadOrServeStopWithAMessageNamingThem) {
    struct Case {
        const char* file;
        std::string text;
        const char* mentions;
    };
    const std::string listed = R"([{"code":"600009"}])";
    // "华信" in GBK, as a spreadsheet on a Chinese system may save it.
    for (const Case& c :
         {Case{"instruments.csv", "code,name\n600009,\xBB\xAA\xD0\xC5\n", "instruments.csv"},
          Case{"instruments.json", R"([{"code":"600009","name":"a","x":1e999}])",
               "instruments.json"},
          Case{"day/600009.json",
               R"([{"date":"2020-01-02","open":1e999,"high":1,"low":1,"close":1,"volume":5}])",
               "600009.json"}}) {
        TempFolder folder;
        // Day-file cases get a list naming 600009 beside them; the list cases are the list alone.
        if (std::string_view(c.file).starts_with("day/")) folder.write("instruments.json", listed);
        folder.write(c.file, c.text);
        try {
            FixtureMarket market(folder.path());
            // The list is written out as JSON when the service starts.
            (void)nlohmann::json(market.instruments().front().name).dump();
            ADD_FAILURE() << "accepted " << c.file;
        } catch (const std::exception& error) {
            EXPECT_NE(std::string(error.what()).find(c.mentions), std::string::npos)
                << error.what();
        }
    }
}

TEST(FixtureMarket, MissingFolderIsRefused) {
    // The constructor itself throws when the folder does not exist.
    EXPECT_THROW(FixtureMarket(kFixtures / "no-such-folder"), std::runtime_error);
}

}  // namespace
}  // namespace kobrel::service
