#!/usr/bin/env bash
# Installs the Debian packages Kalvero needs to build, run and test. Idempotent:
# only missing packages are installed.
set -euo pipefail

packages=(
  # build
  cmake ninja-build g++ pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-declarative-dev qt6-declarative-private-dev libgl-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  # fuzz targets: clang with its libFuzzer and sanitizer runtimes
  clang libclang-rt-dev libfuzzer-14-dev
  # codecs and libraries
  libjpeg62-turbo-dev libpng-dev zlib1g-dev libtiff-dev libopenjp2-7-dev
  libpolyclipping-dev
  # script packages
  libzip-dev
  # the toolbars' standard icons
  adwaita-icon-theme
  # Qt's own German texts
  qt6-translations-l10n
  # devices: scanners, cameras, the desktop's mail program
  libsane-dev libv4l-dev xdg-utils
  # cameras through libgphoto2 (its camlibs come with libgphoto2-6); the
  # gphoto2 tool is the camera tests' oracle
  libgphoto2-dev gphoto2
  # further import formats, filtered resampling
  libdevil-dev
  # video frames (libav*), the video player (Qt Multimedia on GStreamer:
  # MPEG program streams need the demuxer of plugins-bad)
  libavformat-dev libavcodec-dev libswscale-dev qt6-multimedia-dev
  gstreamer1.0-plugins-good gstreamer1.0-plugins-bad gstreamer1.0-libav
  # stored passwords in the desktop keyring (Secret Service); the keyring
  # tests run gnome-keyring under dbus-run-session and read it with secret-tool
  libsecret-1-dev gnome-keyring dbus-daemon libsecret-tools
  # FTP upload over libcurl; its tests run a pyftpdlib server on loopback
  # and compare with the curl tool
  libcurl4-openssl-dev python3-pyftpdlib curl
  # fonts named by the program
  fonts-liberation2 fonts-dejavu-core
  # Kvshow: the control window's media symbols
  fonts-symbola
  # test oracles
  libjpeg-turbo-progs libimage-exiftool-perl exiv2 imagemagick libtiff-tools
  libopenjp2-tools libvips-tools sane-utils poppler-utils ffmpeg python3
  python3-numpy tidy
  # the PE reader's oracle (objdump -p)
  binutils
  # the system calls a test's child makes (the local time zone read once)
  strace
  # locale sources: tests build a decimal-comma locale with localedef
  locales
  # peak memory in the benchmark comparison scripts, and their arithmetic
  time bc
  # load beside the tests, as CI's machine has it (stress-ng --cpu N)
  stress-ng
  # peers of the idle comparison (bench/tree_idle_compare.sh): measured only
  gthumb geeqie
  # screenshots of windows (xvfb-run; import comes with imagemagick)
  xvfb xdotool
  # the window tests under a window manager (xprop sees it start; wmctrl
  # has it move a window as the user does)
  openbox x11-utils wmctrl
  # the window's answer to pings in bench/camerapane_compare.sh (bench/xping.c)
  libx11-dev
  # the X server's stacking of the windows under a drop (WidgetAtPoint.cpp)
  libxcb1-dev
  # file-type registration: xdg-mime, update-desktop-database, desktop-file-validate
  xdg-utils
  desktop-file-utils
  # the slide-show disc (ISO images, recorders); its oracles xorriso, isoinfo
  libisofs-dev libburn-dev xorriso genisoimage
  # saves onto a file system that keeps no modes: a FAT image (mkfs.fat)
  # mounted through FUSE (fusefat, fusermount)
  fusefat dosfstools fuse
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
