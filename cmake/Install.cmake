# Natively the units install as libraries with a CMake package config, so
# another project can find_package(Kavrenta) and link Kavrenta::vopack.
include(CMakePackageConfigHelpers)
install(EXPORT KavrentaTargets NAMESPACE Kavrenta:: DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/Kavrenta)
configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/KavrentaConfig.cmake.in
  ${CMAKE_BINARY_DIR}/KavrentaConfig.cmake INSTALL_DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/Kavrenta)
write_basic_package_version_file(${CMAKE_BINARY_DIR}/KavrentaConfigVersion.cmake COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_BINARY_DIR}/KavrentaConfig.cmake ${CMAKE_BINARY_DIR}/KavrentaConfigVersion.cmake
  DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/Kavrenta)

# And a pkg-config file per unit beside it (lib/pkgconfig/kavrenta-vopack.pc,
# ...), for builds that do not use CMake. The archives are static, so each
# names the units and system libraries it needs itself.
function(kavrenta_pkg_config unit description requires system_libs)
  set(pc_description "${description}")
  set(pc_requires "${requires}")
  set(pc_system_libs "${system_libs}")
  # From <libdir>/pkgconfig back up to the prefix.
  string(REGEX REPLACE "[^/]+" ".." pc_up "${CMAKE_INSTALL_LIBDIR}/pkgconfig")
  configure_file(${PROJECT_SOURCE_DIR}/cmake/kavrenta.pc.in ${CMAKE_BINARY_DIR}/pkgconfig/kavrenta-${unit}.pc @ONLY)
  install(FILES ${CMAKE_BINARY_DIR}/pkgconfig/kavrenta-${unit}.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
endfunction()
if(WIN32)
  kavrenta_pkg_config(platform "The system layer under the units" "" "-lshell32")
  kavrenta_pkg_config(classlib "The class library: strings, streams, components, message boxes"
                      "kavrenta-platform" "-luser32")
else()
  kavrenta_pkg_config(platform "The system layer under the units" "" "-pthread")
  kavrenta_pkg_config(classlib "The class library: strings, streams, components, message boxes"
                      "kavrenta-platform" "")
endif()
kavrenta_pkg_config(quorvan "Quorvan: file, shell, memory and cp932 text helpers" "kavrenta-classlib kavrenta-platform"
                    "")
kavrenta_pkg_config(vopack "Vopack: the CRC-16, the Ostrel codec and the pack component TVoPack"
                    "kavrenta-quorvan kavrenta-classlib kavrenta-platform" "-pthread")

# The examples, as sources to read and build (their CMakeLists.txt finds the
# installed package).
install(FILES ${PROJECT_SOURCE_DIR}/examples/CMakeLists.txt ${PROJECT_SOURCE_DIR}/examples/buffer_codec.cpp
              ${PROJECT_SOURCE_DIR}/examples/create_pack.cpp ${PROJECT_SOURCE_DIR}/examples/extract_member.cpp
              ${PROJECT_SOURCE_DIR}/examples/list_pack.cpp
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/kavrenta/examples)
