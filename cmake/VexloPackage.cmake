# vexlo_package(<target> <folder> [DEPS <libs>...])
# A static library from the sources of <folder> and <folder>/impl. Headers are
# included by their path below Src/ ("Packages/Utils/Q3XBase.h").
function(vexlo_package target dir)
  cmake_parse_arguments(PKG "" "" "DEPS" ${ARGN})
  file(GLOB _srcs CONFIGURE_DEPENDS
       ${CMAKE_SOURCE_DIR}/${dir}/*.cpp ${CMAKE_SOURCE_DIR}/${dir}/impl/*.cpp
       ${CMAKE_SOURCE_DIR}/${dir}/Impl/*.cpp)
  if(_srcs)
    add_library(${target} STATIC ${_srcs})
    target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR}/Src)
    target_link_libraries(${target} PUBLIC ${PKG_DEPS})
    target_precompile_headers(${target} REUSE_FROM q3x_pch)
  else()
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${CMAKE_SOURCE_DIR}/Src)
    target_link_libraries(${target} INTERFACE ${PKG_DEPS})
  endif()
endfunction()
