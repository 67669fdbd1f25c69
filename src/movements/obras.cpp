#include "seccoes.h"
#include "frame/main.h"
#include "masters/formas.h"
#include "masters/passagem.h"
#include "posting/linhasproduto.h"
#include "posting/obras.h"

namespace conv {

namespace {

// The fields of VqPr11 the section reads, in the order of `CampoObra`.
enum CampoObra { ONumRegisto, OData, ONum1, ODesc };
const QStringList kCamposObra{"NumRegisto", "Data", "Num1", "Desc"};

// The fields of VqPr03 the material pass reads, in the order of `CampoLinha`.
enum CampoLinha { NumRegisto, Clie, Num1, Num2, Num3, Data, Desc };
const QStringList kCamposLinha{"NumRegisto", "Clie", "Num1", "Num2", "Num3", "Data", "Desc"};

// "Texto -> Data // Num1    [Desc]  ", the staging values as they are.
QString estado(const QString& texto, const QVariant& data, const QVariant& num1, const QVariant& desc)
{
    return texto + textoDe(data) + QStringLiteral(" // ") + textoDe(num1) + QStringLiteral("    [") + textoDe(desc)
         + QStringLiteral("]  ");
}

// Everything this section wrote, then its staging rows set pending again: the
// work orders, the material lines it took and those the leftover-lines row
// adjusted (which lose their adjustment first). Its stock movements are
// stock-only rows; a material line that a client invoice carries is that
// document's, posted with it by the client section, and stays as it is.
void elimina(Movimentos& m)
{
    MostraStatus(m.janela, QStringLiteral("Eliminando Registos na Tabela de Obras ..."));
    m.destino.executa(QStringLiteral("DELETE FROM Obras"));
    m.destino.executa(QStringLiteral("DELETE FROM MovObra"));
    m.destino.executa(QStringLiteral("DELETE FROM MovProduto WHERE Tipo='SOB' AND Aplic='ST'"));
    m.destino.executa(QStringLiteral("DELETE FROM MovProduto WHERE Tipo='DOB' AND Aplic='ST'"));
    retomaDaLinha(m);
}

// One pass over the pending work orders that satisfy `condicao`.
void passaObras(Movimentos& m, const QString& condicao, const QString& texto, bool encerrada)
{
    Selecao s;
    s.tabela = QStringLiteral("VqPr11");
    s.campos = kCamposObra;
    s.condicao = QStringLiteral("CONVERTIDO='N' AND ") + condicao;
    s.condicaoContagem = QStringLiteral(" WHERE ") + s.condicao;
    s.ordem = QStringList{QStringLiteral("Num1")};
    m.percorre(s, [&](const QVariantList& r) {
        MostraStatus(m.janela, estado(texto, r.at(OData), r.at(ONum1), r.at(ODesc)));
        LancaObra(m.lancador, Obra{r.at(ONumRegisto).toLongLong(), encerrada});
    });
}

} // namespace

void ConverteObras(Movimentos& m)
{
    if (m.elimina())
        elimina(m);

    const QString status = m.origem.dialecto().cita(QStringLiteral("Status"));
    passaObras(m, status + QStringLiteral("<>9"), QStringLiteral("Obras em Aberto -> "), false);
    passaObras(m, status + QStringLiteral("=9 AND Num1F=''"), QStringLiteral("Obras Encerradas Não Fact. -> "), true);

    // The material lines that no converted work order took (those of closed
    // and invoiced orders, say) become stock issues without a work order, each
    // with its own date. Each line is posted by itself: a line whose date is
    // not a date is reported once and stays pending, whatever its neighbours.
    Selecao s;
    s.tabela = QStringLiteral("VqPr03");
    s.campos = kCamposLinha;
    s.condicao = QStringLiteral("CONVERTIDO='N' AND Num3='9006'");
    s.condicaoContagem = QStringLiteral(" WHERE ") + s.condicao;
    s.ordem = QStringList{QStringLiteral("Num1")};
    m.percorre(s, [&m](const QVariantList& r) {
        MostraStatus(m.janela, estado(QStringLiteral("Obras (Stocks) -> "), r.at(Data), r.at(Num1), r.at(Desc)));
        if (!dataOuRelatorio(m.janela, QStringLiteral("VqPr03"), r.at(NumRegisto), QStringLiteral("Data"), r.at(Data)))
            return;
        LinhasProduto a;
        a.Tipo = QStringLiteral("SOB");
        a.Numero = textoDe(r.at(Num1));
        a.Terceiro = codigoCliente(textoDe(r.at(Clie)), m.lancador.definicoes().TamCodCli);
        a.CliFor = QStringLiteral("C");
        a.Num1 = textoDe(r.at(Num1));
        a.Num2 = textoDe(r.at(Num2));
        a.Num3 = textoDe(r.at(Num3));
        a.CodTerceiro = textoDe(r.at(Clie));
        a.Aplic = QStringLiteral("ST");
        a.AfectaCli = QStringLiteral("NA");
        a.AfectaFor = QStringLiteral("NA");
        a.AfectaStk = QStringLiteral("S+");
        a.DataDaLinha = true;
        a.NumRegistoLinha = r.at(NumRegisto).toLongLong();
        LancaLinhasProduto(m.lancador, a);
    });
}

} // namespace conv
