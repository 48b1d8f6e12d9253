# The game's own folders. play/, interface/, shop/ and services/ call each other through the
# fields and operations the game names, so they form one library; content/ builds the scenes.
file(GLOB _game_src CONFIGURE_DEPENDS
     ${CMAKE_CURRENT_SOURCE_DIR}/play/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/interface/*.cpp
     ${CMAKE_CURRENT_SOURCE_DIR}/shop/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/services/*.cpp)
if(_game_src)
  add_library(px_game STATIC ${_game_src})
else()
  add_library(px_game STATIC ${CMAKE_CURRENT_SOURCE_DIR}/cmake/empty.cpp)
endif()
pellarix_headers(px_game PUBLIC play interface shop services)
target_link_libraries(px_game PUBLIC px_platform fmt::fmt nlohmann_json::nlohmann_json)

pellarix_library(px_content content px_game)

file(GLOB _app_src CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/app/*.cpp)
list(FILTER _app_src EXCLUDE REGEX ".*/main\\.cpp$")
add_library(px_app STATIC ${_app_src} ${CMAKE_CURRENT_SOURCE_DIR}/cmake/empty.cpp)
pellarix_headers(px_app PUBLIC app)
target_link_libraries(px_app PUBLIC px_content nlohmann_json::nlohmann_json CLI11::CLI11)

add_executable(pellarix ${CMAKE_CURRENT_SOURCE_DIR}/app/main.cpp)
target_link_libraries(pellarix PRIVATE px_app)

target_link_libraries(px_everything INTERFACE px_app)

# The configuration server for local play and the services' tests.
find_package(Threads REQUIRED)
add_library(px_configserver STATIC ${CMAKE_CURRENT_SOURCE_DIR}/tools/ConfigServer.cpp)
target_include_directories(px_configserver PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(px_configserver PUBLIC PkgConfig::HTTPLIB Threads::Threads)
add_executable(pellarix-config-server ${CMAKE_CURRENT_SOURCE_DIR}/tools/pellarix-config-server.cpp)
target_link_libraries(pellarix-config-server PRIVATE px_configserver CLI11::CLI11)
target_link_libraries(px_everything INTERFACE px_configserver)
