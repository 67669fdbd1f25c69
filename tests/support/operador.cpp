/*
 * Replaces the window with plain fields: what the logic writes is kept for the test to inspect,
 * and what it asks is answered from what the test loaded beforehand. Message boxes try `responde`
 * and then `respostas`, while text prompts use `textos` alone. `cede` hands control to the test in
 * mid-run, and `fecha` sets the flags through which an interrupted run affects the next
 * `relatorioLimpa`.
 */
#include "operador.h"
#include "frame/catalogo.h"
#include "frame/main.h"
#include "frame/seletores.h"
#include <QTest>

namespace conv::teste {

void Operador::usaCatalogo()
{
    catalogo.clear();
    for (const LinhaCatalogo& l : catalogoConversao())
        catalogo << Linha{l.texto, l.destino, false};
}

// Marks every row with this exact destination; when none has it, nothing changes and no failure is
// raised. The rows must be loaded first, as by `usaCatalogo`.
void Operador::marcaCatalogo(const QString& destino, bool marcada)
{
    for (Linha& l : catalogo) {
        if (l.destino == destino)
            l.marcada = marcada;
    }
}

QString Operador::relatorioTexto() const
{
    QString t;
    for (const QString& l : relatorio)
        t += l + QStringLiteral("\r\n");
    return t;
}

void Operador::cede()
{
    ++cedencias;
    if (aoCeder)
        aoCeder();
}

void Operador::fecha()
{
    // While `interromper` is still set, closing again asks nothing and so uses up no answer.
    if (!interromper && PerguntaInterromper(*this)) {
        interromper = true;
        relatorioInterrompido = true;
    }
}

void Operador::relatorioLimpa()
{
    // The flag serves one clearing only: three old lines become four with the new run's line on
    // top, and the next clearing empties them all.
    if (relatorioInterrompido) {
        relatorioInterrompido = false;
        relatorioLinha(linhaNovaExecucao(QDateTime::currentDateTime()));
        return;
    }
    relatorio.clear();
}

Janela::Resposta Operador::mensagem(const QString& texto, Icone icone, Botoes botoes, const QString& titulo)
{
    // Recorded before any answer is sought, so `responde` receives this entry and an unexpected
    // question still appears in the list.
    caixas << Caixa{texto, icone, botoes, titulo};
    // A box with only Ok takes nothing from the queue, so tests queue answers for real choices
    // alone.
    if (botoes == Botoes::Ok)
        return Resposta::Ok;
    if (responde) {
        if (const std::optional<Resposta> r = responde(caixas.last()))
            return *r;
    }
    // qFail records the failure but does not leave the function, hence the explicit refusal.
    if (respostas.empty()) {
        QTest::qFail(qPrintable(QStringLiteral("pergunta inesperada: ") + texto), __FILE__, __LINE__);
        return botoes == Botoes::OkCancelar ? Resposta::Cancelar : Resposta::Nao;
    }
    const Resposta r = respostas.front();
    respostas.pop_front();
    return r;
}

std::optional<QString> Operador::pedeTexto(const QString& prompt, const QString& titulo, const QString& proposta)
{
    perguntas << Pergunta{prompt, titulo, proposta};
    if (textos.empty()) {
        QTest::qFail(qPrintable(QStringLiteral("pergunta inesperada: ") + prompt), __FILE__, __LINE__);
        return std::nullopt;
    }
    // A queued nullopt is a deliberate cancel: the caller gets the same value as with an empty
    // queue, but the test does not fail.
    std::optional<QString> r = textos.front();
    textos.pop_front();
    return r;
}

namespace {

// A cell of a list held as rows of cells; a row too short grows to it.
void defineCelula(QList<QStringList>& linhas, int linha, int coluna, const QString& texto)
{
    // Rows are never created here, only cells: writing column 4 of a two-cell row extends it to
    // five cells.
    if (linha < 0 || linha >= linhas.size())
        return;
    QStringList& celulas = linhas[linha];
    while (celulas.size() <= coluna)
        celulas << QString();
    celulas[coluna] = texto;
}

} // namespace

// ---- Movement types ("Passo 4") and product recoding ("Passo 5") ---------

namespace {

// The codes of a selector's list, in order: what stands before each entry's
// first colon.
QStringList codigosSeletor(Janela::Seletor seletor)
{
    QStringList codigos;
    const QStringList entradas = listaSeletor(seletor).split(u';');
    // The piece after the last ";" is not an entry: "A:x;B:y;" splits into three pieces and yields
    // A and B.
    for (qsizetype j = 0; j + 1 < entradas.size(); ++j)
        codigos << entradas.at(j).section(u':', 0, 0);
    return codigos;
}

} // namespace

void Operador::tiposMovDefineCelula(int linha, int coluna, const QString& texto)
{
    defineCelula(tiposMov, linha, coluna, texto);
}

QString Operador::seletorChave(Seletor seletor) const
{
    const auto i = chaves.find(seletor);
    return i != chaves.end() ? i->second : codigosSeletor(seletor).value(0);
}

void Operador::seletorDefineChave(Seletor seletor, const QString& chave)
{
    // As the selector does: the first code equal without regard to case, or
    // the first entry.
    const QStringList codigos = codigosSeletor(seletor);
    QString escolhido = codigos.value(0);
    for (const QString& c : codigos) {
        if (c.compare(chave, Qt::CaseInsensitive) == 0) {
            // The list's own spelling is kept, so "ft" selects and stores "FT" if that is the
            // entry.
            escolhido = c;
            break;
        }
    }
    chaves[seletor] = escolhido;
}

int Operador::linhaTipo(const QString& codigo) const
{
    // The match is case-sensitive, unlike the selectors', and the first of duplicate codes wins.
    for (int i = 0; i < tiposMov.size(); ++i)
        if (tiposMov.at(i).value(0) == codigo)
            return i;
    return -1;
}

// ---- Step 6 and the two seniority pages -----------------------------------

void Operador::atribDefineCelula(Painel p, int linha, int coluna, const QString& texto)
{
    defineCelula(painel(p).linhas, linha, coluna, texto);
}

} // namespace conv::teste
