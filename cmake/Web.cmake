# The browser build's libraries: built by scripts/web from Debian's source packages into
# SKYKNOCK_WEB_PREFIX, and offered under the same target names the desktop build finds, so
# the modules link them the same way.
set(SKYKNOCK_WEB_PREFIX "" CACHE PATH "Prefix with the libraries built for the browser (scripts/web)")
if(NOT EXISTS "${SKYKNOCK_WEB_PREFIX}/.complete")
  message(FATAL_ERROR "SKYKNOCK_WEB_PREFIX='${SKYKNOCK_WEB_PREFIX}' holds no built libraries: build with scripts/web")
endif()
set(web_include "${SKYKNOCK_WEB_PREFIX}/include")
set(web_lib "${SKYKNOCK_WEB_PREFIX}/lib")

function(sk_web_target name)
  cmake_parse_arguments(ARG "" "" "INCLUDES;LIBS;DEFINES" ${ARGN})
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  set_target_properties(${name} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${ARG_INCLUDES}"
                                           INTERFACE_LINK_LIBRARIES "${ARG_LIBS}"
                                           INTERFACE_COMPILE_DEFINITIONS "${ARG_DEFINES}")
endfunction()

sk_web_target(nlohmann_json::nlohmann_json INCLUDES ${web_include})
sk_web_target(glm::glm INCLUDES ${web_include})
sk_web_target(CLI11::CLI11 INCLUDES ${web_include})
# spdlog and fmt as headers only: there is no compiled spdlog for the browser.
sk_web_target(spdlog::spdlog INCLUDES ${web_include} DEFINES SPDLOG_HEADER_ONLY SPDLOG_FMT_EXTERNAL FMT_HEADER_ONLY)
sk_web_target(SQLite::SQLite3 INCLUDES ${web_include} LIBS ${web_lib}/libsqlite3.a)
sk_web_target(PkgConfig::BULLET INCLUDES ${web_include}/bullet
  LIBS ${web_lib}/libBulletDynamics.a ${web_lib}/libBulletCollision.a ${web_lib}/libLinearMath.a)
sk_web_target(PkgConfig::SDL2 INCLUDES ${web_include} ${web_include}/SDL2 LIBS ${web_lib}/libSDL2.a)
sk_web_target(PkgConfig::SDL2_TTF INCLUDES ${web_include} ${web_include}/SDL2
  LIBS ${web_lib}/libSDL2_ttf.a ${web_lib}/libfreetype.a ${web_lib}/libSDL2.a)
# WebGL2 functions come from the browser through Emscripten's GLES3 headers: no loader.
sk_web_target(PkgConfig::EPOXY)
set(RECAST_INCLUDE_DIR ${web_include}/recastnavigation)
set(RECAST_LIB ${web_lib}/libRecast.a)
set(DETOUR_LIB ${web_lib}/libDetour.a)
set(DETOUR_CROWD_LIB ${web_lib}/libDetourCrowd.a)
set(STB_INCLUDE_DIR ${web_include}/stb)

# Emscripten 3.1.6 throws C++ exceptions only when asked to (the game uses them around
# content loading).
add_compile_options(-fexceptions)
add_link_options(-fexceptions)
# The experimental coroutine header is the only one this C++ library has (engine/core/coroutine.h).
add_compile_options(-Wno-deprecated-experimental-coroutine)
