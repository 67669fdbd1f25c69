#include "definicoes.h"
#include "formas.h"
#include "seccoes.h"
#include "frame/main.h"
#include <QDate>
#include <QHash>
#include <QSet>
#include <optional>

namespace conv {

namespace {

const QString kCrLf = QStringLiteral("\r\n");
const QString kSemCodigoPostal = QStringLiteral("0000000000");

// The fields of VqFr01 and VqOc01 the sections read, in the order of `Campo`.
enum Campo { Codi, Nome, Conh, TZona, Mora, Loca, NCon, Telf, Telm, TFax, TFPag, TPraz, Emai, Obse1, Obse2, Obse3 };
const char* const kCampos[] = {"Codi", "Nome", "Conh", "TZona", "Mora", "Loca", "NCon", "Telf",
                               "Telm", "TFax", "TFPag", "TPraz", "Emai", "Obse1", "Obse2", "Obse3"};
const char* const kCamposTb04[] = {"Codi", "Dias"};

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

struct NovaLinha {
    QStringList colunas;
    QVariantList valores;
    void poe(const char* coluna, const QVariant& valor)
    {
        colunas << QString::fromLatin1(coluna);
        valores << valor;
    }
};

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
    const QList<QVariantList> linhas = leLinhas(s.origem, selecao(s.origem.dialecto(), k.passagem, kCampos));
    if (linhas.isEmpty())
        return;
    const QHash<QString, QVariant> condicoes = leCondicoesPagamento(s.origem);

    const int tamCodFor = definicoesExecucao().TamCodFor;
    Consulta sonda(s.destino, d.primeiros(1, QStringLiteral("Codigo FROM ") + tabela + QStringLiteral(" WHERE Codigo=?")));
    std::optional<Consulta> insere;
    QSet<QString> postaisTentados; // a postal code is offered to TabPostal once per run

    for (const QVariantList& r : linhas) {
        s.avanca();
        const QString codigo = k.codigo(texto(r.at(Codi)), tamCodFor);
        MostraStatus(s.janela, s.destinoNome + QStringLiteral(" -> ") + codigo + kCrLf + texto(r.at(Nome)));

        sonda.executa({codigo});
        const bool existe = sonda.proxima();
        sonda.termina();
        if (existe) {
            EscreveRelatorio(s.janela, k.repetido + codigo);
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

        QVariant condPag = 0;
        if (!r.at(TPraz).isNull()) {
            const QVariant dias = condicoes.value(chave(r.at(TPraz)));
            if (dias.isValid() && !dias.isNull())
                condPag = dias;
        }

        const QString vazio = QStringLiteral("");
        NovaLinha n;
        n.poe("Codigo", codigo);
        n.poe("Descricao", SemApostrofo(texto(r.at(Nome))));
        n.poe("DescricaoOutra", r.at(Conh));
        n.poe("Situacao", QStringLiteral("A"));
        n.poe("Grupo", k.grupo);
        n.poe("Familia", ultimos(texto(r.at(TZona)), 3));
        n.poe("Subfamilia", QStringLiteral("000"));
        n.poe("Deferencia", QStringLiteral("Exmº. Senhor"));
        n.poe("Morada", r.at(Mora));
        n.poe("Local", local);
        n.poe("CodPost", codPost);
        for (const char* c : {"Policia", "Rua", "Distrito"})
            n.poe(c, vazio);
        n.poe("Expedicao_Morada", r.at(Mora));
        n.poe("Expedicao_Local", local);
        n.poe("Expedicao_CodPost", codPost);
        for (const char* c : {"Expedicao_Policia", "Expedicao_Rua", "Expedicao_Distrito"})
            n.poe(c, vazio);
        n.poe("Contribuinte", r.at(NCon));
        n.poe("Telefone", r.at(Telf));
        n.poe("Telemovel", r.at(Telm));
        n.poe("Fax", r.at(TFax));
        n.poe("LimiteCredito", -999999999);
        n.poe("PagaComo", r.at(TFPag).isNull() ? vazio : codigoPagaComo(texto(r.at(TFPag))));
        n.poe("CondPag", condPag);
        for (const char* c : {"Desconto1", "Desconto2", "Desconto3"})
            n.poe(c, 0);
        n.poe("Email", r.at(Emai));
        n.poe("Site", vazio);
        n.poe("TipoFor", QStringLiteral("C"));
        n.poe("Observa", observacoes(r.at(Obse1), r.at(Obse2), r.at(Obse3)));
        for (const char* c : {"ArreValor", "ArreIva", "ArreDesc", "ArreMerLin", "ArreDescLin", "ArreIvaLin",
                              "ArreMerGeral", "ArreDescGeral", "ArreIvaGeral", "ArreTotalGeral"})
            n.poe(c, 1);
        for (const char* c : {"DecValor", "DecIva", "DecDesc", "DecMerLin", "DecDescLin", "DecIvaLin",
                              "DecMerGeral", "DecDescGeral", "DecIvaGeral", "DecTotalGeral"})
            n.poe(c, 2);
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

        if (!insere)
            insere.emplace(s.destino, d.insere(QStringLiteral("Fornece"), n.colunas), false);
        insere->executa(n.valores);
    }
}

} // namespace

void ConverteFornecedores(Seccao& s)
{
    if (s.elimina()) {
        // Converted other creditors carry the same mark and go too.
        s.mostraEliminando();
        s.destino.executa(QStringLiteral("DELETE FROM ") + s.destino.dialecto().cita(s.destinoNome)
                          + QStringLiteral(" WHERE ConfPassa=5 "));
    }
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
