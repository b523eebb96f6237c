# The Debian package: every target and file the project installs, under /usr, its library
# dependencies worked out by dpkg-shlibdeps. Nothing is a conffile: the sample configuration,
# forbidden list and systemd units are examples the sysop copies to /etc.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quorax)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Quorax sysops <sysop@bbs.example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "BBS door that gives callers their own internet e-mail alias")
# One string: separate arguments would be joined by CMake's list separator, a ";" at the start
# of each shown line. CPack indents the lines under the summary as Debian's control format
# wants them.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "A BBS starts quorax for one caller after writing a drop file; the caller\n\
creates an e-mail alias that the system's mail gateway routes. quorax-aliases\n\
checks the installation, keeps the alias files and exports the aliases as\n\
Postfix lookup tables; quorax-console attaches the sysop's terminal to a\n\
running door's view.")
set(CPACK_DEBIAN_PACKAGE_SECTION mail)
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "postfix, postfix-pgsql, postgresql")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
include(CPack)
