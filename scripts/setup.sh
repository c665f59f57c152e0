# Sourced by scripts/run, scripts/test and scripts/bench: installs what is missing.
# Idempotent, and quick when everything is already there.

# What building and running the program needs.
RUN_PACKAGES=(
  g++ cmake make pkg-config
  qt6-base-dev qt6-base-dev-tools libqt6printsupport6 libgl-dev
  libcups2-dev
  fonts-liberation fontconfig
)
# What the tests need besides: an X server and a client library to drive it, a desktop's dark
# colour scheme (qt6ct), a private CUPS scheduler, PDF tools to read spooled jobs, strace, and the
# packaging checks (Debian's package checker, the software-centre metadata validator and man to
# render the manual page).
TEST_PACKAGES=(
  xvfb xauth x11-utils python3 python3-xlib qt6ct
  cups-daemon cups-client cups-filters poppler-utils
  strace desktop-file-utils dpkg-dev file lintian appstream man-db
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
