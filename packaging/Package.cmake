# The Debian package: everything the install rules install, made with cpack -G DEB in a
# release build. Its dependencies are computed from the programs (dpkg-shlibdeps).
set(CPACK_PACKAGE_NAME kez-config)
set(CPACK_PACKAGE_VENDOR "The kez-config developers")
set(CPACK_PACKAGE_CONTACT "The kez-config developers <developers@kezconfig.io>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "configuration utility for KEZ multi-zone amplifiers")
set(CPACK_PACKAGE_HOMEPAGE_URL "https://kezconfig.io/")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# The Ansible collection it installs runs with Debian's Ansible.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS ansible-core)
# The extended description; the synopsis above is its first line.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "kez-config prepares and changes the configuration of KEZ-8 and KEZ-16
multi-zone audio amplifiers: names, favorites routing, groups, per-zone
audio, EQ presets and network settings. It reads and writes .kez files and
downloads from and uploads to a unit over a serial port or telnet.

The package also holds kezctl, the same core for scripts, kez-unit-sim,
a simulated unit to try both without the hardware, and the Ansible
collection kez.amplifier, which applies a site's file to its unit from
many sites at once.")
set(CPACK_GENERATOR DEB)

include(CPack)
