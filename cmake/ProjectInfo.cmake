# Who makes the program and where to reach them: named in --help, the manual page, the
# AppStream metainfo and the Debian package's control fields.
set(KELVARO_PACKAGE_NAME kelvaro-upgrade)
set(KELVARO_APP_ID example.kelvaro.upgrade)
set(KELVARO_MAINTAINER
    "Kelvaro upgrade tool maintainers <maintainers@users.noreply.c-seed-2fe01c56.example>")
set(KELVARO_HOMEPAGE "https://c-seed-2fe01c56.example/kelvaro-upgrade"
    CACHE STRING "Project home page named in the AppStream metainfo (with docs/screenshot-done.png)")
set(KELVARO_BUG_URL "${KELVARO_HOMEPAGE}/issues"
    CACHE STRING "Where to report bugs: named by --help, the manual page and the metainfo")
