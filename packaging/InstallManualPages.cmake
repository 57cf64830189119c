# Run by `cmake --install` (and by CPack): fills in each manual page for the
# prefix it installs into and gzips it as Debian keeps them (-9, and no name
# or time in the header, so the same page gives the same bytes).
# Set beforehand: LORVANA_MANUAL_PAGES, LORVANA_MANUAL_SOURCE,
# LORVANA_MANUAL_SCRATCH, LORVANA_MANUAL_DIR, LORVANA_EXAMPLES_DIR,
# LORVANA_DOC_DIR, LORVANA_COPYRIGHT and PROJECT_VERSION, the directories
# relative to the prefix.
set(LORVANA_EXAMPLES_DIR "${CMAKE_INSTALL_PREFIX}/${LORVANA_EXAMPLES_DIR}")
set(LORVANA_DOC_DIR "${CMAKE_INSTALL_PREFIX}/${LORVANA_DOC_DIR}")
# A folder for each destination, so that installing into a test's prefix and
# making the package at the same time fill in pages of their own.
string(MD5 destination "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
set(LORVANA_MANUAL_SCRATCH "${LORVANA_MANUAL_SCRATCH}/${destination}")
file(MAKE_DIRECTORY "${LORVANA_MANUAL_SCRATCH}")
foreach(page IN LISTS LORVANA_MANUAL_PAGES)
  set(filled "${LORVANA_MANUAL_SCRATCH}/${page}")
  configure_file("${LORVANA_MANUAL_SOURCE}/${page}.in" "${filled}" @ONLY)
  execute_process(COMMAND gzip -9 -n -c "${filled}" OUTPUT_FILE "${filled}.gz" RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "gzip could not compress ${filled}")
  endif()
  file(INSTALL "${filled}.gz" DESTINATION "${CMAKE_INSTALL_PREFIX}/${LORVANA_MANUAL_DIR}"
       PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
endforeach()
