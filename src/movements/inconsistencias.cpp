#include "seccoes.h"
#include "frame/main.h"
#include "masters/formas.h"
#include "masters/passagem.h"
#include "posting/linhasproduto.h"

namespace conv {

namespace {

// The fields of VqPr03 the section reads, in the order of `Campo`.
enum Campo { NumRegisto, Num1, Num2, Num3, Tipo, Data, Forn, Clie, Desc };
const QStringList kCampos{"NumRegisto", "Num1", "Num2", "Num3", "Tipo", "Data", "Forn", "Clie", "Desc"};

} // namespace

void ConverteInconsistencias(Movimentos& m)
{
    // Whatever the other sections left pending, one line at a time, as a stock
    // adjustment of the line's supplier or client; nothing to delete first.
    Selecao s;
    s.tabela = QStringLiteral("VqPr03");
    s.campos = kCampos;
    s.condicao = QStringLiteral("Num1<>'' AND Quan<>0 AND CONVERTIDO='N'");
    s.condicaoContagem = QStringLiteral(" WHERE CONVERTIDO='N'");
    m.percorre(s, [&m](const QVariantList& r) {
        const QString numero = textoDe(r.at(Num1)).trimmed();
        const std::optional<QDate> data =
            dataOuRelatorio(m.janela, QStringLiteral("VqPr03"), r.at(NumRegisto), QStringLiteral("Data"), r.at(Data));
        if (!data)
            return;
        const QString dataTexto = data->toString(Qt::ISODate);
        const DefinicoesExecucao& def = m.lancador.definicoes();
        const QString tipoLinha = textoDe(r.at(Tipo)).trimmed();

        // A line of both a supplier and a client is the client's.
        LinhasProduto a;
        if (!textoDe(r.at(Forn)).trimmed().isEmpty()) {
            a.Terceiro = codigoFornecedor(textoDe(r.at(Forn)), def.TamCodFor);
            a.CliFor = QStringLiteral("F");
            a.CodTerceiro = textoDe(r.at(Forn));
            const bool saida = tipoLinha == QStringLiteral("C");
            a.Tipo = saida ? QStringLiteral("AE-") : QStringLiteral("AE+");
            a.AfectaStk = saida ? QStringLiteral("E-") : QStringLiteral("E+");
        }
        if (!textoDe(r.at(Clie)).trimmed().isEmpty()) {
            a.Terceiro = codigoCliente(textoDe(r.at(Clie)), def.TamCodCli);
            a.CliFor = QStringLiteral("C");
            a.CodTerceiro = textoDe(r.at(Clie));
            const bool entrada = tipoLinha == QStringLiteral("D");
            a.Tipo = entrada ? QStringLiteral("AS-") : QStringLiteral("AS+");
            a.AfectaStk = entrada ? QStringLiteral("S-") : QStringLiteral("S+");
        }
        if (a.CliFor.isEmpty()) {
            // No party to adjust the stock of: the line stays pending, named
            // by its table and row so that it can be found.
            const QString linha = textoDe(r.at(Desc)) + QStringLiteral(" (VqPr03 NumRegisto ")
                                + QString::number(r.at(NumRegisto).toLongLong()) + QStringLiteral(")");
            EscreveRelatorio(m.janela, QStringLiteral("CliFor   Vazio-> ") + linha);
            EscreveRelatorio(m.janela, QStringLiteral("Tipo Mov. não Encontrado-> ") + linha);
            return;
        }
        MostraStatus(m.janela, QStringLiteral("Movimentos de Produtos -> ") + a.Tipo + QStringLiteral(" // ")
                                   + dataTexto + QStringLiteral(" // ") + numero + QStringLiteral("   [")
                                   + textoDe(r.at(Desc)) + QStringLiteral("]  "));
        a.Numero = numero;
        a.Data = dataTexto;
        a.Ano = dataTexto.left(4);
        a.Num1 = textoDe(r.at(Num1));
        a.Num2 = textoDe(r.at(Num2));
        a.Num3 = textoDe(r.at(Num3));
        a.Aplic = QStringLiteral("ST");
        a.AfectaCli = QStringLiteral("NA");
        a.AfectaFor = QStringLiteral("NA");
        a.DataDaLinha = true;
        a.SoUmaLinha = true;
        a.NumRegistoLinha = r.at(NumRegisto).toLongLong();
        LancaLinhasProduto(m.lancador, a);
    });
}

} // namespace conv
