// "Passo 4": the movement-type list, its companion stock types, the row click
// and the reclassification, through the window contract on a target database.
#include "basedados.h"
#include "leitura.h"
#include "operador.h"
#include "passagem.h"
#include "frame/ligacao.h"
#include "postconversion/passo4.h"
#include <QtTest>

using namespace conv;
using conv::teste::Operador;
using Seletor = Janela::Seletor;

namespace {

// The application's two-part messages are joined by CR LF, not a bare LF. The refusal texts are
// compared whole, and the failure text is split on this, so it must match what the window code
// writes.
const QString kCrLf = QStringLiteral("\r\n");

// Shared fixture: a target database with an operator bound to it, plus helpers that fill tables,
// play the operator's actions and read rows back. The tests that touch the database each build
// their own. The usual order is rows first, then entra(), clica(), escolhe() and the save click,
// since each step works on what the one before left in the operator.
struct Ambiente : teste::DestinoComOperador {
    // entra() does its work only while the operator is on this page, so the fixture starts there.
    // outraPaginaNadaFaz changes the page to show the opposite.
    Ambiente() { op.pagina = kPaginaTiposMov; }

    // A type with its module, VAT flag and the five effects (client,
    // supplier, stock, bank, cash).
    void tipo(const QString& codigo, const QString& descricao, const QString& modulo, int iva = 0,
              const QString& cli = QStringLiteral("NA"), const QString& forn = QStringLiteral("NA"),
              const QString& stk = QStringLiteral("NA"), const QString& ban = QStringLiteral("NA"),
              const QString& caixa = QStringLiteral("NA"))
    {
        // Observa and ConfPassa are left out on purpose. A type made here reads back ending in
        // "||0", while a companion made by the step ends in its source code and 5, as in "C07|5".
        destino.executa(QStringLiteral("INSERT INTO TabTipoMov (Codigo,Descricao,Modulo,AfectaIva,AfectaCli,AfectaFor,"
                                       "AfectaStk,AfectaBan,AfectaCaixa) VALUES (?,?,?,?,?,?,?,?,?)"),
                        {codigo, descricao, modulo, iva, cli, forn, stk, ban, caixa});
    }

    // `n` rows of `tabela` of type `tipo`.
    void movimentos(const QString& tabela, const QString& tipo, int n, const QString& afecta = QStringLiteral("NA"))
    {
        // Only the client and supplier tables are given a module here. It starts as 'CL' whatever
        // module the type has, so a test that later reads 'FC' knows the reclassification wrote
        // it.
        const bool modulo = tabela == QStringLiteral("MovCliente") || tabela == QStringLiteral("MovFornece");
        for (int i = 0; i < n; ++i) {
            // A table name cannot be a bound parameter, so it goes in through arg(). Only fixed
            // names from the tests may be passed.
            if (modulo)
                destino.executa(QStringLiteral("INSERT INTO %1 (Tipo,Numero,Afecta,Modulo) VALUES (?,?,?,'CL')").arg(tabela),
                                {tipo, QString::number(i + 1), afecta});
            else
                destino.executa(QStringLiteral("INSERT INTO %1 (Tipo,Numero,Afecta) VALUES (?,?,?)").arg(tabela),
                                {tipo, QString::number(i + 1), afecta});
        }
    }

    // A product line of type `tipo` with its stock effect and sign.
    void linha(const QString& tipo, const QString& afectaStk, const QVariant& sinal = 0,
               const QString& aplic = QStringLiteral("ST"))
    {
        // Client and supplier effects start as 'NA', so any other value read later was carried
        // over from the type. The sign is a QVariant so that a test can store NULL with
        // QVariant(). Product and number are the same on every line, which is why reads of several
        // lines order by NumRegisto.
        destino.executa(QStringLiteral("INSERT INTO MovProduto (Codigo,Tipo,Numero,Aplic,AfectaCli,AfectaFor,AfectaStk,"
                                       "Sinal) VALUES ('P1',?,'00000001',?,'NA','NA',?,?)"),
                        {tipo, aplic, afectaStk, sinal});
    }

    // Gives one string per row with the cells joined by '|', which is the form all the expected
    // values use.
    QStringList linhas(const QString& sql, const QVariantList& valores = {})
    {
        return teste::linhasComNulos(destino, sql, valores);
    }

    // A code with no type gives an empty string, which the tests use to prove absence. Rows are
    // joined by '/', so a duplicated type would show up as a longer string and fail the
    // comparison.
    QString tipoGuardado(const QString& codigo)
    {
        return linhas(QStringLiteral("SELECT Codigo,Descricao,Modulo,AfectaIva,AfectaCli,AfectaFor,AfectaStk,AfectaBan,"
                                     "AfectaCaixa,Observa,ConfPassa FROM TabTipoMov WHERE Codigo=?"),
                      {codigo})
            .join(u'/');
    }

    // Everything the reclassification may write.
    QStringList fotografia()
    {
        // Each part has a fixed order, so two snapshots are equal exactly when none of these
        // columns changed. Take the first one after the test's own setup, just before the save
        // click.
        return linhas(QStringLiteral("SELECT Codigo,Modulo,AfectaIva,AfectaCli,AfectaFor,AfectaStk,AfectaBan,AfectaCaixa "
                                     "FROM TabTipoMov ORDER BY Codigo"))
            + linhas(QStringLiteral("SELECT Tipo,Modulo,Afecta FROM MovCliente ORDER BY NumRegisto"))
            + linhas(QStringLiteral("SELECT Tipo,Modulo,Afecta FROM MovFornece ORDER BY NumRegisto"))
            + linhas(QStringLiteral("SELECT Tipo,Afecta FROM MovBanco ORDER BY NumRegisto"))
            + linhas(QStringLiteral("SELECT Tipo,Afecta FROM MovCaixa ORDER BY NumRegisto"))
            + linhas(QStringLiteral("SELECT Tipo,Aplic,AfectaCli,AfectaFor,AfectaStk,Sinal FROM MovProduto "
                                    "ORDER BY NumRegisto"));
    }

    // Entering the page first creates the missing companion types and then rebuilds the list, so
    // rows must be inserted before this call to be seen.
    void entra() { tabPagina_Click(op); }

    // Clicks the row of `codigo` (which the list must show) as the operator does.
    void clica(const QString& codigo)
    {
        // The selected row is stored as well as passed to the click, because the save later works
        // on the selection. By default a failed check here leaves only this helper: the test is
        // marked as failed, but its following lines still run.
        op.tipoSelecionado = op.linhaTipo(codigo);
        QVERIFY2(op.tipoSelecionado >= 0, qPrintable(codigo));
        lvwTiposMov_ItemClick(op, op.tipoSelecionado);
    }

    // Chooses by key, not by position. Call it after clica(), which reloads all seven selectors
    // from the row and would overwrite an earlier choice.
    void escolhe(Seletor s, const QString& chave) { op.seletorDefineChave(s, chave); }
};

} // namespace

// QtTest runs each private slot as a test, in the order declared. A slot ending in _data is not a
// test itself: it supplies the rows for the slot of the same name, which then runs once per row.
class TstPasso4 : public QObject {
    Q_OBJECT
private slots:
    void companheirosCriadosUmaVez();
    void companheiroComDoisEfeitos();
    void listaPorModuloECodigoComContagens();
    void celulasNulasVazias();
    void outraPaginaNadaFaz();
    void servidorEmBranco();
    void cliqueCarregaSeletores_data();
    void cliqueCarregaSeletores();
    void efeitoStockLevadoAsLinhas();
    void clienteParaFacturacaoComProdutos();
    void mudancaRecusada_data();
    void mudancaRecusada();
    void bancoSemStock();
    void falhaDesfazTudo();
    void listaVaziaNadaFaz();
    void semLinhaSeleccionada();
};

// A companion code keeps the digits and swaps the letter: C07 gives Z07 and F05 gives W05. The new
// type takes its description from the source type and its stock effect from the product lines.
void TstPasso4::companheirosCriadosUmaVez()
{
    Ambiente a;
    a.tipo(QStringLiteral("C07"), QStringLiteral("Venda a Dinheiro"), QStringLiteral("FC"), 1, QStringLiteral("D+"));
    a.tipo(QStringLiteral("F05"), QStringLiteral("Compra"), QStringLiteral("FF"), 1, QStringLiteral("NA"),
           QStringLiteral("C+"));
    // Two lines with the same code must still give a single type, which the count of antes + 2
    // checks.
    a.linha(QStringLiteral("Z07"), QStringLiteral("S+"), 1);
    a.linha(QStringLiteral("Z07"), QStringLiteral("S+"), 1);
    a.linha(QStringLiteral("W05"), QStringLiteral("E+"), 1);
    // No C08: its companion lines get no type, and so are not listed.
    a.linha(QStringLiteral("Z08"), QStringLiteral("S+"), 1);
    // Counting before the entry makes the later checks relative: Z07 and W05 add two, and Z08 adds
    // nothing.
    const int antes = a.destino.valor(QStringLiteral("SELECT COUNT(*) FROM TabTipoMov")).toInt();

    a.entra();
    // Read by cell: the description comes from C07, but the module is ST and VAT is 0 although C07
    // has FC and 1. Client effect D+ is not inherited either. S+ comes from the lines, Observa
    // holds the source code and ConfPassa is 5.
    QCOMPARE(a.tipoGuardado(QStringLiteral("Z07")),
             QStringLiteral("Z07|Venda a Dinheiro|ST|0|NA|NA|S+|NA|NA|C07|5"));
    QCOMPARE(a.tipoGuardado(QStringLiteral("W05")), QStringLiteral("W05|Compra|ST|0|NA|NA|E+|NA|NA|F05|5"));
    QCOMPARE(a.tipoGuardado(QStringLiteral("Z08")), QString());
    QCOMPARE(a.destino.valor(QStringLiteral("SELECT COUNT(*) FROM TabTipoMov")).toInt(), antes + 2);
    // Z07 is listed in the same entry that creates it, so creation has to come before the list is
    // read. Z08 has lines too, but without a type there is nothing to list.
    QVERIFY(a.op.linhaTipo(QStringLiteral("Z07")) >= 0);
    QCOMPARE(a.op.linhaTipo(QStringLiteral("Z08")), -1);
    QVERIFY(a.op.caixas.isEmpty());

    // A later entry creates nothing and leaves a changed companion as it is.
    a.destino.executa(QStringLiteral("UPDATE TabTipoMov SET AfectaStk='NA', Modulo='ST' WHERE Codigo='Z07'"));
    a.entra();
    QCOMPARE(a.destino.valor(QStringLiteral("SELECT COUNT(*) FROM TabTipoMov")).toInt(), antes + 2);
    // The stock effect stays NA although the Z07 lines still say S+: an existing companion is not
    // derived again.
    QCOMPARE(a.tipoGuardado(QStringLiteral("Z07")),
             QStringLiteral("Z07|Venda a Dinheiro|ST|0|NA|NA|NA|NA|NA|C07|5"));
}

void TstPasso4::companheiroComDoisEfeitos()
{
    // Lines of one companion code that disagree: one type, from one of them.
    Ambiente a;
    a.tipo(QStringLiteral("C09"), QStringLiteral("Factura"), QStringLiteral("FC"));
    a.linha(QStringLiteral("Z09"), QStringLiteral("S+"), 1);
    a.linha(QStringLiteral("Z09"), QStringLiteral("S-"), -1);
    a.entra();
    const QStringList z09 = a.linhas(QStringLiteral("SELECT AfectaStk FROM TabTipoMov WHERE Codigo='Z09'"));
    // The size is checked first because first() must not be called on an empty list.
    QCOMPARE(z09.size(), 1);
    // Either effect is accepted, since which of the two lines supplies it is not part of the
    // contract.
    QVERIFY2(z09.first() == QStringLiteral("S+") || z09.first() == QStringLiteral("S-"), qPrintable(z09.first()));
}

// Covers which types are listed, their order and their two counts. The first count adds the
// client, supplier, bank and cash movements; the second counts product lines alone.
void TstPasso4::listaPorModuloECodigoComContagens()
{
    Ambiente a;
    a.tipo(QStringLiteral("C01"), QStringLiteral("Factura"), QStringLiteral("FC"), 1, QStringLiteral("D+"),
           QStringLiteral("NA"), QStringLiteral("NA"));
    a.tipo(QStringLiteral("C02"), QStringLiteral("Recibo"), QStringLiteral("CL"), 0, QStringLiteral("C+"));
    a.tipo(QStringLiteral("B01"), QStringLiteral("Depósito"), QStringLiteral("BA"), 0, QStringLiteral("NA"),
           QStringLiteral("NA"), QStringLiteral("NA"), QStringLiteral("D+"));
    a.tipo(QStringLiteral("X01"), QStringLiteral("Entrada de Caixa"), QStringLiteral("CA"), 0, QStringLiteral("NA"),
           QStringLiteral("NA"), QStringLiteral("NA"), QStringLiteral("NA"), QStringLiteral("R+"));
    a.tipo(QStringLiteral("F01"), QStringLiteral("Factura Fornecedor"), QStringLiteral("FF"), 1, QStringLiteral("NA"),
           QStringLiteral("C+"));
    a.tipo(QStringLiteral("P01"), QStringLiteral("Acerto"), QStringLiteral("ST"), 0, QStringLiteral("NA"),
           QStringLiteral("NA"), QStringLiteral("E+"));
    // Has no rows in any movement table, so it must be missing from the list while still counting
    // towards the progress bar.
    a.tipo(QStringLiteral("C99"), QStringLiteral("Sem movimentos"), QStringLiteral("CL"));
    a.movimentos(QStringLiteral("MovCliente"), QStringLiteral("C01"), 3);
    a.movimentos(QStringLiteral("MovBanco"), QStringLiteral("C01"), 1);
    a.movimentos(QStringLiteral("MovCaixa"), QStringLiteral("C01"), 2);
    a.linha(QStringLiteral("C01"), QStringLiteral("S+"));
    a.linha(QStringLiteral("c01"), QStringLiteral("S+")); // the server compares codes without regard to case
    a.movimentos(QStringLiteral("MovCliente"), QStringLiteral("C02"), 1);
    a.movimentos(QStringLiteral("MovBanco"), QStringLiteral("B01"), 4);
    a.movimentos(QStringLiteral("MovCaixa"), QStringLiteral("X01"), 5);
    a.movimentos(QStringLiteral("MovFornece"), QStringLiteral("F01"), 2);
    a.linha(QStringLiteral("F01"), QStringLiteral("E+"));
    // P01 has a product line and no other movement. It must be listed as "0|1", so product lines
    // alone are enough.
    a.linha(QStringLiteral("P01"), QStringLiteral("E+"));
    // Taken before the entry. None of the lines has a companion code, so the number of types is
    // the same afterwards.
    const int tipos = a.destino.valor(QStringLiteral("SELECT COUNT(*) FROM TabTipoMov")).toInt();

    // A leftover row that must disappear, which shows that the list is replaced and not appended
    // to.
    a.op.tiposMov = {{QStringLiteral("velha")}};
    a.entra();
    QStringList lista;
    for (const QStringList& l : a.op.tiposMov)
        lista << l.join(u'|');
    // Order is by module and then code: BA, CA, CL, FC, FF, ST, so B01 comes before X01 and C02
    // before C01. C01 ends in 6 and 2: 3 client + 1 bank + 2 cash movements, then its two lines,
    // one of them written in lower case.
    const QStringList esperado = {
        QStringLiteral("B01|Depósito|BA|0|NA|NA|NA|D+|NA|4|0"),
        QStringLiteral("X01|Entrada de Caixa|CA|0|NA|NA|NA|NA|R+|5|0"),
        QStringLiteral("C02|Recibo|CL|0|C+|NA|NA|NA|NA|1|0"),
        QStringLiteral("C01|Factura|FC|1|D+|NA|NA|NA|NA|6|2"),
        QStringLiteral("F01|Factura Fornecedor|FF|1|NA|C+|NA|NA|NA|2|1"),
        QStringLiteral("P01|Acerto|ST|0|NA|NA|E+|NA|NA|0|1"),
    };
    QCOMPARE(lista, esperado);
    // The bar walks every type, listed or not.
    QCOMPARE(a.op.maximo, double(tipos));
    QCOMPARE(a.op.valorBarra, double(tipos));
    // Control must be handed back at least once per type, so the window stays responsive during a
    // long count. More often is allowed.
    QVERIFY(a.op.cedencias >= tipos);
    QVERIFY(a.op.caixas.isEmpty());
}

void TstPasso4::celulasNulasVazias()
{
    Ambiente a;
    // Written as direct SQL because tipo() takes VAT as an int and so cannot store NULL.
    a.destino.executa(QStringLiteral("INSERT INTO TabTipoMov (Codigo,Descricao,Modulo,AfectaIva,AfectaCli,AfectaFor,"
                                     "AfectaStk,AfectaBan,AfectaCaixa) VALUES ('C03',NULL,NULL,NULL,NULL,'NA','NA','NA','NA')"));
    // Without a movement the type would not be listed, and there would be no row to check or
    // click.
    a.movimentos(QStringLiteral("MovCliente"), QStringLiteral("C03"), 1);
    a.entra();
    QCOMPARE(a.op.tiposMov.size(), 1);
    // The four empty cells are description, module, VAT and client effect. NULL becomes an empty
    // cell and keeps its place, so the later columns do not shift.
    QCOMPARE(a.op.tiposMov.first().join(u'|'), QStringLiteral("C03|||||NA|NA|NA|NA|1|0"));
    a.clica(QStringLiteral("C03"));
    // The separator is kept when the description is empty, including the space after the dash.
    QCOMPARE(a.op.legendaTipo, QStringLiteral("C03 - "));
    // An empty module matches no key, so the selector falls back to its first entry, CL.
    QCOMPARE(a.op.seletorChave(Seletor::Modulo), QStringLiteral("CL"));
}

void TstPasso4::outraPaginaNadaFaz()
{
    Ambiente a;
    a.tipo(QStringLiteral("C01"), QStringLiteral("Factura"), QStringLiteral("FC"));
    a.tipo(QStringLiteral("C07"), QStringLiteral("Venda"), QStringLiteral("FC"));
    // With C07 present this line would produce Z07, and C01 has a movement to list, so both halves
    // of the entry would leave a trace if they ran.
    a.linha(QStringLiteral("Z07"), QStringLiteral("S+"), 1);
    a.movimentos(QStringLiteral("MovCliente"), QStringLiteral("C01"), 1);
    a.op.tiposMov = {{QStringLiteral("velha")}};
    // These must be pages other than kPaginaTiposMov: on that page the entry would replace the old
    // row and create Z07. If pages are renumbered, change this list too.
    for (int pagina : {0, 1, 2, 4, 5, 6, 7}) {
        a.op.pagina = pagina;
        a.entra();
    }
    // The old row is still there, so the list was neither cleared nor read again.
    QCOMPARE(a.op.tiposMov, QList<QStringList>{{QStringLiteral("velha")}});
    QCOMPARE(a.tipoGuardado(QStringLiteral("Z07")), QString());
}

void TstPasso4::servidorEmBranco()
{
    Ambiente a;
    // Blanks alone count as no server. The entry then stops silently: no message, and the list
    // stays as it was.
    a.op.servidorTexto = QStringLiteral("  ");
    a.op.tiposMov = {{QStringLiteral("velha")}};
    a.entra();
    QCOMPARE(a.op.tiposMov, QList<QStringList>{{QStringLiteral("velha")}});
    QVERIFY(a.op.caixas.isEmpty());
}

void TstPasso4::cliqueCarregaSeletores_data()
{
    // A list row as the entry builds it: nine type cells followed by the two counts. The counts
    // differ from row to row and must not affect the selectors.
    QTest::addColumn<QStringList>("celulas");
    // The order must match the array of selectors in cliqueCarregaSeletores, which is compared by
    // position.
    QTest::addColumn<QStringList>("chaves"); // module, VAT, client, supplier, stock, bank, cash
    QTest::addColumn<QString>("legenda");
    QTest::newRow("factura") << QStringList{"C01", "Factura", "FC", "1", "D+", "NA", "S+", "NA", "NA", "3", "2"}
                             << QStringList{"FC", "1", "D+", "NA", "S+", "NA", "NA"} << "C01 - Factura";
    // Lower-case cells must find their entry, and the key read back is the selector's own
    // upper-case one.
    QTest::newRow("minúsculas") << QStringList{"F02", "Nota", "ff", "0", "na", "c-", "e-", "na", "p+", "1", "4"}
                                << QStringList{"FF", "0", "NA", "C-", "E-", "NA", "P+"} << "F02 - Nota";
    // Codes that no selector holds show its first entry.
    QTest::newRow("desconhecidos") << QStringList{"Q01", "Outro", "XX", "7", "Z+", "E+", "D+", "", "S+", "1", "0"}
                                   << QStringList{"CL", "0", "NA", "NA", "NA", "NA", "NA"} << "Q01 - Outro";
}

void TstPasso4::cliqueCarregaSeletores()
{
    QFETCH(QStringList, celulas);
    QFETCH(QStringList, chaves);
    QFETCH(QString, legenda);
    // No database is needed: the click takes everything from the cells of the list row.
    Operador op;
    // The row under test is second, behind a short one, so a click that ignored its row argument
    // and used row 0 would fail.
    op.tiposMov = {{QStringLiteral("A01"), QStringLiteral("Outra")}, celulas};
    lvwTiposMov_ItemClick(op, 1);
    QCOMPARE(op.legendaTipo, legenda);
    const Seletor seletores[] = {Seletor::Modulo,    Seletor::AfectaIva, Seletor::AfectaCli, Seletor::AfectaFor,
                                 Seletor::AfectaStk, Seletor::AfectaBan, Seletor::AfectaCaixa};
    QStringList lidas;
    for (Seletor s : seletores)
        lidas << op.seletorChave(s);
    QCOMPARE(lidas, chaves);
}

// A changed stock effect must reach the type, its product lines, their signs and the list row,
// while the effects not touched keep their values.
void TstPasso4::efeitoStockLevadoAsLinhas()
{
    Ambiente a;
    a.tipo(QStringLiteral("C05"), QStringLiteral("Factura"), QStringLiteral("FC"), 1, QStringLiteral("D+"),
           QStringLiteral("NA"), QStringLiteral("S+"));
    a.tipo(QStringLiteral("P02"), QStringLiteral("Entrada"), QStringLiteral("ST"));
    a.movimentos(QStringLiteral("MovCliente"), QStringLiteral("C05"), 2, QStringLiteral("D+"));
    a.linha(QStringLiteral("C05"), QStringLiteral("S+"), 1, QStringLiteral("FC"));
    a.linha(QStringLiteral("C05"), QStringLiteral("S+"), 1, QStringLiteral("FC"));
    // Other types' lines whose sign disagrees with their effect are put right,
    // and an effect that is none of the known ones keeps its sign.
    a.linha(QStringLiteral("P02"), QStringLiteral("NA"), 1);
    // The sign follows the effect: E- turns 0 into -1, E+ turns NULL into 1, and NA above turns 1
    // into 0. XX keeps its 7.
    a.linha(QStringLiteral("P02"), QStringLiteral("E-"), 0);
    a.linha(QStringLiteral("P02"), QStringLiteral("E+"), QVariant());
    a.linha(QStringLiteral("P02"), QStringLiteral("XX"), 7);
    a.entra();
    a.clica(QStringLiteral("C05"));
    // Only stock and VAT are chosen. The other selectors still hold what the click loaded, so D+
    // is saved back unchanged.
    a.escolhe(Seletor::AfectaStk, QStringLiteral("S-"));
    a.escolhe(Seletor::AfectaIva, QStringLiteral("0"));
    cmdActTipoMov_Click(a.op);

    // value(0) gives a default box when the list is empty, where first() must not be called.
    QVERIFY2(a.op.caixas.isEmpty(), qPrintable(a.op.caixas.value(0).texto));
    QCOMPARE(a.tipoGuardado(QStringLiteral("C05")), QStringLiteral("C05|Factura|FC|0|D+|NA|S-|NA|NA||0"));
    // The C05 lines go from S+ and 1 to S- and -1. The P02 lines belong to another type: their
    // effects stay and only the signs are corrected, so the sign pass covers the whole table.
    QCOMPARE(a.linhas(QStringLiteral("SELECT Tipo,Aplic,AfectaStk,Sinal FROM MovProduto ORDER BY NumRegisto")),
             (QStringList{"C05|FC|S-|-1", "C05|FC|S-|-1", "P02|ST|NA|0", "P02|ST|E-|-1", "P02|ST|E+|1",
                          "P02|ST|XX|7"}));
    // The rows were inserted with module CL, so FC here shows that the type's module is written to
    // its movements even when the module selector was not changed.
    QCOMPARE(a.linhas(QStringLiteral("SELECT Modulo,Afecta FROM MovCliente")), (QStringList{"FC|D+", "FC|D+"}));
    const int l = a.op.linhaTipo(QStringLiteral("C05"));
    // The list is not loaded again by entra(), so the save itself must have updated this row. VAT
    // and stock effect are new; the counts 2 and 2 stay.
    QCOMPARE(a.op.tiposMov.at(l).join(u'|'), QStringLiteral("C05|Factura|FC|0|D+|NA|S-|NA|NA|2|2"));
    // The focus goes back to the list once after a successful save.
    QCOMPARE(a.op.focosTipos, 1);
    QVERIFY(!a.op.ocupadoAgora);
}

// A client type that has product lines may become client invoicing. One row in each movement table
// lets every chosen effect be followed to the table it belongs to.
void TstPasso4::clienteParaFacturacaoComProdutos()
{
    Ambiente a;
    a.tipo(QStringLiteral("C06"), QStringLiteral("Venda"), QStringLiteral("CL"), 0, QStringLiteral("D+"));
    a.movimentos(QStringLiteral("MovCliente"), QStringLiteral("C06"), 1, QStringLiteral("D+"));
    a.movimentos(QStringLiteral("MovFornece"), QStringLiteral("C06"), 1, QStringLiteral("C+"));
    a.movimentos(QStringLiteral("MovBanco"), QStringLiteral("C06"), 1, QStringLiteral("D+"));
    a.movimentos(QStringLiteral("MovCaixa"), QStringLiteral("C06"), 1, QStringLiteral("R+"));
    // This line is what makes the change possible: without it the same move from CL to FC is
    // refused, as the "CL sem produtos para FC" row shows.
    a.linha(QStringLiteral("C06"), QStringLiteral("NA"), 0, QStringLiteral("CL"));
    a.entra();
    a.clica(QStringLiteral("C06"));
    a.escolhe(Seletor::Modulo, QStringLiteral("FC"));
    a.escolhe(Seletor::AfectaFor, QStringLiteral("C-"));
    a.escolhe(Seletor::AfectaBan, QStringLiteral("C+"));
    a.escolhe(Seletor::AfectaCaixa, QStringLiteral("P-"));
    a.escolhe(Seletor::AfectaStk, QStringLiteral("S+"));
    cmdActTipoMov_Click(a.op);
    QVERIFY(a.op.caixas.isEmpty());
    // The client effect was not chosen, so D+ stays and only the module changes.
    QCOMPARE(a.linhas(QStringLiteral("SELECT Modulo,Afecta FROM MovCliente")), QStringList{"FC|D+"});
    QCOMPARE(a.linhas(QStringLiteral("SELECT Modulo,Afecta FROM MovFornece")), QStringList{"FC|C-"});
    QCOMPARE(a.linhas(QStringLiteral("SELECT Afecta FROM MovBanco")), QStringList{"C+"});
    QCOMPARE(a.linhas(QStringLiteral("SELECT Afecta FROM MovCaixa")), QStringList{"P-"});
    // The product line takes the new module as its Aplic, then client D+, supplier C-, stock S+
    // and sign 1. Bank and cash effects have no column among those checked here.
    QCOMPARE(a.linhas(QStringLiteral("SELECT Aplic,AfectaCli,AfectaFor,AfectaStk,Sinal FROM MovProduto")),
             QStringList{"FC|D+|C-|S+|1"});
}

// Two rules are covered: which module may follow which, and whether the module agrees with the
// presence of product lines. The first group shows the warning icon, the second shows none.
void TstPasso4::mudancaRecusada_data()
{
    QTest::addColumn<QString>("modulo");
    QTest::addColumn<bool>("produtos");
    QTest::addColumn<QString>("novo");
    QTest::addColumn<QString>("mensagem");
    QTest::addColumn<bool>("aviso"); // exclamation icon, else none

    // Used when the type has product lines and the chosen module is not FC, FF or ST. The next
    // text is the reverse: no lines, but one of those three modules.
    const QString fact = QStringLiteral("O Módulo tem que ser Fact. de Clientes ou Fact. de Fornecedores ou Stocks.")
        + kCrLf + QStringLiteral("Porque já tem movimentos no histórico de Produtos.");
    const QString semFact = QStringLiteral("O Módulo não pode ser Fact. de Clientes ou Fact. de Fornecedores ou Stocks.")
        + kCrLf + QStringLiteral("Porque não tem movimentos no histórico de Produtos.");
    // These seven rows satisfy the product-line rule, so only the change of module can be the
    // cause. For example, FC is acceptable for a type with lines, yet ST may not become FC. The
    // wording depends on the old module: ST, BA and CA do not name the new one.
    QTest::newRow("ST para FC") << "ST" << true << "FC" << "Não pode Alterar o Módulo ST para outro Módulo" << true;
    QTest::newRow("CL para FO") << "CL" << false << "FO" << "Não pode Alterar o Módulo CL para FO" << true;
    QTest::newRow("FC para FF") << "FC" << true << "FF" << "Não pode Alterar o Módulo FC para FF" << true;
    QTest::newRow("FO para CL") << "FO" << false << "CL" << "Não pode Alterar o Módulo FO para CL" << true;
    QTest::newRow("FF para ST") << "FF" << true << "ST" << "Não pode Alterar o Módulo FF para ST" << true;
    QTest::newRow("BA para CA") << "BA" << false << "CA" << "Não pode Alterar o Módulo BA" << true;
    QTest::newRow("CA para BA") << "CA" << false << "BA" << "Não pode Alterar o Módulo CA" << true;
    QTest::newRow("CL sem produtos para FC") << "CL" << false << "FC" << semFact << false;
    // Keeping the module is no exemption: a client type with product lines is refused even when
    // only its effects change.
    QTest::newRow("CL com produtos fica CL") << "CL" << true << "CL" << fact << false;
    QTest::newRow("FC com produtos para CL") << "FC" << true << "CL" << fact << false;
    // The same with the reverse rule: a stock type without lines cannot be saved as ST.
    QTest::newRow("ST sem produtos fica ST") << "ST" << false << "ST" << semFact << false;
    QTest::newRow("FO sem produtos para FF") << "FO" << false << "FF" << semFact << false;
}

void TstPasso4::mudancaRecusada()
{
    QFETCH(QString, modulo);
    QFETCH(bool, produtos);
    QFETCH(QString, novo);
    QFETCH(QString, mensagem);
    QFETCH(bool, aviso);
    Ambiente a;
    // Starts with client effect D+, and the test then chooses C-. A refusal must drop this
    // otherwise valid change together with the module.
    a.tipo(QStringLiteral("T01"), QStringLiteral("Tipo"), modulo, 1, QStringLiteral("D+"));
    a.movimentos(QStringLiteral("MovCliente"), QStringLiteral("T01"), 1, QStringLiteral("D+"));
    a.linha(QStringLiteral("P09"), QStringLiteral("NA"), 1); // a wrong sign no refused change puts right
    // Decides which side of the product-line rule applies: with this line T01 has product history,
    // without it the P09 line above does not count for T01.
    if (produtos)
        a.linha(QStringLiteral("T01"), QStringLiteral("S+"), 1, modulo);
    a.entra();
    a.clica(QStringLiteral("T01"));
    a.escolhe(Seletor::Modulo, novo);
    a.escolhe(Seletor::AfectaCli, QStringLiteral("C-"));
    // Taken after the choices and before the save, so any difference afterwards comes from the
    // save. The list is kept too, since a refusal must not change what is shown.
    const QStringList antes = a.fotografia();
    const QList<QStringList> lista = a.op.tiposMov;

    cmdActTipoMov_Click(a.op);
    QCOMPARE(a.op.caixas.size(), 1);
    QCOMPARE(a.op.caixas.first().texto, mensagem);
    QCOMPARE(a.op.caixas.first().icone, aviso ? Janela::Icone::Aviso : Janela::Icone::Nenhum);
    QCOMPARE(a.fotografia(), antes);
    QCOMPARE(a.op.tiposMov, lista);
}

// A bank type has no stock effect: whatever is chosen is put back to NA, and the rest of the
// change is saved without a message.
void TstPasso4::bancoSemStock()
{
    Ambiente a;
    a.tipo(QStringLiteral("B02"), QStringLiteral("Transferência"), QStringLiteral("BA"), 0, QStringLiteral("NA"),
           QStringLiteral("NA"), QStringLiteral("NA"), QStringLiteral("C+"));
    a.movimentos(QStringLiteral("MovBanco"), QStringLiteral("B02"), 2, QStringLiteral("C+"));
    a.entra();
    a.clica(QStringLiteral("B02"));
    // A valid stock key, chosen so that the reset has something to undo.
    a.escolhe(Seletor::AfectaStk, QStringLiteral("E+"));
    a.escolhe(Seletor::AfectaBan, QStringLiteral("D-"));
    a.escolhe(Seletor::AfectaIva, QStringLiteral("1"));
    cmdActTipoMov_Click(a.op);
    QVERIFY(a.op.caixas.isEmpty());
    // The selector itself is set back, so the operator sees the value that was saved.
    QCOMPARE(a.op.seletorChave(Seletor::AfectaStk), QStringLiteral("NA"));
    // VAT 1 and bank effect D- are stored, so the stock reset does not block the other choices.
    QCOMPARE(a.tipoGuardado(QStringLiteral("B02")),
             QStringLiteral("B02|Transferência|BA|1|NA|NA|NA|D-|NA||0"));
    QCOMPARE(a.linhas(QStringLiteral("SELECT Afecta FROM MovBanco")), (QStringList{"D-", "D-"}));
    QCOMPARE(a.op.tiposMov.at(a.op.linhaTipo(QStringLiteral("B02"))).join(u'|'),
             QStringLiteral("B02|Transferência|BA|1|NA|NA|NA|D-|NA|2|0"));
}

// All the updates of a save belong to one transaction: an error in the last one must leave no
// trace of those before it.
void TstPasso4::falhaDesfazTudo()
{
    Ambiente a;
    a.tipo(QStringLiteral("C05"), QStringLiteral("Factura"), QStringLiteral("FC"), 1, QStringLiteral("D+"),
           QStringLiteral("NA"), QStringLiteral("S+"));
    a.movimentos(QStringLiteral("MovCliente"), QStringLiteral("C05"), 2, QStringLiteral("D+"));
    a.linha(QStringLiteral("C05"), QStringLiteral("S+"), 1, QStringLiteral("FC"));
    // NA with sign 1 is always in need of correction, so the sign statement has a row to update
    // and the trigger fires.
    a.linha(QStringLiteral("P01"), QStringLiteral("NA"), 1);
    a.entra();
    a.clica(QStringLiteral("C05"));
    a.escolhe(Seletor::AfectaStk, QStringLiteral("S-"));
    a.escolhe(Seletor::AfectaCli, QStringLiteral("C+"));
    // The last statement, the signs, fails after the others have run.
    a.destino.executa(QStringLiteral("CREATE TRIGGER falha BEFORE UPDATE OF Sinal ON MovProduto "
                                     "BEGIN SELECT RAISE(ABORT, 'sinal recusado'); END"));
    // Taken once the trigger exists and before the save. Equality later means the changes to the
    // type and its client movements were rolled back.
    const QStringList antes = a.fotografia();
    const QList<QStringList> lista = a.op.tiposMov;

    cmdActTipoMov_Click(a.op);
    QCOMPARE(a.op.caixas.size(), 1);
    QCOMPARE(a.op.caixas.first().icone, Janela::Icone::Critico);
    // The message is the error number, CR LF, then the database's own text.
    const QStringList partes = a.op.caixas.first().texto.split(kCrLf);
    QCOMPARE(partes.size(), 2);
    bool numero = false;
    // Only the conversion flag matters: the first part must be a number, but which number is not
    // fixed.
    partes.first().toInt(&numero);
    QVERIFY2(numero, qPrintable(partes.first()));
    QVERIFY2(partes.last().contains(QStringLiteral("sinal recusado")), qPrintable(partes.last()));
    QCOMPARE(a.fotografia(), antes);
    // The list row must not show S- or C+ either, so it may be updated only once the save has
    // succeeded.
    QCOMPARE(a.op.tiposMov, lista);
    // The busy state has to be cleared on the failure path as well, or the window would stay busy
    // after the message.
    QVERIFY(!a.op.ocupadoAgora);
}

void TstPasso4::listaVaziaNadaFaz()
{
    Ambiente a;
    a.entra();
    QVERIFY(a.op.tiposMov.isEmpty());
    // Nothing to count: the bar is told a maximum of 0 and shows empty.
    QCOMPARE(a.op.maximo, 0.0);
    // With an empty list the save is silent. The hint about a missing selection is only for a list
    // that has rows, as the next test shows.
    cmdActTipoMov_Click(a.op);
    QVERIFY(a.op.caixas.isEmpty());
}

void TstPasso4::semLinhaSeleccionada()
{
    Ambiente a;
    a.tipo(QStringLiteral("C02"), QStringLiteral("Recibo"), QStringLiteral("CL"));
    a.movimentos(QStringLiteral("MovCliente"), QStringLiteral("C02"), 1);
    a.entra();
    const QStringList antes = a.fotografia();
    // -1 means no row. It is set after the entry so that nothing done while filling the list can
    // select one again.
    a.op.tipoSelecionado = -1;
    cmdActTipoMov_Click(a.op);
    // A hint, without an error number.
    QCOMPARE(a.op.caixas.size(), 1);
    QCOMPARE(a.op.caixas.first().texto, QStringLiteral("Não está seleccionado nenhum Tipo de Movimento na lista."));
    // Shown as information, unlike the critical box of a failed save, and nothing is written.
    QCOMPARE(a.op.caixas.first().icone, Janela::Icone::Informacao);
    QCOMPARE(a.fotografia(), antes);
}

// Generates main() and runs the class. The moc file is included after it because a Q_OBJECT class
// defined in a .cpp file needs its generated code in the same translation unit.
QTEST_MAIN(TstPasso4)
#include "tst_passo4.moc"
