#pragma once

#include "controlador.h"

#include <QString>

#include <array>

// The device's set-up: service address, station numbers and the kitchen display's
// layout. The store is only written by the two buttons that save and then test.
class ConfigController final : public Controlador
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ConfigController)

public:
    // In the order the settings are saved.
    enum class Campo { url, puerto, puesto, puestoCam, cocinaCam, columnas, tiempo };
    static constexpr std::array kCampos{Campo::url,       Campo::puerto,   Campo::puesto, Campo::puestoCam,
                                        Campo::cocinaCam, Campo::columnas, Campo::tiempo};

    explicit ConfigController(QObject *parent = nullptr);

    bool cargando() const { return m_cargando; }
    bool probando() const { return m_probando; }
    // The last accepted text of a field: what a save writes.
    QString valor(Campo campo) const;

    // Whether a field takes this whole text.
    static bool acepta(Campo campo, const QString &texto);
    // A field's text changed; the value follows only when the text is accepted.
    void onChanged(Campo campo, const QString &texto);

    void onInit() override;
    void onReady() override;

    QCoro::Task<> readConfig();
    // "" when the form may be saved.
    QString checkConfig() const;
    void saveConfig();
    QCoro::Task<> testConexionCam();
    QCoro::Task<> testConexionZelmora();

    static inline const QString kDatosIncorrectos = QStringLiteral("Los datos no son correctos");
    static inline const QString kSinPuesto = QStringLiteral("No se ha grabado el puesto");
    static inline const QString kConexionRealizada = QStringLiteral("Conexión realizada");

signals:
    // A value was set from the store, not typed: the field shows it.
    void valorLeido(ConfigController::Campo campo);

private:
    enum class Rol { camarero, zelmora };
    QCoro::Task<> guardarYProbar(Rol rol);

    std::array<QString, kCampos.size()> m_valores;
    bool m_cargando = false;
    bool m_probando = false;
};
