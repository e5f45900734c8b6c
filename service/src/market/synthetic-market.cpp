/*
 * Serves a generated market. The constructor keeps the members of the synthetic universe listed by
 * dataEnd, each with a heap-allocated Slot found through indexByCode_. dailySeries generates an
 * instrument's whole daily series at most once per slot under call_once. bars binary-searches that
 * series and either converts each day to a yuan bar or expands it into minute bars. Slots are held
 * by unique_ptr because std::once_flag can be neither copied nor moved.
 */
#include "market/synthetic-market.hpp"

#include <algorithm>

#include "market/minute-generator.hpp"

namespace kobrel::service {

SyntheticMarket::SyntheticMarket(SyntheticMarketSettings settings) : settings_(settings) {
    for (UniverseMember& member : syntheticUniverse(settings_.seed)) {
        Instrument& instrument = member.instrument;
        // The list is as of the data end: nothing listed later, and a delisting still ahead
        // leaves the name listed.
        if (instrument.listedDate > settings_.dataEnd) continue;
        // A delisting dated on or after dataEnd has not happened yet as of the list's date.
        if (instrument.delisted && instrument.delistedDate >= settings_.dataEnd) {
            instrument.delisted = false;
        }
        auto slot = std::make_unique<Slot>();
        slot->board = member.board;
        indexByCode_.emplace(instrument.code, instruments_.size());
        instruments_.push_back(std::move(instrument));
        slots_.push_back(std::move(slot));
    }
}

const Instrument* SyntheticMarket::findInstrument(std::string_view code) const {
    const auto found = indexByCode_.find(std::string(code));
    return found == indexByCode_.end() ? nullptr : &instruments_[found->second];
}

const std::vector<CentsBar>& SyntheticMarket::dailySeries(const Instrument& instrument) const {
    // at() throws for an instrument whose code is not in this market.
    const Slot& slot = *slots_.at(indexByCode_.at(instrument.code));
    // Concurrent first callers wait until one of them has generated the series. Later calls read
    // it without locking.
    std::call_once(slot.generated, [&] {
        slot.series = generateDailySeries(
            DailySeriesRequest{settings_.seed, &instrument, slot.board, settings_.dataEnd});
    });
    return slot.series;
}

std::vector<Bar> SyntheticMarket::bars(const Instrument& instrument, BarPeriod period,
                                       DayNumber first, DayNumber last) const {
    std::vector<Bar> out;
    if (first > last) return out;
    // Minute bars exist only from minuteStart, so a range that ends earlier returns empty.
    if (period == BarPeriod::Minute1) first = std::max(first, settings_.minuteStart);
    if (first > last) return out;

    const std::vector<CentsBar>& series = dailySeries(instrument);
    const auto begin =
        std::lower_bound(series.begin(), series.end(), first,
                         [](const CentsBar& bar, DayNumber day) { return bar.day < day; });
    const auto end =
        std::upper_bound(begin, series.end(), last,
                         [](DayNumber day, const CentsBar& bar) { return day < bar.day; });
    if (period == BarPeriod::Day) {
        out.reserve(static_cast<std::size_t>(end - begin));
        for (auto it = begin; it != end; ++it) out.push_back(toBar(*it));
    } else {
        // Each day expands to 241 minute bars.
        out.reserve(static_cast<std::size_t>(end - begin) * 241);
        for (auto it = begin; it != end; ++it) {
            // Minute bars are regenerated on every request and not cached. They stay the same each
            // time because they depend only on the seed, the code and the day.
            std::vector<Bar> minutes = generateMinuteBars(settings_.seed, instrument.code, *it);
            out.insert(out.end(), minutes.begin(), minutes.end());
        }
    }
    return out;
}

}  // namespace kobrel::service
