# SPDX-License-Identifier: GPL-3.0-or-later
# `cpack -G DEB` in the build folder makes the .deb (scripts/package.sh makes
# one as Debian's policy wants it, in a build folder of its own). Included by
# the top CMakeLists.txt after every program is defined.
include(${CMAKE_CURRENT_LIST_DIR}/compress.cmake)
set(zx_packaging ${CMAKE_CURRENT_LIST_DIR})

# The changelog's newest entry names the version and the maintainer; a new
# version without an entry would make a package whose changelog lies.
file(STRINGS ${zx_packaging}/changelog zx_changelog_head LIMIT_COUNT 1)
string(REPLACE "." "\\." zx_version_pattern ${PROJECT_VERSION})
if(NOT zx_changelog_head MATCHES "^zxtools \\(${zx_version_pattern}\\) ")
  message(FATAL_ERROR "packaging/changelog: the newest entry is not version ${PROJECT_VERSION}")
endif()
file(STRINGS ${zx_packaging}/changelog zx_signoff REGEX "^ -- " LIMIT_COUNT 1)
string(REGEX REPLACE "^ -- (.*>)  .*$" "\\1" zx_maintainer "${zx_signoff}")

# The package's copyright file names the OpenSE font.
if(NOT ZX_ROM MATCHES "/opense\\.rom$")
  message(STATUS "Packaging: BASVIEW's font comes from ${ZX_ROM}, not opense.rom; scripts/package.sh builds the .deb with it")
endif()

zx_gzip(${zx_packaging}/changelog ${PROJECT_BINARY_DIR}/packaging/changelog.gz)
add_custom_target(zx_changelog ALL DEPENDS ${PROJECT_BINARY_DIR}/packaging/changelog.gz)
install(FILES ${zx_packaging}/copyright ${PROJECT_BINARY_DIR}/packaging/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
# One completion file serves every program: bash looks it up by the name.
foreach(tool IN LISTS ZX_TOOLS)
  install(FILES ${zx_packaging}/zxtools.bash-completion
          DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME ${tool})
endforeach()

set(CPACK_PACKAGE_NAME zxtools)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${zx_maintainer}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${zx_maintainer}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "tools for ZX Spectrum snapshots, screens and tape images")
# Debian's extended description, below the summary: lines of at most 80
# characters.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "basview shows the BASIC program of a snapshot, picview its screen,
caslst lists .TAP and .TZX tapes, repacker converts snapshots to .SEM,
reelmake makes a .TAP from raw code or BASIC bytes. The viewers write
PNG images without a display; a window needs SDL2.")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# Depends: what the programs link, found by dpkg-shlibdeps. The viewers open
# SDL2 and Xlib with dlopen only for a window, so those are Recommends;
# libzip is opened only for an archive, so shlibdeps cannot see it.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "${ZX_LIBZIP_PACKAGE}")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libsdl2-2.0-0, libx11-6")
# Stripped programs, without a -dbgsym package: CMake 3.25's lists its files
# in md5sums by their path in the build folder, which lintian rejects.
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
include(CPack)
