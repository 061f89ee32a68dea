# What the Debian package is built with (tools/ci/check-package.sh configures both):
#
#   -DKELVARO_SYSTEM_DFU_UTIL=ON   run the system's dfu-util (KELVARO_SYSTEM_DFU_UTIL_PATH,
#                                  /usr/bin/dfu-util, from the Debian package dfu-util)
#                                  instead of carrying one and extracting it at start-up
#   -DKELVARO_DPKG_BUILDFLAGS=ON   compile and link with the flags of dpkg-buildflags,
#                                  every hardening feature on (hardening=+all)
#
# Both are off by default: the self-contained build, which carries its dfu-util, is the one
# for other platforms and for ./run.sh and ./test.sh.

option(KELVARO_SYSTEM_DFU_UTIL
    "Run the system's dfu-util (KELVARO_SYSTEM_DFU_UTIL_PATH) instead of carrying one" OFF)
set(KELVARO_SYSTEM_DFU_UTIL_PATH /usr/bin/dfu-util
    CACHE FILEPATH "The dfu-util the program runs with KELVARO_SYSTEM_DFU_UTIL=ON")
option(KELVARO_DPKG_BUILDFLAGS
    "Compile and link with the flags of dpkg-buildflags (hardening=+all), as Debian packages are" OFF)

get_filename_component(_tool_name "${KELVARO_SYSTEM_DFU_UTIL_PATH}" NAME)
if(KELVARO_SYSTEM_DFU_UTIL AND (NOT IS_ABSOLUTE "${KELVARO_SYSTEM_DFU_UTIL_PATH}"
                                OR NOT _tool_name STREQUAL "dfu-util"))
    message(FATAL_ERROR "KELVARO_SYSTEM_DFU_UTIL_PATH must be an absolute path that ends in "
        "/dfu-util, not '${KELVARO_SYSTEM_DFU_UTIL_PATH}'")
endif()

if(KELVARO_DPKG_BUILDFLAGS)
    find_program(DPKG_BUILDFLAGS_EXECUTABLE dpkg-buildflags)
    if(NOT DPKG_BUILDFLAGS_EXECUTABLE)
        message(FATAL_ERROR "dpkg-buildflags not found: install the Debian package dpkg-dev")
    endif()
    # Debian's hardening features, bindnow included; an explicit choice in the environment wins.
    if(DEFINED ENV{DEB_BUILD_MAINT_OPTIONS})
        set(_maint_options "$ENV{DEB_BUILD_MAINT_OPTIONS}")
    else()
        set(_maint_options "hardening=+all")
    endif()
    foreach(_kind CPPFLAGS CFLAGS CXXFLAGS LDFLAGS)
        # Run in the source tree: -ffile-prefix-map maps it to "." in the objects.
        execute_process(
            COMMAND ${CMAKE_COMMAND} -E env "DEB_BUILD_MAINT_OPTIONS=${_maint_options}"
                    ${DPKG_BUILDFLAGS_EXECUTABLE} --get ${_kind}
            WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
            OUTPUT_VARIABLE _flags OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE _rc)
        if(NOT _rc EQUAL 0)
            message(FATAL_ERROR "dpkg-buildflags --get ${_kind} failed (${_rc})")
        endif()
        separate_arguments(_flags UNIX_COMMAND "${_flags}")
        set(KELVARO_DPKG_${_kind} ${_flags})
    endforeach()
    # A build tree outside the source tree is mapped too (generated sources live there).
    file(RELATIVE_PATH _binary_in_source ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR})
    if(_binary_in_source MATCHES "^\\.\\./")
        list(APPEND KELVARO_DPKG_CFLAGS "-ffile-prefix-map=${CMAKE_BINARY_DIR}=.")
        list(APPEND KELVARO_DPKG_CXXFLAGS "-ffile-prefix-map=${CMAKE_BINARY_DIR}=.")
    endif()
    foreach(_flag ${KELVARO_DPKG_CPPFLAGS})
        add_compile_options(${_flag})
    endforeach()
    foreach(_flag ${KELVARO_DPKG_CFLAGS})
        add_compile_options($<$<COMPILE_LANGUAGE:C>:${_flag}>)
    endforeach()
    foreach(_flag ${KELVARO_DPKG_CXXFLAGS})
        add_compile_options($<$<COMPILE_LANGUAGE:CXX>:${_flag}>)
    endforeach()
    add_link_options(${KELVARO_DPKG_LDFLAGS})
    message(STATUS "dpkg-buildflags (${_maint_options}): ${KELVARO_DPKG_CPPFLAGS} "
        "${KELVARO_DPKG_CXXFLAGS} ${KELVARO_DPKG_LDFLAGS}")
endif()
