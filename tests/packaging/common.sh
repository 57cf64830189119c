# Shared by the install and package tests: what must be installed, and how
# a test says it failed.
#   ExpectedFiles SOURCE_DIR WINDOW [MODULE]
#                                     the files, relative to the prefix, sorted;
#                                     MODULE the Python module's, "-" for none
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
      echo "share/doc/lorvana/manual/${page##*/}"
    done
  } | LC_ALL=C sort
}
