#pragma once

#include "dipui/model.h"

namespace dipui {

// The switch table of the Raidline board: two banks carrying switches 1 to 5
// of one numbering, and the three settings the game reads from them.
const SwitchTable& GameSwitchTable();

}  // namespace dipui
