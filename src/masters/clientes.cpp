#include "definicoes.h"
#include "formas.h"
#include "seccoes.h"
#include "frame/main.h"
#include <QDate>
#include <QHash>
#include <QSet>
#include <cmath>
#include <optional>

namespace conv {

namespace {

const QString kCrLf = QStringLiteral("\r\n");
const QString kSemCodigoPostal = QStringLiteral("0000000000");

// The fields of VqCl01 the section reads, in the order of `Campo`.
enum Campo { NumRegisto, Codi, Nome, Conh, TZona, Cont, Mora, Loca, NCon, Telf, Telm, TFax, TVend, LCre, TFPag,
             TPraz, Emai, Obse1, Obse2, Obse3, Agra, TDesc, DNasc };
const char* const kCampos[] = {"NumRegisto", "Codi", "Nome", "Conh", "TZona", "Cont", "Mora", "Loca", "NCon",
                               "Telf", "Telm", "TFax", "TVend", "LCre", "TFPag", "TPraz", "Emai", "Obse1",
                               "Obse2", "Obse3", "Agra", "TDesc", "DNasc"};

QString texto(const QVariant& v)
{
    return v.isNull() ? QString() : v.toString();
}

// A text key compared as the server compares text: without regard to case,
// trailing blanks ignored.
QString chave(const QVariant& v)
{
    QString t = texto(v);
    while (t.endsWith(u' '))
        t.chop(1);
    return t.toCaseFolded();
}

// Every row of `sql`, read to the end before anything else runs on `lig` (a
// SQL Server connection holds one open result at a time).
QList<QVariantList> leLinhas(Ligacao& lig, const QString& sql)
{
    Consulta c(lig, sql);
    c.executa();
    const int n = c.registo().count();
    QList<QVariantList> linhas;
    while (c.proxima()) {
        QVariantList l;
        l.reserve(n);
        for (int i = 0; i < n; ++i)
            l << c.valor(i);
        linhas << l;
    }
    c.termina();
    return linhas;
}

// The named fields of every row of a staging table, in the order the rows were copied.
template <typename Campos>
QString selecao(const Dialecto& d, const QString& tabela, const Campos& campos)
{
    QStringList c;
    for (const char* n : campos)
        c << d.cita(QString::fromLatin1(n));
    return QStringLiteral("SELECT %1 FROM %2 ORDER BY NumRegisto").arg(c.join(u','), d.cita(tabela));
}

const char* const kCamposTb04[] = {"Codi", "Dias"};

// Payment-term days by term code; the first row of a code counts.
QHash<QString, QVariant> leCondicoesPagamento(Ligacao& origem)
{
    QHash<QString, QVariant> dias;
    for (const QVariantList& l : leLinhas(origem, selecao(origem.dialecto(), QStringLiteral("VqTb04"), kCamposTb04))) {
        const QString k = chave(l.at(0));
        if (!dias.contains(k))
            dias.insert(k, l.at(1));
    }
    return dias;
}

// The remark lines that hold something, joined by line breaks; a blank first
// line still leaves the break before the second.
QString observacoes(const QVariant& o1, const QVariant& o2, const QVariant& o3)
{
    QString r;
    if (!texto(o1).trimmed().isEmpty())
        r = texto(o1);
    for (const QVariant& o : {o2, o3}) {
        if (!texto(o).trimmed().isEmpty())
            r += kCrLf + texto(o);
    }
    return r;
}

// A staging date (dd/mm/yyyy, read by position) as a date for the target; the
// empty text for an empty one; nullopt when it is not a date.
std::optional<QVariant> dataAlvo(const QString& legado)
{
    if (legado.trimmed().isEmpty())
        return QVariant(QStringLiteral(""));
    const QDate d = QDate::fromString(legado.left(10), QStringLiteral("dd/MM/yyyy"));
    if (!d.isValid())
        return std::nullopt;
    return QVariant(d);
}

struct NovaLinha {
    QStringList colunas;
    QVariantList valores;
    void poe(const char* coluna, const QVariant& valor)
    {
        colunas << QString::fromLatin1(coluna);
        valores << valor;
    }
};

} // namespace

void ConverteClientes(Seccao& s)
{
    const Dialecto& d = s.destino.dialecto();
    const QString tabela = d.cita(s.destinoNome);
    if (s.elimina()) {
        s.mostraEliminando();
        s.destino.executa(QStringLiteral("DELETE FROM ") + tabela + QStringLiteral(" WHERE ConfPassa=5 "));
    }
    s.preparaProgresso(QStringLiteral("VqCl01"));

    const QList<QVariantList> linhas =
        leLinhas(s.origem, selecao(s.origem.dialecto(), QStringLiteral("VqCl01"), kCampos));
    if (linhas.isEmpty())
        return;
    const QHash<QString, QVariant> condicoes = leCondicoesPagamento(s.origem);

    const int tamCodCli = definicoesExecucao().TamCodCli;
    Consulta sonda(s.destino, d.primeiros(1, QStringLiteral("Codigo FROM ") + tabela + QStringLiteral(" WHERE Codigo=?")));
    std::optional<Consulta> insere;
    QSet<QString> postaisTentados; // a postal code is offered to TabPostal once per run

    for (const QVariantList& r : linhas) {
        s.avanca();
        const QString codigo = codigoCliente(texto(r.at(Codi)), tamCodCli);
        MostraStatus(s.janela, s.destinoNome + QStringLiteral(" -> ") + codigo + kCrLf + texto(r.at(Nome)));

        sonda.executa({codigo});
        const bool existe = sonda.proxima();
        sonda.termina();
        if (existe) {
            EscreveRelatorio(s.janela, QStringLiteral("Cliente Repetido -> ") + codigo);
            continue;
        }

        QString local;
        QString codPost = kSemCodigoPostal;
        if (!r.at(Loca).isNull()) {
            const QString loca = texto(r.at(Loca));
            codPost = TrataCodigoPostal(&s.destino, loca, true, false, false);
            const bool regista = !postaisTentados.contains(codPost);
            postaisTentados.insert(codPost);
            local = TrataCodigoPostal(&s.destino, loca, false, true, regista);
        }
        if (codPost.trimmed().isEmpty())
            codPost = kSemCodigoPostal;

        const double nivel = ValorNumerico(texto(r.at(TVend)));
        QVariant precoStock = 1;
        if (nivel > 1 && nivel <= 7)
            precoStock = nivel == std::floor(nivel) ? QVariant(int(nivel)) : QVariant(nivel);

        QVariant condPag = 0;
        if (!r.at(TPraz).isNull()) {
            const QVariant dias = condicoes.value(chave(r.at(TPraz)));
            if (dias.isValid() && !dias.isNull())
                condPag = dias;
        }

        std::optional<QVariant> nascimento = dataAlvo(texto(r.at(DNasc)));
        if (!nascimento) {
            EscreveRelatorio(s.janela, QStringLiteral("Data Inválida -> VqCl01 NumRegisto ") + texto(r.at(NumRegisto))
                                           + QStringLiteral(" DNasc ") + texto(r.at(DNasc)));
            nascimento = QVariant(QStringLiteral(""));
        }

        const QString vazio = QStringLiteral("");
        NovaLinha n;
        n.poe("Codigo", codigo);
        n.poe("Descricao", SemApostrofo(texto(r.at(Nome))));
        n.poe("DescricaoOutra", r.at(Conh));
        n.poe("Situacao", QStringLiteral("A"));
        n.poe("Grupo", QStringLiteral("000"));
        n.poe("Familia", codigoFamiliaCliente(texto(r.at(TZona))));
        n.poe("Diversos", 0);
        n.poe("Subfamilia", QStringLiteral("000"));
        n.poe("Deferencia", QStringLiteral("Exmº. Senhor"));
        n.poe("Contacto", r.at(Cont));
        n.poe("Morada", r.at(Mora));
        n.poe("Local", local);
        n.poe("CodPost", codPost);
        for (const char* c : {"Policia", "Rua", "Distrito"})
            n.poe(c, vazio);
        n.poe("Pais", QStringLiteral("PT"));
        n.poe("Expedicao_Morada", r.at(Mora));
        n.poe("Expedicao_Local", local);
        n.poe("Expedicao_CodPost", codPost);
        for (const char* c : {"Expedicao_Policia", "Expedicao_Rua", "Expedicao_Distrito"})
            n.poe(c, vazio);
        n.poe("Expedicao_Pais", QStringLiteral("PT"));
        n.poe("Contribuinte", r.at(NCon));
        n.poe("Telefone", r.at(Telf));
        n.poe("Telemovel", r.at(Telm));
        n.poe("Fax", r.at(TFax));
        n.poe("PrecoStock", precoStock);
        n.poe("Vendedor", QStringLiteral("01"));
        n.poe("LimiteCredito", r.at(LCre));
        n.poe("PagaComo", r.at(TFPag).isNull() ? vazio : codigoPagaComo(texto(r.at(TFPag))));
        n.poe("CondPag", condPag);
        for (const char* c : {"Desconto1", "Desconto2", "Desconto3"})
            n.poe(c, 0);
        n.poe("Email", r.at(Emai));
        n.poe("Site", vazio);
        n.poe("TipoCli", QStringLiteral("C"));
        n.poe("Observa", observacoes(r.at(Obse1), r.at(Obse2), r.at(Obse3)));
        for (const char* c : {"ArreValor", "ArreIva", "ArreDesc", "ArreMerLin", "ArreDescLin", "ArreIvaLin",
                              "ArreMerGeral", "ArreDescGeral", "ArreIvaGeral", "ArreTotalGeral"})
            n.poe(c, 1);
        for (const char* c : {"DecValor", "DecIva", "DecDesc", "DecMerLin", "DecDescLin", "DecIvaLin",
                              "DecMerGeral", "DecDescGeral", "DecIvaGeral", "DecTotalGeral"})
            n.poe(c, 2);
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
        n.poe("DescontoTabelado", codigoDescontoTabelado(texto(r.at(TDesc))));
        n.poe("DataNascimento", *nascimento);
        n.poe("ConfPassa", 5);
        n.poe("Utilizador", QStringLiteral("00"));
        n.poe("DataSys", MomentoAtual(s.destino));

        if (!insere)
            insere.emplace(s.destino, d.insere(s.destinoNome, n.colunas), false);
        insere->executa(n.valores);
    }
}

} // namespace conv
