#include "support_seccoes.h"
#include "masters/passo3.h"
#include "movements/conversor.h"
#include <QSqlRecord>

namespace conv::teste {

const QString kFimConversao = QStringLiteral("Fim da Conversão das Tabelas Seleccionadas.");

EmpresaSeccoes::EmpresaSeccoes()
{
    op.usaServidor(servidor.servidor(), servidor.baseDestino());
    op.usaCatalogo();
    // The substitute product the window proposes exists, so no row stops for it.
    poeProduto(destino, op.produtoNaoEncontradoTexto);
}

QString EmpresaSeccoes::corre(const QString& destino, int eliminar)
{
    for (auto& l : op.catalogo)
        l.marcada = l.destino == destino;
    op.eliminarValor = eliminar;
    op.respostas = {Janela::Resposta::Sim};
    ConversoresPasso3 c = conversoresPorConstruir();
    c.movimentos = ConverteTabelaMovimentos;
    cmdConverteTabela_Click(op, c);
    return op.caixas.isEmpty() ? QString() : op.caixas.last().texto;
}

QStringList EmpresaSeccoes::linhas(Ligacao& lig, const QString& sql)
{
    QStringList r;
    Consulta c(lig, sql);
    c.executa();
    while (c.proxima()) {
        QStringList colunas;
        for (int i = 0; i < c.registo().count(); ++i)
            colunas << c.valor(i).toString();
        r << colunas.join(u'|');
    }
    return r;
}

QString EmpresaSeccoes::pendentes(const QString& tabela)
{
    QStringList r;
    for (const QString& l : linhas(passagem, QStringLiteral("SELECT NumRegisto FROM %1 WHERE CONVERTIDO='N' "
                                                            "ORDER BY NumRegisto").arg(tabela)))
        r << l;
    return r.join(u',');
}

} // namespace conv::teste
