# Install rules and the Debian package (CPack's DEB generator).
#
#   cmake --install <build>                      program, desktop integration, udev rule
#   cmake --install <build> --component udev     only the udev rule
#   cmake --build <build> --target package       kelvaro-upgrade_<version>_<arch>.deb
#
# The Debian package is made from a build configured as tools/ci/check-package.sh does it:
# -DKELVARO_SYSTEM_DFU_UTIL=ON (it depends on Debian's dfu-util and runs /usr/bin/dfu-util),
# -DKELVARO_DPKG_BUILDFLAGS=ON (Debian's hardening flags), -DKELVARO_BUILD_TESTS=OFF.
# A build that carries its own dfu-util makes no Debian package.
#
# Components: "program" (executable, manual page, copyright and changelog), "desktop"
# (desktop entry, icon, AppStream metainfo) and "udev" (the USB permission rule).
# Nothing of the tests (the emulated boot loader, the simulator) is installed.

include(GNUInstallDirs)

# The names, the maintainer and the addresses come from ProjectInfo.cmake.
set(KELVARO_UDEV_RULES_DIR ""
    CACHE PATH "Absolute directory for the udev rule; empty: /lib/udev/rules.d under a /usr prefix (as Debian 12 packages have it), else <prefix>/lib/udev/rules.d")

set(_linux ${CMAKE_SOURCE_DIR}/packaging/linux)
set(_generated ${CMAKE_BINARY_DIR}/packaging)
set(_docdir ${CMAKE_INSTALL_DATAROOTDIR}/doc/${KELVARO_PACKAGE_NAME})
file(MAKE_DIRECTORY ${_generated})

# --- generated files --------------------------------------------------------------
configure_file(${_linux}/${KELVARO_APP_ID}.metainfo.xml.in
    ${_generated}/${KELVARO_APP_ID}.metainfo.xml @ONLY)
if(KELVARO_SYSTEM_DFU_UTIL)
    string(CONCAT KELVARO_MAN_TOOL_PARAGRAPH
        "Every device operation is a run of the system's\n.BR dfu-util (1)\n"
        ".RI ( ${KELVARO_SYSTEM_DFU_UTIL_PATH} ,\n"
        "from the Debian package dfu-util; versions 0.9 and 0.11 pass the program's self-test).\n"
        "The firmware is extracted into a private directory\n"
        ".RI ( upgrade_XXXXXX\nunder\n.B $TMPDIR\nor\n.IR /tmp )\n"
        "that is removed when the program ends; nothing in it is run.")
    set(KELVARO_MAN_TMPDIR_NOTE "Nothing in it is run, so it may be mounted noexec.")
else()
    string(CONCAT KELVARO_MAN_TOOL_PARAGRAPH
        "Every device operation is a run of the\n.BR dfu-util (1)\n"
        "the program carries; it is extracted with the firmware into a private directory\n"
        ".RI ( upgrade_XXXXXX\nunder\n.B $TMPDIR\nor\n.IR /tmp )\n"
        "that is removed when the program ends.")
    set(KELVARO_MAN_TMPDIR_NOTE
        "The carried dfu-util is run from there: it must allow programs (not mounted noexec).")
endif()
configure_file(${_linux}/kelvaro-upgrade.1.in ${_generated}/kelvaro-upgrade.1 @ONLY)
# The command line program's page points to the program's.
configure_file(${_linux}/kelvaro-upgrade-cli.1 ${_generated}/kelvaro-upgrade-cli.1 COPYONLY)
configure_file(${_linux}/changelog.in ${_generated}/changelog @ONLY)

# The copyright file quotes those of the Debian packages whose files the program carries.
function(_kelvaro_copyright_of package out_var)
    set(_file /usr/share/doc/${package}/copyright)
    if(NOT EXISTS ${_file})
        message(WARNING "${_file} not found: the package's copyright file will only point to it")
        set(${out_var} "See ${_file} in the Debian package ${package}.\n" PARENT_SCOPE)
        return()
    endif()
    file(READ ${_file} _text)
    execute_process(COMMAND dpkg-query -W -f=\${Version} ${package}
        OUTPUT_VARIABLE _version RESULT_VARIABLE _rc)
    if(_rc EQUAL 0)
        set(_text "Version ${_version} of the Debian package ${package}; its source is in the Debian source package of that version.\n\n${_text}")
    endif()
    set(${out_var} "${_text}" PARENT_SCOPE)
endfunction()
if(KELVARO_SYSTEM_DFU_UTIL)
    set(KELVARO_DFU_UTIL_COPYRIGHT "")
    string(CONCAT KELVARO_CARRIED_WORKS
        "The executable carries, as compiled-in resources, one work of others that\n"
        "it loads while it runs; its copyright file, as the Debian package it was\n"
        "taken from gives it, follows. The program runs the system's dfu-util\n"
        "(${KELVARO_SYSTEM_DFU_UTIL_PATH}, from the Debian package dfu-util, licensed\n"
        "GPL-2.0-or-later), which it does not carry.")
else()
    _kelvaro_copyright_of(dfu-util _dfu_util_copyright)
    set(KELVARO_DFU_UTIL_COPYRIGHT
        "=== dfu-util (from the Debian package dfu-util, run as a separate program) ===\n\n${_dfu_util_copyright}")
    string(CONCAT KELVARO_CARRIED_WORKS
        "The executable carries, as compiled-in resources, two works of others that\n"
        "it extracts or loads while it runs. Their copyright files, as the Debian\n"
        "packages they were taken from give them, follow.")
endif()
_kelvaro_copyright_of(fonts-cantarell KELVARO_FONTS_COPYRIGHT)
configure_file(${_linux}/copyright.in ${_generated}/copyright @ONLY)

find_program(GZIP_EXECUTABLE gzip REQUIRED)
set(_compressed)
foreach(_file kelvaro-upgrade.1 kelvaro-upgrade-cli.1 changelog)
    add_custom_command(OUTPUT ${_generated}/${_file}.gz
        COMMAND ${GZIP_EXECUTABLE} -9 -n -c ${_generated}/${_file} > ${_generated}/${_file}.gz
        DEPENDS ${_generated}/${_file}
        COMMENT "Compressing ${_file}")
    list(APPEND _compressed ${_generated}/${_file}.gz)
endforeach()
add_custom_target(kelvaro_install_files ALL DEPENDS ${_compressed})

# --- install rules ----------------------------------------------------------------
install(TARGETS kelvaro-upgrade kelvaro-upgrade-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT program)
install(FILES ${_generated}/kelvaro-upgrade.1.gz ${_generated}/kelvaro-upgrade-cli.1.gz
    DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT program)
install(FILES ${_generated}/copyright ${_generated}/changelog.gz
    DESTINATION ${_docdir} COMPONENT program)

install(FILES ${_linux}/${KELVARO_APP_ID}.desktop
    DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/applications COMPONENT desktop)
install(FILES ${_linux}/${KELVARO_APP_ID}.svg
    DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/icons/hicolor/scalable/apps COMPONENT desktop)
install(FILES ${_generated}/${KELVARO_APP_ID}.metainfo.xml
    DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/metainfo COMPONENT desktop)

# The rule's directory is worked out at install time, from the prefix then in use: a
# prefix ending in /usr (/usr itself, or CPack's staging directory) gets the Debian 12
# place, /lib/udev/rules.d beside that /usr; any other prefix (/usr/local by default,
# which udev also reads) gets <prefix>/lib/udev/rules.d.
install(CODE "
    set(_rules_dir \"${KELVARO_UDEV_RULES_DIR}\")
    if(NOT _rules_dir)
        if(CMAKE_INSTALL_PREFIX MATCHES \"^(.*)/usr/?$\")
            set(_rules_dir \"\${CMAKE_MATCH_1}/lib/udev/rules.d\")
        else()
            set(_rules_dir \"\${CMAKE_INSTALL_PREFIX}/lib/udev/rules.d\")
        endif()
    endif()
    file(INSTALL DESTINATION \"\${_rules_dir}\" TYPE FILE
        PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ
        FILES \"${_linux}/70-kelvaro-upgrade.rules\")
" COMPONENT udev)

# --- the Debian package -----------------------------------------------------------
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${KELVARO_PACKAGE_NAME})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Kelvaro upgrade tool maintainers")
set(CPACK_PACKAGE_CONTACT ${KELVARO_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "firmware upgrade tool for Kelvaro camera flash units")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "Writes the firmware it carries into a Kelvaro K30 flash unit connected over\n"
    "USB in its DFU boot mode, then reads it back and compares it with the image.\n"
    "A desktop program with command line modes for a bench; it runs dfu-util for\n"
    "every device operation.\n"
    "\n"
    "The package gives the user at the local seat access to the unit in DFU mode\n"
    "(USB device 0483:df11) through a udev rule.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${KELVARO_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${KELVARO_HOMEPAGE})
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${_linux}/postinst ${_linux}/postrm)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# The dependencies come from dpkg-shlibdeps, run over the program (and over a dfu-util it
# carries inside, which CPack cannot see), in the project configuration file below; with
# the system's dfu-util the package depends on Debian's dfu-util, of a version the program
# is proven with.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS OFF)
# Qt's own texts (standard buttons, command line errors) in the user's language; the
# program's own translations are inside it.
if(KELVARO_QT_MAJOR STREQUAL "6")
    set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n")
else()
    set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qttranslations5-l10n")
endif()
set(KELVARO_SHLIBDEPS_DIR ${CMAKE_BINARY_DIR}/shlibdeps)
configure_file(${CMAKE_SOURCE_DIR}/cmake/CPackProjectConfig.cmake.in
    ${_generated}/CPackProjectConfig.cmake.in @ONLY)
file(GENERATE OUTPUT ${_generated}/CPackProjectConfig.cmake
    INPUT ${_generated}/CPackProjectConfig.cmake.in)
set(CPACK_PROJECT_CONFIG_FILE ${_generated}/CPackProjectConfig.cmake)
include(CPack)
