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
    // Makes database `base` of the folder one that the engine only reads,
    // whoever runs the test: its file says it is of a format newer than the
    // engine writes. Every connection to it must be closed first.
    void soLeitura(const QString& base) const;

private:
    QTemporaryDir m_dir;
    QString m_base;
};

// Writes into DBF folder `pasta` the three legacy files step 2 cannot end
// without, with their key fields and no rows.
void escreveObrigatoriosVazios(const QString& pasta);

} // namespace conv::teste
