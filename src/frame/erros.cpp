#include "erros.h"

#include <QRegularExpression>

namespace conv {

QString dicaErro(const ErroBD& e)
{
    const int numero = e.numero();
    const QString& estado = e.estado();
    const QString& descricao = e.descricao();
    auto diz = [&](const char* trecho) { return descricao.contains(QLatin1String(trecho), Qt::CaseInsensitive); };

    // A database that does not open by its name: the server has none of that
    // name (or the login may not open it). The staging database is the one
    // step 2 creates, "VQ_" and the target's name: its absence means step 2
    // has not run for this database, whatever the name typed.
    static const QRegularExpression semBase(QStringLiteral("Cannot open database\\s+\"([^\"]*)\""),
                                            QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch base = semBase.match(descricao);
    if (numero == 4060 || base.hasMatch()) {
        const QString nome = base.captured(1);
        if (nome.startsWith(QStringLiteral("VQ_"), Qt::CaseInsensitive))
            return QStringLiteral("A base de dados de passagem %1 ainda não existe: execute primeiro o Passo 2.")
                .arg(nome);
        return QStringLiteral("Verifique o nome da Base de Dados: não existe no servidor indicado.");
    }
    // The server answered and refused the login or its password.
    if (numero == 18456 || estado == QStringLiteral("28000") || diz("Login failed for user"))
        return QStringLiteral("O servidor recusou o Login ou a Password: verifique-os (um login do próprio servidor "
                              "SQL, não do Windows).");
    // No server answered at that name, instance or port, or not in time (a
    // refused login also ends in "Unable to connect to data source": it is
    // told above).
    if (estado == QStringLiteral("08001") || numero == 20009 || diz("Adaptive Server is unavailable")
        || diz("server was not found or was not accessible") || diz("Server is not found or not accessible")
        || diz("Login timeout expired"))
        return QStringLiteral("O Servidor SQL não responde: verifique o nome do servidor (e a instância ou a porta), "
                              "a rede, e se o serviço do SQL Server está a correr.");
    // The staging tables are named after the legacy files (VqTb10, VqPr03...):
    // one missing means its file was not in the directory step 2 copied.
    static const QRegularExpression semTabelaPassagem(
        QStringLiteral("(no such table|invalid object name)\\W+(main\\.)?\\W*vq"),
        QRegularExpression::CaseInsensitiveOption);
    if (semTabelaPassagem.match(descricao).hasMatch())
        return QStringLiteral("Verifique o Directório dos Ficheiros DBF do Passo 2: não tem os ficheiros VQ*.dbf "
                              "a converter (ou o Passo 2 não foi executado com eles).");
    if (diz("database is locked") || diz("lock request time out"))
        return QStringLiteral("Outro programa tem a base de dados aberta: feche-o (ou espere que termine) e repita.");
    // A database that can be read and not written: the file (or, on a server,
    // the database) is read-only.
    if (diz("readonly database") || numero == 3906 || diz("database is read-only"))
        return QStringLiteral("A base de dados só pode ser lida: dê-lhe permissão de escrita (ao ficheiro e à sua "
                              "pasta, ou no servidor) e repita.");
    // The login may read but not do what the command does.
    if (numero == 229 || numero == 262 || diz("permission was denied") || diz("permission denied"))
        return QStringLiteral("O Login não tem permissão para esta operação: use um Login que possa alterar a base "
                              "de dados (e criar bases de dados, no Passo 2).");
    if (diz("unable to open database file"))
        return QStringLiteral("Verifique se a pasta das bases de dados existe e pode ser escrita.");
    return QString();
}

QString textoErro(const ErroBD& e)
{
    QString texto = QString::number(e.numero()) + QStringLiteral("\r\n") + e.descricao();
    const QString dica = dicaErro(e);
    if (!dica.isEmpty())
        texto += QStringLiteral("\r\n") + dica;
    return texto;
}

} // namespace conv
