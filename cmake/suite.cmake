# suite_library(NAME DEPS... [TEST_DEPS DEPS...])
# Builds the folder's *.cc (but not *_test.cc or *_fuzz.cc) into a static library NAME that
# links DEPS, and its *_test.cc into the unit-test executable NAME_test, registered with ctest.
# TEST_DEPS are libraries the tests need beyond NAME (to read back what NAME wrote, say).
function(suite_library name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "TEST_DEPS")
  set(deps ${arg_UNPARSED_ARGUMENTS})
  file(GLOB all_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cc)
  set(lib_sources)
  set(test_sources)
  foreach(src IN LISTS all_sources)
    if(src MATCHES "_test\\.cc$")
      list(APPEND test_sources ${src})
    elseif(src MATCHES "_fuzz\\.cc$")
    else()
      list(APPEND lib_sources ${src})
    endif()
  endforeach()
  if(lib_sources)
    add_library(${name} STATIC ${lib_sources})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} PUBLIC ${deps})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} INTERFACE ${deps})
  endif()
  if(test_sources AND SUITE_WITH_TESTS)
    add_executable(${name}_test ${test_sources})
    target_link_libraries(${name}_test PRIVATE ${name} ${arg_TEST_DEPS}
      GTest::gtest GTest::gmock GTest::gtest_main)
    set_target_properties(${name}_test PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${SUITE_TEST_DIR})
    # Test helpers shared across folders live in tests/support.
    target_include_directories(${name}_test PRIVATE ${PROJECT_SOURCE_DIR})
    target_compile_definitions(${name}_test PRIVATE
      SUITE_BIN_DIR="${SUITE_BIN_DIR}" SUITE_DATA_DIR="${SUITE_DATA_DIR}"
      SUITE_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
    gtest_discover_tests(${name}_test DISCOVERY_TIMEOUT 60 PROPERTIES LABELS unit)
    set_property(GLOBAL APPEND PROPERTY SUITE_UNIT_TESTS ${name}_test)
  endif()
endfunction()

# suite_program(NAME SOURCE DEPS...)
# One program of the program folder: the executable NAME from SOURCE, linking DEPS and nothing
# else. Programs are linked as static position-independent executables where the libraries
# allow it (see suite_static_program).
function(suite_program exe source)
  add_executable(${exe} ${source})
  target_link_libraries(${exe} PRIVATE ${ARGN})
  set_target_properties(${exe} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${SUITE_BIN_DIR})
  suite_static_program(${exe})
  set_property(GLOBAL APPEND PROPERTY SUITE_EXECUTABLES ${exe})
  get_filename_component(full ${source} ABSOLUTE)
  set_property(DIRECTORY APPEND PROPERTY SUITE_PROGRAM_SOURCES ${full})
endfunction()

# suite_programs(DEPS...)
# Every *.cc in the folder is one program linking DEPS; the executable is named by the file name
# in upper case (qchome.cc -> QCHOME). For folders of programs that all need the same libraries.
function(suite_programs)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cc)
  foreach(src IN LISTS sources)
    if(src MATCHES "_test\\.cc$")
      continue()
    endif()
    get_filename_component(stem ${src} NAME_WE)
    string(TOUPPER ${stem} exe)
    suite_program(${exe} ${src} ${ARGN})
  endforeach()
endfunction()

# suite_check_programs(): every *.cc of the folder must be a program named by suite_program, so a
# new program cannot be left out of the build unnoticed.
function(suite_check_programs)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cc)
  get_property(known DIRECTORY PROPERTY SUITE_PROGRAM_SOURCES)
  foreach(src IN LISTS sources)
    if(NOT src IN_LIST known AND NOT src MATCHES "_test\\.cc$")
      get_filename_component(n ${src} NAME)
      get_filename_component(stem ${src} NAME_WE)
      string(TOUPPER ${stem} exe)
      message(FATAL_ERROR "${n} is not built: add suite_program(${exe} ${n} <libraries>) to "
        "${CMAKE_CURRENT_LIST_FILE}")
    endif()
  endforeach()
endfunction()

# suite_fuzzer(NAME SOURCE DEPS... CORPUS FOLDER [SECONDS N])
# A libFuzzer target and its ctest run (clang and SUITE_FUZZ only). The committed seeds in
# FOLDER (a folder under tests/fuzz, or an absolute path) are only read; what the run finds goes
# to a scratch corpus in the build, so later runs start from there. SECONDS is the length of one
# run (default SUITE_FUZZ_SECONDS). Without CORPUS only the target is built.
function(suite_fuzzer name source)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "CORPUS;SECONDS" "")
  if(NOT (SUITE_FUZZ AND CMAKE_CXX_COMPILER_ID STREQUAL "Clang"))
    return()
  endif()
  add_executable(${name} ${source})
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_libraries(${name} PRIVATE ${arg_UNPARSED_ARGUMENTS})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
  if(NOT arg_CORPUS)
    return()
  endif()
  if(IS_ABSOLUTE ${arg_CORPUS})
    set(seeds ${arg_CORPUS})
  else()
    set(seeds ${PROJECT_SOURCE_DIR}/tests/fuzz/${arg_CORPUS})
  endif()
  if(NOT arg_SECONDS)
    set(arg_SECONDS ${SUITE_FUZZ_SECONDS})
  endif()
  math(EXPR timeout "${arg_SECONDS} * 2 + 120")
  set(scratch ${CMAKE_BINARY_DIR}/fuzz/${name}_corpus)
  file(MAKE_DIRECTORY ${scratch})
  # Crash inputs go to the build's fuzz folder, not to the working folder of ctest. The seed is
  # fixed, so a run's inputs can be had again (SUITE_FUZZ_SEED=0 lets libFuzzer pick one).
  add_test(NAME ${name}
    COMMAND ${name} -max_total_time=${arg_SECONDS} -seed=${SUITE_FUZZ_SEED} -print_final_stats=1
      -artifact_prefix=${CMAKE_BINARY_DIR}/fuzz/${name}- ${scratch} ${seeds})
  set_tests_properties(${name} PROPERTIES LABELS fuzz TIMEOUT ${timeout})
endfunction()

# suite_static_program(TARGET)
# Marks a program to be linked as a static position-independent executable: the program then
# starts without the dynamic loader (half the time of a whole session went to loading libraries,
# at every hand-off). Plain -static is not used: with it the first exception thrown sorts the
# unwind table of the whole binary. Whether it happens is settled at the end of the configure
# (suite_link_programs_statically), once every library the programs use is known.
function(suite_static_program exe)
  target_link_options(${exe} PRIVATE $<$<BOOL:$<TARGET_PROPERTY:SUITE_STATIC_PIE>>:-static-pie>)
  set_property(GLOBAL APPEND PROPERTY SUITE_STATIC_CANDIDATES ${exe})
endfunction()

# The imported targets of every folder of the build.
function(suite_imported_targets dir out)
  get_property(here DIRECTORY ${dir} PROPERTY IMPORTED_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    suite_imported_targets(${sub} more)
    list(APPEND here ${more})
  endforeach()
  set(${out} ${here} PARENT_SCOPE)
endfunction()

# suite_link_programs_statically(): called once at the end of the top-level CMakeLists. For each
# library found through pkg-config (PkgConfig::NAME, the module named NAME in lower case), the
# archives pkg-config --static names are looked up; a program marked by suite_static_program then
# links those archives in place of the shared libraries, and -static-pie. Libraries of the C
# library itself (m, dl, pthread, rt) are taken from its archive. When an archive is missing, or
# SUITE_STATIC_PIE is off (sanitizer builds), every program stays dynamic.
function(suite_link_programs_statically)
  if(NOT SUITE_STATIC_PIE)
    return()
  endif()
  suite_imported_targets(${PROJECT_SOURCE_DIR} imported)
  set(static_when $<BOOL:$<TARGET_PROPERTY:SUITE_STATIC_PIE>>)
  set(rewrites)
  foreach(target IN LISTS imported)
    if(NOT target MATCHES "^PkgConfig::(.+)$")
      continue()
    endif()
    string(TOLOWER ${CMAKE_MATCH_1} module)
    execute_process(COMMAND ${PKG_CONFIG_EXECUTABLE} --static --libs-only-l ${module}
      OUTPUT_VARIABLE flags RESULT_VARIABLE failed OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(failed)
      message(STATUS "Programs linked dynamically: pkg-config knows no module ${module}")
      return()
    endif()
    separate_arguments(flags UNIX_COMMAND "${flags}")
    set(archives)
    foreach(flag IN LISTS flags)
      string(REGEX REPLACE "^-l" "" lib ${flag})
      if(lib MATCHES "^(m|dl|pthread|rt|c)$")
        list(APPEND archives ${flag})
        continue()
      endif()
      find_library(SUITE_ARCHIVE_${lib} NAMES lib${lib}.a)
      if(NOT SUITE_ARCHIVE_${lib})
        message(STATUS "Programs linked dynamically: no archive lib${lib}.a for ${module}")
        return()
      endif()
      list(APPEND archives ${SUITE_ARCHIVE_${lib}})
    endforeach()
    list(REMOVE_DUPLICATES archives)
    get_target_property(shared ${target} INTERFACE_LINK_LIBRARIES)
    set(items)
    foreach(item IN LISTS shared)
      list(APPEND items $<$<NOT:${static_when}>:${item}>)
    endforeach()
    foreach(item IN LISTS archives)
      list(APPEND items $<${static_when}:${item}>)
    endforeach()
    list(APPEND rewrites ${target})
    set(rewrite_${target} ${items})
  endforeach()
  # Only when every library has its archives: a half-static program would not link.
  foreach(target IN LISTS rewrites)
    set_property(TARGET ${target} PROPERTY INTERFACE_LINK_LIBRARIES ${rewrite_${target}})
  endforeach()
  get_property(programs GLOBAL PROPERTY SUITE_STATIC_CANDIDATES)
  foreach(exe IN LISTS programs)
    set_property(TARGET ${exe} PROPERTY SUITE_STATIC_PIE ON)
  endforeach()
  message(STATUS "Programs linked as static position-independent executables")
endfunction()
