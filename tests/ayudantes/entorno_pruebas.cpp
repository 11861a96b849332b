/*
 * Points the settings at a temporary directory and resets the shared GBL state when a test's
 * environment is built and again when it goes.
 */
#include "entorno_pruebas.h"

#include "app_controler.h"
#include "pila_paginas.h"

#include <QSettings>
#include <QStandardPaths>

EntornoPruebas::EntornoPruebas() : m_dir(std::make_unique<QTemporaryDir>())
{
    QStandardPaths::setTestModeEnabled(true);
    // QSettings ignores the test mode: keep the per-user location away from the real one too.
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_dir->filePath(QStringLiteral("usuario")));
    // Static, so it stays off after this object is gone.
    PilaPaginas::s_transiciones = false;
    GBL::reiniciar();
    GBL::rutaAjustes = rutaAjustes();
}

EntornoPruebas::~EntornoPruebas()
{
    GBL::reiniciar();
    GBL::rutaAjustes.clear();
}

QString EntornoPruebas::rutaAjustes() const
{
    return m_dir->filePath(QStringLiteral("ajustes.ini"));
}

void EntornoPruebas::guardarAjustes(const QList<QPair<QString, QString>> &valores) const
{
    // QSettings writes its pending values when it is destroyed at the end of this function, so the
    // file is complete for whoever loads it next.
    QSettings ajustes(rutaAjustes(), QSettings::IniFormat);
    for (const auto &[clave, valor] : valores)
        ajustes.setValue(clave, valor);
}
