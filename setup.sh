#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the game need, when missing.
# clang builds everything (the game, the tests, the fuzz targets), with its
# libFuzzer and sanitizer runtimes, and lld links;
# "setup.sh bench" adds the peers the benchmarks measure against (make bench).
set -euo pipefail
packages=(clang lld cmake ninja-build pkg-config make bison
          libgtest-dev libgmock-dev libbenchmark-dev
          libsdl2-dev libpng-dev libjpeg62-turbo-dev libfreetype-dev fonts-dejavu-core libfann-dev
          libtinygltf-dev nlohmann-json3-dev)
# libFuzzer and the sanitizers come with the runtimes of the installed clang's version.
if command -v clang >/dev/null; then packages+=("libclang-rt-$(clang -dumpversion | cut -d. -f1)-dev"); fi
if [ "${1:-}" = bench ]; then
  packages+=(libosmesa6-dev libbullet-dev liblua5.4-dev)
fi
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "setup: installing ${missing[*]}"
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
# A clang installed just now tells the version its runtimes are named after.
if [[ " ${missing[*]} " == *" clang "* ]]; then
  $sudo apt-get install -y -qq --no-install-recommends "libclang-rt-$(clang -dumpversion | cut -d. -f1)-dev"
fi
