#pragma once
#include "quantia.h"
#include <QSqlRecord>
#include <QString>
#include <QStringView>
#include <QVariant>
#include <memory>
#include <span>

namespace conv {

class Instrucao;
class Ligacao;

// A prepared statement on a connection, reused for many executions.
// Values read back: Null as a null QVariant, text as QString, integers as
// integers, floating-point columns as double; amounts as a number (a double on
// the embedded engine, the exact Quantia on SQL Server); dates as text on the
// embedded engine, QDate/QDateTime on SQL Server.
// Values bound: QString (a null QString is the empty text), integers, double,
// Quantia (exact, as a decimal of four places), QDate, QDateTime, QByteArray,
// a null or invalid QVariant as Null.
class Consulta {
public:
    Consulta(Ligacao& lig, const QString& sql, bool soLeitura = true);
    ~Consulta();
    Consulta(Consulta&&) noexcept;
    Consulta& operator=(Consulta&&) noexcept;

    // Binds the values in order (one per ?) and executes; throws ErroBD.
    Consulta& executa(const QVariantList& valores = {});
    // The same with the values given in parts, one after another (the rows
    // of a multi-row INSERT), without joining them first.
    Consulta& executaPartes(std::span<const QVariantList* const> partes);
    bool proxima();
    QVariant valor(int i) const;
    QVariant valor(const QString& coluna) const;
    // The result's columns; their values when on a row.
    QSqlRecord registo() const;
    // Ends the read; the connection is free for the next statement.
    void termina();
    // Rows changed by the UPDATE or DELETE just executed.
    int linhasAfectadas() const;
    // Whether the last read stopped on an error rather than at the end of the
    // rows (proxima() then threw ErroBD).
    bool falhou() const { return m_falhou; }

    // For writers of many rows: the values set one by one, without a QVariant
    // each, then executaLigados(). A value set stays until set again.
    void liga(int i, QStringView texto);
    void liga(int i, Quantia quantia);
    void ligaNulo(int i);
    Consulta& executaLigados();

private:
    friend class Ligacao;
    // Whether a read is under way (executed, not yet ended by termina()).
    bool ativa() const;
    // Gives back what the engine holds for the statement; the next executa()
    // prepares it again.
    void liberta();
    Instrucao& motor();
    Instrucao& parametro(int i); // the statement, when it has parameter i
    // Runs `m`, again while the server gives up a lock another connection
    // holds (up to the wait's total); a failure is looked at for the
    // transaction it may have ended.
    void executaMotor(Instrucao& m);

    // Recorded in the connection's journal, when it has one.
    void registaEscrita(const QVariantList& valores);

    Ligacao* m_lig;
    QString m_sql;
    std::unique_ptr<Instrucao> m_motor;
    bool m_falhou = false;
    bool m_escreve = false;   // the statement writes (not a read)
    QVariantList m_ligados;   // values set one by one, while journaled
};

} // namespace conv
