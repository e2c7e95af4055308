#!/usr/bin/env bash
# The web build's test in a real browser (part of ./test): builds the web
# build, installs the test's Node packages from the lock file (once), and plays
# the first level by touch in Debian's headless Chromium (tests/web/play_test.js).
# Screenshots go to build/web-test/. Options: -j N build jobs.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)
[ "$jobs" -gt 6 ] && jobs=6
[ "${1:-}" = "-j" ] && jobs="$2"
./tools/deps.sh web
tools/web-build.sh -j "$jobs"
# The packages of tests/web exactly as locked; again only when the lock changed.
stamp=tests/web/node_modules/.lock-sha
want=$(sha256sum tests/web/package-lock.json | cut -d' ' -f1)
if [ "$(cat "$stamp" 2>/dev/null)" != "$want" ]; then
  (cd tests/web && npm ci --no-audit --no-fund --loglevel=error)
  echo "$want" >"$stamp"
fi
node tests/web/play_test.js --out build/web-test
