# Build-wide settings that keep builds cheap: ccache that hits across
# checkouts, unity (jumbo) builds and precompiled headers.

# ccache. The settings travel with the compiler launcher, so every checkout and
# every way of calling CMake gets them:
#  - base_dir and no hashing of the working folder: a fresh clone in another
#    folder (as CI makes) hits what was built elsewhere;
#  - the sloppiness that precompiled headers need;
#  - the source folder mapped to "." in debug information and __FILE__ (below),
#    so objects do not differ by the folder they were built in.
option(VEXLO_CCACHE "Compile through ccache when it is installed" ON)
find_program(CCACHE_PROGRAM ccache)
if(VEXLO_CCACHE AND CCACHE_PROGRAM)
  set(_vexlo_ccache env
      CCACHE_BASEDIR=${CMAKE_SOURCE_DIR}
      CCACHE_NOHASHDIR=true
      CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
      ${CCACHE_PROGRAM})
  set(CMAKE_C_COMPILER_LAUNCHER ${_vexlo_ccache})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${_vexlo_ccache})
endif()
add_compile_options(-ffile-prefix-map=${CMAKE_SOURCE_DIR}/=)
# clang stamps a precompiled header with its headers' times, which ccache
# cannot cache; without the stamp it can (the sloppiness above).
if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  add_compile_options("SHELL:-Xclang -fno-pch-timestamp")
endif()
# Every target is threaded; -pthread everywhere also keeps one precompiled
# header valid for all of them (it defines _REENTRANT).
add_compile_options(-pthread)
add_link_options(-pthread)

# Boost.Asio and Boost.Beast in their separate-compilation modes: their
# headers declare the libraries' non-template functions, which are compiled
# once, in q3x_asio (Src/Packages/Network/Asio), instead of in every unit that
# includes them. The definitions hold for every target of the tree (the
# libraries, the program, tests, benchmarks and fuzz targets), so no unit
# sees the header-only form; whatever includes Asio or Beast links q3x_asio.
add_compile_definitions(BOOST_ASIO_SEPARATE_COMPILATION BOOST_BEAST_SEPARATE_COMPILATION)

# Unity builds: the sources of a target are compiled in batches, each batch as
# one translation unit, so shared headers are parsed once per batch instead of
# once per file. On by default (CI builds this way, which keeps the code
# unity-safe); -DVEXLO_UNITY=OFF gives a per-file build for development, where
# touching one file recompiles only that file.
option(VEXLO_UNITY "Unity (jumbo) builds" ON)
# Sixteen sources per batch: one batch of sixteen costs a fifth to a quarter
# less CPU than two of eight (the headers and the instantiations they share
# are compiled once); the heaviest sources compile on their own instead.
set(VEXLO_UNITY_BATCH 16 CACHE STRING "Source files per unity batch")
set(CMAKE_UNITY_BUILD ${VEXLO_UNITY})
set(CMAKE_UNITY_BUILD_BATCH_SIZE ${VEXLO_UNITY_BATCH})

# Job pools (Ninja): the compiles of the memory-heavy targets (see
# vexlo_heavy_compile) run in a pool sized from the machine's memory, one job
# per 4 GB (the largest batch, of the web services' tests, takes 3.4 GB at
# -O0 with the sanitizers), and every link in a pool of its own, so that a cold
# `-j$(nproc)` build cannot run the machine out of memory while the lighter
# compiles fill the other cores. -DVEXLO_HEAVY_JOBS=<n> and
# -DVEXLO_LINK_JOBS=<n> set the sizes by hand. Other generators ignore pools.
cmake_host_system_information(RESULT _vexlo_mem_mb QUERY TOTAL_PHYSICAL_MEMORY)
# vexlo_jobs_for_memory(<cache-variable> <MB per job> <doc>): the default
# size of a pool, at least one job.
function(vexlo_jobs_for_memory var mb_per_job doc)
  math(EXPR _jobs "${_vexlo_mem_mb} / ${mb_per_job}")
  if(_jobs LESS 1)
    set(_jobs 1)
  endif()
  set(${var} ${_jobs} CACHE STRING "${doc}")
endfunction()
vexlo_jobs_for_memory(VEXLO_HEAVY_JOBS 4096 "Heavy compiles at once (default: one per 4 GB of the machine's memory)")
# A link of the test program with its debug information takes up to 4 GB:
# links go in a pool of one per 6 GB.
vexlo_jobs_for_memory(VEXLO_LINK_JOBS 6144 "Links at once (default: one per 6 GB of the machine's memory)")
set_property(GLOBAL APPEND PROPERTY JOB_POOLS vexlo_heavy_compile=${VEXLO_HEAVY_JOBS}
                                              vexlo_link=${VEXLO_LINK_JOBS})
set(CMAKE_JOB_POOL_LINK vexlo_link)

# LLVM's linker where it is installed: it links the test program in a third
# of the CPU time of the default linker.
option(VEXLO_LLD "Link with lld when it is installed" ON)
if(VEXLO_LLD)
  include(CheckLinkerFlag)
  check_linker_flag(CXX -fuse-ld=lld VEXLO_HAVE_LLD)
  if(VEXLO_HAVE_LLD)
    add_link_options(-fuse-ld=lld)
  endif()
endif()
# vexlo_heavy_compile(<target>...): the targets' compiles go to the pool.
function(vexlo_heavy_compile)
  set_property(TARGET ${ARGN} PROPERTY JOB_POOL_COMPILE vexlo_heavy_compile)
endfunction()

# Precompiled headers: one header of system headers shared by every library
# (cmake/pch/VexloStdPch.h), GoogleTest/GoogleMock with it in the test
# program, and one of the benchmarks' own. -DVEXLO_PCH=OFF (or CMake's
# CMAKE_DISABLE_PRECOMPILE_HEADERS) turns them off.
option(VEXLO_PCH "Precompiled headers" ON)
if(NOT VEXLO_PCH)
  set(CMAKE_DISABLE_PRECOMPILE_HEADERS ON)
endif()
set(VEXLO_PCH_DIR ${CMAKE_CURRENT_LIST_DIR}/pch)
add_library(q3x_pch OBJECT ${VEXLO_PCH_DIR}/VexloPch.cpp)
target_precompile_headers(q3x_pch PRIVATE ${VEXLO_PCH_DIR}/VexloStdPch.h)
