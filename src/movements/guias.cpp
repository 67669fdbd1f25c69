#include "seccoes.h"
#include "frame/main.h"
#include "masters/formas.h"
#include "masters/passagem.h"
#include "posting/documentos.h"
#include "posting/linhasproduto.h"

namespace conv {

namespace {

// The fields of VqPr10 the section reads, in the order of `Campo`.
enum Campo { NumRegisto, Codi, Num1, Num2, Num3, Data, Desc, Valo };
const QStringList kCampos{"NumRegisto", "Codi", "Num1", "Num2", "Num3", "Data", "Desc", "Valo"};

// Everything this section wrote, the history copies of returns included, then
// its staging rows set pending again: its headers, the lines it took and
// those of delivery notes that the leftover-lines row adjusted (which lose
// their adjustment first).
void elimina(Movimentos& m)
{
    MostraStatus(m.janela, QStringLiteral("Eliminando Registos na Tabela de Guias ..."));
    for (const char* sql : {"DELETE FROM HistoricoGuias WHERE Tipo='GR+'", "DELETE FROM HistoricoGuias WHERE Tipo='GR-'",
                            "DELETE FROM MovProduto WHERE Tipo='GR+'", "DELETE FROM MovCliente WHERE Tipo='GR+'",
                            "DELETE FROM MovProduto WHERE Tipo='GR-'"})
        m.destino.executa(QString::fromLatin1(sql));
    retomaDaLinha(m);
}

} // namespace

void ConverteGuias(Movimentos& m)
{
    if (m.elimina())
        elimina(m);

    // A delivery note ("9005") posts its lines as stock issues and a client
    // document; a return ("9009") its lines only. Both keep a history copy of
    // each line. Lines, header and mark go together.
    Selecao s;
    s.tabela = QStringLiteral("VqPr10");
    s.campos = kCampos;
    s.condicao = QStringLiteral("CONVERTIDO='N'");
    s.condicaoContagem = QStringLiteral(" WHERE CONVERTIDO='N'");
    s.ordem = QStringList{QStringLiteral("Num1")};
    m.percorre(s, [&m](const QVariantList& r) {
        MostraStatus(m.janela, QStringLiteral("Guias -> ") + textoDe(r.at(Data)) + QStringLiteral(" // ")
                                   + textoDe(r.at(Num1)) + QStringLiteral("    [") + textoDe(r.at(Desc))
                                   + QStringLiteral("]  "));
        const QString num3 = textoDe(r.at(Num3));
        const bool guia = num3 == QStringLiteral("9005");
        if (!guia && num3 != QStringLiteral("9009"))
            return;
        const std::optional<QDate> data =
            dataOuRelatorio(m.janela, QStringLiteral("VqPr10"), r.at(NumRegisto), QStringLiteral("Data"), r.at(Data));
        if (!data)
            return;
        const QString dataTexto = data->toString(Qt::ISODate);

        LinhasProduto a;
        a.Tipo = guia ? QStringLiteral("GR+") : QStringLiteral("GR-");
        a.Numero = PreencheTexto(textoDe(r.at(Num1)), 8);
        a.Data = dataTexto;
        a.Ano = dataTexto.left(4);
        a.Terceiro = codigoCliente(textoDe(r.at(Codi)), m.lancador.definicoes().TamCodCli);
        a.CliFor = QStringLiteral("C");
        a.Num1 = textoDe(r.at(Num1));
        a.Num2 = textoDe(r.at(Num2));
        a.Num3 = num3;
        a.CodTerceiro = textoDe(r.at(Codi));
        a.Aplic = guia ? QStringLiteral("FC") : QStringLiteral("ST");
        a.AfectaCli = QStringLiteral("NA");
        a.AfectaFor = QStringLiteral("NA");
        a.AfectaStk = guia ? QStringLiteral("S+") : QStringLiteral("S-");
        a.EGuia = true;
        LancaLinhasProduto(m.lancador, a);

        if (guia) {
            DocumentoTerceiro d;
            d.Codigo = a.Terceiro;
            d.Numero = a.Numero;
            d.Data = *data;
            d.Ano = a.Ano;
            d.DataVenc = *data;
            d.Tipo = a.Tipo;
            d.CondPag = 0;
            d.Modulo = QStringLiteral("FC");
            d.Afecta = QStringLiteral("NA");
            d.ObservaExt = textoDe(r.at(Desc)).trimmed();
            d.TotalDoc = Quantia::deVariant(r.at(Valo));
            d.SaldoDoc = d.TotalDoc;
            LancaMovCliente(m.lancador, d);
        }
        m.lancador.marca(QStringLiteral("VqPr10"), r.at(NumRegisto).toLongLong());
    });
}

} // namespace conv
