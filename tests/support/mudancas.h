#pragma once
#include "frame/ligacao.h"
#include <QHash>
#include <QString>
#include <QStringList>

// How a company's legacy files change between two copies the conversion
// takes, as a technician's company keeps working: a kind of document the
// files gain, every document of a kind gone, a kind's D/C flag flipped; and a
// movement type an operator adds in the target on their own.
namespace conv::teste {

// A document of a kind the files did not hold, with one product line: a copy
// of the first document (not deleted) of `ficheiro` whose `fonte` fields hold
// the values given, with the fields of `documento` changed; and a copy of that
// document's first line, with the fields of `linha` changed and the
// document's date (a supplier document posts only the lines that bear it).
struct DocumentoNovo {
    QString ficheiro;                  // "VqFr03" or "VqCl03"
    QHash<QString, QString> fonte;     // what picks the document copied
    QHash<QString, QString> documento; // what its copy changes
    QHash<QString, QString> linha;     // what the copy of its line changes
};

// A supplier return: 9013 "D" nº 5007, its line Num2 "DF", Num3 "9013", Tipo
// "C", copied from the first supplier receipt (9012).
extern const DocumentoNovo kDevolucaoFornecedor;
// A client return: 9008 "DV" "C" nº 6007, its line likewise, copied from the
// first client invoice (9001 "FT").
extern const DocumentoNovo kDevolucaoCliente;
// A supplier document of a kind that sorts after every other, 9050 "C" nº
// 5050, copied from the first supplier invoice (9021) with its line.
extern const DocumentoNovo kDocumentoDepoisDeTodos;

// `d` added to the staging copy reached on `passagem`, its rows pending, as a
// copy made after the company began to use the kind holds them: the empty
// text, or what it lacked to copy from.
QString acrescentaNaPassagem(Ligacao& passagem, const DocumentoNovo& d);

// One change of the legacy files.
struct Mudanca {
    enum class Genero {
        Acrescenta,    // `novo` added
        SemDocumentos, // every document of kind `especie` removed, with its lines
        Inverte,       // kind `especie`'s D/C flag flipped on its documents and lines
        TipoDoOperador // a type of the operator's own at the next code of the
                       // suppliers' numbering, then kDocumentoDepoisDeTodos added
    };
    Genero genero = Genero::Acrescenta;
    // A kind: "C" and the Num3 of client documents ("C9002"), or "F" and the
    // Num2 of supplier documents ("F9023").
    QString especie;
    const DocumentoNovo* novo = nullptr;

    QString texto() const;
    bool operator==(const Mudanca& o) const
    {
        return genero == o.genero && especie == o.especie && novo == o.novo;
    }
};

// The change applied to the DBF files in `pastaDbf`: the empty text, or what
// went wrong. TipoDoOperador changes only the files here.
QString aplicaNosFicheiros(const QString& pastaDbf, const Mudanca& m);

// The operator's own type (no legacy key, ConfPassa 0) added to the target
// at the code after the highest of the suppliers' numbering (F01 to F99) that
// a type holds; its code.
QString acrescentaTipoDoOperador(Ligacao& destino);
// The same at code `codigo`.
void acrescentaTipoDoOperador(Ligacao& destino, const QString& codigo);
// The description of the type the operator makes: its code is the operator's
// choice, the next one free when they made it, so a conversion from scratch
// gives it another.
extern const char* const kTipoDoOperador;

} // namespace conv::teste
