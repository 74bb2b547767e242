#!/usr/bin/env bash
# Writes app/search_catalogue.data, the catalogue of every search the scripts
# make that the program carries for its start-up check of the template
# folder, from the scripts as they are now (a native test fails until it is
# run after a script starts searching something new or elsewhere).
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
cmake --preset native-debug >/dev/null
cmake --build --preset native-debug --target orvo-template
build/native-debug/tools/template_tool/orvo-template catalogue --explore >app/search_catalogue.data.tmp
mv app/search_catalogue.data.tmp app/search_catalogue.data
echo "app/search_catalogue.data: $(wc -l <app/search_catalogue.data) lines"
