/*
 * Holds the one ArtLibrary, built on the first Get() call.
 */
#include "platform/render/shapes.h"

namespace topple {

ArtLibrary& ArtLibrary::Get() {
    static ArtLibrary library;
    return library;
}

}  // namespace topple
