/* The web build's WebGL functions by name: only those SDL asks for.
 *
 * SDL finds its OpenGL ES 2 functions by name (SDL_GL_GetProcAddress, which
 * ends in EGL's eglGetProcAddress). Emscripten's own eglGetProcAddress answers
 * for every WebGL function it knows, so every one of them is linked into the
 * module and the page's script whether drawn with or not. SDL's emscripten
 * video asks this one instead (cmake/sdl2-web.patch), which knows
 * the functions of SDL's GLES2 renderer (its own list, SDL_gles2funcs.h) and
 * the few SDL's video code asks for by name; for any other name it answers
 * NULL, as emscripten's does for the EGL extensions SDL asks about and for
 * glGetStringi, which WebGL 1 lacks. Written here because no library offers
 * a lookup limited to what a program uses.
 */
#include "SDL_opengles2.h"
#include "SDL_stdinc.h"

static const struct {
    const char *name;
    void *function;
} procs[] = {
#define SDL_PROC(ret, func, params) {#func, (void *)func},
#include "../src/render/opengles2/SDL_gles2funcs.h"
#undef SDL_PROC
    /* SDL_video.c and SDL_egl.c, by name */
    {"glBindFramebuffer", (void *)glBindFramebuffer},
    {"glGetError", (void *)glGetError},
    {"glGetFramebufferAttachmentParameteriv", (void *)glGetFramebufferAttachmentParameteriv},
    {"glGetIntegerv", (void *)glGetIntegerv},
    {"glGetString", (void *)glGetString},
};

void *Emscripten_WebGLProcAddress(const char *name)
{
    size_t i;
    for (i = 0; i < SDL_arraysize(procs); ++i) {
        if (SDL_strcmp(procs[i].name, name) == 0) {
            return procs[i].function;
        }
    }
    return NULL;
}
