# Sourced by scripts/run, scripts/test and scripts/bench: installs what is missing.
# Idempotent, and quick when everything is already there.

# What building and running the program needs. Speech: the espeak-ng engine and the audio
# library's headers (they bring the libraries and the voice data), and PulseAudio's client library.
# qt6-wayland: on a Wayland desktop with no X display (no Xwayland) the program runs natively on
# Wayland, and Qt needs this plugin for it. The room display: Boost's headers (Beast and Asio, header
# only) and libqrencode for its QR code.
RUN_PACKAGES=(
  g++ cmake make pkg-config
  qt6-base-dev qt6-base-dev-tools libqt6printsupport6 libgl-dev libxcb1-dev qt6-wayland
  libcups2-dev
  libespeak-ng-dev libpcaudio-dev libpulse0
  libboost-dev libqrencode-dev
  fonts-liberation fontconfig
)
# What the tests need besides: an X server and a client library to drive it, a desktop's dark
# colour scheme (qt6ct), a private CUPS scheduler, PDF tools to read spooled jobs, a private
# sound server with a null sink and its tools to play and record, strace, and the packaging
# checks (Debian's package checker, the software-centre metadata validator and man to render the
# manual page); for the audience display, Xorg with the dummy driver and xrandr (two monitors),
# and tesseract to read it; the desktops the popup is tried under: the window managers of KDE
# (kwin-x11), GNOME (mutter) and openbox, xdotool to activate windows, and weston with Xwayland
# for a Wayland session. The room display: QtWebSockets as the test client, zbarimg to read the QR codes,
# Chromium headless with its WebDriver and Firefox ESR headless (driven over WebDriver BiDi with
# websocket-client) to open the page.
TEST_PACKAGES=(
  xvfb xauth x11-utils python3 python3-xlib qt6ct
  xserver-xorg-core xserver-xorg-video-dummy x11-xserver-utils tesseract-ocr
  cups-daemon cups-client cups-filters poppler-utils
  pulseaudio pulseaudio-utils
  strace desktop-file-utils dpkg-dev file lintian appstream man-db
  kwin-x11 mutter openbox xdotool weston xwayland
  qt6-websockets-dev zbar-tools chromium chromium-driver firefox-esr python3-websocket
)

as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

missing_packages() {
  local p
  for p in "$@"; do
    dpkg-query -W -f='${Status}\n' "$p" 2>/dev/null | grep -q '^install ok installed$' || echo "$p"
  done
}

install_packages() {
  local missing
  mapfile -t missing < <(missing_packages "$@")
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  as_root apt-get update -qq
  as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# cmake configure + build into the folder given, with extra cmake arguments after it.
build_into() {
  local dir=$1; shift
  cmake -S "$ROOT" -B "$dir" "$@" >/dev/null
  cmake --build "$dir" --parallel "$(nproc)"
}
