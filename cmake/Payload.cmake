# Everything the program carries as resources: firmware image in two forms,
# the DFU tool (unless KELVARO_SYSTEM_DFU_UTIL), the layout file, the picture and two fonts.
# The resources are compiled once into the object library upgrade_payload;
# kelvaro_link_payload(target) adds those objects to an executable so that
# the three resource collections register when the process starts.

set(KELVARO_PAYLOAD_DIR ${CMAKE_BINARY_DIR}/payload)
file(MAKE_DIRECTORY ${KELVARO_PAYLOAD_DIR})

# --- DFU tool -------------------------------------------------------------
# The self-contained build carries Debian's dfu-util and extracts it at start-up; with
# KELVARO_SYSTEM_DFU_UTIL the program carries none and runs KELVARO_SYSTEM_DFU_UTIL_PATH.
if(WIN32)
    set(KELVARO_TOOL_NAME "dfu-util.exe")
else()
    set(KELVARO_TOOL_NAME "dfu-util")
endif()
if(KELVARO_SYSTEM_DFU_UTIL)
    # What simulator mode of this build runs over the emulated boot loader.
    set(KELVARO_SIMULATED_DFU_UTIL ${KELVARO_SYSTEM_DFU_UTIL_PATH})
    if(NOT EXISTS ${KELVARO_SYSTEM_DFU_UTIL_PATH})
        message(WARNING "${KELVARO_SYSTEM_DFU_UTIL_PATH} not found: the program runs it, "
            "install the Debian package dfu-util")
    endif()
else()
    find_program(DFU_UTIL_EXECUTABLE dfu-util)
    if(NOT DFU_UTIL_EXECUTABLE)
        message(FATAL_ERROR "dfu-util not found: install the Debian package dfu-util")
    endif()
    execute_process(COMMAND ${DFU_UTIL_EXECUTABLE} -V
        OUTPUT_VARIABLE _dfu_banner RESULT_VARIABLE _dfu_rc)
    file(READ ${CMAKE_SOURCE_DIR}/src/device/expected_banner_linux.txt _expected_banner)
    if(NOT _dfu_rc EQUAL 0 OR NOT _dfu_banner STREQUAL _expected_banner)
        message(FATAL_ERROR "${DFU_UTIL_EXECUTABLE} -V does not print the banner the self-test "
            "expects (src/device/expected_banner_linux.txt, dfu-util 0.11). It printed:\n${_dfu_banner}")
    endif()
    configure_file(${DFU_UTIL_EXECUTABLE} ${KELVARO_PAYLOAD_DIR}/${KELVARO_TOOL_NAME} COPYONLY)
    set(KELVARO_SIMULATED_DFU_UTIL ${KELVARO_PAYLOAD_DIR}/${KELVARO_TOOL_NAME})
endif()

# --- fonts ------------------------------------------------------------------
find_file(CANTARELL_REGULAR Cantarell-Regular.otf
    PATHS /usr/share/fonts/opentype/cantarell NO_DEFAULT_PATH)
find_file(CANTARELL_BOLD Cantarell-Bold.otf
    PATHS /usr/share/fonts/opentype/cantarell NO_DEFAULT_PATH)
if(NOT CANTARELL_REGULAR OR NOT CANTARELL_BOLD)
    message(FATAL_ERROR "Cantarell fonts not found: install the Debian package fonts-cantarell")
endif()
configure_file(${CANTARELL_REGULAR} ${KELVARO_PAYLOAD_DIR}/KelvaroSans-Regular.otf COPYONLY)
configure_file(${CANTARELL_BOLD} ${KELVARO_PAYLOAD_DIR}/KelvaroSans-Bold.otf COPYONLY)

# --- firmware ---------------------------------------------------------------
set(KELVARO_FIRMWARE_GENERATOR ${CMAKE_SOURCE_DIR}/cmake/make_firmware.py)
add_custom_command(
    OUTPUT ${KELVARO_PAYLOAD_DIR}/firmware.bin ${KELVARO_PAYLOAD_DIR}/firmware.dfu
    COMMAND ${Python3_EXECUTABLE} ${KELVARO_FIRMWARE_GENERATOR}
            --out ${KELVARO_PAYLOAD_DIR}/firmware.bin
            --dfu ${KELVARO_PAYLOAD_DIR}/firmware.dfu
    DEPENDS ${KELVARO_FIRMWARE_GENERATOR}
    COMMENT "Generating firmware.bin and firmware.dfu"
    VERBATIM)
add_custom_target(firmware_payload DEPENDS
    ${KELVARO_PAYLOAD_DIR}/firmware.bin ${KELVARO_PAYLOAD_DIR}/firmware.dfu)

# --- resource collections -----------------------------------------------------
set(KELVARO_SETTINGS_JSON ${CMAKE_SOURCE_DIR}/resources/settings_GUI.json)
set(KELVARO_BACKGROUND_JPG ${CMAKE_SOURCE_DIR}/resources/background.jpg)
# The desktop icon rendered at 128 px (tools/generators/render_icon): a PNG needs no
# image plug-in to be read.
set(KELVARO_WINDOW_ICON ${CMAKE_SOURCE_DIR}/resources/window-icon.png)
configure_file(${CMAKE_SOURCE_DIR}/resources/fonts.qrc.in ${KELVARO_PAYLOAD_DIR}/fonts.qrc @ONLY)
configure_file(${CMAKE_SOURCE_DIR}/resources/tool.qrc.in ${KELVARO_PAYLOAD_DIR}/tool.qrc @ONLY)
configure_file(${CMAKE_SOURCE_DIR}/resources/firmware.qrc.in ${KELVARO_PAYLOAD_DIR}/firmware.qrc @ONLY)

set(_rcc_outputs)
set(_collections fonts firmware)
if(NOT KELVARO_SYSTEM_DFU_UTIL)
    list(APPEND _collections tool)
endif()
foreach(_collection ${_collections})
    set(_out ${KELVARO_PAYLOAD_DIR}/qrc_${_collection}.cpp)
    set(_deps ${KELVARO_PAYLOAD_DIR}/${_collection}.qrc)
    if(_collection STREQUAL "fonts")
        list(APPEND _deps ${KELVARO_PAYLOAD_DIR}/KelvaroSans-Regular.otf
                          ${KELVARO_PAYLOAD_DIR}/KelvaroSans-Bold.otf)
    elseif(_collection STREQUAL "tool")
        list(APPEND _deps ${KELVARO_PAYLOAD_DIR}/${KELVARO_TOOL_NAME})
    else()
        list(APPEND _deps ${KELVARO_PAYLOAD_DIR}/firmware.bin ${KELVARO_PAYLOAD_DIR}/firmware.dfu
                          ${KELVARO_SETTINGS_JSON} ${KELVARO_BACKGROUND_JPG}
                          ${KELVARO_WINDOW_ICON})
    endif()
    add_custom_command(OUTPUT ${_out}
        COMMAND Qt::rcc --name ${_collection} --no-compress
                --output ${_out} ${KELVARO_PAYLOAD_DIR}/${_collection}.qrc
        DEPENDS ${_deps}
        COMMENT "Compiling resource collection ${_collection}"
        VERBATIM)
    list(APPEND _rcc_outputs ${_out})
endforeach()

# The fonts apart: the command line program shows no text and carries none.
list(FILTER _rcc_outputs EXCLUDE REGEX "qrc_fonts\\.cpp$")
add_library(upgrade_payload OBJECT ${_rcc_outputs})
target_link_libraries(upgrade_payload PRIVATE Qt::Core)
add_dependencies(upgrade_payload firmware_payload)
add_library(upgrade_payload_fonts OBJECT ${KELVARO_PAYLOAD_DIR}/qrc_fonts.cpp)
target_link_libraries(upgrade_payload_fonts PRIVATE Qt::Core)

# kelvaro_link_payload(target [NO_FONTS])
function(kelvaro_link_payload target)
    target_sources(${target} PRIVATE $<TARGET_OBJECTS:upgrade_payload>
        $<TARGET_OBJECTS:upgrade_translations>)
    if(NOT "NO_FONTS" IN_LIST ARGN)
        target_sources(${target} PRIVATE $<TARGET_OBJECTS:upgrade_payload_fonts>)
    endif()
endfunction()
