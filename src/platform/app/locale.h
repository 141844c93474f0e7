// The languages the platform says the player prefers, most preferred first.
#pragma once

#include <string>

namespace topple {

// The platform's most preferred locale as "language" or "language_COUNTRY"
// ("ja_JP"), from SDL's preferred locales; empty when it reports none.
std::string PlatformPreferredLocale();

}  // namespace topple
