#pragma once
#include "frame/janela.h"
#include "frame/ligacao.h"
#include <QList>
#include <QString>

namespace conv {

// Values that a copy met and could not carry as they were, counted by table
// and field so that the closing message names them: a date field that was
// neither blank nor a valid date is copied as the empty text; a number field
// that held no number as a whole is copied as 0, or as the number it starts
// with; a number beyond an amount's range (the staging column's) is copied
// as 0; a character the staging database's code page lacks is copied as a
// stand-in that it holds.
struct ResumoCopia {
    using Ocorrencias = ContagemCampo;
    QList<Ocorrencias> datasInvalidas;
    QList<Ocorrencias> numerosIlegiveis;
    QList<Ocorrencias> numerosForaDeAlcance;
    QList<Ocorrencias> caracteresSubstituidos;
    int paginaCodigo = 0; // of the database the replaced characters were copied into
    static void conta(QList<Ocorrencias>& lista, const QString& tabela, const QString& campo, qint64 n = 1);
    // The lines for the operator; empty when nothing was met.
    QString texto() const;
};

// Copies one DBF file of the window's DBF directory into a new table of the
// staging database ("VQ_" + the target database name), named as the file in
// upper case without ".DBF": NumRegisto, CONVERTIDO ("N" on every row) and one
// column per character, logical, date and numeric field; other kinds (memo,
// ...) get no column. `nome` is upper-cased and loses its ".DBF" in the
// caller's variable. "TEXT.DBF" is passed over. Errors rise. The window's
// request to interrupt is looked at every thousand rows, as they are
// committed: false when the copy stopped there, its table holding only the
// rows before; true when every row was copied.
bool ConverteFicheiroDBF(Janela& janela, QString& nome, ResumoCopia* resumo = nullptr);

// Checks, for the DBF file of list row `nome` in the directory `pasta`, what
// ConverteFicheiroDBF meets before its first row: the file is there, its
// header and field descriptors hold together with the file's size (a short
// header, a record count beyond the data, a bad descriptor), and every field
// that gets a column has a name a column can take. Throws the ErroBD the copy
// would raise; reads nothing past the descriptors. "TEXT.DBF" passes.
void verificaFicheiroDbf(const QString& pasta, const QString& nome);

// The staging table the DBF file `nome` becomes: its name in upper case
// without ".DBF"; empty for "TEXT.DBF", which is never copied.
QString tabelaDoFicheiro(const QString& nome);

} // namespace conv
