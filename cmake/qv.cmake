# Build helpers shared by every layer.

function(qv_add_subdirectory_if_present dir)
  if(EXISTS "${CMAKE_SOURCE_DIR}/${dir}/CMakeLists.txt")
    add_subdirectory(${CMAKE_SOURCE_DIR}/${dir} ${CMAKE_BINARY_DIR}/${dir})
  endif()
endfunction()

# Warnings and flags for everything of ours (not for GoogleTest).
add_library(qv_flags INTERFACE)
if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  target_compile_options(qv_flags INTERFACE -Wall -Wextra -Wno-unused-parameter)
endif()
if(QV_PLATFORM STREQUAL "win32")
  # The 8-bit "A" forms of every API; Windows 7 is the oldest system served.
  target_compile_definitions(qv_flags INTERFACE _WIN32_WINNT=0x0601 WINVER=0x0601
                             WIN32_LEAN_AND_MEAN NOMINMAX STRICT)
  # No DLL of the compiler's runtime is shipped: libgcc, libstdc++ and winpthread are linked in.
  add_link_options(-static -static-libgcc -static-libstdc++)
endif()
if(QV_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()
if(QV_FUZZ)
  # Coverage feedback from the libraries the fuzz targets exercise, not only from the
  # targets' own files (without it libFuzzer mutates blind).
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()

macro(qv_setup_gtest)
  set(gtest_disable_pthreads ${WIN32} CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
  if(NOT TARGET gtest)
    add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
  endif()
endmacro()

# qv_add_gtest(<name> SOURCES ... [LIBS ...] [LABELS ...] [RESOURCE_LOCK ...] [TIMEOUT s]
#              [WORKING_DIRECTORY dir] [ENV VAR=value ...])
# One test executable, run by ctest as one test (one Wine process per binary, never one
# per case), named "<config>.<name>".
function(qv_add_gtest name)
  cmake_parse_arguments(A "" "TIMEOUT;WORKING_DIRECTORY" "SOURCES;LIBS;LABELS;RESOURCE_LOCK;ENV;ARGS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE qv_flags ${A_LIBS} GTest::gmock GTest::gtest_main)
  if(NOT A_WORKING_DIRECTORY)
    set(A_WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  endif()
  add_test(NAME ${QV_CONFIG}.${name} COMMAND ${name} ${A_ARGS} WORKING_DIRECTORY ${A_WORKING_DIRECTORY})
  if(NOT A_TIMEOUT)
    set(A_TIMEOUT 300)
  endif()
  set_tests_properties(${QV_CONFIG}.${name} PROPERTIES TIMEOUT ${A_TIMEOUT}
                       LABELS "${QV_CONFIG};${A_LABELS}")
  if(A_RESOURCE_LOCK)
    set_tests_properties(${QV_CONFIG}.${name} PROPERTIES RESOURCE_LOCK "${A_RESOURCE_LOCK}")
  endif()
  # The native trees run the same test binaries at the same time, so each test gets a
  # temporary folder of its own: a fixed file name under /tmp would be shared by all trees.
  if(NOT WIN32)
    set(tmp ${CMAKE_CURRENT_BINARY_DIR}/tmp-${name})
    file(MAKE_DIRECTORY ${tmp})
    list(APPEND A_ENV "TEST_TMPDIR=${tmp}/")
  endif()
  if(A_ENV)
    set_tests_properties(${QV_CONFIG}.${name} PROPERTIES ENVIRONMENT "${A_ENV}")
  endif()
endfunction()

# qv_add_def_dll(<target> OUTPUT_NAME <file name without .dll> DEF <file.def> SOURCES ...)
# A DLL whose exports are the plain names of a .def file holding the decorated stdcall
# names (i686 decorates "name@bytes"): linked with --kill-at, so the export table shows the
# plain names, plus an import library made by dlltool -k from the same .def, so callers
# of the stdcall functions link against it. Callers link <target>_import.
function(qv_add_def_dll target)
  cmake_parse_arguments(A "" "OUTPUT_NAME;DEF;SUFFIX" "SOURCES" ${ARGN})
  get_filename_component(def "${A_DEF}" ABSOLUTE)
  add_library(${target} SHARED ${A_SOURCES})
  if(NOT A_SUFFIX)
    set(A_SUFFIX ".dll")
  endif()
  set_target_properties(${target} PROPERTIES PREFIX "" OUTPUT_NAME "${A_OUTPUT_NAME}" SUFFIX "${A_SUFFIX}"
                        RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin
                        LINK_DEPENDS "${def}")
  target_link_options(${target} PRIVATE "${def}" -Wl,--kill-at -Wl,--enable-stdcall-fixup)
  set(implib "${CMAKE_CURRENT_BINARY_DIR}/lib${A_OUTPUT_NAME}-import.a")
  add_custom_command(OUTPUT "${implib}"
                     COMMAND ${QV_DLLTOOL} -d "${def}" -l "${implib}" -k
                     DEPENDS "${def}" COMMENT "Import library for ${A_OUTPUT_NAME}${A_SUFFIX}")
  add_custom_target(${target}_implib DEPENDS "${implib}")
  add_library(${target}_import INTERFACE)
  add_dependencies(${target}_import ${target}_implib ${target})
  target_link_libraries(${target}_import INTERFACE "${implib}")
endfunction()

# qv_add_export_test(<name> DLL <target> EXPECTED <file>)
# Compares the DLL's export table (objdump -p) with a list of names, one a line.
function(qv_add_export_test name)
  cmake_parse_arguments(A "" "DLL;EXPECTED" "" ${ARGN})
  get_filename_component(expected "${A_EXPECTED}" ABSOLUTE)
  add_test(NAME ${QV_CONFIG}.${name}
           COMMAND ${CMAKE_SOURCE_DIR}/scripts/check-exports.sh ${QV_OBJDUMP} $<TARGET_FILE:${A_DLL}> "${expected}")
  set_tests_properties(${QV_CONFIG}.${name} PROPERTIES LABELS "${QV_CONFIG}" TIMEOUT 60)
endfunction()

# qv_add_import_test(<name> PROGRAM <target> EXPECTED <file>)
# Compares the libraries a program or DLL imports (objdump -p) with a list of names.
function(qv_add_import_test name)
  cmake_parse_arguments(A "" "PROGRAM;EXPECTED" "" ${ARGN})
  get_filename_component(expected "${A_EXPECTED}" ABSOLUTE)
  add_test(NAME ${QV_CONFIG}.${name}
           COMMAND ${CMAKE_SOURCE_DIR}/scripts/check-imports.sh ${QV_OBJDUMP} $<TARGET_FILE:${A_PROGRAM}> "${expected}")
  set_tests_properties(${QV_CONFIG}.${name} PROPERTIES LABELS "${QV_CONFIG}" TIMEOUT 60)
endfunction()

# qv_add_fuzzer(<name> SOURCES ... [LIBS ...] CORPUS <dir> [RUNS n] [MAX_LEN n])
# A libFuzzer target (the san tree: clang with ASan and UBSan). The test command runs it
# deterministically: a fixed seed and number of runs over the kept seed corpus. New inputs
# go to a scratch corpus in the build tree, never into the repository's corpus.
# scripts/fuzz.sh runs the same binaries for as long as asked.
function(qv_add_fuzzer name)
  cmake_parse_arguments(A "" "CORPUS;RUNS;MAX_LEN" "SOURCES;LIBS" ${ARGN})
  get_filename_component(corpus "${A_CORPUS}" ABSOLUTE)
  if(NOT A_RUNS)
    set(A_RUNS 20000)
  endif()
  if(NOT A_MAX_LEN)
    set(A_MAX_LEN 65536)
  endif()
  add_executable(${name} ${A_SOURCES})
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_libraries(${name} PRIVATE qv_flags ${A_LIBS})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzzers)
  set(scratch ${CMAKE_BINARY_DIR}/fuzz-scratch/${name})
  add_test(NAME ${QV_CONFIG}.${name}
           COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
                   ${CMAKE_SOURCE_DIR}/scripts/run-fuzzer.sh $<TARGET_FILE:${name}> ${scratch} ${corpus}
                   -runs=${A_RUNS} -seed=1 -max_len=${A_MAX_LEN} -timeout=10 -rss_limit_mb=2048)
  set_tests_properties(${QV_CONFIG}.${name} PROPERTIES TIMEOUT 600 LABELS "${QV_CONFIG};fuzz")
  file(APPEND ${CMAKE_BINARY_DIR}/fuzzers.list "${name} ${corpus}\n")
endfunction()

# qv_add_benchmark(<name> SOURCES ... [LIBS ...])
# A Google Benchmark program built on bench/qv_bench.h: scripts/bench.sh runs it for
# times and once per case under callgrind for instruction counts. Never run by the tests.
function(qv_add_benchmark name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/bench)
  target_link_libraries(${name} PRIVATE qv_flags ${A_LIBS} benchmark::benchmark)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/benchmarks)
endfunction()
