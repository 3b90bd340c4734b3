#!/usr/bin/env bash
# The launcher's private working directory: made in the user's own runtime
# directory and never in another user's, and holding a manager that nobody but
# the user can change, whatever the user's umask.
#
#   launcher_working_directory_test.sh LAUNCHER_TEMPLATE
set -euo pipefail
template="$1"
scratch="$(mktemp -d)"
trap 'rm -rf -- "$scratch"' EXIT
chmod 0700 "$scratch"

# Stand-ins: a program that reports where it runs and the modes there, and a
# manager file that its owner's group may write.
cat >"$scratch/program" <<'EOF'
#!/usr/bin/env bash
printf '%s %s %s\n' "$PWD" "$(stat -c %a .)" "$(stat -c %a wnaspi32.so)"
EOF
chmod 0755 "$scratch/program"
printf 'manager' >"$scratch/manager"
chmod 0775 "$scratch/manager"
# The launcher finds its pieces from its own folder.
sed -e "s|@ONDREL_LAUNCHER_DEMO_PROGRAM@|program|" \
    -e "s|@ONDREL_LAUNCHER_EMU_MANAGER@|manager|" \
    -e "s|@[A-Z_]*@||g" "$template" >"$scratch/zeb-ondrel"
mkdir -m 0700 "$scratch/tmp" "$scratch/own-runtime"

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# Prints what the program reported when started through the launcher with this
# runtime directory, under a umask that lets the group write. A platform named
# spares the launcher its look for a display.
launch() {
  (umask 002 && QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR="$1" TMPDIR="$scratch/tmp" bash "$scratch/zeb-ondrel" demo)
}

expect_private_directory_in() {
  local parent="$1" reported="$2"
  case "$reported" in
    "$parent/zeb-ondrel."*" 700 700") ;;
    *) fail "expected a private directory with a private manager in $parent, got: $reported" ;;
  esac
}

expect_private_directory_in "$scratch/own-runtime" "$(launch "$scratch/own-runtime")"

# Another user's runtime directory, one this user can write all the same.
if [ "$(id -u)" = 0 ]; then
  foreign="$scratch/foreign"
  mkdir -m 0777 "$foreign"
  chown 4242 "$foreign"
else
  foreign=/tmp
fi
expect_private_directory_in "$scratch/tmp" "$(launch "$foreign")"
echo "launcher: private working directories as expected"
