#!/usr/bin/env python3
"""Sintetiza el timbre de cocina (bell.wav) solo con la biblioteca estándar.

Suma de parciales inarmónicos de campana, cada uno con su caída
exponencial; los agudos se apagan antes, como en una campana real, y
eso es lo que hace que suene a "ding" y no a pitido.
Uso: python3 generar_campana.py [salida.wav]   (por defecto ../bell.wav)
"""
import math
import os
import struct
import sys
import wave

FRECUENCIA_MUESTREO = 44100
DURACION_S = 1.2
FUNDAMENTAL_HZ = 1046.5  # do6: agudo, se oye bien sobre el ruido de cocina
PICO_DBFS = -3.0
ATAQUE_S = 0.004   # ataque suave: sin él se oye un clic al empezar
FUNDIDO_S = 0.06   # termina en silencio exacto, sin corte brusco

# (relación con la fundamental, amplitud, constante de caída en s).
# Las dos primeras casi iguales producen el batido lento típico de una campana.
PARCIALES = (
    (1.000, 1.00, 0.55),
    (1.002, 0.25, 0.50),
    (2.000, 0.30, 0.30),
    (2.756, 0.45, 0.22),
    (4.070, 0.22, 0.14),
    (5.404, 0.15, 0.09),
    (8.933, 0.06, 0.05),
)


def sintetizar():
    n = int(FRECUENCIA_MUESTREO * DURACION_S)
    ataque = int(FRECUENCIA_MUESTREO * ATAQUE_S)
    fundido = int(FRECUENCIA_MUESTREO * FUNDIDO_S)
    nyquist = FRECUENCIA_MUESTREO / 2
    muestras = [0.0] * n
    for relacion, amplitud, tau in PARCIALES:
        f = FUNDAMENTAL_HZ * relacion
        if f >= nyquist:
            continue
        w = 2 * math.pi * f / FRECUENCIA_MUESTREO
        caida = math.exp(-1.0 / (tau * FRECUENCIA_MUESTREO))
        env = amplitud
        for i in range(n):
            muestras[i] += env * math.sin(w * i)
            env *= caida
    for i in range(ataque):
        muestras[i] *= 0.5 - 0.5 * math.cos(math.pi * i / ataque)
    for k in range(fundido):
        muestras[n - 1 - k] *= 0.5 - 0.5 * math.cos(math.pi * k / fundido)
    return muestras


def escribir_wav(ruta, muestras):
    pico = max(abs(s) for s in muestras)
    escala = 32767 * 10 ** (PICO_DBFS / 20) / pico
    datos = struct.pack("<%dh" % len(muestras),
                        *(int(round(s * escala)) for s in muestras))
    with wave.open(ruta, "wb") as wav:
        wav.setnchannels(1)
        wav.setsampwidth(2)
        wav.setframerate(FRECUENCIA_MUESTREO)
        wav.writeframes(datos)


def main():
    if len(sys.argv) > 1:
        ruta = sys.argv[1]
    else:
        ruta = os.path.join(os.path.dirname(os.path.abspath(__file__)),
                            os.pardir, "bell.wav")
    escribir_wav(os.path.normpath(ruta), sintetizar())


if __name__ == "__main__":
    main()
