#!/usr/bin/env bash
# Checks the rules the compiler does not, as the docs write them:
#   layers    every project include stays within the layer tables of docs/architecture.md
#             (read from the tables themselves), and the app never includes SQLite or libcurl
#   warnings  warnings stay errors in the project's own code: no switch, pragma or SYSTEM
#             include folder quiets one, and -Werror stays set
#   colours   the app's colours are named in style/, never written as numbers elsewhere
#   row-keys  the section and form-row keys are spelled only in their two widgets headers
#   marker    "NOT IN THE APP" is the exact line docs/conventions.md gives, at the file's top
#   header    every header starts with #pragma once and its contract comment
#   map       the files docs/conventions.md lists with a map of themselves have one, and only they
# Each check is one function below; each break is printed as FILE:LINE: what [check]. Every
# source file of the tree counts, whether git knows it or not (build* and .git are skipped).
# Quick (well under a second), so scripts/test.sh runs it beside the format check.
#   scripts/lint-layers.sh [ROOT]      ROOT: the tree to check (default: this one)
# The rules themselves (the layer tables, the marker line) come from this script's own docs/.
set -euo pipefail
DOCS="$(cd "$(dirname "$0")/.." && pwd)/docs"
cd "${1:-$(dirname "$0")/..}"

# The files checked: the sources of every kind, and the CMake files.
files_named() {
    find . \( -path './build*' -o -name .git \) -prune -o -type f \( "$@" \) -print |
        sed 's|^\./||' | LC_ALL=C sort
}
mapfile -t SOURCES < <(files_named -name '*.cpp' -o -name '*.h' -o -name '*.cc' -o -name '*.c' \
    -o -name '*.hpp' -o -name '*.hh' -o -name '*.inl')
mapfile -t CMAKE_FILES < <(files_named -name 'CMakeLists.txt' -o -name '*.cmake')
mapfile -t HEADERS < <(printf '%s\n' "${SOURCES[@]}" | grep -E '\.(h|hpp|hh)$' || true)
# The app's own code (the binary, screens, app frame, widgets, look, data access, requests,
# helpers), which the conventions speak of. The platform, tests, benchmarks, fuzz targets and
# tools are not the app.
mapfile -t APP_SOURCES < <(printf '%s\n' "${SOURCES[@]}" |
    grep -E '^(app|query|records|widgets|style|store|net|util)/' || true)

# hits REGEX FILE...: FILE:LINE:TEXT for each line matching the extended REGEX.
hits() {
    local re=$1
    shift
    [ $# -gt 0 ] || return 0
    grep -H -n -E -e "$re" -- "$@" || true
}
# Keeps FILE:LINE of hits and says MESSAGE after it.
say() { sed -E "s|^([^:]*:[0-9]+):.*|\1: $1|"; }

# An awk function: a line of C++ without its comments (strings kept), following a /* */ comment
# from line to line. Only lines with a comment pay for the walk through their characters.
CODE_ONLY='
function code(s,    out, i, c, n, q) {
    if (!inBlock && index(s, "/*") == 0 && index(s, "//") == 0) return s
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
FNR == 1 { inBlock = 0 }
'

# --- layers ---------------------------------------------------------------------------------

# The layer tables of docs/architecture.md ("The layers"): each row's folders, with what they may
# use, as "folder<TAB>allowed". Allowed is "*" for "everything", else the backticked folders of
# the "may use" column and, for platform (`ui`, `core`), those areas as platform/ui platform/core.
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

# Each project include names only what its folder may use: a folder is the longest one of the
# tables that holds the file, and it always uses its own files. Both forms count: "..." and
# <...> (the latter when it names a file of the tree, so <net/if.h> stays the system's). The
# binary uses everything; tests, benchmarks, fuzz targets and the developer tools that are not
# in the tables stand outside.
check_layers() {
    local table
    table=$(layer_table)
    if [ "$(grep -c . <<<"$table")" -lt 10 ]; then
        echo "docs/architecture.md: its layer tables (the \"may use\" column) cannot be read [layers]"
        return
    fi
    hits '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]' "${SOURCES[@]}" |
        awk -v table="$table" '
        function layer_of(path,    f, best) {
            best = ""
            for (f in uses)
                if (index(path, f "/") == 1 && length(f) > length(best)) best = f
            return best
        }
        BEGIN {
            n = split(table, row, "\n")
            for (i = 1; i <= n; i++) { split(row[i], part, "\t"); uses[part[1]] = part[2] }
        }
        FILENAME != "-" { inTree[$0] = 1; next }
        {
            file = $0; sub(/:.*/, "", file)
            rest = substr($0, length(file) + 2)
            lineno = rest; sub(/:.*/, "", lineno)
            text = substr(rest, length(lineno) + 2)
            inc = text; sub(/^[^<"]*[<"]/, "", inc); sub(/[>"].*/, "", inc)
            if (index(inc, "/") == 0 || (text ~ /include[ \t]*</ && !(inc in inTree))) next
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

# The app reads and writes records and sends its requests through ALModuleDataHelper, never
# through SQLite or libcurl: only the platform includes them.
check_no_sqlite_or_curl() {
    hits '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"](sqlite3\.h|curl/)' "${APP_SOURCES[@]}" |
        say "SQLite and libcurl are the platform's; go through ALModuleDataHelper [layers]"
}

# --- warnings stay errors -------------------------------------------------------------------
# No third-party code lives in this tree: the libraries are the system's packages, whose
# imported targets bring their headers in as system headers on their own. So each switch below,
# anywhere in the tree, would quiet the project's own code.
QUIETS="turns a warning off; fix the code instead (-Werror holds for the project's own code)"

# No pragma in the code turns a warning off or makes a header a system header.
check_warning_pragmas() {
    local what='(GCC|clang)[[:space:]]+(diagnostic[[:space:]]+(ignored|warning)|system_header)'
    hits "^[[:space:]]*#[[:space:]]*pragma[[:space:]]+$what|_Pragma[[:space:]]*\([[:space:]]*\"$what" \
         "${SOURCES[@]}" | say "$QUIETS [warnings]"
}

# No CMake file passes -w, -Wno-... (-Wno-error too) or -isystem, whatever carries it
# (target_compile_options, add_compile_options, set_source_files_properties with COMPILE_OPTIONS
# or COMPILE_FLAGS, CMAKE_CXX_FLAGS); nothing marks an include folder SYSTEM; nothing sets
# TARVIO_WERROR off.
check_warning_switches() {
    [ ${#CMAKE_FILES[@]} -gt 0 ] || return 0
    awk -v quiets="$QUIETS" '
        function report(what) { print FILENAME ":" FNR ": " what " [warnings]" }
        { line = $0; sub(/#.*/, "", line) }
        line ~ /(^|[ \t"(;=:])-w([ \t");>]|$)/ || line ~ /-Wno-|-isystem/ { report(quiets); next }
        line ~ /(REPLACE|REMOVE_ITEM|REMOVE)[^)]*-Werror/ ||
        (line ~ /set_property|set_directory_properties/ && line ~ /COMPILE_OPTIONS/) ||
        toupper(line) ~ /COMPILE_WARNING_AS_ERROR[ \t"]+(OFF|FALSE|NO|0)/ {
            report("takes -Werror away; fix the code instead"); next
        }
        line ~ /(set|option)[ \t]*\([ \t]*TARVIO_WERROR[ \t]/ &&
        toupper(line) ~ /[ \t](OFF|FALSE|NO|0)([ \t)]|$)/ {
            report("keeps warnings from being errors; fix the code instead"); next
        }
        line ~ /(^|[^A-Za-z0-9_])SYSTEM([^A-Za-z0-9_]|$)/ {
            report("SYSTEM makes the project\047s own headers system headers, unwarned")
        }' "${CMAKE_FILES[@]}"
}

# The top CMakeLists.txt still makes warnings errors.
check_werror_set() {
    if ! grep -q 'add_compile_options(-Werror)' CMakeLists.txt 2>/dev/null; then
        echo "CMakeLists.txt: -Werror is no longer set for the project's own code [warnings]"
    fi
}

# No script builds the project with its warnings off (flags handed to cmake, TARVIO_WERROR off).
# This script names the switches, so it is not read.
check_warning_build_flags() {
    local scripts=()
    mapfile -t scripts < <(find scripts .ci -maxdepth 1 -type f ! -name 'lint-layers.sh' \
        2>/dev/null | LC_ALL=C sort)
    local flags="CMAKE_(C|CXX)_FLAGS[^[:space:]]*=.*(-w([[:space:]\"']|\$)|-Wno-)"
    local off='TARVIO_WERROR=([Oo][Ff][Ff]|0|[Nn][Oo]|[Ff][Aa][Ll][Ss][Ee])'
    hits "$flags|$off" "${scripts[@]}" | say "builds with warnings off; fix the code instead [warnings]"
}

# --- conventions (docs/conventions.md) ------------------------------------------------------

# The app's colours are named in style/ (style/Palette.h); the rest of the app's code writes no
# RGB numbers: no Color::rgb(...) / Color::rgba(...) with numbers, no Color{...} or Color(...) of
# numbers, no `plat::Color name{...}`, no colorWithHexString("..."). The platform's named colours
# (Color::white(0.5), Color::clear()) are not numbers of the app's own. The platform is below the
# app and draws whatever it is given, with defaults of its own; it is not checked.
check_colour_literals() {
    local files=()
    mapfile -t files < <(printf '%s\n' "${APP_SOURCES[@]}" | grep -v '^style/' || true)
    [ ${#files[@]} -gt 0 ] || return 0
    awk "$CODE_ONLY"'
        function report(at) {
            print FILENAME ":" at ": a colour of its own; name it in style/ (style/Palette.h) [colours]"
        }
        {
            line = code($0)
            if (pending && line ~ /^[ \t]*[-+]?[0-9.]/) report(FNR - 1)  # rgb(\n 51, ...)
            pending = 0
            if (line !~ /[Cc]olor/) next
            if (line ~ /Color::rgba?[ \t]*\([ \t]*[-+]?[0-9.]/ ||
                line ~ /(^|[^A-Za-z0-9_])Color[ \t]*[({][ \t]*[-+]?[0-9.]/ ||
                line ~ /(^|[^A-Za-z0-9_])Color[ \t]+[A-Za-z_0-9]+[ \t]*=?[ \t]*[({][ \t]*[-+]?[0-9.]/ ||
                line ~ /colorWithHexString[ \t]*\([ \t]*"/)
                report(FNR)
            else if (line ~ /Color::rgba?[ \t]*\([ \t]*$/)
                pending = 1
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
        BEGIN { key = "\"(GROUP|SECTION_TYPE|CELL_TYPE|TITLE|LABEL_NAME|LABEL_VALUE|PLACE_HOLDER)\"" }
        $0 ~ key || inBlock || /\/\*/ {
            if (match(code($0), key))
                print FILENAME ":" FNR ": spells a key; use its constant (widgets/ZXSection.h," \
                      " widgets/FormItemText.h) [row-keys]"
        }' "${files[@]}"
}

# A file that nothing in the app opens or lays out starts with the one marker line that
# docs/conventions.md gives (after #pragma once in a header), spelled so that a search finds
# every one. A comment line that starts with the words is taken for the marker; a mention inside
# a sentence is not.
check_not_in_app_marker() {
    local marker
    marker=$(grep -o -m1 '`// NOT IN THE APP[^`]*`' "$DOCS/conventions.md" | tr -d '`' || true)
    if [ -z "$marker" ]; then
        echo "docs/conventions.md: its NOT IN THE APP line cannot be read [marker]"
        return
    fi
    [ ${#SOURCES[@]} -gt 0 ] || return 0
    awk -v marker="$marker" '
        FNR == 1 { first = $0 }
        tolower($0) ~ /^[ \t]*(\/\/+|\/\*)[ \t]*not[ \t]+in[ \t]+the[ \t]+app([^a-z\047]|$)/ {
            if ($0 != marker)
                print FILENAME ":" FNR ": write the marker as docs/conventions.md does: " marker \
                      " [marker]"
            else if (!(FNR == 1 || (FNR == 2 && first ~ /^#pragma once/)))
                print FILENAME ":" FNR ": the marker is the first line (after #pragma once in a" \
                      " header) [marker]"
        }' "${SOURCES[@]}"
}

# Every header starts with #pragma once and then its contract comment.
check_header_contract() {
    [ ${#HEADERS[@]} -gt 0 ] || return 0
    awk '
        function contract() {
            print file ":2: a header starts with its contract comment: what it is for, what it" \
                  " promises, on which thread [header]"
        }
        FNR == 1 {
            if (file != "" && !seen) contract()
            file = FILENAME; seen = 0
            if ($0 !~ /^#pragma once/) {
                print file ":1: a header starts with #pragma once [header]"
                seen = 1; nextfile
            }
            next
        }
        FNR == 2 { seen = 1; if ($0 !~ /^[ \t]*\/[\/*]/) contract(); nextfile }
        END { if (file != "" && !seen) contract() }' "${HEADERS[@]}"
}

# The files that docs/conventions.md says start with a map of themselves ("[SECTION] Map of this
# file" and "[SECTION] Call flow") have both, and a file with a map is on that list.
check_file_maps() {
    local listed=() mapped=() f
    mapfile -t listed < <(awk '
        function flush() { if (item ~ /Map of this file/) print item; item = "" }
        /^- / || !/^  / { flush() }
        /^- / || (item != "" && /^  /) { item = item " " $0 }
        END { flush() }' "$DOCS/conventions.md" | grep -o -E '[A-Za-z0-9_/]+\.cpp' | LC_ALL=C sort -u)
    if [ ${#listed[@]} -eq 0 ]; then
        echo "docs/conventions.md: its list of files with a map cannot be read [map]"
        return
    fi
    for f in "${listed[@]}"; do
        [ -f "$f" ] || continue
        grep -q '\[SECTION\] Map of this file' "$f" && grep -q '\[SECTION\] Call flow' "$f" ||
            echo "$f:1: docs/conventions.md lists it with a map and a call flow; it lacks one [map]"
    done
    mapfile -t mapped < <(hits '^[[:space:]]*//[[:space:]]*\[SECTION\] Map of this file' "${SOURCES[@]}" | cut -d: -f1,2)
    for f in "${mapped[@]}"; do
        printf '%s\n' "${listed[@]}" | grep -q -x -F "${f%%:*}" ||
            echo "$f: a map of the file; add the file to the list in docs/conventions.md [map]"
    done
}

CHECKS=(check_layers check_no_sqlite_or_curl check_warning_pragmas check_warning_switches
        check_werror_set check_warning_build_flags check_colour_literals check_row_keys
        check_not_in_app_marker check_header_contract check_file_maps)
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
