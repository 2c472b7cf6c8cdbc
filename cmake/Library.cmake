# kavrenta_library(name SOURCES files... [HEADERS files...] [LIBS libraries...]):
# a static library of the listed sources (paths from the calling directory),
# with the project root on its include path, installed with the listed public
# headers under include/kavrenta/<dir>, a folder of the project's own, so that
# consumers write #include "vopack/Vopack.h" without colliding with another
# package's platform/ or classlib/. Headers not listed (internal/) stay
# private. The headers need C++20, and the targets say so to their consumers.
# The archives are named after the project too (libkavrenta_vopack.a).
set(KAVRENTA_INSTALL_INCLUDEDIR ${CMAKE_INSTALL_INCLUDEDIR}/kavrenta)
function(kavrenta_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;HEADERS;LIBS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  add_library(Kavrenta::${name} ALIAS ${name})
  # libkavrenta_platform.a rather than a libplatform.a beside other packages' libraries.
  set_target_properties(${name} PROPERTIES OUTPUT_NAME kavrenta_${name})
  target_include_directories(${name} PUBLIC $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}>
                                            $<INSTALL_INTERFACE:${KAVRENTA_INSTALL_INCLUDEDIR}>)
  target_compile_features(${name} PUBLIC cxx_std_20)
  target_link_libraries(${name} PUBLIC ${ARG_LIBS} PRIVATE $<BUILD_INTERFACE:kavrenta_warnings>)
  get_filename_component(dir ${CMAKE_CURRENT_SOURCE_DIR} NAME)
  install(TARGETS ${name} EXPORT KavrentaTargets ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR})
  install(FILES ${ARG_HEADERS} DESTINATION ${KAVRENTA_INSTALL_INCLUDEDIR}/${dir})
endfunction()
