# KAVRENTA_SANITIZE: every target under AddressSanitizer (use after scope
# included: clang's default, g++'s with -fsanitize=address; named so that no
# compiler leaves it out) and UndefinedBehaviorSanitizer.
add_compile_options(-fsanitize=address,undefined -fsanitize-address-use-after-scope -fno-omit-frame-pointer
                    -fno-sanitize-recover=undefined)
add_link_options(-fsanitize=address,undefined)
# Use after return is found only when ASAN_OPTIONS asks: every ctest run of
# this build asks (SanitizerTestOptions.cmake).
set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY TEST_INCLUDE_FILES
             ${CMAKE_CURRENT_LIST_DIR}/SanitizerTestOptions.cmake)
