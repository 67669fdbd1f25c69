#pragma once
#include "janela.h"
#include "ligacao.h"
#include "quantia.h"
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <functional>

// The shared routines of the conversion: connections and statements, codes,
// numbers and amounts, report and status output.
namespace conv {

// ---- Connections and statements ----------------------------------------

// (Re)opens `lig` on `baseDados` of `servidor`. A blank server gives false at
// once, without a message, and leaves `lig` as it was. An empty `tipoLogin`
// becomes "SQL" in the caller's variable. Unless `silencioso`, a failure shows
// "Falnha na Ligação à Base de Dados (" + servidor + ")" with the error number
// (when the engine gave one), the description and the hint on the next lines.
bool AbreLigacao(Janela& janela, Ligacao& lig, const QString& servidor, const QString& baseDados,
                 const QString& login, const QString& password, QString& tipoLogin,
                 int commandTimeout, int connectionTimeout, bool silencioso);
// The same with the login kind "SQL" that every operation uses.
bool AbreLigacao(Janela& janela, Ligacao& lig, const QString& servidor, const QString& baseDados,
                 const QString& login, const QString& password, int commandTimeout,
                 int connectionTimeout, bool silencioso);

// Opens `lig` on `baseDados` of the window's server with its login, for a
// step that cannot go on without it: a failure rises, as a connection that
// did not open, to the step's error trap, which shows it in the layout of
// AbreLigacao's box (one box, not that box and then the error of a statement
// on a closed connection).
void AbreLigacaoDaJanela(Janela& janela, Ligacao& lig, const QString& baseDados, int commandTimeout,
                         int connectionTimeout);

// Runs a statement without result; false (and nothing shown) when the
// database refuses it (a key already there, say). A failure of the connection
// itself (falhaDaLigacao: the database held by another program beyond the
// wait, say), or one that ended the open transaction, rises.
bool ExecutaSQL(Ligacao& lig, const QString& sql, const QVariantList& valores = {});

// The value of `campo` in the first row of `sql`, as stored (a Null stays Null);
// when there is no row, 0 if `numerico`, otherwise the empty text. Errors rise.
QVariant DevolveValorSQL(Ligacao& lig, const QString& sql, const QString& campo, bool numerico,
                         const QVariantList& valores = {});

// `campo` of the first row of `tabela` whose `campoChave` equals `valorChave`;
// with a blank `campoChave`, the first row whose `campo` is set. A missing row
// or a Null gives 0 if `numerico`, otherwise the empty text. Errors rise.
QVariant DevolveCampo(Ligacao& lig, const QString& tabela, const QString& campo,
                      const QVariant& valorChave, const QString& campoChave, bool numerico);

// Rows of `tabela` that satisfy `condicao` (appended unchanged after the table
// name, so it begins with a blank: " where X=?", its values bound). Never
// raises: a table that cannot be read counts 0. Legacy DBF files are counted by
// the staging reader.
qint64 ContaRegistos(Ligacao& lig, const QString& tabela, const QString& condicao = {},
                     const QVariantList& valores = {});

// Copies row `numRegisto` of `tabela` into `tabelaDestino` (blank: the same
// table), every column but the identity and `campoExcluido`, and returns the
// copy's NumRegisto; 0 when the source row does not exist. Errors rise.
qint64 DuplicaRegisto(Ligacao& lig, const QString& tabela, qint64 numRegisto,
                      const QString& campoExcluido, const QString& tabelaDestino);

// `conteudo` unless it is Null; otherwise `omissao` when given, else 0 or "".
QVariant SeNulo(const QVariant& conteudo, bool numerico, const QVariant& omissao = QVariant());

// The current moment, as a value to bind into a date-time column of `lig`.
QVariant MomentoAtual(const Ligacao& lig);

// ---- Texts, codes and numbers -------------------------------------------

// `texto` trimmed and filled with `caracter` (empty: "0") up to `largura`, on
// the left unless `aEsquerda` is false. A text as long as the width or longer
// comes back trimmed and whole.
QString PreencheTexto(const QString& texto, int largura, const QString& caracter = QStringLiteral("0"),
                      bool aEsquerda = true);

// Every `caracter` of `texto` replaced by `novo`; a blank text gives "".
QString SubstituiCaracter(const QString& texto, const QString& caracter, const QString& novo);

// The apostrophe of a legacy code or description turned into an acute accent.
inline QString SemApostrofo(const QString& texto)
{
    return SubstituiCaracter(texto, QStringLiteral("'"), QStringLiteral("\u00B4"));
}

// Rounds to `casas` decimals: the nearest value, an exact half away from zero;
// at 0 decimals an exact half goes up towards plus infinity. Only rule 1 exists.
Quantia Arredonda(Quantia quantia, int casas, int modo = 1);

// Total of three cascading percentage discounts on `quantia`, which is first
// rounded to `casas` decimals in the caller's variable.
Quantia CalculaDescontos(Quantia& quantia, Quantia desconto1, Quantia desconto2, Quantia desconto3,
                         int casas);

// Splits a free text into its postal code (every digit, a dash after the
// fourth, at most 10 characters) and its locality (everything else). Returns
// the code, or the locality when `devolveLocalidade`; with `insere` and a code,
// records the pair in TabPostal, ignoring a refusal (the code already there).
QString TrataCodigoPostal(Ligacao* lig, const QString& texto, bool devolveCodigo, bool devolveLocalidade,
                          bool insere);

// Numeric value of a text: read from its start, blanks ignored, "." as the
// decimal point, up to the first character that cannot continue a number; a
// text that does not begin with a number is 0.
double ValorNumerico(const QString& texto);

// ---- Cash movements ------------------------------------------------------

// A payment-method code that no MovCaixa row of the same type, number and year
// uses: `pagaComo` first, then the fixed list of candidates; "K", untested, when
// all are taken. `pagaComo` receives each candidate tried.
QString PagaComoLivre(Ligacao& lig, const QString& tipo, const QString& numero, const QString& ano,
                      QString& pagaComo);

// ---- GUID ----------------------------------------------------------------

// A new identifier: 38 characters, upper-case hexadecimal in braces.
QString GeraGUID();

// ---- Error trap ----------------------------------------------------------

// Runs a command with the error trap of a step: an error ends it, the default
// pointer comes back, the status line says the run stopped on an error, and
// the error is shown as textoErro() lays it out (number and description, with
// the critical icon unless another is given).
void ComTratamentoErros(Janela& janela, const std::function<void()>& comando,
                        Janela::Icone icone = Janela::Icone::Critico);
// The same trap for a command that tells what it does on its page's own
// label (Janela::estadoPagina): that label, not the status line, says that
// the run stopped on an error (MostraParagemPorErroNaPagina).
void ComTratamentoErrosNaPagina(Janela& janela, Janela::Pagina pagina, const std::function<void()>& comando,
                                Janela::Icone icone = Janela::Icone::Critico);

// ---- Closing while a command runs ----------------------------------------

// Asks the operator who closes the window during a run whether to interrupt
// it; true when the answer is "Sim".
bool PerguntaInterromper(Janela& janela);

// ---- Report and status ---------------------------------------------------

// Puts `linha` at the top of the inconsistency report.
void EscreveRelatorio(Janela& janela, const QString& linha);
// Shows `linha` as the only status, on the status line's second line.
void MostraStatus(Janela& janela, const QString& linha);
// The status line of a run an error ended: "Parou com um erro em: " and what
// the status said it was doing, or "Parou com um erro." when it said nothing
// or still says `statusInicial`, what it said when the run began. The window
// is told that the run stops at an error.
void MostraParagemPorErro(Janela& janela, const QString& statusInicial);
// The same on the label of `pagina`, for a command that tells what it does
// there: `estadoInicial` is what the label said when the run began.
void MostraParagemPorErroNaPagina(Janela& janela, Janela::Pagina pagina, const QString& estadoInicial);
// The line that says a run stopped on an error, from the text that showed
// what it was doing ("Parou com um erro em: " and its first line, without the
// dots of a thing still going on; "Parou com um erro." when it showed
// nothing); empty when `estado` already says so.
QString paragemPorErro(const QString& estado);
// One report line per table and field into which text had characters the
// database's code page lacks, replaced by stand-ins.
void RelataSubstituicoes(Janela& janela, const RecolhaSubstituicoes& recolha);

} // namespace conv
