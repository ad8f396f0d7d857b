# What only a Windows build needs. Included from the top-level CMakeLists.txt
# before any target is defined.
if(NOT WIN32)
  return()
endif()

# Fully static programs import only system DLLs, so dxtally.exe and the test
# programs run from any folder, and under Wine, as they are.
if(MINGW)
  add_link_options(-static)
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
  else()
    find_package(GTest REQUIRED)
  endif()

  enable_testing()
  # Under Wine each start of a program costs seconds, so a test program is one
  # test, not one per case.
  add_executable(dxtally_native_tests src/host/native_win32.cpp src/host/native_test.cpp)
  target_include_directories(dxtally_native_tests PRIVATE src)
  target_link_libraries(dxtally_native_tests PRIVATE GTest::gtest GTest::gtest_main)
  add_test(NAME dxtally_native_tests COMMAND dxtally_native_tests)
endif()
