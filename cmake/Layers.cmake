# One static library per layer, each exposing only its own headers.
#
#   dxtally_add_layer(<target> FOLDER <dir under src/> INCLUDE_AS <prefix>
#                     [DEPENDS <layer targets below it>...] [EXCLUDE <regex>])
#
# The library holds the .cpp files of src/<dir> (not its *_test.cpp). Its only
# public include directory is a directory of the build tree that holds one
# entry, <prefix>, a symbolic link to src/<dir>. So `#include "<prefix>/x.h"`
# resolves in the layer itself and in the targets that link it, and nowhere
# else: a layer that includes a header of a layer above it, or of the other
# wing, fails to build.
function(dxtally_add_layer target)
  cmake_parse_arguments(PARSE_ARGV 1 LAYER "" "FOLDER;INCLUDE_AS;EXCLUDE" "DEPENDS")
  set(folder ${PROJECT_SOURCE_DIR}/src/${LAYER_FOLDER})
  file(GLOB sources CONFIGURE_DEPENDS ${folder}/*.cpp)
  list(FILTER sources EXCLUDE REGEX "_test\\.cpp$")
  if(LAYER_EXCLUDE)
    list(FILTER sources EXCLUDE REGEX "${LAYER_EXCLUDE}")
  endif()
  set(root ${PROJECT_BINARY_DIR}/layers/${target})
  get_filename_component(parent ${root}/${LAYER_INCLUDE_AS} DIRECTORY)
  file(MAKE_DIRECTORY ${parent})
  file(CREATE_LINK ${folder} ${root}/${LAYER_INCLUDE_AS} SYMBOLIC)
  if(sources)
    add_library(${target} STATIC ${sources})
    target_include_directories(${target} PUBLIC ${root})
    target_link_libraries(${target} PUBLIC ${LAYER_DEPENDS} PRIVATE dxtally_warnings dxtally_instrumentation)
  else()
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${root})
    target_link_libraries(${target} INTERFACE ${LAYER_DEPENDS})
  endif()
endfunction()
