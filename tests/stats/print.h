/*
 * Lets GoogleTest print Counts by field name when a comparison fails; tests comparing Counts
 * include it for readable messages.
 */
#pragma once

#include <ostream>

#include "stats/counts.h"

namespace stats {

inline void PrintTo(const Counts& c, std::ostream* os) {
  *os << "{Games " << c.Games << ", Lasers " << c.Lasers << ", Bombs " << c.Bombs << ", Targets " << c.Targets
      << ", ShipsLost " << c.ShipsLost << ", BestScore " << c.BestScore << ", BestTargets " << c.BestTargets << "}";
}

}  // namespace stats
