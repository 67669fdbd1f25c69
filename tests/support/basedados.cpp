#include "basedados.h"
#include "dbfescrita.h"
#include "frame/ligacao.h"
#include <QDir>
#include <QFile>
#include <QtTest>

namespace conv::teste {

ServidorTeste::ServidorTeste(const QString& baseDestino, const esquema::Parametros& p)
    : m_base(baseDestino)
{
    if (!baseDestino.isEmpty())
        esquema::criaBaseDestino(servidor(), baseDestino, QStringLiteral("sa"), QString(), p);
}

void ServidorTeste::soLeitura(const QString& base) const
{
    {
        // Out of the write-ahead log, whose header bytes the engine rewrites.
        Ligacao lig;
        lig.abre(servidor(), base, QStringLiteral("sa"), QString());
        lig.executaDirecto(QStringLiteral("PRAGMA journal_mode=DELETE"));
    }
    // Byte 18 of the header is the file format's write version: above 2 the
    // engine opens the file and reads it, and refuses every write.
    QFile f(m_dir.filePath(base + QStringLiteral(".sqlite")));
    QVERIFY(f.open(QIODevice::ReadWrite));
    QVERIFY(f.seek(18));
    QCOMPARE(f.write("\x03", 1), qint64(1));
}

void escreveObrigatoriosVazios(const QString& pasta)
{
    const QDir dbf(pasta);
    demo::EscritorDbf(dbf.filePath(QStringLiteral("VqTb10.dbf")), {demo::campoTexto(QStringLiteral("CODI"), 4)}).fecha();
    demo::EscritorDbf(dbf.filePath(QStringLiteral("VqTb11.dbf")), {demo::campoTexto(QStringLiteral("CODI"), 4)}).fecha();
    demo::EscritorDbf(dbf.filePath(QStringLiteral("VqPr03.dbf")),
                      {demo::campoTexto(QStringLiteral("CLIE"), 10), demo::campoTexto(QStringLiteral("NUM1"), 8),
                       demo::campoTexto(QStringLiteral("NUM2"), 2), demo::campoTexto(QStringLiteral("NUM3"), 2)})
        .fecha();
}

} // namespace conv::teste
