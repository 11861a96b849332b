#pragma once

#include "espera_resultado.h"
#include "navegacion.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QStackedWidget>

#include <functional>

class Pagina;

// The one page stack of the main window. Pages are made from registered routes;
// the page below awaits the result a pushed page closes with.
class PilaPaginas final : public QStackedWidget, public INavegacion
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PilaPaginas)

public:
    using Fabrica = std::function<Pagina *(const QVariantList &argumentos)>;

    explicit PilaPaginas(QWidget *parent = nullptr);
    ~PilaPaginas() override;

    void registrarRuta(const QString &ruta, Fabrica fabrica);
    void setRaiz(Pagina *pagina);

    QCoro::Task<QVariant> push(QString ruta, QVariantList argumentos) override;
    QCoro::Task<QVariant> reemplazar(QString ruta, QVariantList argumentos) override;
    // Asks the top page's back handler; the bottom page is never left.
    QCoro::Task<> volver();

    Pagina *paginaActual() const;
    qsizetype profundidad() const { return m_entradas.size(); }

    // Zoom on pushed pages; tests turn it off.
    static inline bool s_transiciones = true;

private:
    struct Entrada
    {
        QPointer<Pagina> pagina;
        EsperaResultado resultado;
    };

    Pagina *crear(const QString &ruta, const QVariantList &argumentos);
    void apilar(Pagina *pagina, const QVariantList &argumentos, const EsperaResultado &resultado);
    void cerrar(Pagina *pagina, const QVariant &resultado);
    // Takes the page off; the caller settles what its awaiter receives.
    [[nodiscard]] EsperaResultado retirar(qsizetype indice);

    QHash<QString, Fabrica> m_rutas;
    QList<Entrada> m_entradas;
    bool m_volviendo = false;
};
