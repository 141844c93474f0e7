/*
 * Turns the first of SDL's preferred locales into text, empty before SDL 2.0.14.
 */
#include "platform/app/locale.h"

#include <SDL.h>

namespace topple {

std::string PlatformPreferredLocale() {
#if SDL_VERSION_ATLEAST(2, 0, 14)
    SDL_Locale* locales = SDL_GetPreferredLocales();
    if (!locales) return {};
    std::string out;
    if (locales[0].language) {
        out = locales[0].language;
        if (locales[0].country) out += std::string("_") + locales[0].country;
    }
    // The strings are copied by now; this frees the list.
    SDL_free(locales);
    return out;
#else
    return {};
#endif
}

}  // namespace topple
