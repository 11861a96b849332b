#!/bin/sh
# Regenera los iconos del menú principal a partir de sus fuentes SVG.
# 140x140 para que se vean nítidos a 35x35 lógicos en pantallas de alta densidad.
# Requiere rsvg-convert (paquete librsvg2-bin).
set -eu
cd "$(dirname "$0")"
for nombre in movil pantalla config flecha; do
    rsvg-convert --width 140 --height 140 --keep-aspect-ratio \
        --background-color none -o "../$nombre.png" "$nombre.svg"
done
