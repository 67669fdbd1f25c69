#include "passo6.h"
#include "atribuicoes.h"
#include "interrupcao.h"
#include "frame/main.h"
#include <QStringList>
#include <vector>

namespace conv {

using namespace atribuicoes;

namespace {

// The columns of the document lists; the supplier list has NumeroFor last.
enum Coluna {
    cNumRegisto,
    cCodigo,
    cDescricao,
    cData,
    cTipo,
    cDocumento,
    cNumero,
    cTotal,
    cSaldo,
    cAtribuido,
    cNumeroFor,
};

constexpr Janela::Pagina kPagina = Janela::Pagina::Atribuicoes;

// The ends of the page's commands when the operator interrupts them.
void verificacaoInterrompida(Janela& janela)
{
    avisaInterrupcaoNaPagina(janela, kPagina, QStringLiteral("Verificação interrompida."),
                             QStringLiteral("A lista mostra só os documentos verificados até aqui; volte a carregar "
                                            "em \"Verificar\" para a completar."));
}

void saldosInterrompidos(Janela& janela)
{
    avisaInterrupcaoNaPagina(janela, kPagina, QStringLiteral("Actualização dos saldos interrompida."),
                             QStringLiteral("Os documentos já actualizados ficam; volte a carregar no botão para "
                                            "actualizar os restantes."));
}

void acertoInterrompido(Janela& janela)
{
    avisaInterrupcaoNaPagina(janela, kPagina, QStringLiteral("Remoção das atribuições interrompida."),
                             QStringLiteral("As atribuições já removidas ficam removidas; volte a carregar em "
                                            "\"Acertar\" para remover as restantes e repor o saldo do documento."));
}

// ---- Verification ----------------------------------------------------------

void verifica(Janela& janela, const Lado& lado)
{
    Ligacao lig;
    if (!abreDestino(janela, lig, 300, 300))
        return;
    janela.ocupado(true);
    janela.atribLimpa(lado.painel);

    const bool fornecedores = lado.painel == Janela::Painel::Fornecedores;
    const QString semBloqueio = lig.dialecto().semBloqueio();
    // The settled amount of a document: its party's settlements of the same
    // side that name it by type, number and date in either slot, once even
    // when both slots name it. One sum per slot, so that each finds the
    // settlements through that slot's index rather than walking all of the
    // party's settlements for every document.
    const QString sql =
        QStringLiteral(
            "SELECT M.NumRegisto,M.Codigo,M.Descricao,M.Tipo,M.Numero,M.Data,M.TotalDoc,M.SaldoDoc,%3"
            "T.Descricao AS MTipoDescricao,"
            "COALESCE((SELECT SUM(A.Avalor) FROM Atribui A%2"
            " WHERE A.Tipo0=M.Tipo AND A.Num0=M.Numero AND A.Data0=M.Data AND A.CliFor=? AND A.Terceiro=M.Codigo),0)"
            "+COALESCE((SELECT SUM(CASE WHEN A.Tipo0=M.Tipo AND A.Num0=M.Numero AND A.Data0=M.Data"
            " THEN 0 ELSE A.Avalor END) FROM Atribui A%2"
            " WHERE A.Tipo1=M.Tipo AND A.Num1=M.Numero AND A.Data1=M.Data AND A.CliFor=? AND A.Terceiro=M.Codigo),0)"
            " AS MAtribuido"
            " FROM %1 M%2 INNER JOIN TabTipoMov T ON T.Codigo=M.Tipo"
            " WHERE M.Afecta<>'NA' AND M.Afecta<>'S+' AND M.Afecta<>'S-'"
            " ORDER BY M.Codigo,M.Data,M.Numero")
            .arg(lado.tabela, semBloqueio, fornecedores ? QStringLiteral("M.NumeroFor,") : QString());
    Consulta& c = lig.prepara(sql);
    c.executa({lado.cliFor, lado.cliFor});
    while (c.proxima()) {
        // Nothing is written: interrupted, the list holds what was read so
        // far, and a new press reads it all again.
        janela.cede();
        if (janela.interrupcaoPedida()) {
            c.termina();
            lig.fecha();
            verificacaoInterrompida(janela);
            return;
        }
        const QVariant total = c.valor(QStringLiteral("TotalDoc"));
        const QVariant saldo = c.valor(QStringLiteral("SaldoDoc"));
        if (total.isNull() || saldo.isNull())
            continue;
        const Quantia t = Quantia::deVariant(total);
        const Quantia s = Quantia::deVariant(saldo);
        const QVariant atribuido = c.valor(QStringLiteral("MAtribuido"));
        if (t == s || t - s == Quantia::deVariant(atribuido))
            continue;
        QStringList celulas{
            QString::number(c.valor(QStringLiteral("NumRegisto")).toLongLong()),
            c.valor(QStringLiteral("Codigo")).toString(),
            c.valor(QStringLiteral("Descricao")).toString(),
            textoData(c.valor(QStringLiteral("Data"))),
            c.valor(QStringLiteral("Tipo")).toString(),
            c.valor(QStringLiteral("MTipoDescricao")).toString(),
            c.valor(QStringLiteral("Numero")).toString(),
            textoQuantia(total),
            textoQuantia(saldo),
            textoQuantia(atribuido),
        };
        if (fornecedores)
            celulas << c.valor(QStringLiteral("NumeroFor")).toString();
        janela.atribAdiciona(lado.painel, celulas);
    }
    c.termina();
    janela.ocupado(false);
}

// ---- Balance reset ---------------------------------------------------------

// A listed document with neither a balance nor a settlement, as the list shows it.
bool semSaldoNemAtribuicao(Janela& janela, const Lado& lado, int linha)
{
    return ValorNumerico(janela.atribCelula(lado.painel, linha, cSaldo)) == 0.0
        && ValorNumerico(janela.atribCelula(lado.painel, linha, cAtribuido)) == 0.0;
}

QString documentoDaLinha(Janela& janela, const Lado& lado, int linha)
{
    return nomeDocumento(janela.atribCelula(lado.painel, linha, cTipo),
                         janela.atribCelula(lado.painel, linha, cNumero),
                         janela.atribCelula(lado.painel, linha, cData).left(4));
}

void actualizaSaldos(Janela& janela, const Lado& lado)
{
    const Janela::Painel painel = lado.painel;
    const int linhas = janela.atribLinhas(painel);
    if (linhas == 0)
        return;

    // One connection for the command, opened when the first row needs it; when
    // it cannot be opened the failure is shown once and nothing is reset.
    Ligacao lig;
    auto repoe = [&](int linha) {
        if (!lig.aberta() && !abreDestino(janela, lig, 120, 60))
            return false;
        // The list is a snapshot: the balance it shows is the one the update
        // expects to find.
        const qint64 numRegisto = qint64(ValorNumerico(janela.atribCelula(painel, linha, cNumRegisto)));
        const Quantia saldo = Quantia::deTexto(janela.atribCelula(painel, linha, cSaldo));
        repoeSaldo(lig, lado.tabela, numRegisto, saldo.variant(), documentoDaLinha(janela, lado, linha));
        janela.atribDefineCelula(painel, linha, cSaldo, janela.atribCelula(painel, linha, cTotal));
        return true;
    };

    const int todos = janela.atribTodos(painel);
    if (todos == 0) {
        const int linha = janela.atribSelecionada(painel);
        if (linha >= 0 && semSaldoNemAtribuicao(janela, lado, linha))
            repoe(linha);
    } else if (todos == 1) {
        for (int linha = 0; linha < linhas; ++linha) {
            if (!semSaldoNemAtribuicao(janela, lado, linha))
                continue;
            janela.atribSeleciona(painel, linha);
            janela.cede();
            // Each row's balance is written on its own: the rows reset stay,
            // and no longer qualify for the next press.
            if (janela.interrupcaoPedida()) {
                lig.fecha();
                saldosInterrompidos(janela);
                janela.atribFoca(painel);
                return;
            }
            if (!repoe(linha))
                break;
        }
    }
    janela.atribFoca(painel);
}

// ---- Removal of a document's settlements -----------------------------------

struct Atribuicao {
    qint64 numRegisto;
    QString tipo, numero, ano; // the other document
    QVariant valor;
};

// The first client document of a type, number and year (the client is not
// compared): its record number, balance and total.
QString sqlDocumentoCliente(const Ligacao& lig)
{
    return lig.dialecto().primeiros(
        1, QStringLiteral("NumRegisto,SaldoDoc,TotalDoc FROM MovCliente WHERE Tipo=? AND Numero=? AND Ano=?"
                          " ORDER BY NumRegisto"));
}

// Removes the client settlements that name the document in slot `slot` (0 or
// 1), each with the amount given back to the document of its other slot. Each
// settlement goes whole, and the operator's request to interrupt is honoured
// between them: false then.
bool removeAtribuicoes(Janela& janela, Ligacao& lig, int slot, const QString& tipo, const QString& numero,
                       const QString& ano)
{
    const QString s = QString::number(slot);
    const QString o = QString::number(1 - slot);
    // Read whole before anything is written: one open result per connection.
    std::vector<Atribuicao> atribuicoes;
    {
        Consulta& c = lig.prepara(
            QStringLiteral("SELECT NumRegisto,Tipo%2,Num%2,Ano%2,Avalor FROM Atribui"
                           " WHERE CliFor='C' AND Tipo%1=? AND Num%1=? AND Ano%1=? ORDER BY NumRegisto")
                .arg(s, o));
        c.executa({tipo, numero, ano});
        while (c.proxima())
            atribuicoes.push_back({c.valor(0).toLongLong(), c.valor(1).toString(), c.valor(2).toString(),
                                   c.valor(3).toString(), c.valor(4)});
        c.termina();
    }

    const QString outro = sqlDocumentoCliente(lig);
    for (const Atribuicao& a : atribuicoes) {
        const Quantia valor = Quantia::deVariant(a.valor);
        if (valor == Quantia())
            continue; // a settlement of nothing stays
        janela.cede();
        if (janela.interrupcaoPedida())
            return false;
        // The amount given back and the settlement's removal go together, so
        // a second run never gives it back twice.
        Transaccao t(lig);
        Consulta& c = lig.prepara(outro);
        c.executa({a.tipo, a.numero, a.ano});
        if (c.proxima()) {
            const qint64 numRegisto = c.valor(0).toLongLong();
            const QVariant saldo = c.valor(1);
            const QVariant total = c.valor(2);
            c.termina();
            Quantia novo = Quantia::deVariant(saldo) + valor;
            if (!total.isNull() && novo > Quantia::deVariant(total))
                novo = Quantia::deVariant(total);
            gravaSaldo(lig, QStringLiteral("MovCliente"), numRegisto, saldo, novo,
                       nomeDocumento(a.tipo, a.numero, a.ano));
        } else {
            c.termina();
        }
        if (altera(lig, QStringLiteral("DELETE FROM Atribui WHERE NumRegisto=? AND Avalor=?"),
                   {a.numRegisto, a.valor})
            != 1)
            throw conflito(nomeDocumento(tipo, numero, ano));
        t.confirma();
    }
    return true;
}

void acerta(Janela& janela)
{
    const Janela::Painel painel = Janela::Painel::Clientes;
    const int linha = janela.atribSelecionada(painel);
    if (linha < 0)
        return;
    Ligacao lig;
    if (!abreDestino(janela, lig, 120, 60))
        return;
    const QString tipo = janela.atribCelula(painel, linha, cTipo);
    const QString numero = janela.atribCelula(painel, linha, cNumero);
    // The list shows dates as yyyy-mm-dd: the year is their start.
    const QString ano = janela.atribCelula(painel, linha, cData).left(4);

    // Interrupted, the document's own balance is left for the next press,
    // which removes the settlements left and then sets it.
    if (!removeAtribuicoes(janela, lig, 0, tipo, numero, ano) || !removeAtribuicoes(janela, lig, 1, tipo, numero, ano)) {
        lig.fecha();
        acertoInterrompido(janela);
        return;
    }

    Consulta& c = lig.prepara(sqlDocumentoCliente(lig));
    c.executa({tipo, numero, ano});
    if (!c.proxima()) {
        c.termina();
        return;
    }
    const qint64 numRegisto = c.valor(0).toLongLong();
    const QVariant saldo = c.valor(1);
    const QVariant total = c.valor(2);
    c.termina();
    repoeSaldo(lig, QStringLiteral("MovCliente"), numRegisto, saldo, nomeDocumento(tipo, numero, ano));
    janela.atribDefineCelula(painel, linha, cSaldo, textoQuantia(total));
    janela.atribDefineCelula(painel, linha, cAtribuido, QStringLiteral("0"));
}

} // namespace

void cmdVerAtribCli_Click(Janela& janela)
{
    ComTratamentoNaPagina(janela, kPagina, QStringLiteral("A verificar as atribuições dos clientes..."),
                          [&] { verificacaoInterrompida(janela); }, [&] { verifica(janela, clientes()); });
}

void cmdVerAtribFor_Click(Janela& janela)
{
    ComTratamentoNaPagina(janela, kPagina, QStringLiteral("A verificar as atribuições dos fornecedores..."),
                          [&] { verificacaoInterrompida(janela); }, [&] { verifica(janela, fornecedores()); });
}

void cmdActSaldoCli_Click(Janela& janela)
{
    ComTratamentoNaPagina(janela, kPagina, QStringLiteral("A actualizar os saldos dos documentos dos clientes..."),
                          [&] { saldosInterrompidos(janela); }, [&] { actualizaSaldos(janela, clientes()); });
}

void cmdActSaldoFor_Click(Janela& janela)
{
    ComTratamentoNaPagina(janela, kPagina,
                          QStringLiteral("A actualizar os saldos dos documentos dos fornecedores..."),
                          [&] { saldosInterrompidos(janela); }, [&] { actualizaSaldos(janela, fornecedores()); });
}

void cmdAcertarAtribCli_Click(Janela& janela)
{
    ComTratamentoNaPagina(janela, kPagina, QStringLiteral("A remover as atribuições do documento seleccionado..."),
                          [&] { acertoInterrompido(janela); }, [&] { acerta(janela); });
}

} // namespace conv
