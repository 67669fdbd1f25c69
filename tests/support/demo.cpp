#include "demo.h"
#include "staging/ficheirosdbf.h"
#include "staging/passo2.h"
#include "schema/esquema.h"
#include <QDir>
#include <QHash>
#include <QProcess>
#include <QSet>
#include <QSqlRecord>

namespace conv::teste {

QString criaDemo(const QString& programa, const QString& pasta, int clientes, int produtos, int linhas, int esperaMs,
                 const QStringList& mais)
{
    QProcess demo;
    demo.start(programa, QStringList{QStringLiteral("--tudo"), pasta, QStringLiteral("--clientes"),
                                     QString::number(clientes), QStringLiteral("--produtos"), QString::number(produtos),
                                     QStringLiteral("--linhas"), QString::number(linhas)}
                             + mais);
    if (!demo.waitForFinished(esperaMs))
        return programa + QStringLiteral(" não terminou: ") + demo.errorString();
    if (demo.exitStatus() != QProcess::NormalExit || demo.exitCode() != 0)
        return programa + QStringLiteral(" falhou: ") + QString::fromLocal8Bit(demo.readAllStandardError());
    return {};
}

void usaDemo(Operador& op, const QString& pasta)
{
    op.servidorTexto = QStringLiteral("sqlite:") + QDir(pasta).filePath(QStringLiteral("servidor"));
    op.baseDadosTexto = QStringLiteral("Demo");
    op.caminhoTexto = QDir(pasta).filePath(QStringLiteral("dbf"));
}

void passo2(Operador& op)
{
    txtCaminho_Change(op);
    op.respostas = {Janela::Resposta::Sim};
    cmdConverterDBF_SQL_Click(op);
}

QStringList fotografiaDestino(Ligacao& destino, bool semNumerosAbertura)
{
    static const QStringList kVolateis{"NumRegisto", "Identifica", "IdentificaRelacionado", "DataSys",
                                       "Estado_DataSys", "Hora"};
    static const QStringList kTiposAbertura{"SIC+", "SIC-", "SIF+", "SIF-", "SIP+",
                                            "SIP-", "SIX+", "SIX-", "SIB+", "SIB-"};
    QStringList r;
    for (const esquema::Tabela& t : esquema::tabelasDestino()) {
        Consulta c(destino, QStringLiteral("SELECT * FROM %1").arg(t.nome));
        c.executa();
        QStringList linhas;
        while (c.proxima()) {
            const QSqlRecord reg = c.registo();
            const int tipo = reg.indexOf(t.nome == QStringLiteral("TabTipoMov") ? QStringLiteral("Codigo")
                                                                                : QStringLiteral("Tipo"));
            const bool abertura =
                semNumerosAbertura && tipo >= 0 && kTiposAbertura.contains(reg.value(tipo).toString());
            QStringList valores;
            for (int i = 0; i < reg.count(); ++i) {
                const QString campo = reg.fieldName(i);
                if (kVolateis.contains(campo))
                    continue;
                if (abertura && (campo == QStringLiteral("Numero") || campo == QStringLiteral("NumeroFor")
                                 || campo == QStringLiteral("UltNumero")))
                    continue;
                valores << campo + u'=' + reg.value(i).toString();
            }
            linhas << t.nome + u':' + valores.join(u';');
        }
        linhas.sort();
        r << linhas;
    }
    return r;
}

namespace {

// Every row of `tabela`, each its columns by name, as text.
QList<QHash<QString, QString>> linhasDe(Ligacao& destino, const QString& tabela)
{
    QList<QHash<QString, QString>> r;
    Consulta c(destino, QStringLiteral("SELECT * FROM %1").arg(tabela));
    c.executa();
    while (c.proxima()) {
        const QSqlRecord reg = c.registo();
        QHash<QString, QString> l;
        for (int i = 0; i < reg.count(); ++i)
            l.insert(reg.fieldName(i), reg.value(i).isNull() ? QStringLiteral("<nulo>") : reg.value(i).toString());
        r << l;
    }
    return r;
}

QString chave(std::initializer_list<QString> partes)
{
    return QStringList(partes).join(u'\x1f');
}

// What a target's numbers in types' series stand for.
struct Numeros {
    QSet<QString> tiposAbertura;
    QHash<QString, QString> fornecedores; // by type, year, number
    QHash<QString, QString> companheiras; // by the type's last two letters, year, number, supplier
    QHash<QString, QString> clientes;     // by type, year, number

    explicit Numeros(Ligacao& destino)
    {
        for (const auto& l : linhasDe(destino, QStringLiteral("ParamGeral"))) {
            for (auto it = l.cbegin(); it != l.cend(); ++it) {
                if (it.key().startsWith(QStringLiteral("TipoSI"), Qt::CaseInsensitive) && !it.value().trimmed().isEmpty()
                    && it.value() != QStringLiteral("<nulo>"))
                    tiposAbertura.insert(it.value().trimmed().toUpper());
            }
        }
        for (const auto& l : linhasDe(destino, QStringLiteral("MovFornece"))) {
            const QString doc = QStringLiteral("F:%1/%2").arg(l.value("Codigo"), l.value("NumeroFor"));
            fornecedores.insert(chave({l.value("Tipo"), l.value("Ano"), l.value("Numero")}), doc);
            companheiras.insert(chave({l.value("Tipo").right(2), l.value("Ano"), l.value("Numero"), l.value("Codigo")}), doc);
        }
        for (const auto& l : linhasDe(destino, QStringLiteral("MovCliente")))
            clientes.insert(chave({l.value("Tipo"), l.value("Ano"), l.value("Numero")}),
                            QStringLiteral("C:%1/%2").arg(l.value("Codigo"), l.value("Numero")));
    }

    bool abertura(const QString& tipo) const { return tiposAbertura.contains(tipo.trimmed().toUpper()); }

    // A row made comparable: its series numbers by what they stand for.
    void resolve(const QString& tabela, QHash<QString, QString>& l) const
    {
        if (tabela == QStringLiteral("TabTipoMov"))
            l.remove(QStringLiteral("UltNumero"));
        const QString tipo = l.value(QStringLiteral("Tipo"));
        if (tabela == QStringLiteral("MovFornece") || abertura(tipo)) {
            l.remove(QStringLiteral("Numero"));
            if (abertura(tipo))
                l.remove(QStringLiteral("NumeroFor"));
        }
        if (tabela == QStringLiteral("MovProduto") && l.contains(QStringLiteral("Numero"))) {
            const QString ano = l.value("Ano"), numero = l.value("Numero");
            const auto f = fornecedores.constFind(chave({tipo, ano, numero}));
            const auto c = tipo.startsWith(u'W') ? companheiras.constFind(chave({tipo.mid(1), ano, numero, l.value("Terceiro")}))
                                                 : companheiras.constEnd();
            if (f != fornecedores.constEnd())
                l.insert(QStringLiteral("Numero"), *f);
            else if (c != companheiras.constEnd())
                l.insert(QStringLiteral("Numero"), *c);
        }
        if (tabela == QStringLiteral("Atribui")) {
            const QHash<QString, QString>& documentos = l.value("CliFor") == QStringLiteral("F") ? fornecedores : clientes;
            for (const char* lado : {"0", "1"}) {
                const QString s = QString::fromLatin1(lado);
                l.insert(QStringLiteral("Num") + s,
                         documentos.value(chave({l.value("Tipo" + s), l.value("Ano" + s), l.value("Num" + s)}),
                                          QStringLiteral("<sem documento>")));
            }
        }
        static const QHash<QString, QStringList> kPrecos{
            {QStringLiteral("Produtos"), {"UltPrecoCompra", "UltPrecoCusto", "PrecoMedioCusto"}},
            {QStringLiteral("ForLinEnc"), {"PrecoCompra", "UPrecoCusto", "PrecoMCusto"}}};
        for (const QString& c : kPrecos.value(tabela))
            l.remove(c);
    }
};

const QStringList kVolateis{"NumRegisto", "Identifica", "IdentificaRelacionado", "DataSys", "Estado_DataSys", "Hora"};

QString texto(const QString& tabela, const QHash<QString, QString>& l, const QStringList& colunas)
{
    QStringList valores;
    for (const QString& c : colunas) {
        if (l.contains(c))
            valores << c + u'=' + l.value(c);
    }
    return tabela + u':' + valores.join(u';');
}

} // namespace

QStringList fotografiaComparavel(Ligacao& destino)
{
    const Numeros numeros(destino);
    QStringList r;
    for (const esquema::Tabela& t : esquema::tabelasDestino()) {
        QStringList colunas;
        {
            Consulta c(destino, QStringLiteral("SELECT * FROM %1 WHERE 1=0").arg(t.nome));
            c.executa();
            const QSqlRecord reg = c.registo();
            for (int i = 0; i < reg.count(); ++i) {
                if (!kVolateis.contains(reg.fieldName(i)))
                    colunas << reg.fieldName(i);
            }
            c.termina();
        }
        QStringList linhas;
        for (QHash<QString, QString> l : linhasDe(destino, t.nome)) {
            numeros.resolve(t.nome, l);
            linhas << texto(t.nome, l, colunas);
        }
        linhas.sort();
        r << linhas;
    }
    return r;
}

QStringList documentosDoDestino(Ligacao& destino)
{
    const Numeros numeros(destino);
    QStringList r;
    for (const auto& l : linhasDe(destino, QStringLiteral("MovCliente")))
        r << chave({QStringLiteral("MovCliente"), l.value("Tipo"), l.value("Codigo"),
                    numeros.abertura(l.value("Tipo")) ? QString() : l.value("Numero"), l.value("Data"), l.value("TotalDoc")});
    for (const auto& l : linhasDe(destino, QStringLiteral("MovFornece")))
        r << chave({QStringLiteral("MovFornece"), l.value("Tipo"), l.value("Codigo"),
                    numeros.abertura(l.value("Tipo")) ? QString() : l.value("NumeroFor"), l.value("Data"),
                    l.value("TotalDoc")});
    // A settlement by its party, its documents' types and years, its date and
    // amount: the numbers it names may be of documents still to convert again.
    for (const QString& tabela : {QStringLiteral("MovBanco"), QStringLiteral("MovCaixa"), QStringLiteral("Atribui")}) {
        for (QHash<QString, QString> l : linhasDe(destino, tabela)) {
            for (const char* c : {"Numero", "Num0", "Num1", "Data1"})
                l.remove(QString::fromLatin1(c));
            QStringList colunas = l.keys();
            colunas.sort();
            for (const QString& v : kVolateis)
                colunas.removeAll(v);
            r << texto(tabela, l, colunas);
        }
    }
    // A line's row, whichever row posted it under whichever type: its
    // product, quantity, price and warehouse; not the stock companions of
    // invoicing documents' lines.
    for (const auto& l : linhasDe(destino, QStringLiteral("MovProduto"))) {
        const QString tipo = l.value("Tipo");
        if (tipo.size() == 3 && (tipo.startsWith(u'W') || tipo.startsWith(u'Z')) && l.value("Aplic") == QStringLiteral("ST")
            && l.value("CliFor") != QString())
            continue;
        QString quantidade = l.value("QuantNormal");
        if (quantidade.startsWith(u'-'))
            quantidade.remove(0, 1);
        r << chave({QStringLiteral("MovProduto"), numeros.abertura(tipo) ? tipo : QString(), l.value("Codigo"), quantidade,
                    l.value("Preco"), l.value("Armazem")});
    }
    r.sort();
    return r;
}

QStringList aMais(const QStringList& antes, const QStringList& depois)
{
    QHash<QString, int> conta;
    for (const QString& l : antes)
        ++conta[l];
    QStringList r;
    for (const QString& l : depois) {
        if (--conta[l] < 0)
            r << l;
    }
    return r;
}

QStringList fotografiaConversao(Ligacao& destino, Ligacao& passagem)
{
    QStringList r = fotografiaDestino(destino);
    QStringList tabelas;
    {
        Consulta c(passagem, QStringLiteral("SELECT name FROM sqlite_master WHERE type='table' ORDER BY name"));
        c.executa();
        while (c.proxima())
            tabelas << c.valor(0).toString();
    }
    for (const QString& t : tabelas) {
        Consulta c(passagem, QStringLiteral("SELECT * FROM %1 WHERE 1=0").arg(t));
        c.executa();
        bool marcada = false;
        const QSqlRecord reg = c.registo();
        for (int i = 0; i < reg.count(); ++i)
            marcada = marcada || reg.fieldName(i).compare(QStringLiteral("CONVERTIDO"), Qt::CaseInsensitive) == 0;
        c.termina();
        if (!marcada)
            continue;
        // Marked rows as runs of record numbers: 1-40,43,45-90.
        Consulta m(passagem, QStringLiteral("SELECT NumRegisto FROM %1 WHERE CONVERTIDO='S' ORDER BY NumRegisto").arg(t));
        m.executa();
        QStringList trechos;
        qint64 inicio = -1, fim = -1;
        auto fecha = [&] {
            if (inicio >= 0)
                trechos << (inicio == fim ? QString::number(inicio) : QStringLiteral("%1-%2").arg(inicio).arg(fim));
        };
        while (m.proxima()) {
            const qint64 n = m.valor(0).toLongLong();
            if (n != fim + 1) {
                fecha();
                inicio = n;
            }
            fim = n;
        }
        fecha();
        r << t + QStringLiteral(" convertidos: ") + trechos.join(u',');
    }
    return r;
}

QString diferenca(const QStringList& antes, const QStringList& depois, int quantas)
{
    const QSet<QString> a(antes.begin(), antes.end());
    const QSet<QString> b(depois.begin(), depois.end());
    QStringList d;
    for (const QString& l : antes)
        if (!b.contains(l))
            d << QStringLiteral("- ") + l.left(300);
    for (const QString& l : depois)
        if (!a.contains(l))
            d << QStringLiteral("+ ") + l.left(300);
    if (d.isEmpty() && antes.size() != depois.size())
        d << QStringLiteral("%1 linhas antes, %2 depois").arg(antes.size()).arg(depois.size());
    return d.mid(0, quantas).join(u'\n');
}

} // namespace conv::teste
