# The Linux package: `cpack -G DEB` in a build folder makes korvel_VERSION_amd64.deb from
# what `cmake --install` puts under /usr (the two programs, the catalogues, the manual page,
# the bash completion, the menu entry, the MIME type and the icons). scripts/build-deb.sh
# runs it. The menu and MIME databases are brought up to date by the triggers of
# desktop-file-utils and shared-mime-info; no maintainer scripts are needed.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME korvel)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Korvel")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "point files of surveyors to one R12 DXF drawing")
set(CPACK_PACKAGE_DESCRIPTION
  "Korvel reads the point files of a survey (name, coordinates, height) and draws them as one\n"
  "R12 DXF drawing: a desktop program (korvel) and a command-line tool (korvel-cli).")
string(JOIN "" CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)  # korvel_VERSION_ARCH.deb
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Korvel developers <korvel@localhost>")
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The shared libraries the programs link (Qt, pugixml, SQLite, libsecret, libsodium, the
# C++ run-time) as dpkg-shlibdeps finds them; and what is loaded at run time without being
# linked: Qt's platform plugins (xcb) and its SVG icon engine (the pictures).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, libqt6svg6")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-dejavu-core")
set(CPACK_STRIP_FILES ON)
include(CPack)
