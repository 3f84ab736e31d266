#!/usr/bin/env bash
# Checks the rules the compiler does not: every project include stays within the layers that
# docs/architecture.md documents (a folder includes only the folders below it), and warnings stay
# errors in the project's own code (no switch or pragma turns them off). Quick (a second), so
# scripts/test.sh runs it beside the format check. Prints each break as FILE:LINE: what and why.
#   scripts/lint-layers.sh [ROOT]      ROOT: the tree to check (default: this one)
set -euo pipefail
cd "${1:-$(dirname "$0")/..}"

# The layers, as "folder: the folders its includes may name" (its own always allowed). A folder
# is an include's first path component; for platform/ and tools/ the first two. Keep in step
# with the table of docs/architecture.md.
read -r -d '' LAYERS <<'EOF' || true
platform/core:
platform/foundation: platform/core
platform/net: platform/core platform/foundation
platform/data: platform/core platform/foundation
platform/graphics: platform/core platform/foundation
platform/services: platform/core platform/foundation platform/net platform/data platform/graphics
platform/ui: platform/core platform/foundation platform/net platform/data platform/graphics platform/services
platform/render: platform/core platform/foundation platform/net platform/data platform/graphics platform/services platform/ui
platform/window: platform/core platform/foundation platform/net platform/data platform/graphics platform/services platform/ui platform/render
platform/driver: platform/core platform/foundation platform/net platform/data platform/graphics platform/services platform/ui platform/render
util: platform
net: util platform
store: net util platform
style: platform
widgets: style platform
app: style store net util platform
query: app widgets style store net util platform
records: app widgets style store net util platform
tools/query-server: platform/core platform/foundation
tools/reminder-agent: platform/core platform/foundation platform/services
EOF

# Every project include as FILE:LINE:TEXT, checked in one awk pass. A folder's own includes are
# always allowed; "platform" allows every platform folder. The binary (app/main) may use
# everything; tests, benchmarks, fuzz targets and the developer tools other than the sample server
# stand outside the layers.
if [ "$(git rev-parse --show-toplevel 2>/dev/null)" = "$(pwd -P)" ]; then
    includes=$(git grep -n -E '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' -- '*.cpp' '*.h' || true)
else
    includes=$(grep -rn -E '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' --include='*.cpp' \
                   --include='*.h' app net platform query records store style tools util widgets 2>/dev/null || true)
fi
breaks=0
report=$(awk -v layers="$LAYERS" '
    function layer_of(path,    n, part) {
        n = split(path, part, "/")
        if (n < 2) return ""
        if ((part[1] == "platform" || part[1] == "tools") && n >= 3) return part[1] "/" part[2]
        if (part[1] == "app" && part[2] == "main") return "app/main"
        return part[1]
    }
    BEGIN {
        n = split(layers, line, "\n")
        for (i = 1; i <= n; i++) {
            if (line[i] == "") continue
            name = substr(line[i], 1, index(line[i], ":") - 1)
            uses[name] = substr(line[i], index(line[i], ":") + 1)
            known[name] = 1
        }
    }
    {
        file = $0; sub(/:.*/, "", file)
        rest = substr($0, length(file) + 2)
        lineno = rest; sub(/:.*/, "", lineno)
        inc = rest; sub(/^[^"]*"/, "", inc); sub(/".*/, "", inc)
        from = layer_of(file); to = layer_of(inc)
        if (!(from in known) || to == "" || to == from) next
        m = split(uses[from], ok, " ")
        for (j = 1; j <= m; j++)
            if (ok[j] == to || (ok[j] == "platform" && to ~ /^platform\//)) next
        printf "%s:%s: includes \"%s\": %s may use only%s (docs/architecture.md, the layers)\n",
               file, lineno, inc, from, (uses[from] == "" ? " itself" : uses[from])
    }' <<<"$includes")
if [ -n "$report" ]; then
    echo "$report"
    breaks=$(wc -l <<<"$report")
fi

# Warnings stay errors: nothing silences them for a file, a folder or a target.
while IFS= read -r hit; do
    echo "$hit: turns a warning off; fix the code instead (-Werror holds for the project's own code)"
    breaks=$((breaks + 1))
done < <(
    dirs=(app bench cmake fuzz net platform query records store style tests tools util widgets)
    grep -rn -E '^[[:space:]]*#[[:space:]]*pragma[[:space:]]+(GCC|clang)[[:space:]]+diagnostic[[:space:]]+(ignored|warning)' \
         --include='*.cpp' --include='*.h' "${dirs[@]}" 2>/dev/null || true
    grep -rn -E -e '-Wno-' --include='CMakeLists.txt' --include='*.cmake' "${dirs[@]}" \
         CMakeLists.txt 2>/dev/null || true
)
if ! grep -q 'add_compile_options(-Werror)' CMakeLists.txt; then
    echo "CMakeLists.txt: -Werror is no longer set for the project's own code"
    breaks=$((breaks + 1))
fi

if [ "$breaks" -gt 0 ]; then
    echo "scripts/lint-layers.sh: $breaks break(s) above" >&2
    exit 1
fi
