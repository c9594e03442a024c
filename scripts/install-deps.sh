#!/usr/bin/env bash
# install-deps.sh [PACKAGE...]: installs the Debian bookworm packages the build
# and the tests need, and the ones named (tools of other scripts).
# Idempotent: packages already installed are skipped.
set -euo pipefail

# libqt6opengl6-dev: the Qt6 UiTools CMake package asks for Qt6 OpenGL.
# qt6-translations-l10n: Qt's own texts (file dialogs, standard buttons) in the program's languages.
# xdotool, x11-xkb-utils (setxkbmap): the tests that type and click on a real X server.
# libmysofa-dev: the surround's head-related responses are made at build time from its SOFA set;
# rubberband-ladspa, swh-plugins: the voice changer's plugins, which its PipeWire test plays.
# libglib2.0-dev, libx11-dev: the desktop's pointer and keyboard settings (GSettings, the X server);
# dconf-service, dconf-gsettings-backend, gsettings-desktop-schemas, libglib2.0-bin (gsettings) and
# x11-xserver-utils (xset): their tests against a private dconf and the tests' own X server.
# weston, qt6-wayland: the window on a headless Wayland compositor; sway, wtype: keys typed through a
# headless compositor that has a seat (weston's headless backend has none).
# nodejs, npm: the SDK server's test with a real OpenRGB client (the npm package openrgb-sdk).
packages=(
  build-essential cmake pkg-config
  libjsoncpp-dev qt6-base-dev qt6-tools-dev libqt6opengl6-dev qt6-svg-dev qt6-translations-l10n libcurl4-openssl-dev libssl-dev libasound2-dev libpipewire-0.3-dev libudev-dev
  libpulse-dev libglib2.0-dev libx11-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  xvfb x11-xkb-utils dbus openssl util-linux udev bash-completion
  pulseaudio python3-dbusmock
  pipewire pipewire-bin wireplumber sox
  libmysofa-dev rubberband-ladspa swh-plugins
  at-spi2-core python3-pyatspi xdotool
  weston qt6-wayland sway wtype
  dconf-service dconf-gsettings-backend gsettings-desktop-schemas libglib2.0-bin x11-xserver-utils
  nodejs
  "$@"
)
# npm comes with nodejs where that is not Debian's own build.
command -v npm > /dev/null || packages+=(npm)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

[ ${#missing[@]} -eq 0 ] && exit 0

sudo=()
if [ "$(id -u)" -ne 0 ]; then
  sudo=(sudo)
fi
echo "Installing: ${missing[*]}"
"${sudo[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
