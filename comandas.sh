#!/usr/bin/env bash
# Prepara la máquina (Debian 12), compila y arranca el programa o sus pruebas.
#   ./comandas.sh demo     arranca el programa con un perfil de demostración
#   ./comandas.sh pruebas  compila con sanitizadores y pasa todas las pruebas
#   ./comandas.sh paquetes construye los paquetes de Debian (comandas y comandas-servicio)
#   ./comandas.sh comprobar-paquetes  los comprueba desempaquetados, con lintian y systemd
set -euo pipefail
cd "$(dirname "$0")"

PAQUETES=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-multimedia-dev qt6-svg-dev qcoro-qt6-dev
  nlohmann-json3-dev fonts-material-design-icons-iconfont fonts-dejavu-core
  libcpp-httplib-dev libsqlitecpp-dev libsqlite3-dev
  xvfb xauth
)

como_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

instalar_paquetes() {
  local faltan=()
  for p in "${PAQUETES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || faltan+=("$p")
  done
  if [ "${#faltan[@]}" -gt 0 ]; then
    echo ">> Instalando: ${faltan[*]}"
    como_root apt-get update -qq
    como_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${faltan[@]}"
  fi
}

compilar() {
  local dir="$1"; shift
  cmake -S . -B "$dir" -G Ninja "$@"
  cmake --build "$dir" --parallel "$(nproc)"
}

demo() {
  if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
    echo "No hay pantalla gráfica. Ejecute la demostración desde el escritorio, o sin él con:" >&2
    echo "    xvfb-run -a ./comandas.sh demo" >&2
    exit 2
  fi
  instalar_paquetes
  compilar build-demo -DCMAKE_BUILD_TYPE=Release -DCOMANDAS_TESTS=OFF -DCOMANDAS_BENCH=OFF
  local datos="${XDG_DATA_HOME:-$HOME/.local/share}/comandas-demo"
  local ajustes="$datos/ajustes.ini"
  mkdir -p "$datos"

  # The reference service on a free loopback port, with the demo restaurant.
  local salida="$datos/servicio.txt"
  ./build-demo/servicio/comandas-servicio --puerto 0 --base-datos "$datos/demo.sqlite" \
      --semilla servicio/datos/demo.json --permitir-fallos --pedidos-de-ejemplo > "$salida" 2> "$datos/servicio.log" &
  SERVICIO_PID=$!
  trap 'kill "$SERVICIO_PID" 2>/dev/null; wait "$SERVICIO_PID" 2>/dev/null' EXIT
  local direccion=""
  for _ in $(seq 1 100); do
    direccion=$(head -n 1 "$salida" 2>/dev/null || true)
    [ -n "$direccion" ] && break
    kill -0 "$SERVICIO_PID" 2>/dev/null || { cat "$datos/servicio.log" >&2; exit 1; }
    sleep 0.1
  done
  [ -n "$direccion" ] || { echo "El servicio no arrancó; vea $datos/servicio.log" >&2; exit 1; }
  local puerto="${direccion##*:}"

  # The demo has its own settings file: the user's real settings are never touched.
  local id=""
  [ -f "$ajustes" ] && id=$(grep -E '^idMovil=' "$ajustes" || true)
  cat > "$ajustes" <<INI
[General]
url_server=127.0.0.1
puerto=$puerto
puesto=85
cocina_cam=86
puesto_cam=89
columnas=3
tiempo=60
$id
INI
  echo ">> Servicio de demostración en $direccion (datos en $datos)"
  echo ">> Ajustes de la demostración: $ajustes"
  ./build-demo/src/comandas --ajustes "$ajustes"
}

pruebas() {
  instalar_paquetes
  compilar build-pruebas -DCMAKE_BUILD_TYPE=Debug -DCOMANDAS_SANITIZERS=ON -DCOMANDAS_BENCH=OFF
  ctest --test-dir build-pruebas --output-on-failure --parallel "$(nproc)" --timeout 300
}

# The two Debian packages, built with Debian's hardening flags, in build-paquetes/. The
# release's own optimisation stands, and no debug information is made: the files are stripped.
paquetes() {
  PAQUETES+=(dpkg-dev)
  instalar_paquetes
  local dir=build-paquetes
  rm -f "$dir"/*.deb
  export DEB_CXXFLAGS_MAINT_STRIP="-g -O2"
  CXXFLAGS="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)" \
  LDFLAGS="$(dpkg-buildflags --get LDFLAGS)" \
    compilar "$dir" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr -DCOMANDAS_PAQUETE=ON \
      -DCOMANDAS_TESTS=OFF -DCOMANDAS_BENCH=OFF
  (cd "$dir" && cpack -G DEB)
  echo ">> Paquetes:"
  ls -1 "$dir"/*.deb
}

# The built packages checked as an installation sees them (paquetes/comprobar.sh).
comprobar_paquetes() {
  PAQUETES+=(dpkg-dev lintian curl desktop-file-utils systemd)
  instalar_paquetes
  bash paquetes/comprobar.sh build-paquetes
}

# Each libFuzzer target for a while (seconds, 20 by default) from its seeds; a crash, hang or
# sanitizer report stops that target, the others still run, and all findings are listed at the
# end, which then fails. New inputs go to build-fuzz/corpus/, findings to build-fuzz/hallazgos/.
fuzz() {
  local segundos="${1:-20}"
  PAQUETES+=(clang libclang-rt-14-dev)
  instalar_paquetes
  local objetivos=(registros cocina respuestas cuerpo_post parametros cobro)
  CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCOMANDAS_FUZZ=ON \
      -DCOMANDAS_TESTS=OFF -DCOMANDAS_BENCH=OFF
  # The targets alone: the program and the service are not needed to fuzz their readers.
  cmake --build build-fuzz --parallel "$(nproc)" --target "${objetivos[@]/#/fuzz_}"
  local fallidos=()
  for objetivo in "${objetivos[@]}"; do
    local corpus="build-fuzz/corpus/$objetivo"
    local hallazgos="build-fuzz/hallazgos/$objetivo"
    mkdir -p "$corpus" "$hallazgos"
    echo ">> fuzz_$objetivo durante $segundos s"
    if ! ASAN_OPTIONS=detect_leaks=0 "build-fuzz/fuzz/fuzz_$objetivo" -max_total_time="$segundos" -timeout=10 \
        -rss_limit_mb=4096 -print_final_stats=1 -artifact_prefix="$hallazgos/" "$corpus" "fuzz/semillas/$objetivo"; then
      fallidos+=("fuzz_$objetivo: $(ls "$hallazgos" | tr '\n' ' ')")
    fi
  done
  if [ "${#fallidos[@]}" -gt 0 ]; then
    echo ">> Hallazgos (entradas en build-fuzz/hallazgos/):" >&2
    printf '   %s\n' "${fallidos[@]}" >&2
    return 1
  fi
}

case "${1:-}" in
  demo) demo ;;
  pruebas) pruebas ;;
  paquetes) paquetes ;;
  comprobar-paquetes) comprobar_paquetes ;;
  fuzz) fuzz "${2:-}" ;;
  *) echo "Uso: $0 demo | pruebas | paquetes | comprobar-paquetes | fuzz [segundos]" >&2; exit 64 ;;
esac
