# Debian's hardening flags for every target, as dpkg-buildflags gives them to
# a package built with all of its hardening features (stack protector,
# fortified functions, format checks, read-only relocations bound at load
# time), for the builds that are not instrumented. The build type keeps its
# own optimization and debug flags; the source and build directories are
# mapped to fixed names, so that where a tree was built leaves no trace in
# the binary.

option(DXTALLY_HARDENING "Build with the hardening flags of dpkg-buildflags, where it is installed" ON)
# Whether they were applied, for the package's test.
set(DXTALLY_HARDENED OFF CACHE INTERNAL "")
if(WIN32 OR DXTALLY_SANITIZE OR DXTALLY_FUZZ OR NOT DXTALLY_HARDENING)
  return()
endif()

add_compile_options(-ffile-prefix-map=${PROJECT_SOURCE_DIR}=. -ffile-prefix-map=${PROJECT_BINARY_DIR}=build)

find_program(DXTALLY_DPKG_BUILDFLAGS dpkg-buildflags)
if(NOT DXTALLY_DPKG_BUILDFLAGS)
  message(STATUS "dpkg-buildflags not found (package dpkg-dev): built without Debian's hardening flags")
  return()
endif()

set(DXTALLY_HARDENED ON CACHE INTERNAL "")
foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all ${DXTALLY_DPKG_BUILDFLAGS} --get ${kind}
    OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  separate_arguments(flags UNIX_COMMAND "${flags}")
  list(FILTER flags EXCLUDE REGEX "^-O|^-g$|^-ffile-prefix-map=|^-fdebug-prefix-map=")
  foreach(flag IN LISTS flags)
    if(kind STREQUAL LDFLAGS)
      add_link_options(${flag})
    elseif(flag MATCHES "^-D_FORTIFY_SOURCE")
      # Fortified functions need the optimizer; without it glibc warns, and
      # warnings are errors here.
      add_compile_options($<$<NOT:$<CONFIG:Debug>>:${flag}>)
    else()
      add_compile_options(${flag})
    endif()
  endforeach()
endforeach()
