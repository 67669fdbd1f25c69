#pragma once
#include "schema/esquema.h"
#include <QString>
#include <QTemporaryDir>

namespace conv::teste {

// A temporary "sqlite:" server folder with an empty target database in it.
class ServidorTeste {
public:
    explicit ServidorTeste(const QString& baseDestino = QStringLiteral("Destino"),
                           const esquema::Parametros& p = esquema::Parametros());
    QString servidor() const { return QStringLiteral("sqlite:") + m_dir.path(); }
    QString pasta() const { return m_dir.path(); }
    QString baseDestino() const { return m_base; }

private:
    QTemporaryDir m_dir;
    QString m_base;
};

} // namespace conv::teste
