#include "erros.h"

#include <QRegularExpression>

namespace conv {

QString dicaErro(int numero, const QString& descricao)
{
    // The staging tables are named after the legacy files (VqTb10, VqPr03...):
    // one missing means its file was not in the directory step 2 copied.
    static const QRegularExpression semTabelaPassagem(
        QStringLiteral("(no such table|invalid object name)\\W+(main\\.)?\\W*vq"),
        QRegularExpression::CaseInsensitiveOption);
    if (semTabelaPassagem.match(descricao).hasMatch())
        return QStringLiteral("Verifique o Directório dos Ficheiros DBF do Passo 2: não tem os ficheiros VQ*.dbf "
                              "a converter (ou o Passo 2 não foi executado com eles).");
    if (descricao.contains(QStringLiteral("database is locked"), Qt::CaseInsensitive)
        || descricao.contains(QStringLiteral("lock request time out"), Qt::CaseInsensitive))
        return QStringLiteral("Outro programa tem a base de dados aberta: feche-o (ou espere que termine) e repita.");
    if (numero == 4060 || descricao.contains(QStringLiteral("Cannot open database"), Qt::CaseInsensitive))
        return QStringLiteral("Verifique o nome da Base de Dados: não existe no servidor indicado.");
    if (descricao.contains(QStringLiteral("unable to open database file"), Qt::CaseInsensitive)
        || descricao.contains(QStringLiteral("readonly database"), Qt::CaseInsensitive))
        return QStringLiteral("Verifique se a pasta das bases de dados existe e pode ser escrita.");
    return QString();
}

QString textoErro(const ErroBD& e)
{
    QString texto = QString::number(e.numero()) + QStringLiteral("\r\n") + e.descricao();
    const QString dica = dicaErro(e.numero(), e.descricao());
    if (!dica.isEmpty())
        texto += QStringLiteral("\r\n") + dica;
    return texto;
}

} // namespace conv
