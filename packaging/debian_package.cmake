# The Debian package, made by `cpack` in the build folder (scripts/package.sh).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zorva)
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_VENDOR "ZORVA sp. z o.o.")
set(CPACK_PACKAGE_CONTACT "ZORVA sp. z o.o. <kontakt@zorva.pl>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "archived daily weather, PDF weather reports")
# Lines of at most 80 characters, as dpkg shows them.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
    "ZORVA is a desktop program with a Polish user interface for archived daily"
    "weather in ten localities around Maków Mazowiecki, Poland, taken from the"
    "Meteostat service through RapidAPI (an API key is needed)."
    ""
    "It shows a chosen day's lowest, highest and mean temperature, precipitation,"
    "wind speed and air pressure; saves an A4 PDF weather report with one table"
    "row per day for a range of dates; and downloads the monthly temperature"
    "summary images published on the program's web site.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

# Everything a plain install gets, plus the Debian change log, in one package.
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL zorva debian)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://zorva.pl")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# Qt and the C++ runtime come from dpkg-shlibdeps. The window's letters and the PDF's fonts
# travel in share/zorva/fonts; the pictographs beside the labels and in the help menu
# (📍 📅 ❔ 🏠 🔄 📜 ⓘ ✓) come from the system, and Symbola is the one font that has them all
# (Noto Color Emoji lacks ⓘ). The local archive's SQLite driver is a Qt plugin, which
# dpkg-shlibdeps cannot see. QtKeychain (libqt6keychain1, found by dpkg-shlibdeps) reaches the
# Secret Service through libsecret, which it loads at run time: dpkg-shlibdeps cannot see that
# either, nor libpq, which the program itself loads when an archive on a server is set.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-symbola, libpq5, libqt6sql6-sqlite, libsecret-1-0")
# Polish texts on the buttons of Qt's own dialogs; the web browser opened through xdg-open;
# the PostgreSQL driver (a Qt plugin), needed only by an archive on a server.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n, xdg-utils, libqt6sql6-psql")

include(CPack)
