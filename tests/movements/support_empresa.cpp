#include "support_empresa.h"
#include "frame/quantia.h"
#include <QDate>
#include <QDateTime>
#include <QSqlRecord>

namespace conv::teste {

EmpresaMovimentos::EmpresaMovimentos()
{
    poeLinhas(passagem, QStringLiteral("VqPr01"), kLayoutVqPr01, {});
    poeProduto(destino, QStringLiteral("000000000000001"), QStringLiteral("0000000005"), 5, 6, 5.5);
    poeProduto(destino, QStringLiteral("000000000000002"));
    destino.executa(QStringLiteral("INSERT INTO TabIva (Codigo,Descricao,Taxa,CompraVenda) VALUES ('13','Iva 23% Vendas',23,'V')"));
}

void EmpresaMovimentos::linhas(const QList<QVariantMap>& ls, const QVariantMap& omissao)
{
    poeLinhas(passagem, QStringLiteral("VqPr03"), kLayoutVqPr03, ls, omissao);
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

} // namespace conv::teste
