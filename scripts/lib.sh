# Shared by scripts/demo and scripts/test: the packages the build needs, installing the
# missing ones, and building one folder. Meant to be sourced.

DASHBRIDGE_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

# Debian packages of a build without the tests: the compiler and the run-time libraries.
DASHBRIDGE_PACKAGES=(
  cmake ninja-build g++ pkg-config
  nlohmann-json3-dev libicu-dev liburiparser-dev
  libglib2.0-dev libdbus-1-dev
)

# What the tests add (BUILD_TESTING=ON): GoogleTest, Google Benchmark, the manual-page
# converter and checker, the client's Python, and the Debian package tools and checker.
DASHBRIDGE_TEST_PACKAGES=(
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  pandoc man-db groff-base python3 dpkg-dev file lintian
)

# What the end-to-end session of the Linux bridge runs on: a virtual display, D-Bus and the
# accessibility bus, the two browsers (Chromium and Firefox ESR), the certificate tools
# (OpenSSL's, and NSS's certutil for Firefox's profile), the test driver's Python bindings
# and strace, which captures the bytes entering and leaving the bridge in the privacy check.
DASHBRIDGE_E2E_PACKAGES=(
  xvfb dbus-daemon libglib2.0-bin at-spi2-core chromium firefox-esr openssl libnss3-tools
  strace python3 python3-gi gir1.2-atspi-2.0 gir1.2-glib-2.0
  epiphany-browser util-linux xdotool
)

# Installs Node.js and npm from Debian, for the MCP client tests of tests/mcp/, when either
# command is missing. It asks for the commands, not the packages: a Node.js build that
# bundles npm conflicts with Debian's npm package.
install_node() {
  if command -v node >/dev/null && command -v npm >/dev/null; then
    echo "Node.js and npm are installed."
    return 0
  fi
  install_missing nodejs npm
}

# Prints a stage heading.
stage() {
  printf '\n=== %s ===\n' "$*"
}

# Installs those of the given Debian packages that are not installed yet, with apt-get,
# as root or through sudo. Does nothing, not even an update, when all are there.
install_missing() {
  local missing=() package
  for package in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
      missing+=("$package")
    fi
  done
  if [ "${#missing[@]}" -eq 0 ]; then
    echo "All packages are installed."
    return 0
  fi
  local as_root=()
  if [ "$(id -u)" -ne 0 ]; then
    if ! command -v sudo >/dev/null; then
      echo "Installing ${missing[*]} needs root or sudo." >&2
      return 1
    fi
    as_root=(sudo)
  fi
  echo "Installing: ${missing[*]}"
  "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q </dev/null
  "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive \
    apt-get install -y -q --no-install-recommends "${missing[@]}" </dev/null
}

# build FOLDER BUILD_TYPE [CMAKE_ARGUMENTS...] [-- TARGET]: configures and builds FOLDER
# under the repository root: a new folder with Ninja, one configured before with the
# generator it has (the install line's plain `cmake -S . -B build` makes Unix Makefiles,
# and CMake refuses to change a folder's generator). Makefiles are built on as many jobs
# as there are processors, as Ninja does, unless CMAKE_BUILD_PARALLEL_LEVEL says otherwise.
build() {
  local folder=$1 type=$2
  shift 2
  local arguments=() targets=() generator=(-G Ninja)
  while [ "$#" -gt 0 ] && [ "$1" != "--" ]; do arguments+=("$1"); shift; done
  if [ "$#" -gt 0 ]; then shift; targets=(--target "$@"); fi
  if [ -f "$DASHBRIDGE_ROOT/$folder/CMakeCache.txt" ]; then generator=(); fi
  cmake -S "$DASHBRIDGE_ROOT" -B "$DASHBRIDGE_ROOT/$folder" "${generator[@]}" \
    -DCMAKE_BUILD_TYPE="$type" "${arguments[@]}"
  CMAKE_BUILD_PARALLEL_LEVEL=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)} \
    cmake --build "$DASHBRIDGE_ROOT/$folder" "${targets[@]}"
}
