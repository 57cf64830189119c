#!/usr/bin/env bash
# Makes the Debian package with CPack and lists and checks it: its name,
# version and architecture, the files it installs under /usr with their
# owners and modes, its copyright file, and its dependencies, which are the
# runtime packages of the linked libraries (Qt 6 with the window), never a
# -dev package.
#   package_test.sh BUILD_DIR SOURCE_DIR WINDOW VERSION [PYTHON_MODULE]
set -euo pipefail
build="$1" source="$2" window="$3" version="$4" module="${5:--}"
. "$source/tests/packaging/common.sh"

scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
cpack --config "$build/CPackConfig.cmake" -B "$scratch" >"$scratch/cpack.log" 2>&1 ||
  { cat "$scratch/cpack.log"; Fail "cpack"; }
arch="$(dpkg --print-architecture)"
deb="$scratch/lorvana_${version}-1_${arch}.deb"
[ -f "$deb" ] || Fail "no ${deb##*/}; cpack made: $(cd "$scratch" && ls ./*.deb 2>/dev/null)"

echo "== ${deb##*/}"
dpkg-deb --field "$deb"
for field in "Package lorvana" "Version $version-1" "Architecture $arch"; do
  [ "$(dpkg-deb --field "$deb" "${field%% *}")" = "${field#* }" ] || Fail "${field%% *} is not ${field#* }"
done

echo "== contents"
dpkg-deb --contents "$deb" | tee "$scratch/contents"
# Every file root's, programs 0755 and the rest 0644.
awk '$1 !~ /^d/ && $2 != "root/root" { print; bad = 1 } END { exit bad }' "$scratch/contents" ||
  Fail "files not owned by root"
awk '$1 ~ /^-/ { want = ($6 ~ /^\.\/usr\/bin\//) ? "-rwxr-xr-x" : "-rw-r--r--"; if ($1 != want) { print; bad = 1 } } END { exit bad }' \
  "$scratch/contents" || Fail "files with other modes than 0755 for programs and 0644 for the rest"
ExpectedFiles "$source" "$window" "$module" | sed 's|^|./usr/|' >"$scratch/expected"
awk '$1 !~ /^d/ { print $6 }' "$scratch/contents" | LC_ALL=C sort >"$scratch/packaged"
diff -u "$scratch/expected" "$scratch/packaged" || Fail "the packaged files are not the expected ones (- expected, + packaged)"

# The pages name the examples and the copyright file where the package puts
# them, and the copyright file is Debian's, with the licence.
for page in $(grep -o '\./usr/share/man/man1/.*\.gz$' "$scratch/packaged"); do
  dpkg-deb --fsys-tarfile "$deb" | tar -xO "$page" | zcat >"$scratch/page"
  grep '^\.I /usr/share/doc/lorvana/examples$' "$scratch/page" >/dev/null ||
    Fail "${page##*/} does not name /usr/share/doc/lorvana/examples"
  grep '^\.I \\%/usr/share/doc/lorvana/copyright$' "$scratch/page" >/dev/null ||
    Fail "${page##*/} does not name /usr/share/doc/lorvana/copyright"
done
dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/share/doc/lorvana/copyright >"$scratch/copyright"
CheckCopyright "$scratch/copyright" "$source"

echo "== dependencies"
dpkg-deb --field "$deb" Depends | tr ',' '\n' | sed 's/^ *//; s/ *$//' | LC_ALL=C sort | tee "$scratch/depends"
depends="$(sed 's/ .*//' "$scratch/depends")"
needed="libc6 libstdc++6 libgcc-s1 libcholmod3"
[ "$window" = ON ] && needed="$needed libqt6core6 libqt6gui6 libqt6widgets6"
[ "$module" = - ] || needed="$needed python3 python3-numpy"
for package in $needed; do
  grep -qx "$package" <<<"$depends" || Fail "the package does not depend on $package"
done
if grep -E -- '-dev$' <<<"$depends"; then Fail "the package depends on a -dev package"; fi
if [ "$window" != ON ] && grep -E '^(libqt|qt6)' <<<"$depends"; then Fail "without the window, the package depends on Qt"; fi
# Every dependency is a package this machine's Debian knows.
for package in $depends; do
  apt-cache show "$package" >/dev/null 2>&1 || dpkg-query -W "$package" >/dev/null 2>&1 || Fail "no Debian package $package"
done
echo "package: ${deb##*/}, $(wc -l <"$scratch/packaged") files, $(wc -l <"$scratch/depends") dependencies, as expected"
