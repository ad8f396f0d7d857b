# The history wing: spots from any node's files, classified by a band plan,
# kept in a SQLite store. Built on Linux only; each layer links only the
# layers below it.

find_package(LibArchive REQUIRED)
find_package(SQLite3 REQUIRED)

# Turns a text file into a header holding it as one std::string_view,
#   dxtally_embed_text(<header> <symbol> <file relative to the source tree>)
# so that <header> in the generated directory defines dxtally::<symbol>.
function(dxtally_embed_text header symbol file)
  file(READ ${PROJECT_SOURCE_DIR}/${file} DXTALLY_EMBEDDED_TEXT)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${file})
  set(DXTALLY_EMBEDDED_SYMBOL ${symbol})
  set(DXTALLY_EMBEDDED_FILE ${file})
  configure_file(${PROJECT_SOURCE_DIR}/src/embedded_text.h.in ${PROJECT_BINARY_DIR}/generated/${header} @ONLY)
endfunction()

dxtally_embed_text(bandplan_2026_text.h kBandPlan2026Text data/bandplan-2026.txt)
dxtally_embed_text(spots_usage_text.h kSpotsUsageText doc/spots.txt)
dxtally_embed_text(show_usage_text.h kShowUsageText doc/show.txt)
dxtally_embed_text(export_usage_text.h kExportUsageText doc/export.txt)
dxtally_embed_text(import_usage_text.h kImportUsageText doc/import.txt)
dxtally_embed_text(report_usage_text.h kReportUsageText doc/report.txt)
dxtally_embed_text(backup_usage_text.h kBackupUsageText doc/backup.txt)

dxtally_add_layer(dxtally_history_spot FOLDER history/spot INCLUDE_AS history/spot)
# UTC dates and times, below every layer that reads or prints one.
dxtally_add_layer(dxtally_history_utc FOLDER history/utc INCLUDE_AS history/utc)
dxtally_add_layer(dxtally_history_plan FOLDER history/plan INCLUDE_AS history/plan
  DEPENDS dxtally_history_spot dxtally_base)
target_include_directories(dxtally_history_plan PRIVATE ${PROJECT_BINARY_DIR}/generated)
dxtally_add_layer(dxtally_history_sources FOLDER history/sources INCLUDE_AS history/sources
  DEPENDS dxtally_history_plan dxtally_history_spot dxtally_history_utc dxtally_base)
# One read of a source for `spots` and `import` alike: open, decompress,
# detect, feed the reader, resume; every file call through the host.
dxtally_add_layer(dxtally_history_input FOLDER history/input INCLUDE_AS history/input
  DEPENDS dxtally_history_sources dxtally_history_spot dxtally_host dxtally_base)
target_link_libraries(dxtally_history_input PRIVATE LibArchive::LibArchive)
dxtally_add_layer(dxtally_history_store FOLDER history/store INCLUDE_AS history/store
  DEPENDS dxtally_history_plan dxtally_history_spot dxtally_host dxtally_base SQLite::SQLite3)
dxtally_add_layer(dxtally_history_cty FOLDER history/cty INCLUDE_AS history/cty)
dxtally_add_layer(dxtally_history_views FOLDER history/views INCLUDE_AS history/views
  DEPENDS dxtally_history_store dxtally_history_plan dxtally_history_cty dxtally_history_utc dxtally_host)
dxtally_add_layer(dxtally_history_render FOLDER history/render INCLUDE_AS history/render
  DEPENDS dxtally_history_views)
dxtally_add_layer(dxtally_history_commands FOLDER history/commands INCLUDE_AS history/commands
  DEPENDS dxtally_history_input dxtally_history_store dxtally_history_sources dxtally_history_plan dxtally_history_spot
          dxtally_history_views dxtally_history_render dxtally_history_cty dxtally_host dxtally_base)
target_include_directories(dxtally_history_commands PRIVATE ${PROJECT_BINARY_DIR}/generated)

# The history's subcommands, in a program of their own so that the node run
# loads none of their libraries.
add_executable(dxtally-history src/history_main.cpp src/cli/subcommands.cpp src/cli/print_answer.cpp
  src/cli/subcommand_names.cpp)
target_include_directories(dxtally-history PRIVATE src ${PROJECT_BINARY_DIR}/generated)
target_link_libraries(dxtally-history PRIVATE dxtally_history_commands dxtally_host dxtally_base
  dxtally_warnings dxtally_instrumentation)
install(TARGETS dxtally-history RUNTIME DESTINATION ${CMAKE_INSTALL_LIBEXECDIR}/dxtally)

# A table of packed counts as rows (tools/count_rows.cpp), for the benchmarks'
# peers and for looking into a store.
add_executable(count_rows tools/count_rows.cpp)
target_link_libraries(count_rows PRIVATE dxtally_history_store dxtally_warnings dxtally_instrumentation)

# Beside the source tree; for a git worktree kept one folder further down
# (wt/NAME), beside that folder.
set(DXTALLY_DEFAULT_REALDATA ${PROJECT_SOURCE_DIR}/../shared/realdata)
if(NOT EXISTS ${DXTALLY_DEFAULT_REALDATA} AND EXISTS ${PROJECT_SOURCE_DIR}/../../shared/realdata)
  get_filename_component(DXTALLY_DEFAULT_REALDATA ${PROJECT_SOURCE_DIR}/../../shared/realdata ABSOLUTE)
endif()
set(DXTALLY_REALDATA ${DXTALLY_DEFAULT_REALDATA} CACHE PATH
  "Real files from other nodes that the history's tests read (they skip where it is absent)")

if(DXTALLY_TESTS)
  # Only the tests read JSON, to check what the views write.
  find_package(nlohmann_json 3 REQUIRED)
  file(GLOB_RECURSE DXTALLY_HISTORY_TEST_SOURCES CONFIGURE_DEPENDS src/history/*_test.cpp src/cli/*_test.cpp
    tests/history/*.cpp)
  add_executable(history_tests ${DXTALLY_HISTORY_TEST_SOURCES} tests/temp_drive.cpp tests/test_platform_posix.cpp
    tests/fault_injector.cpp)
  # The command line's table is tested here too; it stands on top of the wing.
  target_sources(history_tests PRIVATE src/cli/subcommands.cpp src/cli/print_answer.cpp src/cli/subcommand_names.cpp)
  target_include_directories(history_tests PRIVATE tests ${PROJECT_SOURCE_DIR}/src ${PROJECT_BINARY_DIR}/generated)
  target_compile_definitions(history_tests PRIVATE DXTALLY_REALDATA="${DXTALLY_REALDATA}"
    DXTALLY_BINARY="$<TARGET_FILE:dxtally>" DXTALLY_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  add_dependencies(history_tests dxtally dxtally-history)
  target_link_libraries(history_tests PRIVATE dxtally_history_commands dxtally_history_input dxtally_history_store
    dxtally_history_sources
    dxtally_history_plan dxtally_history_cty dxtally_history_views dxtally_history_render dxtally_history_spot
    dxtally_host dxtally_base nlohmann_json::nlohmann_json dxtally_warnings dxtally_instrumentation GTest::gtest
    GTest::gtest_main LibArchive::LibArchive)
  include(GoogleTest)
  gtest_discover_tests(history_tests DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 60)

  # The page in Debian's chromium, through puppeteer-core (tests/browser).
  add_executable(make_page_store tests/browser/make_page_store.cpp tests/history/hand_store.cpp)
  target_include_directories(make_page_store PRIVATE tests)
  target_link_libraries(make_page_store PRIVATE dxtally_history_store dxtally_history_views dxtally_warnings
    dxtally_instrumentation)
  add_test(NAME HistoryPageInChromium COMMAND bash ${PROJECT_SOURCE_DIR}/tests/browser/page_test.sh
    $<TARGET_FILE:dxtally> $<TARGET_FILE:make_page_store>)
  set_tests_properties(HistoryPageInChromium PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 120)
endif()

if(DXTALLY_BENCHMARKS)
  # The readers' benchmark (bench/history-sources.sh): the generator and the
  # reading side.
  add_executable(make_spot_files bench/make_spot_files.cpp)
  target_link_libraries(make_spot_files PRIVATE dxtally_warnings)
  add_executable(read_spots bench/read_spots.cpp)
  target_link_libraries(read_spots PRIVATE dxtally_history_input dxtally_history_sources dxtally_history_plan
    dxtally_warnings dxtally_instrumentation)
endif()
