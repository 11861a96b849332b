#!/bin/sh
# Regenera los iconos del menú principal a partir de sus fuentes SVG, al tamaño
# en que se muestran (35x35 lógicos) y al doble para pantallas de alta densidad,
# de modo que al arrancar no haya que escalar nada.
# Requiere rsvg-convert (paquete librsvg2-bin).
set -eu
cd "$(dirname "$0")"
for nombre in movil pantalla config flecha; do
    rsvg-convert --width 35 --height 35 --keep-aspect-ratio \
        --background-color none -o "../$nombre.png" "$nombre.svg"
    rsvg-convert --width 70 --height 70 --keep-aspect-ratio \
        --background-color none -o "../$nombre@2x.png" "$nombre.svg"
done
