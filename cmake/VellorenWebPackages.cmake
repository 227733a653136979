# The web build's libraries: SDL2, freetype, SDL2_ttf and Box2D built for WebAssembly by
# scripts/web-deps.sh into one prefix; nlohmann-json from Debian's headers (header-only).
if(NOT VELLOREN_WEB_PREFIX OR NOT EXISTS "${VELLOREN_WEB_PREFIX}/.complete")
  message(FATAL_ERROR "VELLOREN_WEB_PREFIX must name the prefix scripts/web-deps.sh built "
                      "(scripts/web-build.sh sets it)")
endif()
# emcc's toolchain searches only its own sysroot and the roots it is given.
list(APPEND CMAKE_FIND_ROOT_PATH "${VELLOREN_WEB_PREFIX}")
set(SDL2_DIR "${VELLOREN_WEB_PREFIX}/lib/cmake/SDL2")
set(SDL2_ttf_DIR "${VELLOREN_WEB_PREFIX}/lib/cmake/SDL2_ttf")
set(box2d_DIR "${VELLOREN_WEB_PREFIX}/lib/cmake/box2d")
set(FREETYPE_LIBRARY "${VELLOREN_WEB_PREFIX}/lib/libfreetype.a")
set(FREETYPE_INCLUDE_DIRS "${VELLOREN_WEB_PREFIX}/include/freetype2")
set(FREETYPE_INCLUDE_DIR_ft2build "${VELLOREN_WEB_PREFIX}/include/freetype2")
set(FREETYPE_INCLUDE_DIR_freetype2 "${VELLOREN_WEB_PREFIX}/include/freetype2")
find_package(SDL2 CONFIG REQUIRED)
find_package(Freetype REQUIRED)
find_package(SDL2_ttf CONFIG REQUIRED)
find_package(box2d CONFIG REQUIRED)
if(NOT TARGET SDL2_ttf::SDL2_ttf)
  add_library(SDL2_ttf::SDL2_ttf INTERFACE IMPORTED)
  set_target_properties(SDL2_ttf::SDL2_ttf PROPERTIES INTERFACE_LINK_LIBRARIES SDL2_ttf::SDL2_ttf-static)
endif()

# Debian's headers hold the whole of nlohmann-json; only that folder is handed to emcc (the
# rest of /usr/include is the machine's own C library).
set(VELLOREN_JSON_INCLUDE "${CMAKE_BINARY_DIR}/third-party/include")
if(NOT EXISTS "${VELLOREN_JSON_INCLUDE}/nlohmann/json.hpp")
  if(NOT EXISTS /usr/include/nlohmann/json.hpp)
    message(FATAL_ERROR "nlohmann-json3-dev is missing (scripts/web-deps.sh installs it)")
  endif()
  file(COPY /usr/include/nlohmann DESTINATION "${VELLOREN_JSON_INCLUDE}")
endif()
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
set_target_properties(nlohmann_json::nlohmann_json PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${VELLOREN_JSON_INCLUDE}")
