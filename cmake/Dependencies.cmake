# Debian packages the game links against. Grouped by the library that needs them.
find_package(Threads REQUIRED)
find_package(PkgConfig REQUIRED)
find_package(OpenGL REQUIRED COMPONENTS OpenGL EGL)

pkg_check_modules(JSONCPP REQUIRED IMPORTED_TARGET jsoncpp)
pkg_check_modules(ZLIB_PC REQUIRED IMPORTED_TARGET zlib)
pkg_check_modules(CRYPTO REQUIRED IMPORTED_TARGET libcrypto)
pkg_check_modules(OPENAL REQUIRED IMPORTED_TARGET openal)
pkg_check_modules(VORBISFILE REQUIRED IMPORTED_TARGET vorbisfile vorbis ogg)
pkg_check_modules(THEORA REQUIRED IMPORTED_TARGET theoradec)
pkg_check_modules(CURL REQUIRED IMPORTED_TARGET libcurl)
pkg_check_modules(GLEW REQUIRED IMPORTED_TARGET glew)
pkg_check_modules(GLFW REQUIRED IMPORTED_TARGET glfw3)
pkg_check_modules(FREETYPE REQUIRED IMPORTED_TARGET freetype2)
pkg_check_modules(PNG REQUIRED IMPORTED_TARGET libpng)
pkg_check_modules(BOX2D REQUIRED IMPORTED_TARGET box2d)
find_library(YUV_LIBRARY yuv REQUIRED)
find_path(CONCURRENTQUEUE_INCLUDE concurrentqueue/concurrentqueue.h REQUIRED)

add_library(deps_foundation INTERFACE)
target_include_directories(deps_foundation INTERFACE ${CONCURRENTQUEUE_INCLUDE})
target_link_libraries(deps_foundation INTERFACE
  PkgConfig::JSONCPP PkgConfig::ZLIB_PC PkgConfig::CRYPTO PkgConfig::OPENAL
  PkgConfig::VORBISFILE Threads::Threads)

add_library(deps_platform INTERFACE)
target_link_libraries(deps_platform INTERFACE
  PkgConfig::GLEW PkgConfig::GLFW PkgConfig::FREETYPE PkgConfig::PNG PkgConfig::THEORA
  ${YUV_LIBRARY} OpenGL::OpenGL OpenGL::EGL ${CMAKE_DL_LIBS})

add_library(deps_game INTERFACE)
target_link_libraries(deps_game INTERFACE PkgConfig::BOX2D PkgConfig::CURL)

# The online service (server/): HTTP and HTTPS, SQLite, PostgreSQL. Its tests and load test
# speak HTTP to it and prepare PostgreSQL schemas, so the targets are visible everywhere.
pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET GLOBAL cpp-httplib)
pkg_check_modules(SQLITE3 REQUIRED IMPORTED_TARGET GLOBAL sqlite3)
pkg_check_modules(PQXX REQUIRED IMPORTED_TARGET GLOBAL libpqxx)
pkg_check_modules(SSL REQUIRED IMPORTED_TARGET GLOBAL openssl)
add_library(deps_service INTERFACE)
target_link_libraries(deps_service INTERFACE PkgConfig::HTTPLIB PkgConfig::SQLITE3 PkgConfig::PQXX PkgConfig::SSL)

find_package(GTest)
find_package(benchmark QUIET)
