# What only a Windows build needs. Included from the top-level CMakeLists.txt
# before any target is defined.
if(NOT WIN32)
  return()
endif()

# Fully static programs import only system DLLs, so dxtally.exe and the test
# programs run from any folder, and under Wine, as they are.
if(MINGW)
  add_link_options(-static)

  # The C runtime hands main its arguments in the process's code page, which
  # loses a name the code page lacks (a drive under C:\Users\José on a system
  # set for another script). The manifest makes that code page UTF-8, the
  # encoding the host layer takes every path in, from Windows 10 version 1903
  # on; older systems ignore it and keep their own.
  enable_language(RC)
  set(DXTALLY_MANIFEST_DIR ${CMAKE_BINARY_DIR}/manifest)
  file(CONFIGURE OUTPUT ${DXTALLY_MANIFEST_DIR}/utf8.manifest CONTENT [=[
<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<assembly manifestVersion="1.0" xmlns="urn:schemas-microsoft-com:asm.v1">
  <application xmlns="urn:schemas-microsoft-com:asm.v3">
    <windowsSettings>
      <activeCodePage xmlns="http://schemas.microsoft.com/SMI/2019/WindowsSettings">UTF-8</activeCodePage>
    </windowsSettings>
  </application>
</assembly>
]=])
  # Resource 1 of type 24 (RT_MANIFEST) is the manifest the loader reads.
  file(CONFIGURE OUTPUT ${DXTALLY_MANIFEST_DIR}/utf8.rc CONTENT "1 24 \"utf8.manifest\"\n")
  execute_process(COMMAND ${CMAKE_RC_COMPILER} -O coff -i utf8.rc -o utf8.res.o
                  WORKING_DIRECTORY ${DXTALLY_MANIFEST_DIR} RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "${CMAKE_RC_COMPILER} could not compile the UTF-8 manifest")
  endif()
  # Every program gets it, so that the tests run as dxtally.exe does.
  add_link_options(${DXTALLY_MANIFEST_DIR}/utf8.res.o)
endif()

if(DXTALLY_TESTS)
  if(CMAKE_CROSSCOMPILING)
    # Debian packages GoogleTest's libraries for Linux only; for Windows it is
    # built here from the sources that the googletest package installs.
    set(DXTALLY_GOOGLETEST_SOURCE_DIR /usr/src/googletest/googletest CACHE PATH "GoogleTest's googletest/ source tree")
    set(gtest_force_shared_crt OFF CACHE BOOL "" FORCE)
    set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
    add_subdirectory(${DXTALLY_GOOGLETEST_SOURCE_DIR} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
    # The names that the test programs link on every platform; newer GoogleTest
    # sources define them already.
    foreach(library gtest gtest_main)
      if(NOT TARGET GTest::${library})
        add_library(GTest::${library} ALIAS ${library})
      endif()
    endforeach()
    # find_package(GTest) then finds these targets instead of searching the sysroot.
    file(WRITE ${CMAKE_FIND_PACKAGE_REDIRECTS_DIR}/gtest-config.cmake "")
    # Wine shows the build machine's root directory as drive Z:, so that is
    # how a test program names the programs it starts from the build tree.
    set(DXTALLY_EMULATED_ROOT "Z:" CACHE STRING "The drive under which the emulator shows the build machine's /")
  else()
    find_package(GTest REQUIRED)
  endif()
endif()

# A cross-built test program cannot run on the build machine to list its
# tests, as gtest_discover_tests would have it do, so the list is read from
# the sources instead: one CTest test per TEST and TEST_F line, run by the
# emulator, and marked skipped where GoogleTest skipped it. Whatever the
# pattern misses still runs, in one more test that excludes all the others.
function(dxtally_add_tests_from_sources target)
  set(registered "")
  foreach(source IN LISTS ARGN)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${source})
    file(STRINGS ${source} lines REGEX "^TEST(_F)?\\(")
    foreach(line IN LISTS lines)
      if(line MATCHES "^TEST(_F)?\\(([A-Za-z0-9_]+), *([A-Za-z0-9_]+)\\)")
        set(name ${CMAKE_MATCH_2}.${CMAKE_MATCH_3})
        add_test(NAME ${name} COMMAND ${target} --gtest_filter=${name})
        list(APPEND registered ${name})
      endif()
    endforeach()
  endforeach()
  list(JOIN registered ":" others)
  add_test(NAME ${target}.unlisted COMMAND ${target} --gtest_filter=-${others})
  set_tests_properties(${registered} PROPERTIES SKIP_REGULAR_EXPRESSION "\\[  SKIPPED \\] 1 test,")
endfunction()
