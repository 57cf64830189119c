# Installing: where Debian keeps each kind of file, under the prefix that
# `cmake --install --prefix` is given (/usr for the package, /usr/local by
# default).
#   bin/                                 lorvana-cli, and lorvana with the window
#   share/man/man1/                      their manual pages, gzipped
#   share/applications/, share/icons/    the window's menu entry and icon
#   share/doc/lorvana/examples/          the bundled models with their reports
#   share/doc/lorvana/docs/              the manual's pages and pictures (docs/)
set(CMAKE_INSTALL_DOCDIR share/doc/lorvana)
include(GNUInstallDirs)

install(TARGETS lorvana-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
set(LORVANA_MANUAL_PAGES lorvana-cli.1)

if(LORVANA_WINDOW)
  install(TARGETS lorvana RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES packaging/lorvana.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES packaging/lorvana.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
  list(APPEND LORVANA_MANUAL_PAGES lorvana.1)
endif()

# The Python module goes where Debian's python3 finds modules of packages.
set(LORVANA_PYTHON_DIR lib/python3/dist-packages)
if(LORVANA_PYTHON)
  install(TARGETS lorvana_python LIBRARY DESTINATION ${LORVANA_PYTHON_DIR}
          PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
endif()

# Every bundled model goes, so an example added to examples/ ships too.
install(DIRECTORY examples/ DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples PATTERN ".*" EXCLUDE)
install(FILES README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
# The whole manual, so a chapter added to docs/ ships too.
install(DIRECTORY docs/ DESTINATION ${CMAKE_INSTALL_DOCDIR}/docs PATTERN ".*" EXCLUDE)

# Debian's copyright file, in its machine-readable form: the holder and the
# licence's text are read from LICENSE, so that the two never differ. The
# text is a field's continuation lines there: each indented by a space, a
# blank line written " .".
file(READ LICENSE LORVANA_LICENCE)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS LICENSE)
string(REGEX MATCH "Copyright \\(c\\) ([^\n]+)" LORVANA_COPYRIGHT "${LORVANA_LICENCE}")
set(LORVANA_COPYRIGHT "${CMAKE_MATCH_1}")
string(FIND "${LORVANA_LICENCE}" "Permission is hereby granted" LORVANA_LICENCE_START)
string(SUBSTRING "${LORVANA_LICENCE}" ${LORVANA_LICENCE_START} -1 LORVANA_LICENCE_TEXT)
string(STRIP "${LORVANA_LICENCE_TEXT}" LORVANA_LICENCE_TEXT)
string(REPLACE "\n\n" "\n.\n" LORVANA_LICENCE_TEXT "${LORVANA_LICENCE_TEXT}")
string(REPLACE "\n" "\n " LORVANA_LICENCE_TEXT " ${LORVANA_LICENCE_TEXT}")
configure_file(packaging/copyright.in packaging/copyright @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/packaging/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The manual pages say where the examples, the manual and the copyright file
# are, which only the prefix given at install time tells, so they are filled
# in and gzipped as they are installed.
install(CODE "
  set(LORVANA_MANUAL_PAGES \"${LORVANA_MANUAL_PAGES}\")
  set(LORVANA_MANUAL_SOURCE \"${PROJECT_SOURCE_DIR}/packaging\")
  set(LORVANA_MANUAL_SCRATCH \"${PROJECT_BINARY_DIR}/packaging\")
  set(LORVANA_MANUAL_DIR \"${CMAKE_INSTALL_MANDIR}/man1\")
  set(LORVANA_EXAMPLES_DIR \"${CMAKE_INSTALL_DOCDIR}/examples\")
  set(LORVANA_DOC_DIR \"${CMAKE_INSTALL_DOCDIR}\")
  set(LORVANA_COPYRIGHT \"${LORVANA_COPYRIGHT}\")
  set(PROJECT_VERSION \"${PROJECT_VERSION}\")
")
install(SCRIPT packaging/InstallManualPages.cmake)
