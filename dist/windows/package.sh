#!/usr/bin/env bash
# The Windows build's two shipping forms, made from a built Windows build
# folder:
#   brasswhirl-VERSION-windows-x86_64.zip   unpacked anywhere and run: the
#       program (it needs no DLL beside it), its art and demo world in
#       assets\, the README as text with Windows line ends, the licence;
#   brasswhirl-VERSION-setup.exe            the per-user installer (NSIS).
#
#   dist/windows/package.sh BUILD-FOLDER SOURCE-FOLDER VERSION
# The files in the zip carry the time of the changelog's newest entry, so
# the same sources give the same zip.
set -euo pipefail

build=$1
source=$2
version=$3
stage=$build/package/brasswhirl-$version
zip_file=$build/brasswhirl-$version-windows-x86_64.zip
installer=$build/brasswhirl-$version-setup.exe

rm -rf "$build/package"
mkdir -p "$stage/assets"
cp "$build/brasswhirl.exe" "$stage/"
x86_64-w64-mingw32-strip "$stage/brasswhirl.exe"
cp -r "$build/assets/." "$stage/assets/"
# Notepad reads either line end today, older ones only CR LF.
sed 's/$/\r/' "$source/README.md" >"$stage/README.txt"
sed 's/$/\r/' "$source/LICENSE" >"$stage/LICENSE.txt"

stamp=$(sed -n 's/^ -- .*>  //p' "$source/dist/changelog" | head -n 1)
find "$build/package" -exec touch -d "$stamp" {} +
rm -f "$zip_file"
(cd "$build/package" && find "brasswhirl-$version" -print | LC_ALL=C sort | zip -q -X -9 "$zip_file" -@)

# The uninstaller removes exactly the files installed: one Delete for each,
# then each folder, which goes only when it is empty.
uninstall_assets=$(
  cd "$stage/assets"
  find . -type f | LC_ALL=C sort | sed 's|^\./||; s|/|\\|g; s|.*|  Delete "$INSTDIR\\assets\\&"|'
  find . -mindepth 1 -type d | LC_ALL=C sort -r | sed 's|^\./||; s|/|\\|g; s|.*|  RMDir "$INSTDIR\\assets\\&"|'
  echo '  RMDir "$INSTDIR\assets"'
)
installed_kb=$(du -sk "$stage" | cut -f1)
nsi=$build/package/installer.nsi
while IFS= read -r line; do
  case "$line" in
    @BW_UNINSTALL_ASSETS@) printf '%s\n' "$uninstall_assets" ;;
    *)
      line=${line//@PROJECT_VERSION@/$version}
      line=${line//@BW_INSTALLER@/$installer}
      line=${line//@BW_STAGE@/$stage}
      line=${line//@BW_INSTALLED_KB@/$installed_kb}
      line=${line//@CMAKE_BINARY_DIR@/$build}
      printf '%s\n' "$line"
      ;;
  esac
done <"$source/dist/windows/installer.nsi.in" >"$nsi"
makensis -V2 -NOCD "$nsi"
echo "package: $zip_file ($(stat -c %s "$zip_file") bytes), $installer ($(stat -c %s "$installer") bytes)"
