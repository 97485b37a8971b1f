# The Debian package: the program, its manual page (compressed, as Debian
# keeps them), the README, the copyright file and the changelog as its
# documentation (changelog.Debian.gz: the changes of the packaging); the
# libraries it links come from dpkg-shlibdeps, those it loads are named
# below. Made with
# `cpack --config build/CPackConfig.cmake -B build/package`
# (scripts/package builds, checks and installs it).
include(GNUInstallDirs)

set(QUILLPAGE_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/quillpage)
set(packaged ${CMAKE_BINARY_DIR}/packaged)
file(MAKE_DIRECTORY ${packaged})
# gzip -9n: no name or time stamp, so the package is the same bytes each time.
add_custom_command(OUTPUT ${packaged}/quillpage.1.gz ${packaged}/changelog.Debian.gz
  COMMAND gzip -9nc ${PROJECT_SOURCE_DIR}/quillpage.1 > ${packaged}/quillpage.1.gz
  COMMAND gzip -9nc ${PROJECT_SOURCE_DIR}/packaging/changelog > ${packaged}/changelog.Debian.gz
  DEPENDS ${PROJECT_SOURCE_DIR}/quillpage.1 ${PROJECT_SOURCE_DIR}/packaging/changelog
  VERBATIM)
add_custom_target(package_files ALL DEPENDS ${packaged}/quillpage.1.gz ${packaged}/changelog.Debian.gz)
install(FILES ${packaged}/quillpage.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1
  COMPONENT package EXCLUDE_FROM_ALL)
install(FILES ${packaged}/changelog.Debian.gz ${PROJECT_SOURCE_DIR}/packaging/copyright
  ${PROJECT_SOURCE_DIR}/README.md DESTINATION ${QUILLPAGE_DOC_DIR}
  COMPONENT package EXCLUDE_FROM_ALL)
install(TARGETS quillpage RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
  COMPONENT package EXCLUDE_FROM_ALL)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quillpage)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_COMPONENTS_ALL package)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_NAME quillpage)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_SECTION text)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "quillpage developers <quillpage@example.org>")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://example.org/quillpage")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Loaded when a PDF embeds a face, so dpkg-shlibdeps cannot see them.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libharfbuzz0b, libharfbuzz-subset0")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS fonts-urw-base35)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "turn plain text into PostScript or PDF")
# The extended description; CPack puts the summary in front and indents.
set(CPACK_PACKAGE_DESCRIPTION "quillpage formats plain-text files into one PostScript document or one PDF:
Courier body, portrait or landscape, one or two columns, plain or
decorated page headers, classification banners, line numbers, tab
expansion and wrapping. Text in UTF-8 or Latin-1 prints as it is written.
.
A PDF of text beyond Windows-1252 embeds the glyphs it shows from the
fonts of fonts-urw-base35.")
set(CPACK_STRIP_FILES ON)
set(CPACK_SOURCE_IGNORE_FILES /build)
include(CPack)
