/*
 * Builds the settings form and keeps its texts in step with the controller. While the controller
 * loads, the body is only a progress indicator; the first build after that copies the controller's
 * values into m_textos, and later builds fill the fields from m_textos alone. Each edit is stored
 * there and also offered to the controller, which may refuse it. In the other direction, a value
 * read back from the store arrives through valorLeido and causes a rebuild. Both buttons save
 * before they test, one for each role.
 */
#include "config_page.h"

#include "barra_app.h"
#include "decoracion.h"
#include "fila_ajustada.h"
#include "indicador_ocupado.h"
#include "temas.h"
#include "text_extendido.h"
#include "utils.h"

#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

using Campo = ConfigController::Campo;

// The name is the stem of the object names: "url" gives urlCampo, urlEtiqueta and, for the editor,
// plain url. The label and hint hold accented letters, so they are decoded as UTF-8, while the
// name must stay plain ASCII.
struct Rotulo
{
    const char *nombre;
    const char *etiqueta;
    const char *pista;
    bool numerico;
};

// Indexed by the enum value like the controller's own table: a field added to Campo needs its row
// at the same position here too.
const Rotulo &rotulo(Campo campo)
{
    static const Rotulo rotulos[] = {
        {"url", "Url", "Dirección del servicio Morlant", false},
        {"puerto", "Puerto", "Puerto del servidor", true},
        {"puesto", "Puesto", "Zelmora", true},
        {"puestoCam", "Puesto camarero", "Puesto Camarero", true},
        {"cocinaCam", "Cocina", "Zelmora", true},
        {"columnas", "Nº Columnas", "Columnas", true},
        {"tiempo", "Tiempo", "Tiempo de refresco", true},
    };
    return rotulos[static_cast<int>(campo)];
}


// The visible text is part of the object name, so changing the heading "Zelmora" also changes
// seccionZelmora.
TextEx *seccion(const QString &texto, QWidget *parent)
{
    auto *titulo = new TextEx(texto, QStringLiteral("20"), Temas::kAzul, std::nullopt, parent);
    titulo->setObjectName(QStringLiteral("seccion") + texto);
    return titulo;
}

// Children take exactly their share of the row, whatever their natural width.
void anadirEnProporcion(QHBoxLayout *fila, QWidget *hijo, int parte)
{
    // Ignored makes the layout disregard the natural width, leaving the stretch factors to divide
    // the row: parts 3 and 2 give 60 % and 40 % of the space. The vertical policy is kept as it
    // was.
    hijo->setSizePolicy(QSizePolicy::Ignored, hijo->sizePolicy().verticalPolicy());
    fila->addWidget(hijo, parte);
}

QPushButton *boton(const QString &nombre, const QString &texto, QWidget *parent)
{
    auto *b = new QPushButton(texto, parent);
    b->setObjectName(nombre);
    b->setAccessibleName(texto);
    b->setMinimumHeight(44);
    return b;
}

} // namespace

ConfigPage::ConfigPage(QWidget *parent) : Pagina(parent)
{
    setObjectName(QStringLiteral("ConfigPage"));
    barra()->setTitulo(QStringLiteral("Configuración"));
    m_controller = new ConfigController(this);
    setControlador(m_controller);
    // The text is replaced before the rebuild, because campo() fills the new editor from m_textos.
    connect(m_controller, &ConfigController::valorLeido, this, [this](Campo c) {
        m_textos[static_cast<int>(c)] = m_controller->valor(c);
        reconstruir();
    });
}

QWidget *ConfigPage::construirCuerpo()
{
    // While loading the page shows nothing but its progress indicator.
    barra()->setVisible(!m_controller->cargando());
    if (m_controller->cargando()) {
        // Set again on every loading build, so a later reload also refreshes the fields.
        m_tomarValores = true;
        return construirCarga();
    }
    // Done once per load. Rebuilds that follow, such as the one for the testing indicator, must
    // not write the controller's accepted values over what the user has typed.
    if (m_tomarValores) {
        m_tomarValores = false;
        for (Campo c : ConfigController::kCampos)
            m_textos[static_cast<int>(c)] = m_controller->valor(c);
    }
    return construirFormulario();
}

QWidget *ConfigPage::construirCarga()
{
    auto *fondo = new FondoDecorado(Utils::boxDecorationBlueNL());
    auto *layout = new QVBoxLayout(fondo);
    layout->addWidget(indicadorOcupado(QStringLiteral("cargando"), fondo), 0, Qt::AlignCenter);
    return fondo;
}

QWidget *ConfigPage::campo(Campo c, QWidget *parent)
{
    const Rotulo &r = rotulo(c);
    auto *caja = new QWidget(parent);
    caja->setObjectName(QLatin1String(r.nombre) + QStringLiteral("Campo"));
    auto *layout = new QVBoxLayout(caja);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(2);

    const QString etiqueta = QString::fromUtf8(r.etiqueta);
    auto *titulo = new QLabel(etiqueta, caja);
    titulo->setTextFormat(Qt::PlainText);
    titulo->setObjectName(QLatin1String(r.nombre) + QStringLiteral("Etiqueta"));
    layout->addWidget(titulo);

    // The text goes in before textChanged is connected, so building a field does not count as an
    // edit.
    auto *editor = new QLineEdit(m_textos[static_cast<int>(c)], caja);
    editor->setObjectName(QLatin1String(r.nombre));
    editor->setAccessibleName(etiqueta);
    editor->setAccessibleDescription(QString::fromUtf8(r.pista));
    editor->setPlaceholderText(QString::fromUtf8(r.pista));
    editor->setMinimumHeight(36);
    // A numeric keyboard only; the controller decides what it accepts.
    if (r.numerico)
        editor->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    titulo->setBuddy(editor);
    // The page's copy follows every edit, accepted or not. If the controller refuses a text, the
    // field keeps showing it, while the controller holds the last accepted one, and that is what a
    // save writes.
    connect(editor, &QLineEdit::textChanged, this, [this, c](const QString &texto) {
        m_textos[static_cast<int>(c)] = texto;
        m_controller->onChanged(c, texto);
    });
    layout->addWidget(editor);
    return caja;
}

QWidget *ConfigPage::construirFormulario()
{
    auto *fondo = new FondoDecorado(Utils::boxDecorationBlueNL());
    auto *layoutFondo = new QVBoxLayout(fondo);
    layoutFondo->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea(fondo);
    scroll->setObjectName(QStringLiteral("configScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // Clears the scroll area and its content widget so that the decorated background shows
    // through. The child selectors stop at that level, leaving the fields with their own look.
    scroll->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    layoutFondo->addWidget(scroll);

    // The form takes 90 % of the width, centred.
    auto *contenido = new QWidget;
    auto *centrado = new QHBoxLayout(contenido);
    centrado->setContentsMargins(0, 0, 0, 0);
    centrado->setSpacing(0);
    centrado->addStretch(1);
    auto *formulario = new QWidget(contenido);
    formulario->setObjectName(QStringLiteral("formulario"));
    // The stretches are 1 + 18 + 1 = 20, and 18 of 20 is 90 %: on 400 px the form gets 360 and
    // each side 20. Margins and spacing are zero so that nothing else takes part in the split.
    anadirEnProporcion(centrado, formulario, 18);
    centrado->addStretch(1);

    auto *layout = new QVBoxLayout(formulario);
    layout->setContentsMargins(0, 12, 0, 12);

    auto *fila1 = new QHBoxLayout;
    anadirEnProporcion(fila1, campo(Campo::url, formulario), 3);
    anadirEnProporcion(fila1, campo(Campo::puerto, formulario), 2);
    layout->addLayout(fila1);

    layout->addWidget(seccion(QStringLiteral("Zelmora"), formulario));
    auto *fila2 = new QHBoxLayout;
    for (Campo c : {Campo::puesto, Campo::columnas, Campo::tiempo})
        anadirEnProporcion(fila2, campo(c, formulario), 1);
    layout->addLayout(fila2);

    layout->addWidget(seccion(QStringLiteral("Camarero"), formulario));
    auto *fila3 = new QHBoxLayout;
    for (Campo c : {Campo::puestoCam, Campo::cocinaCam})
        anadirEnProporcion(fila3, campo(c, formulario), 1);
    layout->addLayout(fila3);

    layout->addSpacing(12);
    auto *botones = new FilaAjustada(formulario);
    botones->setObjectName(QStringLiteral("botones"));
    auto *zelmora = boton(QStringLiteral("testZelmora"), QStringLiteral("Guardar + Test Zelmora"), botones);
    auto *camarero = boton(QStringLiteral("testCamarero"), QStringLiteral("Guardar + Test Camarero"), botones);
    botones->anadir(zelmora);
    botones->anadir(camarero);
    // The returned task is dropped, yet the coroutine runs on to its end. The controller ignores a
    // tap made while a test is running, so the buttons can stay enabled.
    connect(zelmora, &QPushButton::clicked, m_controller, [c = m_controller] { c->testConexionZelmora(); });
    connect(camarero, &QPushButton::clicked, m_controller, [c = m_controller] { c->testConexionCam(); });
    layout->addWidget(botones);

    if (m_controller->probando())
        layout->addWidget(indicadorOcupado(QStringLiteral("probando"), formulario), 0, Qt::AlignHCenter);
    // Takes the spare height on a tall screen, so the rows stay together at the top.
    layout->addStretch(1);

    // contenido was made without a parent; the scroll area becomes its owner here.
    scroll->setWidget(contenido);
    return fondo;
}
