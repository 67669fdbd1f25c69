/*
 * Converts the client records of staging table VqCl01 into the section's target table. After the
 * delete step it loads all staging rows, then for each one forms the code, skips it if the target
 * already holds that code, builds the full list of columns and values, and inserts it. The insert
 * statement is prepared from the first client's columns and reused, so every client must supply
 * the same columns in the same order. Repeated codes and unreadable birth dates go to the report
 * without stopping the run.
 */
#include "definicoes.h"
#include "formas.h"
#include "passagem.h"
#include "seccoes.h"
#include "frame/main.h"
#include <QDate>
#include <QHash>
#include <cmath>
#include <optional>

namespace conv {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// The fields of VqCl01 the section reads, in the order of `Campo`.
enum Campo { NumRegisto, Codi, Nome, Conh, TZona, Cont, Mora, Loca, NCon, Telf, Telm, TFax, TVend, LCre, TFPag,
             TPraz, Emai, Obse1, Obse2, Obse3, Agra, TDesc, DNasc };
// Rows are read by position through Campo, so a name added or moved here must be added or moved
// there as well. TVend, for instance, is at index 12 in both; a name missing from one side would
// shift every field after it.
const char* const kCampos[] = {"NumRegisto", "Codi", "Nome", "Conh", "TZona", "Cont", "Mora", "Loca", "NCon",
                               "Telf", "Telm", "TFax", "TVend", "LCre", "TFPag", "TPraz", "Emai", "Obse1",
                               "Obse2", "Obse3", "Agra", "TDesc", "DNasc"};

// A staging date as a date for the target; the empty text for an empty one;
// nullopt when it is not a date.
std::optional<QVariant> dataAlvo(const QVariant& legado)
{
    // An empty date is a valid outcome, kept apart from nullopt so that the caller reports only
    // text that cannot be read as a date.
    if (textoDe(legado).trimmed().isEmpty())
        return QVariant(QStringLiteral(""));
    const std::optional<QDate> d = dataLegado(legado);
    if (!d)
        return std::nullopt;
    return QVariant(*d);
}

} // namespace

void ConverteClientes(Seccao& s)
{
    const Dialecto& d = s.destino.dialecto();
    const QString tabela = d.cita(s.destinoNome);
    // Has to run before the code check below, or clients left by an earlier conversion would be
    // taken for repeats and skipped. It also runs when the staging table turns out to be empty.
    s.eliminaConvertidos();
    s.preparaProgresso(QStringLiteral("VqCl01"));

    const Linhas linhas =
        leLinhas(s.origem, selecao(s.origem.dialecto(), QStringLiteral("VqCl01"), kCampos));
    if (linhas.isEmpty())
        return;
    // Read once for the whole run and looked up for each client by poePagamento.
    const QHash<QString, QVariant> condicoes = leCondicoesPagamento(s.origem);

    const int tamCodCli = definicoesExecucao().TamCodCli;
    Consulta sonda(s.destino, d.primeiros(1, QStringLiteral("Codigo FROM ") + tabela + QStringLiteral(" WHERE Codigo=?")));
    // Left empty until the first client to insert has been built, because the column list comes
    // from that client.
    std::optional<Consulta> insere;
    Postais postais(s.destino);

    for (const QVariantList& r : linhas) {
        s.avanca();
        const QString codigo = codigoCliente(textoDe(r.at(Codi)), tamCodCli);
        MostraStatus(s.janela, s.destinoNome + QStringLiteral(" -> ") + codigo + kCrLf + textoDe(r.at(Nome)));

        // Covers clients already in the target and staging codes that become equal once
        // codigoCliente has shaped them. The first one read is inserted and the later ones are
        // reported; an existing client is not altered.
        if (temLinha(sonda, {codigo})) {
            EscreveRelatorio(s.janela, QStringLiteral("Cliente Repetido -> ") + codigo);
            continue;
        }

        const Postais::Morada morada = postais.trata(r.at(Loca));

        // TVend is used as a price level and not as the seller, which is fixed further down.
        // Levels above 1 and up to 7 are kept, and anything else becomes 1: 3 gives the integer 3,
        // 2.5 stays 2.5, and 0 or 9 gives 1.
        const double nivel = ValorNumerico(textoDe(r.at(TVend)));
        QVariant precoStock = 1;
        if (nivel > 1 && nivel <= 7)
            precoStock = nivel == std::floor(nivel) ? QVariant(int(nivel)) : QVariant(nivel);

        std::optional<QVariant> nascimento = dataAlvo(r.at(DNasc));
        if (!nascimento) {
            // A bad date costs the client only this field: the report names the staging record,
            // and the client is still inserted with an empty birth date.
            EscreveRelatorio(s.janela, linhaDataInvalida(QStringLiteral("VqCl01"), r.at(NumRegisto),
                                                         QStringLiteral("DNasc"), r.at(DNasc)));
            nascimento = QVariant(QStringLiteral(""));
        }

        const QString vazio = QStringLiteral("");
        // Keep every poe below unconditional and in a fixed order. The values are bound by
        // position to a statement built from the first client, so a column left out for one client
        // would misplace the values that follow.
        NovaLinha n;
        poeIdentificacao(n, codigo, r.at(Nome), r.at(Conh));
        n.poe("Grupo", QStringLiteral("000"));
        // Uses the same function that shapes the codes in ConverteFamiliasClientes, so the client
        // points at the family row written there. Changing the form of the code in one place only
        // would break the link.
        n.poe("Familia", codigoFamiliaCliente(textoDe(r.at(TZona))));
        n.poe("Diversos", 0);
        n.poe("Subfamilia", QStringLiteral("000"));
        n.poe("Deferencia", QStringLiteral("Exmº. Senhor"));
        n.poe("Contacto", r.at(Cont));
        poeMoradas(n, r.at(Mora), morada, QStringLiteral("PT"));
        n.poe("Contribuinte", r.at(NCon));
        n.poe("Telefone", r.at(Telf));
        n.poe("Telemovel", r.at(Telm));
        n.poe("Fax", r.at(TFax));
        n.poe("PrecoStock", precoStock);
        n.poe("Vendedor", QStringLiteral("01"));
        n.poe("LimiteCredito", r.at(LCre));
        poePagamento(n, r.at(TFPag), condicoes, r.at(TPraz));
        n.poe("Email", r.at(Emai));
        n.poe("Site", vazio);
        n.poe("TipoCli", QStringLiteral("C"));
        n.poe("Observa", observacoes({r.at(Obse1), r.at(Obse2), r.at(Obse3)}));
        poeArredondamentos(n);
        n.poe("FormulaIVA", 1);
        n.poe("ContaContabil", vazio);
        n.poe("CliVendedor", 0);
        for (const char* c : {"Vendedores", "CriadoPeloUtilizador"})
            n.poe(c, vazio);
        n.poe("ClienteIRS", 0);
        for (const char* c : {"FotoNormal", "FotoCompleta", "CodigoDevedorHomeFactoring", "ProcessoHomeFactoring"})
            n.poe(c, vazio);
        for (const char* c : {"Correspondencia", "JaImprimiuTalao"})
            n.poe(c, 0);
        // No access details come from the staging data; all four columns start empty.
        for (const char* c : {"Login", "Password", "Senha", "ContraSenha"})
            n.poe(c, vazio);
        for (const char* c : {"ClientePontos", "ControlaContaCorrente", "ValorIliq", "ValorDesc", "ValorIVA",
                              "ValorCarrespondenteSoma", "ValorCarrespondenteSubtrai", "PontosSomaValor",
                              "PontosSubtraiValor", "PedeConfirmacaoLancamentos", "DocVencDiasControlo",
                              "DocVencRecebeAviso", "DocVencBloqueiaFacturas", "DocVencBloqueiaDevolucoes",
                              "DocVencVPronto_NA", "DocVencRecebimentos"})
            n.poe(c, 0);
        for (const char* c : {"DocVencUtilizador", "Impostos", "ContaContabilB", "ContaContabilC", "ContaContabilD"})
            n.poe(c, vazio);
        n.poe("ValorMinimoPontos", 0);
        for (const char* c : {"Cambio", "PedidosEspeciais", "ClienteAgencia", "ClienteSujeitoCaucao", "ID_OrvakComNet"})
            n.poe(c, vazio);
        for (const char* c : {"RecebePorEMail", "TipoControloSoma", "TipoControloSubtrai", "TipoControloDevolve"})
            n.poe(c, 0);
        n.poe("Cobrador", vazio);
        n.poe("Template", 0);
        n.poe("TemplateDescricao", vazio);
        n.poe("ExportaFicheiroTXT", 0);
        n.poe("Lav_NumCartao", vazio);
        n.poe("DescontoPP", 0);
        // Bound as a date: yyyy-mm-dd, whatever date format the server reads text in.
        n.poe("DataCriacao", QDate::currentDate());
        for (const char* c : {"DescontoFinanceiroPerc", "EnviarEstadoEncomendaEncoQRT"})
            n.poe(c, 0);
        n.poe("TaxaAgravamento", r.at(Agra));
        // Shaped by the function ConverteDescontosTabelados uses for its own codes, so that the
        // two match.
        n.poe("DescontoTabelado", codigoDescontoTabelado(textoDe(r.at(TDesc))));
        n.poe("DataNascimento", *nascimento);
        // The same value that the sections in codigos.cpp write wherever they fill ConfPassa.
        n.poe("ConfPassa", 5);
        n.poe("Utilizador", QStringLiteral("00"));
        n.poe("DataSys", MomentoAtual(s.destino));

        // Prepared at most once, and not at all when every client is a repeat.
        if (!insere)
            insere.emplace(s.destino, d.insere(s.destinoNome, n.colunas()), false);
        insere->executa(n.valores);
    }
}

} // namespace conv
