#pragma once

#include "cocina_reglas.h"
#include "controlador.h"
#include "data_clases_zelmora.h"

#include <QList>
#include <QMap>
#include <QTimer>

#include <memory>
#include <optional>

class ControladorPaginas;

// The kitchen display: polls this station's orders on a countdown, groups them
// into zones by printer, rings the bell on news and sends the cook's marks.
class CocinaController final : public Controlador
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CocinaController)

public:
    explicit CocinaController(QObject *parent = nullptr);
    ~CocinaController() override;

    void onInit() override;
    void onClose() override;

    QCoro::Task<bool> initDatos();
    // After a fetch: groups the orders in GBL::lstZelmora into zones, rings when due
    // and redraws only what changed: nothing, some zones, or the whole page when
    // the zones themselves or their layout changed.
    void repartirComandas();
    QCoro::Task<> refreshDatosManual();
    void initTime();
    void stopTimer();
    QCoro::Task<> changeColumns(int n);
    QCoro::Task<> changePendiente();
    void changeSonar();
    QCoro::Task<> sonido();
    QCoro::Task<> updateComanda(DRowComanda comanda, DRowComandaList linea, int columna, bool lLongPress = false);
    // A key's mark: the tap (or long press) on the cell the line's next (or last) unit is in.
    QCoro::Task<> marcarPorTecla(DRowComanda comanda, DRowComandaList linea, bool adelante);
    // Takes the last mark back while it is offered: its line goes back to the counts it had. Asked
    // during a fetch, it is sent once the fetch ends.
    void deshacer();
    bool puedeDeshacer() const { return m_deshacer.has_value(); }
    // How long a mark can be taken back.
    static constexpr int kSegundosDeshacer = 10;
    // The page's window is taller than wide: one column and the small app bar.
    void setVentanaVertical(bool vertical);

    bool cargando() const { return m_cargando; }
    bool soloPendiente() const { return m_soloPendiente; }
    bool vertical() const { return m_vertical; }
    // One in a window taller than wide, whatever was chosen.
    int columnas() const { return m_vertical ? 1 : m_columnas; }
    const QList<qint64> &impresoras() const { return m_impresoras; }
    int numZonas() const { return m_numZonas; }
    const QMap<int, QList<DRowComanda>> &zonas() const { return m_zonas; }
    int tiempo() const { return m_tiempo; }
    int contador() const { return m_contador; }
    bool parado() const { return m_parado; }
    bool sonar() const { return m_sonar; }
    bool hayTemporizador() const { return m_timer && m_timer->isActive(); }
    ControladorPaginas *pageController() const { return m_pageController; }

signals:
    void contadorCambiado(int contador);
    void paradoCambiado(bool parado);
    void sonarCambiado(bool sonar);
    void soloPendienteCambiado(bool soloPendiente);
    // The orders shown changed (not on a poll that brought nothing new).
    void comandasCambiadas();
    // A mark can be taken back (what it was, for the bar), or no longer.
    void deshacerCambiado(bool disponible, const QString &que);

private:
    // What the page was last drawn with as a whole; any difference needs a new page.
    struct Dibujo
    {
        bool hecho = false;
        bool vacio = true;
        QList<qint64> impresoras;
        int columnas = 0;
        bool vertical = false;
        bool operator==(const Dibujo &) const = default;
    };
    Dibujo dibujoActual() const;
    void redibujar(const QMap<int, QList<DRowComanda>> &mostradas);
    void tic();
    void setContador(int valor);

    // A mark as sent, to take it back.
    struct Marca
    {
        qint64 idDoc = 0;
        QString linea;
        CocinaReglas::Cantidades antes;
        CocinaReglas::Cantidades despues;
        // What the bar names: the dish and its table.
        QString que;
    };
    QCoro::Task<> enviarDeshacer(Marca marca);
    void ofrecerDeshacer(const Marca &marca);
    void retirarDeshacer();

    bool m_cargando = true;
    // Closed but not yet deleted: answers still arriving must change nothing.
    bool m_cerrado = false;
    bool m_soloPendiente = false;
    int m_columnas = 3;
    QList<qint64> m_impresoras;
    int m_numZonas = 1;
    QMap<int, QList<DRowComanda>> m_zonas;
    // The orders of the last answer, as the zones were made from them.
    QList<DRowComanda> m_comandas;
    Dibujo m_dibujo;
    bool m_vertical = false;
    int m_tiempo = 60;
    int m_contador = 0;
    bool m_parado = false;
    bool m_sonar = true;
    bool m_sonarAhora = false;
    std::unique_ptr<QTimer> m_timer;
    std::optional<Marca> m_deshacer;
    bool m_deshacerPedido = false;
    QTimer m_plazoDeshacer;
    ControladorPaginas *m_pageController = nullptr;
};
