# Sourced by the tool tests that run the tool under strace. The sanitizer build's leak check stops the program's
# threads by tracing them itself, which a traced program refuses: traced runs go without it.
traced_asan="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
