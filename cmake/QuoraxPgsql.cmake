# libpq, for the alias store in a PostgreSQL database, is optional: QUORAX_PGSQL is ON when it
# is found. A library folder's pgsql_*.cpp files are built only then, its without_pgsql.cpp
# only without it.
find_package(PostgreSQL QUIET)
if(PostgreSQL_FOUND)
  set(QUORAX_PGSQL ON)
  message(STATUS "libpq found: the PostgreSQL alias store is built")
else()
  set(QUORAX_PGSQL OFF)
  message(STATUS "libpq not found: the PostgreSQL alias store is left out")
endif()

function(quorax_optional_pgsql target)
  get_target_property(sources ${target} SOURCES)
  foreach(source IN LISTS sources)
    get_filename_component(name ${source} NAME)
    if((name MATCHES "^pgsql_" AND NOT QUORAX_PGSQL) OR
       (name STREQUAL "without_pgsql.cpp" AND QUORAX_PGSQL))
      set_source_files_properties(${source} PROPERTIES HEADER_FILE_ONLY ON)
    endif()
  endforeach()
  if(QUORAX_PGSQL)
    target_link_libraries(${target} PUBLIC PostgreSQL::PostgreSQL)
  endif()
endfunction()

# The database tests of a folder: one binary, every test of which needs the test run's
# throwaway server (the fixture quorax_pgsql_server of tests/CMakeLists.txt) and finds it
# through the file that names its folder; QUORAX_DOC_DIR names doc/, for the example maps, and
# QUORAX_PGSQL_SERVER_SCRIPT the script that starts a server, for a test's own.
function(quorax_database_tests target)
  quorax_folder_tests(${target} ${ARGN} TEST_PROPERTIES FIXTURES_REQUIRED quorax_pgsql_server)
  target_compile_definitions(${target} PRIVATE
                             QUORAX_PGSQL_SERVER_RECORD="${PROJECT_BINARY_DIR}/pgsql-server.folder"
                             QUORAX_DOC_DIR="${PROJECT_SOURCE_DIR}/doc"
                             QUORAX_PGSQL_SERVER_SCRIPT="${PROJECT_SOURCE_DIR}/scripts/pgsql-server.sh")
endfunction()
