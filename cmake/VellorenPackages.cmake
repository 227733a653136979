# The libraries the game is built on; the game's build and the fuzzers' both find them here.
if(EMSCRIPTEN)
  # The web build: the libraries built for WebAssembly by scripts/web-deps.sh into one prefix
  # (VELLOREN_WEB_PREFIX), which emcc's toolchain is told to search.
  include(cmake/VellorenWebPackages.cmake)
  return()
endif()
find_package(SDL2 CONFIG REQUIRED)
find_package(SDL2_ttf REQUIRED)
find_package(SDL2_mixer REQUIRED)
find_package(box2d REQUIRED)
find_package(nlohmann_json 3 REQUIRED)
find_package(SQLite3 REQUIRED)
find_package(PNG REQUIRED)
# For its headers: the library itself is loaded at run time (engine/desktop/CurlLibrary).
find_package(CURL REQUIRED)
