# estrada_fuzz(NAME SOURCES a.cpp ... LIBS ... RUNS N MAX_LEN N): one libFuzzer target, with what
# it exercises compiled into it so that libFuzzer's coverage sees the code under test, and a
# ctest entry that runs N inputs (from a fixed seed, starting from the seeds/NAME corpus beside
# it when there is one). Only clang has -fsanitize=fuzzer; `./test` builds these in build-fuzz.
#   build-fuzz/bin/NAME -runs=10000000 build-fuzz/corpus/NAME tests/fuzz/<dir>/seeds
function(estrada_fuzz name)
  cmake_parse_arguments(F "" "RUNS;MAX_LEN" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${F_SOURCES}
    ${CMAKE_SOURCE_DIR}/src/platform/engine/log.cpp
    ${CMAKE_SOURCE_DIR}/src/platform/engine/log_limiter.cpp)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/src)
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined
    -fno-sanitize-recover=undefined)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_libraries(${name} PRIVATE ${F_LIBS} Threads::Threads)
  set(corpus ${CMAKE_BINARY_DIR}/corpus/${name})
  file(MAKE_DIRECTORY ${corpus})
  set(seeds)
  if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/seeds)
    set(seeds ${CMAKE_CURRENT_SOURCE_DIR}/seeds)
  endif()
  add_test(NAME fuzz.${name}
    COMMAND ${name} -runs=${F_RUNS} -seed=1 -max_len=${F_MAX_LEN} -timeout=10
            -rss_limit_mb=2048 ${corpus} ${seeds})
  set_tests_properties(fuzz.${name} PROPERTIES ENVIRONMENT
    "ASAN_OPTIONS=detect_leaks=1:abort_on_error=1;UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1")
endfunction()
