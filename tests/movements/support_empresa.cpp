#include "support_empresa.h"
#include "frame/quantia.h"
#include "masters/passo3.h"
#include "movements/conversor.h"
#include <QDate>
#include <QDateTime>

namespace conv::teste {

EmpresaMovimentos::EmpresaMovimentos()
{
    op.usaServidor(servidor.servidor(), servidor.baseDestino());
    op.usaCatalogo();
    poeLinhas(passagem, QStringLiteral("VqPr01"), kLayoutVqPr01, {});
    poeProduto(destino, QStringLiteral("000000000000001"), QStringLiteral("0000000005"), 5, 6, 5.5);
    poeProduto(destino, QStringLiteral("000000000000002"));
    poeProduto(destino, QStringLiteral("S/Codigo"));
    destino.executa(QStringLiteral("INSERT INTO TabIva (Codigo,Descricao,Taxa,CompraVenda) VALUES ('13','Iva 23% Vendas',23,'V')"));
}

void EmpresaMovimentos::linhas(const QList<QVariantMap>& ls, const QVariantMap& omissao)
{
    poeLinhas(passagem, QStringLiteral("VqPr03"), kLayoutVqPr03, ls, omissao);
}

QString EmpresaMovimentos::corre(const QString& destinoNome, int eliminar)
{
    for (auto& l : op.catalogo)
        l.marcada = l.destino == destinoNome;
    op.eliminarValor = eliminar;
    op.respostas = {Janela::Resposta::Sim};
    ConversoresPasso3 c = conversoresPorConstruir();
    c.movimentos = ConverteTabelaMovimentos;
    cmdConverteTabela_Click(op, c);
    return op.caixas.isEmpty() ? QString() : op.caixas.last().texto;
}

QStringList EmpresaMovimentos::linhasDe(Ligacao& lig, const QString& sql)
{
    QStringList r;
    Consulta c(lig, sql);
    c.executa();
    while (c.proxima()) {
        QStringList valores;
        for (int i = 0; i < c.registo().count(); ++i) {
            const QVariant v = c.valor(i);
            if (v.typeId() == QMetaType::Double)
                valores << Quantia::deVariant(v).texto();
            else if (v.typeId() == QMetaType::QDate || v.typeId() == QMetaType::QDateTime)
                valores << v.toDate().toString(Qt::ISODate);
            else
                valores << v.toString();
        }
        r << valores.join(u' ');
    }
    return r;
}

QString EmpresaMovimentos::pendentes(const QString& tabela)
{
    return linhasDe(passagem, QStringLiteral("SELECT NumRegisto FROM %1 WHERE CONVERTIDO='N' ORDER BY NumRegisto")
                                  .arg(tabela))
        .join(u',');
}

} // namespace conv::teste
