#!/usr/bin/env bash
# Installs the build into a temporary prefix and uses what was installed as
# a user would: the files where Debian keeps them, the installed lorvana-cli
# on the installed examples (the reports byte for byte), the versions, the
# copyright file, the manual pages rendered by man without a warning, and the
# desktop entry.
#   install_test.sh BUILD_DIR SOURCE_DIR WINDOW VERSION [PYTHON_MODULE]
set -euo pipefail
build="$1" source="$2" window="$3" version="$4" module="${5:--}"
. "$source/tests/packaging/common.sh"

scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
prefix="$scratch/prefix"
cmake --install "$build" --prefix "$prefix" >"$scratch/install.log" || { cat "$scratch/install.log"; Fail "cmake --install"; }

# Exactly the expected files, and nothing else.
ExpectedFiles "$source" "$window" "$module" >"$scratch/expected"
(cd "$prefix" && find . -type f -o -type l) | sed 's|^\./||' | LC_ALL=C sort >"$scratch/installed"
diff -u "$scratch/expected" "$scratch/installed" || Fail "the installed files are not the expected ones (- expected, + installed)"
for program in lorvana-cli $([ "$window" = ON ] && echo lorvana); do
  [ -x "$prefix/bin/$program" ] || Fail "bin/$program is not executable"
  [ "$("$prefix/bin/$program" --version)" = "$program $version" ] || Fail "$program --version does not say $version"
done

# The installed tool on the installed examples, from another folder.
examples="$prefix/share/doc/lorvana/examples"
mkdir "$scratch/work"
for model in example floor-grid; do
  (cd "$scratch/work" && "$prefix/bin/lorvana-cli" "$examples/$model.txt" "$model.report.txt") ||
    Fail "the installed lorvana-cli failed on $model.txt"
  cmp "$scratch/work/$model.report.txt" "$source/examples/$model.report.txt" ||
    Fail "the report of the installed $model.txt differs from examples/$model.report.txt"
done

# Debian's copyright file, with the licence.
CheckCopyright "$prefix/share/doc/lorvana/copyright" "$source"

# The pages render without a warning from man or groff, have a NAME line
# for whatis, and name the examples and the copyright file where this
# prefix put them.
for page in "$prefix"/share/man/man1/*.1.gz; do
  name="${page##*/}"
  warnings="$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$page" 2>&1 >"$scratch/$name.txt")" ||
    Fail "man -l $name failed: $warnings"
  [ -z "$warnings" ] || Fail "man -l $name warns: $warnings"
  lexgrog "$page" >/dev/null || Fail "$name has no NAME line that whatis can read"
  zcat "$page" | grep "@" >/dev/null && Fail "$name keeps a placeholder: $(zcat "$page" | grep "@")"
  grep -qF "$examples" "$scratch/$name.txt" || Fail "$name does not name $examples"
  grep -qF "$prefix/share/doc/lorvana/copyright" "$scratch/$name.txt" || Fail "$name does not name the copyright file"
done

# The installed Python module, found where Debian's python3 looks, on an
# installed example.
if [ "$module" != - ]; then
  PYTHONPATH="$prefix/${module%/*}" /usr/bin/python3 -c '
import sys, lorvana
lorvana.read(sys.argv[1]).run().write_report(sys.argv[2])' "$examples/example.txt" "$scratch/work/python.report.txt" ||
    Fail "the installed Python module failed on example.txt"
  cmp "$scratch/work/python.report.txt" "$source/examples/example.report.txt" ||
    Fail "the installed Python module's report of example.txt differs from examples/example.report.txt"
fi

if [ "$window" = ON ]; then
  entry="$prefix/share/applications/lorvana.desktop"
  desktop-file-validate "$entry" || Fail "lorvana.desktop is not a valid desktop entry"
  grep -qx 'Exec=lorvana %f' "$entry" || Fail "the entry does not start lorvana with the file it is given"
  [ -f "$prefix/share/icons/hicolor/scalable/apps/$(sed -n 's/^Icon=//p' "$entry").svg" ] || Fail "the entry's icon is not installed"
fi
echo "install: $(wc -l <"$scratch/installed") files under the prefix; reports, versions, copyright, pages and entry as expected"
