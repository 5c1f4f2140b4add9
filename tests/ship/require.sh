# Sourced by the tests of this folder. require <command> <Debian package>
# ends the test where the command is missing, naming the package: skipped
# (status 77, which CTest reports as a skip), or failed under CI=true, where
# every test must run.
require() {
  command -v "$1" >/dev/null 2>&1 && return
  if [ "${CI:-}" = true ]; then
    echo "FAIL: $1 is not installed (Debian package $2)"
    exit 1
  fi
  echo "skipped: $1 is not installed (Debian package $2)"
  exit 77
}
