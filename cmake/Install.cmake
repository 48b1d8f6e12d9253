# Installation and the Debian package: the game, its desktop entry, icons painted at build time,
# AppStream metainfo, manual page and Debian documentation. `cpack -G DEB` packs what this
# installs under /usr.
include(GNUInstallDirs)

set(PELLARIX_APP_ID com.pellarix.game)
set(_dist ${CMAKE_CURRENT_SOURCE_DIR}/dist)
set(_gen ${CMAKE_CURRENT_BINARY_DIR}/dist)

# Icons: a small build tool paints them with engine/paint at every usual size.
add_executable(pellarix-paint-icon ${CMAKE_CURRENT_SOURCE_DIR}/tools/icon/PaintIcon.cpp)
target_link_libraries(pellarix-paint-icon PRIVATE px_paint)
set(_icon_sizes 16 22 24 32 48 64 128 256 512)
set(_icons)
foreach(s ${_icon_sizes})
  list(APPEND _icons ${_gen}/icons/${s}x${s}/${PELLARIX_APP_ID}.png)
endforeach()
add_custom_command(OUTPUT ${_icons}
                   COMMAND pellarix-paint-icon ${_gen}/icons ${PELLARIX_APP_ID}
                   DEPENDS pellarix-paint-icon
                   COMMENT "Painting the application icons")
add_custom_target(pellarix-icons ALL DEPENDS ${_icons})

# Texts that carry the version; the manual page and changelog are gzipped as Debian wants.
configure_file(${_dist}/${PELLARIX_APP_ID}.metainfo.xml ${_gen}/${PELLARIX_APP_ID}.metainfo.xml @ONLY)
configure_file(${_dist}/pellarix.6 ${_gen}/pellarix.6 @ONLY)
configure_file(${_dist}/changelog ${_gen}/changelog @ONLY)
find_program(GZIP_PROGRAM gzip REQUIRED)
add_custom_command(OUTPUT ${_gen}/pellarix.6.gz ${_gen}/changelog.gz
                   COMMAND ${GZIP_PROGRAM} -9nkf ${_gen}/pellarix.6 ${_gen}/changelog
                   DEPENDS ${_gen}/pellarix.6 ${_gen}/changelog)
add_custom_target(pellarix-docs ALL DEPENDS ${_gen}/pellarix.6.gz ${_gen}/changelog.gz)

install(TARGETS pellarix RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${_dist}/${PELLARIX_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${_gen}/${PELLARIX_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(s ${_icon_sizes})
  install(FILES ${_gen}/icons/${s}x${s}/${PELLARIX_APP_ID}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${s}x${s}/apps)
endforeach()
install(FILES ${_gen}/pellarix.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${_dist}/copyright ${_gen}/changelog.gz DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/pellarix)
# Debian looks for games in games/: a link there leads to the one binary in bin/.
file(CREATE_LINK ../${CMAKE_INSTALL_BINDIR}/pellarix ${_gen}/pellarix-games-link SYMBOLIC)
install(FILES ${_gen}/pellarix-games-link DESTINATION games RENAME pellarix)

# The configuration server is installed beside the game when its target is part of the build;
# the check waits until every folder has been read.
function(pellarix_install_config_server)
  if(TARGET pellarix-config-server)
    install(TARGETS pellarix-config-server RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  endif()
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL pellarix_install_config_server)

# The Debian package.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME pellarix)
set(CPACK_PACKAGE_VENDOR "The Pellarix developers")
set(CPACK_PACKAGE_CONTACT "The Pellarix developers <dev@pellarix.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "portrait one-finger arcade shooter")
set(CPACK_PACKAGE_DESCRIPTION "Drag the cannon along the bottom of the screen: it fires while the
mouse button is down. Numbered stones fall from the top corners and bounce
between the walls and the ground, losing a point of life with every bullet.
Big stones split in two, and broken stones drop coins that buy upgrades,
cannons and background themes.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://pellarix.com/")
# Library dependencies come from dpkg-shlibdeps; the fonts are read at run time, and so are the
# libraries opened with dlopen, which dpkg-shlibdeps cannot see: libcurl (with the first request),
# SDL_ttf (as the renderer starts; TTF_SetFontWrappedAlign and TTF_GetFreeTypeVersion are in
# 2.0.18), SDL_mixer (when the audio output opens; Mix_PlayChannelTimed and the rest are in 2.0.4)
# and SDL_image (with the first screenshot; IMG_SavePNG is in 2.0.5).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "fonts-dejavu-core, libcurl4, libsdl2-ttf-2.0-0 (>= 2.0.18), libsdl2-mixer-2.0-0 (>= 2.0.4), libsdl2-image-2.0-0 (>= 2.0.5)")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
