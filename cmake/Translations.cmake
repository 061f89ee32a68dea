# The program's translations: translations/kelvaro_<language>.ts, compiled by lrelease
# into .qm files that travel in the program's resources (":/i18n"), as the object
# library upgrade_translations that kelvaro_link_payload adds to every program.
#
# A new language: add it to KELVARO_LANGUAGES, build the target translations_update
# (lupdate makes its .ts file with every text), translate it in Qt Linguist and build.

set(KELVARO_LANGUAGES de fr es it ja zh_CN)

if(KELVARO_QT_MAJOR STREQUAL "6")
    find_package(Qt6 COMPONENTS LinguistTools)
    if(NOT Qt6LinguistTools_FOUND)
        message(FATAL_ERROR "Qt 6 Linguist tools not found: install the Debian packages "
            "qt6-tools-dev, qt6-tools-dev-tools and qt6-l10n-tools")
    endif()
else()
    find_package(Qt5LinguistTools 5.15)
    if(NOT Qt5LinguistTools_FOUND)
        message(FATAL_ERROR "Qt 5 Linguist tools not found: install the Debian packages "
            "qttools5-dev and qttools5-dev-tools")
    endif()
endif()

set(KELVARO_TS_FILES)
foreach(_language ${KELVARO_LANGUAGES})
    list(APPEND KELVARO_TS_FILES ${CMAKE_SOURCE_DIR}/translations/kelvaro_${_language}.ts)
endforeach()
set(KELVARO_QM_DIR ${CMAKE_BINARY_DIR}/translations)
file(MAKE_DIRECTORY ${KELVARO_QM_DIR})
set_source_files_properties(${KELVARO_TS_FILES} PROPERTIES OUTPUT_LOCATION ${KELVARO_QM_DIR})
if(KELVARO_QT_MAJOR STREQUAL "6")
    qt6_add_translation(KELVARO_QM_FILES ${KELVARO_TS_FILES})
    set(KELVARO_LUPDATE Qt6::lupdate)
else()
    qt5_add_translation(KELVARO_QM_FILES ${KELVARO_TS_FILES})
    set(KELVARO_LUPDATE Qt5::lupdate)
endif()
add_custom_target(translations_qm DEPENDS ${KELVARO_QM_FILES})

set(_qrc ${KELVARO_QM_DIR}/translations.qrc)
set(_qrc_text "<RCC>\n  <qresource prefix=\"/i18n\">\n")
foreach(_language ${KELVARO_LANGUAGES})
    string(APPEND _qrc_text
        "    <file alias=\"kelvaro_${_language}.qm\">${KELVARO_QM_DIR}/kelvaro_${_language}.qm</file>\n")
endforeach()
string(APPEND _qrc_text "  </qresource>\n</RCC>\n")
file(GENERATE OUTPUT ${_qrc} CONTENT "${_qrc_text}")
add_custom_command(OUTPUT ${KELVARO_QM_DIR}/qrc_translations.cpp
    COMMAND Qt::rcc --name translations --output ${KELVARO_QM_DIR}/qrc_translations.cpp ${_qrc}
    DEPENDS ${KELVARO_QM_FILES} ${_qrc}
    COMMENT "Compiling resource collection translations"
    VERBATIM)
add_library(upgrade_translations OBJECT ${KELVARO_QM_DIR}/qrc_translations.cpp)
target_link_libraries(upgrade_translations PRIVATE Qt::Core)

# Refreshes every .ts file from the sources (new texts appear unfinished, vanished
# ones are dropped); the settings file's texts come from src/gui/settingstexts.cpp.
add_custom_target(translations_update
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tools/i18n/settings_texts.py
    COMMAND ${KELVARO_LUPDATE} -silent -no-obsolete -locations none
            ${CMAKE_SOURCE_DIR}/src -ts ${KELVARO_TS_FILES}
    WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
    COMMENT "Refreshing translations/*.ts with lupdate"
    VERBATIM)
