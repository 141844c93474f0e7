/* The web build's SDL2 without the software renderer's lines and points.
 *
 * The game draws with geometry, filled rectangles and textures only, so
 * SDL_RenderDrawLine(s) and SDL_RenderDrawPoint(s) never reach the software
 * renderer (the fallback without WebGL, and the headless protocol's
 * screenshots). Its line and point blenders (SDL_blendline.c,
 * SDL_blendpoint.c, SDL_drawline.c, SDL_drawpoint.c: some 57 KB of the
 * module, 8 KB of its gzip) are left out of the build by scripts/web; these
 * stand in for them and say so if anything ever asks for a line or a point.
 */
#include "SDL.h"

int SDL_DrawPoint(SDL_Surface *dst, int x, int y, Uint32 color)
{
    (void)dst; (void)x; (void)y; (void)color;
    return SDL_Unsupported();
}

int SDL_DrawPoints(SDL_Surface *dst, const SDL_Point *points, int count, Uint32 color)
{
    (void)dst; (void)points; (void)count; (void)color;
    return SDL_Unsupported();
}

int SDL_DrawLine(SDL_Surface *dst, int x1, int y1, int x2, int y2, Uint32 color)
{
    (void)dst; (void)x1; (void)y1; (void)x2; (void)y2; (void)color;
    return SDL_Unsupported();
}

int SDL_DrawLines(SDL_Surface *dst, const SDL_Point *points, int count, Uint32 color)
{
    (void)dst; (void)points; (void)count; (void)color;
    return SDL_Unsupported();
}

int SDL_BlendPoint(SDL_Surface *dst, int x, int y, SDL_BlendMode blendMode, Uint8 r, Uint8 g, Uint8 b, Uint8 a)
{
    (void)dst; (void)x; (void)y; (void)blendMode; (void)r; (void)g; (void)b; (void)a;
    return SDL_Unsupported();
}

int SDL_BlendPoints(SDL_Surface *dst, const SDL_Point *points, int count, SDL_BlendMode blendMode, Uint8 r, Uint8 g,
                    Uint8 b, Uint8 a)
{
    (void)dst; (void)points; (void)count; (void)blendMode; (void)r; (void)g; (void)b; (void)a;
    return SDL_Unsupported();
}

int SDL_BlendLine(SDL_Surface *dst, int x1, int y1, int x2, int y2, SDL_BlendMode blendMode, Uint8 r, Uint8 g,
                  Uint8 b, Uint8 a)
{
    (void)dst; (void)x1; (void)y1; (void)x2; (void)y2; (void)blendMode; (void)r; (void)g; (void)b; (void)a;
    return SDL_Unsupported();
}

int SDL_BlendLines(SDL_Surface *dst, const SDL_Point *points, int count, SDL_BlendMode blendMode, Uint8 r, Uint8 g,
                   Uint8 b, Uint8 a)
{
    (void)dst; (void)points; (void)count; (void)blendMode; (void)r; (void)g; (void)b; (void)a;
    return SDL_Unsupported();
}
