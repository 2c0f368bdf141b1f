# SPDX-License-Identifier: GPL-3.0-or-later
# Debian's hardening flags, as dpkg-buildflags gives them with hardening=+all: fortified libc
# calls, stack protector, format-string checks, read-only relocations bound at load time.
# Only those flags are taken; optimisation and debug flags stay the build type's.
option(QUAVREL_HARDENING "Build with the hardening flags of dpkg-buildflags" ON)
find_program(DPKG_BUILDFLAGS dpkg-buildflags)
if(QUAVREL_HARDENING AND DPKG_BUILDFLAGS)
  set(quavrel_hardening_compile "")
  set(quavrel_hardening_link "")
  foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
    execute_process(
      COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all ${DPKG_BUILDFLAGS} --get ${kind}
      OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE)
    separate_arguments(flags UNIX_COMMAND "${flags}")
    foreach(flag IN LISTS flags)
      if(flag MATCHES "^-Wl,-z,")
        list(APPEND quavrel_hardening_link ${flag})
      elseif(flag MATCHES "^-D_FORTIFY_SOURCE=")
        # Fortified calls need an optimised build; a Debug build would only warn.
        if(NOT CMAKE_BUILD_TYPE STREQUAL "Debug")
          list(APPEND quavrel_hardening_compile ${flag})
        endif()
      elseif(flag MATCHES "^-f(stack-protector|stack-clash-protection|cf-protection)|^-Wformat|^-Werror=format-security")
        list(APPEND quavrel_hardening_compile ${flag})
      endif()
    endforeach()
  endforeach()
  add_compile_options(${quavrel_hardening_compile})
  add_link_options(${quavrel_hardening_link})
  message(STATUS "Hardening: ${quavrel_hardening_compile} ${quavrel_hardening_link}")
endif()
