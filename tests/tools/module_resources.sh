#!/usr/bin/env bash
# The checked-in "MODULE" resources are what tools/moduleresources writes from its tables today.
#   module_resources.sh GENERATOR SOURCE_DIR
set -u
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
"$1" "$dir/ModuleResources.cpp" || { echo "FAIL: the generator failed"; exit 1; }
cmp "$2/src/resources/ModuleResources.cpp" "$dir/ModuleResources.cpp" ||
  { echo "FAIL: src/resources/ModuleResources.cpp is not the generator's output; run it again"; exit 1; }
