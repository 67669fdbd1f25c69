#include "diario.h"
#include "catalogo.h"
#include "erros.h"
#include <QCryptographicHash>
#include <QDataStream>
#include <QSqlRecord>
#include <QDate>
#include <QDateTime>
#include <QIODevice>
#include <QUuid>
#include <exception>

namespace conv {

namespace {

enum Tipo : quint8 { Nulo, Texto, Inteiro, Duplo, Montante, Data, DataHora, Bytes };

const QString kDiario = QStringLiteral("ConversaoDiario");
const QString kEstado = QStringLiteral("ConversaoEstado");
const QString kOrigens = QStringLiteral("ConversaoOrigem");
const QString kPendentes = QStringLiteral("ConversaoPendente");
// ConversaoPendente.Eliminada: a row's PlanoPressao::Estado.
const QString kTerminadas = QStringLiteral("ConversaoTerminada");
constexpr quint32 kVersao = 1;

void escreveValor(QDataStream& s, const QVariant& v)
{
    if (!v.isValid() || v.isNull()) {
        s << quint8(Nulo);
        return;
    }
    if (v.metaType() == QMetaType::fromType<Quantia>()) {
        s << quint8(Montante) << qint64(static_cast<const Quantia*>(v.constData())->unidades());
        return;
    }
    switch (v.typeId()) {
    case QMetaType::QString:
        s << quint8(Texto) << v.toString();
        break;
    case QMetaType::Double:
    case QMetaType::Float:
        s << quint8(Duplo) << v.toDouble();
        break;
    case QMetaType::QDate:
        s << quint8(Data) << v.toDate();
        break;
    case QMetaType::QDateTime:
        s << quint8(DataHora) << v.toDateTime();
        break;
    case QMetaType::QByteArray:
        s << quint8(Bytes) << v.toByteArray();
        break;
    default:
        // Integers and flags, as the statement layer binds them.
        s << quint8(Inteiro) << qint64(v.toLongLong());
        break;
    }
}

QVariant leValor(QDataStream& s)
{
    quint8 tipo = Nulo;
    s >> tipo;
    switch (tipo) {
    case Nulo:
        return QVariant();
    case Texto: {
        QString t;
        s >> t;
        return t.isNull() ? QVariant(QStringLiteral("")) : QVariant(t);
    }
    case Inteiro: {
        qint64 x = 0;
        s >> x;
        return QVariant(x);
    }
    case Duplo: {
        double x = 0;
        s >> x;
        return QVariant(x);
    }
    case Montante: {
        qint64 x = 0;
        s >> x;
        return Quantia::deUnidades(x).variant();
    }
    case Data: {
        QDate d;
        s >> d;
        return QVariant(d);
    }
    case DataHora: {
        QDateTime d;
        s >> d;
        return QVariant(d);
    }
    case Bytes: {
        QByteArray b;
        s >> b;
        return QVariant(b);
    }
    default:
        s.setStatus(QDataStream::ReadCorruptData);
        return QVariant();
    }
}

ErroBD danificado()
{
    return ErroBD(-1, QStringLiteral("O registo de conversão %1 está danificado.").arg(kDiario));
}

// The staging database's identity and the last target batch it holds; both
// tables are made on first use.
std::pair<QString, qint64> estado(Ligacao& destino, Ligacao& origem)
{
    if (!existeTabela(origem, kEstado))
        origem.executa(QStringLiteral("CREATE TABLE %1 (Identidade %2 NOT NULL, Lote %3 NOT NULL)")
                           .arg(kEstado, origem.dialecto().tipoTexto(40), origem.sqlite() ? QStringLiteral("INTEGER")
                                                                                          : QStringLiteral("bigint")));
    if (!existeTabela(destino, kDiario))
        destino.executa(QStringLiteral("CREATE TABLE %1 (Id %2 NOT NULL PRIMARY KEY, Origem %3 NOT NULL, Dados %4)")
                            .arg(kDiario, destino.sqlite() ? QStringLiteral("INTEGER") : QStringLiteral("bigint"),
                                 destino.dialecto().tipoTexto(40),
                                 destino.sqlite() ? QStringLiteral("BLOB") : QStringLiteral("varbinary(max)")));
    for (const QString& t : {kOrigens, kTerminadas}) {
        if (!existeTabela(destino, t))
            destino.executa(QStringLiteral("CREATE TABLE %1 (Linha %2 NOT NULL, Origem %2 NOT NULL)")
                                .arg(t, destino.dialecto().tipoTexto(40)));
    }
    QString identidade;
    qint64 lote = 0;
    {
        Consulta& c = origem.prepara(QStringLiteral("SELECT Identidade, Lote FROM %1").arg(kEstado));
        c.executa();
        if (c.proxima()) {
            identidade = c.valor(0).toString().trimmed();
            lote = c.valor(1).toLongLong();
        }
        c.termina();
    }
    if (identidade.isEmpty()) {
        // A staging database made anew (step 2 again) is another one: what
        // the target recorded for the one before it is not replayed on it.
        identidade = QUuid::createUuid().toString(QUuid::WithBraces).toUpper();
        origem.executa(QStringLiteral("DELETE FROM %1").arg(kEstado));
        origem.executa(QStringLiteral("INSERT INTO %1 (Identidade, Lote) VALUES (?, 0)").arg(kEstado), {identidade});
    }
    return {identidade, lote};
}

// Replays on the staging database the target's batches it does not hold yet,
// then forgets every batch the target recorded: all are held now, or belong
// to a staging database that is no more. Gives the last batch held.
qint64 acertaMarcas(Ligacao& destino, Ligacao& origem, const QString& identidade, qint64 confirmado)
{
    std::vector<std::pair<qint64, QByteArray>> pendentes;
    {
        Consulta& c = destino.prepara(
            QStringLiteral("SELECT Id, Dados FROM %1 WHERE Origem=? AND Id>? ORDER BY Id").arg(kDiario));
        c.executa({identidade, confirmado});
        while (c.proxima())
            pendentes.emplace_back(c.valor(0).toLongLong(), c.valor(1).toByteArray());
        c.termina();
    }
    for (const auto& [id, dados] : pendentes) {
        origem.iniciaTransacao();
        try {
            Diario::reproduz(origem, dados);
            origem.executa(QStringLiteral("UPDATE %1 SET Lote=?").arg(kEstado), {id});
            origem.confirma();
        } catch (...) {
            origem.desfaz();
            throw;
        }
        confirmado = id;
    }
    if (destino.valor(QStringLiteral("SELECT COUNT(*) FROM %1").arg(kDiario)).toLongLong() > 0)
        destino.executa(QStringLiteral("DELETE FROM %1").arg(kDiario));
    return confirmado;
}

} // namespace

// ---- Diario ----------------------------------------------------------------

void Diario::regista(const QString& sql, const QVariantList& valores)
{
    auto it = m_indices.constFind(sql);
    int i;
    if (it == m_indices.constEnd()) {
        i = int(m_textos.size());
        m_textos << sql;
        m_indices.insert(sql, i);
    } else {
        i = *it;
    }
    m_entradas.push_back({i, valores});
}

void Diario::ponto(const QString& nome)
{
    libertaPonto(nome);
    m_pontos.emplace_back(nome, m_entradas.size());
}

void Diario::voltaAoPonto(const QString& nome)
{
    for (auto p = m_pontos.rbegin(); p != m_pontos.rend(); ++p) {
        if (p->first == nome) {
            m_entradas.resize(std::min(m_entradas.size(), p->second));
            return;
        }
    }
}

void Diario::libertaPonto(const QString& nome)
{
    for (auto p = m_pontos.begin(); p != m_pontos.end(); ++p) {
        if (p->first == nome) {
            m_pontos.erase(p, m_pontos.end());
            return;
        }
    }
}

void Diario::limpa()
{
    m_textos.clear();
    m_indices.clear();
    m_entradas.clear();
    m_pontos.clear();
}

QByteArray Diario::serializa() const
{
    QByteArray dados;
    QDataStream s(&dados, QIODevice::WriteOnly);
    s.setVersion(QDataStream::Qt_6_0);
    s << kVersao << m_textos << quint64(m_entradas.size());
    for (const Entrada& e : m_entradas) {
        s << qint32(e.texto) << qint32(e.valores.size());
        for (const QVariant& v : e.valores)
            escreveValor(s, v);
    }
    return dados;
}

void Diario::reproduz(Ligacao& lig, const QByteArray& dados)
{
    QDataStream s(dados);
    s.setVersion(QDataStream::Qt_6_0);
    quint32 versao = 0;
    QStringList textos;
    quint64 n = 0;
    s >> versao >> textos >> n;
    if (s.status() != QDataStream::Ok || versao != kVersao)
        throw danificado();
    for (quint64 k = 0; k < n; ++k) {
        qint32 texto = -1;
        qint32 quantos = 0;
        s >> texto >> quantos;
        if (s.status() != QDataStream::Ok || texto < 0 || texto >= textos.size() || quantos < 0)
            throw danificado();
        QVariantList valores;
        valores.reserve(quantos);
        for (qint32 j = 0; j < quantos; ++j)
            valores << leValor(s);
        if (s.status() != QDataStream::Ok)
            throw danificado();
        lig.executa(textos.at(texto), valores);
    }
}

// ---- Rows that record who took them ------------------------------------------

void indexaDocumentos(Ligacao& origem)
{
    const Dialecto& d = origem.dialecto();
    for (const ChavesDocumento& c : chavesDosDocumentos()) {
        if (!existeTabela(origem, c.tabela))
            continue;
        QStringList colunas;
        for (const QString& coluna : c.colunas)
            colunas << d.cita(coluna);
        // A file without one of the keys has no index: the conditions that
        // read them fail alike, and are reported where they run.
        try {
            origem.executaDirecto(QStringLiteral("CREATE %1INDEX %2%3 ON %4 (%5)")
                                      .arg(d.sqlite() ? QString() : QStringLiteral("NONCLUSTERED "),
                                           d.sqlite() ? QStringLiteral("IF NOT EXISTS ") : QString(), d.cita(c.indice),
                                           d.cita(c.tabela), colunas.join(u',')));
        } catch (const ErroBD& e) {
            if (falhaDaLigacao(e))
                throw;
        }
    }
}

void preparaDonos(Ligacao& origem)
{
    const Dialecto& d = origem.dialecto();
    // An embedded copy made before step 2 indexed the document files gets
    // their indexes here (a server joins them without).
    if (d.sqlite())
        indexaDocumentos(origem);
    QSet<QString> vistas;
    for (const DocumentosDaLinha& linha : documentosDasLinhas()) {
        for (const RegistosTabela& r : linha.toma) {
            if (!tabelaPartilhada(r.tabela) || vistas.contains(r.tabela.toUpper()))
                continue;
            vistas.insert(r.tabela.toUpper());
            if (!existeTabela(origem, r.tabela))
                continue;
            bool tem = false;
            {
                Consulta c(origem, QStringLiteral("SELECT * FROM %1 WHERE 1=0").arg(d.cita(r.tabela)));
                c.executa();
                tem = c.registo().indexOf(colunaDono()) >= 0;
                c.termina();
            }
            if (tem)
                continue;
            QList<const DonoPresumido*> presumidos;
            for (const DonoPresumido& p : donosPresumidos()) {
                bool falta = p.registos.tabela.compare(r.tabela, Qt::CaseInsensitive) != 0;
                for (const QString& t : p.requer)
                    falta = falta || !existeTabela(origem, t);
                if (!falta)
                    presumidos << &p;
            }
            // The column and every presumption in one transaction: a column
            // without its presumptions (a process stopped between them) would
            // read as converted by nobody, and never be presumed again.
            origem.iniciaTransacao();
            try {
                origem.executa(d.adicionaColuna(r.tabela, colunaDono(), d.tipoTexto(30) + QStringLiteral(" NULL")));
                for (const DonoPresumido* p : presumidos) {
                    // A presumption that a company's files cannot support (a
                    // document file without a column it reads) presumes
                    // nothing: its statement is undone, and the next one goes on.
                    origem.pontoSalvaguarda(QStringLiteral("presuncao"));
                    try {
                        origem.executa(
                            QStringLiteral("UPDATE %1 SET %2=? WHERE CONVERTIDO='S' AND %2 IS NULL%3")
                                .arg(d.cita(r.tabela), colunaDono(),
                                     p->registos.condicao.isEmpty()
                                         ? QString()
                                         : QStringLiteral(" AND (%1)").arg(p->registos.condicao)),
                            {p->linha});
                        origem.libertaPonto(QStringLiteral("presuncao"));
                    } catch (const ErroBD& e) {
                        if (falhaDaLigacao(e) || origem.transaccaoPerdida())
                            throw;
                        origem.voltaAoPonto(QStringLiteral("presuncao"));
                        origem.libertaPonto(QStringLiteral("presuncao"));
                    }
                }
                origem.confirma();
            } catch (...) {
                origem.desfaz();
                throw;
            }
        }
    }
}

// ---- LoteConversao -----------------------------------------------------------

// Every document the row converts marks its staging rows, so the first batch
// that marked anything is where the target comes to hold something of this
// copy; the record goes with that batch, in the target's transaction.
void LoteConversao::registaOrigem()
{
    if (m_linha.isEmpty() || m_origemRegistada)
        return;
    const bool registada =
        m_destino.valor(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE Linha=? AND Origem=?").arg(kOrigens),
                        {m_linha, m_identidade})
            .toLongLong()
        > 0;
    if (!registada)
        m_destino.executa(QStringLiteral("INSERT INTO %1 (Linha, Origem) VALUES (?, ?)").arg(kOrigens),
                          {m_linha, m_identidade});
    m_origemRegistada = true;
}

namespace {

// The catalogue rows (keys, upper-case) the target records as converted from
// the staging copy `origem` holds now (`destaCopia`) or from another one. A
// staging database made anew has no identity yet: every copy the target
// recorded is another one, and none is this one.
QSet<QString> linhasPorCopia(Ligacao& destino, Ligacao& origem, bool destaCopia)
{
    if (!existeTabela(destino, kOrigens))
        return {};
    QString identidade;
    if (existeTabela(origem, kEstado))
        identidade = origem.valor(QStringLiteral("SELECT Identidade FROM %1").arg(kEstado)).toString().trimmed();
    if (destaCopia && identidade.isEmpty())
        return {};
    QSet<QString> linhas;
    Consulta& c = destino.prepara(QStringLiteral("SELECT DISTINCT Linha FROM %1 WHERE Origem%2?")
                                      .arg(kOrigens, destaCopia ? QStringLiteral("=") : QStringLiteral("<>")));
    c.executa({identidade});
    while (c.proxima())
        linhas.insert(c.valor(0).toString().trimmed().toUpper());
    c.termina();
    return linhas;
}

} // namespace

void LoteConversao::acertaPassagem(Ligacao& destino, Ligacao& origem)
{
    preparaDonos(origem);
    auto [identidade, confirmado] = estado(destino, origem);
    acertaMarcas(destino, origem, identidade, confirmado);
}

namespace {

// The identity of the staging copy `origem` holds; empty when nothing was
// converted from it yet.
QString identidadeDaCopia(Ligacao& origem)
{
    if (!existeTabela(origem, kEstado))
        return {};
    return origem.valor(QStringLiteral("SELECT Identidade FROM %1").arg(kEstado)).toString().trimmed();
}

} // namespace

// ---- PlanoPressao -------------------------------------------------------------

namespace {

// The plan's table, made on first use; a plan an earlier version stored has
// no column for the copy its rows joined on nor for the press that stored
// them, and gets them (those rows read as of another copy and press).
void criaPlano(Ligacao& destino)
{
    const Dialecto& d = destino.dialecto();
    if (!existeTabela(destino, kPendentes)) {
        destino.executa(
            QStringLiteral("CREATE TABLE %1 (Linha %2 NOT NULL, Eliminada %3 NOT NULL, Origem %4 NULL, Pressao %4 NULL)")
                .arg(kPendentes, d.tipoTexto(40), d.tipoInteiro(), d.tipoTexto(40)));
        return;
    }
    QSqlRecord registo;
    {
        Consulta c(destino, QStringLiteral("SELECT * FROM %1 WHERE 1=0").arg(kPendentes));
        c.executa();
        registo = c.registo();
        c.termina();
    }
    for (const QString& coluna : {QStringLiteral("Origem"), QStringLiteral("Pressao")}) {
        if (registo.indexOf(coluna) < 0)
            destino.executa(d.adicionaColuna(kPendentes, coluna, d.tipoTexto(40) + QStringLiteral(" NULL")));
    }
}

} // namespace

QString PlanoPressao::assinatura(const QStringList& marcadas, bool caixa)
{
    QStringList chaves;
    for (const QString& k : marcadas)
        chaves << k.trimmed().toUpper();
    chaves.sort();
    chaves.removeDuplicates();
    const QByteArray texto = (QString(caixa ? u'1' : u'0') + u':' + chaves.join(u',')).toUtf8();
    return QString::fromLatin1(QCryptographicHash::hash(texto, QCryptographicHash::Sha1).toHex().toUpper());
}

QHash<QString, PlanoPressao::Linha> PlanoPressao::le(Ligacao& destino, Ligacao& origem, const QString& pressao)
{
    QHash<QString, Linha> r;
    if (!existeTabela(destino, kPendentes))
        return r;
    criaPlano(destino);
    const QString identidade = identidadeDaCopia(origem);
    bool terminado = true;
    bool mesma = false;
    Consulta& c = destino.prepara(QStringLiteral("SELECT Linha, Eliminada, Origem, Pressao FROM %1").arg(kPendentes));
    c.executa();
    while (c.proxima()) {
        const QString chave = c.valor(0).toString().trimmed().toUpper();
        Linha l{c.valor(1).toInt(), !identidade.isEmpty() && c.valor(2).toString().trimmed() == identidade,
                !pressao.isEmpty() && c.valor(3).toString().trimmed() == pressao};
        terminado = terminado && l.estado == Terminada;
        mesma = mesma || l.destaPressao;
        // A row met twice keeps the furthest state it reached.
        auto it = r.find(chave);
        if (it == r.end())
            r.insert(chave, l);
        else if (l.estado > it->estado)
            *it = l;
    }
    c.termina();
    // Every row ended, and another press: the press that stored it ended
    // (its process stopped before it removed the plan); this one is new.
    if (!r.isEmpty() && terminado && !mesma && !pressao.isEmpty()) {
        removeSeTerminado(destino);
        r.clear();
    }
    return r;
}

void PlanoPressao::removeSeTerminado(Ligacao& destino)
{
    if (!existeTabela(destino, kPendentes))
        return;
    destino.executa(
        QStringLiteral("DELETE FROM %1 WHERE (SELECT COUNT(*) FROM %1 WHERE Eliminada<>?)=0").arg(kPendentes),
        {int(Terminada)});
}

void PlanoPressao::acrescenta(Ligacao& destino, Ligacao& origem, const QHash<QString, int>& linhas,
                              const QString& pressao)
{
    criaPlano(destino);
    const QString identidade = identidadeDaCopia(origem);
    const QHash<QString, Linha> guardadas = le(destino, origem);
    bool novas = false;
    for (auto it = linhas.cbegin(); it != linhas.cend() && !novas; ++it)
        novas = !guardadas.contains(it.key());
    if (!novas)
        return;
    destino.iniciaTransacao();
    try {
        for (auto it = linhas.cbegin(); it != linhas.cend(); ++it) {
            if (guardadas.contains(it.key()))
                continue;
            destino.executa(
                QStringLiteral("INSERT INTO %1 (Linha, Eliminada, Origem, Pressao) VALUES (?, ?, ?, ?)").arg(kPendentes),
                {it.key(), it.value(), identidade.isEmpty() ? QVariant() : QVariant(identidade), pressao});
        }
        destino.confirma();
    } catch (...) {
        destino.desfaz();
        throw;
    }
}

void PlanoPressao::avanca(Ligacao& destino, const QString& linha, int estado)
{
    if (!existeTabela(destino, kPendentes))
        return;
    destino.executa(QStringLiteral("UPDATE %1 SET Eliminada=? WHERE Linha=? AND Eliminada<?").arg(kPendentes),
                    {estado, linha.trimmed().toUpper(), estado});
}

QSet<QString> LoteConversao::linhasTerminadas(Ligacao& destino, Ligacao& origem)
{
    QSet<QString> r;
    const QString identidade = identidadeDaCopia(origem);
    if (identidade.isEmpty() || !existeTabela(destino, kTerminadas))
        return r;
    Consulta& c = destino.prepara(QStringLiteral("SELECT Linha FROM %1 WHERE Origem=?").arg(kTerminadas));
    c.executa({identidade});
    while (c.proxima())
        r.insert(c.valor(0).toString().trimmed().toUpper());
    c.termina();
    return r;
}

QSet<QString> LoteConversao::linhasDeOutraCopia(Ligacao& destino, Ligacao& origem)
{
    return linhasPorCopia(destino, origem, false);
}

QSet<QString> LoteConversao::linhasDaCopiaActual(Ligacao& destino, Ligacao& origem)
{
    return linhasPorCopia(destino, origem, true);
}

void LoteConversao::depoisDeEliminar()
{
    if (m_linha.isEmpty() || !m_aberto)
        return;
    QStringList linhas;
    {
        Consulta& c = m_destino.prepara(QStringLiteral("SELECT DISTINCT Linha FROM %1").arg(kOrigens));
        c.executa();
        while (c.proxima())
            linhas << c.valor(0).toString();
        c.termina();
    }
    const Dialecto& d = m_destino.dialecto();
    // The delete step removed rows of the tables its own row holds rows of,
    // and of no other: a row that holds none of those is as it was.
    QSet<QString> eliminadas;
    const DocumentosDaLinha* propria = documentosDaLinha(m_linha);
    if (propria) {
        for (const RegistosTabela& r : propria->elimina)
            eliminadas.insert(r.tabela.toUpper());
    }
    // Whether the target still holds a row of those of `linha`; a row not
    // declared, or none of whose tables the delete step reached, is taken to
    // hold what it recorded.
    const auto guarda = [&](const QString& linha) {
        const DocumentosDaLinha* documentos = documentosDaLinha(linha);
        if (!documentos)
            return true;
        bool tocada = !propria;
        for (const RegistosTabela& r : documentos->guarda)
            tocada = tocada || eliminadas.contains(r.tabela.toUpper());
        if (!tocada)
            return true;
        for (const RegistosTabela& r : documentos->guarda) {
            if (!existeTabela(m_destino, r.tabela))
                continue;
            const QString onde = r.condicao.isEmpty() ? QString() : QStringLiteral(" WHERE ") + r.condicao;
            if (m_destino.valor(d.primeiros(1, QStringLiteral("1 AS Guarda FROM %1%2").arg(d.cita(r.tabela), onde)))
                    .isValid())
                return true;
        }
        return false;
    };
    for (const QString& linha : std::as_const(linhas)) {
        // The row's own delete step removed what it held, whatever else
        // shares its tables.
        if (linha.trimmed().toUpper() != m_linha && guarda(linha))
            continue;
        m_destino.executa(QStringLiteral("DELETE FROM %1 WHERE Linha=?").arg(kOrigens), {linha});
    }
    // The row runs again from the start, and so do the rows after it whose
    // documents its delete step removes or that take from a table it sets
    // rows of pending again. A row before it keeps what it did: no delete
    // step gives back an earlier row's work.
    const auto retomou = [&](const QString& linha) {
        const QString chave = linha.trimmed().toUpper();
        int ordemPropria = -1, ordem = -1;
        const QList<DocumentosDaLinha>& todas = documentosDasLinhas();
        for (int i = 0; i < todas.size(); ++i) {
            if (todas.at(i).destino == m_linha)
                ordemPropria = i;
            if (todas.at(i).destino == chave)
                ordem = i;
        }
        if (!propria || ordem < 0)
            return true;
        if (ordem < ordemPropria)
            return false;
        const DocumentosDaLinha& q = todas.at(ordem);
        const auto partilham = [](const QList<RegistosTabela>& a, const QList<RegistosTabela>& b) {
            for (const RegistosTabela& x : a) {
                for (const RegistosTabela& y : b) {
                    if (x.tabela.compare(y.tabela, Qt::CaseInsensitive) == 0)
                        return true;
                }
            }
            return false;
        };
        return partilham(propria->retoma, q.toma) || partilham(propria->elimina, q.guarda);
    };
    // The plan of the press that runs this delete step: its rows after this
    // one run again in it, and record their end anew.
    QSet<QString> plano;
    if (existeTabela(m_destino, kPendentes)) {
        Consulta& c = m_destino.prepara(QStringLiteral("SELECT Linha FROM %1 WHERE Eliminada<>?").arg(kPendentes));
        c.executa({int(PlanoPressao::Terminada)});
        while (c.proxima())
            plano.insert(c.valor(0).toString().trimmed().toUpper());
        c.termina();
        if (!plano.contains(m_linha))
            plano.clear();
    }
    // A row outside that plan that the delete step could reach keeps its
    // record unless the step gave it something to convert again: staging
    // rows it took set pending again, or every target row it held removed.
    // Its record stays true then: it ran, and holds what it converted.
    const auto voltaAConverter = [&](const QString& chave) {
        if (plano.contains(chave))
            return true;
        const DocumentosDaLinha* q = documentosDaLinha(chave);
        if (!q || !propria)
            return true;
        const Dialecto& o = m_origem.dialecto();
        for (const RegistosTabela& r : propria->retoma) {
            for (const RegistosTabela& t : q->toma) {
                if (r.tabela.compare(t.tabela, Qt::CaseInsensitive) != 0 || !existeTabela(m_origem, t.tabela))
                    continue;
                const bool partilhada = tabelaPartilhada(t.tabela);
                const QString onde =
                    partilhada ? QStringLiteral("%1=?").arg(colunaDono())
                               : (t.condicao.isEmpty() ? QStringLiteral("1=1") : QStringLiteral("(%1)").arg(t.condicao));
                if (m_origem
                        .valor(o.primeiros(1, QStringLiteral("1 AS Pendente FROM %1 WHERE CONVERTIDO='N' AND %2")
                                                  .arg(o.cita(t.tabela), onde)),
                               partilhada ? QVariantList{chave} : QVariantList{})
                        .isValid())
                    return true;
            }
        }
        return !guarda(chave);
    };
    if (existeTabela(m_destino, kTerminadas)) {
        Consulta& c = m_destino.prepara(QStringLiteral("SELECT DISTINCT Linha FROM %1").arg(kTerminadas));
        QStringList terminadas;
        c.executa();
        while (c.proxima())
            terminadas << c.valor(0).toString();
        c.termina();
        for (const QString& linha : std::as_const(terminadas)) {
            const QString chave = linha.trimmed().toUpper();
            if (chave == m_linha || (retomou(linha) && voltaAConverter(chave)))
                m_destino.executa(QStringLiteral("DELETE FROM %1 WHERE Linha=?").arg(kTerminadas), {linha});
        }
    }
    // Pressed again after a stop, the row goes on from here without its
    // delete step: the target holds nothing of it that this one did not remove.
    PlanoPressao::avanca(m_destino, m_linha, PlanoPressao::SemEliminacao);
    // The row's next batch records the copy it converts from now.
    m_origemRegistada = false;
}

int LoteConversao::documentosPorLote()
{
    static const int n = [] {
        bool ok = false;
        const int v = qEnvironmentVariableIntValue("CONVERSOR_DOCUMENTOS_POR_LOTE", &ok);
        return ok && v > 0 ? v : 5000;
    }();
    return n;
}

LoteConversao::LoteConversao(Ligacao& destino, Ligacao& origem, const QString& linha, int tamanho)
    : m_destino(destino)
    , m_origem(origem)
    , m_tamanho(tamanho)
    , m_linha(linha.trimmed().toUpper())
{
    if (!m_destino.aberta() || !m_origem.aberta())
        return;
    preparaDonos(m_origem);
    auto [identidade, confirmado] = estado(m_destino, m_origem);
    m_identidade = identidade;
    m_confirmado = acertaMarcas(m_destino, m_origem, identidade, confirmado);
    m_esquecido = m_confirmado;
    m_proximo = m_confirmado + 1;
    // The target's commit must be on disk before the staging commit that
    // follows it: a power cut may then lose the staging side, which is
    // replayed, never the target side alone.
    m_destino.sincronizacaoTotal();
    // The embedded engine's target keeps a batch's pages in 64 MiB of cache
    // rather than 32, so they go to its log once at the commit rather than
    // spilling there as the batch grows.
    if (m_destino.sqlite())
        m_destino.directo(QStringLiteral("PRAGMA cache_size=-65536"));
    m_destino.iniciaTransacao();
    try {
        m_origem.iniciaTransacao();
    } catch (...) {
        m_destino.desfaz();
        throw;
    }
    m_origem.defineDiario(&m_diario);
    m_aberto = true;
}

LoteConversao::~LoteConversao()
{
    if (!m_aberto)
        return;
    // Leaving by an error: what the target kept is committed with its marks;
    // when the engine ended the transaction of either database, that side
    // kept nothing of the batch, and the other side gives it up too.
    if (m_destino.transaccaoPerdida() || m_origem.transaccaoPerdida() || !m_destino.aberta()
        || !m_origem.aberta()) {
        abandona();
        return;
    }
    try {
        confirmaLote(false);
    } catch (const ErroBD&) {
    }
}

void LoteConversao::linha()
{
    if (++m_linhas >= m_tamanho)
        confirma();
}

void LoteConversao::confirma()
{
    if (m_aberto)
        confirmaLote(true);
}

void LoteConversao::termina()
{
    if (m_aberto)
        confirmaLote(false);
}

void LoteConversao::terminaLinha()
{
    if (!m_aberto)
        return;
    m_linhaTerminada = !m_linha.isEmpty();
    confirmaLote(false);
}

// In the target's transaction of the last batch: the row leaves the plan of
// the press and is recorded as run to its end on this staging copy.
void LoteConversao::registaFim()
{
    // A row done stays in the plan, so that the press that finishes a stopped
    // one does not run it again; the plan goes when the press has run it all.
    PlanoPressao::avanca(m_destino, m_linha, PlanoPressao::Terminada);
    m_destino.executa(QStringLiteral("DELETE FROM %1 WHERE Linha=?").arg(kTerminadas), {m_linha});
    m_destino.executa(QStringLiteral("INSERT INTO %1 (Linha, Origem) VALUES (?, ?)").arg(kTerminadas),
                      {m_linha, m_identidade});
}

void LoteConversao::abandona()
{
    m_aberto = false;
    m_origemRegistada = false;
    m_origem.defineDiario(nullptr);
    m_origem.desfaz();
    m_destino.desfaz();
    m_diario.limpa();
}

void LoteConversao::confirmaLote(bool continua)
{
    m_linhas = 0;
    // A batch whose transaction the engine ended on either database is given
    // up on both, and the error that ended it goes on: committing the other
    // side would part the target's rows from the staging marks that record
    // them (and on the staging side, the batch's record would commit by
    // itself, claiming marks that are gone).
    for (Ligacao* lig : {&m_destino, &m_origem}) {
        try {
            lig->exigeTransaccaoViva();
        } catch (...) {
            abandona();
            throw;
        }
    }
    qint64 lote = 0;
    try {
        // The batch before this one is held by both databases already.
        if (m_confirmado > m_esquecido) {
            m_destino.executa(QStringLiteral("DELETE FROM %1 WHERE Origem=? AND Id<=?").arg(kDiario),
                              {m_identidade, m_confirmado});
            m_esquecido = m_confirmado;
        }
        if (!m_diario.vazio()) {
            lote = m_proximo++;
            m_destino.executa(QStringLiteral("INSERT INTO %1 (Id, Origem, Dados) VALUES (?, ?, ?)").arg(kDiario),
                              {lote, m_identidade, m_diario.serializa()});
            registaOrigem();
        }
        if (!continua && m_linhaTerminada)
            registaFim();
        if (continua)
            m_destino.confirmaEContinua();
        else
            m_destino.confirma();
    } catch (...) {
        // Nothing of the batch reached the target: its marks go too.
        abandona();
        throw;
    }
    m_diario.limpa();
    m_origem.defineDiario(nullptr);
    try {
        if (lote)
            m_origem.executa(QStringLiteral("UPDATE %1 SET Lote=?").arg(kEstado), {lote});
        if (continua)
            m_origem.confirmaEContinua();
        else
            m_origem.confirma();
    } catch (...) {
        // The target holds the batch and its record: the next run replays
        // the marks from there.
        abandona();
        throw;
    }
    if (lote)
        m_confirmado = lote;
    if (continua) {
        m_origem.defineDiario(&m_diario);
        return;
    }
    m_aberto = false;
    // Both databases hold every batch now: the target keeps no record of them.
    if (m_confirmado > m_esquecido)
        m_destino.executa(QStringLiteral("DELETE FROM %1 WHERE Origem=? AND Id<=?").arg(kDiario),
                          {m_identidade, m_confirmado});
}

} // namespace conv
