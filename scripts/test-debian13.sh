#!/usr/bin/env bash
# Builds this checkout and runs every test in a Debian 13 root made afresh from Debian's archive,
# so the same sources are proven on the newer release (its Exiv2, LibRaw and FreeImage).
#   scripts/test-debian13.sh            a new root in a temporary folder, removed afterwards
#   scripts/test-debian13.sh ROOT       made at ROOT if missing, kept for later chroot use
#   RV_DEBIAN13_SKIP_SANITIZE=1         leaves out the sanitizer stage of scripts/test.sh
# The sanitizer stage unwinds through the libraries fully there, so that a leak inside
# Debian 13's FreeImage is told apart from ours (tests/lsan.supp).
set -euo pipefail
cd "$(dirname "$0")/.."
mirror="${RV_DEBIAN_MIRROR:-http://deb.debian.org/debian}"

if [ "$(id -u)" -ne 0 ]; then
  echo "test-debian13.sh: needs root (chroot and mounts)" >&2
  exit 1
fi
command -v mmdebstrap >/dev/null || bash scripts/install-deps.sh

if [ $# -ge 1 ]; then
  root="$1"
  keep=1
else
  root="$(mktemp -d /var/tmp/rv-debian13.XXXXXX)"
  keep=0
fi
cleanup() { [ "$keep" = 1 ] || rm -rf --one-file-system "$root"; }
trap cleanup EXIT

if [ ! -x "$root/usr/bin/apt-get" ]; then
  # A plain root with apt; the project's own install script brings the rest, as on a new machine.
  mmdebstrap --variant=apt --quiet trixie "$root" "$mirror"
fi

# The checkout as git sees it (tracked and new files, no build folders).
rm -rf --one-file-system "$root/src"
mkdir -p "$root/src"
git ls-files -z --cached --others --exclude-standard |
  tar --null --no-recursion -T - -cf - | tar -C "$root/src" -xf -

# The sample RAW files beside the checkout, where the tests look for them (../shared/samples).
rm -rf --one-file-system "$root/shared"
if [ -d ../shared/samples ]; then
  mkdir -p "$root/shared"
  cp -r ../shared/samples "$root/shared/"
fi

skip="${RV_DEBIAN13_SKIP_SANITIZE:-}"
# The mounts live in a private namespace and end with it, even when a step fails.
unshare --mount --propagation private bash -euo pipefail -c '
  root="$1"
  mount -t proc proc "$root/proc"
  mount -t sysfs sysfs "$root/sys"
  mount --rbind /dev "$root/dev"
  mount -t tmpfs tmpfs "$root/tmp"
  chroot "$root" /usr/bin/env -i PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
    HOME=/root LANG=C.UTF-8 CI="${CI:-}" RV_SKIP_SANITIZE="$2" RV_ASAN_OPTIONS=fast_unwind_on_malloc=0 \
    bash -euo pipefail -c "cd /src && . /etc/os-release && echo \"== \$PRETTY_NAME\" &&
      bash scripts/install-deps.sh && bash scripts/test.sh"
' rv-debian13 "$root" "$skip"
