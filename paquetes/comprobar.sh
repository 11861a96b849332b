#!/usr/bin/env bash
# The built packages as an installation sees them: unpacked into a temporary root, both
# programs answer, the service starts from its packaged settings and answers, the daily
# copy keeps the last seven, lintian finds no error and systemd accepts the units.
#   paquetes/comprobar.sh [carpeta de los .deb]   (por defecto build-paquetes)
set -euo pipefail
cd "$(dirname "$0")/.."
dir="${1:-build-paquetes}"
shopt -s nullglob
debs=("$dir"/comandas_*.deb "$dir"/comandas-servicio_*.deb)
[ "${#debs[@]}" -eq 2 ] || { echo "No están los dos paquetes en $dir" >&2; exit 1; }
version=$(sed -n 's/^project(comandas VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)

tmp=$(mktemp -d)
SERVICIO_PID=""
trap '[ -n "$SERVICIO_PID" ] && kill "$SERVICIO_PID" 2>/dev/null; rm -rf "$tmp"' EXIT
raiz="$tmp/raiz"
for deb in "${debs[@]}"; do
  echo ">> $(basename "$deb"): $(dpkg-deb -f "$deb" Depends)"
  dpkg -x "$deb" "$raiz"
done
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
for f in usr/bin/comandas "usr/lib/$multiarch/comandas/comandas_campana.so" \
         usr/share/applications/comandas.desktop usr/share/applications/comandas-cocina.desktop \
         usr/share/icons/hicolor/scalable/apps/comandas.svg usr/bin/comandas-servicio \
         usr/share/comandas-servicio/demo.json etc/comandas-servicio/comandas-servicio.conf \
         lib/systemd/system/comandas-servicio.service lib/systemd/system/comandas-servicio-copia.timer \
         usr/libexec/comandas-servicio/copia-diaria usr/share/man/man1/comandas.1.gz \
         usr/share/man/man1/comandas-servicio.1.gz; do
  [ -e "$raiz/$f" ] || { echo "Falta /$f en los paquetes" >&2; exit 1; }
done

echo ">> Versiones"
"$raiz/usr/bin/comandas" --version | tee "$tmp/v1" | grep -q "^comandas $version"
"$raiz/usr/bin/comandas-servicio" --version | tee "$tmp/v2" | grep -q "^comandas-servicio $version"
cat "$tmp/v1" "$tmp/v2"

echo ">> El programa instalado pinta su menú"
printf '[General]\nurl_server=127.0.0.1\n' > "$tmp/cliente.ini"
QT_QPA_PLATFORM=offscreen timeout 60 "$raiz/usr/bin/comandas" --ajustes "$tmp/cliente.ini" --salir-tras-pintar

echo ">> El servicio instalado, con sus ajustes, en 127.0.0.1"
sed -e 's|^puerto *=.*|puerto = 0|' -e "s|/var/lib/comandas-servicio|$tmp/datos|" \
    -e "s|/usr/share/|$raiz/usr/share/|" -e "s|/var/spool/comandas-servicio|$tmp/cola|" \
    "$raiz/etc/comandas-servicio/comandas-servicio.conf" > "$tmp/servicio.conf"
mkdir -p "$tmp/datos"
"$raiz/usr/bin/comandas-servicio" --ajustes "$tmp/servicio.conf" > "$tmp/salida" 2> "$tmp/diario" &
SERVICIO_PID=$!
direccion=""
for _ in $(seq 1 100); do
  direccion=$(head -n 1 "$tmp/salida" 2>/dev/null || true)
  [ -n "$direccion" ] && break
  kill -0 "$SERVICIO_PID" 2>/dev/null || { cat "$tmp/diario" >&2; exit 1; }
  sleep 0.1
done
[ -n "$direccion" ] || { echo "El servicio no arrancó" >&2; cat "$tmp/diario" >&2; exit 1; }
areas=$(curl -fsS "$direccion/WcfServiceLibraryMorlant/Quorvel?x=89&uuid=ci&prcs=0")
echo "$areas" | grep -q '"Comedor"' || { echo "Respuesta inesperada: $areas" >&2; exit 1; }
echo "   $direccion responde: ${areas:0:80}…"

echo ">> La copia diaria guarda las siete últimas"
for _ in $(seq 1 9); do
  PATH="$raiz/usr/bin:$PATH" COMANDAS_SERVICIO_AJUSTES="$tmp/servicio.conf" COMANDAS_SERVICIO_COPIAS="$tmp/copias" \
    "$raiz/usr/libexec/comandas-servicio/copia-diaria" 2>/dev/null
done
copias=$(find "$tmp/copias" -name 'comandas-*.sqlite' | wc -l)
[ "$copias" -eq 7 ] || { echo "Hay $copias copias, no 7" >&2; ls -l "$tmp/copias" >&2; exit 1; }
kill -TERM "$SERVICIO_PID"
wait "$SERVICIO_PID"
SERVICIO_PID=""
grep -q "comandas-servicio: parado" "$tmp/diario"

echo ">> lintian"
lintian --fail-on error --tag-display-limit 0 "${debs[@]}"

if command -v desktop-file-validate >/dev/null; then
  echo ">> desktop-file-validate"
  desktop-file-validate "$raiz"/usr/share/applications/*.desktop
fi
if command -v systemd-analyze >/dev/null && [ -d /lib/systemd/system ]; then
  echo ">> systemd-analyze verify"
  # The units among this machine's own, as on an installed system; a key systemd does not
  # take is only a warning to it, so anything it says fails.
  cp -rn /lib/systemd/system/. "$raiz/lib/systemd/system/"
  systemd-analyze verify --root="$raiz" /lib/systemd/system/comandas-servicio.service \
    /lib/systemd/system/comandas-servicio-copia.service /lib/systemd/system/comandas-servicio-copia.timer \
    2> "$tmp/verify" || { cat "$tmp/verify" >&2; exit 1; }
  [ ! -s "$tmp/verify" ] || { cat "$tmp/verify" >&2; exit 1; }
fi
echo ">> Paquetes comprobados"
