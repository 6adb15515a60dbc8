# Installing like a Linux desktop program (`cmake --install`), and its Debian package
# (`cpack -G DEB` in the build folder). The installed `PREFIX/bin/doda` finds its assets in
# `PREFIX/share/doda` (AppComposition::FindAssets).
include(GNUInstallDirs)
set(DODA_APP_ID com.korvane.Doda)

# The programs people start.
foreach(program doda doda-toy)
  if(TARGET ${program})
    install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  endif()
endforeach()
# The helper programs only the app starts (the file chooser, the web view's page process) live
# with its plugins, out of everyone's PATH: PREFIX/lib/doda.
foreach(helper doda-file-chooser doda-webview)
  if(TARGET ${helper})
    install(TARGETS ${helper} RUNTIME DESTINATION lib/doda)
  endif()
endforeach()
# The plugins doda loads when it needs them (devices/system/PluginLibrary): PREFIX/lib/doda.
foreach(plugin doda-desktop doda-media-ffmpeg doda-camera-ffmpeg doda-mail-curl)
  if(TARGET ${plugin})
    install(TARGETS ${plugin} LIBRARY DESTINATION lib/doda)
  endif()
endforeach()
install(DIRECTORY ${PROJECT_SOURCE_DIR}/assets/ DESTINATION ${CMAKE_INSTALL_DATADIR}/doda PATTERN README.md EXCLUDE)
install(FILES ${PROJECT_SOURCE_DIR}/apps/doda/${DODA_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/assets/sprites/Branding/AppIcon.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps RENAME ${DODA_APP_ID}.svg)
# The release names the commit the package was configured from ("unknown" from a tarball).
include(${PROJECT_SOURCE_DIR}/cmake/DodaRevision.cmake)
doda_source_revision(${PROJECT_SOURCE_DIR} DODA_CONFIGURED_REVISION)
configure_file(${PROJECT_SOURCE_DIR}/apps/doda/${DODA_APP_ID}.metainfo.xml.in
               ${PROJECT_BINARY_DIR}/${DODA_APP_ID}.metainfo.xml @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/${DODA_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

set(DODA_PACKAGE_MAINTAINER "Doda developers <doda@korvane.com>" CACHE STRING "The Debian package's maintainer")
# Trees configured before keep the address an earlier version had, which no mail reaches.
if(DODA_PACKAGE_MAINTAINER MATCHES "@localhost")
  set_property(CACHE DODA_PACKAGE_MAINTAINER PROPERTY VALUE "Doda developers <doda@korvane.com>")
  set(DODA_PACKAGE_MAINTAINER "Doda developers <doda@korvane.com>")
endif()

# The manual pages and the Debian package's documents: changelog and copyright (gzip -9n, as
# Debian ships them).
set(DODA_VERSION ${PROJECT_VERSION})
find_program(DODA_GZIP gzip REQUIRED)
set(DODA_DOC_OUT ${PROJECT_BINARY_DIR}/packaging)
set(doda_gzipped)
foreach(page doda.1 doda-toy.1)
  configure_file(${PROJECT_SOURCE_DIR}/packaging/man/${page} ${DODA_DOC_OUT}/${page} @ONLY)
  list(APPEND doda_gzipped ${page})
endforeach()
configure_file(${PROJECT_SOURCE_DIR}/packaging/changelog.in ${DODA_DOC_OUT}/changelog @ONLY)
list(APPEND doda_gzipped changelog)
set(doda_gz_files)
foreach(f IN LISTS doda_gzipped)
  add_custom_command(OUTPUT ${DODA_DOC_OUT}/${f}.gz
                     COMMAND ${DODA_GZIP} -9nkf ${DODA_DOC_OUT}/${f}
                     DEPENDS ${DODA_DOC_OUT}/${f} VERBATIM)
  list(APPEND doda_gz_files ${DODA_DOC_OUT}/${f}.gz)
endforeach()
add_custom_target(doda-docs ALL DEPENDS ${doda_gz_files})
install(FILES ${DODA_DOC_OUT}/doda.1.gz ${DODA_DOC_OUT}/doda-toy.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${DODA_DOC_OUT}/changelog.gz ${PROJECT_SOURCE_DIR}/packaging/copyright
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME doda)
set(CPACK_PACKAGE_VENDOR Korvane)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Companion app of the Doda talking head toy")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${DODA_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Pairs with one Doda talking head over Bluetooth Low Energy and drives it:
pranks, party and night modes, a sound board, recordings and the alarm.
Without a toy it runs with a virtual one shown beside its window; doda-toy
runs the virtual toy as a process of its own, and doda --headless runs
scripts on a virtual clock.")
# The shared libraries' packages come from dpkg-shlibdeps (dpkg-dev); the font is read by path.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core")
# Web addresses, sharing and the videos folder go through the desktop's xdg tools.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils, xdg-user-dirs")
# CPack calls ldconfig from postinst and postrm for any shared object under /usr/lib, the
# plugins included; dpkg's trigger does that job for real libraries, and plugins need none:
# the package is rebuilt without those two scripts.
set(CPACK_POST_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/DodaDebNoLdconfig.cmake)
include(CPack)
