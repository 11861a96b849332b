#pragma once

#include <QString>
#include <QTemporaryDir>

#include <memory>

// A fresh settings file per test and a clean shared state.
class EntornoPruebas final
{
public:
    EntornoPruebas();
    ~EntornoPruebas();

    QString rutaAjustes() const;
    // Writes straight into the settings file, as an earlier run would have.
    void guardarAjustes(const QList<QPair<QString, QString>> &valores) const;

private:
    std::unique_ptr<QTemporaryDir> m_dir;
};
