# The step of the script checks' own tests: runs a command, compares its exit status and looks for a
# text in what it printed, and counts the failures in `failures`.
failures=0
expect() {  # expect <exit status> <text in the output or ""> <what> -- <command...>
    local want=$1 text=$2 what=$3; shift 4
    local out status
    out=$("$@" 2>&1); status=$?
    if [ "$status" -ne "$want" ]; then
        echo "FAIL $what: exit $status, not $want"; echo "$out"; failures=$((failures + 1))
    elif [ -n "$text" ] && ! grep -qF -- "$text" <<<"$out"; then
        echo "FAIL $what: no \"$text\" in:"; echo "$out"; failures=$((failures + 1))
    else
        echo "ok   $what"
    fi
}
