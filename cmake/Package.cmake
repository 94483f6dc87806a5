# What the installed program brings beside its binaries (desktop entry, AppStream data, the
# icon in the sizes of the icon theme, the package's documents), and the Debian package that
# scripts/package.sh builds with CPack.

set(BRIVOLTA_APP_ID it.velmora.brivolta)
set(BRIVOLTA_RELEASE_DATE 2026-12-13)

# The icon, drawn for the program: the SVG itself and the PNG sizes the icon theme expects.
# The build tree mirrors the installed share/icons, where the program finds it too.
find_program(RSVG_CONVERT rsvg-convert REQUIRED)
set(BRIVOLTA_ICON_SVG ${CMAKE_SOURCE_DIR}/app/res/icons/brivolta.svg)
set(BRIVOLTA_ICON_DIR ${CMAKE_BINARY_DIR}/share/icons/hicolor)
set(BRIVOLTA_ICON_PNGS)
foreach(size 16 22 24 32 48 64 128 256)
  set(png ${BRIVOLTA_ICON_DIR}/${size}x${size}/apps/brivolta.png)
  add_custom_command(OUTPUT ${png}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${BRIVOLTA_ICON_DIR}/${size}x${size}/apps
    COMMAND ${RSVG_CONVERT} -w ${size} -h ${size} -o ${png} ${BRIVOLTA_ICON_SVG}
    DEPENDS ${BRIVOLTA_ICON_SVG}
    VERBATIM)
  list(APPEND BRIVOLTA_ICON_PNGS ${png})
  install(FILES ${png} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
add_custom_target(brivolta_icons ALL DEPENDS ${BRIVOLTA_ICON_PNGS})
add_dependencies(brivolta brivolta_icons)
install(FILES ${BRIVOLTA_ICON_SVG} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

install(FILES ${CMAKE_SOURCE_DIR}/app/res/brivolta.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
configure_file(${CMAKE_SOURCE_DIR}/app/res/brivolta.metainfo.xml.in
  ${CMAKE_BINARY_DIR}/package/${BRIVOLTA_APP_ID}.metainfo.xml @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/package/${BRIVOLTA_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# The package's documents: the copyright file and the changelog, compressed as Debian wants.
configure_file(${CMAKE_SOURCE_DIR}/app/res/package/changelog.in ${CMAKE_BINARY_DIR}/package/changelog @ONLY)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/package/changelog.gz
  COMMAND gzip -9nkf ${CMAKE_BINARY_DIR}/package/changelog
  DEPENDS ${CMAKE_BINARY_DIR}/package/changelog
  VERBATIM)
add_custom_target(brivolta_changelog ALL DEPENDS ${CMAKE_BINARY_DIR}/package/changelog.gz)
# So that an install after the program's build alone (the run command's) is whole.
add_dependencies(brivolta brivolta_changelog)
install(FILES ${CMAKE_SOURCE_DIR}/app/res/package/copyright ${CMAKE_BINARY_DIR}/package/changelog.gz
  DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/brivolta)

# The Debian package.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME brivolta)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR Velmora)
set(CPACK_PACKAGE_CONTACT "Velmora <assistenza@velmora.it>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "manutenzione degli impianti termici")
# The long description (CPack puts the summary above it as the synopsis).
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Brivolta tiene l'anagrafica degli impianti termici con le persone, i
bruciatori e le foto, registra gli interventi di manutenzione con le prove
di combustione e i ricambi, stampa i moduli di legge, gestisce l'agenda, le
scadenze delle manutenzioni e il magazzino ricambi.")
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${CMAKE_INSTALL_PREFIX}/${BRIVOLTA_INSTALL_LIBDIR})
# The fonts the forms are drawn with, the Italian locale and the toolkit's Italian words, the
# desktop's openers; the server database only as a suggestion (the client library comes with
# the program's own needs).
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation2, locales, wx3.2-i18n, xdg-utils")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "postgresql")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA
  ${CMAKE_SOURCE_DIR}/app/res/package/conffiles
  ${CMAKE_SOURCE_DIR}/app/res/package/postinst)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION TRUE)
set(CPACK_STRIP_FILES TRUE)
include(CPack)
