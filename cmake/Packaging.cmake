# What names the program to the desktop and to package managers, and the Debian package:
# 'cpack -G DEB' in the build folder.
set(TLM_HOMEPAGE https://example.org/tlm)
set(TLM_RELEASE_DATE 2026-12-13)
set(TLM_PACKAGE_NAME tallowmere)

set(CPACK_PACKAGE_NAME ${TLM_PACKAGE_NAME})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Tallowmere authors")
set(CPACK_PACKAGE_CONTACT "The Tallowmere authors <tlm@example.org>")
set(CPACK_PACKAGE_HOMEPAGE_URL ${TLM_HOMEPAGE})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "rename a folder of MP3 files from a list of titles")
set(CPACK_PACKAGE_DESCRIPTION
    "Tallowmere renames a folder of MP3 files from a pasted list of titles, with
a preview of the new names, optional numbering and ID3v1 tags, and undo. It
shows the MPEG audio properties of a file. The command-line tool tlm gives
scripts the same engine.")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
# The package's files are stripped as dh_strip strips them, the .comment and .note sections
# too: the install rules call CMAKE_STRIP, which becomes a wrapper around the system's strip.
if(CMAKE_STRIP AND NOT CMAKE_STRIP STREQUAL "${PROJECT_BINARY_DIR}/package-strip")
  set(TLM_SYSTEM_STRIP ${CMAKE_STRIP} CACHE FILEPATH "The strip program the package's wrapper runs")
endif()
if(TLM_SYSTEM_STRIP)
  configure_file(${CMAKE_CURRENT_LIST_DIR}/package-strip.in ${PROJECT_BINARY_DIR}/package-strip
                 @ONLY FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
                 GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  set(CMAKE_STRIP ${PROJECT_BINARY_DIR}/package-strip CACHE FILEPATH "" FORCE)
endif()

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# tlm loads ICU only when it first sorts a name that needs it, so no binary names it as a
# needed library and the dependency is stated here.
find_package(ICU REQUIRED COMPONENTS uc i18n)
string(REGEX MATCH "^[0-9]+" TLM_ICU_MAJOR "${ICU_VERSION}")
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libicu${TLM_ICU_MAJOR}")

include(CPack)
