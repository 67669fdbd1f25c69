#include "main.h"
#include "erros.h"
#include <QDateTime>
#include <QSet>
#include <QSqlField>
#include <QSqlRecord>
#include <QRandomGenerator>
#include <QUuid>
#include <cmath>
#include <limits>

namespace conv {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

QVariant omissao(bool numerico)
{
    return numerico ? QVariant(0) : QVariant(QString());
}

} // namespace

// ---- Connections and statements ----------------------------------------

bool AbreLigacao(Janela& janela, Ligacao& lig, const QString& servidor, const QString& baseDados,
                 const QString& login, const QString& password, QString& tipoLogin,
                 int commandTimeout, int connectionTimeout, bool silencioso)
{
    if (servidor.trimmed().isEmpty())
        return false;
    lig.fecha();
    if (tipoLogin.trimmed().isEmpty())
        tipoLogin = QStringLiteral("SQL");
    try {
        const QString tipo = tipoLogin.toUpper();
        if (tipo == QStringLiteral("WIN"))
            throw ErroBD(ErroBD::kSemNumero, QStringLiteral("A autenticação do Windows não existe neste sistema: "
                                                            "indique um login e uma password do servidor."));
        if (tipo != QStringLiteral("SQL"))
            throw ErroBD(ErroBD::kSemNumero, QStringLiteral("Tipo de login desconhecido: \"%1\".").arg(tipoLogin));
        lig.abre(servidor, baseDados, login, password, commandTimeout, connectionTimeout);
        lig.cedeA(janela);
        return true;
    } catch (const ErroBD& e) {
        if (!silencioso)
            janela.mensagem(textoErro(e.aoAbrir(servidor, baseDados)), Janela::Icone::Critico);
        return false;
    }
}

void AbreLigacaoDaJanela(Janela& janela, Ligacao& lig, const QString& baseDados, int commandTimeout,
                         int connectionTimeout)
{
    lig.abre(janela.servidor(), baseDados, janela.login(), janela.password(), commandTimeout, connectionTimeout);
    lig.cedeA(janela);
}

bool AbreLigacao(Janela& janela, Ligacao& lig, const QString& servidor, const QString& baseDados,
                 const QString& login, const QString& password, int commandTimeout,
                 int connectionTimeout, bool silencioso)
{
    QString tipo = QStringLiteral("SQL");
    return AbreLigacao(janela, lig, servidor, baseDados, login, password, tipo, commandTimeout,
                       connectionTimeout, silencioso);
}

bool ExecutaSQL(Ligacao& lig, const QString& sql, const QVariantList& valores)
{
    try {
        lig.executa(sql, valores);
        return true;
    } catch (const ErroBD& e) {
        // An error that took the open transaction with it is no statement
        // refused alone: what was written before it is gone, and the caller
        // must not go on as if only this statement failed. Nor is one that the
        // next statement would meet too (the database held by another program
        // beyond the wait, a connection lost).
        if (lig.transaccaoPerdida() || falhaDaLigacao(e))
            throw;
        return false;
    }
}

QVariant DevolveValorSQL(Ligacao& lig, const QString& sql, const QString& campo, bool numerico,
                         const QVariantList& valores)
{
    Consulta& c = lig.prepara(sql);
    c.executa(valores);
    QVariant v = c.proxima() ? c.valor(campo) : omissao(numerico);
    c.termina();
    return v;
}

QVariant DevolveCampo(Ligacao& lig, const QString& tabela, const QString& campo,
                      const QVariant& valorChave, const QString& campoChave, bool numerico)
{
    const Dialecto& d = lig.dialecto();
    QVariant v;
    if (!campoChave.trimmed().isEmpty()) {
        v = lig.valor(d.primeiros(1, QStringLiteral("%1 FROM %2 WHERE %3=?")
                                         .arg(d.cita(campo), d.cita(tabela), d.cita(campoChave.trimmed()))),
                      {valorChave});
    } else {
        v = lig.valor(d.primeiros(1, QStringLiteral("%1 FROM %2 WHERE %1 IS NOT NULL")
                                         .arg(d.cita(campo), d.cita(tabela))));
    }
    if (!v.isValid() || v.isNull())
        return omissao(numerico);
    return v;
}

qint64 ContaRegistos(Ligacao& lig, const QString& tabela, const QString& condicao, const QVariantList& valores)
{
    try {
        const QVariant v = lig.valor(QStringLiteral("SELECT COUNT(*) AS MContagem FROM ")
                                         + lig.dialecto().cita(tabela) + condicao,
                                     valores);
        return v.toLongLong();
    } catch (const ErroBD&) {
        return 0;
    }
}

namespace {

// The columns of `tabela` on `lig`, as a probe of no row describes them. The
// probe is kept on the connection and, once executed, keeps its description:
// a table copied row after row is described once.
QSqlRecord colunasDe(Ligacao& lig, const QString& tabela)
{
    Consulta& c = lig.prepara(QStringLiteral("SELECT * FROM %1 WHERE 1=0").arg(lig.dialecto().cita(tabela)));
    QSqlRecord r = c.registo();
    if (r.isEmpty()) {
        c.executa();
        r = c.registo();
        c.termina();
    }
    return r;
}

QString copiaDeRegisto(Ligacao& lig, const QString& tabela, const QString& destino, const QString& campoExcluido);

} // namespace

qint64 DuplicaRegisto(Ligacao& lig, const QString& tabela, qint64 numRegisto, const QString& campoExcluido,
                      const QString& tabelaDestino)
{
    const QString destino = tabelaDestino.trimmed().isEmpty() ? tabela : tabelaDestino.trimmed();

    // The destination's columns that the source has too, by name; a column
    // the source lacks keeps the destination's default. The row itself goes
    // from table to table in one statement, without coming to the program: a
    // row of a hundred columns is copied for every delivery-note line, so the
    // statement is made once a connection.
    QString& sql = lig.derivados()[QStringLiteral("DuplicaRegisto\x1f%1\x1f%2\x1f%3").arg(tabela, destino, campoExcluido)];
    if (sql.isEmpty())
        sql = copiaDeRegisto(lig, tabela, destino, campoExcluido);
    Consulta& copia = lig.prepara(sql);
    copia.executa({numRegisto});
    const qint64 novo = copia.proxima() ? copia.valor(0).toLongLong() : 0;
    copia.termina();
    return novo;
}

namespace {

QString copiaDeRegisto(Ligacao& lig, const QString& tabela, const QString& destino, const QString& campoExcluido)
{
    const QSqlRecord origem = colunasDe(lig, tabela);
    const QSqlRecord colunasDestino = colunasDe(lig, destino);
    QSet<QString> daOrigem;
    daOrigem.reserve(origem.count());
    for (int j = 0; j < origem.count(); ++j)
        daOrigem.insert(origem.fieldName(j).toUpper());
    QStringList colunas;
    for (int i = 0; i < colunasDestino.count(); ++i) {
        const QString nome = colunasDestino.fieldName(i);
        if (nome.compare(QStringLiteral("NUMREGISTO"), Qt::CaseInsensitive) == 0
            || (!campoExcluido.isEmpty() && nome.compare(campoExcluido, Qt::CaseInsensitive) == 0))
            continue;
        if (daOrigem.contains(nome.toUpper()))
            colunas << nome;
    }
    return lig.dialecto().copiaDevolvendo(destino, tabela, colunas, QStringLiteral("NumRegisto"),
                                          QStringLiteral("NumRegisto"));
}

} // namespace

QVariant SeNulo(const QVariant& conteudo, bool numerico, const QVariant& omissaoDada)
{
    if (conteudo.isValid() && !conteudo.isNull())
        return conteudo;
    if (omissaoDada.isValid())
        return omissaoDada;
    return omissao(numerico);
}

QVariant MomentoAtual(const Ligacao& lig)
{
    if (!lig.sqlite())
        return QDateTime::currentDateTime();
    // SQLite keeps date-times as text in the form its own date functions write.
    // Rows come by the thousand each second: the text is made once a second,
    // and the local time (which reads the time zone anew) is asked only then.
    thread_local qint64 segundo = -1;
    thread_local QString texto;
    const qint64 s = QDateTime::currentSecsSinceEpoch();
    if (s != segundo) {
        segundo = s;
        texto = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    }
    return texto;
}

// ---- Texts, codes and numbers -------------------------------------------

QString PreencheTexto(const QString& texto, int largura, const QString& caracter, bool aEsquerda)
{
    const QChar c = caracter.isEmpty() ? QChar(u'0') : caracter.at(0);
    const QString t = texto.trimmed();
    if (t.size() >= largura)
        return t;
    const QString enchimento(largura - t.size(), c);
    return aEsquerda ? enchimento + t : t + enchimento;
}

QString SubstituiCaracter(const QString& texto, const QString& caracter, const QString& novo)
{
    if (texto.trimmed().isEmpty())
        return QString();
    if (caracter.size() != 1)
        return texto;
    QString r;
    r.reserve(texto.size());
    for (QChar ch : texto) {
        if (ch == caracter.at(0))
            r += novo;
        else
            r += ch;
    }
    return r;
}

Quantia Arredonda(Quantia quantia, int casas, int modo)
{
    Q_UNUSED(modo);
    if (casas >= 4)
        return quantia;
    if (casas < 0)
        casas = 0;
    const qint64 u = quantia.unidades();
    // Fractional part F = q - floor(q), in ten-thousandths, 0 <= F < 10000.
    qint64 f = u % 10000;
    if (f < 0)
        f += 10000;
    if (f == 0)
        return quantia;
    int digitos = 4;
    qint64 d = f;
    while (d % 10 == 0) {
        d /= 10;
        --digitos;
    }
    if (digitos <= casas)
        return quantia;
    Quantia q = quantia;
    if (casas >= 1) {
        if (d % 10 == 5)
            q = Quantia::deUnidades(u >= 0 ? u + 1 : u - 1);
    } else if (f == 5000) {
        q = Quantia::deUnidades(u + 100);
    }
    return q.arredondaPar(casas);
}

namespace {

// A percentage of an amount, computed in double precision; 0 when it leaves
// the amount's range.
Quantia parteDesconto(Quantia desconto, Quantia base)
{
    const double v = desconto.paraDouble() / 100.0 * base.paraDouble();
    if (!std::isfinite(v) || std::fabs(v) >= double(std::numeric_limits<qint64>::max()) / 10000.0)
        return Quantia();
    return Quantia::deDouble(v);
}

} // namespace

Quantia CalculaDescontos(Quantia& quantia, Quantia desconto1, Quantia desconto2, Quantia desconto3, int casas)
{
    quantia = Arredonda(quantia, casas, 1);
    const Quantia d1 = parteDesconto(desconto1, quantia);
    const Quantia d2 = parteDesconto(desconto2, quantia - d1);
    const Quantia d3 = parteDesconto(desconto3, quantia - (d1 + d2));
    return Arredonda(d1 + d2 + d3, casas, 1);
}

QString TrataCodigoPostal(Ligacao* lig, const QString& texto, bool devolveCodigo, bool devolveLocalidade,
                          bool insere)
{
    QString codigo;
    QString localidade;
    for (QChar ch : texto.trimmed()) {
        if (ch >= u'0' && ch <= u'9') {
            if (codigo.size() == 4)
                codigo += u'-';
            codigo += ch;
        } else if (ch != u'-') {
            localidade += ch;
        }
    }
    codigo = codigo.trimmed().left(10);
    localidade = localidade.trimmed();

    QString resultado;
    if (devolveCodigo)
        resultado = codigo;
    if (devolveLocalidade)
        resultado = localidade;

    if (insere && !codigo.isEmpty() && lig) {
        // A code already recorded is refused by the table's key and ignored.
        ExecutaSQL(*lig,
                   QStringLiteral("INSERT INTO TabPostal (Codigo,Descricao,Rua,Utilizador,DataSys) VALUES (?,?,'','00',%1)")
                       .arg(lig->dialecto().agora()),
                   {codigo, localidade});
    }
    return resultado;
}

double ValorNumerico(const QString& texto)
{
    // Blanks count nowhere, as if the text had none.
    QString t;
    t.reserve(texto.size());
    for (QChar ch : texto) {
        if (ch != u' ' && ch != u'\t' && ch != u'\n' && ch != u'\r')
            t += ch;
    }
    int i = 0;
    bool negativo = false;
    if (i < t.size() && (t.at(i) == u'-' || t.at(i) == u'+')) {
        negativo = t.at(i) == u'-';
        ++i;
    }
    QString numero;
    bool ponto = false;
    for (; i < t.size(); ++i) {
        const QChar ch = t.at(i);
        if (ch >= u'0' && ch <= u'9') {
            numero += ch;
        } else if (ch == u'.' && !ponto) {
            ponto = true;
            numero += ch;
        } else {
            break;
        }
    }
    bool ok = false;
    const double v = numero.toDouble(&ok);
    if (!ok)
        return 0.0;
    return negativo ? -v : v;
}

// ---- Cash movements ------------------------------------------------------

QString PagaComoLivre(Ligacao& lig, const QString& tipo, const QString& numero, const QString& ano,
                      QString& pagaComo)
{
    static const QStringList candidatos = [] {
        QStringList l;
        const QString simbolos = QStringLiteral(
            "123456789+-\\/|#&()=?@\u00A3\u00A7\u00AB\u00BB<>_[]{}*\u00AA\u00BA.:;,ACDEFGHIJLMNOPQRSTUVXZWY");
        for (QChar c : simbolos)
            l << QString(c);
        return l;
    }();
    Consulta& sonda = lig.prepara(
        QStringLiteral("SELECT NumRegisto FROM MovCaixa%1 WHERE Tipo=? AND Numero=? AND Ano=? AND PagaComo=?")
            .arg(lig.dialecto().semBloqueio()));
    auto livre = [&](const QString& codigo) {
        sonda.executa({tipo, numero, ano, codigo});
        const bool ocupado = sonda.proxima();
        sonda.termina();
        return !ocupado;
    };
    if (livre(pagaComo))
        return pagaComo;
    for (const QString& c : candidatos) {
        pagaComo = c;
        if (livre(pagaComo))
            return pagaComo;
    }
    pagaComo = QStringLiteral("K");
    return pagaComo;
}

// ---- GUID ----------------------------------------------------------------

QString GeraGUID()
{
    // A random (version 4) identifier. The generator is seeded once from the
    // system's entropy: asking the system for every row of a large table would
    // cost more than writing the row.
    quint32 b[4];
    QRandomGenerator::global()->fillRange(b);
    QUuid u(b[0], quint16(b[1] >> 16), quint16(b[1]), uchar(b[2] >> 24), uchar(b[2] >> 16), uchar(b[2] >> 8),
            uchar(b[2]), uchar(b[3] >> 24), uchar(b[3] >> 16), uchar(b[3] >> 8), uchar(b[3]));
    u.data3 = quint16((u.data3 & 0x0FFF) | 0x4000);
    u.data4[0] = uchar((u.data4[0] & 0x3F) | 0x80);
    // "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" written straight into one
    // text: a row of the larger tables takes one, and formatting then
    // changing case would make two more texts for each.
    static const char16_t kHex[] = u"0123456789ABCDEF";
    QString t(38, Qt::Uninitialized);
    char16_t* p = reinterpret_cast<char16_t*>(t.data());
    auto poe = [&p](quint64 v, int digitos) {
        for (int k = digitos - 1; k >= 0; --k)
            *p++ = kHex[(v >> (4 * k)) & 0xF];
    };
    *p++ = u'{';
    poe(u.data1, 8);
    *p++ = u'-';
    poe(u.data2, 4);
    *p++ = u'-';
    poe(u.data3, 4);
    *p++ = u'-';
    poe((quint64(u.data4[0]) << 8) | u.data4[1], 4);
    *p++ = u'-';
    quint64 resto = 0;
    for (int k = 2; k < 8; ++k)
        resto = (resto << 8) | u.data4[k];
    poe(resto, 12);
    *p++ = u'}';
    return t;
}

// ---- Error trap ----------------------------------------------------------

namespace {

// Runs `comando`; an error ends it: the default pointer back, `paragem`
// says where the run stopped, and the error's box.
void comTratamento(Janela& janela, const std::function<void()>& comando, const std::function<void()>& paragem,
                   Janela::Icone icone)
{
    try {
        comando();
    } catch (const ErroBD& e) {
        janela.ocupado(false);
        paragem();
        janela.mensagem(textoErro(e), icone);
    } catch (const std::exception& e) {
        // A failure outside the databases has no number to show.
        janela.ocupado(false);
        paragem();
        janela.mensagem(QString::fromLocal8Bit(e.what()), icone);
    }
}

} // namespace

void ComTratamentoErros(Janela& janela, const std::function<void()>& comando, Janela::Icone icone)
{
    const QString statusInicial = janela.statusTexto();
    comTratamento(janela, comando, [&] { MostraParagemPorErro(janela, statusInicial); }, icone);
}

void ComTratamentoErrosNaPagina(Janela& janela, Janela::Pagina pagina, const std::function<void()>& comando,
                                Janela::Icone icone)
{
    const QString estadoInicial = janela.estadoPaginaTexto(pagina);
    comTratamento(janela, comando, [&] { MostraParagemPorErroNaPagina(janela, pagina, estadoInicial); }, icone);
}

// ---- Closing while a command runs ----------------------------------------

bool PerguntaInterromper(Janela& janela)
{
    return janela.mensagem(QStringLiteral("A conversão está a decorrer. Interromper?"), Janela::Icone::Pergunta,
                           Janela::Botoes::SimNao)
           == Janela::Resposta::Sim;
}

// ---- Report and status ---------------------------------------------------

void EscreveRelatorio(Janela& janela, const QString& linha)
{
    janela.relatorioLinha(linha);
    janela.cede();
}

void MostraStatus(Janela& janela, const QString& linha)
{
    janela.status(kCrLf + linha);
    janela.cede();
}

QString paragemPorErro(const QString& estado)
{
    static const QString kParou = QStringLiteral("Parou com um erro");
    QString feito;
    for (const QString& l : estado.split(u'\n')) {
        feito = l.trimmed();
        if (!feito.isEmpty())
            break;
    }
    while (feito.endsWith(u'.') || feito.endsWith(u' '))
        feito.chop(1);
    if (feito.startsWith(kParou))
        return {};
    return feito.isEmpty() ? kParou + u'.' : kParou + QStringLiteral(" em: ") + feito;
}

void MostraParagemPorErro(Janela& janela, const QString& statusInicial)
{
    janela.paragemPorErro();
    // Nothing of what the run was doing when the status is still what an
    // earlier command left.
    const QString status = janela.statusTexto();
    const QString linha = paragemPorErro(status == statusInicial ? QString() : status);
    if (!linha.isEmpty())
        janela.status(kCrLf + linha);
}

void MostraParagemPorErroNaPagina(Janela& janela, Janela::Pagina pagina, const QString& estadoInicial)
{
    janela.paragemPorErro();
    const QString estado = janela.estadoPaginaTexto(pagina);
    const QString linha = paragemPorErro(estado == estadoInicial ? QString() : estado);
    if (!linha.isEmpty())
        janela.estadoPagina(pagina, linha);
}

void RelataSubstituicoes(Janela& janela, const RecolhaSubstituicoes& recolha)
{
    for (const ContagemCampo& c : recolha.substituicoes())
        EscreveRelatorio(janela, QStringLiteral("Caracteres que a página de código %1 não tem, substituídos -> %2.%3: %4")
                                     .arg(recolha.paginaCodigo())
                                     .arg(c.tabela, c.campo)
                                     .arg(c.quantas));
}

} // namespace conv
