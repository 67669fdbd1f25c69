/*
 * Walks the open supplier order rows of VqPr16 in order number sequence and hands each one with a
 * valid date to LancaEncomendaFornecedor. The code here prepares the supplier code, number, date
 * and year, but does not itself insert or mark anything. A row with a bad date is skipped.
 */
#include "seccoes.h"
#include "frame/main.h"
#include "masters/formas.h"
#include "masters/passagem.h"
#include "posting/encomendafornecedor.h"

namespace conv {

namespace {

// The fields of VqPr16 the section reads, in the order of `Campo`.
enum Campo { NumRegisto, Num3, Forn, Num1, Data };
const QStringList kCampos{"NumRegisto", "Num3", "Forn", "Num1", "Data"};

// Open order lines: ordered, not yet delivered in full.
const QString kAbertas = QStringLiteral("CONVERTIDO='N' AND Num3='9026' AND QSat<Quan");

} // namespace

void ConverteEncomendasFornecedor(Movimentos& m)
{
    // Both order tables are emptied before retomaDaLinha sets the staging rows pending again, so
    // the walk below can pick them up.
    if (m.elimina()) {
        MostraStatus(m.janela, QStringLiteral("Eliminando Registos na Tabela de Encomendas a Fornecedores ..."));
        m.destino.executa(QStringLiteral("DELETE FROM ForMovEnc"));
        m.destino.executa(QStringLiteral("DELETE FROM ForLinEnc"));
        retomaDaLinha(m);
    }

    Selecao s;
    s.tabela = QStringLiteral("VqPr16");
    s.campos = kCampos;
    s.condicao = kAbertas;
    s.ordem = QStringList{"Num1"};
    // The count condition carries its own WHERE, unlike condicao. Both are built from kAbertas so
    // that the count covers the same rows as the walk.
    s.condicaoContagem = QStringLiteral(" WHERE ") + kAbertas;

    m.percorre(s, [&m](const QVariantList& r) {
        const std::optional<QDate> data =
            dataOuRelatorio(m.janela, QStringLiteral("VqPr16"), r.at(NumRegisto), QStringLiteral("Data"), r.at(Data));
        if (!data)
            return;
        EncomendaFornecedor a;
        a.CodigoFornecedor = codigoFornecedor(textoDe(r.at(Forn)), m.lancador.definicoes().TamCodFor);
        // Order numbers are prepared with a width of 10, not the 8 used for cash and client
        // documents.
        a.NumEnc = PreencheTexto(textoDe(r.at(Num1)), 10);
        a.DataEnc = data->toString(Qt::ISODate);
        // AnoEnc is cut from DataEnc, so the date must be set first: "2003-05-17" gives "2003".
        a.AnoEnc = a.DataEnc.left(4);
        // The staging row's identity travels with the order, since no mark is set here.
        a.NumRegisto = r.at(NumRegisto).toLongLong();
        MostraStatus(m.janela, QStringLiteral("Encomenda a Fornecedor -> ") + textoDe(r.at(Data))
                                   + QStringLiteral(" // ") + textoDe(r.at(Num1)) + QStringLiteral("    [")
                                   + textoDe(r.at(Forn)) + QStringLiteral("]  "));
        // The selection already asks for the same Num3 value, so converting another kind of order
        // means changing both places.
        if (textoDe(r.at(Num3)) == QStringLiteral("9026"))
            LancaEncomendaFornecedor(m.lancador, a);
    });
}

} // namespace conv
