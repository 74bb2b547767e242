#!/usr/bin/env bash
# Builds a native build tool (a CMake project of its own, such as the asset
# generator) once per machine rather than once per build folder: the built
# program is kept in a cache outside the clone together with the list of
# every file its build read (sources, headers, CMake files) and their hashes.
# A build folder whose sources still hash the same gets a copy; otherwise the
# tool is built here, as before, and the result is added to the cache. Every
# clone of the repository, whatever its path, shares the cache.
#
# Usage: build-tool-cached.sh SOURCE_DIR BINARY_DIR PROGRAM_NAME [CMAKE_ARGS...]
# ORVO_TOOL_CACHE overrides the cache folder (default ~/.cache/orvo/tools);
# ORVO_TOOL_CACHE=off builds in BINARY_DIR every time.
set -euo pipefail
source_dir=$(cd "$1" && pwd)
binary_dir=$2
name=$3
shift 3
cmake_args=(-G Ninja "$@")
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
program=$binary_dir/$name
mkdir -p "$binary_dir"
binary_dir=$(cd "$binary_dir" && pwd)

build_here() {
  if [ ! -f "$binary_dir/build.ninja" ]; then
    cmake -S "$source_dir" -B "$binary_dir" "${cmake_args[@]}" >/dev/null
  fi
  cmake --build "$binary_dir"
}

# Puts the cached program in place; touches it only when it differs, so
# what the program makes is not made again for nothing.
install_from() {
  if ! cmp -s "$1/$name" "$program"; then
    cp "$1/$name" "$program.tmp.$$"
    mv -f "$program.tmp.$$" "$program"
  fi
}

cache=${ORVO_TOOL_CACHE:-${XDG_CACHE_HOME:-${HOME:-/nonexistent}/.cache}/orvo/tools}
if [ "$cache" = off ] || ! mkdir -p "$cache/$name" 2>/dev/null || [ ! -w "$cache/$name" ]; then
  build_here
  exit 0
fi
cache=$cache/$name

# What the files do not tell: the compilers, CMake, Ninja and the arguments.
identity() {
  printf '%s\n' "${cmake_args[@]}"
  cmake --version | head -n 1
  ninja --version
  local arg compiler
  for arg in "${cmake_args[@]}"; do
    case $arg in
      -DCMAKE_C_COMPILER=* | -DCMAKE_CXX_COMPILER=*)
        compiler=${arg#*=}
        "$compiler" --version 2>/dev/null | head -n 1
        command -v "$compiler" || true
        ;;
    esac
  done
}

# An entry matches when its identity is ours and every file it lists hashes
# as it did (paths inside the repository are relative to its root).
matches() {
  [ -f "$1/$name" ] && [ -f "$1/identity" ] && [ -f "$1/manifest" ] &&
    cmp -s "$1/identity" "$work/identity" &&
    (cd "$root" && sha256sum --quiet --status -c "$1/manifest" 2>/dev/null)
}

lookup() {
  local entry
  for entry in $(ls -1td "$cache"/*/ 2>/dev/null); do
    entry=${entry%/}
    if matches "$entry"; then
      touch "$entry"
      install_from "$entry"
      return 0
    fi
  done
  return 1
}

# The files the last build in BINARY_DIR read: CMake's inputs and every
# object's dependencies as the compiler reported them, less what the build
# folder made itself.
manifest() {
  {
    ninja -C "$binary_dir" -t query build.ninja | sed -n 's/^    | //p'
    ninja -C "$binary_dir" -t deps | sed -n 's/^    //p'
  } | (cd "$binary_dir" && xargs -r -d '\n' realpath -ms --) | while IFS= read -r path; do
    case $path in
      "$binary_dir"/*) ;;
      "$root"/*) printf '%s\n' "${path#"$root"/}" ;;
      *) printf '%s\n' "$path" ;;
    esac
  done | sort -u | (cd "$root" && xargs -r -d '\n' sha256sum)
}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
identity >"$work/identity"
exec 9>"$cache/.lock"
flock 9
if lookup; then
  exit 0
fi
build_here
manifest >"$work/manifest"
entry=$cache/$(cat "$work/identity" "$work/manifest" | sha256sum | cut -c1-16)
if [ ! -d "$entry" ]; then
  mkdir -p "$work/entry"
  cp "$program" "$work/entry/$name"
  cp "$work/identity" "$work/manifest" "$work/entry/"
  mv "$work/entry" "$entry.tmp.$$" && mv -T "$entry.tmp.$$" "$entry" || rm -rf "$entry.tmp.$$"
fi
# Old entries go; the newest few stay for branches built side by side.
ls -1td "$cache"/*/ 2>/dev/null | tail -n +9 | xargs -r rm -rf
