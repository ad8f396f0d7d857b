# What an installation holds, and the packages built from it with CPack:
# a Debian package for the node's host, a ZIP for Windows.

include(GNUInstallDirs)
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(CPACK_PACKAGE_NAME dxtally)
set(CPACK_PACKAGE_VENDOR "the dxtally authors")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Band, mode and spotter statistics of a DX cluster node")
set(CPACK_STRIP_FILES ON)

# Who answers for a package built from this tree, and where its home is: the
# builder's own, so a package never names an address nobody reads.
set(DXTALLY_MAINTAINER "" CACHE STRING "The Debian package's maintainer, as: Name <address>")
set(DXTALLY_HOMEPAGE "" CACHE STRING "The Debian package's home page (a URL), if it has one")
if(DXTALLY_MAINTAINER)
  set(CPACK_PACKAGE_CONTACT "${DXTALLY_MAINTAINER}")
endif()

if(WIN32)
  # Unpacked into C:\, the ZIP gives C:\dxtally\dxtally.exe beside its README,
  # the changelog and the manual page as plain text, dxtally.txt.
  install(TARGETS dxtally RUNTIME DESTINATION dxtally)
  # Text files as Windows' own editors and Explorer take them: CR LF line
  # ends and a .txt name.
  set(DXTALLY_ZIP_TEXT ${CMAKE_CURRENT_BINARY_DIR}/zip-text)
  file(CONFIGURE OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/WindowsText.cmake @ONLY CONTENT [=[
file(READ "${in}" text)
string(REPLACE "\r\n" "\n" text "${text}")
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE "${out}" "${text}")
]=])
  foreach(text README.md:README.txt doc/changelog:changelog.txt)
    string(REPLACE ":" ";" text ${text})
    list(GET text 0 source)
    list(GET text 1 name)
    add_custom_command(
      OUTPUT ${DXTALLY_ZIP_TEXT}/${name}
      COMMAND ${CMAKE_COMMAND} -Din=${CMAKE_CURRENT_SOURCE_DIR}/${source} -Dout=${DXTALLY_ZIP_TEXT}/${name}
              -P ${CMAKE_CURRENT_BINARY_DIR}/WindowsText.cmake
      DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${source} ${CMAKE_CURRENT_BINARY_DIR}/WindowsText.cmake
      VERBATIM)
    list(APPEND DXTALLY_ZIP_TEXT_FILES ${DXTALLY_ZIP_TEXT}/${name})
  endforeach()
  add_custom_target(dxtally_zip_text ALL DEPENDS ${DXTALLY_ZIP_TEXT_FILES})
  install(FILES ${DXTALLY_ZIP_TEXT_FILES} DESTINATION dxtally)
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
install(FILES README.md ${DXTALLY_DOC_OUT}/changelog.gz dist/debian/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})
# PREFIX/lib/systemd/system is searched by systemd for /usr and /usr/local,
# and PREFIX/etc/default holds the import units' settings; the Debian package
# moves them to /lib/systemd/system and /etc/default (below).
install(FILES dist/systemd/dxtally@.service dist/systemd/dxtally@.timer dist/systemd/dxtally-import@.service
              dist/systemd/dxtally-import@.timer
        DESTINATION lib/systemd/system)
install(FILES dist/default/dxtally DESTINATION etc/default)
# What the import service runs: the import, then the publishing steps its
# settings ask for (the unit finds it through ExecSearchPath=).
install(PROGRAMS dist/libexec/import-and-publish DESTINATION ${CMAKE_INSTALL_LIBEXECDIR}/dxtally)
# Where bash-completion loads a command's completion from when it is first
# completed.
install(FILES dist/bash-completion/dxtally DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION hamradio)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The postinst makes the system user of the history's import; the views'
# --tz reads the system's time zones.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "adduser, tzdata")
# Debian's copy of cty.dat, for the history's continents and entities.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS hamradio-files)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
if(DXTALLY_HOMEPAGE)
  set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${DXTALLY_HOMEPAGE}")
endif()
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "dxtally reads the last 4000 spots of a DX cluster node's spot database\n"
    "(packclus/dx.dat, never written) and writes a band and mode table, a bar\n"
    "chart of spots per band and an operator log with the spotter ranking, as\n"
    "code page 437 text. The systemd timer dxtally@.timer runs it hourly for\n"
    "the node whose drive root is the instance's path, and dxtally-import@.timer\n"
    "adds a source's spots to a history every 10 minutes, as the system user\n"
    "dxtally.")
string(REPLACE ";" "" CPACK_DEBIAN_PACKAGE_DESCRIPTION "${CPACK_DEBIAN_PACKAGE_DESCRIPTION}")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA
    ${PROJECT_SOURCE_DIR}/dist/debian/postinst ${PROJECT_SOURCE_DIR}/dist/debian/prerm
    ${PROJECT_SOURCE_DIR}/dist/debian/postrm ${PROJECT_SOURCE_DIR}/dist/debian/conffiles)

# Two packages of one commit hold the same bytes: every time stamp in them is
# the commit's time, unless SOURCE_DATE_EPOCH is set when cpack runs.
find_package(Git QUIET)
set(DXTALLY_SOURCE_DATE_EPOCH "")
if(GIT_FOUND AND EXISTS ${PROJECT_SOURCE_DIR}/.git)
  execute_process(COMMAND ${GIT_EXECUTABLE} log -1 --format=%ct WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
                  OUTPUT_VARIABLE DXTALLY_SOURCE_DATE_EPOCH OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
endif()
if(NOT DXTALLY_SOURCE_DATE_EPOCH)
  # A tree without its history: the time of its newest entry in the changelog.
  file(STRINGS doc/changelog trailers REGEX "^ -- ")
  list(GET trailers 0 newest)
  string(REGEX REPLACE "^ -- .*>  " "" newest "${newest}")
  execute_process(COMMAND date -d "${newest}" +%s OUTPUT_VARIABLE DXTALLY_SOURCE_DATE_EPOCH
                  OUTPUT_STRIP_TRAILING_WHITESPACE)
endif()

# Read by cpack itself: a Debian package needs a maintainer, and the time
# stamps come from the commit.
file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/CPackProject.cmake "
if(CPACK_GENERATOR STREQUAL \"DEB\")
  if(NOT CPACK_DEBIAN_PACKAGE_MAINTAINER AND NOT CPACK_PACKAGE_CONTACT)
    message(FATAL_ERROR \"A Debian package needs a maintainer: configure with \"
      \"-DDXTALLY_MAINTAINER='Name <address>', or run cpack with \"
      \"-D CPACK_DEBIAN_PACKAGE_MAINTAINER='Name <address>'\")
  endif()
  if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
    set(ENV{SOURCE_DATE_EPOCH} \"${DXTALLY_SOURCE_DATE_EPOCH}\")
  endif()
endif()
")
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_BINARY_DIR}/CPackProject.cmake)

# Run by CPack on the staged installation before the package is made:
# - under a prefix the units sit in PREFIX/lib/systemd/system and the
#   settings in PREFIX/etc/default, in the package in /lib/systemd/system,
#   where Debian 12 keeps its packages' units, and /etc/default; the emptied
#   directories would otherwise show as package contents;
# - the binary loses the compiler's notes (.comment, .note) as well as its
#   symbols, as Debian strips its packages' binaries;
# - the changelog's entries are signed by the package's maintainer.
set(DXTALLY_STRIP "${CMAKE_STRIP}")
set(DXTALLY_GZIP_PROGRAM "${DXTALLY_GZIP}")
set(DXTALLY_CHANGELOG "${PROJECT_SOURCE_DIR}/doc/changelog")
file(CONFIGURE OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/DebianStage.cmake @ONLY CONTENT [=[
set(stage "${CPACK_TEMPORARY_INSTALL_DIRECTORY}")
foreach(move usr/lib/systemd/system:lib/systemd/system usr/etc/default:etc/default)
  string(REPLACE ":" ";" move "${move}")
  list(GET move 0 from)
  list(GET move 1 to)
  if(IS_DIRECTORY "${stage}/${from}")
    get_filename_component(parent "${stage}/${to}" DIRECTORY)
    file(MAKE_DIRECTORY "${parent}")
    file(RENAME "${stage}/${from}" "${stage}/${to}")
  endif()
endforeach()
foreach(emptied usr/lib/systemd usr/lib usr/etc)
  file(GLOB left "${stage}/${emptied}/*")
  if(IS_DIRECTORY "${stage}/${emptied}" AND NOT left)
    file(REMOVE_RECURSE "${stage}/${emptied}")
  endif()
endforeach()

foreach(program usr/bin/dxtally usr/libexec/dxtally/dxtally-history)
  if(EXISTS "${stage}/${program}")
    execute_process(COMMAND "@DXTALLY_STRIP@" --remove-section=.comment --remove-section=.note "${stage}/${program}"
                    RESULT_VARIABLE failed)
    if(failed)
      message(FATAL_ERROR "@DXTALLY_STRIP@ could not strip ${stage}/${program}")
    endif()
  endif()
endforeach()

set(maintainer "${CPACK_DEBIAN_PACKAGE_MAINTAINER}")
if(NOT maintainer)
  set(maintainer "${CPACK_PACKAGE_CONTACT}")
endif()
file(READ "@DXTALLY_CHANGELOG@" changelog)
string(REGEX REPLACE "\n -- [^\n]*>  " "\n -- ${maintainer}  " changelog "${changelog}")
set(changelogFile "${stage}/usr/share/doc/dxtally/changelog")
file(WRITE "${changelogFile}" "${changelog}")
file(REMOVE "${changelogFile}.gz")
execute_process(COMMAND "@DXTALLY_GZIP_PROGRAM@" -9n "${changelogFile}" RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "gzip could not compress ${changelogFile}")
endif()
]=])
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_BINARY_DIR}/DebianStage.cmake)
include(CPack)
