#!/usr/bin/env bash
# scripts/web.sh build|serve|test [options]: the game in a browser.
#   build                        build build-web/ (the page, wasm, js and packed content)
#   serve [--web-host H] [--web-port P]
#                                build, then serve build-web/site on H:P (127.0.0.1:8080)
#   test                         build, then play it in headless Chromium (web/test/)
# The toolchain comes from Debian (emscripten, chromium, dpkg-dev for apt-get source);
# libraries the game links that have no offline port are compiled from Debian's
# source packages into build-web/ once and kept there.
# Exit 77: the web toolchain cannot be installed here (the caller may skip).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
out="${LR_WEB_DIR:-$root/build-web}"
jobs="${LR_JOBS:-$(nproc)}"
cmd="${1:-build}"
[ $# -gt 0 ] && shift

web_packages=(emscripten chromium dpkg-dev)
# node and npm run the browser test; a machine may have them from elsewhere.
command -v node >/dev/null && command -v npm >/dev/null || web_packages+=(nodejs npm)
source_packages=(bullet box2d freetype imgui)

have_packages() {
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || return 1
  done
}

# Source packages need a deb-src entry beside the archive's deb entry.
ensure_deb_src() {
  if grep -rqs '^deb-src\|^Types:.*deb-src' /etc/apt/sources.list /etc/apt/sources.list.d/; then return 0; fi
  [ "$(id -u)" -eq 0 ] || return 1
  local f changed=0
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    sed -i 's/^Types: deb$/Types: deb deb-src/' "$f" && changed=1
  done
  if [ -f /etc/apt/sources.list ] && grep -q '^deb ' /etc/apt/sources.list; then
    grep '^deb ' /etc/apt/sources.list | sed 's/^deb /deb-src /' >>/etc/apt/sources.list
    changed=1
  fi
  [ "$changed" -eq 1 ] && apt-get update -qq
}

ensure_toolchain() {
  # The desktop build's packages first: cmake, ninja, the header-only libraries and the fonts.
  "$root/scripts/ensure-packages.sh" || return 77
  if ! have_packages "${web_packages[@]}"; then
    if [ "$(id -u)" -ne 0 ]; then
      echo "web: the web toolchain is missing. Install it with:" >&2
      echo "  sudo apt-get install -y ${web_packages[*]}" >&2
      return 77
    fi
    echo "web: installing ${web_packages[*]}"
    apt-get update -qq || true
    if ! DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${web_packages[@]}" >/dev/null; then
      echo "web: cannot install ${web_packages[*]}" >&2
      return 77
    fi
  fi
}

# Unpacks each source package once into build-web/src/NAME (the folder name without version).
ensure_sources() {
  mkdir -p "$out/src"
  local p
  for p in "${source_packages[@]}"; do
    [ -f "$out/src/$p/.unpacked" ] && continue
    if ! ensure_deb_src; then
      echo "web: no deb-src entry for apt-get source; as root this script adds one beside the deb entry" >&2
      return 77
    fi
    local tmp="$out/src/.get-$p"
    rm -rf "$tmp" "$out/src/$p"
    mkdir -p "$tmp"
    if ! (cd "$tmp" && apt-get source -qq "$p" >/dev/null 2>&1); then
      apt-get update -qq 2>/dev/null || true
      if ! (cd "$tmp" && apt-get source -qq "$p" >/dev/null); then
        echo "web: apt-get source $p failed" >&2
        return 77
      fi
    fi
    mv "$(find "$tmp" -mindepth 1 -maxdepth 1 -type d | head -1)" "$out/src/$p"
    rm -rf "$tmp"
    touch "$out/src/$p/.unpacked"
  done
}

# Emscripten's cache (its prebuilt system libraries) lives inside the build folder,
# seeded from the package's own, so nothing outside build-web/ is written.
ensure_cache() {
  export EM_CACHE="$out/em-cache"
  if [ ! -f "$EM_CACHE/.seeded" ]; then
    rm -rf "$EM_CACHE"
    mkdir -p "$EM_CACHE"
    cp -al /usr/share/emscripten/cache/. "$EM_CACHE/" 2>/dev/null || cp -a /usr/share/emscripten/cache/. "$EM_CACHE/"
    rm -f "$EM_CACHE/cache.lock"
    touch "$EM_CACHE/.seeded"
  fi
}

build() {
  ensure_toolchain || return $?
  # Debian's emscripten runs its JavaScript tools with Debian's node modules
  # (acorn), which a node from elsewhere does not look for by itself.
  export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"
  ensure_sources || return $?
  ensure_cache
  if [ ! -f "$out/build.ninja" ]; then
    emcmake cmake -S "$root" -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=Release -DLR_WEB_SOURCES="$out/src" >/dev/null
  fi
  cmake --build "$out" --parallel "$jobs" "$@"
}

serve() {
  local host=127.0.0.1 port=8080
  while [ $# -gt 0 ]; do
    case "$1" in
      --web-host) host="$2"; shift 2 ;;
      --web-port) port="$2"; shift 2 ;;
      *) echo "web: unknown option '$1' (serve takes --web-host H and --web-port P)" >&2; return 2 ;;
    esac
  done
  build || return $?
  echo "Lane Raider: open http://$host:$port/ in a browser"
  if [ "$host" = "0.0.0.0" ]; then
    local a
    for a in $(hostname -I 2>/dev/null); do echo "  on a phone on the same network: http://$a:$port/"; done
  fi
  exec python3 -m http.server "$port" --bind "$host" --directory "$out/site"
}

browser_test() {
  build || return $?
  local t="$out/web-test"
  mkdir -p "$t"
  cp "$root/web/test/package.json" "$root/web/test/package-lock.json" "$t/" 2>/dev/null || cp "$root/web/test/package.json" "$t/"
  if [ ! -d "$t/node_modules/puppeteer-core" ]; then
    (cd "$t" && PUPPETEER_SKIP_DOWNLOAD=1 npm install --no-audit --no-fund --silent >/dev/null) || {
      echo "web: npm install of puppeteer-core failed" >&2
      return 77
    }
  fi
  # Run beside its node_modules, where the module resolver looks.
  cp "$root/web/test/play-in-browser.mjs" "$t/"
  node "$t/play-in-browser.mjs" --site "$out/site" \
    --shots "${LR_WEB_SHOTS:-$out/shots}" "$@"
}

case "$cmd" in
  build) build "$@" ;;
  serve) serve "$@" ;;
  test) browser_test "$@" ;;
  *) echo "usage: scripts/web.sh build|serve|test" >&2; exit 2 ;;
esac
