#!/bin/sh
# Runs a checking tool when it is installed; otherwise reports the test as skipped (status 77).
#   if_installed.sh TOOL [ARGUMENT...]
tool=$1
if ! command -v "$tool" >/dev/null 2>&1; then
    echo "$tool is not installed: not checked"
    exit 77
fi
exec "$@"
