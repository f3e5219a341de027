# Sourced by the tool tests that export or render, with the test's own folder: the tool's settings go to the folder
# (the export dialog writes them), and fontconfig's caches, kept for the life of the process once the dialog has laid
# out its texts, are no leak for the sanitizer build.
#   source export_settings.sh FOLDER
export KORVANE_CONFIG_DIR="$1/config"
printf 'leak:libfontconfig.so\n' > "$1/lsan"
export LSAN_OPTIONS="suppressions=$1/lsan${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
