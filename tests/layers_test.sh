#!/usr/bin/env bash
# The layers of the source, as its includes show them. The store (model/)
# is the ground floor every stage stands on, so it includes nothing from the
# folders above it. The analysis, the report and the exports take the store
# as it is, whoever filled it, and never the slab's reader or mesher, which
# stand around the pipeline, before the analysis and after it, nor the
# traffic search, a stage after the analysis that the report only reads. Each include
# that crosses a layer is named with its file and line.
#
# usage: layers_test.sh SOURCE_DIR
set -euo pipefail
cd "$1"

# A folder, then the folders of the program it must not include from; "*"
# for every one but its own. A folder of the program is one at the top of
# the tree: "sys/stat.h" or "nlohmann/json.hpp" is none.
rules=(
  "model *"
  "analysis slab traffic"
  "report slab traffic"
  "export slab traffic"
  "traffic slab report export"
)

crossings=0
for rule in "${rules[@]}"; do
  read -r folder refused <<<"$rule"
  [[ -d $folder ]] || continue
  while IFS=: read -r file line text; do
    [[ $text =~ include[[:space:]]*[\"\<]([^\">]*) ]] || continue
    target=${BASH_REMATCH[1]}
    top=${target%%/*}
    [[ $top != "$target" && $top != "$folder" && -d $top ]] || continue
    if [[ $refused == "*" || " $refused " == *" $top "* ]]; then
      echo "$file:$line: #include \"$target\": $folder/ must not include from $top/"
      crossings=$((crossings + 1))
    fi
  done < <(grep -rnE --include='*.h' --include='*.cpp' '^[[:space:]]*#[[:space:]]*include[[:space:]]*["<]' "$folder" | sort -t: -k1,1 -k2,2n || true)
done

if ((crossings > 0)); then
  echo "$crossings includes cross the layers"
  exit 1
fi
