#!/usr/bin/env bash
# Checks the rules the compiler does not, as the docs write them: every project include stays
# within the layers of docs/architecture.md (read from its tables), warnings stay errors in the
# project's own code, and the rules of docs/conventions.md that a search can check. Each check is
# one function below that says what it checks and prints each break as FILE:LINE: what [check].
# Every source file of the tree counts, whether git knows it or not (build* and .git are
# skipped). Quick (about a second), so scripts/test.sh runs it beside the format check.
#   scripts/lint-layers.sh [ROOT]      ROOT: the tree to check (default: this one)
# The rules (the layer tables, the marker line) are always read from this script's own docs.
set -euo pipefail
DOCS="$(cd "$(dirname "$0")/.." && pwd)/docs"
cd "${1:-$(dirname "$0")/..}"

# The files checked: sources of every kind, and the CMake files.
mapfile -t SOURCES < <(find . \( -path './build*' -o -name .git \) -prune -o -type f \
    \( -name '*.cpp' -o -name '*.h' -o -name '*.cc' -o -name '*.c' -o -name '*.hpp' \
    -o -name '*.hh' -o -name '*.inl' \) -print | sed 's|^\./||' | LC_ALL=C sort)
mapfile -t CMAKE_FILES < <(find . \( -path './build*' -o -name .git \) -prune -o -type f \
    \( -name 'CMakeLists.txt' -o -name '*.cmake' \) -print | sed 's|^\./||' | LC_ALL=C sort)
mapfile -t HEADERS < <(printf '%s\n' "${SOURCES[@]}" | grep -E '\.(h|hpp|hh)$' || true)

# The app's own code (the binary, the screens, the app frame, widgets, look, data access,
# requests, helpers): the conventions below hold for it. The platform, tests, benchmarks, fuzz
# targets and tools are not the app.
APP_CODE_RE='^(app|query|records|widgets|style|store|net|util)/'
mapfile -t APP_SOURCES < <(printf '%s\n' "${SOURCES[@]}" | grep -E "$APP_CODE_RE" || true)

# Prints FILE:LINE:TEXT for every line of FILES... matching the extended regex (nothing for none).
hits() {
    local re=$1
    shift
    [ $# -gt 0 ] || return 0
    grep -H -n -E -e "$re" -- "$@" || true
}

# An awk function that gives a line of C++ without its comments (strings kept), keeping the state
# of a /* */ comment from line to line. Only lines that may matter pay for the character walk.
CODE_ONLY='
function code(s,    out, i, c, n, q) {
    if (!inBlock && index(s, "/*") == 0) {
        if (index(s, "//") == 0) return s
    }
    out = ""; n = length(s); q = ""
    for (i = 1; i <= n; i++) {
        c = substr(s, i, 1)
        if (inBlock) { if (c == "*" && substr(s, i + 1, 1) == "/") { inBlock = 0; i++ } continue }
        if (q != "") {
            out = out c
            if (c == "\\") { out = out substr(s, i + 1, 1); i++ } else if (c == q) q = ""
            continue
        }
        if (c == "/" && substr(s, i + 1, 1) == "/") break
        if (c == "/" && substr(s, i + 1, 1) == "*") { inBlock = 1; i++; continue }
        if (c == "\"" || c == "\047") q = c
        out = out c
    }
    return out
}
FNR == 1 { inBlock = 0 }'

# --- layers ---------------------------------------------------------------------------------

# The layer tables of docs/architecture.md ("The layers") as "folder<TAB>what it may use": "*"
# for everything, else folders and platform areas separated by spaces.
layer_table() {
    awk '
        function trim(s) { gsub(/^[ \t]+|[ \t]+$/, "", s); return s }
        /^## / { inLayers = ($0 == "## The layers") }
        !inLayers || !/^\|/ { header = 0; next }
        /^\|[-| ]+\|$/ { next }
        {
            n = split($0, cell, "|")
            if (!header) {
                header = 1; useCol = 0; folderCol = 0
                for (i = 2; i < n; i++) {
                    if (trim(cell[i]) == "may use") useCol = i
                    if (cell[i] ~ /folder/) folderCol = i
                }
                next
            }
            if (!useCol || !folderCol) next
            uses = cell[useCol]; allowed = ""
            if (trim(uses) == "everything") allowed = " *"
            # platform (`ui`, `core`): those areas of the platform.
            while (match(uses, /platform[ \t]*\([^)]*\)/)) {
                start = RSTART; len = RLENGTH; group = substr(uses, start, len)
                while (match(group, /`[^`]+`/)) {
                    allowed = allowed " platform/" substr(group, RSTART + 1, RLENGTH - 2)
                    group = substr(group, RSTART + RLENGTH)
                }
                uses = substr(uses, 1, start - 1) substr(uses, start + len)
            }
            while (match(uses, /`[^`]+`/)) {
                name = substr(uses, RSTART + 1, RLENGTH - 2); sub(/\/$/, "", name)
                allowed = allowed " " name
                uses = substr(uses, RSTART + RLENGTH)
            }
            folders = cell[folderCol]
            while (match(folders, /`[^`]+\/`/)) {
                printf "%s\t%s\n", substr(folders, RSTART + 1, RLENGTH - 3), substr(allowed, 2)
                folders = substr(folders, RSTART + RLENGTH)
            }
        }' "$DOCS/architecture.md"
}

# Each project include, "..." or <...> (a <...> one when it names a file of the tree, so a system
# header such as <net/if.h> is not taken for ours), names only what its folder may use.
check_layers() {
    local table
    table=$(layer_table)
    if [ "$(grep -c . <<<"$table")" -lt 10 ]; then
        echo "docs/architecture.md: the layer tables cannot be read (\"may use\" column) [layers]"
        return
    fi
    hits '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]' "${SOURCES[@]}" |
        awk -v table="$table" '
        # The longest folder of the tables that holds the path; "" for none.
        function layer_of(path,    f, best) {
            best = ""
            for (f in uses)
                if (index(path, f "/") == 1 && length(f) > length(best)) best = f
            return best
        }
        BEGIN {
            n = split(table, row, "\n")
            for (i = 1; i <= n; i++) {
                split(row[i], part, "\t")
                uses[part[1]] = part[2]
            }
        }
        FILENAME != "-" { exists[$0] = 1; next }
        {
            file = $0; sub(/:.*/, "", file)
            rest = substr($0, length(file) + 2)
            lineno = rest; sub(/:.*/, "", lineno)
            text = substr(rest, length(lineno) + 2)
            angle = (text ~ /include[ \t]*</)
            inc = text; sub(/^[^<"]*[<"]/, "", inc); sub(/[>"].*/, "", inc)
            if (index(inc, "/") == 0 || (angle && !(inc in exists))) next
            from = layer_of(file)
            if (from == "" || uses[from] == "*") next
            to = layer_of(inc)
            if (to == "") { to = inc; sub(/\/.*/, "", to) }
            if (to == from) next
            m = split(uses[from], ok, " ")
            for (j = 1; j <= m; j++)
                if (ok[j] == to || (ok[j] == "platform" && index(to, "platform/") == 1)) next
            list = uses[from]; gsub(/ /, ", ", list)
            printf "%s:%s: includes \"%s\": %s may use only %s (docs/architecture.md) [layers]\n",
                   file, lineno, inc, from, (list == "" ? "itself" : list)
        }' <(printf '%s\n' "${SOURCES[@]}") -
}

# --- warnings stay errors -------------------------------------------------------------------
# Third-party code is not in this tree: the libraries come from the system's packages, and their
# imported targets bring their headers in as system headers, which CMake does on its own. So
# every switch below, anywhere in the tree, would quiet the project's own code.

# No pragma in the code turns a warning off or makes a header a system header.
check_warning_pragmas() {
    hits '^[[:space:]]*#[[:space:]]*pragma[[:space:]]+(GCC|clang)[[:space:]]+(diagnostic[[:space:]]+(ignored|warning)|system_header)|_Pragma[[:space:]]*\([[:space:]]*"[[:space:]]*(GCC|clang)[[:space:]]+(diagnostic[[:space:]]+(ignored|warning)|system_header)' \
         "${SOURCES[@]}" | sed -E 's/^([^:]*:[0-9]+):.*/\1: turns a warning off; fix the code instead (-Werror holds for the project'"'"'s own code) [warnings]/'
}

# No CMake file passes -w, -Wno-... (-Wno-error too) or -isystem, in whatever command carries it
# (target_compile_options, add_compile_options, set_source_files_properties with COMPILE_OPTIONS
# or COMPILE_FLAGS, CMAKE_CXX_FLAGS), and nothing marks the project's include folders SYSTEM.
check_warning_switches() {
    [ ${#CMAKE_FILES[@]} -gt 0 ] || return 0
    awk '
        { line = $0; sub(/#.*/, "", line) }
        line ~ /(^|[ \t"(;=])-w([ \t");]|$)/ || line ~ /-Wno-/ || line ~ /-isystem/ {
            print FILENAME ":" FNR ": turns a warning off; fix the code instead (-Werror holds for the project'"'"'s own code) [warnings]"
            next
        }
        line ~ /(^|[^A-Za-z0-9_])SYSTEM([^A-Za-z0-9_]|$)/ {
            print FILENAME ":" FNR ": SYSTEM makes the project'"'"'s own headers system headers, whose warnings are hidden [warnings]"
        }' "${CMAKE_FILES[@]}"
}

# The top CMakeLists.txt still makes warnings errors.
check_werror_set() {
    if ! grep -q 'add_compile_options(-Werror)' CMakeLists.txt 2>/dev/null; then
        echo "CMakeLists.txt: -Werror is no longer set for the project's own code [warnings]"
    fi
}

# No script builds the project with its warnings off (flags handed to cmake, or TARVIO_WERROR
# off). The lint itself is skipped: it names the switches.
check_warning_build_flags() {
    local scripts=()
    mapfile -t scripts < <(find scripts .ci -maxdepth 1 -type f ! -name 'lint-layers.sh' \
        2>/dev/null | LC_ALL=C sort)
    hits 'CMAKE_(C|CXX)_FLAGS[^[:space:]]*=.*(-w([[:space:]"'"'"']|$)|-Wno-)|TARVIO_WERROR=(OFF|0|NO|FALSE|off)' \
         "${scripts[@]}" | sed -E 's/^([^:]*:[0-9]+):.*/\1: builds with warnings off; fix the code instead [warnings]/'
}

# --- conventions ----------------------------------------------------------------------------

# The app's colours are named in style/ (style/Palette.h); the rest of the app's code writes no
# RGB numbers: no Color::rgb(...) / Color::rgba(...) with numbers, no Color{...} or Color(...)
# of numbers, no `plat::Color name{...}`. Named colours of the platform (Color::white(0.5),
# Color::clear()) are not numbers of the app's own. The platform is below the app and draws
# whatever it is given, with defaults of its own.
check_colour_literals() {
    local files=()
    mapfile -t files < <(printf '%s\n' "${APP_SOURCES[@]}" | grep -v '^style/' || true)
    [ ${#files[@]} -gt 0 ] || return 0
    awk "$CODE_ONLY"'
        function report() {
            print FILENAME ":" FNR ": a colour of its own; name it in style/Palette.h (docs/conventions.md) [colours]"
        }
        {
            line = code($0)
            if (pending) {
                pending = 0
                if (line ~ /^[ \t]*[-+]?[0-9.]/) { print FILENAME ":" FNR - 1 ": a colour of its own; name it in style/Palette.h (docs/conventions.md) [colours]" }
            }
            if (line !~ /Color/) next
            if (line ~ /Color::rgba?[ \t]*\([ \t]*[-+]?[0-9.]/ ||
                line ~ /Color[ \t]*[({][ \t]*[-+]?[0-9.]/ ||
                line ~ /Color[ \t]+[A-Za-z_][A-Za-z_0-9]*[ \t]*(=[ \t]*)?[({][ \t]*[-+]?[0-9.]/) { report(); next }
            if (line ~ /Color::rgba?[ \t]*\([ \t]*$/) pending = 1
        }' "${files[@]}"
}

# The section keys and the form-row keys are named once, in widgets/ZXSection.h and
# widgets/FormItemText.h; the app's code spells none of them as a string literal.
check_row_keys() {
    local files=()
    mapfile -t files < <(printf '%s\n' "${APP_SOURCES[@]}" |
        grep -v -x -E 'widgets/(ZXSection|FormItemText)\.h' || true)
    [ ${#files[@]} -gt 0 ] || return 0
    awk "$CODE_ONLY"'
        /"(GROUP|SECTION_TYPE|CELL_TYPE|TITLE|LABEL_NAME|LABEL_VALUE|PLACE_HOLDER)"/ || inBlock || /\/\*/ {
            line = code($0)
            if (match(line, /"(GROUP|SECTION_TYPE|CELL_TYPE|TITLE|LABEL_NAME|LABEL_VALUE|PLACE_HOLDER)"/))
                print FILENAME ":" FNR ": spells the key " substr(line, RSTART, RLENGTH) "; use its constant (widgets/ZXSection.h, widgets/FormItemText.h) [row-keys]"
        }' "${files[@]}"
}

# A file nothing in the app opens or lays out starts with the one marker line docs/conventions.md
# gives (after #pragma once in a header), spelled so that a search for it finds every one.
check_not_in_app_marker() {
    local marker
    marker=$(grep -o -m1 '`// NOT IN THE APP[^`]*`' "$DOCS/conventions.md" | tr -d '`' || true)
    if [ -z "$marker" ]; then
        echo "docs/conventions.md: the NOT IN THE APP line cannot be read [marker]"
        return
    fi
    [ ${#SOURCES[@]} -gt 0 ] || return 0
    awk -v marker="$marker" '
        FNR == 1 { first = $0 }
        {
            low = tolower($0)
            if (low !~ /^[ \t]*(\/\/+|\/\*)[ \t]*not[ \t]+in[ \t]+the[ \t]+app([^a-z\047]|$)/) next
            if ($0 != marker)
                print FILENAME ":" FNR ": write the marker as docs/conventions.md gives it: " marker " [marker]"
            else if (!(FNR == 1 || (FNR == 2 && first ~ /^#pragma once/)))
                print FILENAME ":" FNR ": the marker is the first line (after #pragma once in a header) [marker]"
        }' "${SOURCES[@]}"
}

# Every header starts with #pragma once and then its contract comment.
check_header_contract() {
    [ ${#HEADERS[@]} -gt 0 ] || return 0
    awk '
        FNR == 1 && $0 !~ /^#pragma once/ {
            print FILENAME ":1: a header starts with #pragma once (docs/conventions.md) [header]"
            nextfile
        }
        FNR == 2 {
            if ($0 !~ /^[ \t]*\/[\/*]/)
                print FILENAME ":2: a header starts with its contract comment: what it is for, what it promises, its thread (docs/conventions.md) [header]"
            nextfile
        }' "${HEADERS[@]}"
}

# The app reads and writes records and sends its requests through ALModuleDataHelper, never
# through SQLite or libcurl: only the platform includes them.
check_no_sqlite_or_curl() {
    hits '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"](sqlite3\.h|curl/)' "${APP_SOURCES[@]}" |
        sed -E 's/^([^:]*:[0-9]+):.*/\1: SQLite and libcurl are the platform'"'"'s; go through ALModuleDataHelper (docs\/architecture.md) [layers]/'
}

CHECKS=(check_layers check_warning_pragmas check_warning_switches check_werror_set
        check_warning_build_flags check_colour_literals check_row_keys check_not_in_app_marker
        check_header_contract check_no_sqlite_or_curl)
breaks=0
for check in "${CHECKS[@]}"; do
    report=$("$check")
    if [ -n "$report" ]; then
        echo "$report"
        breaks=$((breaks + $(grep -c . <<<"$report")))
    fi
done
if [ "$breaks" -gt 0 ]; then
    echo "scripts/lint-layers.sh: $breaks break(s) above" >&2
    exit 1
fi
