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
  say "installing what is missing: ${missing[*]}"
  say "reading the package lists"
  DEBIAN_FRONTEND=noninteractive apt-get update -q >/dev/null
  # apt's own lines name each package as it is set up; one line each is
  # enough to show it is moving (the whole install takes a few minutes).
  DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}" \
    2> >(grep -v '^debconf: delaying' >&2) |
    { grep --line-buffered -E '^(Get:|Setting up )' || true; } |
    awk '/^Get:/ { got++; if (got % 25 == 1) { printf "topple: downloading (%d files so far)\n", got > "/dev/stderr"; fflush("/dev/stderr") } next }
         { sub(/^Setting up /, ""); sub(/ .*/, ""); printf "topple: setting up %s\n", $0 > "/dev/stderr"; fflush("/dev/stderr") }'
  (( PIPESTATUS[0] == 0 )) || die "apt-get could not install: ${missing[*]}"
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

# build_showing_progress DIR [cmake options...]: build as `build` does, for a
# player watching the terminal: one line per tenth of the way (the compiler's
# own lines go to DIR/build.log, and its last lines are shown if it fails).
build_showing_progress() {
  local dir=$1; shift
  mkdir -p "$dir"
  local log=$dir/build.log
  if [[ ! -f $dir/CMakeCache.txt ]]; then
    say "configuring the build in ${dir#"$ROOT"/}/"
    cmake -S "$ROOT" -B "$dir" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ "$@" >"$log" 2>&1 ||
      { tail -n 30 "$log" >&2; die "configuring failed (the whole log: $log)"; }
  fi
  say "building with $JOBS jobs (the first build takes a few minutes)"
  set +o pipefail
  cmake --build "$dir" -j"$JOBS" 2>&1 | tee -a "$log" |
    awk 'match($0, /^\[ *[0-9]+%\]/) {
           p = substr($0, 2, RLENGTH - 3) + 0
           if (p >= shown + 10 || (p == 100 && shown < 100)) { shown = p - p % 10; if (p == 100) shown = 100
             printf "topple: built %d%%\n", shown > "/dev/stderr"; fflush("/dev/stderr") } }'
  local status=${PIPESTATUS[0]}
  set -o pipefail
  ((status == 0)) || { tail -n 40 "$log" >&2; die "the build failed (the whole log: $log)"; }
}
