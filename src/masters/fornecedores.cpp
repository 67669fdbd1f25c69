/*
 * Copies legacy suppliers and other creditors into the one target table Fornece. Both entry points
 * run converteCredores, and a Credores value carries what differs: staging table, code form, group
 * and report words. The staging rows are read whole; each then gets its code, is skipped with a
 * report line when that code is already there, or is built column by column and inserted.
 * Suppliers must run before other creditors, because their delete step also removes other
 * creditors converted earlier.
 */
#include "definicoes.h"
#include "formas.h"
#include "passagem.h"
#include "seccoes.h"
#include "frame/main.h"
#include <QDate>
#include <QHash>
#include <optional>

namespace conv {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// The fields of VqFr01 and VqOc01 the sections read, in the order of `Campo`.
enum Campo { Codi, Nome, Conh, TZona, Mora, Loca, NCon, Telf, Telm, TFax, TFPag, TPraz, Emai, Obse1, Obse2, Obse3 };
// The position here is the enum value, so r.at(Nome) reads the second selected column; add or move
// a field in both lists together.
const char* const kCampos[] = {"Codi", "Nome", "Conh", "TZona", "Mora", "Loca", "NCon", "Telf",
                               "Telm", "TFax", "TFPag", "TPraz", "Emai", "Obse1", "Obse2", "Obse3"};

// What sets suppliers and other creditors apart; both go into Fornece.
struct Credores {
    QString passagem;                       // staging table
    QString (*codigo)(const QString&, int); // code form
    QString grupo;                          // supplier group
    QString repetido;                       // report words for a code already there
};

void converteCredores(Seccao& s, const Credores& k)
{
    const Dialecto& d = s.destino.dialecto();
    const QString tabela = d.cita(QStringLiteral("Fornece"));
    s.preparaProgresso(k.passagem);
    const Linhas linhas = leLinhas(s.origem, selecao(s.origem.dialecto(), k.passagem, kCampos));
    if (linhas.isEmpty())
        return;
    const QHash<QString, QVariant> condicoes = leCondicoesPagamento(s.origem);

    // Set to 10 or 0 when the run starts: at 10, legacy "57" becomes "0000000057"; at 0 it stays
    // "57".
    const int tamCodFor = definicoesExecucao().TamCodFor;
    // Probes the target on the connection that inserts, so it also finds rows added earlier in
    // this loop: of two legacy rows giving one code, the second is reported and skipped.
    Consulta sonda(s.destino, d.primeiros(1, QStringLiteral("Codigo FROM ") + tabela + QStringLiteral(" WHERE Codigo=?")));
    std::optional<Consulta> insere;
    Postais postais(s.destino);

    for (const QVariantList& r : linhas) {
        // Counted before the duplicate check, so skipped rows move the progress too.
        s.avanca();
        const QString codigo = k.codigo(textoDe(r.at(Codi)), tamCodFor);
        MostraStatus(s.janela, s.destinoNome + QStringLiteral(" -> ") + codigo + kCrLf + textoDe(r.at(Nome)));

        if (temLinha(sonda, {codigo})) {
            EscreveRelatorio(s.janela, k.repetido + codigo);
            continue;
        }

        // Comes after the duplicate check, so a skipped row offers no postal code to TabPostal.
        const Postais::Morada morada = postais.trata(r.at(Loca));

        const QString vazio = QStringLiteral("");
        NovaLinha n;
        poeIdentificacao(n, codigo, r.at(Nome), r.at(Conh));
        n.poe("Grupo", k.grupo);
        n.poe("Familia", ultimos(textoDe(r.at(TZona)), 3));
        n.poe("Subfamilia", QStringLiteral("000"));
        n.poe("Deferencia", QStringLiteral("Exmº. Senhor"));
        poeMoradas(n, r.at(Mora), morada);
        n.poe("Contribuinte", r.at(NCon));
        n.poe("Telefone", r.at(Telf));
        n.poe("Telemovel", r.at(Telm));
        n.poe("Fax", r.at(TFax));
        n.poe("LimiteCredito", -999999999);
        poePagamento(n, r.at(TFPag), condicoes, r.at(TPraz));
        n.poe("Email", r.at(Emai));
        n.poe("Site", vazio);
        n.poe("TipoFor", QStringLiteral("C"));
        n.poe("Observa", observacoes({r.at(Obse1), r.at(Obse2), r.at(Obse3)}));
        poeArredondamentos(n);
        n.poe("FormulaIVA", 1);
        n.poe("ContaContabil", vazio);
        n.poe("Correspondencia", 0);
        for (const char* c : {"Login", "Password", "Senha", "ContraSenha", "Impostos", "ContaContabilB",
                              "ContaContabilC", "ContaContabilD", "ID_OrvakComNet"})
            n.poe(c, vazio);
        n.poe("Template", 0);
        n.poe("TemplateDescricao", vazio);
        for (const char* c : {"ControlaLimiteCredito", "FornecedorIRS"})
            n.poe(c, 0);
        for (const char* c : {"NIB", "NINGA", "Concelho"})
            n.poe(c, vazio);
        for (const char* c : {"NumEstufas", "Area", "TipoProdutor"})
            n.poe(c, 0);
        for (const char* c : {"TipoFornecedor", "ClassificaFornece"})
            n.poe(c, vazio);
        n.poe("DescontoPP", 0);
        n.poe("ModalidadeFasesPagamento", vazio);
        // Bound as a date: yyyy-mm-dd, whatever date format the server reads text in.
        n.poe("DataCriacao", QDate::currentDate());
        n.poe("ConfPassa", 5);
        n.poe("Utilizador", QStringLiteral("00"));
        n.poe("DataSys", MomentoAtual(s.destino));

        // The statement takes its columns from the first row and serves all later ones, with
        // values bound by position. Every poe call above must therefore run for every row in the
        // same order; a column added under a condition would shift values into other columns.
        if (!insere)
            insere.emplace(s.destino, d.insere(QStringLiteral("Fornece"), n.colunas()), false);
        insere->executa(n.valores);
    }
}

} // namespace

void ConverteFornecedores(Seccao& s)
{
    // Converted other creditors carry the same mark and go too.
    s.eliminaConvertidos();
    converteCredores(s, {QStringLiteral("VqFr01"), codigoFornecedor, QStringLiteral("001"),
                         QStringLiteral("Fornecedor Repetido -> ")});
}

void ConverteOutrosCredores(Seccao& s)
{
    // No delete step of its own: the supplier row's removes converted other creditors too.
    converteCredores(s, {QStringLiteral("VqOc01"), codigoOutroCredor, QStringLiteral("002"),
                         QStringLiteral("Fornecedor OC Repetido -> ")});
}

} // namespace conv
