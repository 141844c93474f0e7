# The web build's link to the browser: SDL2 compiled for emscripten by
# scripts/web (emcc's own -sUSE_SDL=2 downloads SDL at build time, which Debian's
# frozen emscripten cache cannot do), the header-only libraries from the host,
# and the flags that turn an executable into a page.
#
# Include it once, before any target, when EMSCRIPTEN is set. It defines
#   topple_sdl2_web            imported target: SDL2 headers, library, link flags
#   topple_web_target(<tgt> [SHELL <html>] [ASSETS <dir>])
#                              makes <tgt> link to <tgt>.html/.js/.wasm/.data
# and configures the target `topple` by itself at the end of the including
# directory, unless topple_web_target(topple) was called explicitly before.

include_guard(GLOBAL)

get_filename_component(TOPPLE_WEB_ROOT "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)
set(TOPPLE_WEB_SDL2_DIR "${TOPPLE_WEB_ROOT}/build-web/sdl2" CACHE PATH
    "SDL2 built for emscripten by scripts/web (lib/libSDL2.a, include/SDL2/)")

if(NOT EXISTS "${TOPPLE_WEB_SDL2_DIR}/lib/libSDL2.a" OR
   NOT EXISTS "${TOPPLE_WEB_SDL2_DIR}/include/SDL2/SDL.h")
  message(FATAL_ERROR "SDL2 for emscripten not found in ${TOPPLE_WEB_SDL2_DIR}: "
                      "build the web version with scripts/web build")
endif()

# Exceptions: a program may throw and catch (the toolchain proof does);
# emscripten turns exceptions into aborts unless each object file and the link
# say otherwise. A project that never relies on them sets
# TOPPLE_WEB_NO_EXCEPTIONS before including this file: its code then has no
# unwinding paths to download.
if(TOPPLE_WEB_NO_EXCEPTIONS)
  add_compile_options(-fno-exceptions)
else()
  add_compile_options(-fexceptions)
  add_link_options(-fexceptions)
endif()
# The page's download is what a phone waits for: the game and SDL (scripts/web)
# are compiled for size and optimised once more across both at the link.
set(CMAKE_C_FLAGS_RELEASE "-Oz -DNDEBUG")
set(CMAKE_CXX_FLAGS_RELEASE "-Oz -DNDEBUG")
add_compile_options(-flto)
add_link_options(-flto)
# libc++ 13 has only <experimental/coroutine> (see platform/compat/coroutine.h),
# which clang 14 flags at every coroutine; nothing to act on until emscripten
# moves to a newer libc++.
add_compile_options(-Wno-deprecated-experimental-coroutine)

# SDL's audio back end calls these JavaScript helpers from EM_ASM; emcc adds them
# only for its own SDL port, so the link asks for them. They go through a file
# because CMake's link script mangles a '$' on the command line. (A second
# -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE on a target would replace this list.)
set(_topple_js_funcs "${CMAKE_BINARY_DIR}/sdl2-js-library-functions.txt")
file(WRITE "${_topple_js_funcs}" "$autoResumeAudioContext\n$dynCall\n")

add_library(topple_sdl2_web STATIC IMPORTED GLOBAL)
# Both <SDL.h> and <SDL2/SDL.h> work. Explicit include paths also keep emcc's
# bundled SDL 1.3 headers (in its sysroot) from being picked up.
set_target_properties(topple_sdl2_web PROPERTIES
  IMPORTED_LOCATION "${TOPPLE_WEB_SDL2_DIR}/lib/libSDL2.a"
  INTERFACE_INCLUDE_DIRECTORIES "${TOPPLE_WEB_SDL2_DIR}/include/SDL2;${TOPPLE_WEB_SDL2_DIR}/include"
  INTERFACE_LINK_OPTIONS "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${_topple_js_funcs};-lGL")

# Header-only libraries from Debian. The emscripten toolchain searches only its
# own sysroot, and Debian's packages point at /usr/include, which must never be on
# an emcc include path (the host's C library headers would shadow emscripten's).
# So each library gets a folder of its own holding just its headers.
set(_topple_host "${CMAKE_BINARY_DIR}/host-headers")
if(NOT nlohmann_json_DIR AND EXISTS /usr/include/nlohmann/json.hpp
   AND EXISTS /usr/share/cmake/nlohmann_json/nlohmann_jsonConfig.cmake)
  file(MAKE_DIRECTORY "${_topple_host}/include")
  file(CREATE_LINK /usr/include/nlohmann "${_topple_host}/include/nlohmann" SYMBOLIC)
  # Debian's package files locate the headers relative to themselves, so copies
  # of them three levels below the folder find the folder's include/.
  file(COPY /usr/share/cmake/nlohmann_json/ DESTINATION "${_topple_host}/share/cmake/nlohmann_json")
  set(nlohmann_json_DIR "${_topple_host}/share/cmake/nlohmann_json" CACHE PATH
      "nlohmann_json for the web build (headers only)")
endif()
if(NOT STB_INCLUDE_DIR AND EXISTS /usr/include/stb/stb_truetype.h)
  # /usr/include/stb holds only stb's headers, so it is safe as it is.
  set(STB_INCLUDE_DIR /usr/include/stb CACHE PATH "stb headers for the web build")
endif()

function(topple_web_target target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "SHELL;ASSETS" "")
  get_target_property(done ${target} TOPPLE_WEB_CONFIGURED)
  if(done)
    return()
  endif()
  if(NOT arg_SHELL)
    set(arg_SHELL "${TOPPLE_WEB_ROOT}/src/frontends/web/shell.html")
  endif()
  if(NOT DEFINED arg_ASSETS)
    set(arg_ASSETS "${TOPPLE_WEB_ROOT}/assets")
  endif()

  set_target_properties(${target} PROPERTIES SUFFIX ".html" TOPPLE_WEB_CONFIGURED ON)
  target_link_options(${target} PRIVATE
    -Oz
    -sENVIRONMENT=web
    # A small allocator: the game allocates little after a scene is built.
    -sMALLOC=emmalloc
    -sALLOW_MEMORY_GROWTH=1
    # emcc 3.1.6 calls htmlmin with a malformed argument list at -O1 and up.
    -sMINIFY_HTML=0
    # For tests and the page to call exported C functions; for the page to
    # hold main() until the site's settings have come; FS: a page may put a
    # recording in place before the game starts (--replay) and read one back
    # (--record, record).
    -sEXPORTED_RUNTIME_METHODS=[ccall,cwrap,addRunDependency,removeRunDependency,FS]
    # <target>.js.symbols names the module's functions (scripts/web-size);
    # it stays in the build folder, the site does not ship it.
    --emit-symbol-map
    # Size of the page's first download. Nothing uses setjmp/longjmp or eval;
    # the loader reads only the Module fields the page sets (the page
    # compiles the module itself: instantiateWasm); the module keeps
    # no names or producers sections.
    -sSUPPORT_LONGJMP=0
    -sDYNAMIC_EXECUTION=0
    -sINCOMING_MODULE_JS_API=[canvas,arguments,preRun,locateFile,print,printErr,setStatus,onAbort,instantiateWasm]
    --strip-all
    -sBINARYEN_EXTRA_PASSES=--converge
    # SDL's GLES2 renderer uses WebGL 1 as it is, no extension: the loader
    # need not enable every extension the browser has when the context is
    # made (some 25 ms of the start-up in headless Chromium), nor carry the
    # code that does.
    -sGL_SUPPORT_AUTOMATIC_ENABLE_EXTENSIONS=0
    -sGL_SUPPORT_SIMPLE_ENABLE_EXTENSIONS=0
    "SHELL:--shell-file \"${arg_SHELL}\"")
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS "${arg_SHELL}")

  # Preloaded files end up in <target>.data and appear under /assets in the
  # module's file system before main() runs.
  if(arg_ASSETS)
    file(GLOB_RECURSE asset_files CONFIGURE_DEPENDS "${arg_ASSETS}/*")
    if(asset_files)
      target_link_options(${target} PRIVATE "SHELL:--preload-file \"${arg_ASSETS}@/assets\"")
      # The game never reads the fonts' licences, and reads the Japanese
      # faces of its fonts only when a text needs them: scripts/web puts
      # them on the site beside the page instead of in the first download.
      target_link_options(${target} PRIVATE "SHELL:--exclude-file \"*/LICENSE*\"")
      target_link_options(${target} PRIVATE "SHELL:--exclude-file \"*-ja.otf\"")
      set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${asset_files})
    endif()
  endif()
endfunction()

function(_topple_web_configure_game)
  if(TARGET topple)
    topple_web_target(topple)
  endif()
endfunction()
cmake_language(DEFER DIRECTORY "${CMAKE_CURRENT_SOURCE_DIR}" CALL _topple_web_configure_game)
