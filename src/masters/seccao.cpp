/*
 * Runs a converter section and gives it its common steps. executaConversor normalises the key,
 * opens the staging and target connections, and calls the section with a Seccao that ties window,
 * connections and row batch together. Sections keyed by code pass their column list and callbacks
 * to converteTabela, which reads the staging rows in order and uses Alvo to probe for each code
 * and insert the missing ones.
 */
#include "seccao.h"
#include "passagem.h"
#include "frame/erros.h"
#include "frame/main.h"

namespace conv {

void Seccao::mostraEliminando()
{
    MostraStatus(janela, QStringLiteral("Eliminando Registos na Tabela ") + destinoNome + QStringLiteral("..."));
}

void Seccao::apagaConvertidos(const QString& tabela)
{
    // Rows without the mark, such as those entered directly in the target, are not touched.
    destino.executa(QStringLiteral("DELETE FROM %1 WHERE ConfPassa=5").arg(destino.dialecto().cita(tabela)));
}

void Seccao::eliminaConvertidos()
{
    if (!elimina())
        return;
    mostraEliminando();
    apagaConvertidos(destinoNome);
}

void Seccao::mostraCodigo(const QString& codigo)
{
    MostraStatus(janela, destinoNome + QStringLiteral(" -> ") + codigo);
}

void Seccao::preparaProgresso(const QString& tabela)
{
    // The extra one keeps the range above zero for an empty table; with 10 rows the maximum is 11,
    // so the tenth row does not yet fill the bar.
    janela.progressoMaximo(double(ContaRegistos(origem, tabela)) + 1);
}

void Seccao::avanca()
{
    janela.progressoValor(janela.progressoValorAtual() + 1);
    janela.progressoRedesenha();
    janela.cede();
    // The batch is optional: a Seccao built without one still moves the progress.
    if (lote)
        lote->linha();
}

Alvo::Alvo(Seccao& s, const QStringList& colunas)
    : m_sonda(s.destino, s.destino.dialecto().primeiros(1, QStringLiteral("1 AS Existe FROM %1 WHERE Codigo=?")
                                                              .arg(s.destino.dialecto().cita(s.destinoNome))))
    , m_insere(s.destino, s.destino.dialecto().insere(s.destinoNome, colunas), false)
{
}

bool Alvo::existe(const QString& codigo)
{
    return temLinha(m_sonda, {codigo});
}

void Alvo::insere(const QVariantList& valores)
{
    m_insere.executa(valores);
    m_insere.termina();
}

void converteTabela(Seccao& s, const QString& tabela, const QString& camposLidos, const QStringList& colunas,
                    const std::function<QString(const QString&)>& formaCodigo,
                    const std::function<QVariantList(const QString&, const QVariantList&)>& valores,
                    const std::function<void(const QString&, const QVariantList&)>& extra)
{
    s.preparaProgresso(tabela);
    // The order decides which legacy row supplies the values when several give the same code.
    const Linhas linhas = leLinhas(s.origem, QStringLiteral("SELECT %1 FROM %2 ORDER BY NumRegisto")
                                                 .arg(camposLidos, s.origem.dialecto().cita(tabela)));
    Alvo alvo(s, colunas);
    for (const QVariantList& l : linhas) {
        s.avanca();
        const QString codigo = formaCodigo(l.at(0).toString());
        s.mostraCodigo(codigo);
        // The row has already counted for the progress; neither the insert nor `extra` sees it.
        if (codigo.trimmed().isEmpty())
            continue;
        // `valores` is called only for a row that will be inserted.
        if (!alvo.existe(codigo))
            alvo.insere(valores(codigo, l));
        // Lies outside the test above because a legacy row whose code exists may still have
        // something of its own to add, as bank accounts do.
        if (extra)
            extra(codigo, l);
    }
}

void abreLigacaoConversao(Janela& janela, Ligacao& lig, const QString& baseDados, int commandTimeout)
{
    // A connection that does not open ends the run as an error of its own,
    // instead of surfacing as a statement refused on a closed connection.
    AbreLigacaoDaJanela(janela, lig, baseDados, commandTimeout, 60);
}

void abreLigacoesConversao(Janela& janela, Ligacao& origem, Ligacao& destino, int commandTimeoutDestino)
{
    abreLigacaoConversao(janela, origem, QStringLiteral("VQ_") + janela.baseDados(), 120);
    abreLigacaoConversao(janela, destino, janela.baseDados(), commandTimeoutDestino);
}

void executaConversor(Janela& janela, QString& destino, int eliminar, const std::function<void(Seccao&)>& seccao)
{
    // Must precede the Seccao, which copies the key, and the callbacks that compare the caller's
    // variable.
    destino = destino.trimmed().toUpper();
    Ligacao origem;
    Ligacao destinoLig;
    abreLigacoesConversao(janela, origem, destinoLig);
    janela.ocupado(true);
    janela.progressoValor(0);
    {
        // Rows are committed a batch at a time, and what was written before an
        // error is committed as the error leaves.
        Lote lote(destinoLig);
        // The section holds a pointer to `lote`, so both live in this inner block, which ends
        // while the connections still exist.
        Seccao s{janela, origem, destinoLig, destino, eliminar, &lote};
        seccao(s);
        // Reached only when the section succeeds; on an error the departure from the block ends
        // the batch.
        lote.termina();
    }
    janela.ocupado(false);
}

} // namespace conv
