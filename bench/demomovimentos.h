#pragma once
// What the movement benchmarks share: a quiet operator and a demo company
// taken through step 2 and the master rows of step 3.
#include "operador.h"
#include "masters/passo3.h"
#include "staging/ficheirosdbf.h"
#include "staging/passo2.h"
#include "app/ligacoes.h"
#include <QString>

namespace conv::bench {

// An operator that keeps only the last status and counts report lines, so that
// what a bench measures is the conversion, not its record of the run.
class Silencioso : public teste::Operador {
public:
    void status(const QString& t) override { m_estado = t; }
    QString statusTexto() const override { return m_estado; }
    void relatorioLinha(const QString&) override { ++linhasRelatorio; }
    qint64 linhasRelatorio = 0;

private:
    QString m_estado;
};

// The window's fields for the demo company made in `pasta`.
inline void configura(Silencioso& op, const QString& pasta)
{
    op.servidorTexto = QStringLiteral("sqlite:") + pasta + QStringLiteral("/servidor");
    op.baseDadosTexto = QStringLiteral("Demo");
    op.caminhoTexto = pasta + QStringLiteral("/dbf");
}

// Step 2 and the master rows of step 3 on the demo company in `pasta`.
inline void prepara(const QString& pasta)
{
    Silencioso op;
    configura(op, pasta);
    txtCaminho_Change(op);
    op.respostas = {Janela::Resposta::Sim};
    cmdConverterDBF_SQL_Click(op);
    op.usaCatalogo();
    for (int i = 0; i < op.catalogo.size(); ++i)
        op.catalogo[i].marcada = i < 15;
    op.respostas = {Janela::Resposta::Sim};
    cmdConverteTabela_Click(op, conversoresPasso3());
}

} // namespace conv::bench
