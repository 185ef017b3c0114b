# Adds every directory below ROOT that holds a CMakeLists.txt (not ROOT itself).
function(estrada_add_subdirs root)
  file(GLOB_RECURSE lists CONFIGURE_DEPENDS ${root}/*/CMakeLists.txt)
  list(SORT lists)
  foreach(l ${lists})
    get_filename_component(dir ${l} DIRECTORY)
    file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${dir})
    # ESTRADA_MODULES (a list such as "platform/engine;core") limits a developer build to some
    # modules and their tests; empty builds everything.
    if(ESTRADA_MODULES)
      string(REGEX REPLACE "^(src|tests|bench|tools)/" "" module ${rel})
      set(keep OFF)
      foreach(m ${ESTRADA_MODULES})
        string(FIND "${module}" "${m}" at)
        if(at EQUAL 0)
          set(keep ON)
        endif()
      endforeach()
      if(NOT keep)
        continue()
      endif()
    endif()
    add_subdirectory(${dir} ${CMAKE_BINARY_DIR}/${rel})
  endforeach()
endfunction()

# estrada_test(NAME SOURCES a.cpp b.cpp LIBS lib1 lib2)
# One GoogleTest executable; each test case becomes a ctest entry.
function(estrada_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest_main GTest::gmock)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/tests)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "ESTRADA_SOURCE_DIR=${CMAKE_SOURCE_DIR}")
  # gtest_discover_tests splits a list of environment entries, so the executables' folder comes
  # in as a compile definition; ESTRADA_BIN_DIR in the environment still wins.
  target_compile_definitions(${name} PRIVATE ESTRADA_BIN_DIR_DEFAULT="${CMAKE_BINARY_DIR}/bin"
    ESTRADA_SOURCE_DIR_DEFAULT="${CMAKE_SOURCE_DIR}")
endfunction()

# estrada_library(NAME SOURCES ... LIBS ...): a static module library with src/ as include root.
function(estrada_library name)
  cmake_parse_arguments(L "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} STATIC ${L_SOURCES})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${L_LIBS})
endfunction()
