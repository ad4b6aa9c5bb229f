# The Debian package, made from the install rules: cpack -G DEB in the build folder
# writes tavrilex_<version>_<architecture>.deb.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tavrilex)
set(CPACK_PACKAGE_VENDOR Tavrilex)
set(CPACK_PACKAGE_CONTACT "Tavrilex <support@tavrilex.example>")
set(CPACK_PACKAGE_HOMEPAGE_URL https://tavrilex.example/)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "tabbed text editor for Windows-1251 files")
set(CPACK_PACKAGE_DESCRIPTION
  "Tavrilex edits single-byte Windows-1251 text with a Russian interface.
It reads and writes every byte of a file unchanged (NUL bytes and the
line-break style included), colours ten languages, converts between the
DOS, Windows and KOI8 Cyrillic code pages, and stays responsive on files
of hundreds of megabytes.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION editors)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
# The libraries come from dpkg-shlibdeps; Qt's Russian translations are loaded at run
# time, so no library link names them. The designed fonts are Liberation's; spelling
# uses the system's Russian and English Hunspell dictionaries when they are there.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS qt6-translations-l10n)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-liberation, hunspell-ru, hunspell-en-us")

include(CPack)
