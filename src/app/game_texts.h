// Every text table of the game: one for each scene, and one each for the
// controls panel over the title and the save notice over any scene. A
// language the game speaks is a column of each of them.
#pragma once

#include <vector>

#include "platform/texts.h"

namespace topple {

std::vector<TextTable*> GameTextTables();

}  // namespace topple
