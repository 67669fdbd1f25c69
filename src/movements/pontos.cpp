#include "pontos.h"
#include "frame/main.h"
#include "frame/quantia.h"
#include "masters/definicoes.h"
#include "masters/formas.h"
#include "masters/passagem.h"
#include <QDate>
#include <QHash>
#include <QSet>
#include <functional>
#include <optional>

namespace conv {

namespace {

// What marks the rows these conversions write as theirs: the history rows
// carry it in Observa, the credit rows in Identifica. Re-runs and the delete
// box recognise them by it and leave every other row of the tables alone.
const QString kSaldoInicial = QStringLiteral("Saldo Inicial (criado a partir da conversão)");

// A legacy client row as these conversions read it: its code and one balance.
struct Legado {
    QString codi;
    QVariant saldo;
};

// The column `coluna` of the legacy client rows (VqCl01) whose code, keyed by
// `chave`, is one of `codigos`, by that key. Of two rows of one key the first
// copied counts. Only the wanted keys are kept, so memory follows the cards,
// not the client file.
QHash<QString, Legado> leSaldos(Ligacao& origem, const QString& coluna, const QSet<QString>& codigos,
                                const std::function<QString(const QVariant&)>& chave)
{
    QHash<QString, Legado> saldos;
    if (codigos.isEmpty())
        return saldos;
    const Dialecto& d = origem.dialecto();
    Consulta c(origem, QStringLiteral("SELECT Codi,%1 FROM VqCl01%2 ORDER BY NumRegisto").arg(d.cita(coluna), d.semBloqueio()));
    c.executa();
    while (c.proxima()) {
        const QString k = chave(c.valor(0));
        if (codigos.contains(k) && !saldos.contains(k))
            saldos.insert(k, Legado{textoDe(c.valor(0)), c.valor(1)});
    }
    c.termina();
    return saldos;
}

// One card or client done: the bar moves and the window breathes.
void avanca(Janela& janela)
{
    janela.progressoValor(janela.progressoValorAtual() + 1);
    janela.progressoRedesenha();
    janela.cede();
}

// A signed balance as the points tables keep it: the magnitude, its sign in Afecta.
QString afecta(Quantia saldo)
{
    return saldo > Quantia() ? QStringLiteral("+") : QStringLiteral("-");
}

// The card record of client `codigo`, whose legacy code was `codi`, among
// those `cartoes` reads (the client's records, oldest first); none when the
// client has none.
std::optional<QString> cartaoDoCliente(Consulta& cartoes, const QString& codigo, const QString& codi)
{
    cartoes.executa({codigo});
    QStringList registos;
    while (cartoes.proxima())
        registos << textoDe(cartoes.valor(0));
    cartoes.termina();
    if (registos.isEmpty())
        return std::nullopt;
    const QString formado = chaveServidor(codigo.trimmed().right(5));
    const QString legado = chaveServidor(codi);
    const double valor = ValorNumerico(codi);
    const std::function<bool(const QString&)> preferidos[] = {
        [&](const QString& c) { return chaveServidor(c) == formado; },
        [&](const QString& c) { return chaveServidor(c) == legado; },
        [&](const QString& c) { return valor != 0 && ValorNumerico(c) == valor; }};
    for (const auto& serve : preferidos) {
        for (const QString& r : registos) {
            if (serve(r))
                return r;
        }
    }
    return registos.first();
}

} // namespace

void ConvertePontosCartoes(Janela& janela, Ligacao& LigOrigem, Ligacao& LigDestino)
{
    const Dialecto& d = LigDestino.dialecto();
    const Linhas cartoes = leLinhas(
        LigOrigem, QStringLiteral("SELECT DISTINCT Cartao FROM VqGi05 WHERE Cartao<>'' ORDER BY Cartao"));
    janela.progressoMaximo(double(cartoes.size()) + 1);
    janela.progressoValor(0);

    // Rows are committed a batch at a time; what was written before an error
    // is committed as the error leaves.
    Lote lote(LigDestino);
    // The card records are the target's own, made outside this system: the
    // delete box takes only the opening history rows this row wrote.
    if (janela.eliminar() == 1)
        LigDestino.executa(QStringLiteral("DELETE FROM PontosHistorico WHERE CliFor='C' AND Observa=?"), {kSaldoInicial});

    // A card number that does not read as a number other than 0 is no card.
    QSet<QString> validos;
    for (const QVariantList& l : cartoes) {
        if (ValorNumerico(textoDe(l.at(0))) != 0)
            validos.insert(chaveServidor(l.at(0)));
    }
    const QHash<QString, Legado> saldos =
        leSaldos(LigOrigem, QStringLiteral("COMP_P"), validos, [](const QVariant& codi) { return chaveServidor(codi); });

    Consulta& cliente = LigDestino.prepara(d.primeiros(1, QStringLiteral("NumRegisto,Codigo FROM Clientes WHERE Codigo=?")));
    Consulta& cartaoExiste = LigDestino.prepara(
        d.primeiros(1, QStringLiteral("NumRegisto FROM PontosCartoes WHERE Cliente=? AND NumCartao=?")));
    Consulta& saldoExiste = LigDestino.prepara(d.primeiros(
        1, QStringLiteral("NumRegisto FROM PontosHistorico WHERE Terceiro=? AND NumCartao=? AND CliFor='C' AND Observa=?")));
    const QString marcaCliente = QStringLiteral(
        "UPDATE Clientes SET ClientePontos=1,ControlaContaCorrente=1,ValorIliq=1,ValorDesc=1,ValorIVA=1,"
        "ValorCarrespondenteSoma=1,ValorCarrespondenteSubtrai=1,PontosSomaValor=1,PontosSubtraiValor=1,"
        "PedeConfirmacaoLancamentos=1,ValorMinimoPontos=1,TipoControloSoma=2,TipoControloSubtrai=2,"
        "TipoControloDevolve=2 WHERE NumRegisto=?");
    const QString insereSaldo =
        QStringLiteral("INSERT INTO PontosHistorico (Terceiro,CliFor,NumCartao,Tipo,Numero,Data,Afecta,ValorIncid,Pontos,"
                       "LancManual,Utilizador,DataSys,Observa) VALUES (?,'C',?,'','',?,?,?,?,1,'00',%1,?)")
            .arg(d.agora());
    const QDate hoje = QDate::currentDate();
    const int tamCodCli = definicoesExecucao().TamCodCli;

    for (const QVariantList& l : cartoes) {
        avanca(janela);
        const QString cartao = textoDe(l.at(0));
        if (ValorNumerico(cartao) == 0)
            continue;

        cliente.executa({codigoCliente(cartao, tamCodCli)});
        if (!cliente.proxima()) {
            cliente.termina();
            continue;
        }
        const QVariant numRegisto = cliente.valor(0);
        const QString codigo = textoDe(cliente.valor(1));
        cliente.termina();
        LigDestino.executa(marcaCliente, {numRegisto});
        lote.linha();

        // A card the target already holds keeps its own history; a card whose
        // opening balance an earlier run wrote is not given it twice.
        if (temLinha(cartaoExiste, {codigo, cartao}) || temLinha(saldoExiste, {codigo, cartao, kSaldoInicial}))
            continue;
        const auto s = saldos.constFind(chaveServidor(cartao));
        if (s == saldos.constEnd())
            continue;
        // The sign is read before rounding: 0.4 writes 0 points under '+'.
        const Quantia saldo = Quantia::deVariant(s->saldo);
        if (saldo == Quantia())
            continue;
        const qint64 pontos = (saldo < Quantia() ? -saldo : saldo).arredondaPar(0).unidades() / 10000;
        LigDestino.executa(insereSaldo, {codigo, cartao, hoje, afecta(saldo), pontos, pontos, kSaldoInicial});
    }
    lote.termina();
}

void ConvertePontosCreditos(Janela& janela, Ligacao& LigOrigem, Ligacao& LigDestino)
{
    const Dialecto& d = LigDestino.dialecto();
    const Linhas clientes =
        leLinhas(LigDestino, QStringLiteral("SELECT Codigo FROM Clientes WHERE ClientePontos=1 ORDER BY NumRegisto"));
    janela.progressoMaximo(double(clientes.size()) + 1);
    janela.progressoValor(0);

    Lote lote(LigDestino);
    if (janela.eliminar() == 1)
        LigDestino.executa(QStringLiteral("DELETE FROM PontosCreditos WHERE CliFor='C' AND Identifica=?"), {kSaldoInicial});

    // A points client's credit is the one of the legacy client whose code the
    // client masters shaped into its own, whatever the code's length.
    const int tamCodCli = definicoesExecucao().TamCodCli;
    QSet<QString> codigos;
    for (const QVariantList& l : clientes)
        codigos.insert(chaveServidor(l.at(0)));
    const QHash<QString, Legado> saldos =
        leSaldos(LigOrigem, QStringLiteral("VALO_C"), codigos,
                 [tamCodCli](const QVariant& codi) { return chaveServidor(codigoCliente(textoDe(codi), tamCodCli)); });

    // The card is the client's own card record. Of several, the one whose
    // number is the card its code forms (the code's last five characters),
    // else the legacy code it came from (a legacy card number is a legacy
    // client code), else one of the same number value, else the first made.
    Consulta& cartoesDoCliente =
        LigDestino.prepara(QStringLiteral("SELECT NumCartao FROM PontosCartoes WHERE Cliente=? ORDER BY NumRegisto"));
    Consulta& creditoExiste = LigDestino.prepara(d.primeiros(
        1, QStringLiteral("NumRegisto FROM PontosCreditos WHERE Terceiro=? AND CliFor='C' AND Identifica=?")));
    const QString insereCredito =
        QStringLiteral("INSERT INTO PontosCreditos (CliFor,Terceiro,Data,Tipo,Numero,NumCartao,Pontos,Credito,Afecta,"
                       "Utilizador,DataSys,Identifica) VALUES ('C',?,?,'','',?,0,?,?,'00',%1,?)")
            .arg(d.agora());
    const QDate hoje = QDate::currentDate();

    for (const QVariantList& l : clientes) {
        avanca(janela);
        const QString codigo = textoDe(l.at(0));
        const auto s = saldos.constFind(chaveServidor(codigo));
        if (s == saldos.constEnd())
            continue;
        const Quantia credito = Quantia::deVariant(s->saldo);
        if (credito == Quantia())
            continue;
        const std::optional<QString> cartao = cartaoDoCliente(cartoesDoCliente, codigo, s->codi);
        if (!cartao) {
            EscreveRelatorio(janela, QStringLiteral("Cliente sem Cartão de Pontos-> ") + codigo
                                         + QStringLiteral(" (Crédito ") + credito.texto() + QStringLiteral(" não Convertido)"));
            continue;
        }
        // An opening credit that an earlier run wrote is not written twice.
        if (temLinha(creditoExiste, {codigo, kSaldoInicial}))
            continue;
        LigDestino.executa(insereCredito, {codigo, hoje, *cartao, (credito < Quantia() ? -credito : credito).variant(),
                                           afecta(credito), kSaldoInicial});
        lote.linha();
    }
    lote.termina();
}

} // namespace conv
