#!/bin/bash
# Start-up time to the title frame and peak resident memory of the korva
# program under a pseudo-terminal.
# Usage: bench/startup.sh [path/to/korva] [runs] [korva options...]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
binary="${1:-$here/../build/release/korva}"
runs="${2:-50}"
shift $(($# > 2 ? 2 : $#))
exec python3 "$here/startup.py" "$binary" "$runs" "$@"
