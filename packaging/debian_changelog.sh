#!/usr/bin/env bash
# Writes the Debian changelog of the package from the project's CHANGELOG.md.
#   debian_changelog.sh CHANGELOG.md PACKAGE "NAME <ADDRESS>" OUTPUT
# Each "## VERSION (YYYY-MM-DD)" heading becomes an entry signed by the
# maintainer on that day; each "- " item (continued on indented lines) becomes
# a "  * " item wrapped at 79 columns. What comes before the first heading is
# the file's own introduction and stays out.
set -euo pipefail

markdown="$1"
package="$2"
maintainer="$3"
output="$4"


LC_ALL=C awk -v package="$package" -v maintainer="$maintainer" '
  function fail(message) {
    printf "%s:%d: %s\n", FILENAME, FNR, message > "/dev/stderr"
    failed = 1
    exit 1
  }
  # Prints the item gathered so far, wrapped: "  * " first, "    " after.
  function flush_item(    words, n, i, line, prefix) {
    if (item == "") return
    n = split(item, words, / +/)
    prefix = "  * "
    line = ""
    for (i = 1; i <= n; i++) {
      if (words[i] == "") continue
      if (line != "" && length(prefix line " " words[i]) > 79) {
        print prefix line
        prefix = "    "
        line = words[i]
      } else {
        line = (line == "") ? words[i] : line " " words[i]
      }
    }
    if (line != "") print prefix line
    item = ""
    items++
  }
  function close_entry() {
    flush_item()
    if (version == "") return
    if (items == 0) fail("version " version " has no items")
    print ""
    print " -- " maintainer "  " stamp
    version = ""
  }
  /^## / {
    close_entry()
    if (!match($0, /^## ([0-9][0-9A-Za-z.+~-]*) \(([0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9])\)$/))
      fail("a version heading is \"## VERSION (YYYY-MM-DD)\"")
    split(substr($0, 4), parts, " ")
    version = parts[1]
    day = substr(parts[2], 2, 10)
    command = "LC_ALL=C date -u -d " day " \"+%a, %d %b %Y %H:%M:%S +0000\""
    if ((command | getline stamp) <= 0) fail("no date " day)
    close(command)
    if (entries++) print ""
    print package " (" version ") unstable; urgency=medium"
    print ""
    items = 0
    next
  }
  version == "" { next }
  /^- / { flush_item(); item = substr($0, 3); next }
  /^[ \t]+[^ \t]/ {
    if (item == "") fail("an indented line continues no item")
    sub(/^[ \t]+/, ""); item = item " " $0
    next
  }
  /^[ \t]*$/ { flush_item(); next }
  { fail("under a version heading only \"- \" items belong") }
  END {
    if (failed) exit 1
    close_entry()
    if (entries == 0) { printf "%s: no version heading\n", FILENAME > "/dev/stderr"; exit 1 }
  }
' "$markdown" >"$output.tmp"
mv "$output.tmp" "$output"
