#!/bin/sh
# Installs the Debian packages that building, running and testing need (once; later runs only
# check). Safe to run again at any time.
set -e
PKGS="g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix wine64 xvfb cmake ninja-build nasm patch
      googletest libosmesa6 fonts-wine fonts-liberation libgl1-mesa-dri libglx-mesa0 libxrender1
      libxrandr2 libxxf86vm1 libxi6 libxcursor1 libxcomposite1 libxinerama1 g++ xauth
      python3-ezdxf view3dscene espeak-ng imagemagick"
missing=""
for p in $PKGS; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || missing="$missing $p"
done
# Node.js with npm runs the DWG test readers below; a machine that has them from elsewhere keeps them
command -v node >/dev/null 2>&1 && command -v npm >/dev/null 2>&1 || missing="$missing nodejs npm"
if [ -n "$missing" ]; then
  echo "setup: installing$missing"
  SUDO=""; [ "$(id -u)" = 0 ] || SUDO=sudo
  $SUDO apt-get update
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends $missing
fi

# The two independent DWG readers the tests check written DWG drawings with (WebAssembly builds,
# run under Debian's Node.js; test tools only, nothing of them goes into the program).
ORACLES="${KX_DWG_ORACLES:-$HOME/.cache/kormanex/dwg-oracles}"
if command -v npm >/dev/null 2>&1 && [ ! -d "$ORACLES/node_modules/@mlightcad/libdxfrw-web" ]; then
  echo "setup: installing the DWG test readers into $ORACLES"
  mkdir -p "$ORACLES"
  npm install --prefix "$ORACLES" --no-audit --no-fund \
    @mlightcad/libredwg-web@0.7.14 @mlightcad/libdxfrw-web || echo "setup: DWG test readers not installed"
fi
