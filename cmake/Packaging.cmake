# SPDX-License-Identifier: GPL-3.0-or-later
# The Debian package (cpack -G DEB; scripts/package builds it into build/package/). Its
# files are what `cmake --install` puts under the prefix, plus the Debian documents below.
# The debian/ source package (dpkg-buildpackage) installs the same files; debhelper puts the
# documents there itself, so its build turns QUAVREL_PACKAGE_DOCS off.
option(QUAVREL_PACKAGE_DOCS "Install the package documents (copyright, changelog, README) under share/doc" ON)
set(package_docs ${CMAKE_BINARY_DIR}/package-docs)
file(MAKE_DIRECTORY ${package_docs})
add_custom_command(OUTPUT ${package_docs}/changelog.gz
  COMMAND gzip -9 -n -c ${CMAKE_SOURCE_DIR}/data/package/changelog > ${package_docs}/changelog.gz
  DEPENDS ${CMAKE_SOURCE_DIR}/data/package/changelog
  COMMENT "Compressing the package changelog")
# README.md is the reference manual (shard recipe, report fields, loops, stems, exit codes).
add_custom_command(OUTPUT ${package_docs}/README.md.gz
  COMMAND gzip -9 -n -c ${CMAKE_SOURCE_DIR}/README.md > ${package_docs}/README.md.gz
  DEPENDS ${CMAKE_SOURCE_DIR}/README.md
  COMMENT "Compressing the README for the package")
add_custom_target(quavrel_package_changelog ALL DEPENDS ${package_docs}/changelog.gz ${package_docs}/README.md.gz)
if(QUAVREL_PACKAGE_DOCS)
  # One machine-readable copyright file for both packages: debian/copyright.
  install(FILES ${package_docs}/changelog.gz ${package_docs}/README.md.gz ${CMAKE_SOURCE_DIR}/debian/copyright
          DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/quavrel)
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quavrel)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR Tarnwick)
set(CPACK_PACKAGE_CONTACT "Tarnwick <support@tarnwick.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "MIDI to audio converter")
# The extended description; CPack puts the summary above it as the synopsis.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Quavrel renders Standard MIDI Files through a SoundFont synthesiser and
encodes them to MP3, WMA, Ogg Vorbis, WAV, AMR, FLAC, APE, Opus or AAC (.m4a).
It comes as a desktop program, the command-line batch converter
quavrel-convert, and quavrel-shell, which adds \"Convert MIDI Files To...\" to
the file managers' context menus.")
# Values reach CPackConfig.cmake escaped, so the quotes above survive.
set(CPACK_VERBATIM_VARIABLES ON)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# quavrel_<version>_<architecture>.deb, with the dependencies dpkg-shlibdeps finds.
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# A General MIDI SoundFont to render with out of the box; bash-completion loads the
# converter's completion; Qt's own translations (dialog buttons, file dialogs) serve the
# translated window.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fluid-soundfont-gm | timgm6mb-soundfont, bash-completion, qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_STRIP_FILES ON)
# A Debian package installs under /usr whatever prefix the build folder was set up with
# (scripts/package sets up its build with /usr, so quavrel-shell's --system means /usr too).
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
include(CPack)
