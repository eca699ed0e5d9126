# A libFuzzer target built by clang in a sub-build of its own (the project in
# cmake/libfuzzer, which compiles SOURCES with INCLUDES into the executable
# FUZZER and links the Qt component QT), registered as a CTest test that
# fuzzes for a bounded time. Left out, with a status message, where no clang
# with the libFuzzer runtime is found.
#
#   vlh_add_libfuzzer_test(TEST name TARGET target FUZZER executable
#                          WHAT "what is fuzzed" MAX_LEN bytes DICT file
#                          QT component SOURCES file... INCLUDES folder...)
function(vlh_add_libfuzzer_test)
  cmake_parse_arguments(F "" "TEST;TARGET;FUZZER;WHAT;MAX_LEN;DICT;QT" "SOURCES;INCLUDES" ${ARGN})

  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    set(fuzz_cxx "${CMAKE_CXX_COMPILER}")
  else()
    find_program(VLH_CLANGXX_14 NAMES clang++-14)
    set(fuzz_cxx "${VLH_CLANGXX_14}")
  endif()
  if(NOT fuzz_cxx)
    message(STATUS "Fuzz test of ${F_WHAT}: no clang++-14, left out")
    return()
  endif()
  execute_process(COMMAND "${fuzz_cxx}" -print-resource-dir
    OUTPUT_VARIABLE resource_dir
    OUTPUT_STRIP_TRAILING_WHITESPACE
    ERROR_QUIET)
  find_file(VLH_LIBFUZZER_RUNTIME libclang_rt.fuzzer-x86_64.a
    PATHS "${resource_dir}/lib/linux" /usr/lib/llvm-14/lib/clang/14.0.6/lib/linux
    NO_DEFAULT_PATH)
  if(NOT VLH_LIBFUZZER_RUNTIME)
    message(STATUS "Fuzz test of ${F_WHAT}: no libFuzzer runtime for ${fuzz_cxx}, left out")
    return()
  endif()
  message(STATUS "Fuzz test of ${F_WHAT}: built with ${fuzz_cxx}")

  set(build "${CMAKE_CURRENT_BINARY_DIR}/libfuzzer-build")
  set(fuzzer "${build}/${F_FUZZER}")
  # Lists travel "|"-separated: a ";" would split the command's argument.
  string(REPLACE ";" "|" sources "${F_SOURCES}")
  string(REPLACE ";" "|" includes "${F_INCLUDES}")
  set(project "${CMAKE_SOURCE_DIR}/cmake/libfuzzer")
  add_custom_command(
    OUTPUT "${build}/CMakeCache.txt"
    COMMAND "${CMAKE_COMMAND}"
            -S "${project}"
            -B "${build}"
            "-DVLH_FUZZ_TARGET=${F_FUZZER}"
            "-DVLH_FUZZ_SOURCES=${sources}"
            "-DVLH_FUZZ_INCLUDES=${includes}"
            "-DVLH_FUZZ_QT=${F_QT}"
            -G "${CMAKE_GENERATOR}"
            "-DCMAKE_MAKE_PROGRAM=${CMAKE_MAKE_PROGRAM}"
            "-DCMAKE_CXX_COMPILER=${fuzz_cxx}"
            -DCMAKE_BUILD_TYPE=RelWithDebInfo
            "-DQt6_DIR=${Qt6_DIR}"
    # The caller's list names the sources: a change there configures anew.
    DEPENDS "${project}/CMakeLists.txt" "${CMAKE_CURRENT_SOURCE_DIR}/CMakeLists.txt"
    COMMENT "Configuring the libFuzzer build of ${F_WHAT}"
    VERBATIM)

  # Always handed to the inner build, which knows what is out of date. The
  # outer make's job server cannot be shared through cmake, so the inner build
  # runs on its own.
  add_custom_target(${F_TARGET} ALL
    COMMAND "${CMAKE_COMMAND}" -E env --unset=MAKEFLAGS --unset=MFLAGS
            "${CMAKE_COMMAND}" --build "${build}"
    DEPENDS "${build}/CMakeCache.txt"
    BYPRODUCTS "${fuzzer}"
    COMMENT "Building the libFuzzer target of ${F_WHAT}"
    VERBATIM)

  set(corpus "${CMAKE_CURRENT_BINARY_DIR}/corpus")
  set(artifacts "${CMAKE_CURRENT_BINARY_DIR}/artifacts")
  file(MAKE_DIRECTORY "${corpus}" "${artifacts}")

  # Bounded: 20 s of fuzzing, 10 s at most for one input (a hang is a finding).
  add_test(NAME ${F_TEST}
    COMMAND "${fuzzer}"
            -max_total_time=20
            -timeout=10
            -rss_limit_mb=2048
            -max_len=${F_MAX_LEN}
            -print_final_stats=1
            "-dict=${F_DICT}"
            "-artifact_prefix=${artifacts}/"
            "${corpus}"
            "${CMAKE_CURRENT_SOURCE_DIR}/seeds")
  set_tests_properties(${F_TEST} PROPERTIES
    ENVIRONMENT "${VLH_TEST_ENV}"
    TIMEOUT 120
    LABELS fuzz)
endfunction()
