#include "passo4.h"
#include "interrupcao.h"
#include "frame/erros.h"
#include "frame/main.h"
#include "frame/tipomov.h"

#include <QHash>
#include <QList>

namespace conv {

namespace {

const QString kCrLf = QStringLiteral("\r\n");
const QString kNA = QStringLiteral("NA");

using Seletor = Janela::Seletor;

// The selectors in the order of the list's cells 2 to 8.
const Seletor kSeletores[] = {Seletor::Modulo,    Seletor::AfectaIva, Seletor::AfectaCli, Seletor::AfectaFor,
                              Seletor::AfectaStk, Seletor::AfectaBan, Seletor::AfectaCaixa};

bool abreDestino(Janela& janela, Ligacao& lig, int commandTimeout, int connectionTimeout)
{
    return AbreLigacao(janela, lig, janela.servidor(), janela.baseDados(), janela.login(), janela.password(),
                       commandTimeout, connectionTimeout, false);
}

constexpr Janela::Pagina kPagina = Janela::Pagina::TiposMov;

// The ends of the page's two operations when the operator interrupts them.
void listaInterrompida(Janela& janela)
{
    avisaInterrupcaoNaPagina(janela, kPagina, QStringLiteral("Lista dos Tipos de Movimento interrompida."),
                             QStringLiteral("A lista fica como estava; volte a abrir o Passo 4 para a construir."));
}

void actualizacaoInterrompida(Janela& janela)
{
    avisaInterrupcaoNaPagina(janela, kPagina, QStringLiteral("Actualização do Tipo de Movimento interrompida."),
                             QStringLiteral("Nada foi alterado: o tipo e os seus movimentos ficam como estavam."));
}

// The window yields; true when the operator asked to interrupt.
bool pedeInterrupcao(Janela& janela)
{
    janela.cede();
    return janela.interrupcaoPedida();
}

// A cell as the list shows it: a Null is the empty text, a flag 1 or 0.
QString celula(const QVariant& v)
{
    if (v.isNull())
        return QString();
    if (v.typeId() == QMetaType::Bool)
        return v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    return v.toString();
}

// A type code as the server compares it: case and trailing blanks ignored.
QString chaveTipo(QString codigo)
{
    while (codigo.endsWith(u' '))
        codigo.chop(1);
    return codigo.toUpper();
}

// Stock-only types for the companion lines of one side: `companheiro` ("Z" or
// "W") is their first letter, `origem` ("C" or "F") that of the invoicing
// type whose description they take. Lines without such an invoicing type get
// no type. Each type is committed on its own: the operator's request to
// interrupt is honoured between them (false then).
bool criaTiposCompanheiros(Janela& janela, Ligacao& lig, const QString& companheiro, const QString& origem)
{
    struct Linha {
        QString tipo, afectaStk;
    };
    QList<Linha> linhas;
    {
        Consulta& c = lig.prepara(QStringLiteral("SELECT DISTINCT Tipo, Aplic, AfectaStk, AfectaCli, AfectaFor "
                                                 "FROM MovProduto WHERE Tipo LIKE ? ORDER BY Tipo"));
        c.executa({companheiro + QStringLiteral("%")});
        while (c.proxima())
            linhas << Linha{c.valor(0).toString(), c.valor(2).toString()};
        c.termina();
    }
    const QString descricaoDe = QStringLiteral("SELECT COALESCE(Descricao,'') AS Descricao FROM TabTipoMov WHERE Codigo=?");
    for (const Linha& l : linhas) {
        if (pedeInterrupcao(janela))
            return false;
        // Of several rows of one code the first decides: the type exists after it.
        const QVariant descricao = lig.valor(descricaoDe, {origem + l.tipo.mid(1, 2)});
        if (!descricao.isValid())
            continue;
        CriaTipoMov(lig, origem + l.tipo.right(2), l.tipo, descricao.toString(), QStringLiteral("ST"), l.afectaStk,
                    kNA, kNA, kNA, kNA, 0, 5);
    }
    return true;
}

// Movements of each type in `tabela`, by type code.
void contaPorTipo(Ligacao& lig, const QString& tabela, QHash<QString, qint64>& contagens)
{
    Consulta& c = lig.prepara(QStringLiteral("SELECT Tipo, COUNT(*) AS MValor FROM %1 GROUP BY Tipo")
                                  .arg(lig.dialecto().cita(tabela)));
    c.executa();
    while (c.proxima()) {
        if (!c.valor(0).isNull())
            contagens[chaveTipo(c.valor(0).toString())] += c.valor(1).toLongLong();
    }
    c.termina();
}

void constroiLista(Janela& janela)
{
    Ligacao lig;
    if (!abreDestino(janela, lig, 120, 60))
        return;

    // Interrupted, the list stays as it was; the types made so far stay, and
    // entering the page again makes the others and builds the list.
    auto interrompe = [&] {
        lig.fecha();
        listaInterrompida(janela);
    };
    if (!criaTiposCompanheiros(janela, lig, QStringLiteral("Z"), QStringLiteral("C"))
        || !criaTiposCompanheiros(janela, lig, QStringLiteral("W"), QStringLiteral("F")))
        return interrompe();

    janela.progressoMaximo(double(ContaRegistos(lig, QStringLiteral("TabTipoMov"))));
    janela.progressoValor(0);

    // One grouped count per table rather than five counts per type.
    QHash<QString, qint64> terceiros, produtos;
    for (const char* tabela : {"MovCliente", "MovFornece", "MovBanco", "MovCaixa"}) {
        if (pedeInterrupcao(janela))
            return interrompe();
        contaPorTipo(lig, QString::fromLatin1(tabela), terceiros);
    }
    if (pedeInterrupcao(janela))
        return interrompe();
    contaPorTipo(lig, QStringLiteral("MovProduto"), produtos);
    if (pedeInterrupcao(janela))
        return interrompe();

    // Everything is read before the list changes: a failure leaves the list
    // as it was.
    QList<QStringList> tipos;
    {
        Consulta& c = lig.prepara(QStringLiteral("SELECT Codigo, Descricao, Modulo, AfectaIva, AfectaCli, AfectaFor, "
                                                 "AfectaStk, AfectaBan, AfectaCaixa FROM TabTipoMov "
                                                 "ORDER BY Modulo, Codigo"));
        c.executa();
        while (c.proxima()) {
            QStringList celulas;
            for (int i = 0; i < 9; ++i)
                celulas << celula(c.valor(i));
            tipos << celulas;
        }
        c.termina();
    }
    lig.fecha();

    janela.tiposMovLimpa();
    for (QStringList& celulas : tipos) {
        janela.progressoValor(janela.progressoValorAtual() + 1);
        janela.progressoRedesenha();
        janela.cede();
        const QString chave = chaveTipo(celulas.at(0));
        const qint64 nTerceiros = terceiros.value(chave);
        const qint64 nProdutos = produtos.value(chave);
        if (nTerceiros + nProdutos == 0)
            continue;
        celulas << QString::number(nTerceiros) << QString::number(nProdutos);
        janela.tiposMovAdiciona(celulas);
    }
}

// The refusal of a change of module, or an empty text when it may pass.
QString recusaModulo(const QString& atual, const QString& novo)
{
    if (atual == novo)
        return QString();
    const QString prefixo = QStringLiteral("Não pode Alterar o Módulo ");
    if (atual == QStringLiteral("ST"))
        return prefixo + QStringLiteral("ST para outro Módulo");
    const std::pair<const char*, const char*> pares[] = {{"CL", "FC"}, {"FC", "CL"}, {"FO", "FF"}, {"FF", "FO"}};
    for (const auto& [de, para] : pares) {
        if (atual == QLatin1String(de) && novo != QLatin1String(para))
            return prefixo + atual + QStringLiteral(" para ") + novo;
    }
    if (atual == QStringLiteral("BA") || atual == QStringLiteral("CA"))
        return prefixo + atual;
    return QString();
}

bool moduloDeProdutos(const QString& modulo)
{
    return modulo == QStringLiteral("FC") || modulo == QStringLiteral("FF") || modulo == QStringLiteral("ST");
}

void reclassifica(Janela& janela, Ligacao& lig, bool& transaccao)
{
    if (janela.tiposMovLinhas() == 0)
        return;
    const int linha = janela.tiposMovSelecionada();
    if (linha < 0) {
        // A hint, not a failure: nothing was tried.
        janela.mensagem(QStringLiteral("Não está seleccionado nenhum Tipo de Movimento na lista."),
                        Janela::Icone::Informacao);
        return;
    }

    // The type, its module and its product lines as the list shows them.
    const QString codigo = janela.tiposMovCelula(linha, 0);
    const QString moduloAtual = janela.tiposMovCelula(linha, 2);
    const qint64 linhasProduto = qint64(ValorNumerico(janela.tiposMovCelula(linha, 10)));

    const QString modulo = janela.seletorChave(Seletor::Modulo);
    const int afectaIva = int(ValorNumerico(janela.seletorChave(Seletor::AfectaIva)));
    const QString afectaCli = janela.seletorChave(Seletor::AfectaCli);
    const QString afectaFor = janela.seletorChave(Seletor::AfectaFor);
    QString afectaStk = janela.seletorChave(Seletor::AfectaStk);
    const QString afectaBan = janela.seletorChave(Seletor::AfectaBan);
    const QString afectaCaixa = janela.seletorChave(Seletor::AfectaCaixa);

    const QString recusa = recusaModulo(moduloAtual, modulo);
    if (!recusa.isEmpty()) {
        janela.mensagem(recusa, Janela::Icone::Aviso);
        return;
    }
    if (linhasProduto > 0 && !moduloDeProdutos(modulo)) {
        janela.mensagem(QStringLiteral("O Módulo tem que ser Fact. de Clientes ou Fact. de Fornecedores ou Stocks.")
                            + kCrLf + QStringLiteral("Porque já tem movimentos no histórico de Produtos."),
                        Janela::Icone::Nenhum);
        return;
    }
    if (linhasProduto <= 0 && moduloDeProdutos(modulo)) {
        janela.mensagem(QStringLiteral("O Módulo não pode ser Fact. de Clientes ou Fact. de Fornecedores ou Stocks.")
                            + kCrLf + QStringLiteral("Porque não tem movimentos no histórico de Produtos."),
                        Janela::Icone::Nenhum);
        return;
    }
    // Current-account, bank and cash types never move stock.
    if (modulo == QStringLiteral("FO") || modulo == QStringLiteral("CL") || modulo == QStringLiteral("BA")
        || modulo == QStringLiteral("CA")) {
        janela.seletorDefineChave(Seletor::AfectaStk, kNA);
        afectaStk = kNA;
    }

    if (!abreDestino(janela, lig, 600, 120))
        return;
    lig.iniciaTransacao();
    transaccao = true;
    janela.ocupado(true);

    const std::pair<QString, QVariantList> instrucoes[] = {
        {QStringLiteral("UPDATE TabTipoMov SET Modulo=?, AfectaIva=?, AfectaCli=?, AfectaFor=?, AfectaStk=?, "
                        "AfectaBan=?, AfectaCaixa=? WHERE Codigo=?"),
         {modulo, afectaIva, afectaCli, afectaFor, afectaStk, afectaBan, afectaCaixa, codigo}},
        {QStringLiteral("UPDATE MovCliente SET Modulo=?, Afecta=? WHERE Tipo=?"), {modulo, afectaCli, codigo}},
        {QStringLiteral("UPDATE MovFornece SET Modulo=?, Afecta=? WHERE Tipo=?"), {modulo, afectaFor, codigo}},
        {QStringLiteral("UPDATE MovBanco SET Afecta=? WHERE Tipo=?"), {afectaBan, codigo}},
        {QStringLiteral("UPDATE MovCaixa SET Afecta=? WHERE Tipo=?"), {afectaCaixa, codigo}},
        {QStringLiteral("UPDATE MovProduto SET Aplic=?, AfectaCli=?, AfectaFor=?, AfectaStk=? WHERE Tipo=?"),
         {modulo, afectaCli, afectaFor, afectaStk, codigo}},
        // The sign of every product line from its stock effect, in one pass
        // that writes only the lines whose sign is not yet right; a line whose
        // effect is none of these keeps its sign.
        {QStringLiteral(
             "UPDATE MovProduto SET Sinal=CASE WHEN AfectaStk='NA' THEN 0 WHEN AfectaStk LIKE '%+' THEN 1 ELSE -1 END "
             "WHERE (AfectaStk='NA' AND (Sinal IS NULL OR Sinal<>0)) "
             "OR (AfectaStk LIKE '%+' AND (Sinal IS NULL OR Sinal<>1)) "
             "OR (AfectaStk LIKE '%-' AND (Sinal IS NULL OR Sinal<>-1))"),
         {}},
    };
    for (const auto& [sql, valores] : instrucoes) {
        // The change is one transaction: interrupted between two of its
        // statements, it is undone whole.
        if (pedeInterrupcao(janela)) {
            lig.desfaz();
            transaccao = false;
            lig.fecha();
            actualizacaoInterrompida(janela);
            return;
        }
        lig.executa(sql, valores);
    }

    lig.confirma();
    transaccao = false;
    janela.ocupado(false);

    const QStringList novos = {modulo, QString::number(afectaIva), afectaCli, afectaFor, afectaStk, afectaBan,
                               afectaCaixa};
    for (int i = 0; i < novos.size(); ++i)
        janela.tiposMovDefineCelula(linha, 2 + i, novos.at(i));
    lig.fecha();
    janela.tiposMovFoca();
}

} // namespace

void tabPagina_Click(Janela& janela)
{
    if (janela.paginaAtual() != kPaginaTiposMov)
        return;
    ComTratamentoNaPagina(janela, kPagina, QStringLiteral("A construir a lista dos Tipos de Movimento..."),
                          [&] { listaInterrompida(janela); }, [&] { constroiLista(janela); });
}

void lvwTiposMov_ItemClick(Janela& janela, int linha)
{
    if (janela.tiposMovLinhas() == 0 || linha < 0 || linha >= janela.tiposMovLinhas())
        return;
    janela.tipoMovimentoLegenda(janela.tiposMovCelula(linha, 0) + QStringLiteral(" - ")
                                + janela.tiposMovCelula(linha, 1));
    for (int i = 0; i < 7; ++i)
        janela.seletorDefineChave(kSeletores[i], janela.tiposMovCelula(linha, 2 + i));
}

void cmdActTipoMov_Click(Janela& janela)
{
    Ligacao lig;
    bool transaccao = false;
    const int linha = janela.tiposMovSelecionada();
    const QString legenda = linha < 0 ? QString()
                                      : QStringLiteral("A actualizar o Tipo de Movimento %1...")
                                            .arg(janela.tiposMovCelula(linha, 0).trimmed());
    ComTratamentoNaPagina(janela, kPagina, legenda, [&] { actualizacaoInterrompida(janela); }, [&] {
        try {
            reclassifica(janela, lig, transaccao);
        } catch (...) {
            // Nothing of the change stays: the type and its movements as before.
            if (transaccao)
                lig.desfaz();
            transaccao = false;
            lig.fecha();
            throw;
        }
    });
}

} // namespace conv
