# Shared by the project's scripts: install missing Debian packages, build.
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
JOBS=$(nproc 2>/dev/null || echo 2)

say() { printf 'topple: %s\n' "$*" >&2; }
die() { printf 'topple: error: %s\n' "$*" >&2; exit 1; }

# Everything the native game, its tests and benchmarks need (libcurl4: the
# library the game opens with its first HTTP request; the -dev package only
# brings it as a dependency; libjpeg-turbo-progs: cjpeg, which makes the
# picture benchmark's progressive JPEG).
NATIVE_PACKAGES=(cmake make clang g++ pkg-config libsdl2-dev libstb-dev nlohmann-json3-dev
                 libcurl4 libcurl4-openssl-dev libpng-dev libturbojpeg0-dev libgtest-dev libbenchmark-dev libclang-rt-14-dev
                 xvfb xauth python3 libjpeg-turbo-progs)

ensure_packages() {
  local missing=() p
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  ((${#missing[@]})) || return 0
  [[ $(id -u) == 0 ]] || die "missing packages: ${missing[*]} (run as root, or install them with apt-get)"
  say "installing ${missing[*]}"
  DEBIAN_FRONTEND=noninteractive apt-get update -q >/dev/null
  DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}" >/dev/null
}

# build DIR [cmake options...]: configure once with clang, then build.
build() {
  local dir=$1; shift
  if [[ ! -f $dir/CMakeCache.txt ]]; then
    cmake -S "$ROOT" -B "$dir" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ "$@" >/dev/null
  fi
  cmake --build "$dir" -j"$JOBS"
}

# build_gcc DIR TARGET: configure once with gcc, then build one target.
build_gcc() {
  local dir=$1 target=$2
  if [[ ! -f $dir/CMakeCache.txt ]]; then
    cmake -S "$ROOT" -B "$dir" -DCMAKE_C_COMPILER=gcc -DCMAKE_CXX_COMPILER=g++ -DTOPPLE_BENCH=OFF >/dev/null
  fi
  cmake --build "$dir" -j"$JOBS" --target "$target"
}
