// The bell module: the only code that needs Qt Multimedia. The sound is a plain
// PCM WAV of our own, played straight to the audio output: no decoder threads,
// which in this Qt version fail now and then on a second ring while loading.
#include <QAudioSink>
#include <QBuffer>
#include <QCoreApplication>
#include <QDebug>
#include <QFile>
#include <QMediaDevices>
#include <QPointer>
#include <QtEndian>

namespace {

struct Sonido
{
    QAudioFormat formato;
    QByteArray muestras;
};

// Reads the RIFF chunks of a 16-bit PCM WAV; anything else is refused.
std::optional<Sonido> leerWav(const QByteArray &wav)
{
    if (wav.size() < 12 || !wav.startsWith("RIFF") || wav.mid(8, 4) != "WAVE")
        return std::nullopt;
    Sonido sonido;
    bool conFormato = false;
    qsizetype pos = 12;
    while (pos + 8 <= wav.size()) {
        const QByteArray id = wav.mid(pos, 4);
        const quint32 largo = qFromLittleEndian<quint32>(wav.constData() + pos + 4);
        const qsizetype datos = pos + 8;
        if (datos + qsizetype(largo) > wav.size())
            return std::nullopt;
        if (id == "fmt " && largo >= 16) {
            const quint16 codificacion = qFromLittleEndian<quint16>(wav.constData() + datos);
            const quint16 canales = qFromLittleEndian<quint16>(wav.constData() + datos + 2);
            const quint32 frecuencia = qFromLittleEndian<quint32>(wav.constData() + datos + 4);
            const quint16 bits = qFromLittleEndian<quint16>(wav.constData() + datos + 14);
            if (codificacion != 1 || bits != 16)
                return std::nullopt;
            sonido.formato.setSampleRate(int(frecuencia));
            sonido.formato.setChannelCount(canales);
            sonido.formato.setSampleFormat(QAudioFormat::Int16);
            conFormato = true;
        } else if (id == "data") {
            sonido.muestras = wav.mid(datos, largo);
        }
        pos = datos + largo + (largo & 1);
    }
    if (!conFormato || sonido.muestras.isEmpty())
        return std::nullopt;
    return sonido;
}

const std::optional<Sonido> &sonido()
{
    static const std::optional<Sonido> s = [] {
        QFile fichero(QStringLiteral(":/assets/bell.wav"));
        return fichero.open(QIODevice::ReadOnly) ? leerWav(fichero.readAll()) : std::nullopt;
    }();
    return s;
}

QPointer<QAudioSink> s_salida;

} // namespace

extern "C" Q_DECL_EXPORT void comandas_sonar_campana()
{
    if (!sonido())
        return;
    const QAudioDevice dispositivo = QMediaDevices::defaultAudioOutput();
    if (dispositivo.isNull())
        return;
    // A new ring cuts the one still sounding rather than piling up.
    if (s_salida) {
        s_salida->stop();
        s_salida->deleteLater();
    }
    auto *salida = new QAudioSink(dispositivo, sonido()->formato, QCoreApplication::instance());
    auto *buffer = new QBuffer(salida);
    buffer->setData(sonido()->muestras);
    buffer->open(QIODevice::ReadOnly);
    QObject::connect(salida, &QAudioSink::stateChanged, salida, [salida](QAudio::State estado) {
        if (estado == QAudio::IdleState || estado == QAudio::StoppedState)
            salida->deleteLater();
    });
    s_salida = salida;
    salida->start(buffer);
}

// True when the bell's sound is readable and can be played.
extern "C" Q_DECL_EXPORT bool comandas_campana_cargada()
{
    return sonido().has_value();
}
