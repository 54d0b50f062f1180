# The Debian package (scripts/package runs CPack on an installation to /usr). Its control
# fields come from the Debian source package's debian/control, so that dpkg-buildpackage and
# CPack make the same package.
file(READ ${PROJECT_SOURCE_DIR}/debian/control velmor_control)
# A field of the control file: its first line, and in out_long the lines that continue it
# (without their leading space).
function(velmor_control_field name out out_long)
  if(NOT velmor_control MATCHES "\n${name}: ([^\n]*)((\n [^\n]*)*)")
    message(FATAL_ERROR "debian/control has no ${name} field")
  endif()
  set(${out} "${CMAKE_MATCH_1}" PARENT_SCOPE)
  string(REGEX REPLACE "^\n " "" long "${CMAKE_MATCH_2}")
  string(REPLACE "\n " "\n" long "${long}")
  set(${out_long} "${long}" PARENT_SCOPE)
endfunction()

velmor_control_field(Description summary description)
velmor_control_field(Maintainer maintainer unused)
velmor_control_field(Section section unused)
velmor_control_field(Priority priority unused)
velmor_control_field(Depends depends unused)
velmor_control_field(Recommends recommends unused)
# The ${...} substitutions are dpkg-shlibdeps' work, which CPack does itself.
string(REGEX REPLACE "\\$\\{[^}]*\\}(, )?" "" depends "${depends}")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME velmor)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${summary}")
set(CPACK_PACKAGE_DESCRIPTION "${description}")
# Stripped as dh_strip strips, which CPack's own stripping does not do: without the .comment
# section (the compiler's name) and without symbols a shared object does not need.
set(CPACK_STRIP_FILES OFF)
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/StripLikeDebhelper.cmake)
set(CPACK_VELMOR_STRIP ${CMAKE_STRIP})  # CPack hands its scripts its own variables only

set(VELMOR_MAINTAINER "${maintainer}" CACHE STRING "The maintainer the Debian package names")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${VELMOR_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION ${section})
set(CPACK_DEBIAN_PACKAGE_PRIORITY ${priority})
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${VELMOR_SUPPORT_URL})
# The libraries the programs link, found by dpkg-shlibdeps; libbregexp.so and the plug-in are
# loaded at run time from the package's own folder. Qt's platform plug-ins are no library the
# programs link, but without them the window cannot start.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${CMAKE_INSTALL_FULL_LIBDIR}/velmor)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "${depends}")
# The MIME database gives the type column its descriptions, the browser opens the help pages,
# and Qt's translations give its own buttons and menus the user's language.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "${recommends}")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
include(CPack)
