set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)

add_library(orvo_warnings INTERFACE)
target_compile_options(orvo_warnings INTERFACE -Wall -Wextra -Wno-unused-parameter)

if(WIN32)
  # Unicode Win32 API, and no DLLs beyond the system's: a user unpacks the
  # program and runs it.
  add_compile_definitions(UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0601)
  add_link_options(-static -static-libgcc -static-libstdc++)
endif()

option(ORVO_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
if(ORVO_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

option(ORVO_FUZZ "Build libFuzzer targets (clang only)" OFF)
option(ORVO_BENCHMARKS "Build Google Benchmark programs" OFF)

# Adds every sub-folder of the current folder that has a CMakeLists.txt, in
# name order (tests/, bench/, fuzz/, tools/: one folder per area).
function(orvo_add_area_folders)
  file(GLOB areas LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT areas)
  foreach(area ${areas})
    if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${area} AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${area}/CMakeLists.txt)
      add_subdirectory(${area})
    endif()
  endforeach()
endfunction()

# Compiler cache: every build folder and every clone on this machine share
# ccache's folder (outside the clone; CCACHE_DIR moves it). Paths inside the
# repository are hashed relative to its root and the build folder is left
# out of the hash, so a fresh clone elsewhere still finds its objects (debug
# information then names the folder that first compiled them). Without ccache,
# or with ORVO_CCACHE=OFF, the compilers run directly.
option(ORVO_CCACHE "Compile through ccache when it is installed and its folder is writable" ON)
if(ORVO_CCACHE AND NOT CMAKE_CXX_COMPILER_LAUNCHER AND NOT CMAKE_C_COMPILER_LAUNCHER)
  find_program(ORVO_CCACHE_PROGRAM ccache)
  find_program(ORVO_ENV_PROGRAM env)
  if(ORVO_CCACHE_PROGRAM AND ORVO_ENV_PROGRAM)
    # A folder ccache cannot write would fail every compile: check it once.
    execute_process(COMMAND ${ORVO_CCACHE_PROGRAM} --get-config cache_dir
                    OUTPUT_VARIABLE _orvo_ccache_dir OUTPUT_STRIP_TRAILING_WHITESPACE
                    RESULT_VARIABLE _orvo_ccache_result ERROR_QUIET)
    set(_orvo_ccache_usable FALSE)
    if(_orvo_ccache_result EQUAL 0 AND _orvo_ccache_dir)
      execute_process(COMMAND ${CMAKE_COMMAND} -E make_directory ${_orvo_ccache_dir}
                      OUTPUT_QUIET ERROR_QUIET)
      execute_process(COMMAND ${CMAKE_COMMAND} -E touch ${_orvo_ccache_dir}/.orvo-probe
                      RESULT_VARIABLE _orvo_probe OUTPUT_QUIET ERROR_QUIET)
      if(_orvo_probe EQUAL 0)
        set(_orvo_ccache_usable TRUE)
      endif()
    endif()
    if(_orvo_ccache_usable)
      get_filename_component(_orvo_root ${CMAKE_CURRENT_LIST_DIR}/.. ABSOLUTE)
      set(_orvo_launcher ${ORVO_ENV_PROGRAM} CCACHE_BASEDIR=${_orvo_root} CCACHE_NOHASHDIR=1
                         ${ORVO_CCACHE_PROGRAM})
      set(CMAKE_C_COMPILER_LAUNCHER ${_orvo_launcher})
      set(CMAKE_CXX_COMPILER_LAUNCHER ${_orvo_launcher})
    else()
      message(STATUS "ccache cannot write ${_orvo_ccache_dir}: compiling without it")
    endif()
  endif()
endif()
