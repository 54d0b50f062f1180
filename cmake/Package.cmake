# The Debian package (scripts/package runs CPack on an installation to /usr).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME velmor)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "batch file renamer with a preview of every new name")
# Debian wraps the long description at 80 columns; a line with a lone "." is an empty one.
set(CPACK_PACKAGE_DESCRIPTION
    "Velmor renames the files of a folder by a rule and shows the new name of every
selected file before anything on disk changes: sequence numbers in nine
layouts, prefix and suffix, case changes, insertion, deletion, replacement,
extension changes, word capitalisation, a date stamp from the file, width and
kana conversion of Japanese text, Perl regular expressions and chains of macro
commands. A rename never replaces an existing file, every rename is recorded
before it is made, and the last one can be undone. Names are handled as the
bytes the file system stores, so a name that is not valid text is never
corrupted.
.
The package holds the Qt window (velmor) and the command-line program
(velmor-cli).")
set(CPACK_STRIP_FILES ON)

set(VELMOR_MAINTAINER "The Velmor developers <velmor@users.noreply.github.com>" CACHE STRING
    "The maintainer the Debian package names")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${VELMOR_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${VELMOR_SUPPORT_URL})
# The libraries the programs link, found by dpkg-shlibdeps; libbregexp.so and the plug-in are
# loaded at run time from the package's own folder.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${CMAKE_INSTALL_FULL_LIBDIR}/velmor)
# The MIME database gives the type column its descriptions; the browser opens the help pages.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "shared-mime-info, xdg-utils")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
include(CPack)
