#!/usr/bin/env bash
# korvane db runs statements on the ODBC connect string in KORVANE_DB_CONNECT: rows as tab-separated lines (a tab,
# line end or backslash inside a field escaped), the named fields only when given, a plain message for an empty
# statement, "Database error: " and status 1 on failure, and no connect string on the command line.
set -u
tool=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

"$tool" db "SELECT 1" 2> "$dir/err" && fail "ran without KORVANE_DB_CONNECT"
grep -q KORVANE_DB_CONNECT "$dir/err" || fail "no hint at KORVANE_DB_CONNECT: $(cat "$dir/err")"

export KORVANE_DB_CONNECT="ODBC;DRIVER=SQLite3;Database=$dir/takes.db"
"$tool" db "CREATE TABLE takes(id INTEGER, name TEXT)" || fail "create"
"$tool" db "INSERT INTO takes VALUES (1, 'take one'), (2, NULL)" || fail "insert"
[ "$("$tool" db "SELECT id, name FROM takes ORDER BY id")" = "$(printf '1\ttake one\n2\t')" ] || fail "all columns"
[ "$("$tool" db "SELECT id, name FROM takes ORDER BY id" name)" = "$(printf 'take one\n')" ] || fail "named field"
[ -z "$("$tool" db "SELECT id FROM takes WHERE id > 5")" ] || fail "no rows printed something"

# Fields holding a tab, a line end, a carriage return and a backslash stay on their row, in escaped form.
"$tool" db "INSERT INTO takes VALUES (3, 'a' || char(9) || 'b' || char(10) || 'c' || char(13) || 'd\e')" || fail "insert"
[ "$("$tool" db "SELECT name, id FROM takes WHERE id = 3")" = "$(printf '%s\t3' 'a\tb\nc\rd\\e')" ] ||
    fail "escaped fields: $("$tool" db "SELECT name, id FROM takes WHERE id = 3")"

for empty in "" "   " " ; "; do
    "$tool" db "$empty" > "$dir/out" 2> "$dir/err"
    [ $? -eq 2 ] || fail "empty statement \"$empty\" did not give status 2"
    [ "$(cat "$dir/err")" = 'korvane db: the statement is empty; give an SQL statement such as "SELECT 1"' ] ||
        fail "empty statement \"$empty\": $(cat "$dir/err")"
    [ -s "$dir/out" ] && fail "empty statement printed $(cat "$dir/out")"
done

"$tool" db "SELECT * FROM missing" > /dev/null 2> "$dir/err"
[ $? -eq 1 ] || fail "bad statement did not give status 1"
grep -q "^Database error: .*no such table: missing" "$dir/err" || fail "bad statement: $(cat "$dir/err")"

KORVANE_DB_CONNECT="DRIVER=NoSuchDriver;PWD=Secret-Zq7x" "$tool" db "SELECT 1" 2> "$dir/err"
[ $? -eq 1 ] || fail "bad connect string did not give status 1"
grep -q "^Database error: " "$dir/err" || fail "bad connect string: $(cat "$dir/err")"
grep -q "Secret-Zq7x" "$dir/err" && fail "the password was shown"
echo "ok"
