# What an installation holds, and the packages built from it with CPack:
# a Debian package for the node's host, a ZIP for Windows.

include(GNUInstallDirs)
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(CPACK_PACKAGE_NAME dxtally)
set(CPACK_PACKAGE_VENDOR "dxtally maintainers")
set(CPACK_PACKAGE_CONTACT "dxtally maintainers <dxtally@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Band, mode and spotter statistics of a DX cluster node")
set(CPACK_STRIP_FILES ON)

if(WIN32)
  # Unpacked into C:\, the ZIP gives C:\dxtally\dxtally.exe beside its README,
  # the changelog and the manual page as plain text, dxtally.txt.
  install(TARGETS dxtally RUNTIME DESTINATION dxtally)
  install(FILES README.md doc/changelog DESTINATION dxtally)
  find_program(DXTALLY_GROFF groff)
  if(DXTALLY_GROFF)
    # Rendered in UTF-8, which keeps the manual's few accented and typographic
    # characters, with the byte order mark and CR LF line ends that every
    # Windows editor reads as such; no overstrike or escape sequences.
    set(DXTALLY_MANUAL_TEXT ${CMAKE_CURRENT_BINARY_DIR}/doc/dxtally.txt)
    file(CONFIGURE OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/RenderManual.cmake @ONLY CONTENT [=[
execute_process(COMMAND "${groff}" -man -Tutf8 -P-c -P-b -P-u "${page}" OUTPUT_VARIABLE text RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "groff could not render ${page}")
endif()
string(REPLACE "\n" "\r\n" text "${text}")
string(ASCII 239 187 191 byteOrderMark)
file(WRITE "${out}" "${byteOrderMark}${text}")
]=])
    add_custom_command(
      OUTPUT ${DXTALLY_MANUAL_TEXT}
      COMMAND ${CMAKE_COMMAND} -Dgroff=${DXTALLY_GROFF} -Dpage=${CMAKE_CURRENT_SOURCE_DIR}/doc/dxtally.1
              -Dout=${DXTALLY_MANUAL_TEXT} -P ${CMAKE_CURRENT_BINARY_DIR}/RenderManual.cmake
      DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/doc/dxtally.1 ${CMAKE_CURRENT_BINARY_DIR}/RenderManual.cmake
      VERBATIM)
    add_custom_target(dxtally_manual_text ALL DEPENDS ${DXTALLY_MANUAL_TEXT})
    install(FILES ${DXTALLY_MANUAL_TEXT} DESTINATION dxtally)
  else()
    message(STATUS "groff not found: the Windows ZIP is made without the manual (dxtally.txt)")
  endif()
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME "dxtally-${PROJECT_VERSION}-win64")
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
  include(CPack)
  return()
endif()

# Compressed at build time with -n, so that neither the name nor the time of
# the build enters the bytes, and two builds give the same package.
find_program(DXTALLY_GZIP gzip REQUIRED)
set(DXTALLY_DOC_OUT ${CMAKE_CURRENT_BINARY_DIR}/doc)
foreach(page dxtally.1 changelog)
  add_custom_command(
    OUTPUT ${DXTALLY_DOC_OUT}/${page}.gz
    COMMAND ${CMAKE_COMMAND} -E make_directory ${DXTALLY_DOC_OUT}
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_CURRENT_SOURCE_DIR}/doc/${page} ${DXTALLY_DOC_OUT}/${page}
    COMMAND ${DXTALLY_GZIP} -9nf ${DXTALLY_DOC_OUT}/${page}
    DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/doc/${page}
    VERBATIM)
endforeach()
add_custom_target(dxtally_docs ALL DEPENDS ${DXTALLY_DOC_OUT}/dxtally.1.gz ${DXTALLY_DOC_OUT}/changelog.gz)

install(TARGETS dxtally RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${DXTALLY_DOC_OUT}/dxtally.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES README.md ${DXTALLY_DOC_OUT}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})
# PREFIX/lib/systemd/system is searched by systemd for /usr and /usr/local;
# the Debian package moves the units to /lib/systemd/system (below).
install(FILES dist/systemd/dxtally@.service dist/systemd/dxtally@.timer DESTINATION lib/systemd/system)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION hamradio)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "dxtally reads the last 4000 spots of a DX cluster node's spot database\n"
    "(packclus/dx.dat, never written) and writes a band and mode table, a bar\n"
    "chart of spots per band and an operator log with the spotter ranking, as\n"
    "code page 437 text. The systemd timer dxtally@.timer runs it hourly for\n"
    "the node whose drive root is the instance's path.")
string(REPLACE ";" "" CPACK_DEBIAN_PACKAGE_DESCRIPTION "${CPACK_DEBIAN_PACKAGE_DESCRIPTION}")

# As Debian's own packages do: systemd learns of new, changed and
# removed units at once, and a timer whose units are removed stops firing.
set(DXTALLY_MAINTAINER_SCRIPTS ${CMAKE_CURRENT_BINARY_DIR}/debian)
file(WRITE ${DXTALLY_MAINTAINER_SCRIPTS}/postinst [=[#!/bin/sh
set -e
if [ "$1" = configure ] && [ -d /run/systemd/system ]; then
  systemctl --system daemon-reload >/dev/null || true
fi
]=])
file(WRITE ${DXTALLY_MAINTAINER_SCRIPTS}/prerm [=[#!/bin/sh
set -e
if [ "$1" = remove ] && [ -d /run/systemd/system ]; then
  systemctl --system stop 'dxtally@*.timer' >/dev/null || true
fi
]=])
file(WRITE ${DXTALLY_MAINTAINER_SCRIPTS}/postrm [=[#!/bin/sh
set -e
if [ -d /run/systemd/system ]; then
  systemctl --system daemon-reload >/dev/null || true
fi
]=])
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA
    ${DXTALLY_MAINTAINER_SCRIPTS}/postinst ${DXTALLY_MAINTAINER_SCRIPTS}/prerm ${DXTALLY_MAINTAINER_SCRIPTS}/postrm)

# Run by CPack on the staged installation before the package is made: under
# a prefix the units sit in PREFIX/lib/systemd/system, in the package in
# /lib/systemd/system, where Debian 12 keeps its packages' units. The emptied
# directories would otherwise show as package contents.
file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/DebianUnitDir.cmake [=[
set(stage "${CPACK_TEMPORARY_INSTALL_DIRECTORY}")
if(IS_DIRECTORY "${stage}/usr/lib/systemd/system")
  file(MAKE_DIRECTORY "${stage}/lib/systemd")
  file(RENAME "${stage}/usr/lib/systemd/system" "${stage}/lib/systemd/system")
  foreach(emptied usr/lib/systemd usr/lib)
    file(GLOB left "${stage}/${emptied}/*")
    if(NOT left)
      file(REMOVE_RECURSE "${stage}/${emptied}")
    endif()
  endforeach()
endif()
]=])
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_BINARY_DIR}/DebianUnitDir.cmake)
include(CPack)
