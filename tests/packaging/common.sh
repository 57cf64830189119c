# Shared by the install and package tests: what must be installed, and how
# a test says it failed.
#   ExpectedFiles SOURCE_DIR WINDOW [MODULE]
#                                     the files, relative to the prefix, sorted;
#                                     MODULE the Python module's, "-" for none
#   CheckCopyright FILE SOURCE_DIR    Debian's machine-readable copyright
#                                     file: its fields parse, and it states
#                                     LICENSE's holder and text
#   Fail MESSAGE...                   prints the message and ends the test

Fail() {
  echo "FAILED: $*" >&2
  exit 1
}

ExpectedFiles() {
  local source="$1" window="$2" module="${3:--}" mark path
  {
    [ "$module" = - ] || echo "$module"
    while read -r mark path; do
      case "$mark" in
        ''|'#'*) ;;
        window) [ "$window" = ON ] && echo "$path" ;;
        *) echo "$mark" ;;
      esac
    done <"$source/tests/packaging/installed-files.txt"
    for example in "$source"/examples/[!.]*; do
      echo "share/doc/lorvana/examples/${example##*/}"
    done
    for page in "$source"/docs/[!.]*; do
      echo "share/doc/lorvana/docs/${page##*/}"
    done
  } | LC_ALL=C sort
}

# Each field of the file as PARAGRAPH<tab>NAME<tab>VALUE, the value's lines
# joined by \n: a paragraph's fields are "Name: value" lines, each followed
# by its continuation lines (indented; " ." a blank line), and paragraphs are
# apart by one empty line. Anything else, or a field given twice in one
# paragraph, fails.
CopyrightFields() {
  awk '
    function flush() { if (name != "") printf "%d\t%s\t%s\n", paragraph, name, value; name = "" }
    function bad(why) { printf "line %d: %s: %s\n", NR, why, $0 > "/dev/stderr"; failed = 1; exit 1 }
    /^$/ { if (name == "") bad("empty line out of place"); flush(); paragraph++; next }
    /^[ \t]/ {
      if (name == "") bad("continuation line without a field")
      line = substr($0, 2); if (line == ".") line = ""
      value = value "\\n" line; next
    }
    /^[!-9;-~][!-9;-~]*:/ {
      flush(); name = substr($0, 1, index($0, ":") - 1)
      if (seen[paragraph, name]++) bad("field given twice")
      value = substr($0, index($0, ":") + 1); sub(/^[ \t]+/, "", value); sub(/[ \t]+$/, "", value)
      next
    }
    { bad("neither a field nor a continuation line") }
    END { if (!failed) flush() }
  ' "$1"
}

CheckCopyright() {
  local file="$1" source="$2" fields
  [ -f "$file" ] || Fail "no copyright file ${file##*/}"
  fields="$(CopyrightFields "$file")" || Fail "${file##*/} is not a machine-readable copyright file"
  field() { awk -F '\t' -v p="$1" -v n="$2" '$1 == p && $2 == n { print $3 }' <<<"$fields"; }
  [ "$(field 0 Format)" = "https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/" ] ||
    Fail "${file##*/} does not name the copyright format 1.0"
  [ "$(field 0 Upstream-Name)" = Lorvana ] || Fail "${file##*/} does not name Lorvana upstream"
  [ -n "$(field 0 Source)" ] || Fail "${file##*/} has no Source"
  [ "$(field 1 Files)" = "*" ] || Fail "the first files paragraph of ${file##*/} is not for every file"
  # The holder and the text are LICENSE's: its copyright line, and every
  # line from the grant of permission on.
  [ "$(field 1 Copyright)" = "$(sed -n 's/^Copyright (c) //p' "$source/LICENSE")" ] ||
    Fail "the copyright of ${file##*/} is not LICENSE's"
  [ "$(field 1 License)" = "Expat$(sed -n '/^Permission is hereby granted/,$p' "$source/LICENSE" | awk '{ printf "\\n%s", $0 }')" ] ||
    Fail "the licence of ${file##*/} is not Expat with LICENSE's text"
}
