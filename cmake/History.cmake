# The history wing: one library per layer (cmake/Layers.cmake), built on Linux
# only. Its tests are an executable of their own.
include(${CMAKE_CURRENT_LIST_DIR}/Layers.cmake)

find_package(SQLite3 REQUIRED)

dxtally_add_layer(dxtally_history_spot FOLDER history/spot INCLUDE_AS history/spot)
dxtally_add_layer(dxtally_history_store FOLDER history/store INCLUDE_AS history/store
  DEPENDS dxtally_history_spot SQLite::SQLite3)
dxtally_add_layer(dxtally_history_cty FOLDER history/cty INCLUDE_AS history/cty)
dxtally_add_layer(dxtally_history_views FOLDER history/views INCLUDE_AS history/views
  DEPENDS dxtally_history_store dxtally_history_cty)
dxtally_add_layer(dxtally_history_render FOLDER history/render INCLUDE_AS history/render
  DEPENDS dxtally_history_views)
dxtally_add_layer(dxtally_history_commands FOLDER history/commands INCLUDE_AS history/commands
  DEPENDS dxtally_history_store dxtally_history_spot dxtally_history_views dxtally_history_render dxtally_history_cty)

if(DXTALLY_TESTS)
  # Only the tests read JSON, to check what the views write.
  find_package(nlohmann_json 3 REQUIRED)
  file(GLOB_RECURSE DXTALLY_HISTORY_TEST_SOURCES CONFIGURE_DEPENDS
    ${PROJECT_SOURCE_DIR}/src/history/*_test.cpp ${PROJECT_SOURCE_DIR}/tests/history/*.cpp)
  add_executable(dxtally_history_tests ${DXTALLY_HISTORY_TEST_SOURCES})
  target_include_directories(dxtally_history_tests PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  target_compile_definitions(dxtally_history_tests PRIVATE DXTALLY_BINARY="$<TARGET_FILE:dxtally>")
  add_dependencies(dxtally_history_tests dxtally)
  target_link_libraries(dxtally_history_tests PRIVATE
    dxtally_history_commands dxtally_history_store dxtally_history_cty dxtally_history_views dxtally_history_render
    nlohmann_json::nlohmann_json dxtally_warnings dxtally_instrumentation GTest::gtest GTest::gtest_main)
  gtest_discover_tests(dxtally_history_tests DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 120)
endif()
