/*
 * Builds a seeded list of 188 made-up securities across five boards. For each board plan in turn,
 * every member draws a listing date, then a unique name, then a unique six-digit code, all from
 * one random stream. Afterwards, fixed member indexes get risk-warning marks, five members become
 * delisted ones, and the list is sorted by code. Because every draw comes from the same stream in
 * a fixed order, reordering plans, draws or retries changes the whole universe for a seed. The
 * mark indexes refer to insertion order: Shanghai main 0–57, Star 58–83, Shenzhen main 84–139,
 * ChiNext 140–171, Beijing 172–187.
 */
#include "market/synthetic-universe.hpp"

#include <algorithm>
#include <array>
#include <set>
#include <string>
#include <string_view>

#include "market/seeded-random.hpp"
#include "market/trading-calendar.hpp"

namespace kobrel::service {

namespace {

// Each prefix is two characters, and a name is a prefix plus a two-character sector suffix, so
// there are at most 32 × 30 = 960 distinct names for 188 members.
constexpr std::array<std::string_view, 32> kNamePrefixes = {
    "华信", "恒达", "天瑞", "金川", "海润", "长风", "东岳", "中科", "新元", "北辰", "南洋",
    "西域", "鼎盛", "宏图", "安泰", "广和", "银河", "星宇", "明阳", "永泰", "宝丰", "汇通",
    "国盛", "瑞丰", "春晖", "凯利", "博远", "同创", "锦程", "德信", "嘉禾", "远航"};

// A name suffix and the industry reported for it; several suffixes share one industry.
struct Sector {
    std::string_view suffix;
    std::string_view industry;
};

constexpr std::array<Sector, 30> kSectors = {{
    {"科技", "电子"},     {"电子", "电子"},     {"医药", "医药生物"}, {"生物", "医药生物"},
    {"能源", "电力设备"}, {"电力", "公用事业"}, {"材料", "基础化工"}, {"化工", "基础化工"},
    {"银行", "银行"},     {"证券", "非银金融"}, {"置业", "房地产"},   {"建设", "建筑装饰"},
    {"食品", "食品饮料"}, {"酒业", "食品饮料"}, {"汽车", "汽车"},     {"机械", "机械设备"},
    {"软件", "计算机"},   {"通信", "通信"},     {"传媒", "传媒"},     {"物流", "交通运输"},
    {"矿业", "有色金属"}, {"钢铁", "钢铁"},     {"农业", "农林牧渔"}, {"纺织", "纺织服饰"},
    {"环保", "环保"},     {"智能", "计算机"},   {"新材", "基础化工"}, {"光电", "电子"},
    {"微电", "电子"},     {"股份", "综合"},
}};

// An inclusive span of code numbers, printed later as six digits.
struct CodeRange {
    int first;
    int last;
};

// Everything needed to generate one board: its member count, where its codes come from and the
// window of listing dates. A zero shareBefore2000 means dates are drawn from the whole window.
struct BoardPlan {
    Board board;
    std::string_view market;
    int count;
    std::vector<CodeRange> ranges;
    CivilDate earliest;
    CivilDate latest;
    double shareBefore2000;  // of members listed in the 1990s, where the board existed then
};

// Moves a day forward to the first weekday on or after it, since isTradingDay counts only
// weekdays: a Saturday becomes the following Monday and a weekday is kept.
DayNumber nextTradingDay(DayNumber day) {
    while (!isTradingDay(day)) ++day;
    return day;
}

// Zero-pads to six characters, e.g. 1 gives "000001" and 300001 stays as it is, so string order of
// codes equals numeric order for the final sort. Values must have at most six digits; every range
// in the plans does.
std::string sixDigits(int value) {
    std::string text = std::to_string(value);
    return std::string(6 - text.size(), '0') + text;
}

}  // namespace

std::vector<UniverseMember> syntheticUniverse(std::uint64_t seed) {
    // The counts add up to 188; the first range of each board is the one early listings draw their
    // codes from.
    const std::vector<BoardPlan> plans = {
        {Board::ShanghaiMain,
         "SH",
         58,
         {{600000, 601999}, {603000, 603999}, {605000, 605399}},
         {1990, 12, 19},
         {2023, 6, 30},
         0.55},
        {Board::Star, "SH", 26, {{688001, 688799}}, {2019, 7, 22}, {2024, 6, 28}, 0},
        {Board::ShenzhenMain,
         "SZ",
         56,
         {{1, 999}, {1200, 1399}, {2001, 2999}},
         {1991, 4, 3},
         {2023, 6, 30},
         0.5},
        {Board::ChiNext, "SZ", 32, {{300001, 301599}}, {2009, 10, 30}, {2024, 6, 28}, 0},
        {Board::Beijing,
         "BJ",
         16,
         {{430001, 430999}, {830001, 839999}, {870001, 873999}},
         {2021, 11, 15},
         {2024, 6, 28},
         0},
    };

    // All draws below come from this one stream, so the same seed repeats the same sequence of
    // dates, names and codes.
    SeededRandom random(streamSeed(seed, "universe"));
    // Together with usedCodes, this records what has been handed out; freshName and freshCode
    // retry until an insert succeeds, which keeps names and codes unique across all boards.
    std::set<std::string> usedNames;
    std::set<std::string> usedCodes;
    std::vector<UniverseMember> members;

    // Returns a unique name and its industry. A name already taken just costs another pair of
    // prefix and sector draws.
    auto freshName = [&](Board board) {
        for (;;) {
            const auto& prefix = kNamePrefixes[static_cast<std::size_t>(
                random.between(0, kNamePrefixes.size() - 1))];
            // Later boards lean to newer industries, as on the real exchanges.
            std::size_t sectorIndex =
                static_cast<std::size_t>(random.between(0, kSectors.size() - 1));
            // On Star and ChiNext, the six sectors at indexes 8–13 are folded onto the first
            // entry, so those boards never get those suffixes and get the first one more often.
            if ((board == Board::Star || board == Board::ChiNext) && sectorIndex >= 8 &&
                sectorIndex <= 13) {
                sectorIndex = 0;
            }
            const Sector& sector = kSectors[sectorIndex];
            std::string name = std::string(prefix) + std::string(sector.suffix);
            if (usedNames.insert(name).second) {
                return std::pair<std::string, std::string>{name, std::string(sector.industry)};
            }
        }
    };

    // Returns a unique six-digit code. Early codes are the first number of the first range plus an
    // offset capped at 900, e.g. starting at 600000 for Shanghai main. Other codes come from a
    // randomly chosen range, anywhere within it.
    auto freshCode = [&](const BoardPlan& plan, bool early) {
        for (;;) {
            // Early listings take the low numbers of the first range, as the exchanges handed
            // codes out in order.
            const CodeRange& range = early ? plan.ranges.front()
                                           : plan.ranges[static_cast<std::size_t>(
                                                 random.between(0, plan.ranges.size() - 1))];
            const int span = range.last - range.first;
            const int value =
                early ? range.first + static_cast<int>(random.between(0, std::min(span, 900)))
                      : static_cast<int>(random.between(range.first, range.last));
            std::string code = sixDigits(value);
            if (usedCodes.insert(code).second) return code;
        }
    };

    for (const BoardPlan& plan : plans) {
        const DayNumber earliest = dayFromCivil(plan.earliest);
        const DayNumber latest = dayFromCivil(plan.latest);
        const DayNumber endOf1999 = dayFromCivil({1999, 12, 31});
        for (int i = 0; i < plan.count; ++i) {
            // The short-circuit means boards with a zero share make no chance() draw; changing
            // this test would shift every later draw for a given seed.
            const bool early = plan.shareBefore2000 > 0 && random.chance(plan.shareBefore2000);
            // Boards with an early share draw later dates from the day after 1999 ends, so the
            // early and later windows never overlap.
            const DayNumber laterFrom = plan.shareBefore2000 > 0 ? endOf1999 + 1 : earliest;
            DayNumber listed = early ? static_cast<DayNumber>(random.between(earliest, endOf1999))
                                     : static_cast<DayNumber>(random.between(laterFrom, latest));
            // The first two Shanghai names trade from the market's first day, so that a complete
            // history from 1990-12-19 exists.
            if (plan.board == Board::ShanghaiMain && i < 2) listed = kMarketOpeningDay;
            auto [name, industry] = freshName(plan.board);
            UniverseMember member;
            member.board = plan.board;
            // The two opening-day members also take early codes, so they get low numbers in the
            // first Shanghai range even when their early flag was false.
            member.instrument.code =
                freshCode(plan, early || (plan.board == Board::ShanghaiMain && i < 2));
            member.instrument.name = std::move(name);
            member.instrument.industry = std::move(industry);
            member.instrument.market = std::string(plan.market);
            // A drawn weekend date is pushed to the next weekday; kMarketOpeningDay goes through
            // the same shift.
            member.instrument.listedDate = nextTradingDay(listed);
            members.push_back(std::move(member));
        }
    }

    // Special names, spread over the boards in a fixed pattern. Members with the smallest indexes
    // are left alone (they carry the long histories).
    auto pick = [&](std::size_t index) -> Instrument& {
        // Indexes are taken modulo the member count; with 188 members, every index below is used
        // as written.
        return members[index % members.size()].instrument;
    };
    // Even positions get ST and odd ones *ST: 5 and 90 become ST, 63 and 121 become *ST.
    const std::array<std::size_t, 4> stIndexes = {5, 63, 90, 121};
    for (std::size_t k = 0; k < stIndexes.size(); ++k) {
        Instrument& instrument = pick(stIndexes[k]);
        instrument.name = (k % 2 == 0 ? "ST" : "*ST") + instrument.name;
    }
    // Indexes 140 (the first ChiNext member), 33 and 47 get the other marks; all seven marked
    // indexes go into marked below, so no delisting picks them.
    pick(140).name = "*ST" + pick(140).name;
    pick(33).name = "S*ST" + pick(33).name;
    pick(47).name = pick(47).name + "（风险警示）";

    // Delisted names: bars end on their last trading day.
    struct Delisting {
        // The planned position; the member actually delisted may be a later one.
        std::size_t index;
        CivilDate lastDay;
        std::string_view mark;  // "prefix", "suffix" or none
    };
    const std::array<Delisting, 5> delistings = {{
        {19, {2020, 6, 30}, "prefix"},
        {75, {2022, 5, 27}, "prefix"},
        {101, {2023, 7, 14}, "suffix"},
        {27, {2019, 4, 30}, ""},
        {150, {2025, 3, 31}, ""},
    }};
    // Starts with every risk-marked index, and each chosen delisting is added too, so no member is
    // marked and delisted, or delisted twice.
    std::set<std::size_t> marked(stIndexes.begin(), stIndexes.end());
    marked.insert({140, 33, 47});
    for (const Delisting& delisting : delistings) {
        // The last day is moved back to a weekday, e.g. a Sunday becomes the Friday before.
        DayNumber last = dayFromCivil(delisting.lastDay);
        while (!isTradingDay(last)) --last;
        // The first unmarked member from the planned position that traded for years before.
        std::size_t index = delisting.index % members.size();
        // Walks forward, wrapping around, past marked members and members listed less than 1500
        // days before the last day, so each delisted member has years of bars.
        while (marked.contains(index) || members[index].instrument.listedDate > last - 1500) {
            index = (index + 1) % members.size();
        }
        marked.insert(index);
        Instrument& instrument = members[index].instrument;
        instrument.delisted = true;
        instrument.delistedDate = last;
        // Names here are still an unmarked prefix plus suffix, twelve bytes in UTF-8, so substr(0,
        // 6) keeps the two-character prefix before the mark is added.
        if (delisting.mark == "prefix") instrument.name = "退市" + instrument.name.substr(0, 6);
        if (delisting.mark == "suffix") instrument.name = instrument.name.substr(0, 6) + "退";
    }

    // Zero-padded codes put the Shenzhen main codes ("000…", "001…", "002…") first, so the result
    // is ordered by code and not by board.
    std::sort(members.begin(), members.end(), [](const UniverseMember& a, const UniverseMember& b) {
        return a.instrument.code < b.instrument.code;
    });
    return members;
}

}  // namespace kobrel::service
