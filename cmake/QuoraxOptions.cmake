# Warnings and sanitizers shared by every target of the project.
function(quorax_set_options target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow)
  # GCC 12 reports -Wrestrict falsely inside std::string concatenation at -O2 (GCC bug 105329).
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(${target} PRIVATE -Wno-restrict)
  endif()
  if(QUORAX_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
  if(QUORAX_FUZZ)
    target_compile_options(${target} PRIVATE -fsanitize=fuzzer-no-link,address,undefined)
    target_link_options(${target} PRIVATE -fsanitize=address,undefined)
  endif()
  if(QUORAX_SANITIZE)
    target_compile_options(${target} PRIVATE -fsanitize=address,undefined -fno-omit-frame-pointer
                                             -fno-sanitize-recover=all)
    target_link_options(${target} PRIVATE -fsanitize=address,undefined)
  endif()
endfunction()

# Stops the configuration when a layer's library would link a layer at or above its own.
# A layer's library is named after its folder: quorax_platform_line for platform/line.
function(quorax_layer_of target result)
  string(REGEX REPLACE "^quorax_" "" layer ${target})
  string(REPLACE "_" "/" layer ${layer})
  set(${result} ${layer} PARENT_SCOPE)
endfunction()

function(quorax_require_lower_layers target)
  quorax_layer_of(${target} layer)
  list(FIND QUORAX_LAYERS ${layer} own_rank)
  foreach(linked IN LISTS ARGN)
    quorax_layer_of(${linked} linked_layer)
    list(FIND QUORAX_LAYERS ${linked_layer} rank)
    if(rank EQUAL -1 OR NOT rank LESS own_rank)
      message(FATAL_ERROR "${target} links ${linked}, which is not a layer below it")
    endif()
  endforeach()
endfunction()

# The library of one folder, made of every source file in it, linked to the layers below.
function(quorax_folder_library target)
  quorax_require_lower_layers(${target} ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_library(${target} STATIC ${sources})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${target} PUBLIC ${ARGN})
  quorax_set_options(${target})
endfunction()

# One GoogleTest binary per test folder, made of every test source in it, linked to the
# libraries named; TEST_PROPERTIES after them are set on every test of the binary.
function(quorax_folder_tests target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "TEST_PROPERTIES")
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${target} ${sources})
  target_link_libraries(${target} PRIVATE ${arg_UNPARSED_ARGUMENTS} quorax_test_harness
                        GTest::gtest_main GTest::gmock)
  quorax_set_options(${target})
  # Fixture files of a test folder live in its data/ folder.
  target_compile_definitions(${target} PRIVATE QUORAX_TEST_DATA="${CMAKE_CURRENT_SOURCE_DIR}/data")
  if(arg_TEST_PROPERTIES)
    gtest_discover_tests(${target} DISCOVERY_TIMEOUT 30 PROPERTIES ${arg_TEST_PROPERTIES})
  else()
    gtest_discover_tests(${target} DISCOVERY_TIMEOUT 30)
  endif()
endfunction()

# One libFuzzer binary per fuzz source in the calling folder: NAME_fuzzer.cpp becomes NAME_fuzzer.
function(quorax_fuzz_targets)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_fuzzer.cpp)
  foreach(source ${sources})
    get_filename_component(name ${source} NAME_WE)
    add_executable(${name} ${source})
    target_link_libraries(${name} PRIVATE ${ARGN})
    quorax_set_options(${name})
    target_link_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
  endforeach()
endfunction()
