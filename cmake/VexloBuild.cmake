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
# Every target is threaded; -pthread everywhere also keeps one precompiled
# header valid for all of them (it defines _REENTRANT).
add_compile_options(-pthread)
add_link_options(-pthread)

# Unity builds: the sources of a target are compiled in batches, each batch as
# one translation unit, so shared headers are parsed once per batch instead of
# once per file. On by default (CI builds this way, which keeps the code
# unity-safe); -DVEXLO_UNITY=OFF gives a per-file build for development, where
# touching one file recompiles only that file.
option(VEXLO_UNITY "Unity (jumbo) builds" ON)
set(VEXLO_UNITY_BATCH 8 CACHE STRING "Source files per unity batch")
set(CMAKE_UNITY_BUILD ${VEXLO_UNITY})
set(CMAKE_UNITY_BUILD_BATCH_SIZE ${VEXLO_UNITY_BATCH})

# Precompiled headers: one standard-library header shared by every library,
# and GoogleTest/GoogleMock in the test program. -DVEXLO_PCH=OFF (or CMake's
# CMAKE_DISABLE_PRECOMPILE_HEADERS) turns them off.
option(VEXLO_PCH "Precompiled headers" ON)
if(NOT VEXLO_PCH)
  set(CMAKE_DISABLE_PRECOMPILE_HEADERS ON)
endif()
set(VEXLO_PCH_DIR ${CMAKE_CURRENT_LIST_DIR}/pch)
add_library(q3x_pch OBJECT ${VEXLO_PCH_DIR}/VexloPch.cpp)
target_precompile_headers(q3x_pch PRIVATE ${VEXLO_PCH_DIR}/VexloStdPch.h)
