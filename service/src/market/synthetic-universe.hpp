#pragma once

#include <cstdint>
#include <vector>

#include "market/market-types.hpp"

namespace kobrel::service {

struct UniverseMember {
    Instrument instrument;
    Board board = Board::ShanghaiMain;
};

// The synthetic market's securities: every board of the three exchanges, a few ST and *ST names,
// names that mark a delisting or a risk warning, and delisted ones. The same seed gives the same
// list. Whether a member is listed or delisted is judged against the data end by the caller.
std::vector<UniverseMember> syntheticUniverse(std::uint64_t seed);

}  // namespace kobrel::service
