#!/usr/bin/env bash
# package.sh [--no-build]: builds the Debian package of the client from the
# release build (build-rel, built first, with the Debian packages it needs,
# unless --no-build) and prints its path,
# build-rel/vexloclient_<version>_<arch>.deb.
#
# The package is what `cmake --install` lays out under /usr, with:
#  - its dependencies computed by dpkg-shlibdeps from every ELF file it
#    holds (the program, its own libraries, found through the program's run
#    path "$ORIGIN" and so depended on by nobody, and the screen-cast
#    library the program loads), plus the Debian packages of the system
#    libraries the program loads by name at run time (libscrypt, libyuv,
#    EGL and GL), read off this machine's package database;
#  - libscrypt.so and libyuv.so, which the program loads from its own
#    folder, as links to Debian's files instead of copies, so that their
#    security updates reach the client;
#  - no maintainer scripts: the desktop database, the icon cache and the
#    AppStream cache are refreshed by the triggers their Debian packages
#    have on the folders the files go to.
# The program and its libraries are stripped (their exported symbols stay,
# which the traces of bug reports name); their debug information is kept
# beside the package, in build-rel/deb/debug/<file>.debug, linked to each
# file by its debuglink, for reading such traces.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/build-configs.sh
if [ "${1:-}" != --no-build ]; then
  bash scripts/install-deps.sh
  bash scripts/build.sh "$VEXLO_RELEASE_DIR" "${VEXLO_RELEASE_CONFIG[@]}" -- vexloclient
fi
build="$PWD/$VEXLO_RELEASE_DIR"
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
arch=$(dpkg --print-architecture)
work="$build/deb"
root="$work/debian/vexloclient"
rm -rf "$work"
mkdir -p "$root/DEBIAN"
DESTDIR="$root" cmake --install "$build" --prefix /usr >/dev/null
private="$root/usr/lib/vexloclient"

# The Debian dependency of the system library ALIB (a file name or path):
# the package that owns the file, with the version its shlibs file asks for.
library_dependency() {
  local file
  file=$(readlink -f "$1")
  local owner
  owner=$(dpkg-query -S "$file" | head -1 | cut -d: -f1)
  local soname
  soname=$(objdump -p "$file" | awk '$1 == "SONAME" { print $2 }')
  local name="${soname%.so.*}" major="${soname##*.so.}"
  local shlibs
  shlibs=$(dpkg-query --control-path "$owner" shlibs 2>/dev/null || true)
  if [ -n "$shlibs" ] && [ -f "$shlibs" ]; then
    local dep
    dep=$(awk -v n="$name" -v m="$major" '$1 == n && $2 == m { $1 = ""; $2 = ""; sub(/^ +/, ""); print; exit }' "$shlibs")
    if [ -n "$dep" ]; then
      echo "$dep"
      return
    fi
  fi
  echo "$owner"
}
# The system file that the dynamic linker would load for ASONAME.
system_library() { ldconfig -p | awk -v n="$1" '$1 == n && /x86-64|'"$arch"'/ { print $NF; exit }'; }

extra=()
for lib in libscrypt.so libyuv.so; do
  target=$(readlink -f "$build/$lib")
  # The name the dynamic linker keeps current across the library's updates.
  soname=$(objdump -p "$target" | awk '$1 == "SONAME" { print $2 }')
  ln -sfr "$root$(dirname "$target")/$soname" "$private/$lib"
  extra+=("$(library_dependency "$target")")
done
for soname in libEGL.so.1 libGL.so.1; do
  file=$(system_library "$soname")
  [ -n "$file" ] && extra+=("$(library_dependency "$file")")
done

# Shared libraries are not executable; the programs are.
find "$private" -name '*.so' -type f -exec chmod 644 {} +
mkdir -p "$work/debug"
while IFS= read -r -d '' elf; do
  debug="$work/debug/$(basename "$elf").debug"
  objcopy --only-keep-debug "$elf" "$debug"
  case "$elf" in *.so) strip --strip-unneeded --remove-section=.comment --remove-section=.note "$elf" ;;
  *) strip --remove-section=.comment --remove-section=.note "$elf" ;; esac
  objcopy --add-gnu-debuglink="$debug" "$elf"
done < <(find "$private" -type f \( -name '*.so' -o -name vexloclient \) -print0)

# The documentation Debian asks of every package: the copyright and the
# changelog, compressed as the manual pages are.
gzip -9n "$root/usr/share/man/man1/vexloclient.1"
doc="$root/usr/share/doc/vexloclient"
mkdir -p "$doc"
year=$(git log -1 --format=%ad --date=format:%Y 2>/dev/null || date +%Y)
cat >"$doc/copyright" <<EOF
Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: vexloclient

Files: *
Copyright: $year Vexlo
License: proprietary
 All rights reserved.

Files: usr/lib/vexloclient/Res/Models/*.tflite
Copyright: Google LLC
License: Apache-2.0
 On Debian systems the full text of the Apache License 2.0 is in
 /usr/share/common-licenses/Apache-2.0.
EOF
rm -f "$private/Res/Models/LICENSE-Apache-2.0"
date=$(git log -1 --format=%aD 2>/dev/null || date -R)
{
  echo "vexloclient ($version) stable; urgency=medium"
  echo
  echo "  * Release $version."
  echo
  echo " -- Vexlo support <support@vexlo.com>  $date"
} | gzip -9n >"$doc/changelog.gz"

# dpkg-shlibdeps reads a source package's control file and finds the
# package's own libraries under debian/<package>.
cat >"$work/debian/control" <<'EOF'
Source: vexloclient

Package: vexloclient
Architecture: any
EOF
mapfile -t elves < <(find "$root" -type f -exec sh -c 'head -c 4 "$1" | LC_ALL=C grep -qa ELF' _ {} \; -print | sort)
shlibs=$(cd "$work" && dpkg-shlibdeps -O "${elves[@]/#$work\//}" 2>"$work/shlibdeps.log") || {
  cat "$work/shlibdeps.log" >&2
  exit 1
}
depends="${shlibs#shlibs:Depends=}"
for dep in "${extra[@]}"; do
  case ", $depends, " in *", ${dep%% *}"[\ ,]*) ;; *) depends+=", $dep" ;; esac
done

cat >"$root/DEBIAN/control" <<EOF
Package: vexloclient
Version: $version
Architecture: $arch
Maintainer: Vexlo support <support@vexlo.com>
Installed-Size: $(du -sk --exclude=DEBIAN "$root" | cut -f1)
Depends: $depends
Section: net
Priority: optional
Description: secure video conferencing client
 A desktop client for secure video conferencing on a private server: it
 signs in, shows contacts, conversations and meetings, and joins meetings,
 also from a "q3x" meeting link opened in a web browser.
EOF
deb="$build/vexloclient_${version}_${arch}.deb"
rm -f "$deb"
dpkg-deb --root-owner-group -Zxz -z3 --build "$root" "$deb" >/dev/null
echo "$deb"
