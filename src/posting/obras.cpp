/*
 * Converts staged work orders into Obras headers, and their material lines into MovObra rows with
 * matching stock movements. LancaObra reads one pending VqPr11 row, settles its date, number and
 * client, writes the header unless the number exists, and in both cases hands over to
 * LancaMovObra. That method reads the pending VqPr03 lines and, for each with a usable date,
 * writes the MovObra row and then gives the same line to LancaLinhasProduto, which posts the stock
 * side and marks the line converted. Both reads take only rows with CONVERTIDO='N', so that flag
 * keeps a marked row from being posted twice.
 */
#include "obras.h"
#include "linhasproduto.h"
#include "valoreslinha.h"
#include "frame/main.h"
#include "masters/formas.h"
#include "masters/passagem.h"

namespace conv {

namespace {

const QString kVazio = QStringLiteral("");
const QString kCrLf = QStringLiteral("\r\n");

// The fields of VqPr11 the work-order poster reads, in the order of `CampoObra`.
enum CampoObra { ONumRegisto, ONum1, OCodi, OData, ONome, OMsg1, OMsg2, OMsg3, OMsg4, OMsg5, OMsg6, OMsg7, ONum2 };
// The rows are read by position, so a field added here needs its enumerator at the same place in
// CampoObra; otherwise every later index reads the wrong column. The size of this array also sets
// how many columns are fetched.
const char* const kCamposObra[] = {"NumRegisto", "Num1", "Codi", "Data", "Nome", "Msg1", "Msg2",
                                   "Msg3", "Msg4", "Msg5", "Msg6", "Msg7", "Num2"};

// The fields of VqPr03 the material lines read, in the order of `CampoLinha`.
enum CampoLinha { NumRegisto, Num1, Num2, Num3, Clie, Codi, Nome, TPro, Data, Quan, PUni, Desc1, Desc2, Desc3,
                  IVA, CMed, Vend, Depa };
// Paired by position with CampoLinha, under the same rule: both lists change together and in the
// same order.
const char* const kCamposLinha[] = {"NumRegisto", "Num1", "Num2", "Num3", "Clie", "Codi", "Nome",
                                    "TPro", "Data", "Quan", "PUni", "Desc1", "Desc2", "Desc3",
                                    "IVA", "CMed", "Vend", "Depa"};

// The notes of a work order: each message line that holds something, trimmed
// and ended by a line break.
QString observacoes(const QVariantList& r)
{
    QString o;
    // Counts through the enumerators, so OMsg1 to OMsg7 must stay consecutive in CampoObra. With
    // messages "Trocar motor", blank and "Urgente", the result is two lines with no gap between
    // them, each ended by the break; with no messages it is empty.
    for (int i = OMsg1; i <= OMsg7; ++i) {
        const QString m = textoDe(r.at(i)).trimmed();
        if (!m.isEmpty())
            o += m + kCrLf;
    }
    return o;
}

} // namespace

// The early returns come before any write, so a row that is not pending or has a bad date leaves
// its material lines untouched as well. Once the header is in and the row marked, a second call
// for the same row finds nothing and does not reach the material lines again.
void LancaObra(Lancador& l, const Obra& a)
{
    const QString le = selecao(l.origem.dialecto(), QStringLiteral("VqPr11"), kCamposObra,
                               QStringLiteral("WHERE NumRegisto=? AND CONVERTIDO='N'"));
    const std::optional<QVariantList> obra =
        primeiraLinha(l.origem.prepara(le), {a.NumRegisto}, int(std::size(kCamposObra)));
    if (!obra)
        return;
    const QVariantList& r = *obra;
    const std::optional<QDate> data =
        dataOuRelatorio(l.janela, QStringLiteral("VqPr11"), r.at(ONumRegisto), QStringLiteral("Data"), r.at(OData));
    if (!data)
        return;
    const QString numObra = PreencheTexto(textoDe(r.at(ONum1)), 10);
    const QString cliente = codigoCliente(textoDe(r.at(OCodi)), l.definicoes().TamCodCli);

    Consulta& existe = l.destino.prepara(
        l.destino.dialecto().primeiros(1, QStringLiteral("NumRegisto FROM Obras WHERE NumObra=?")));
    // The number is looked up in its zero-filled form, the form the header is stored in. In this
    // branch the staging row is not marked, so a later run reads it and reports it again.
    if (temLinha(existe, {numObra})) {
        EscreveRelatorio(l.janela, QStringLiteral("Obra Repetida -> ") + numObra + QStringLiteral(" // ")
                                       + textoDe(r.at(ONum2)));
    } else {
        const QString nome = textoDe(r.at(ONome));
        // The description is the first message cut to 50 characters, or the name when that message
        // is blank. The uncut message is still kept, because the notes start from Msg1 too.
        QString descricao = textoDe(r.at(OMsg1)).trimmed().left(50);
        if (descricao.trimmed().isEmpty())
            descricao = nome;
        NovaLinha n;
        n.poe("NumObra", numObra);
        n.poe("Descricao", descricao);
        n.poe("Cliente", cliente);
        // The fallback also works the other way: a blank name takes the description. Both columns
        // are blank only when the name and the first message are.
        n.poe("DesCliente", nome.trimmed().isEmpty() ? descricao : nome);
        n.poe("DataInicio", *data);
        n.poe("DataFim", a.Encerrada ? QVariant(*data) : QVariant(kVazio));
        n.poe("DataPrevista", *data);
        n.poe("Observa", observacoes(r));
        n.poe("TipoObra", QStringLiteral("00"));
        n.poe("Orcamentado", 0);
        n.poe("Revisao", 0);
        n.poe("Tipo", kVazio);
        n.poe("Numero", kVazio);
        n.poe("Cambio", QStringLiteral("2"));
        n.poe("ConfPassa", 5);
        n.poe("Material", 0);
        n.poe("Servico", 0);
        for (const char* c : {"Maquina", "MaquinaAno", "TipoLista", "DataLista", "NumeroLista"})
            n.poe(c, kVazio);
        n.poe("ValorDebitado", 0);
        n.poe("UnidadeFase", 0);
        for (const char* c : {"Vendedor", "NumeroDocOrcamento", "AnoDocOrcamento", "Matricula", "LocalCarga",
                              "LocalCargaDataHora", "LocalDescarga", "LocalDescargaDataHora", "Serie"})
            n.poe(c, kVazio);
        n.poe("CriadaPeloRP", 0);
        n.poe("ObraTotalmenteExecutada", kVazio);
        n.poe("PasswordRP", kVazio);
        l.insercoes.insere(QStringLiteral("Obras"), n);
        l.marca(QStringLiteral("VqPr11"), a.NumRegisto);
    }
    // Runs after either branch. The legacy number goes trimmed, so that a blank one arrives empty
    // and adds no second key to the search.
    LancaMovObra(l, MovObra{numObra, cliente, textoDe(r.at(ONum1)).trimmed()});
}

void LancaMovObra(Lancador& l, const MovObra& a)
{
    // Material lines and movements use an 8-character number, while Obras holds 10: "0000000123"
    // becomes "00000123" here. MovObra still stores the long form in NumObra and the short one in
    // Numero.
    QString numero = ultimos(a.NumObra, 8);
    if (numero.size() < 8)
        numero = PreencheTexto(numero, 8);
    // The lines under the work's number as its header holds it, and under its
    // legacy number as stored, which legacy lines carry just as often.
    QVariantList valores{numero};
    QString numeros = QStringLiteral("?");
    // Each value added needs its own placeholder, so the two lists grow together. The second key
    // is left out when it is empty or equal to the first.
    if (!a.Num1.isEmpty() && a.Num1 != numero) {
        valores << a.Num1;
        numeros += QStringLiteral(",?");
    }
    const QString le = selecao(l.origem.dialecto(), QStringLiteral("VqPr03"), kCamposLinha,
                               QStringLiteral("WHERE CONVERTIDO='N' AND Num3='9006' AND Num1 IN (%1)").arg(numeros));
    // The lines are gathered before the loop starts, since the loop itself marks rows of this same
    // table as converted.
    const Linhas linhas = leLinhas(l.origem.prepara(le), valores, int(std::size(kCamposLinha)));
    const DefinicoesExecucao& def = l.definicoes();

    for (const QVariantList& r : linhas) {
        // A line whose date is not a date stays pending: the work orders'
        // last pass, which takes every material line left, reports it.
        const std::optional<QDate> data = dataLegado(r.at(Data));
        if (!data)
            continue;
        const QString dataTexto = data->toString(Qt::ISODate);
        const Quantia quan = Quantia::deVariant(r.at(Quan));
        // Only a quantity below zero is a return; zero counts as an issue. A quantity of -3 gives
        // "DOB", a stored Quantidade of 3 and Sinal -1.
        const bool devolucao = quan < Quantia();
        const QString tipo = devolucao ? QStringLiteral("DOB") : QStringLiteral("SOB");
        // A material line keeps its own product, miscellaneous or not: only a
        // product the target lacks goes under the substitute.
        const ProdutoDaLinha produto = produtoDaLinha(l, r.at(Codi), r.at(TPro), r.at(Nome), false);
        // A work without a client takes the line's, as the stock movement does:
        // both rows carry the same client in their shared Identifica.
        const QString terceiro = !a.Cliente.trimmed().isEmpty() ? a.Cliente
                                                                : codigoCliente(textoDe(r.at(Clie)), def.TamCodCli);

        EntradaValores e;
        // The amounts are worked out on the positive quantity, so a return keeps its direction in
        // Tipo and Sinal.
        e.QuantNormal = devolucao ? -quan : quan;
        e.Preco = Quantia::deVariant(r.at(PUni));
        e.DescontoPer1 = Quantia::deVariant(r.at(Desc1));
        e.DescontoPer2 = Quantia::deVariant(r.at(Desc2));
        e.DescontoPer3 = Quantia::deVariant(r.at(Desc3));
        e.IvaTaxa = Quantia::deVariant(r.at(IVA));
        const ValoresLinha v = calculaValoresLinha(e, def.NumCasasDec);
        // VAT is charged on the value left after the three discount amounts, and rounded once at
        // the end. For a value of 200 with discounts of 20, 9 and 0, the net is 171, and a rate of
        // 23 gives 39.33.
        const Quantia liquido = v.ValorIliq - (v.ValDesconto1 + v.ValDesconto2 + v.ValDesconto3);
        const Quantia valorIva = Arredonda((liquido * e.IvaTaxa) / Quantia(100), def.NumCasasDec, 1);
        const QVariant cMed = Quantia::deVariant(r.at(CMed)).variant();
        // The line's NumRegisto closes the key, so two lines of one work with the same product and
        // client still get different ones.
        const QString identifica = numero + terceiro + produto.codigo + QString::number(r.at(NumRegisto).toLongLong());

        NovaLinha n;
        n.poe("NumObra", a.NumObra);
        n.poe("Produto", produto.codigo);
        n.poe("DescProduto", textoDe(r.at(Nome)).trimmed());
        n.poe("Armazem", codigoArmazem(textoDe(r.at(Depa))));
        n.poe("Data", *data);
        n.poe("Tipo", tipo);
        n.poe("Numero", numero);
        n.poe("Quantidade", e.QuantNormal.variant());
        n.poe("Preco", e.Preco.variant());
        n.poe("Desc1", e.DescontoPer1.variant());
        n.poe("Desc2", e.DescontoPer2.variant());
        n.poe("Desc3", e.DescontoPer3.variant());
        n.poe("ValorDesc1", v.ValDesconto1.variant());
        n.poe("ValorDesc2", v.ValDesconto2.variant());
        n.poe("ValorDesc3", v.ValDesconto3.variant());
        n.poe("IvaTaxa", e.IvaTaxa.variant());
        n.poe("IvaTab", l.codigoIva(e.IvaTaxa, QStringLiteral("V")));
        n.poe("ValorIva", valorIva.variant());
        n.poe("Observa", kVazio);
        n.poe("Imprimir", 0);
        n.poe("ProdutoServico", 0);
        n.poe("ProdutoReq", 0);
        for (const char* c : {"ObsReq", "Estacao", "Sexo", "Referencia", "Modelo", "Cor", "Tamanho", "Comprimento"})
            n.poe(c, kVazio);
        // Each line its own product's supplier.
        n.poe("Fornecedor", produto.produto ? produto.produto->ForneceExterno : kVazio);
        n.poe("PrecoMCusto", cMed);
        n.poe("UltPrecoCusto", cMed);
        n.poe("HorarioEmp", kVazio);
        for (const char* c : {"TaxaIRS", "IncidIRS", "ValorIRS"})
            n.poe(c, 0);
        n.poe("Fase", QStringLiteral("0000"));
        n.poe("Auto", QStringLiteral("0000"));
        n.poe("PrecoMonta", 0);
        n.poe("AutoFechado", 0);
        n.poe("Vendedor", codigoVendedor(textoDe(r.at(Vend))));
        n.poe("Identifica", identifica);
        for (const char* c : {"Lote", "DataValidade", "DataFabrico", "NumGuiaTransp", "Seccao", "TrabalhoRealizar"})
            n.poe(c, kVazio);
        n.poe("Sinal", devolucao ? -1 : 1);
        n.poe("Kordano", kVazio);
        n.poe("ConfPassa", 5);
        n.poe("Utilizador", QStringLiteral("00"));
        n.poe("DataSys", MomentoAtual(l.destino));
        l.insercoes.insere(QStringLiteral("MovObra"), n);

        // Built anew for each line, because the poster writes Numero and Terceiro back into it;
        // those changes must not reach the next line.
        LinhasProduto p;
        p.Tipo = tipo;
        p.Numero = numero;
        p.Data = dataTexto;
        // The ISO text starts with the year, so "2021-03-15" gives "2021".
        p.Ano = dataTexto.left(4);
        p.Terceiro = terceiro;
        p.CliFor = QStringLiteral("C");
        // The line's own key as stored, not the zero-filled number, since the line may have been
        // found under the legacy number.
        p.Num1 = textoDe(r.at(Num1));
        p.Num2 = textoDe(r.at(Num2));
        p.Num3 = textoDe(r.at(Num3));
        p.CodTerceiro = textoDe(r.at(Clie));
        // As this module is neither "FC" nor "FF" and EGuia stays false, the poster adds no
        // companion row and no history copy.
        p.Aplic = QStringLiteral("ST");
        p.AfectaCli = QStringLiteral("NA");
        p.AfectaFor = QStringLiteral("NA");
        p.AfectaStk = QStringLiteral("S+");
        // Limits the call to this one staging line; without it, other pending lines with the same
        // keys would be posted under this line's type and date.
        p.NumRegistoLinha = r.at(NumRegisto).toLongLong();
        // Comes after the MovObra insert because this call marks the line converted, and a
        // converted line is not selected again.
        LancaLinhasProduto(l, p);
    }
}

} // namespace conv
