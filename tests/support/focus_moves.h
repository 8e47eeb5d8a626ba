#pragma once

// The focus of the DIP screen and the options screen walks one list of
// items that wraps at both ends, and a first step from no focus lands on the
// first item. One table of such steps, for a list of any length, serves
// both screens' tests.

#include <string>
#include <vector>

namespace testsupport {

struct FocusMove {
  std::string Name;
  int From;   // the focus the screen opens with; -1: none
  int Steps;  // what Move is given
  int Want;   // the focus afterwards
};

// The steps for a list of `items` items (at least seven).
inline std::vector<FocusMove> FocusMoves(int items) {
  const int last = items - 1;
  return {
      {"from none forward: the first item", -1, +1, 0},
      {"from none back: the first item too", -1, -1, 0},
      {"from none by many: still the first item", -1, 5, 0},
      {"one forward", 4, +1, 5},
      {"one back", 5, -1, 4},
      {"back from the first: the last", 0, -1, last},
      {"forward from the last: the first", last, +1, 0},
      {"more than twice round forward", 0, 2 * items + 3, 3},
      {"more than twice round back", 3, -(2 * items + 4), last},
  };
}

}  // namespace testsupport
