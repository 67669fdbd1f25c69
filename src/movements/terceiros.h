#pragma once
#include "frame/janela.h"
#include "frame/ligacao.h"
#include "posting/lancador.h"
#include <QDate>
#include <QString>
#include <QVariant>
#include <optional>

// What the sections of client, supplier and other-creditor documents share:
// the document's movement type (the bank and cash sections read theirs alike)
// and its dates.
namespace conv {

// A movement type as TabTipoMov holds it (codigo blank: no type has the key;
// proximoNumero the next number of its series, 8 digits), found by the
// document's legacy key.
struct TipoDocumento : Lancador::TipoMovimento {
    QString chave; // the legacy key

    bool encontrado() const { return !codigo.trimmed().isEmpty(); }
};

// The type whose legacy key is `chave`, as the run's poster knows it.
TipoDocumento leTipoDocumento(Lancador& l, const QString& chave);

// A type of module `de` whose documents turn out to carry product lines moves
// to module `para`, with the documents of that type already in `tabela`; the
// type is then read again with its new module.
void promoveTipo(Lancador& l, TipoDocumento& t, const QString& de, const QString& para, const QString& tabela);

// The dates of a legacy document: its date, its due date (the date itself when
// `Venc` is blank) and the days between them (0 beyond 32000 either way).
struct DatasDocumento {
    QDate data;
    QDate vencimento;
    int dias = 0;
    QString dataTexto() const { return data.toString(Qt::ISODate); }
    QString ano() const { return dataTexto().left(4); }
};

// The dates of row `numRegisto` of `tabela`; a Data or Venc that is not a date
// is reported ("Data Inválida -> ...") and gives nullopt: the row stays pending.
std::optional<DatasDocumento> datasDocumento(Janela& janela, const QString& tabela, const QVariant& numRegisto,
                                             const QVariant& data, const QVariant& venc);

} // namespace conv
