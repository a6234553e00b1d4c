#!/usr/bin/env bash
# The layer check's own test: on a tiny tree with the real layer list, a downward include
# passes, and an upward one (in the client, and from platform into the client) fails and
# names the file. Usage: check_layers_test.sh REPOSITORY_ROOT
set -euo pipefail
repo="$1"
check="$repo/scripts/check-layers"
tmp="$(mktemp -d "${TMPDIR:-/tmp}/check-layers-XXXXXX")"
trap 'rm -rf "$tmp"' EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }

mkdir -p "$tmp/docs" "$tmp/client/core" "$tmp/client/engine" "$tmp/client/program" \
  "$tmp/platform/ui" "$tmp/tests/core"
cp "$repo/docs/layers.md" "$tmp/docs/layers.md"
printf '#pragma once\n#include "platform/ui/Form.h"\n' > "$tmp/client/core/Table.h"
printf '#pragma once\n' > "$tmp/platform/ui/Form.h"
printf '#include "client/core/Table.h"\n#include "Local.h"\n#include <vector>\n' \
  > "$tmp/client/engine/World.cpp"
printf '#pragma once\n#include "client/core/Table.h"\n' > "$tmp/client/engine/World.h"
printf '#include "client/engine/World.h"\n' > "$tmp/client/program/Main.cpp"
# Outside the layers nothing is checked.
printf '#include "client/program/Main.h"\n' > "$tmp/tests/core/table_test.cpp"

"$check" "$tmp" > "$tmp/out" 2>&1 || fail "a tree that points down was refused: $(cat "$tmp/out")"

# An upward include in the client: core includes the engine.
printf '#include "client/engine/World.h"\n' >> "$tmp/client/core/Table.h"
if "$check" "$tmp" > "$tmp/out" 2>&1; then fail "core including the engine passed"; fi
grep -q '^client/core/Table.h:3: includes client/engine/World.h' "$tmp/out" ||
  fail "the report does not name the file and line: $(cat "$tmp/out")"
sed -i '3d' "$tmp/client/core/Table.h"
"$check" "$tmp" > /dev/null 2>&1 || fail "removing the upward include did not clear the check"

# Platform includes nothing from the client.
printf '  #  include "client/core/Table.h"  // spaced\n' >> "$tmp/platform/ui/Form.h"
if "$check" "$tmp" > "$tmp/out" 2>&1; then fail "platform including the client passed"; fi
grep -q '^platform/ui/Form.h:2: includes client/core/Table.h' "$tmp/out" ||
  fail "the report does not name the platform file: $(cat "$tmp/out")"

# Without the layer list the check cannot pass.
rm "$tmp/docs/layers.md"
if "$check" "$tmp" > /dev/null 2>&1; then fail "a tree without docs/layers.md passed"; fi
echo "ok"
